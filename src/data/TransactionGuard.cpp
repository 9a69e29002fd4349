/*
 * Runs writes in a Firebird transaction, with nesting counted per thread and transaction so only
 * the outermost run commits or rolls back. Tables noted by writes and actions queued with AtEnd
 * wait for that end. After a commit the actions run with true, then AfterCommit gets the tables.
 * After a rollback the tables are dropped and the actions run with false. LockOwners builds on Run
 * to take owner locks with bounded retries.
 */
#include "TransactionGuard.h"

#include "BaseContext.h"
#include "ChangedTables.h"
#include "base/Exception.h"
#include "firebird/FbErrorText.h"
#include "firebird/FbTransaction.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <map>
#include <vector>

// Default wait for owner locks, in milliseconds.
int TTransactionGuard::LockWaitMs = 5000;
std::function<void()> TTransactionGuard::AfterLock;
std::function<void(const QStringList&)> TTransactionGuard::AfterCommit;

namespace {

// runs under way, per transaction; each thread works on transactions of its own
thread_local std::map<const FbTransaction*, int> depths;
// tables written by the runs since the transaction's last end
thread_local std::map<const FbTransaction*, QSet<QString>> written;
// what to run when the outermost run ends
thread_local std::map<const FbTransaction*, std::vector<std::function<void(bool)>>> atEnd;

void runAtEnd(const FbTransaction* transaction, bool committed) {
    const auto found = atEnd.find(transaction);
    if (found == atEnd.end())
        return;
    // The actions are moved out and erased before any runs, so one that queues another starts a
    // new list instead of changing the one being walked.
    const std::vector<std::function<void(bool)>> actions = std::move(found->second);
    atEnd.erase(found);
    for (const auto& action : actions)
        action(committed);
}

void announceCommit(const FbTransaction* transaction) {
    const auto found = written.find(transaction);
    if (found == written.end())
        return;
    // The set keeps each table once; with no entry nothing was written, so no hook runs.
    QStringList tables(found->second.begin(), found->second.end());
    written.erase(found);
    tables.sort();
    if (const auto hook = TTransactionGuard::AfterCommit)
        hook(tables);
}

struct Depth {
    const FbTransaction* transaction;
    int& level;
    // The reference into the map stays valid while other transactions are added. The entry is
    // erased at zero, so Running is false once the outermost run ends.
    explicit Depth(const FbTransaction* t) : transaction(t), level(++depths[t]) {}
    ~Depth() {
        if (--level == 0)
            depths.erase(transaction);
    }
    bool outermost() const { return level == 1; }
};

[[noreturn]] void raiseAgain(const std::exception_ptr& error) {
    // Exception passes unchanged, other std::exception types become Exception with their text, and
    // anything else leaves as thrown.
    try {
        std::rethrow_exception(error);
    } catch (const Exception&) {
        throw;
    } catch (const std::exception& other) {
        throw Exception(QString::fromUtf8(other.what()));
    }
}

// Another writer holds the lock (or has just taken it: a waiter woken with others may lose).
bool lockTaken(const FbError& error) {
    return IsLockConflict(error) || IsDuplicateKey(error);
}

} // namespace

bool TTransactionGuard::Running(const FbTransaction* transaction) {
    return depths.contains(transaction);
}

bool TTransactionGuard::RunIf(FbTransaction* transaction, const std::function<bool()>& operation) {
    bool done = false;
    Run(transaction, false, [&] { done = operation(); });
    // Only the outermost run decides here; a nested one returns done and leaves the end to the
    // outer run. An exception from operation never gets here, since Run has already rolled back
    // and raised it.
    if (!Running(transaction)) {
        if (done) {
            // Committing through Run makes a failed commit roll back and raise, and runs the end
            // actions and AfterCommit.
            Run(transaction, true, [] {});
        } else {
            transaction->rollbackQuietly();
            written.erase(transaction);
            runAtEnd(transaction, false);
        }
    }
    return done;
}

void TTransactionGuard::Run(FbTransaction* transaction, bool commit,
                            const std::function<void()>& operation) {
    Depth depth(transaction);
    if (!depth.outermost()) {
        operation(); // the outer run ends the transaction, whatever happens here
        return;
    }
    std::exception_ptr first;
    try {
        // The commit sits inside the try so that its failure also rolls back and raises.
        operation();
        if (commit)
            transaction->commit();
    } catch (...) {
        first = std::current_exception();
    }
    if (!first) {
        if (commit) { // outside the try: what the hooks do is no reason to roll back
            runAtEnd(transaction, true);
            announceCommit(transaction);
        }
        return;
    }
    transaction->rollbackQuietly();
    // Dropping the noted tables keeps a rolled-back run's writes out of a later commit's
    // announcement.
    written.erase(transaction);
    runAtEnd(transaction, false);
    raiseAgain(first);
}

void TTransactionGuard::AtEnd(const FbTransaction* transaction,
                              const std::function<void(bool committed)>& action) {
    if (Running(transaction))
        atEnd[transaction].push_back(action);
}

void TTransactionGuard::NoteWrite(const FbTransaction* transaction, const QString& statement) {
    if (!Running(transaction))
        return;
    const QStringList tables = ChangedTables::Of(statement);
    if (!tables.isEmpty())
        written[transaction].unite(QSet<QString>(tables.begin(), tables.end()));
}

void TTransactionGuard::LockOwners(TBaseContext* context, QStringList ownerIds) {
    // Empty ids are dropped and the rest sorted and deduplicated, so every caller takes the locks
    // in the same order. With no ids, no run starts.
    ownerIds.removeAll(QString());
    ownerIds.sort();
    ownerIds.removeDuplicates();
    if (ownerIds.isEmpty())
        return;
    Run(context->Transacao(), false, [&] {
        // One timer for all owners: LockWaitMs bounds the whole call, not each lock.
        QElapsedTimer waited;
        waited.start();
        for (const QString& owner : ownerIds) {
            const QString sql =
                // clang-format off
                QStringLiteral(
                    "update or insert into balance_lock (ownerid, lockedat) "
                    "values (%1, current_timestamp) "
                    "matching (ownerid)")
                    // clang-format on
                    .arg(TBaseContext::QuotedStr(owner));
            for (;;) {
                try {
                    context->SqlExec(sql);
                    break;
                } catch (const FbError& error) {
                    // Any other error, or a conflict after the time is spent, is raised as it is.
                    if (!lockTaken(error) || waited.elapsed() >= LockWaitMs)
                        throw;
                }
                // woken together with other waiters: do not all come back at once
                QThread::msleep(1 + QRandomGenerator::global()->bounded(20));
            }
        }
        // a copy: the hook may clear itself
        if (const std::function<void()> hook = AfterLock)
            hook();
    });
}
