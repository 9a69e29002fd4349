#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>
#include <functional>

class QAction;
class QLabel;
class TDataGrid;
class QMdiArea;
class QMdiSubWindow;
class QToolBar;

// The program's main window: a menu and a toolbar that open the screens, one per class, as
// child windows of its MDI area. It remembers whether it was maximized.
class TMainView : public QMainWindow {
    Q_OBJECT
public:
    // Makes a new screen; the main window takes it over.
    using TScreenFactory = std::function<QWidget*()>;

    explicit TMainView(QWidget* parent = nullptr);
    ~TMainView() override;

    // Every menu item and toolbar button that opens screenClass (a class name such as
    // "TClientView") becomes enabled and opens the screens factory makes. Screens not wired
    // stay disabled.
    void WireScreen(const QString& screenClass, TScreenFactory factory);
    // Brings the open screen of screenClass to the front, or creates it; nullptr when the
    // class is not wired.
    QWidget* OpenScreen(const QString& screenClass);
    // The open screen of screenClass; nullptr while it is closed.
    QWidget* Screen(const QString& screenClass) const;
    // The screen classes the menu and toolbar can open.
    static QStringList ScreenClasses();
    // Opens the Painel once the window is shown, unless the user unticked "Abrir o Painel ao
    // iniciar". Opening it connects to the database: a server's login is asked then.
    void OpenPainelAtStart();

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QToolBar* toolBar() const { return m_toolBar; }

public slots:
    void AlternarJanelas();
    void ConfigurarBanco();
    void CopiaSeguranca();
    void RestaurarCopia();
    void Sobre();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateToolBar();
    void CreateMenu();
    void CreateStatusBar();
    void ShowDatabase();
    void OfferStartingChart();
    void FollowGrid(QMdiSubWindow* window);
    void FollowShownGrid();
    void ShowRowCount(int rows);
    void WireScreens();
    QIcon ScreenIcon(const QString& screenClass) const;
    QAction* ScreenAction(const QString& objectName, const QString& text,
                          const QString& screenClass);

    QMdiArea* m_mdiArea;
    QToolBar* m_toolBar = nullptr;
    QHash<QString, TScreenFactory> m_factories;
    QHash<QString, QPointer<QMdiSubWindow>> m_screens;
    QSet<QString> m_startingChartOffered; // databases whose empty chart was offered
    QMultiHash<QString, QAction*> m_screenActions;
    QLabel* m_databaseLabel = nullptr;
    QLabel* m_rowsLabel = nullptr;
    QPointer<QWidget> m_followedScreen;
    QList<QMetaObject::Connection> m_pageConnections; // the followed screen's pages turning
    QPointer<TDataGrid> m_followedGrid;
};
