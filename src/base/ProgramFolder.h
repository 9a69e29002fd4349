#pragma once

#include <QString>

// The folder of the ini file, the logs and the default database: the executable's folder, or
// the per-user data folder when that one is not writable. Ends with "/".
class ProgramFolder {
public:
    static QString path();
    // Tests and tools point the program at a folder of their own; empty restores the default.
    static void setOverride(const QString& folder);
};
