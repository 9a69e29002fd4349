#pragma once

#include <QString>
#include <memory>

// The system's keyring, where the password of a server's user is kept: never a file of the
// program. The program installs the desktop's keyring at start; tests install their own. With
// none installed, no keyring answers.
class TPasswordStore {
public:
    enum class TRead { Found, Missing, NoKeyring };

    virtual ~TPasswordStore() = default;
    // account: "<user>@<server>"
    virtual TRead Read(const QString& account, QString& password) = 0;
    // False when no keyring kept it.
    virtual bool Write(const QString& account, const QString& password) = 0;
    virtual void Remove(const QString& account) = 0;

    // The installed store (none: null); Install returns the one it replaces.
    static TPasswordStore* Installed();
    static std::unique_ptr<TPasswordStore> Install(std::unique_ptr<TPasswordStore> store);
};
