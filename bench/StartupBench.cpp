// From the start of a process to the first paint of its main window: the program's start-up, as
// its main() does it, against a bare QMainWindow and against one with a menu and a status line
// (which, unlike the bare one, loads the fonts), in alternating rounds of new processes of this
// same binary, so that loading the libraries costs all three alike. The program's runs also tell
// where their time goes.

#include "BenchSupport.h"
#include "app/MainView.h"
#include "app/StartUp.h"
#include "base/ProgramFolder.h"
#include "base/UserLocale.h"
#include "data/BaseSingleton.h"
#include "sales/CoreSchemas.h"
#include "screens/MessageBoxes.h"
#include "settings/BaseSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

namespace {

// Ends the process at the first paint of the window it watches, telling the phases so far.
class FirstPaint : public QObject {
public:
    // Keeps references, not copies, to the clock and the phase text of startOnce, so it sees every
    // mark made before the paint; both are declared before the watcher and outlive it.
    FirstPaint(QElapsedTimer& clock, QString& phases) : m_clock(clock), m_phases(phases) {}

protected:
    // Answers only the first Paint event: it adds the paint time in milliseconds (nanoseconds
    // divided by 1e6) to the phases, prints them all and ends the process. Returning false lets
    // every event, the paint included, go on to the window.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            m_phases += QStringLiteral("paint=%1\n").arg(m_clock.nsecsElapsed() / 1e6);
            std::fputs(qPrintable(m_phases), stdout);
            std::fflush(stdout);
            // std::_Exit runs no destructors or atexit handlers, and whether it flushes open
            // streams is up to the implementation, so the explicit fflush above is what gets the
            // phases to the parent's pipe.
            std::_Exit(0);
        }
        return false;
    }

private:
    QElapsedTimer& m_clock;
    QString& m_phases;
};

// One start-up in this process: "bare", "text" or "program".
int startOnce(int argc, char** argv, const char* kind) {
    QElapsedTimer clock;
    // Started before QApplication is built, so the "application" mark includes the application's
    // own construction.
    clock.start();
    QString phases;
    // Each mark is one "phase=milliseconds" line, the form runChild splits at its first '='.
    const auto mark = [&](const char* phase) {
        phases += QStringLiteral("%1=%2\n").arg(phase).arg(clock.nsecsElapsed() / 1e6);
    };
    QApplication app(argc, argv);
    mark("application");
    FirstPaint watcher(clock, phases);
    if (std::strcmp(kind, "bare") == 0 || std::strcmp(kind, "text") == 0) {
        QMainWindow window;
        window.resize(1366, 768);
        // Only "text" adds the menu and the status message; otherwise both reference windows are
        // the same 1366 by 768 QMainWindow.
        if (std::strcmp(kind, "text") == 0) {
            window.menuBar()->addMenu(QStringLiteral("&Movimento"));
            window.statusBar()->showMessage(QStringLiteral("0 registros"));
        }
        // The filter goes in before show(), so the window's first paint cannot pass unseen.
        window.installEventFilter(&watcher);
        window.show();
        // exec() does not come back in the usual case: the filter ends the process at the first
        // paint.
        return app.exec();
    }
    // Any kind other than "bare" or "text" takes the program's path, so a mistyped kind is timed
    // as the program.
    QApplication::setOrganizationName(QStringLiteral("KESTRAM-bench"));
    QApplication::setApplicationName(QStringLiteral("KESTRAM-bench"));
    // The folder comes from the environment runChild gives each child, so every run of the program
    // shares the same settings and database.
    ProgramFolder::setOverride(qEnvironmentVariable("KESTRAM_BENCH_FOLDER"));
    QLocale::setDefault(UserLocale());
    StartUp::LoadQtTranslations(app);
    mark("translations");
    RegisterCoreSchemas();
    InstallMessageBoxes();
    StartUp::InstallLogin();
    StartUp::ShowUpgradeProgress();
    mark("schemas and hooks");
    StartUp::FirstRun(*TSingleton<TAppSettings>::GetInstance());
    TAppSettings::UseAsConnectionSource();
    StartUp::WarnOfBuildFolder(*TSingleton<TAppSettings>::GetInstance());
    mark("settings");
    TMainView mainView;
    mark("main window built");
    mainView.installEventFilter(&watcher);
    mainView.show();
    mark("shown");
    return app.exec();
}

// One child's result: wall is milliseconds from start() to the end of the wait, in the parent;
// phases holds the child's own marks, measured from its clock.
struct Run {
    double wall = 0;
    std::map<QString, double> phases;
};

// Starts this same binary with "--start kind", settings and configuration redirected into the
// temporary folder, and waits for it for up to 30 seconds. A non-zero exit code or no "paint" line
// prints the child's error output and ends the whole bench.
Run runChild(const QString& kind, const QString& folder) {
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("KESTRAM_BENCH_FOLDER", folder);
    environment.insert("XDG_CONFIG_HOME", folder + "/config");
    child.setProcessEnvironment(environment);
    Run run;
    QElapsedTimer timer;
    timer.start();
    child.start(QCoreApplication::applicationFilePath(), {"--start", kind});
    child.waitForFinished(30000);
    run.wall = timer.nsecsElapsed() / 1e6;
    // A line "main window built=812.4" becomes the key "main window built" with 812.4:
    // section('=', 0, 0) is the text before the first '=', section('=', 1) the rest.
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split('\n'))
        if (line.contains('='))
            run.phases[line.section('=', 0, 0)] = line.section('=', 1).toDouble();
    if (child.exitCode() != 0 || !run.phases.count("paint")) {
        std::fprintf(stderr, "the %s start-up failed: %s\n", qPrintable(kind),
                     child.readAllStandardError().constData());
        std::exit(1);
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    // Set in this process's environment before any child starts, so systemEnvironment() in
    // runChild hands the offscreen platform to every child too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The child's mode: exactly two arguments, the first "--start".
    if (argc == 3 && std::strcmp(argv[1], "--start") == 0)
        return startOnce(argc, argv, argv[2]);

    QCoreApplication app(argc, argv);
    QTemporaryDir folder;
    // the first run of the program makes its database: not part of a start-up
    runChild("program", folder.path());
    const int rounds = 40;
    std::vector<double> bare, text, program, toBare, toText;
    std::map<QString, std::vector<double>> phases;
    // The three kinds run back to back within a round, and the ratios are taken per round, so slow
    // drift of the machine weighs on both sides of each ratio.
    for (int round = 0; round < rounds; ++round) {
        const Run plain = runChild("bare", folder.path());
        const Run withText = runChild("text", folder.path());
        const Run ours = runChild("program", folder.path());
        bare.push_back(plain.wall);
        text.push_back(withText.wall);
        program.push_back(ours.wall);
        toBare.push_back(ours.wall / plain.wall);
        toText.push_back(ours.wall / withText.wall);
        // Only the program's runs report phases worth keeping; the reference windows mark only
        // "application" and "paint".
        for (const auto& [phase, at] : ours.phases)
            phases[phase].push_back(at);
    }
    std::printf("start to first paint, median of %d rounds: bare QMainWindow %.1f ms, with a menu "
                "and a status line %.1f ms, the program %.1f ms\n",
                rounds, median(bare), median(text), median(program));
    const auto report = [](const char* what, const std::vector<double>& ratios) {
        const TRatios spread = RatiosOf(ratios);
        std::printf("per-round ratio %-38s median %.2f min %.2f max %.2f (goal <= 1.3)\n", what,
                    spread.median, spread.min, spread.max);
    };
    report("program / bare QMainWindow:", toBare);
    report("program / with a menu and a status line:", toText);
    std::printf("the program's phases, median ms since the process's main() began:\n");
    for (const char* phase : {"application", "translations", "schemas and hooks", "settings",
                              "main window built", "shown", "paint"})
        std::printf("  %-18s %7.1f\n", phase, median(phases[phase]));
    return 0;
}
