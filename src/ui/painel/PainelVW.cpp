/*
 * The Painel: a stacked widget whose first page holds tiles of figures read by TPainelRepo for
 * Day(), and whose second is TPainelBalancePage, loaded on demand. Reload reads every figure and
 * either fills each tile's buttons or empties them all and shows the error. Clicking a line emits
 * a request with dates derived from m_figures.day, which the owner turns into other screens.
 * TChanges notices for the tables read mark the figures stale; they are read again at once when
 * the Painel is in view, else when it is shown or its sub-window becomes active.
 */
#include "PainelVW.h"

#include "PainelBalancePage.h"

#include "base/Exception.h"
#include "base/UserLocale.h"
#include "screens/Changes.h"
#include "screens/UserFormat.h"
#include "screens/WaitCursor.h"
#include "settings/RegistroWin.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The settings section and key that hold whether the Painel opens at start.
const QString kPreferences = QStringLiteral("TPainelView");
const QString kOpensAtStart = QStringLiteral("abrirAoIniciar");

// the tables the figures are read from, as the change notices name them
const QStringList& tablesRead() {
    // Built once, at the first call.
    static const QStringList tables{QStringLiteral("inventory"),
                                    QStringLiteral("account_club"),
                                    QStringLiteral("club"),
                                    QStringLiteral("account"),
                                    QStringLiteral("sales"),
                                    QStringLiteral("financial"),
                                    QStringLiteral("financial_forecast"),
                                    QStringLiteral("financial_recurrence"),
                                    QStringLiteral("plan_type")};
    return tables;
}

QString thousands(double value) {
    return FormatNumber(value, 3);
}

// e.g. "Vencidas: 2 — R$ <amount>", with the amount in Money's format.
QString dueLine(const QString& caption, const TPainelDue& due) {
    return QStringLiteral("%1: %2 — R$ %3").arg(caption).arg(due.count).arg(due.amount.format());
}

QString dayText(QDate day) {
    return UserLocale().toString(day, QStringLiteral("dd/MM/yyyy"));
}

// One line per club in the button's text, joined by newlines.
QString stockText(const std::vector<TPainelClubStock>& stock) {
    if (stock.empty())
        return QStringLiteral("Nenhum ponto em estoque");
    QStringList lines;
    for (const TPainelClubStock& club : stock)
        lines << QStringLiteral("%1: %2 K — R$ %3")
                     .arg(club.clubName, thousands(club.thousands), club.cost.format());
    return lines.join('\n');
}

// The month name and year come from the day the figures were read for.
QString profitText(const TPainelFigures& figures) {
    return QStringLiteral("R$ %1\n").arg(figures.monthProfit.format()) +
           QStringLiteral("%1 venda(s) finalizada(s) em %2")
               .arg(figures.monthSales)
               .arg(UserLocale().toString(figures.day, QStringLiteral("MMMM/yyyy")));
}

// Either the first negative day with its balance, or the last day projected with the lowest
// balance and its day.
QString projectionText(const TPainelProjection& projection) {
    if (projection.goesNegative)
        return QStringLiteral("Fica negativo em %1: R$ %2")
            .arg(dayText(projection.day), projection.balance.format());
    return QStringLiteral("Não fica negativo até %1; menor saldo R$ %2 em %3")
        .arg(dayText(projection.until), projection.balance.format(), dayText(projection.day));
}

// The line of points that will expire, then the line of those already expired that are still to be
// written off.
QString expiringText(const TPainelExpiring& expiring) {
    return QStringLiteral("%1 K em %2 lote(s) de %3 conta(s)\n")
               .arg(thousands(expiring.thousands))
               .arg(expiring.lots)
               .arg(expiring.memberships) +
           QStringLiteral("%1 K vencidos a baixar").arg(thousands(expiring.expiredThousands));
}

} // namespace

TPainelView::TPainelView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TPainelView"));
    setWindowTitle(QStringLiteral("Painel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages = new QStackedWidget(this);
    pages->setObjectName(QStringLiteral("pages"));
    layout->addWidget(pages);

    // abaPainel is added first, so it is the page the stacked widget shows at start.
    abaPainel = new QWidget(pages);
    abaPainel->setObjectName(QStringLiteral("abaPainel"));
    auto* painel = new QVBoxLayout(abaPainel);
    painel->setContentsMargins(8, 8, 8, 8);
    auto* bar = new QHBoxLayout;
    refreshBtn = new QPushButton(QStringLiteral("Atualizar"), abaPainel);
    refreshBtn->setObjectName(QStringLiteral("refreshBtn"));
    refreshBtn->setToolTip(QStringLiteral("Ler os números de novo (F5)"));
    updatedAt = new QLabel(abaPainel);
    updatedAt->setObjectName(QStringLiteral("updatedAt"));
    openAtStart = new QCheckBox(QStringLiteral("Abrir o Painel ao iniciar"), abaPainel);
    openAtStart->setObjectName(QStringLiteral("openAtStart"));
    // Checked from the stored preference before toggled is connected, so this first setting does
    // not write back.
    openAtStart->setChecked(OpensAtStart());
    bar->addWidget(refreshBtn);
    bar->addWidget(updatedAt);
    bar->addStretch();
    bar->addWidget(openAtStart);
    painel->addLayout(bar);
    readError = new QLabel(abaPainel);
    readError->setObjectName(QStringLiteral("readError"));
    readError->setWordWrap(true);
    readError->setStyleSheet(QStringLiteral("color: #b00020; font-weight: bold;"));
    readError->hide();
    painel->addWidget(readError);
    buildTiles();
    pages->addWidget(abaPainel);

    abaSaldoPrevisto = new TPainelBalancePage(pages);
    pages->addWidget(abaSaldoPrevisto);

    connect(refreshBtn, &QPushButton::clicked, this, &TPainelView::Reload);
    auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 acts only while the focus is within the Painel.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &TPainelView::Reload);
    connect(openAtStart, &QCheckBox::toggled, this, &TPainelView::SetOpensAtStart);
    // "Voltar" on the balance page returns to the tiles.
    connect(abaSaldoPrevisto, &TPainelBalancePage::closed, this,
            [this] { pages->setCurrentWidget(abaPainel); });
    // The balance page's request is forwarded as the Painel's own signal.
    connect(abaSaldoPrevisto, &TPainelBalancePage::cashFlowRequested, this,
            &TPainelView::cashFlowRequested);
    connect(TChanges::Instance(), &TChanges::Changed, this, &TPainelView::tablesChanged);
}

TPainelView::~TPainelView() = default;

bool TPainelView::OpensAtStart() {
    // Opens at start unless the preference was written as false.
    return RegistroWin::Read(kPreferences, kOpensAtStart, true).toBool();
}

void TPainelView::SetOpensAtStart(bool opens) {
    RegistroWin::Write(kPreferences, kOpensAtStart, opens);
}

// The button takes the plain font because it would otherwise inherit the bold that tileAt gives
// its group box.
QPushButton* TPainelView::lineButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    QFont plain = button->font();
    plain.setBold(false);
    button->setFont(plain);
    // a line of text that is a button: flat, left-aligned, and taken by Tab
    button->setFlat(true);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px 6px; }"));
    // Fixed height, so the lines of a tile stay packed at their text's height.
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return button;
}

// Six tiles in a 2×3 grid: the three columns share the width equally, and the empty third row
// takes the spare height so the tiles stay at the top.
void TPainelView::buildTiles() {
    auto* scroll = new QScrollArea(abaPainel);
    scroll->setObjectName(QStringLiteral("tiles"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* area = new QWidget(scroll);
    auto* grid = new QGridLayout(area);
    grid->setSpacing(10);
    // a tile at its place in the grid, with a button for each of its lines
    const auto tileAt = [&](const QString& caption, int row, int column,
                            const std::vector<std::pair<QPushButton**, const char*>>& buttons) {
        auto* box = new QGroupBox(caption, area);
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        auto* lines = new QVBoxLayout(box);
        lines->setSpacing(2);
        for (const auto& [button, name] : buttons) {
            *button = lineButton(box, name);
            lines->addWidget(*button);
        }
        lines->addStretch();
        grid->addWidget(box, row, column);
        return box;
    };
    tileAt(QStringLiteral("Estoque por programa"), 0, 0, {{&stockBtn, "stockBtn"}});
    tileAt(QStringLiteral("Lucro do mês"), 0, 1, {{&profitBtn, "profitBtn"}});
    tileAt(
        QStringLiteral("Contas a pagar"), 0, 2,
        {{&overdueBtn, "overdueBtn"}, {&within7Btn, "within7Btn"}, {&within30Btn, "within30Btn"}});
    tileAt(QStringLiteral("Saldo previsto (90 dias)"), 1, 0, {{&projectionBtn, "projectionBtn"}});
    tileAt(QStringLiteral("Pontos a vencer em 30 dias"), 1, 1, {{&expiringBtn, "expiringBtn"}});
    // its lines come with each read
    cpfTile = tileAt(QStringLiteral("CPFs usados no período"), 1, 2, {});
    cpfTile->setObjectName(QStringLiteral("cpfTile"));
    // tileAt gave the box a QVBoxLayout, so the cast reads it back.
    m_cpfLines = static_cast<QVBoxLayout*>(cpfTile->layout());
    noCpfLimit = new QLabel(QStringLiteral("Nenhum clube com limite de CPFs"), cpfTile);
    noCpfLimit->setObjectName(QStringLiteral("noCpfLimit"));
    QFont plain = noCpfLimit->font();
    plain.setBold(false);
    noCpfLimit->setFont(plain);
    noCpfLimit->setContentsMargins(6, 4, 6, 4);
    noCpfLimit->hide();
    // The label goes at index 0, ahead of the stretch that tileAt added last.
    m_cpfLines->insertWidget(0, noCpfLimit);

    for (int column = 0; column < 3; ++column)
        grid->setColumnStretch(column, 1);
    grid->setRowStretch(2, 1);
    scroll->setWidget(area);
    abaPainel->layout()->addWidget(scroll);

    connect(stockBtn, &QPushButton::clicked, this, [this] { emit stockRequested(m_figures.day); });
    // Sales from the first of the month to the day itself: read on the 10th, the range runs from
    // the 1st to the 10th.
    connect(profitBtn, &QPushButton::clicked, this, [this] {
        emit salesRequested(QDate(m_figures.day.year(), m_figures.day.month(), 1), m_figures.day);
    });
    // Overdue has no start date and ends the day before; the other lines run from the day: on the
    // 10th, the 10th to the 17th, or to 30 days on.
    connect(overdueBtn, &QPushButton::clicked, this,
            [this] { emit payablesRequested(QDate(), m_figures.day.addDays(-1)); });
    connect(within7Btn, &QPushButton::clicked, this,
            [this] { emit payablesRequested(m_figures.day, m_figures.day.addDays(7)); });
    connect(within30Btn, &QPushButton::clicked, this,
            [this] { emit payablesRequested(m_figures.day, m_figures.day.addDays(30)); });
    connect(projectionBtn, &QPushButton::clicked, this, &TPainelView::ShowBalancePage);
    connect(expiringBtn, &QPushButton::clicked, this,
            [this] { emit expiringRequested(m_figures.day); });
}

QDate TPainelView::Day() const {
    // A day set by FixDay replaces today's date for every read.
    return m_fixedDay.isValid() ? m_fixedDay : QDate::currentDate();
}

void TPainelView::FixDay(QDate day) {
    m_fixedDay = day;
}

void TPainelView::Reload() {
    // The stale mark is cleared before the read, so a failed read is not retried by the next show
    // or activation.
    m_stale = false;
    const TWaitCursor wait;
    try {
        // A read that throws leaves the tiles empty with its message, not part of the figures.
        m_figures = TPainelRepo().Read(Day());
    } catch (const Exception& e) {
        showFailure(e.message());
        return;
    }
    readError->hide();
    // readError is hidden before the tiles are filled, so a success clears the last failure's
    // message.
    showFigures();
    updatedAt->setText(
        QStringLiteral("Atualizado às %1")
            .arg(UserLocale().toString(QTime::currentTime(), QStringLiteral("HH:mm"))));
}

void TPainelView::showFigures() {
    stockBtn->setText(stockText(m_figures.stock));
    profitBtn->setText(profitText(m_figures));
    overdueBtn->setText(dueLine(QStringLiteral("Vencidas"), m_figures.overdue));
    within7Btn->setText(dueLine(QStringLiteral("Próximos 7 dias"), m_figures.within7));
    within30Btn->setText(dueLine(QStringLiteral("Próximos 30 dias"), m_figures.within30));
    projectionBtn->setText(projectionText(m_figures.projection));
    expiringBtn->setText(expiringText(m_figures.expiring));
    // Buttons that showFailure turned off come back on.
    for (QPushButton* line :
         {stockBtn, profitBtn, overdueBtn, within7Btn, within30Btn, projectionBtn, expiringBtn})
        line->setEnabled(true);
    // The CPF lines are rebuilt on each read, one per slot.
    clearCpfLines();
    for (const TPainelCpfSlots& slot : m_figures.cpfSlots) {
        QPushButton* line = lineButton(cpfTile, "cpfBtn");
        line->setText(QStringLiteral("%1 – %2: %3 de %4")
                          .arg(slot.clubName, slot.holderName)
                          .arg(slot.used)
                          .arg(slot.limit));
        // The slot is captured by value, since the loop variable ends with each pass.
        connect(line, &QPushButton::clicked, this, [this, slot] {
            emit cpfSalesRequested(slot.accountClubId, slot.periodStart, m_figures.day);
        });
        // count() - 1 places each line above the stretch and after the ones before it.
        m_cpfLines->insertWidget(m_cpfLines->count() - 1, line);
        cpfBtns.push_back(line);
    }
    // The label shows only when no club has a CPF limit.
    noCpfLimit->setVisible(m_figures.cpfSlots.empty());
}

// No tile shows part of a read: each is emptied, and the reason is told above them.
void TPainelView::showFailure(const QString& message) {
    // The default figures carry a null day, so ShowBalancePage does nothing until a read succeeds.
    m_figures = TPainelFigures();
    for (QPushButton* line :
         {stockBtn, profitBtn, overdueBtn, within7Btn, within30Btn, projectionBtn, expiringBtn}) {
        line->setText(QString());
        line->setEnabled(false);
    }
    clearCpfLines();
    noCpfLimit->hide();
    updatedAt->clear();
    readError->setText(QStringLiteral("Não foi possível ler o painel: %1").arg(message));
    readError->show();
}

void TPainelView::clearCpfLines() {
    // Deleting each button also takes it out of the tile's layout; noCpfLimit is not in cpfBtns
    // and stays.
    for (QPushButton* line : cpfBtns)
        delete line;
    cpfBtns.clear();
}

void TPainelView::ShowBalancePage() {
    // Nothing is read before a successful Reload or after a failed one.
    if (!m_figures.day.isValid())
        return;
    const TWaitCursor wait;
    std::vector<TPainelProjectedDay> days;
    try {
        // A failed read shows on the tiles page, which is still current because the page switch
        // has not happened yet.
        days = TPainelRepo().ProjectedDays(m_figures.day);
    } catch (const Exception& e) {
        showFailure(e.message());
        return;
    }
    // The cursor goes on the projection's day: the first negative day, or the day of the lowest
    // balance.
    abaSaldoPrevisto->Show(days, m_figures.projection.day);
    pages->setCurrentWidget(abaSaldoPrevisto);
    abaSaldoPrevisto->grid->setFocus();
}

// A write of this program to what the figures read: read again at once when the Painel is in
// sight, else when it is next shown.
void TPainelView::tablesChanged(const QStringList& tables) {
    // Only a notice naming one of tablesRead() concerns the Painel.
    const bool concerns = std::any_of(tables.begin(), tables.end(), [](const QString& table) {
        return tablesRead().contains(table);
    });
    if (!concerns)
        return;
    // Stale is set even out of view, so the next show or activation reads again.
    m_stale = true;
    if (inView())
        Reload();
}

bool TPainelView::inView() const {
    if (!isVisible())
        return false;
    const auto* window = qobject_cast<const QMdiSubWindow*>(parentWidget());
    // Outside an MDI sub-window, or in one with no area, being visible is enough; within an area
    // the sub-window must be the active one.
    return !window || !window->mdiArea() || window->mdiArea()->activeSubWindow() == window;
}

bool TPainelView::event(QEvent* event) {
    // The base handles the event first; the Painel only reacts to it.
    const bool handled = QWidget::event(event);
    // On each new parent that is a sub-window, its state changes are connected; UniqueConnection
    // keeps a repeated ParentChange from connecting twice.
    if (event->type() == QEvent::ParentChange)
        if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget()))
            connect(window, &QMdiSubWindow::windowStateChanged, this,
                    &TPainelView::windowStateChanged, Qt::UniqueConnection);
    // Showing the Painel reads only when the figures are stale.
    if (event->type() == QEvent::Show && m_stale && inView())
        Reload();
    return handled;
}

// A stale Painel reads again when its sub-window becomes active.
void TPainelView::windowStateChanged(Qt::WindowStates, Qt::WindowStates state) {
    // the area may not name it active yet
    if ((state & Qt::WindowActive) && m_stale && isVisible())
        Reload();
}
