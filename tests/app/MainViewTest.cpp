/*
 * Tests the main window TMainView: its menus, toolbar and the screens opened by class name in its
 * MDI area. It also covers the offer of starting accounts, Ctrl+F12 switching, the remembered
 * maximized state and the About and database dialogs. Before each test the fixture stores a
 * location and copies the template database to KESTRAM.fdb, so no first run creates one. wire()
 * registers factories that count the screens made per class, and MessageRecorder captures messages
 * and supplies confirm answers.
 */
#include "MessageRecorder.h"
#include "TestSupport.h"

#include "app/DataBaseAddresVW.h"
#include "app/MainView.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>
#include <QToolBar>

namespace {

class MainViewTest : public FolderTest {
protected:
    void SetUp() override {
        FolderTest::SetUp();
        // a location is stored, so that no first run makes a database
        RegistroWin::Write("DB", "ServerName", QString("127.0.0.1"));
        RegistroWin::Write("DB", "DataBaseName", programFolder() + "KESTRAM.fdb");
        QFile::copy(TemplateDatabase(), programFolder() + "KESTRAM.fdb");
        // Whatever permissions the template has, the copy is made readable and writable by its
        // owner.
        QFile::setPermissions(programFolder() + "KESTRAM.fdb",
                              QFile::ReadOwner | QFile::WriteOwner);
    }
    void TearDown() override {
        // Released so the next test's TAppSettings reads the settings written by its own SetUp.
        TSingleton<TAppSettings>::ReleaseInstance();
        FolderTest::TearDown();
    }

    // Wires screenClass to a plain widget named after it and counts the screens made.
    void wire(TMainView& view, const QString& screenClass) {
        // Each call of the factory increments made[screenClass] and returns a new parentless
        // widget. Its objectName is the class name, which activeScreen reads back.
        view.WireScreen(screenClass, [this, screenClass] {
            ++made[screenClass];
            auto* screen = new QWidget;
            screen->setObjectName(screenClass);
            return screen;
        });
    }
    static QAction* action(const TMainView& view, const char* name) {
        // EXPECT rather than ASSERT because gtest's ASSERT macros work only in functions returning
        // void; a missing action is reported by name and nullptr is returned.
        auto* found = view.findChild<QAction*>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    static QString activeScreen(const TMainView& view) {
        QMdiSubWindow* active = view.mdiArea()->activeSubWindow();
        // Empty when no subwindow is active or the active one holds no widget.
        return active && active->widget() ? active->widget()->objectName() : QString();
    }
    // deleting one object may schedule the deletion of another
    static void flushDeletes() {
        // Each sendPostedEvents runs the deleteLater calls posted so far; three rounds cover a
        // chain of deletions that deep.
        for (int round = 0; round < 3; ++round)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Counts per screen class across every view built in one test.
    QHash<QString, int> made;
    MessageRecorder messages;
};

// "Menu > item" per action, "-" for separators; a disabled item is marked with "(x)".
QStringList describe(const QList<QAction*>& actions) {
    QStringList lines;
    // Recurses into submenus, prefixing each item with its menu's text with the & mnemonic markers
    // removed, so "&Cadastros" holding "Clubes" gives "Cadastros > Clubes". The (x) mark goes only
    // on leaf items.
    for (QAction* a : actions) {
        const QString mark = a->isEnabled() ? "" : " (x)";
        if (a->isSeparator())
            lines << "-";
        else if (a->menu())
            for (const QString& item : describe(a->menu()->actions()))
                lines << QString(a->text()).remove('&') + " > " + item;
        else
            lines << QString(a->text()).remove('&') + mark;
    }
    return lines;
}

TEST_F(MainViewTest, MenuListsEveryScreenEveryOneBuilt) {
    TMainView view;
    EXPECT_EQ(view.objectName(), "MainView");
    EXPECT_EQ(view.windowTitle(), "KESTRAM - Gestão de Contas Cartões e Milhas");
    const QStringList expected{
        "Cadastros > Clubes",
        "Cadastros > Plano de contas",
        "Cadastros > -",
        "Cadastros > Clientes",
        "Contas de administração > Administração de contas",
        "Contas de administração > Cartões",
        "Contas de administração > Clubes",
        "Movimento > Painel",
        "Movimento > -",
        "Movimento > Compra / venda / transferências",
        "Movimento > Histórico de pontos",
        "Movimento > Vendas",
        "Movimento > -",
        "Movimento > Cotação do milheiro",
        "Financeiro > Contas a receber e pagar",
        "Financeiro > Histórico financeiro",
        "Financeiro > Recorrências",
        "Financeiro > Extratos bancários (OFX)",
        "Mais > Alternar Janelas",
        "Mais > -",
        "Mais > Configurar Banco",
        "Mais > Cópia de segurança…",
        "Mais > Restaurar cópia…",
        "Mais > -",
        "Mais > Sobre",
        "Sair",
    };
    // No entry carries (x), so every menu item is enabled in a fresh view before anything is
    // wired.
    EXPECT_EQ(describe(view.menuBar()->actions()), expected);
    EXPECT_EQ(action(view, "AlternarJanelas1")->shortcut(), QKeySequence("Ctrl+F12"));
    // Two distinct actions share the text "Clubes", so they are told apart by object name.
    EXPECT_EQ(action(view, "Clubs1")->text(), "Clubes");
    EXPECT_EQ(action(view, "Clubes1")->text(), "Clubes");
}

TEST_F(MainViewTest, ToolbarButtonsInOrderWithHintsAndPictures) {
    TMainView view;
    QStringList buttons;
    // Separators become "|"; every other button contributes its name and tooltip and must have an
    // icon.
    for (QAction* a : view.toolBar()->actions()) {
        if (a->isSeparator()) {
            buttons << "|";
            continue;
        }
        buttons << a->objectName() + " " + a->toolTip() + (a->isEnabled() ? "" : " (x)");
        EXPECT_FALSE(a->icon().isNull()) << a->objectName().toStdString();
    }
    const QStringList expected{
        "painelBtn Painel",
        "|",
        "customerBtn Clientes",
        "|",
        "accountsBtn Contas",
        "cardsBtn Cartões",
        "clubsBtn Clubes",
        "|",
        "buysBtn Compras e transferências de pontos",
        "historicPointsBtn Histórico de pontos",
        "salesBtn Vendas",
        "quoteBtn Cotação do milheiro",
        "|",
        "planBtn Plano de contas",
        "financialForecastBtn Contas a receber e a pagar",
        "financialLancBtn Lançamentos",
        "recurrencesBtn Recorrências financeiras",
        "statementBtn Importar e conciliar extratos",
        "|",
        "leaveBtn Sair",
    };
    EXPECT_EQ(buttons, expected);
}

TEST_F(MainViewTest, AWiredScreenOpensOncePerClassFromMenuAndToolbar) {
    TMainView view;
    wire(view, "TClientView");
    EXPECT_TRUE(action(view, "customerBtn")->isEnabled());
    EXPECT_TRUE(action(view, "Clientes1")->isEnabled());
    // a screen without its factory stays disabled in the menu and the toolbar
    view.WireScreen("TFinancialView", {});
    EXPECT_FALSE(action(view, "financialLancBtn")->isEnabled());
    EXPECT_FALSE(action(view, "Historicofinanceiro1")->isEnabled());
    view.show();

    // Three triggers from two different actions must yield one screen: made stays 1 and the
    // pointer is the same.
    action(view, "customerBtn")->trigger();
    QPointer<QWidget> first = view.Screen("TClientView");
    ASSERT_TRUE(first);
    action(view, "Clientes1")->trigger();
    action(view, "customerBtn")->trigger();
    EXPECT_EQ(made["TClientView"], 1);
    EXPECT_EQ(view.mdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(view.Screen("TClientView"), first);
    EXPECT_TRUE(view.mdiArea()->activeSubWindow()->isMaximized());

    // closing destroys it; the next click makes a new one
    view.mdiArea()->activeSubWindow()->close();
    // close only schedules the deletion, so the QPointer clears only after the posted deletes run.
    flushDeletes();
    EXPECT_FALSE(first);
    EXPECT_EQ(view.Screen("TClientView"), nullptr);
    action(view, "Clientes1")->trigger();
    EXPECT_EQ(made["TClientView"], 2);
    QPointer<QWidget> second = view.Screen("TClientView");
    ASSERT_TRUE(second);

    // a screen may also close itself
    second->close();
    flushDeletes();
    EXPECT_FALSE(second);
    EXPECT_TRUE(view.mdiArea()->subWindowList().isEmpty());
    // OpenScreen returns the screen it opened or activated, and nullptr for a class whose factory
    // is empty.
    EXPECT_NE(view.OpenScreen("TClientView"), nullptr);
    EXPECT_EQ(made["TClientView"], 3);
    EXPECT_EQ(view.OpenScreen("TFinancialView"), nullptr); // unwired above
}

TEST_F(MainViewTest, WithoutItsDatabaseNoScreenOpensHalfAlive) {
    QFile::remove(programFolder() + "KESTRAM.fdb");
    MessageRecorder messages;
    TMainView view;
    wire(view, "TAccountView");
    // With the file removed, OpenScreen fails before calling the factory, so made stays 0 and a
    // single error message names where to fix the location.
    EXPECT_EQ(view.OpenScreen("TAccountView"), nullptr);
    EXPECT_EQ(made["TAccountView"], 0);
    EXPECT_TRUE(view.mdiArea()->subWindowList().isEmpty());
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.last().kind, TMessageKind::Error);
    EXPECT_TRUE(messages.last().text.contains("não foi encontrado. Indique o banco certo em Mais › "
                                              "Configurar Banco."))
        << messages.last().text.toStdString();
}

// A new database's empty chart: the first screen opened offers the starting accounts; "Não"
// is asked again only in a later session, "Sim" writes them.
TEST_F(MainViewTest, AnEmptyChartIsOfferedTheStartingAccounts) {
    // Counts the rows of plan_type through the shared context singleton.
    const auto accounts = [] {
        return TSingleton<TBaseContext>::GetInstance()
            ->SqlScalar("select count(*) from plan_type")
            .AsInteger;
    };
    {
        // The recorder declines by default here, so the accounts stay at 0 after the first offer.
        TMainView view;
        wire(view, "TClientView");
        wire(view, "TAccountView");
        view.OpenScreen("TClientView");
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_EQ(messages.last().kind, TMessageKind::Confirm);
        EXPECT_TRUE(messages.last().text.startsWith("O plano de contas está vazio"));
        EXPECT_EQ(accounts(), 0);
        view.OpenScreen("TAccountView");
        // A second screen in the same view does not ask again.
        EXPECT_EQ(messages.messages().size(), 1); // once in a session
    }
    messages.clear();
    messages.setConfirmAnswer(true);
    // A new view is a new session, so the offer is made again, and this time it is accepted.
    TMainView view;
    wire(view, "TClientView");
    view.OpenScreen("TClientView");
    ASSERT_EQ(messages.messages().size(), 1);
    // Accepting writes 8 starting accounts.
    EXPECT_EQ(accounts(), 8);
    // The count is 2 because the map also holds the screen made in the first block.
    EXPECT_EQ(made["TClientView"], 2);
}

TEST_F(MainViewTest, CtrlF12SwitchesToTheNextScreen) {
    TMainView view;
    wire(view, "TClientView");
    wire(view, "TAccountView");
    view.show();
    // The window is made active and waited for so the Ctrl+F12 key clicks reach its shortcut.
    QApplication::setActiveWindow(&view);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));

    view.OpenScreen("TClientView");
    QTest::keyClick(&view, Qt::Key_F12, Qt::ControlModifier);
    // With one screen, switching lands on the same one.
    EXPECT_EQ(activeScreen(view), "TClientView"); // one screen stays active

    view.OpenScreen("TAccountView");
    EXPECT_EQ(activeScreen(view), "TAccountView");
    // With two screens, each press moves to the other, and the third press comes back.
    QTest::keyClick(&view, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(activeScreen(view), "TClientView");
    QTest::keyClick(&view, Qt::Key_F12, Qt::ControlModifier);
    EXPECT_EQ(activeScreen(view), "TAccountView");
}

TEST_F(MainViewTest, RemembersWhetherItWasMaximized) {
    {
        TMainView view;
        view.show();
        EXPECT_FALSE(view.isMaximized()); // first run: normal size
        view.showMaximized();
        // Leaving through the toolbar button hides the window and stores Maximized as true.
        action(view, "leaveBtn")->trigger();
        EXPECT_FALSE(view.isVisible());
    }
    // The read default is the opposite of the expected value, so a missing key fails the check.
    EXPECT_EQ(RegistroWin::Read("MainView", "Maximized", false), QVariant(true));
    {
        TMainView view;
        view.show();
        EXPECT_TRUE(view.isMaximized());
        view.showNormal();
        // The menu's Sair stores the normal state in the same way.
        action(view, "Sair1")->trigger();
    }
    EXPECT_EQ(RegistroWin::Read("MainView", "Maximized", true), QVariant(false));
    TMainView view;
    view.show();
    EXPECT_FALSE(view.isMaximized());
}

TEST_F(MainViewTest, AboutAndDatabaseDialog) {
    TMainView view;
    view.show();
    action(view, "Sobre1")->trigger();
    ASSERT_EQ(messages.messages().size(), 1);
    const QString about = messages.last().text;
    // The About text must contain each of these parts, including the native-separator path of the
    // database in use.
    for (const QString& part :
         {QString("KESTRAM - Gestão de Contas Cartões e Milhas"), QString("Versão 0.1.0"),
          "Banco de dados: " + QDir::toNativeSeparators(programFolder() + "KESTRAM.fdb"),
          "Qt " + QString(qVersion()), QString("Firebird (cliente) 3.0")})
        EXPECT_TRUE(about.contains(part)) << about.toStdString() << " lacks " << part.toStdString();

    // each click makes a new modal dialog
    action(view, "ConfigurarBanco1")->trigger();
    // trigger returns while the dialog is visible, so the modal dialog is shown without a blocking
    // loop, as a child of the view.
    QPointer<TDataBaseAddresView> first = view.findChild<TDataBaseAddresView*>();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_TRUE(first->isModal());
    // Rejecting closes the dialog, and the posted deletes destroy it, so the next click must make
    // a new one.
    first->reject();
    flushDeletes();
    EXPECT_FALSE(first);
    action(view, "ConfigurarBanco1")->trigger();
    EXPECT_NE(view.findChild<TDataBaseAddresView*>(), nullptr);
}

} // namespace
