#pragma once

#include "TestSupport.h"

#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/TransactionGuard.h"
#include "data/firebird/FbConnection.h"
#include "data/firebird/FbQuery.h"
#include "data/firebird/FbTransaction.h"

#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <future>
#include <thread>

// Two users writing at the same instant on the test server: a database of its own there, the
// program's repositories pointed at it, and the other user's writer started while this one
// holds its lock, or holding its lock while this one comes.
class ServerWriters {
public:
    // whether this run has a test server
    static bool Available() { return !qEnvironmentVariable("KESTRAM_TEST_SERVER").isEmpty(); }
    // The program's repositories on the database file, through the server.
    void Open(const QString& file) {
        location = ";databaseName=" + qEnvironmentVariable("KESTRAM_TEST_SERVER") + ":" + file +
                   ";passWord=" + qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD");
        TSingletons::ReleaseAll();
        TBaseContext::SetConnectionSource([this] { return location; });
    }
    ~ServerWriters() {
        TTransactionGuard::AfterLock = nullptr;
        if (other.joinable())
            other.join();
    }

    // Once the first writer holds its lock, second runs on a connection of its own, locking
    // owners first; the first goes on only when second is seen waiting, or after 10 s.
    void SecondWriterOnLock(const QStringList& owners, std::function<void(TBaseContext&)> second) {
        TTransactionGuard::AfterLock = [this, owners, second] {
            TTransactionGuard::AfterLock = nullptr;
            other = std::thread([this, owners, second] { runAsOtherUser(owners, second); });
            waitUntilSomeoneWaits();
        };
    }
    void JoinSecond() {
        if (other.joinable())
            other.join();
    }

    // The other user goes first: on a connection of its own it locks owners and runs first, then
    // holds its transaction open until this thread is seen waiting (or 10 s) and commits.
    // Returns once the other user holds its locks; JoinSecond waits for its commit.
    void FirstWriterHolding(const QStringList& owners, std::function<void(TBaseContext&)> first) {
        sawWaiting = false;
        secondError.clear();
        std::promise<void> locked;
        std::future<void> holding = locked.get_future();
        other = std::thread([this, owners, first, &locked] {
            bool told = false;
            runAsOtherUser(owners, [&](TBaseContext& context) {
                first(context);
                locked.set_value();
                told = true;
                waitUntilSomeoneWaits();
            });
            if (!told)
                locked.set_value();
        });
        holding.wait();
    }

    QString location;
    bool sawWaiting = false;
    QString secondError; // what the other user's writes raised

private:
    // On a connection of its own: locks owners, runs work and commits; what it raises is kept.
    void runAsOtherUser(const QStringList& owners, const std::function<void(TBaseContext&)>& work) {
        try {
            TBaseContext context;
            context.ConfigureStr(location);
            context.Banco()->afterConnect = nullptr;
            TTransactionGuard::Run(context.Transacao(), true, [&] {
                TTransactionGuard::LockOwners(&context, owners);
                work(context);
            });
        } catch (const std::exception& e) {
            secondError = QString::fromUtf8(e.what());
        }
    }
    // until a statement of another attachment is seen waiting on the lock table, or 10 s
    void waitUntilSomeoneWaits() {
        QElapsedTimer waited;
        waited.start();
        while (!(sawWaiting = someoneWaits()) && waited.elapsed() < 10000)
            QThread::msleep(20);
    }
    // Whether a statement of another attachment waits on the lock table.
    bool someoneWaits() {
        FbConnection monitor;
        monitor.setParam("user_name", "sysdba");
        monitor.setParam("password", qEnvironmentVariable("KESTRAM_TEST_SERVER_PASSWORD"));
        monitor.databaseName = location.section("databaseName=", 1).section(';', 0, 0);
        FbTransaction read(&monitor, {"concurrency", "read"});
        FbQuery query(&monitor, &read);
        query.setSql("select count(*) from mon$statements s where s.mon$state = 1 and "
                     "s.mon$attachment_id <> current_connection and "
                     "s.mon$sql_text containing 'balance_lock'");
        query.open();
        const bool waiting = query.asInt64(0) > 0;
        query.close();
        read.commit();
        monitor.disconnect();
        return waiting;
    }

    std::thread other;
};

// A test of Base (a database test) whose repositories work on a database of their own on the
// test server, with the other user's writers at hand; skipped before Base's set-up when the run
// has no server. A derived set-up returns at once when IsSkipped().
template <typename Base> class OnTestServer : public Base {
protected:
    void SetUp() override {
        if (!ServerWriters::Available())
            GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
        Base::SetUp();
        writers.Open(this->freshDatabase("shared.fdb"));
    }
    void TearDown() override {
        if (ServerWriters::Available()) // skipped before its set-up otherwise
            Base::TearDown();
    }

    ServerWriters writers;
};
