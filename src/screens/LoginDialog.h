#pragma once

#include <QString>
#include <functional>

class QWidget;

// A server's user and password asked for one purpose: the administrator's login for a backup,
// or the password of the configured user when no keyring keeps it. Like the message boxes, it
// goes through one replaceable handler: the program shows a dialog, tests answer themselves.
// The handler fills user and password and returns false when the user gives up; with
// userFixed the user is shown but not changed.
using TLoginHandler =
    std::function<bool(QWidget* parent, const QString& caption, const QString& text, QString& user,
                       QString& password, bool userFixed)>;

// Installs handler and returns the one it replaces; an empty handler restores the dialog.
TLoginHandler SetLoginHandler(TLoginHandler handler);
bool AskLogin(QWidget* parent, const QString& caption, const QString& text, QString& user,
              QString& password, bool userFixed);
