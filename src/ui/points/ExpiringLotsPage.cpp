/*
 * Builds the expiring-points tab: a tool row with a day label, then a vertical splitter with a
 * per-membership grid above a grid of lots. Open(day) remembers the day, loads the membership grid
 * for it and hooks its selection. From then on, each change of the current row reloads the lots of
 * that membership for the same day through showLotsOfCurrent. The write-off button previews the
 * lots expired by m_day, asks, runs the use case, emits ledgerChanged and reopens on the same day.
 * Row colors come from delegate callbacks that read numeric columns by name.
 */
#include "ExpiringLotsPage.h"

#include "base/Exception.h"
#include "data/BaseData.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "points/ExpiringLotsRepo.h"
#include "points/WriteOffExpiredUseCase.h"
#include "screens/BaseVW.h"
#include "screens/DataGrid.h"
#include "screens/DueRows.h"
#include "screens/WaitCursor.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each function-local static builds its color once and returns a reference that stays valid as
// long as the delegates use it.
const QColor& expiredRed() {
    static const QColor red(0xf4, 0xc7, 0xc3);
    return red;
}

const QColor& soonYellow() {
    static const QColor yellow(0xff, 0xf1, 0xb8);
    return yellow;
}

// A column that is missing (FieldIndex below zero) or a null cell reads as 0, so the color rules
// treat absent data as nothing expiring; a dataset without "vence30" never turns a row yellow.
double figure(const TBaseData& data, int row, const char* column) {
    const int index = data.FieldIndex(QLatin1String(column));
    return index < 0 || data.IsNull(row, index) ? 0 : TFieldValue(data, index, row).AsFloat();
}

} // namespace

TExpiringLotsPage::TExpiringLotsPage(QWidget* parent)
    : QWidget(parent), repo(TSingleton<TExpiringLotsRepo>::GetInstance()) {
    setObjectName(QStringLiteral("abaVencimentos"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    QWidget* bar = TBaseView::NewToolRow(this);
    auto* row = static_cast<QHBoxLayout*>(bar->layout());
    backBtn = TBaseView::AddToolButton(bar, "undoVencimentosBtn", QStringLiteral("Voltar"),
                                       QStyle::SP_ArrowBack, [this] { emit backRequested(); });
    refreshBtn = TBaseView::AddToolButton(bar, "refreshVencimentosBtn",
                                          QStringLiteral("Atualizar registros"),
                                          QStyle::SP_BrowserReload, [this] { Open(m_day); });
    writeOffBtn = new QToolButton(bar);
    writeOffBtn->setObjectName(QStringLiteral("writeOffBtn"));
    writeOffBtn->setText(QStringLiteral("Baixar vencidos"));
    writeOffBtn->setToolTip(
        QStringLiteral("Baixar ao custo médio os pontos dos lotes vencidos até o dia"));
    // The button goes in at count() - 1, which puts it before the last item of the row made by
    // NewToolRow; dayLabel below is placed the same way.
    row->insertWidget(row->count() - 1, writeOffBtn);
    // The click runs inside TBaseForm::TryRun, so exceptions thrown by writeOffBtnClick, including
    // a failed Run, go through TryRun instead of escaping the slot.
    connect(writeOffBtn, &QToolButton::clicked, this,
            [this] { TBaseForm::TryRun([this] { writeOffBtnClick(); }); });
    dayLabel = new QLabel(bar);
    dayLabel->setObjectName(QStringLiteral("dayLabel"));
    row->insertWidget(row->count() - 1, dayLabel);
    layout->addWidget(bar);

    auto* split = new QSplitter(Qt::Vertical, this);
    gridMemberships = new TDataGrid(split);
    gridMemberships->setObjectName(QStringLiteral("gridVencimentos"));
    gridMemberships->setItemDelegate(new TRowColorsDelegate(
        [](const TBaseData& data, int row) {
            // Expired points take precedence: a row with 5 "vencidos" and 100 "vence30" is red,
            // not yellow. An invalid QColor leaves the default color.
            if (figure(data, row, "vencidos") > 0)
                return expiredRed();
            return figure(data, row, "vence30") > 0 ? soonYellow() : QColor();
        },
        gridMemberships));
    gridLots = new TDataGrid(split);
    gridLots->setObjectName(QStringLiteral("gridLotes"));
    gridLots->setItemDelegate(new TRowColorsDelegate(
        [](const TBaseData& data, int row) {
            // The null check must come before figure(), because figure() would turn a null "dias"
            // into 0, and 0 days counts as expired, so a lot that never expires would show red.
            const int days = data.FieldIndex(QStringLiteral("dias"));
            if (days < 0 || data.IsNull(row, days))
                return QColor(); // never expires
            const double left = figure(data, row, "dias");
            // With 0 or fewer days left the row is red, with 1 to 30 days it is yellow, and with
            // 31 or more it keeps the default color.
            if (left <= 0)
                return expiredRed();
            return left <= 30 ? soonYellow() : QColor();
        },
        gridLots));
    // With stretch factors 3 and 2, the membership grid gets three fifths of the extra height and
    // the lots grid two fifths.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);
}

TExpiringLotsPage::~TExpiringLotsPage() = default;

void TExpiringLotsPage::Open(TDateTime day) {
    const TWaitCursor wait;
    // The day is kept because refreshBtn, showLotsOfCurrent and writeOffBtnClick all reuse it.
    m_day = day;
    dayLabel->setText(QStringLiteral("Vencimentos vistos em %1")
                          .arg(day.date().toString(QStringLiteral("dd/MM/yyyy"))));
    gridMemberships->SetDataSet(repo->GetDataSetByMembership(day));
    // The selection model is read after SetDataSet, so the hook is attached to the model the grid
    // has after the new dataset is set.
    connect(
        gridMemberships->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this] { TBaseForm::TryRun([this] { showLotsOfCurrent(); }); }, Qt::UniqueConnection);
    // Called directly so the lots grid matches the membership grid at once, without waiting for a
    // change of selection.
    showLotsOfCurrent();
}

void TExpiringLotsPage::showLotsOfCurrent() {
    TBaseData* memberships = gridMemberships->DataSet();
    // With no dataset, an empty one or no current row, LotsOf gets an empty membership id together
    // with the day.
    const bool any = memberships && !memberships->IsEmpty() && memberships->CurrentRow() >= 0;
    auto shown =
        repo->LotsOf(any ? memberships->fstr(QStringLiteral("accountclubid")) : QString(), m_day);
    // The grid is switched to the new dataset before the move assignment destroys the previous
    // one, so the grid never points at freed data.
    gridLots->SetDataSet(shown.get());
    lots = std::move(shown);
}

void TExpiringLotsPage::writeOffBtnClick() {
    TWriteOffExpiredUseCase writeOff;
    const TWriteOffPreview preview = writeOff.Preview(m_day);
    // When the preview finds no lots, ResultText(0) is shown as a warning and nothing is asked or
    // written.
    if (preview.lots == 0) {
        MsgWarning(TWriteOffExpiredUseCase::ResultText(0));
        return;
    }
    // Any answer other than mrYes cancels, and nothing is written.
    if (MsgConfirm(TWriteOffExpiredUseCase::Question(preview)) != mrYes)
        return;
    const TWaitCursor wait;
    // On failure the exception carries the use case's lastError, and ledgerChanged is not emitted.
    if (!writeOff.Run(m_day))
        throw Exception(writeOff.lastError);
    // The owner is told first so it can read its ledger again; Open then reloads both grids for
    // the same day, and the count written is reported last.
    emit ledgerChanged();
    Open(m_day);
    MsgWarning(TWriteOffExpiredUseCase::ResultText(writeOff.written));
}
