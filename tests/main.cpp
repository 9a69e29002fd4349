#include "data/BaseSingleton.h"
#include "data/firebird/FbConnection.h"
#include "sales/CoreSchemas.h"

#ifdef KESTRAM_TESTS_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // test discovery runs this program without the test environment
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName(QStringLiteral("KESTRAM-tests"));
    RegisterCoreSchemas(); // as the program does at start-up
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // what the tests left behind goes first, while the database client is alive
    TSingletons::ReleaseAll();
    FbConnection::ShutdownClient();
    return result;
}
