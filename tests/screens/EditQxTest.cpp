#include "MessageRecorder.h"
#include "TestSupport.h"

#include "base/Exception.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFocusEvent>
#include <QTest>
#include <climits>

namespace {

class EditQxTest : public FolderTest {
protected:
    TEditQx edit;

    static void focus(QWidget* widget, QEvent::Type type,
                      Qt::FocusReason reason = Qt::TabFocusReason) {
        QFocusEvent event(type, reason);
        QApplication::sendEvent(widget, &event);
    }
};

// The blank inside a currency text is a no-break space in this locale.
QString plainBlanks(QString text) {
    return text.replace(QChar(0x00A0), ' ');
}

struct Shown {
    TMoedaFormat format;
    const char* size;
    const char* zeros;
    double value;
    const char* text;
    double readBack;
};

TEST_F(EditQxTest, ShowsValuesInTheLocaleAndReadsThemBack) {
    const Shown cases[] = {
        {fNumber, "0.2", "", 1234.5, "1.234,50", 1234.5},
        {fNumber, "0.2", "", -1234567.891, "-1.234.567,89", -1234567.89},
        {fNumber, "0.3", "", 0.5, "0,500", 0.5},
        {fNumber, "0", "", 2, "2,00", 2},
        {fNumber, "10.2", "", 1.5, "      1,50", 1.5},
        {fFixed, "0.2", "", 1234.5, "1234,50", 1234.5},
        {fMoney, "0.2", "", 1234.5, "R$ 1.234,50", 1234.5},
        {fMoney, "0.2", "", -3, "R$ -3,00", -3},
        {fInteger, "0.2", "", 42.9, "42", 42},
        {fInteger, "0.2", "0000", 42, "0042", 42},
        {fInteger, "0.2", "0000", 123456, "123456", 123456},
        {fInteger, "0.2", "0000", -42, "-042", -42},
        {fInteger, "0.2", "", 1234567, "1234567", 1234567},
    };
    for (const Shown& c : cases) {
        SCOPED_TRACE(c.text);
        TEditQx field;
        field.setFormato(c.format);
        field.setFormatSize(c.size);
        field.setDisplayFormat(c.zeros);
        field.setAsValue(c.value);
        EXPECT_EQ(plainBlanks(field.text()), c.text);
        EXPECT_DOUBLE_EQ(field.AsValue(), c.readBack);
        EXPECT_DOUBLE_EQ(field.AsFloat(), c.readBack);
    }
}

struct Parsed {
    const char* text;
    double value;
    int integer;
};

TEST_F(EditQxTest, ParsesTypedAndFormattedTexts) {
    const Parsed cases[] = {
        {"", 0, 0},
        {"   ", 0, 0},
        {"-", 0, 0},
        {"7,9", 7.9, 7},
        {"-7,9", -7.9, -7},
        {" 1.234,50 ", 1234.5, 1234},
        {"R$ 10,25", 10.25, 10},
        {"r$10", 10, 10},
        {"R$\u00a01.000,00", 1000, 1000},
        {"1.5", 1.5, 1}, // the keypad's decimal point
        {"1.234", 1234, 1234},
        {"1234.5", 1234.5, 1234},
    };
    for (const Parsed& c : cases) {
        SCOPED_TRACE(c.text);
        edit.setText(QString::fromUtf8(c.text));
        EXPECT_DOUBLE_EQ(edit.AsValue(), c.value);
        EXPECT_EQ(edit.AsInteger(), c.integer);
    }
    edit.setText("  12a ");
    EXPECT_EQ(edit.AsString(), "12a");
    for (const char* text : {"12a", "1,2,3", "--1"}) {
        edit.setText(text);
        EXPECT_THROW(edit.AsValue(), Exception) << text;
    }
}

struct Typed {
    TMoedaFormat format;
    const char* start;
    bool selectAll;
    const char* keys;
    const char* result;
};

TEST_F(EditQxTest, TypingAcceptsOnlyANumber) {
    const Typed cases[] = {
        {fNumber, "", false, "12.5", "12.5"},  // kept as typed: read as the decimal point
        {fNumber, "", false, "1,2,3", "1,23"}, // one decimal separator
        {fNumber, "12,5", false, ".", "12,5"},
        {fNumber, "", false, "1a b2x", "12"}, // letters and blanks are ignored
        {fNumber, "", false, "-3", "-3"},     // minus on an empty text
        {fNumber, "12", false, "-", "12"},    // but not inside a number
        {fNumber, "12", true, "-", "-"},      // or replacing the whole selection
        {fNumber, "12,5", true, "7", "7"},
        {fNumber, "12,5", true, ",", ","}, // replacing the selection makes no second one
        {fNumber, "12,5", false, ",", "12,5"},
        // a whole number keeps its thousands separators and takes no decimals
        {fInteger, "", false, "1.000.000", "1.000.000"},
        {fInteger, "", false, "12,5", "125"},
        {fInteger, "", false, ".5", "5"},
        {fInteger, "", false, "-2.500", "-2.500"},
    };
    for (const Typed& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.keys);
        edit.setFormato(c.format);
        edit.setText(c.start);
        edit.end(false);
        if (c.selectAll)
            edit.selectAll();
        QTest::keyClicks(&edit, c.keys);
        EXPECT_EQ(edit.text(), c.result);
    }
    edit.setText("123");
    edit.end(false);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_EQ(edit.text(), "2");
}

TEST_F(EditQxTest, DropsTheFormattingWhileFocused) {
    edit.setFormato(fMoney);
    edit.setAsValue(1234.5);
    focus(&edit, QEvent::FocusIn);
    EXPECT_EQ(edit.text(), "1.234,50");
    EXPECT_EQ(edit.selectedText(), "1.234,50");
    edit.setText("99,5");
    focus(&edit, QEvent::FocusOut);
    EXPECT_EQ(plainBlanks(edit.text()), "R$ 99,50");

    // switching to another window is not leaving the field
    focus(&edit, QEvent::FocusIn);
    edit.setText("5");
    focus(&edit, QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    EXPECT_EQ(edit.text(), "5");
}

TEST_F(EditQxTest, LeavingWithATextThatIsNotANumberShowsTheError) {
    MessageRecorder messages;
    edit.setFormato(fNumber);
    edit.setText("1,2,3");
    focus(&edit, QEvent::FocusOut);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Error);
    EXPECT_EQ(messages.last().caption, "Erro");
    EXPECT_EQ(messages.last().text, "\"1,2,3\" não é um número. Digite só algarismos, com vírgula "
                                    "antes das casas decimais (por exemplo, 1.234,56).");
    EXPECT_EQ(edit.text(), "1,2,3");
}

TEST_F(EditQxTest, StartsAsAnIntegerZero) {
    EXPECT_EQ(edit.Formato(), fInteger);
    EXPECT_EQ(edit.FormatSize(), "0.2");
    EXPECT_EQ(edit.text(), "0");
    EXPECT_EQ(edit.width(), 121);
    EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
    edit.setDisplayFormat("000");
    edit.setDisplayFormat(""); // an empty format is ignored
    edit.setAsValue(7);
    EXPECT_EQ(edit.text(), "007");
    EXPECT_EQ(edit.property("AsValue").toDouble(), 7);
}

} // namespace

namespace {

// Amounts typed in a money or 2-decimal edit are kept in cents: a tie rounds to the even cent
// on the typed decimal, and leaving the field shows exactly what is kept.
TEST_F(EditQxTest, AmountsAreReadAndShownFromTheirCents) {
    struct Typed {
        TMoedaFormat format;
        const char* typed;
        qint64 cents;
        const char* shown;
    };
    const Typed cases[] = {
        {fMoney, "2,345", 234, "R$ 2,34"},
        {fMoney, "2,675", 268, "R$ 2,68"},
        {fNumber, "20,125", 2012, "20,12"},
        {fNumber, "1.311,10", 131110, "1.311,10"},
        {fFixed, "100,125", 10012, "100,12"},
        {fMoney, "-0,29", -29, "R$ -0,29"},
        {fNumber, "92233720368547758,07", 0, nullptr}, // beyond any amount: refused
    };
    MessageRecorder messages;
    for (const Typed& c : cases) {
        SCOPED_TRACE(c.typed);
        edit.setFormato(c.format);
        edit.setText(QString::fromUtf8(c.typed));
        if (!c.shown) {
            EXPECT_THROW(edit.AsMoney(), Exception);
            continue;
        }
        EXPECT_EQ(edit.AsMoney().cents(), c.cents);
        focus(&edit, QEvent::FocusOut);
        EXPECT_EQ(plainBlanks(edit.text()), QString::fromUtf8(c.shown));
        EXPECT_EQ(edit.AsMoney().cents(), c.cents);
        edit.setAsMoney(Money::fromCents(c.cents));
        EXPECT_EQ(plainBlanks(edit.text()), QString::fromUtf8(c.shown));
    }
    EXPECT_TRUE(messages.empty());
}

} // namespace

namespace {

// A whole number is read digit for digit: a value beyond the property's type is refused with a
// message, never wrapped, and thousands separators are only separators.
TEST_F(EditQxTest, WholeNumbersAreReadWithinTheirRange) {
    struct Whole {
        const char* text;
        qint64 minimum, maximum;
        qint64 value; // when read
        bool refused;
    };
    const Whole cases[] = {
        {"1.000.000", INT_MIN, INT_MAX, 1000000, false},
        {"2.147.483.647", INT_MIN, INT_MAX, INT_MAX, false},
        {"99999999999", INT_MIN, INT_MAX, 0, true},
        {"-2.147.483.649", INT_MIN, INT_MAX, 0, true},
        {"32768", -32768, 32767, 0, true},
        {"99999999999999999999", LLONG_MIN, LLONG_MAX, 0, true},
        {"7,9", INT_MIN, INT_MAX, 7, false},
        {"12a", INT_MIN, INT_MAX, 0, true},
    };
    for (const Whole& c : cases) {
        SCOPED_TRACE(c.text);
        if (c.refused) {
            EXPECT_THROW(TEditQx::ParseInteger(c.text, c.minimum, c.maximum), Exception);
        } else {
            EXPECT_EQ(TEditQx::ParseInteger(c.text, c.minimum, c.maximum), c.value);
        }
    }
    try {
        TEditQx::ParseInteger("99999999999", INT_MIN, INT_MAX);
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "O valor 99999999999 está fora do limite permitido (de "
                               "-2.147.483.648 a 2.147.483.647).");
    }
    // leaving the field shows the number with its separators and keeps it
    edit.setFormato(fInteger);
    edit.setText("1000000");
    focus(&edit, QEvent::FocusOut);
    EXPECT_EQ(edit.text(), "1000000");
    EXPECT_EQ(edit.AsInteger(), 1000000);
}

} // namespace

namespace {

// What the search panel and the edits turn into values does not depend on the system locale.
TEST_F(EditQxTest, UserFormatsIgnoreTheSystemLocale) {
    for (const QLocale& system : {QLocale(QLocale::English, QLocale::UnitedStates),
                                  QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(system.name().toStdString());
        QLocale::setDefault(system);
        EXPECT_EQ(FloatToStr(1.5), "1,5");
        EXPECT_EQ(FormatNumber(1234.5, 2), "1.234,50");
        TDateTime day;
        ASSERT_TRUE(TryStrToDateTime("05/12/1990", day));
        EXPECT_EQ(day.date(), QDate(1990, 12, 5));
        EXPECT_TRUE(TryStrToDateTime("25/12/1990", day));
        EXPECT_EQ(DateTimeToStr(TDateTime::fromDate(QDate(1990, 12, 5))), "05/12/1990");
        edit.setFormato(fNumber);
        edit.setText("1.234,5");
        EXPECT_DOUBLE_EQ(edit.AsValue(), 1234.5);
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

} // namespace

namespace {

// What leaves the money edit is what was typed, whether keystroke by keystroke or pasted: a
// point groups thousands beside a comma or before exactly three digits and is otherwise the
// keypad's decimal point; a second decimal separator or a third decimal digit is not taken.
TEST_F(EditQxTest, AnAmountIsStoredAsTypedOrPasted) {
    struct Row {
        TMoedaFormat format;
        const char* keys;
        const char* inField; // the text while focused
        const char* shown;   // after leaving
        qint64 cents;
    };
    const Row rows[] = {
        {fNumber, "1.234,56", "1.234,56", "1.234,56", 123456},
        {fNumber, "R$ 1.234,56", "1.234,56", "1.234,56", 123456},
        {fMoney, "R$ 1.234,56", "1.234,56", "R$ 1.234,56", 123456},
        {fNumber, "1234.56", "1234.56", "1.234,56", 123456},
        {fNumber, "12.5", "12.5", "12,50", 1250},
        {fNumber, "1.234", "1.234", "1.234,00", 123400},
        {fNumber, "1.234,567", "1.234,56", "1.234,56", 123456},
        {fNumber, "1,2,3", "1,23", "1,23", 123},
        {fNumber, "0,015", "0,01", "0,01", 1},
        {fNumber, "1.2345", "1.234", "1.234,00", 123400},
        {fNumber, "12.5,3", "12.53", "12,53", 1253},
        {fNumber, "1.234.567,89", "1.234.567,89", "1.234.567,89", 123456789},
        {fNumber, "1.234.5", "1.234.5", "1.234,50", 123450},
        {fNumber, "-1.234,5", "-1.234,5", "-1.234,50", -123450},
        {fNumber, ",5", ",5", "0,50", 50},
        {fNumber, "9.999.999.999.999.999,99", "9.999.999.999.999.999,99",
         "9.999.999.999.999.999,99", 999999999999999999},
    };
    MessageRecorder messages;
    for (const bool pasted : {false, true}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(pasted ? "pasted " : "typed ") + row.keys);
            edit.setFormato(row.format);
            edit.clear();
            if (pasted) {
                QGuiApplication::clipboard()->setText(QString::fromUtf8(row.keys));
                QTest::keySequence(&edit, QKeySequence::Paste);
            } else {
                QTest::keyClicks(&edit, QString::fromUtf8(row.keys));
            }
            EXPECT_EQ(edit.text(), QString::fromUtf8(row.inField));
            focus(&edit, QEvent::FocusOut);
            EXPECT_EQ(plainBlanks(edit.text()), QString::fromUtf8(row.shown));
            EXPECT_EQ(edit.AsMoney().cents(), row.cents);
        }
    }
    EXPECT_TRUE(messages.empty());
}

// An amount beyond what a money column holds is refused when leaving the field, not wrapped
// or cut; the text stays for the user to mend.
TEST_F(EditQxTest, AnAmountBeyondTheColumnIsRefused) {
    MessageRecorder messages;
    edit.setFormato(fNumber);
    for (const char* typed : {"99.999.999.999.999.999,99", "-10000000000000000",
                              "10.000.000.000.000.000", "92233720368547758,08"}) {
        SCOPED_TRACE(typed);
        edit.clear();
        QTest::keyClicks(&edit, typed);
        const QString text = edit.text();
        EXPECT_THROW(edit.AsMoney(), Exception);
        focus(&edit, QEvent::FocusOut);
        EXPECT_EQ(edit.text(), text);
    }
    ASSERT_EQ(messages.messages().size(), 4);
    EXPECT_EQ(messages.messages().front().text,
              "O valor 99.999.999.999.999.999,99 é grande demais: o maior valor aceito é "
              "9.999.999.999.999.999,99.");
}

} // namespace
