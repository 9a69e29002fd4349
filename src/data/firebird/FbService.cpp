#include "FbService.h"

#include "FbApi.h"

#include <QByteArray>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

using namespace Firebird;

namespace {

struct XpbDispose {
    IXpbBuilder* builder;
    ~XpbDispose() { builder->dispose(); }
};

IXpbBuilder* newBuilder(unsigned kind) {
    return fb::call([&](auto* s) { return fb::util()->getXpbBuilder(s, kind, nullptr, 0); });
}

void putString(IXpbBuilder* xpb, unsigned char tag, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    fb::call([&](auto* s) { xpb->insertString(s, tag, bytes.constData()); });
}

// The embedded engine asks for the next volume of a backup file that ends early on the
// process's standard input and waits for an answer there. Nothing in this program reads it:
// an empty one makes the engine give up at once instead of hanging on a terminal.
void emptyStandardInput() {
    const int empty = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (empty < 0)
        return;
    ::dup2(empty, STDIN_FILENO);
    ::close(empty);
}

unsigned readLength(const unsigned char* at) {
    return unsigned(at[0]) | (unsigned(at[1]) << 8);
}

} // namespace

FbService::FbService(const QString& server, const QString& user, const QString& password)
    : m_server(server.trimmed()), m_user(user), m_password(password) {}

FbService::~FbService() {
    try {
        detach();
    } catch (const Exception&) {
        // a service that cannot be detached cleanly is gone anyway
        if (m_service)
            m_service->release();
        m_service = nullptr;
    }
}

QString FbService::managerName(const QString& server) {
    const QString host = server.trimmed();
    if (host.isEmpty() || host == QLatin1String("127.0.0.1"))
        return QStringLiteral("service_mgr");
    return host + QStringLiteral(":service_mgr");
}

void FbService::attach() {
    if (m_service)
        return;
    const QByteArray name = managerName(m_server).toUtf8();
    // this machine's services are the embedded engine's, which needs the user's lock folder
    if (!name.contains(':'))
        fb::RequireLockFolder();
    IXpbBuilder* spb = newBuilder(IXpbBuilder::SPB_ATTACH);
    XpbDispose dispose{spb};
    putString(spb, isc_spb_user_name, m_user);
    putString(spb, isc_spb_password, m_password);
    const unsigned length = fb::call([&](auto* s) { return spb->getBufferLength(s); });
    const unsigned char* buffer = fb::call([&](auto* s) { return spb->getBuffer(s); });
    m_service = fb::call([&](auto* s) {
        return fb::provider()->attachServiceManager(s, name.constData(), length, buffer);
    });
}

void FbService::detach() {
    if (!m_service)
        return;
    fb::call([&](auto* s) { m_service->detach(s); });
    m_service = nullptr;
}

void FbService::backup(const QString& database, const QString& backupFile,
                       const LineHandler& onLine) {
    attach();
    IXpbBuilder* spb = newBuilder(IXpbBuilder::SPB_START);
    XpbDispose dispose{spb};
    fb::call([&](auto* s) { spb->insertTag(s, isc_action_svc_backup); });
    putString(spb, isc_spb_dbname, database);
    putString(spb, isc_spb_bkp_file, backupFile);
    fb::call([&](auto* s) { spb->insertTag(s, isc_spb_verbose); });
    const unsigned length = fb::call([&](auto* s) { return spb->getBufferLength(s); });
    const unsigned char* buffer = fb::call([&](auto* s) { return spb->getBuffer(s); });
    fb::call([&](auto* s) { m_service->start(s, length, buffer); });
    readLines(onLine);
}

void FbService::restore(const QString& backupFile, const QString& database,
                        const LineHandler& onLine) {
    attach();
    if (managerName(m_server) == QLatin1String("service_mgr"))
        emptyStandardInput();
    IXpbBuilder* spb = newBuilder(IXpbBuilder::SPB_START);
    XpbDispose dispose{spb};
    fb::call([&](auto* s) { spb->insertTag(s, isc_action_svc_restore); });
    putString(spb, isc_spb_bkp_file, backupFile);
    putString(spb, isc_spb_dbname, database);
    fb::call([&](auto* s) { spb->insertInt(s, isc_spb_options, isc_spb_res_create); });
    fb::call([&](auto* s) { spb->insertTag(s, isc_spb_verbose); });
    const unsigned length = fb::call([&](auto* s) { return spb->getBufferLength(s); });
    const unsigned char* buffer = fb::call([&](auto* s) { return spb->getBuffer(s); });
    fb::call([&](auto* s) { m_service->start(s, length, buffer); });
    readLines(onLine);
}

void FbService::readLines(const LineHandler& onLine) {
    // "running" first: when it says the action is over, the line read after it is the last
    const unsigned char wanted[] = {isc_info_svc_running, isc_info_svc_line};
    // the engine takes the length as 16 bits: 64K would read as none
    std::vector<unsigned char> response(32 * 1024);
    ReadAnswers(
        [&] {
            fb::call([&](auto* s) {
                m_service->query(s, 0, nullptr, sizeof wanted, wanted, unsigned(response.size()),
                                 response.data());
            });
            return response;
        },
        onLine, [] { ::usleep(20 * 1000); });
    // the service's thread ends with the action: let it go before anything else happens
    detach();
}

void FbService::ReadAnswers(const std::function<std::vector<unsigned char>()>& ask,
                            const LineHandler& onLine, const std::function<void()>& pause) {
    for (;;) {
        const std::vector<unsigned char> answer = ask();
        const unsigned char* at = answer.data();
        const unsigned char* const end = at + answer.size();
        bool over = false;    // the service said the action has ended
        bool gotLine = false; // a line of text came
        bool known = false;   // the answer said anything at all
        while (at < end && *at != isc_info_end) {
            const unsigned char tag = *at++;
            if (tag == isc_info_svc_running && end - at >= 4) {
                // a 4-byte number, with no length before it
                known = true;
                over = (unsigned(at[0]) | unsigned(at[1]) << 8 | unsigned(at[2]) << 16 |
                        unsigned(at[3]) << 24) == 0;
                at += 4;
            } else if (tag == isc_info_svc_line && end - at >= 2) {
                known = true;
                const unsigned size = readLength(at);
                at += 2;
                if (size > unsigned(end - at))
                    break;
                if (size > 0) {
                    gotLine = true;
                    if (onLine)
                        onLine(QString::fromUtf8(reinterpret_cast<const char*>(at), int(size)));
                }
                at += size;
            } else if (tag == isc_info_data_not_ready || tag == isc_info_truncated) {
                known = true;
            } else {
                break; // nothing this reader asked for: the rest cannot be read
            }
        }
        if (gotLine)
            continue;
        // an answer with nothing in it, or one that says the action ended with no line left
        if (over || !known)
            return;
        if (pause)
            pause(); // still working: an empty line is a timeout, not the end
    }
}
