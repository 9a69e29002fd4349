#pragma once

#include <QString>
#include <functional>

// Every message box of the program goes through one replaceable handler: the screens install
// one that shows real message boxes, tests install one that answers and records.
enum class TMessageKind { Warning, Error, Confirm };

// Returns the answer: true for "Sim" (Yes) on a confirmation; ignored for the others.
using TMessageHandler =
    std::function<bool(TMessageKind kind, const QString& caption, const QString& text)>;

// Installs handler and returns the one it replaces. Without a handler, messages go to the
// error stream and confirmations are answered "Não".
TMessageHandler SetMessageHandler(TMessageHandler handler);
bool ShowMessage(TMessageKind kind, const QString& caption, const QString& text);
