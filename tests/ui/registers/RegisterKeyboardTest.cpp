#include "MessageRecorder.h"
#include "ScreenDriving.h"
#include "TestSupport.h"

#include "app/MainView.h"
#include "data/BaseSingleton.h"
#include "screens/DataGrid.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"
#include "ui/registers/AccountVW.h"
#include "ui/registers/ClientVW.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace {

// A register screen used from the keyboard, as an office user works: shortcuts, Enter and Esc,
// and what happens to a record typed but not saved.
class RegisterKeyboardTest : public DatabaseTest {
protected:
    template <typename View> std::unique_ptr<View> open() {
        auto view = std::make_unique<View>();
        view->show();
        view->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        return view;
    }
    static void press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(target, Qt::Key(key), modifiers);
    }
    void addAccount(const char* name) {
        context().SqlExec(QStringLiteral("insert into account (id, name, isactive) "
                                         "values ('%1', '%1', 1)")
                              .arg(QLatin1String(name)));
        context().Transacao()->commit();
    }

    MessageRecorder messages{true};
};

TEST_F(RegisterKeyboardTest, ShortcutsAddSaveOpenAndLeaveRecords) {
    auto view = open<TAccountView>();
    EXPECT_FALSE(view->updateBtn->isEnabled()); // nothing to change or remove yet
    EXPECT_FALSE(view->removeBtn->isEnabled());

    // Ctrl+N: the first field that takes typing has the cursor (the number is the database's)
    press(view.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(Editing(*view));
    auto* name = Control<QLineEdit>(view.get(), "name");
    EXPECT_EQ(view->focusWidget(), name);
    QTest::keyClicks(name, "Ana Souza");
    press(name, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
    EXPECT_TRUE(view->updateBtn->isEnabled());
    EXPECT_TRUE(view->removeBtn->isEnabled());

    // Enter on the grid opens the row; Esc without changes goes back without a question
    view->grid->setFocus();
    press(view->grid, Qt::Key_Return);
    ASSERT_TRUE(Editing(*view));
    EXPECT_EQ(name->text(), "Ana Souza");
    EXPECT_EQ(view->focusWidget(), name);
    press(name, Qt::Key_Escape);
    EXPECT_FALSE(Editing(*view));
    EXPECT_TRUE(messages.empty());

    // a double click opens it too; F2 saves what was typed
    view->grid->setFocus();
    const int nameColumn = view->GridDataSet()->FieldIndex("name");
    const QPoint cell = view->grid->visualRect(view->grid->model()->index(0, nameColumn)).center();
    QTest::mouseClick(view->grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(view->grid->viewport(), Qt::LeftButton, {}, cell);
    ASSERT_TRUE(Editing(*view));
    TypeInto(name, "Ana Souza Lima");
    press(name, Qt::Key_F2);
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(context().SqlScalar("select name from account").AsString, "Ana Souza Lima");

    // Delete on the grid asks, naming the record; elsewhere it only edits text
    view->grid->setFocus();
    messages.setConfirmAnswer(false);
    press(view->grid, Qt::Key_Delete);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().text, "Deseja mesme excluir o registro?\n\nName: Ana Souza Lima");
    EXPECT_EQ(view->GridDataSet()->Count(), 1);

    // F5 reads the rows again
    addAccount("Bruno");
    press(view->grid, Qt::Key_F5);
    EXPECT_EQ(view->GridDataSet()->Count(), 2);
}

TEST_F(RegisterKeyboardTest, ChangesAreNotLostWithoutAsking) {
    addAccount("Carla");
    auto view = open<TAccountView>();
    view->updateBtn->click();
    auto* name = Control<QLineEdit>(view.get(), "name");
    TypeInto(name, "Carla Dias");

    // Esc asks; "Não" stays with what was typed
    messages.setConfirmAnswer(false);
    press(name, Qt::Key_Escape);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Confirm);
    EXPECT_EQ(messages.last().text, "Descartar as alterações?");
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(name->text(), "Carla Dias");

    // closing the screen asks the same, and "Não" keeps it open
    EXPECT_FALSE(view->close());
    EXPECT_EQ(messages.messages().size(), 2);
    EXPECT_TRUE(view->isVisible());

    // "Sim" discards: the stored record is untouched
    messages.setConfirmAnswer(true);
    press(name, Qt::Key_Escape);
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(context().SqlScalar("select name from account").AsString, "Carla");
    EXPECT_TRUE(view->close());
}

TEST_F(RegisterKeyboardTest, ARefusalPutsTheCursorOnItsField) {
    auto view = open<TClientView>();
    view->addBtn->click();
    auto* birth = Control<QLineEdit>(view.get(), "birthDate");
    QTest::keyClicks(Control<QLineEdit>(view.get(), "name"), "Bruno");
    TypeInto(birth, "31021990");
    view->saveBtn->click();
    EXPECT_EQ(messages.last().text, "Existe um campo de data e/ou hora preenchido incorretamente");
    EXPECT_EQ(view->focusWidget(), birth);

    // a message that quotes a label sends the cursor to that label's field
    RefuseInserts(context(), "client", "Nome já usado por outro cliente");
    TypeInto(birth, "01011990");
    view->saveBtn->click();
    EXPECT_TRUE(messages.last().text.contains("Nome já usado por outro cliente"));
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(view->focusWidget(), Control<QLineEdit>(view.get(), "name"));
}

TEST_F(RegisterKeyboardTest, GridColumnsShowTheirDatesAndTitlesWhole) {
    context().SqlExec("insert into client (id, name, birthdate, createdat, isactive) values "
                      "('c1', 'Ana', '1990-02-28', '2026-12-01 10:00:00', 1)");
    context().Transacao()->commit();
    auto view = open<TClientView>();
    QCoreApplication::processEvents();
    TDataGrid* grid = view->grid;
    TBaseData* data = view->GridDataSet();
    const QFontMetrics metrics = grid->fontMetrics();
    for (const char* name : {"birthdate", "createdat", "name", "nickname"}) {
        SCOPED_TRACE(name);
        const int column = data->FieldIndex(QLatin1String(name));
        ASSERT_GE(column, 0);
        const int width = grid->columnWidth(column);
        // the cell's text and the title both fit
        EXPECT_GE(width, metrics.horizontalAdvance(data->DisplayText(0, column)) + 6);
        EXPECT_GE(width, grid->Header()->TitleWidth(column));
    }
    EXPECT_GE(grid->columnWidth(data->FieldIndex("birthdate")),
              metrics.horizontalAdvance("29/02/1990") + 6);

    // numbers and their titles stand on the right
    const int number = data->FieldIndex("seq");
    EXPECT_TRUE(data->data(data->index(0, number), Qt::TextAlignmentRole)
                    .value<Qt::Alignment>()
                    .testFlag(Qt::AlignRight));
    EXPECT_TRUE(data->headerData(number, Qt::Horizontal, Qt::TextAlignmentRole)
                    .value<Qt::Alignment>()
                    .testFlag(Qt::AlignRight));

    // a quick filter's panel takes its buttons' height; the grid keeps the rest
    view->resize(1000, 700);
    grid->setCurrentIndex(data->index(0, data->FieldIndex("name")));
    view->Filtrar1Click();
    QCoreApplication::processEvents();
    EXPECT_LE(view->filterOptionsPanel->height(), view->filterOptionsPanel->sizeHint().height());
    EXPECT_GT(grid->height(), 4 * view->filterOptionsPanel->height());
}

// The main window around the screens: it fits the screen, says which database is open and how
// many rows the active grid shows, and a screen closes with Ctrl+F4.
class MainWindowFrameTest : public RegisterKeyboardTest {
protected:
    void SetUp() override {
        RegisterKeyboardTest::SetUp();
        RegistroWin::Write("DB", "ServerName", QString("127.0.0.1"));
        RegistroWin::Write("DB", "DataBaseName", databasePath());
        TAppSettings::UseAsConnectionSource();
    }
    void TearDown() override {
        TSingleton<TAppSettings>::ReleaseInstance();
        RegisterKeyboardTest::TearDown();
    }
};

TEST_F(MainWindowFrameTest, FitsItsScreenAndShowsTheDatabaseAndTheRows) {
    addAccount("Ana");
    addAccount("Bruno");
    TMainView main;
    main.show();
    const QRect available = main.screen()->availableGeometry();
    EXPECT_LE(main.frameGeometry().width(), available.width());
    EXPECT_LE(main.frameGeometry().height(), available.height());

    auto* database = main.findChild<QLabel*>("databaseStatus");
    ASSERT_NE(database, nullptr);
    EXPECT_EQ(database->text(), "Banco de dados: " + QDir::toNativeSeparators(databasePath()) +
                                    " (neste computador)");

    QWidget* accounts = main.OpenScreen("TAccountView");
    ASSERT_NE(accounts, nullptr);
    auto* rows = main.findChild<QLabel*>("rowsStatus");
    EXPECT_EQ(rows->text(), "2 registros");
    auto* view = qobject_cast<TBaseView*>(accounts);
    view->GridDataSet()->filterStr("name = 'Ana'");
    EXPECT_EQ(rows->text(), "1 registro");

    // restored from maximized, the screen keeps a usable size
    QMdiSubWindow* frame = main.mdiArea()->activeSubWindow();
    frame->showNormal();
    EXPECT_GE(frame->width(), main.mdiArea()->viewport()->width() / 2);
    EXPECT_GE(frame->height(), main.mdiArea()->viewport()->height() / 2);

    // Ctrl+F4 closes the screen, frame and all
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    view->grid->setFocus();
    QTest::keyClick(view->grid, Qt::Key_F4, Qt::ControlModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main.Screen("TAccountView"), nullptr);
    EXPECT_TRUE(rows->text().isEmpty());
}

// Enter goes from field to field as in the office's other programs, stops at the last one, and
// Ctrl+S still saves from anywhere.
TEST_F(RegisterKeyboardTest, EnterMovesToTheNextFieldAndStopsAtTheLast) {
    auto view = open<TClientView>();
    press(view.get(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(Editing(*view));
    auto* name = Control<QLineEdit>(view.get(), "name");
    auto* nickName = Control<QLineEdit>(view.get(), "nickName");
    auto* birthDate = Control<QLineEdit>(view.get(), "birthDate");
    name->setFocus();
    QTest::keyClicks(name, "Bruno Lima");
    press(name, Qt::Key_Return);
    EXPECT_EQ(view->focusWidget(), nickName);
    press(nickName, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(view->focusWidget(), birthDate);
    press(birthDate, Qt::Key_Return);
    EXPECT_EQ(view->focusWidget(), birthDate); // the last field: nothing more
    EXPECT_TRUE(Editing(*view));
    press(birthDate, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(Editing(*view));
    EXPECT_EQ(view->GridDataSet()->Count(), 1);
}

// Ctrl+S on a new, empty holder saves nothing: the name is asked for, with the cursor on it.
TEST_F(RegisterKeyboardTest, AnEmptyRegisterIsNotSaved) {
    auto view = open<TAccountView>();
    press(view.get(), Qt::Key_N, Qt::ControlModifier);
    auto* name = Control<QLineEdit>(view.get(), "name");
    auto* cpf = Control<QLineEdit>(view.get(), "cpf");
    cpf->setFocus();
    press(cpf, Qt::Key_S, Qt::ControlModifier);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.last().text, "Nome precisa ser preenchido");
    EXPECT_TRUE(Editing(*view));
    EXPECT_EQ(view->focusWidget(), name);
    EXPECT_EQ(context().SqlScalar("select count(*) from account").AsInteger, 0);
}

} // namespace
