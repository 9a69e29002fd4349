#pragma once

#include <QObject>
#include <QStringList>

// Tells the open screens which tables a write of this program has just committed, so that the
// lists reading them are reloaded. Other users' writes are not heard: the refresh button is
// there for those.
class TChanges : public QObject {
    Q_OBJECT
public:
    // The one notifier; the first call installs it behind the transaction guard's commits.
    static TChanges* Instance();

signals:
    void Changed(const QStringList& tables);

private:
    TChanges() = default;
};
