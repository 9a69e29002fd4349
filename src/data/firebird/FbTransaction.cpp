/*
 * Builds a Firebird transaction parameter block from parameter names and runs one transaction's
 * life on its connection. Start connects the database, checks the file when the transaction
 * writes, and opens the handle. Commit and rollback first close the cursors of the queries
 * registered with the transaction, then drop the handle. The transaction adds itself to the
 * connection's list when constructed and leaves it when destroyed, clearing the back pointer of
 * each query still attached. Start and commit run inside the connection's Guarded wrapper, and
 * abandon turns a failing rollback into a plain release.
 */
#include "FbTransaction.h"

#include "FbApi.h"
#include "FbConnection.h"
#include "FbQuery.h"

#include <algorithm>
#include <map>

using namespace Firebird;

namespace {

// Matching ignores surrounding spaces and case, so " NoWait" gives isc_tpb_nowait; a name outside
// the table raises instead of being skipped.
unsigned char tpbTag(const QString& name) {
    static const std::map<QString, unsigned char> tags = {
        {"consistency", isc_tpb_consistency},
        {"concurrency", isc_tpb_concurrency},
        {"read_committed", isc_tpb_read_committed},
        {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version},
        {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait},
        {"read", isc_tpb_read},
        {"write", isc_tpb_write},
    };
    const auto found = tags.find(name.trimmed().toLower());
    if (found == tags.end())
        throw Exception(QStringLiteral("Parâmetro de transação desconhecido: %1").arg(name));
    return found->second;
}

} // namespace

FbTransaction::FbTransaction(FbConnection* connection, const QStringList& params)
    : params(params), m_connection(connection) {
    // The connection keeps this pointer until the destructor removes it, so the object must
    // outlive nothing that still walks that list.
    m_connection->m_transactions.push_back(this);
}

FbTransaction::~FbTransaction() {
    // The handle is ended before the queries are detached, because abandon's rollback closes their
    // cursors through m_queries.
    abandon();
    for (FbQuery* query : m_queries)
        query->m_transaction = nullptr;
    if (m_connection)
        std::erase(m_connection->m_transactions, this);
}

void FbTransaction::start() {
    if (active())
        return;
    if (!m_connection)
        throw Exception(QStringLiteral("A transação não tem banco de dados."));
    m_connection->connect();
    if (writes())
        m_connection->CheckFileUnchanged();
    // The block starts with the version byte, and each parameter adds its tag in the order given.
    std::vector<unsigned char> tpb{isc_tpb_version3};
    for (const QString& name : params) {
        // "lock_timeout=<seconds>": how long a wait for a locked row lasts
        if (name.section('=', 0, 0).trimmed().compare(QLatin1String("lock_timeout"),
                                                      Qt::CaseInsensitive) == 0) {
            // A value that is not a number reads as 0.
            const quint32 seconds = name.section('=', 1).trimmed().toUInt();
            tpb.push_back(isc_tpb_lock_timeout);
            // The lock timeout is a tag, a length of 4, then the seconds low byte first; for
            // example, 10 gives the bytes 10, 0, 0, 0.
            tpb.push_back(4);
            for (int shift = 0; shift < 32; shift += 8)
                tpb.push_back(static_cast<unsigned char>(seconds >> shift));
            continue;
        }
        tpb.push_back(tpbTag(name));
    }
    IAttachment* attachment = m_connection->attachment();
    m_transaction = m_connection->Guarded([&] {
        return fb::call([&](auto* s) {
            return attachment->startTransaction(s, unsigned(tpb.size()), tpb.data());
        });
    });
}

void FbTransaction::closeCursors() {
    for (FbQuery* query : m_queries)
        query->closeCursor();
}

bool FbTransaction::writes() const {
    // Only an entry equal to "read", in any case, makes the transaction read-only; all others
    // count as writing.
    return !params.contains(QStringLiteral("read"), Qt::CaseInsensitive);
}

void FbTransaction::commit() {
    if (!active())
        return;
    closeCursors();
    // nothing is acknowledged on a file that is no longer the database's
    if (writes())
        m_connection->CheckFileUnchanged();
    m_connection->Guarded([&] { fb::call([&](auto* s) { m_transaction->commit(s); }); });
    m_transaction = nullptr;
}

void FbTransaction::rollback() {
    if (!active())
        return;
    closeCursors();
    // Unlike commit, this call does not go through Guarded, so its Exception reaches the caller;
    // abandon relies on that.
    fb::call([&](auto* s) { m_transaction->rollback(s); });
    m_transaction = nullptr;
}

void FbTransaction::abandon() {
    if (!active())
        return;
    try {
        rollback();
    } catch (const Exception&) {
        // The handle is released without a rollback so that active() turns false and a later start
        // opens a new one.
        m_transaction->release();
        m_transaction = nullptr;
    }
}
