#include "Changes.h"

#include "data/TransactionGuard.h"

#include <QMetaObject>

TChanges* TChanges::Instance() {
    // made by the first screen, in the screens' thread: a commit of another thread is told
    // there, one of the same thread at once
    static TChanges notifier;
    static const bool installed = [] {
        TTransactionGuard::AfterCommit = [](const QStringList& tables) {
            QMetaObject::invokeMethod(&notifier, [tables] { emit notifier.Changed(tables); });
        };
        return true;
    }();
    Q_UNUSED(installed);
    return &notifier;
}
