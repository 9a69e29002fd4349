#pragma once

#include <QString>

// The folder of the ini file, the logs and the default database. A program run from a build
// or a folder of its own keeps them beside the executable (or in the per-user data folder when
// that one is not writable); an installed program, whose executable lies under /usr, always
// keeps them in the per-user data folder: nothing is ever written among the system's files,
// whatever the rights of the user. Ends with "/".
class ProgramFolder {
public:
    static QString path();
    // The rule itself, for an executable in the given folder.
    static QString forExecutableIn(const QString& executableFolder);
    // Tests and tools point the program at a folder of their own; empty restores the default.
    static void setOverride(const QString& folder);
};
