#pragma once

#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

// Qt's own file dialog lists sizes and dates in the system's format ("13 Dec"): these are
// written as everywhere else in the program (dd/MM/yyyy). A desktop's native dialog follows
// the desktop.
void ListFilesInUserFormats(QFileDialog& dialog);

// Every "save as" question goes through one replaceable handler, like the message boxes:
// the program asks with a real file dialog, tests answer with a path of their own.
// The handler returns the chosen path, or an empty text when the user gives up.
using TSaveFileHandler = std::function<QString(QWidget* parent, const QString& caption,
                                               const QString& proposedPath, const QString& filter)>;

// Installs handler and returns the one it replaces; an empty handler restores the real dialog.
TSaveFileHandler SetSaveFileHandler(TSaveFileHandler handler);
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                        const QString& filter);

// A name for a file that must not exist yet: the real dialog does not ask to overwrite (the
// caller refuses an existing name). Answered by the same handler as AskSaveFileName.
QString AskNewFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                       const QString& filter);

// Every "open" question, the same way: the handler returns the chosen existing file, or an
// empty text when the user gives up.
using TOpenFileHandler = std::function<QString(QWidget* parent, const QString& caption,
                                               const QString& folder, const QString& filter)>;

TOpenFileHandler SetOpenFileHandler(TOpenFileHandler handler);
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                        const QString& filter);

// A path the user types rather than picks, such as a file on a server that this machine
// cannot browse. The handler returns the path, or an empty text when the user gives up.
using TTypedPathHandler = std::function<QString(QWidget* parent, const QString& caption,
                                                const QString& label, const QString& proposedPath)>;

TTypedPathHandler SetTypedPathHandler(TTypedPathHandler handler);
QString AskTypedPath(QWidget* parent, const QString& caption, const QString& label,
                     const QString& proposedPath);
