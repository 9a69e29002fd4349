#pragma once

#include <QString>

// Reads one value of an ini file the way the program's settings file is written by hand:
// sections and keys without regard to case, values trimmed, ";" and "#" lines are comments.
// A missing file, section or key gives the default.
QString ReadIniString(const QString& fileName, const QString& section, const QString& key,
                      const QString& defaultValue);
