#pragma once

#include <QString>

// The folder of the ini file, the logs and the default database: the per-user data folder, for
// a build and an installed program alike, so that a clean build never takes the user's data
// with it. A portable installation — an executable whose folder holds its own ini file
// ("trelvanode.ini" or "Config.ini") and may be written — keeps them beside the executable;
// nothing is ever written among the system's files under /usr, whatever the rights of the
// user. Ends with "/".
class ProgramFolder {
public:
    static QString path();
    // The rule itself, for an executable in the given folder.
    static QString forExecutableIn(const QString& executableFolder);
    // Where the executable lies. Ends with "/".
    static QString executable();
    // Tests and tools point the program at a folder of their own; empty restores the default.
    static void setOverride(const QString& folder);
};
