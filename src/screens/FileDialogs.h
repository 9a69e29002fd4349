#pragma once

#include <QString>
#include <functional>

class QWidget;

// Every "save as" question goes through one replaceable handler, like the message boxes:
// the program asks with a real file dialog, tests answer with a path of their own.
// The handler returns the chosen path, or an empty text when the user gives up.
using TSaveFileHandler = std::function<QString(QWidget* parent, const QString& caption,
                                               const QString& proposedPath, const QString& filter)>;

// Installs handler and returns the one it replaces; an empty handler restores the real dialog.
TSaveFileHandler SetSaveFileHandler(TSaveFileHandler handler);
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& proposedPath,
                        const QString& filter);
