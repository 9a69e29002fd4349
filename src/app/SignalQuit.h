#pragma once

// The database client installs its own SIGINT/SIGTERM handlers on its first attach, which
// would stop the engine under a running program. Block those signals in every thread (call
// before any thread exists) and let one thread wait for them and ask the application to quit.
class SignalQuit {
public:
    static void blockTerminationSignals();
    static void startWaiting(); // needs a QCoreApplication
};
