#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class FbTransaction;
class TBaseContext;

// The one way an operation writes: all of it in one transaction, rolled back unless it commits,
// and the first error is the one raised (a rollback that fails on a lost connection never
// replaces it). Runs nest: an inner run joins the outer one, whose end commits or rolls back.
class TTransactionGuard {
public:
    // Runs operation on transaction. When it is the outermost run, commits when asked and the
    // operation succeeded, and rolls back on any error. Errors are raised as Exception (an
    // engine's FbError as it is).
    static void Run(FbTransaction* transaction, bool commit,
                    const std::function<void()>& operation);
    // The same, committing only when the operation returns true (rolling back otherwise).
    static bool RunIf(FbTransaction* transaction, const std::function<bool()>& operation);
    // Whether a run on this transaction is under way in this thread.
    static bool Running(const FbTransaction* transaction);

    // Takes the writers' lock of each owner (an account of the chart, a membership) in id
    // order, before the first write to their running figures, so that those writers take
    // turns. A lock held by another transaction is waited for and taken again until
    // LockWaitMs has passed in all; then the conflict is raised.
    static void LockOwners(TBaseContext* context, QStringList ownerIds);

    // Notes that the statement, run inside a run on transaction, writes a table (and the
    // tables the database keeps from it). Statements that write nothing are ignored.
    static void NoteWrite(const FbTransaction* transaction, const QString& statement);

    // Runs action once the outermost run on transaction has ended: committed true after its
    // commit, false after its rollback. Outside a run it is dropped. The action keeps values,
    // not objects of the operation: they may be gone by then.
    static void AtEnd(const FbTransaction* transaction,
                      const std::function<void(bool committed)>& action);

    static int LockWaitMs;
    // Test hook: runs once every lock of a LockOwners call is held.
    static std::function<void()> AfterLock;
    // Runs after each outermost commit with the tables the committed runs wrote, sorted; never
    // after a rollback, nor for a commit that wrote nothing.
    static std::function<void(const QStringList& tables)> AfterCommit;
};
