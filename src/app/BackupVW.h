#pragma once

class QWidget;

// Mais › Cópia de segurança… and Mais › Restaurar cópia…: the questions to the user, a progress
// dialog fed by the backup service's lines, and the messages. The database is the one the
// settings name; for a server's database every path is on the server.
class TBackupView {
public:
    // True when a backup was written.
    static bool MakeBackup(QWidget* parent);
    // True when a backup was restored into a new database that is now the one in use.
    static bool RestoreBackup(QWidget* parent);
};
