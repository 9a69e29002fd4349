/*
 * Tests that RegistroWin keeps values in the user-scope INI settings "KESTRAM", under
 * "Configurations/<section>/<name>" by default. Values are read back converted to the type of the
 * given default, and the default is returned when a value is missing, cannot be converted or has
 * an unsupported type. rawValue reads that store directly, bypassing RegistroWin, to see the exact
 * key used.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "base/DateTime.h"
#include "settings/RegistroWin.h"

#include <QSettings>

namespace {

using RegistroWinTest = FolderTest;

QVariant rawValue(const QString& key) {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, "KESTRAM").value(key);
}

struct RoundTrip {
    const char* name;
    QVariant written;
    QVariant defaultValue;
    QVariant expected;
};

TEST_F(RegistroWinTest, ReadsBackWithTheTypeOfTheDefault) {
    const TDateTime when = TDateTime::fromDateTime(QDate(2024, 2, 29), QTime(13, 45, 30));
    // 5000000000 keeps only its low 32 bits: 5000000000 − 4294967296 = 705032704. The text "1,5"
    // does not convert to a double, so the default 2.5 comes back.
    const RoundTrip cases[] = {
        {"int", 42, 0, 42},
        {"negative int", -7, 0, -7},
        {"64-bit kept as 32-bit", qlonglong(5000000000LL), qlonglong(0), qlonglong(705032704)},
        {"short", QVariant::fromValue<short>(12), QVariant::fromValue<short>(0),
         QVariant::fromValue<short>(12)},
        {"bool true", true, false, true},
        {"bool false", false, true, false},
        {"double", 1234.5, 0.0, 1234.5},
        {"text", QString("C:\\dados\\Banco Ação.fdb"), QString(),
         QString("C:\\dados\\Banco Ação.fdb")},
        {"int read as text", 12, QString("x"), QString("12")},
        {"int read as bool", 1, false, true},
        {"bool read as int", true, 0, 1},
        {"text read as int falls back", QString("abc"), 7, 7},
        {"text read as double falls back", QString("1,5"), 2.5, 2.5},
        {"date-time", QVariant::fromValue(when), QVariant::fromValue(TDateTime()),
         QVariant::fromValue(when)},
        {"QDateTime", when.toDateTime(), QDateTime(), when.toDateTime()},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.name);
        RegistroWin::Write("Types", c.name, c.written);
        const QVariant read = RegistroWin::Read("Types", c.name, c.defaultValue);
        // Whatever type was written, the value read back always has the default's type.
        EXPECT_EQ(read.metaType(), c.defaultValue.metaType());
        EXPECT_EQ(read, c.expected) << read.toString().toStdString();
    }
}

TEST_F(RegistroWinTest, MissingOrUnsupportedValuesGiveTheDefault) {
    EXPECT_EQ(RegistroWin::Read("DB", "ServerName", QString("padrão")),
              QVariant(QString("padrão")));
    EXPECT_EQ(RegistroWin::Read("Nothing", "Maximized", true), QVariant(true));

    // A string list is not written at all, and reading text with a list default returns the
    // default.
    RegistroWin::Write("Types", "list", QStringList{"a", "b"});
    EXPECT_FALSE(rawValue("Configurations/Types/list").isValid());
    RegistroWin::Write("Types", "text", QString("a"));
    const QVariant listDefault = QStringList{"z"};
    EXPECT_EQ(RegistroWin::Read("Types", "text", listDefault), listDefault);
}

TEST_F(RegistroWinTest, KeepsValuesUnderConfigurationsAndTheIdentifier) {
    RegistroWin::Write("DB", "ServerName", QString("servidor"));
    RegistroWin::Write("MainView", "Maximized", true);
    EXPECT_EQ(rawValue("Configurations/DB/ServerName").toString(), "servidor");
    EXPECT_EQ(rawValue("Configurations/MainView/Maximized").toInt(), 1);

    // another base path, written the registry way or without the trailing separator
    RegistroWin::Write("Tela", "ordem", 3, "Software\\Outro\\");
    EXPECT_EQ(rawValue("Software/Outro/Tela/ordem").toInt(), 3);
    EXPECT_EQ(RegistroWin::Read("Tela", "ordem", 0, "Software/Outro"), QVariant(3));
    EXPECT_EQ(RegistroWin::Read("Tela", "ordem", 0), QVariant(0));
}

} // namespace
