#pragma once

class QCoreApplication;
class TAppSettings;

namespace StartUp {

enum class TFirstRun { Ready, AskLocation };

// A new user gets a working program at once: on a true first run (no settings at all) the
// program points at "KESTRAM.fdb" in the program folder, making that database when it does not
// exist yet, and warns when the embedded engine is missing. Settings that exist but no longer
// say where the database is (an empty or unreadable file, a lost location) never make a new
// empty database: the user is told, and the location dialog is to be offered.
TFirstRun FirstRun(TAppSettings& settings);

// A local database inside a build folder (one holding CMakeCache.txt) goes with the next clean
// build: the user is told so, once for each such database.
void WarnOfBuildFolder(const TAppSettings& settings);

// The password of a server's user comes from the desktop's keyring, or is asked for once in
// the session when no keyring keeps it.
void InstallLogin();

// Qt's own dialogs and buttons (file dialogs, "Yes"/"No", the overwrite question) in
// Portuguese, from Qt's pt_BR translations and, for the few texts those lack ("Folder"), the
// program's own; false when Qt's are not installed.
bool LoadQtTranslations(QCoreApplication& app);

// An upgrade of the database shows its steps in a dialog that cannot be cancelled (the upgrade
// is safe to cut only where it leaves the database whole); the dialog closes when it ends,
// finished or failed.
void ShowUpgradeProgress();

} // namespace StartUp
