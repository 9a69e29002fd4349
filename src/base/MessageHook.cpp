/*
 * Keeps the handler in a function-local static; SetMessageHandler swaps it by move, and
 * ShowMessage falls back to printing on the error stream.
 */
#include "MessageHook.h"

#include <QTextStream>

namespace {
TMessageHandler& currentHandler() {
    static TMessageHandler handler;
    return handler;
}
} // namespace

TMessageHandler SetMessageHandler(TMessageHandler handler) {
    TMessageHandler previous = std::move(currentHandler());
    currentHandler() = std::move(handler);
    return previous;
}

bool ShowMessage(TMessageKind kind, const QString& caption, const QString& text) {
    if (currentHandler())
        return currentHandler()(kind, caption, text);
    QTextStream(stderr) << caption << ": " << text << Qt::endl;
    return false;
}
