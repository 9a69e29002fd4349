#pragma once

#include <QMainWindow>

class QMdiArea;

// The program's main window: screens open inside its MDI area.
class TMainView : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainView(QWidget* parent = nullptr);
    QMdiArea* mdiArea() const { return m_mdiArea; }

private:
    QMdiArea* m_mdiArea;
};
