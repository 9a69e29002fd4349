/*
 * Checks that, after InstallMessageBoxes, ShowMessage opens a QMessageBox with the caption, icon
 * and buttons of each message kind. It also checks that the result is true only when "Sim" is
 * clicked on a confirmation. answer polls with a timer for the modal box, records the box, clicks
 * the requested button and returns what it saw.
 */
#include "TestSupport.h"

#include "base/MessageHook.h"
#include "screens/MessageBoxes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

struct Seen {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Answers the message box that ShowMessage opens by clicking the button with the given text;
// a box without that button is closed all the same, so that the test never hangs.
Seen answer(TMessageKind kind, const QString& caption, const QString& button, bool* result) {
    Seen seen;
    QTimer timer;
    timer.setInterval(10);
    // Capturing by reference is sound here: ShowMessage blocks until the box closes, and the timer
    // and seen outlive it. The '&' mnemonic markers are stripped before comparing.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        timer.stop();
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        QAbstractButton* chosen = nullptr;
        for (QAbstractButton* b : box->buttons()) {
            seen.buttons << b->text().remove('&');
            if (b->text().remove('&') == button)
                chosen = b;
        }
        // Sorting makes the comparison independent of button layout, so a confirmation compares as
        // {"Não", "Sim"}.
        seen.buttons.sort();
        if (chosen)
            chosen->click();
        else
            box->done(-1);
    });
    timer.start();
    *result = ShowMessage(kind, caption, "Texto da mensagem");
    return seen;
}

TEST(MessageBoxesTest, ShowTheCaptionIconAndButtonsOfEachKind) {
    // The current handler is saved and restored at the end, so the message boxes installed here
    // apply only within this test.
    TMessageHandler previous = SetMessageHandler(nullptr);
    InstallMessageBoxes();
    struct Case {
        TMessageKind kind;
        const char* caption;
        QMessageBox::Icon icon;
        QStringList buttons;
        const char* click;
        bool result;
    };
    const Case cases[] = {
        {TMessageKind::Warning, "Atenção", QMessageBox::Information, {"OK"}, "OK", false},
        {TMessageKind::Error, "Erro", QMessageBox::Critical, {"OK"}, "OK", false},
        {TMessageKind::Confirm, "Confirmação", QMessageBox::Question, {"Não", "Sim"}, "Sim", true},
        {TMessageKind::Confirm, "Confirmação", QMessageBox::Question, {"Não", "Sim"}, "Não", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        // result starts as the opposite of the expected value, so the check proves that
        // ShowMessage actually wrote it.
        bool result = !c.result;
        const Seen seen = answer(c.kind, c.caption, c.click, &result);
        EXPECT_EQ(seen.title, c.caption);
        EXPECT_EQ(seen.text, "Texto da mensagem");
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, c.buttons);
        EXPECT_EQ(result, c.result);
    }
    SetMessageHandler(std::move(previous));
}

} // namespace
