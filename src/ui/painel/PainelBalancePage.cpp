/*
 * The Painel's "Saldo previsto" page: Show rebuilds a read-only grid with one row per projected
 * day and marks the first negative balance in red. m_days keeps the day of each row, so ChosenDay
 * maps the current row back to its date. "Voltar" emits closed, and the cash flow button, or a
 * double-click on a row, emits cashFlowRequested with that day.
 */
#include "PainelBalancePage.h"

#include "base/UserLocale.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// kColumns is the count of columns, 5, and sizes the grid.
enum Column { kDay, kIn, kOut, kRecurrences, kBalance, kColumns };

// Each cell is selectable but not editable, with its horizontal alignment centred vertically.
QTableWidgetItem* cell(const QString& text, Qt::Alignment alignment) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    return item;
}

} // namespace

TPainelBalancePage::TPainelBalancePage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("abaSaldoPrevisto"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* bar = new QHBoxLayout;
    backBtn = new QPushButton(QStringLiteral("Voltar"), this);
    backBtn->setObjectName(QStringLiteral("backBtn"));
    cashFlowBtn = new QPushButton(QStringLiteral("Abrir fluxo de caixa"), this);
    cashFlowBtn->setObjectName(QStringLiteral("cashFlowBtn"));
    caption = new QLabel(QStringLiteral("Saldo previsto"), this);
    caption->setObjectName(QStringLiteral("caption"));
    QFont bold = caption->font();
    bold.setBold(true);
    // The caption is bold at 1.2 times the default size, e.g. 9 pt becomes 10.8 pt.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    caption->setFont(bold);
    bar->addWidget(backBtn);
    bar->addWidget(caption);
    bar->addStretch();
    bar->addWidget(cashFlowBtn);
    layout->addLayout(bar);

    grid = new QTableWidget(0, kColumns, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Dia"), QStringLiteral("Entradas previstas"),
                                     QStringLiteral("Saídas previstas"),
                                     QStringLiteral("Recorrências"),
                                     QStringLiteral("Saldo previsto")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Columns fit their contents and the last one does not stretch.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    grid->horizontalHeader()->setStretchLastSection(false);
    layout->addWidget(grid, 1);

    connect(backBtn, &QPushButton::clicked, this, &TPainelBalancePage::closed);
    // Nothing is emitted while no row is current.
    connect(cashFlowBtn, &QPushButton::clicked, this, [this] {
        if (ChosenDay().isValid())
            emit cashFlowRequested(ChosenDay());
    });
    // The double-click goes through the button: click() does nothing while the button is disabled,
    // and the null-day check above applies.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this] { cashFlowBtn->click(); });
}

// The grid and m_days are rebuilt together on every call, so row n always shows m_days[n].
void TPainelBalancePage::Show(const std::vector<TPainelProjectedDay>& days, QDate chosen) {
    const QLocale& locale = UserLocale();
    const Qt::Alignment right = Qt::AlignRight;
    grid->setRowCount(0);
    m_days.clear();
    m_firstNegative = QDate();
    // When chosen is not among the days, the cursor goes to the first row.
    int chosenRow = 0;
    for (const TPainelProjectedDay& day : days) {
        const int row = grid->rowCount();
        grid->insertRow(row);
        grid->setItem(row, kDay,
                      cell(locale.toString(day.day, QStringLiteral("dd/MM/yyyy")), Qt::AlignLeft));
        grid->setItem(row, kIn, cell(day.forecastIn.format(), right));
        grid->setItem(row, kOut, cell(day.forecastOut.format(), right));
        grid->setItem(row, kRecurrences, cell(day.recurrences.format(), right));
        grid->setItem(row, kBalance, cell(day.balance.format(), right));
        // Only the first row below Money() turns red, in each column: for balances 100, -5 and -20
        // the middle row is red and becomes m_firstNegative, the last is not.
        if (!m_firstNegative.isValid() && day.balance < Money()) {
            m_firstNegative = day.day;
            for (int column = 0; column < kColumns; ++column)
                grid->item(row, column)->setForeground(Qt::red);
        }
        if (day.day == chosen)
            chosenRow = row;
        m_days.push_back(day.day);
    }
    if (!m_days.empty()) {
        // the cursor on the row, unselected: its red stays in sight
        grid->setCurrentCell(chosenRow, kDay, QItemSelectionModel::NoUpdate);
        grid->scrollToItem(grid->item(chosenRow, kDay), QAbstractItemView::PositionAtCenter);
    }
    // An empty list leaves no day to open, so the button is off.
    cashFlowBtn->setEnabled(!m_days.empty());
}

QDate TPainelBalancePage::ChosenDay() const {
    // currentRow is -1 with no current cell, and out-of-range rows also give a null date.
    const int row = grid->currentRow();
    return row < 0 || row >= int(m_days.size()) ? QDate() : m_days[size_t(row)];
}
