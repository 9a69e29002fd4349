#pragma once

#include "settings/PasswordStore.h"

// The desktop's keyring (Secret Service, KWallet) through QtKeychain. Its fallback that writes
// passwords to a plain file is never used: without a keyring, nothing is kept.
class TSystemKeyring : public TPasswordStore {
public:
    TRead Read(const QString& account, QString& password) override;
    bool Write(const QString& account, const QString& password) override;
    void Remove(const QString& account) override;
};
