/*
 * Builds the main window: a toolbar and menus generated from ScreenTable(), an MDI area holding
 * one sub-window per screen class, and a status bar showing the configured database and the row
 * count of the grid in sight. Every screen action calls OpenScreen, which connects to the
 * database, makes the screen through the factory stored by WireScreen, and reuses its window while
 * it stays open. m_screenActions and m_factories are both keyed by screen class: the constructor
 * creates the actions first, and WireScreens then enables them. The active sub-window drives
 * FollowGrid, which tracks the page and grid being shown.
 */
#include "MainView.h"

#include "BackupVW.h"
#include "DataBaseAddresVW.h"
#include "ScreenTable.h"
#include "base/Exception.h"
#include "base/MessageHook.h"
#include "base/UserLocale.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/firebird/FbConnection.h"
#include "screens/DataGrid.h"
#include "screens/ToolbarIcons.h"
#include "settings/BaseSettings.h"
#include "settings/RegistroWin.h"
#include "ui/finance/StartingChartOffer.h"
#include "ui/painel/PainelVW.h"

#include <QAction>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>

namespace {

// Key, under the window's object name in RegistroWin, that records whether the window was
// maximized when it closed.
const QString kMaximized = QStringLiteral("Maximized");

// The main menus that list screens, in their order; "Mais" follows them.
struct TScreenMenu {
    // Object name of the menu; ScreenTable entries whose menu field equals it are placed in it.
    const char* name;
    QString title;
};
// "&" marks the letter that opens the menu with Alt.
const TScreenMenu kScreenMenus[] = {
    {"Cadastros1", QStringLiteral("&Cadastros")},
    {"Contasdeadministracao1", QStringLiteral("C&ontas de administração")},
    {"Movimento1", QStringLiteral("&Movimento")},
    {"Financeiro1", QStringLiteral("&Financeiro")},
};

// The window's size is the most it takes: on a smaller screen it keeps inside the available
// area, with room for the frame the window manager adds.
QSize fitted(QSize wanted, const QScreen* screen) {
    if (!screen)
        return wanted;
    // Example: an available area of 1366×768 minus this frame is 1350×728, so a request for
    // 1281×769 becomes 1281×728.
    const QSize frame(16, 40);
    return wanted.boundedTo(screen->availableGeometry().size() - frame);
}

} // namespace

TMainView::TMainView(QWidget* parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this)) {
    setObjectName(QStringLiteral("MainView"));
    setWindowTitle(QStringLiteral("KESTRAM - Gestão de Contas Cartões e Milhas"));
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    CreateToolBar();
    CreateMenu();
    CreateStatusBar();
    WireScreens();

    // the menu bar is not part of the client area the size is meant for
    resize(fitted(QSize(1281, 741 + menuBar()->sizeHint().height()), screen()));
    // Centres the window on the available area, but a window larger than the area keeps its
    // top-left corner inside it.
    if (const QScreen* current = screen()) {
        const QRect available = current->availableGeometry();
        QRect frame(QPoint(), size());
        frame.moveCenter(available.center());
        move(std::max(frame.left(), available.left()), std::max(frame.top(), available.top()));
    }
}

// The MDI area closes its windows while this window is already half destroyed.
TMainView::~TMainView() {
    // Dropping these connections first keeps subWindowActivated and the grid's signals from
    // reaching FollowGrid or ShowRowCount on the partly destroyed object.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    if (m_followedGrid)
        disconnect(m_followedGrid, nullptr, this, nullptr);
}

void TMainView::WireScreens() {
    // Entries without a factory are skipped, so their actions stay disabled.
    for (const TScreenEntry& entry : ScreenTable())
        if (entry.factory)
            WireScreen(entry.screenClass, entry.factory);
}

QStringList TMainView::ScreenClasses() {
    QStringList classes;
    // Lists every class in the table, whether or not it has a factory.
    for (const TScreenEntry& entry : ScreenTable())
        classes << entry.screenClass;
    return classes;
}

QAction* TMainView::ScreenAction(const QString& objectName, const QString& text,
                                 const QString& screenClass) {
    auto* action = new QAction(text, this);
    action->setObjectName(objectName);
    // Enabled only if a factory is already wired; WireScreen updates it later. The toolbar button
    // and the menu item of one class are both stored under the class, so WireScreen and ScreenIcon
    // find all of them.
    action->setEnabled(m_factories.contains(screenClass));
    connect(action, &QAction::triggered, this, [this, screenClass] { OpenScreen(screenClass); });
    m_screenActions.insert(screenClass, action);
    return action;
}

void TMainView::CreateToolBar() {
    m_toolBar = addToolBar(QStringLiteral("Ferramentas"));
    m_toolBar->setObjectName(QStringLiteral("ToolBar1"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(32, 32));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The toolbar cannot be hidden from the context menu.
    m_toolBar->toggleViewAction()->setEnabled(false);

    std::vector<const TScreenEntry*> buttons;
    for (const TScreenEntry& entry : ScreenTable())
        if (entry.button)
            buttons.push_back(&entry);
    // stable_sort groups the buttons by toolbarGroup and keeps table order inside each group.
    std::stable_sort(buttons.begin(), buttons.end(), [](const auto* left, const auto* right) {
        return left->toolbarGroup < right->toolbarGroup;
    });
    for (size_t i = 0; i < buttons.size(); ++i) {
        const TScreenEntry& entry = *buttons[i];
        QAction* action = ScreenAction(QLatin1String(entry.button), entry.hint, entry.screenClass);
        action->setIcon(ToolbarIcon(QLatin1String(entry.button)));
        m_toolBar->addAction(action);
        // Example: groups 1, 1, 2 give two buttons, a separator, one button, and a separator
        // before Sair.
        const bool lastOfGroup =
            i + 1 == buttons.size() || buttons[i + 1]->toolbarGroup != entry.toolbarGroup;
        if (lastOfGroup)
            m_toolBar->addSeparator();
    }

    auto* leave =
        new QAction(ToolbarIcon(QStringLiteral("leaveBtn")), QStringLiteral("Sair"), this);
    leave->setObjectName(QStringLiteral("leaveBtn"));
    connect(leave, &QAction::triggered, this, &QWidget::close);
    m_toolBar->addAction(leave);
}

void TMainView::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    const auto menu = [bar](const char* name, const QString& title) {
        QMenu* created = bar->addMenu(title);
        created->setObjectName(QLatin1String(name));
        return created;
    };
    for (const TScreenMenu& screenMenu : kScreenMenus) {
        QMenu* created = menu(screenMenu.name, screenMenu.title);
        // Items appear in table order; entries that name another menu are skipped here.
        for (const TScreenEntry& entry : ScreenTable()) {
            if (qstrcmp(entry.menu, screenMenu.name) != 0)
                continue;
            if (entry.separatorBefore)
                created->addSeparator();
            created->addAction(
                ScreenAction(QLatin1String(entry.menuItem), entry.menuText, entry.screenClass));
        }
    }

    QMenu* more = menu("Mais1", QStringLiteral("M&ais"));
    QAction* next =
        more->addAction(QStringLiteral("Alternar Janelas"), this, &TMainView::AlternarJanelas);
    next->setObjectName(QStringLiteral("AlternarJanelas1"));
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F12));
    more->addSeparator();
    QAction* database =
        more->addAction(QStringLiteral("Configurar Banco"), this, &TMainView::ConfigurarBanco);
    database->setObjectName(QStringLiteral("ConfigurarBanco1"));
    QAction* backup =
        more->addAction(QStringLiteral("Cópia de segurança…"), this, &TMainView::CopiaSeguranca);
    backup->setObjectName(QStringLiteral("CopiaSeguranca1"));
    QAction* restore =
        more->addAction(QStringLiteral("Restaurar cópia…"), this, &TMainView::RestaurarCopia);
    restore->setObjectName(QStringLiteral("RestaurarCopia1"));
    more->addSeparator();
    QAction* about = more->addAction(QStringLiteral("Sobre"), this, &TMainView::Sobre);
    about->setObjectName(QStringLiteral("Sobre1"));

    // Sair is an action placed directly on the menu bar, not a menu.
    QAction* leave = bar->addAction(QStringLiteral("&Sair"));
    leave->setObjectName(QStringLiteral("Sair1"));
    connect(leave, &QAction::triggered, this, &QWidget::close);
}

void TMainView::WireScreen(const QString& screenClass, TScreenFactory factory) {
    // A null factory disables every action of the class; a valid one enables them.
    const bool wired = bool(factory);
    m_factories.insert(screenClass, std::move(factory));
    for (QAction* action : m_screenActions.values(screenClass))
        action->setEnabled(wired);
}

QWidget* TMainView::OpenScreen(const QString& screenClass) {
    const auto factory = m_factories.constFind(screenClass);
    // An unknown or unwired class opens nothing and returns nullptr.
    if (factory == m_factories.constEnd() || !*factory)
        return nullptr;
    // operator[] creates an empty entry the first time a class is opened. The QPointer turns null
    // once the sub-window is deleted, which sends the next call down the branch that creates a new
    // screen.
    QPointer<QMdiSubWindow>& window = m_screens[screenClass];
    if (window && !window->widget()) { // the screen closed itself a moment ago
        window->deleteLater();
        window = nullptr;
    }
    if (!window) {
        // every screen works on the database: without it, none opens half alive
        QString error;
        if (!TSingleton<TBaseContext>::GetInstance()->ConnectToSource(error)) {
            ShowMessage(TMessageKind::Error, QStringLiteral("Erro"), error);
            // a server's user whose login failed gets the dialog to set it right, and is
            // asked for the password again
            TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
            if (settings->HasOwnLogin()) {
                settings->ForgetPassword();
                ConfigurarBanco();
            }
            return nullptr;
        }
        // The offer comes after the connection succeeds and before the factory runs.
        OfferStartingChart();
        QWidget* screen = nullptr;
        try {
            // A factory that throws Exception or returns nullptr leaves no sub-window behind.
            // Exceptions of other types are not caught here.
            screen = (*factory)();
        } catch (const Exception& e) {
            ShowMessage(TMessageKind::Error, QStringLiteral("Erro"), e.message());
        }
        if (!screen)
            return nullptr;
        // closing the screen destroys it; the next click makes a new one
        screen->setAttribute(Qt::WA_DeleteOnClose);
        window = m_mdiArea->addSubWindow(screen);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // restored from maximized, the window comes back at this size, not at a sliver
        const QSize area = m_mdiArea->viewport()->size();
        // Example: a 1000×700 viewport gives 900×630, grown to the screen's minimum size hint if
        // that is larger; an empty viewport uses 960×600.
        window->resize(
            (area.isEmpty() ? QSize(960, 600) : area * 0.9).expandedTo(screen->minimumSizeHint()));
        window->setWindowIcon(ScreenIcon(screenClass));
        // a screen that closes itself takes its frame with it
        connect(screen, &QObject::destroyed, window, &QObject::deleteLater);
        window->showMaximized();
    } else {
        // A screen already open is shown and activated again, not duplicated.
        window->show();
    }
    m_mdiArea->setActiveSubWindow(window);
    return window->widget();
}

// A database whose chart of accounts is empty cannot take a purchase or a sale: the first screen
// opened on it offers the accounts a reseller starts with, once per database in a session.
void TMainView::OfferStartingChart() {
    const QString database = TSingleton<TAppSettings>::GetInstance()->dataBaseName();
    // The guard is keyed by the database name in the settings, so switching to another database
    // offers again.
    if (m_startingChartOffered.contains(database))
        return;
    m_startingChartOffered.insert(database);
    StartingChartOffer::OfferWhenEmpty();
}

// the picture of the screen's toolbar button, when it has one
QIcon TMainView::ScreenIcon(const QString& screenClass) const {
    // Takes the first non-null icon among the class's actions; with none, a transparent 16×16 icon
    // is returned instead of a null one.
    for (QAction* action : m_screenActions.values(screenClass))
        if (!action->icon().isNull())
            return action->icon();
    QPixmap blank(16, 16);
    blank.fill(Qt::transparent);
    return QIcon(blank);
}

void TMainView::OpenPainelAtStart() {
    // Goes through OpenScreen, so the panel gets the same connection check as a click.
    if (TPainelView::OpensAtStart())
        OpenScreen(QStringLiteral("TPainelView"));
}

QWidget* TMainView::Screen(const QString& screenClass) const {
    // nullptr when the class was never opened or its window is gone.
    const QPointer<QMdiSubWindow> window = m_screens.value(screenClass);
    return window ? window->widget() : nullptr;
}

void TMainView::AlternarJanelas() {
    // With one window or none there is nothing to switch to.
    if (m_mdiArea->subWindowList().size() > 1)
        m_mdiArea->activateNextSubWindow();
}

void TMainView::ConfigurarBanco() {
    // The dialog does not block: open() returns at once, and the status bar is refreshed when the
    // dialog finishes, whether it was saved or cancelled.
    auto* dialog = new TDataBaseAddresView(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, &TMainView::ShowDatabase);
    dialog->open();
}

void TMainView::CopiaSeguranca() {
    // The result is not used; a backup changes nothing the window shows.
    TBackupView::MakeBackup(this);
}

void TMainView::RestaurarCopia() {
    // the open screens show the data of the database that is no longer in use
    if (TBackupView::RestoreBackup(this))
        m_mdiArea->closeAllSubWindows();
    // The label is refreshed even when the restore fails or is cancelled.
    ShowDatabase();
}

void TMainView::CreateStatusBar() {
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    m_databaseLabel = new QLabel(statusBar());
    m_databaseLabel->setObjectName(QStringLiteral("databaseStatus"));
    m_rowsLabel = new QLabel(statusBar());
    m_rowsLabel->setObjectName(QStringLiteral("rowsStatus"));
    // The database label stretches on the left, and the row count stays at the right edge.
    statusBar()->addWidget(m_databaseLabel, 1);
    statusBar()->addPermanentWidget(m_rowsLabel);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &TMainView::FollowGrid);
    ShowDatabase();
}

void TMainView::ShowDatabase() {
    const TAppSettings* settings = TSingleton<TAppSettings>::GetInstance();
    // Example: an empty server, or one equal to LocalServer(), reads as this computer; a remote
    // server with its own login also names the user.
    const QString file = QDir::toNativeSeparators(settings->dataBaseName().trimmed());
    const QString server = settings->serverName().trimmed();
    if (file.isEmpty())
        m_databaseLabel->setText(QStringLiteral("Banco de dados: não configurado"));
    else if (server.isEmpty() || server == TAppSettings::LocalServer())
        m_databaseLabel->setText(QStringLiteral("Banco de dados: %1 (neste computador)").arg(file));
    else if (settings->HasOwnLogin())
        m_databaseLabel->setText(QStringLiteral("Banco de dados: %1 no servidor %2, usuário %3")
                                     .arg(file, server, settings->userName()));
    else
        m_databaseLabel->setText(
            QStringLiteral("Banco de dados: %1 no servidor %2").arg(file, server));
}

// The status bar counts the rows of the grid the active screen shows, and follows its pages as
// they turn.
void TMainView::FollowGrid(QMdiSubWindow* window) {
    // The previous screen's page connections are dropped first, so only the active screen's pages
    // call FollowShownGrid.
    for (const QMetaObject::Connection& connection : std::as_const(m_pageConnections))
        disconnect(connection);
    m_pageConnections.clear();
    m_followedScreen = window ? window->widget() : nullptr;
    if (m_followedScreen)
        for (QStackedWidget* pages : m_followedScreen->findChildren<QStackedWidget*>())
            m_pageConnections << connect(pages, &QStackedWidget::currentChanged, this,
                                         &TMainView::FollowShownGrid);
    FollowShownGrid();
}

// The largest grid on the page in sight; on a page with none (an edit page), the screen's own
// list.
void TMainView::FollowShownGrid() {
    if (m_followedGrid)
        disconnect(m_followedGrid, &TDataGrid::RowCountChanged, this, nullptr);
    m_followedGrid = nullptr;
    if (m_followedScreen) {
        const auto area = [](const TDataGrid* grid) {
            // qint64 keeps width × height from overflowing int.
            return qint64(grid->width()) * grid->height();
        };
        const QList<TDataGrid*> grids = m_followedScreen->findChildren<TDataGrid*>();
        // isVisibleTo is relative to the screen, so grids on pages out of sight are skipped. The
        // strict comparison keeps the first grid found when two have the same area.
        for (TDataGrid* grid : grids)
            if (grid->isVisibleTo(m_followedScreen) &&
                (!m_followedGrid || area(grid) > area(m_followedGrid)))
                m_followedGrid = grid;
        if (!m_followedGrid)
            m_followedGrid = m_followedScreen->findChild<TDataGrid*>(QStringLiteral("grid"));
    }
    if (!m_followedGrid) {
        m_rowsLabel->clear();
        return;
    }
    connect(m_followedGrid, &TDataGrid::RowCountChanged, this, &TMainView::ShowRowCount);
    // The count is shown at once; a grid with no model counts as zero.
    ShowRowCount(m_followedGrid->model() ? m_followedGrid->model()->rowCount() : 0);
}

void TMainView::ShowRowCount(int rows) {
    // Counts above one are formatted with UserLocale().
    if (rows == 0)
        m_rowsLabel->setText(QStringLiteral("Nenhum registro"));
    else if (rows == 1)
        m_rowsLabel->setText(QStringLiteral("1 registro"));
    else
        m_rowsLabel->setText(QStringLiteral("%1 registros").arg(UserLocale().toString(rows)));
}

void TMainView::Sobre() {
    // The message repeats the status-bar text, so it names the database in use.
    ShowMessage(TMessageKind::Warning, QStringLiteral("Sobre o KESTRAM"),
                QStringLiteral("KESTRAM - Gestão de Contas Cartões e Milhas\n"
                               "Versão %1\n\n%2\n\nQt %3 · Firebird (cliente) %4")
                    .arg(QStringLiteral(KESTRAM_VERSION), m_databaseLabel->text(),
                         QString::fromLatin1(qVersion()), FbConnection::ClientVersion()));
}

void TMainView::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return;
    if (isMaximized())
        resize(fitted(QSize(1297, 800), screen()));
    // On a show the program requests itself, the maximized state that closeEvent saved is applied
    // again.
    if (RegistroWin::Read(objectName(), kMaximized, false).toBool())
        setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainView::closeEvent(QCloseEvent* event) {
    // The maximized state is written under the object name and kMaximized, for showEvent to read
    // on the next start.
    RegistroWin::Write(objectName(), kMaximized, isMaximized());
    QMainWindow::closeEvent(event);
}
