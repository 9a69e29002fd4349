/*
 * Shows the statement lines of the chosen bank or cash account and, for each line, the open
 * forecast the matcher proposes at the tolerance set in the spin box. The user can tick proposals
 * and confirm them through the confirmation use case, or ignore a line and set it back to pending
 * through the repository. Every action ends in Reload, which rebuilds m_lines, m_proposals and the
 * grid together, so grid row n always describes m_lines[n]. Ticks and the cursor survive a reload
 * because they are kept by line id. A reload also follows any TChanges notice about the statement
 * or financial tables.
 */
#include "BankStatementVW.h"

#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/BankStatementRepo.h"
#include "finance/ConfirmMatchesUseCase.h"
#include "finance/ImportStatementUseCase.h"
#include "screens/Changes.h"
#include "screens/ControlBinding.h"
#include "screens/FileDialogs.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The repository singleton that every read of lines and every change to a line's ignored flag goes
// through.
TBankStatementRepo* statements() {
    return TSingleton<TBankStatementRepo>::GetInstance();
}

QString Day(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// slPending and any value not listed here both fall through to "Pendente".
QString StatusText(EnumStatementLineStatus status) {
    switch (status) {
    case slReconciled: return QStringLiteral("Conciliada");
    case slIgnored: return QStringLiteral("Ignorada");
    case slPending: break;
    }
    return QStringLiteral("Pendente");
}

// "due day · account · history · amount" of the forecast proposed for a line
QString ProposalText(const TOpenForecast& forecast) {
    // A blank plan name or history still keeps its place, so the text then shows two separators
    // with nothing between them.
    return QStringList({Day(forecast.dueAt), forecast.planName.trimmed(),
                        forecast.historic.trimmed(), forecast.amount.format()})
        .join(QStringLiteral(" · "));
}

// Cells can be selected but not edited. The tooltip repeats the text so that a cell cut short in a
// narrow column can still be read in full.
QTableWidgetItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    item->setTextAlignment(alignment | Qt::AlignVCenter);
    item->setToolTip(text);
    return item;
}

// the tables whose writes change what the screen lists
bool Concerns(const QStringList& tables) {
    // Only writes to these three tables start a reload. Writes to any other table are ignored
    // here.
    for (const char* table : {"bank_statement_line", "financial", "financial_forecast"})
        if (tables.contains(QLatin1String(table)))
            return true;
    return false;
}

} // namespace

TBankStatementView::TBankStatementView(QWidget* parent) : TBaseForm(parent) {
    FformName = QStringLiteral("Extratos bancários (OFX)");
    setWindowTitle(FformName);

    auto* bar = new QHBoxLayout;
    account = new QComboBox(this);
    account->setObjectName(QStringLiteral("account"));
    account->setMinimumContentsLength(24);
    importBtn = new QPushButton(QStringLiteral("Importar OFX…"), this);
    importBtn->setObjectName(QStringLiteral("importBtn"));
    tolerance = new QSpinBox(this);
    tolerance->setObjectName(QStringLiteral("tolerance"));
    // The tolerance is a number of days, limited to the range the matcher itself allows.
    tolerance->setRange(0, TStatementMatcher::kMaxTolerance);
    tolerance->setValue(TStatementMatcher::kDefaultTolerance);
    auto* accountLabel = new QLabel(QStringLiteral("Conta"), this);
    accountLabel->setBuddy(account);
    auto* toleranceLabel = new QLabel(QStringLiteral("Tolerância (dias)"), this);
    toleranceLabel->setBuddy(tolerance);
    bar->addWidget(accountLabel);
    bar->addWidget(account, 1);
    bar->addWidget(importBtn);
    bar->addSpacing(16);
    bar->addWidget(toleranceLabel);
    bar->addWidget(tolerance);

    grid = new QTableWidget(0, 6, this);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels({QStringLiteral("Data"), QStringLiteral("Histórico"),
                                     QStringLiteral("Valor"), QStringLiteral("Situação"),
                                     QStringLiteral("Proposta"), QStringLiteral("Confirmar")});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    QHeaderView* header = grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Only the history and proposal columns stretch to fill the width; the other columns take the
    // width of their contents.
    header->setSectionResizeMode(colHistoric, QHeaderView::Stretch);
    header->setSectionResizeMode(colProposal, QHeaderView::Stretch);

    auto* buttons = new QHBoxLayout;
    markAllBtn = new QPushButton(QStringLiteral("Marcar todas as propostas"), this);
    markAllBtn->setObjectName(QStringLiteral("markAllBtn"));
    confirmBtn = new QPushButton(QStringLiteral("Confirmar marcadas"), this);
    confirmBtn->setObjectName(QStringLiteral("confirmBtn"));
    ignoreBtn = new QPushButton(QStringLiteral("Ignorar linha"), this);
    ignoreBtn->setObjectName(QStringLiteral("ignoreBtn"));
    pendingBtn = new QPushButton(QStringLiteral("Voltar a pendente"), this);
    pendingBtn->setObjectName(QStringLiteral("pendingBtn"));
    for (QPushButton* button : {markAllBtn, confirmBtn, ignoreBtn, pendingBtn})
        buttons->addWidget(button);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);

    // No account is selected at first, so the first Reload shows an empty grid. This signal is
    // connected only after this line, so setting the index here does not start a reload.
    FillKindCombo(account, {kCashOrBank}, m_accounts);
    account->setCurrentIndex(-1);

    // Each action runs inside TryRun, so an Exception it throws is shown to the user instead of
    // escaping the click.
    connect(importBtn, &QPushButton::clicked, this, [this] { TryRun([this] { importFile(); }); });
    connect(markAllBtn, &QPushButton::clicked, this, [this] { markAllProposals(); });
    connect(confirmBtn, &QPushButton::clicked, this,
            [this] { TryRun([this] { confirmMarked(); }); });
    connect(ignoreBtn, &QPushButton::clicked, this, [this] { TryRun([this] { ignoreLine(); }); });
    connect(pendingBtn, &QPushButton::clicked, this,
            [this] { TryRun([this] { backToPending(); }); });
    connect(account, &QComboBox::currentIndexChanged, this,
            [this] { TryRun([this] { Reload(); }); });
    connect(tolerance, &QSpinBox::valueChanged, this, [this] { TryRun([this] { Reload(); }); });
    // currentStatus reports slPending when there is no row, so the ignore button also needs a line
    // id to be enabled.
    connect(grid, &QTableWidget::currentCellChanged, this, [this] {
        ignoreBtn->setEnabled(currentStatus() == slPending && !currentLineId().isEmpty());
        pendingBtn->setEnabled(currentStatus() == slIgnored);
    });
    connect(TChanges::Instance(), &TChanges::Changed, this, [this](const QStringList& tables) {
        // With no account chosen, the grid is already empty and there is nothing to reload.
        if (Concerns(tables) && !accountId().isEmpty())
            TryRun([this] { Reload(); });
    });
    Reload();
}

void TBankStatementView::LoadRecord(bool) {
    Reload();
}

QString TBankStatementView::accountId() const {
    return ComboSelectedId(account);
}

QString TBankStatementView::currentLineId() const {
    const int row = grid->currentRow();
    // The row is checked against m_lines as well as against zero, so a grid row with no matching
    // line gives an empty id rather than an out-of-range read.
    return row < 0 || row >= int(m_lines.size()) ? QString() : m_lines[size_t(row)].id;
}

EnumStatementLineStatus TBankStatementView::currentStatus() const {
    const int row = grid->currentRow();
    // With no current row this gives slPending, so callers pair it with a check for an empty id.
    return row < 0 || row >= int(m_lines.size()) ? slPending : m_lines[size_t(row)].status;
}

void TBankStatementView::Reload() {
    // The current line's id is saved so the cursor can return to the same line after the rows are
    // rebuilt.
    const QString keep = currentLineId();
    // a reload (a line ignored, another user's payment) keeps what the user ticked
    QSet<QString> ticked;
    // The loop is bounded by both counts. Reload fills the confirm column on every row, so item()
    // here is never null.
    for (int row = 0; row < grid->rowCount() && row < int(m_lines.size()); ++row)
        if (grid->item(row, colConfirm)->checkState() == Qt::Checked)
            ticked.insert(m_lines[size_t(row)].id);
    m_lines.clear();
    m_proposals.clear();
    if (!accountId().isEmpty()) {
        m_lines = statements()->Lines(accountId());
        // The matcher runs again on every reload with the current tolerance. If a line gets two
        // proposals, emplace keeps the first and drops the later one.
        for (const TStatementProposal& proposal :
             TStatementMatcher().Run(accountId(), tolerance->value()))
            m_proposals.emplace(proposal.line.id, proposal);
    }
    // Clearing to zero rows first drops every old item, so no stale cell survives into the new
    // rows.
    grid->setRowCount(0);
    grid->setRowCount(int(m_lines.size()));
    for (int row = 0; row < int(m_lines.size()); ++row) {
        const TStatementLineRow& line = m_lines[size_t(row)];
        grid->setItem(row, colDay, Cell(Day(line.postedAt)));
        grid->setItem(row, colHistoric, Cell(line.historic));
        grid->setItem(row, colAmount, Cell(line.amount.format(), Qt::AlignRight));
        grid->setItem(row, colStatus, Cell(StatusText(line.status)));
        const auto proposal = m_proposals.find(line.id);
        const bool proposed = proposal != m_proposals.end();
        grid->setItem(row, colProposal,
                      Cell(proposed ? ProposalText(proposal->second.forecast) : QString()));
        QTableWidgetItem* confirm = Cell(QString());
        // Only lines with a proposal get a checkbox. A tick is restored by line id, so a line
        // whose proposal is gone loses its tick.
        if (proposed) {
            confirm->setFlags(confirm->flags() | Qt::ItemIsUserCheckable);
            confirm->setCheckState(ticked.contains(line.id) ? Qt::Checked : Qt::Unchecked);
        }
        grid->setItem(row, colConfirm, confirm);
        if (line.id == keep)
            grid->setCurrentCell(row, colDay);
    }
    // Marking and confirming are only possible when at least one line has a proposal.
    markAllBtn->setEnabled(!m_proposals.empty());
    confirmBtn->setEnabled(!m_proposals.empty());
    ignoreBtn->setEnabled(currentStatus() == slPending && !currentLineId().isEmpty());
    pendingBtn->setEnabled(currentStatus() == slIgnored);
}

void TBankStatementView::importFile() {
    if (accountId().isEmpty())
        throw Exception(QStringLiteral("Escolha a conta bancária do extrato."));
    const QString path = AskOpenFileName(this, QStringLiteral("Importar extrato OFX"), QString(),
                                         QStringLiteral("Extratos OFX (*.ofx *.OFX);;"
                                                        "Todos os arquivos (*)"));
    // An empty path means the file dialog was cancelled, so nothing is imported.
    if (path.isEmpty())
        return;
    TImportStatementUseCase importer;
    // When the importer asks whether to go on with another account, the user answers; only Yes
    // lets the import continue.
    importer.confirmOtherAccount = [](const QString& question) {
        return MsgConfirm(question) == mrYes;
    };
    const bool imported = importer.Run(path, accountId());
    // A failure with no error message ends quietly, with only a reload. The import summary is
    // shown only when the import succeeded.
    if (!imported && !importer.lastError.isEmpty())
        throw Exception(importer.lastError);
    Reload();
    if (imported)
        MsgWarning(importer.summary);
}

void TBankStatementView::markAllProposals() {
    for (int row = 0; row < grid->rowCount(); ++row) {
        QTableWidgetItem* confirm = grid->item(row, colConfirm);
        // Only cells made checkable, that is rows with a proposal, get ticked; other rows stay as
        // they are.
        if (confirm && (confirm->flags() & Qt::ItemIsUserCheckable))
            confirm->setCheckState(Qt::Checked);
    }
}

void TBankStatementView::confirmMarked() {
    std::vector<TStatementProposal> marked;
    for (int row = 0; row < grid->rowCount(); ++row) {
        QTableWidgetItem* confirm = grid->item(row, colConfirm);
        // Only rows with a proposal can be ticked, so at() finds the line's proposal as long as
        // the grid and maps were rebuilt together.
        if (confirm && confirm->checkState() == Qt::Checked)
            marked.push_back(m_proposals.at(m_lines[size_t(row)].id));
    }
    if (marked.empty())
        return;
    TConfirmMatchesUseCase confirmation;
    const bool confirmed = confirmation.Run(marked);
    // The reload runs before any error is raised, so the grid shows the stored state whether or
    // not the confirmation succeeded.
    Reload();
    if (!confirmed)
        throw Exception(confirmation.lastError);
}

void TBankStatementView::ignoreLine() {
    // Only a pending line can be ignored. The empty-id check covers the case of no current row,
    // which also reports as pending.
    if (currentLineId().isEmpty() || currentStatus() != slPending)
        return;
    statements()->SetIgnored(currentLineId(), true);
    Reload();
}

void TBankStatementView::backToPending() {
    // An ignored status can only come from a real row, so the line id used below is never empty.
    if (currentStatus() != slIgnored)
        return;
    statements()->SetIgnored(currentLineId(), false);
    Reload();
}
