/*
 * Blocks SIGINT, SIGTERM and SIGHUP so they reach no handler. One detached thread then takes them
 * with sigwait and asks the application to quit.
 */
#include "SignalQuit.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <csignal>
#include <pthread.h>
#include <thread>

namespace {
sigset_t terminationSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}
} // namespace

void SignalQuit::blockTerminationSignals() {
    const sigset_t set = terminationSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void SignalQuit::startWaiting() {
    std::thread([] {
        const sigset_t set = terminationSignals();
        int signal = 0;
        // The quit call is queued, so it runs on the application's thread. Only the first signal
        // is taken.
        if (sigwait(&set, &signal) == 0 && QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit,
                                      Qt::QueuedConnection);
    }).detach();
}
