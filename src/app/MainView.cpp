#include "MainWindow.h"

#include <QMdiArea>

TMainView::TMainView(QWidget* parent) : QMainWindow(parent), m_mdiArea(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("KESTRAM - Gestão de Contas Cartões e Milhas"));
    setCentralWidget(m_mdiArea);
    resize(1024, 700);
}
