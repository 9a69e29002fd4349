/*
 * Builds the transfer panel and keeps its figures, cart options, credit dates and history in step
 * with what is typed. The source membership drives the destination list through LoadDestinations,
 * and the quantity drives the cart options, whose choice sets the quantity to buy. Every change
 * that affects cost ends in RefreshTransferFigures, which reads the batch through the base class
 * and shows source and destination figures, and then in BuildTransferHistoric. Payments are
 * entered on a second tab and kept as list rows paired by index with the payments vector. Open
 * must run first, since it creates currentBatch and empties the destination and cart lists.
 */
#include "BatchTransferPanel.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "points/BatchModelHelper.h"
#include "points/InventoryRepo.h"
#include "registers/AccountClubRepo.h"
#include "screens/BaseF.h"
#include "screens/BaseVW.h"
#include "screens/ControlBinding.h"
#include "screens/EditFields.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString dateText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// A credit date is asked only for a bonus: the transfer's day + 20, or cleared.
void proposeBonusCredit(QLineEdit* creditEdit, double bonus, const QLineEdit* transferDate) {
    // The date field is usable only while the bonus is above zero; !(bonus > 0) also treats a NaN
    // as no bonus and clears the date.
    creditEdit->setEnabled(bonus > 0);
    if (!(bonus > 0)) {
        creditEdit->clear();
        return;
    }
    TDateTime at;
    // An unreadable transfer date falls back to now; a transfer on day 1 of a month proposes day
    // 21.
    if (!TryMaskedDateTime(transferDate, at))
        at = TDateTime::now();
    creditEdit->setText(dateText(at.date().addDays(20)));
}

} // namespace

TBatchTransferPanel::TBatchTransferPanel(const TBatchRepos& repos, QWidget* parent)
    : TBatchEntryPanel(repos, QStringLiteral("trpg_"), parent) {
    setObjectName(QStringLiteral("transferPanel"));
    // Two columns: the batch's fields on the left, the figures and the cart on the right, which
    // takes the extra width.
    auto* columns = new QHBoxLayout(this);

    auto* left = new QFormLayout;
    left->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    left->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    trpg_seq = new QLineEdit(this);
    trpg_seq->setObjectName(QStringLiteral("trpg_seq"));
    // Tagged for binding under the prefix "trpg_"; being disabled, it is shown but not typed.
    trpg_seq->setProperty("tag", TEditFields::kTag);
    trpg_seq->setEnabled(false);
    left->addRow(QStringLiteral("Número"), trpg_seq);
    trpg_createdat = NewMaskedEdit(this, "trpg_createdat", TBaseView::DateTimeMask);
    left->addRow(QStringLiteral("Data"), trpg_createdat);
    trpg_quantity = NewNumberEdit(this, "trpg_quantity", fNumber, 3);
    SpeedButton3 = NewButton(this, "SpeedButton3", QStringLiteral("+10K"));
    SpeedButton4 = NewButton(this, "SpeedButton4", QStringLiteral("+100K"));
    left->addRow(ThousandsCaption(QStringLiteral("Transferir qtde total de?")),
                 WithButtons(this, trpg_quantity, {SpeedButton3, SpeedButton4}));
    // the points in full on a row of their own: the column has no room beside the buttons
    left->addRow(QString(), NewPointsHint(this, trpg_quantity));
    trpg_accountClubSourceId = NewDropDownList(this, "trpg_accountClubSourceId");
    // Ticked, the destinations are the memberships of the source's club; unticked, they are the
    // source account's memberships (see LoadDestinations).
    sameClubCheck = new QCheckBox(QStringLiteral("Entre clubes"), this);
    sameClubCheck->setObjectName(QStringLiteral("sameClubCheck"));
    left->addRow(QStringLiteral("Da conta"),
                 WithButtons(this, trpg_accountClubSourceId, {sameClubCheck}));
    trpg_bonusSource = NewNumberEdit(this, "trpg_bonusSource", fInteger, 0);
    left->addRow(QStringLiteral("% Bônus"), trpg_bonusSource);
    trpg_creditbonussourceat = NewMaskedEdit(this, "trpg_creditbonussourceat", TBaseView::DateMask);
    left->addRow(QStringLiteral("Quando cai o bônus"), trpg_creditbonussourceat);
    trpg_accountClubId = NewDropDownList(this, "trpg_accountClubId");
    left->addRow(QStringLiteral("Para a conta"), trpg_accountClubId);
    trpg_bonusDestiny = NewNumberEdit(this, "trpg_bonusDestiny", fInteger, 0);
    left->addRow(QStringLiteral("% Bônus"), trpg_bonusDestiny);
    trpg_creditbonusdestinyat =
        NewMaskedEdit(this, "trpg_creditbonusdestinyat", TBaseView::DateMask);
    left->addRow(QStringLiteral("Quando cai o bônus"), trpg_creditbonusdestinyat);
    trpg_historic = new QLineEdit(this);
    trpg_historic->setObjectName(QStringLiteral("trpg_historic"));
    trpg_historic->setProperty("tag", TEditFields::kTag);
    // Wider than the purchase's history, since a transfer's history also names the destination
    // club.
    trpg_historic->setMinimumWidth(trpg_historic->fontMetrics().averageCharWidth() * 84);
    left->addRow(QStringLiteral("Histórico"), trpg_historic);
    trpg_creditat = NewMaskedEdit(this, "trpg_creditat", TBaseView::DateMask);
    left->addRow(QStringLiteral("Quando cai a transferência"), trpg_creditat);
    BitBtn2 = NewButton(this, "BitBtn2", QStringLiteral("Salvar"));
    left->addRow(BitBtn2);
    columns->addLayout(left);

    // Two figure boxes side by side: the source before and after the transfer, and what the
    // operation does at the destination.
    auto* right = new QVBoxLayout;
    auto* source = new QGroupBox(QStringLiteral("Conta de origem"), this);
    auto* sourceRows = new QFormLayout(source);
    transf_inventoryAvailable = NewFigure(source, "transf_inventoryAvailable");
    transf_inventory_cost1k = NewFigure(source, "transf_inventory_cost1k");
    transf_inventory_back = NewFigure(source, "transf_inventory_back");
    transf_inventory_remain = NewFigure(source, "transf_inventory_remain");
    sourceRows->addRow(QStringLiteral("Disponível  ="), transf_inventoryAvailable);
    sourceRows->addRow(QStringLiteral("Custo 1k  ="), transf_inventory_cost1k);
    sourceRows->addRow(QStringLiteral("Volta  ="), transf_inventory_back);
    sourceRows->addRow(QStringLiteral("Estoque final  ="), transf_inventory_remain);
    auto* destiny = new QGroupBox(QStringLiteral("Operação atual conta de destino"), this);
    auto* destinyRows = new QFormLayout(destiny);
    transf_inventory_destiny_Available = NewFigure(destiny, "transf_inventory_destiny_Available");
    transf_cost1k = NewFigure(destiny, "transf_cost1k");
    transf_inventory_make = NewFigure(destiny, "transf_inventory_make");
    transf_inventory_final = NewFigure(destiny, "transf_inventory_final");
    destinyRows->addRow(QStringLiteral("Disponível  ="), transf_inventory_destiny_Available);
    destinyRows->addRow(QStringLiteral("Custo 1k  ="), transf_cost1k);
    destinyRows->addRow(QStringLiteral("Vai gerar  ="), transf_inventory_make);
    destinyRows->addRow(QStringLiteral("Estoque final  ="), transf_inventory_final);
    auto* figuresRow = new QHBoxLayout;
    figuresRow->addWidget(source);
    figuresRow->addWidget(destiny);
    right->addLayout(figuresRow);

    auto* cart = new QGroupBox(QStringLiteral("Carrinho / Custos da operação"), this);
    auto* cartRows = new QFormLayout(cart);
    cartRows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Filled by trpg_quantityExit: how much of the transfer comes from own points and how much is
    // bought.
    cartBuyQuantity = NewDropDownList(cart, "cartBuyQuantity", false);
    cartRows->addRow(QStringLiteral("Usar pontos e comprar o restante"), cartBuyQuantity);
    trpg_quantitybuy = NewNumberEdit(cart, "trpg_quantitybuy", fNumber, 3);
    SpeedButton8 = NewButton(cart, "SpeedButton8", QStringLiteral("+10K"));
    SpeedButton7 = NewButton(cart, "SpeedButton7", QStringLiteral("+100K"));
    auto* buyRow = WithButtons(cart, trpg_quantitybuy, {SpeedButton8, SpeedButton7});
    cartRows->addRow(ThousandsCaption(QStringLiteral("Quantidade de pontos a comprar")), buyRow);
    // addRow with a text creates a QLabel, so the cast holds; the long caption wraps instead of
    // widening the column.
    static_cast<QLabel*>(cartRows->labelForField(buyRow))->setWordWrap(true);
    cartRows->addRow(QString(), NewPointsHint(cart, trpg_quantitybuy));
    cartBuyCost1K = NewFigure(cart, "cartBuyCost1K");
    cartRows->addRow(QStringLiteral("Custo 1k no carrinho  ="), cartBuyCost1K);

    // Two tabs, only one visible at a time through showPaymentData: the list of payments, and the
    // fields of the payment being entered.
    pageTrPg = new QTabWidget(cart);
    pageTrPg->setObjectName(QStringLiteral("pageTrPg"));
    tabPagamento = new QWidget(pageTrPg);
    auto* listPage = new QVBoxLayout(tabPagamento);
    trpg_list = new QListWidget(tabPagamento);
    trpg_list->setObjectName(QStringLiteral("trpg_list"));
    trpg_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    listPage->addWidget(trpg_list);
    auto* listButtons = new QHBoxLayout;
    newSaleMiles = NewButton(tabPagamento, "newSaleMiles", QStringLiteral("Novo pagamento"));
    milesRemoveBtn = NewButton(tabPagamento, "milesRemoveBtn", QStringLiteral("Excluir pagamento"));
    listButtons->addWidget(newSaleMiles);
    listButtons->addWidget(milesRemoveBtn);
    listButtons->addStretch();
    listPage->addLayout(listButtons);
    pageTrPg->addTab(tabPagamento, QStringLiteral("Pagamento"));
    tabDadosPagamento = new QWidget(pageTrPg);
    auto* dataRows = new QFormLayout(tabDadosPagamento);
    dataRows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    trpg_accountcardid = NewDropDownList(tabDadosPagamento, "trpg_accountcardid", false);
    dataRows->addRow(QStringLiteral("Como vai pagar"), trpg_accountcardid);
    trpg_amount = NewNumberEdit(tabDadosPagamento, "trpg_amount", fNumber, 2, false);
    dataRows->addRow(QStringLiteral("Valor da compra"), trpg_amount);
    trpg_planid = NewDropDownList(tabDadosPagamento, "trpg_planid", false);
    dataRows->addRow(QStringLiteral("Tipo de operação"), trpg_planid);
    trpg_installments = new QLineEdit(tabDadosPagamento);
    trpg_installments->setObjectName(QStringLiteral("trpg_installments"));
    // Up to three digits, 0 to 999; an empty text is accepted as well.
    trpg_installments->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,3}")), tabDadosPagamento));
    trpg_installments->setMaximumWidth(trpg_installments->fontMetrics().averageCharWidth() * 6 +
                                       16);
    dataRows->addRow(QStringLiteral("Parcelas"), trpg_installments);
    milesPostBtn = NewButton(tabDadosPagamento, "milesPostBtn", QStringLiteral("Incluir"));
    milesCancelBtn = NewButton(tabDadosPagamento, "milesCancelBtn", QStringLiteral("Cancelar"));
    auto* dataButtons = new QHBoxLayout;
    dataButtons->addWidget(milesPostBtn);
    dataButtons->addWidget(milesCancelBtn);
    dataButtons->addStretch();
    dataRows->addRow(dataButtons);
    pageTrPg->addTab(tabDadosPagamento, QStringLiteral("Dados do pagamento"));
    cartRows->addRow(pageTrPg);
    right->addWidget(cart, 1);
    columns->addLayout(right, 1);

    // Wraps a member function as a slot run under TBaseForm::TryRun, so what it throws goes there
    // rather than out of the slot.
    const auto run = [this](void (TBatchTransferPanel::*action)()) {
        return [this, action] { TBaseForm::TryRun([&] { (this->*action)(); }); };
    };
    connect(trpg_createdat, &QLineEdit::editingFinished, this,
            run(&TBatchTransferPanel::trpg_createdatExit));
    connect(trpg_accountClubSourceId, &QComboBox::currentIndexChanged, this,
            run(&TBatchTransferPanel::trpg_accountClubSourceIdChange));
    // Ticking or unticking reloads the destinations for the chosen source.
    connect(sameClubCheck, &QCheckBox::clicked, this, run(&TBatchTransferPanel::LoadDestinations));
    // A new destination changes the history's club name and the destination's figures.
    connect(trpg_accountClubId, &QComboBox::currentIndexChanged, this, [this] {
        TBaseForm::TryRun([this] {
            BuildTransferHistoric();
            RefreshTransferFigures();
        });
    });
    connect(trpg_quantity, &QLineEdit::editingFinished, this,
            run(&TBatchTransferPanel::trpg_quantityExit));
    // Each button adds its K to the quantity and then does what leaving the field does, since a
    // value set by code ends no edit.
    for (auto [btn, amount] : {std::pair{SpeedButton3, 10.0}, std::pair{SpeedButton4, 100.0}})
        connect(btn, &QPushButton::clicked, this, [this, amount] {
            TBaseForm::TryRun([&] {
                AddThousands(trpg_quantity, amount);
                trpg_quantityExit();
            });
        });
    // The chosen cart option, by its index, sets the quantity to buy.
    connect(cartBuyQuantity, &QComboBox::currentIndexChanged, this,
            [this](int index) { TBaseForm::TryRun([&] { cartBuyQuantityChange(index); }); });
    connect(trpg_quantitybuy, &QLineEdit::editingFinished, this,
            run(&TBatchTransferPanel::RefreshTransferFigures));
    // These add straight to the quantity to buy, overriding the cart option's share until the
    // option or the quantity is changed again.
    for (auto [btn, amount] : {std::pair{SpeedButton8, 10.0}, std::pair{SpeedButton7, 100.0}})
        connect(btn, &QPushButton::clicked, this, [this, amount] {
            TBaseForm::TryRun([&] {
                AddThousands(trpg_quantitybuy, amount);
                RefreshTransferFigures();
            });
        });
    connect(trpg_bonusSource, &QLineEdit::editingFinished, this,
            run(&TBatchTransferPanel::trpg_bonusSourceExit));
    connect(trpg_bonusDestiny, &QLineEdit::editingFinished, this,
            run(&TBatchTransferPanel::trpg_bonusDestinyExit));
    connect(newSaleMiles, &QPushButton::clicked, this,
            run(&TBatchTransferPanel::newSaleMilesClick));
    connect(milesPostBtn, &QPushButton::clicked, this,
            run(&TBatchTransferPanel::milesPostBtnClick));
    connect(milesCancelBtn, &QPushButton::clicked, this,
            run(&TBatchTransferPanel::milesCancelBtnClick));
    connect(milesRemoveBtn, &QPushButton::clicked, this,
            run(&TBatchTransferPanel::milesRemoveBtnClick));
    // The panel only asks; whoever listens does the saving.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { emit saveRequested(); });
}

TBatchTransferPanel::~TBatchTransferPanel() = default;

void TBatchTransferPanel::Open() {
    // Every figure shows "?" until RefreshTransferFigures first runs.
    setTransferFiguresUnknown();
    // the lists are refilled without their change handlers
    const QSignalBlocker quietSource(trpg_accountClubSourceId);
    // Both membership lists stay blocked until Open returns, so refilling them runs no change
    // handler.
    const QSignalBlocker quietDestiny(trpg_accountClubId);
    trpg_list->clear();
    payments.clear();
    // Back to the payment list tab.
    showPaymentData(false);
    currentBatch = TBatchModelHelper::NewTransferBatch();
    fillLists(trpg_accountcardid, trpg_planid, trpg_accountClubSourceId);
    // Destinations are loaded only once a source is chosen.
    destinations.clear();
    trpg_accountClubId->clear();
    cartBuyQuantity->clear();
    // setChecked emits no clicked signal, so no reload of destinations happens here.
    sameClubCheck->setChecked(false);
    TBaseForm::ObjectToControls(this, currentBatch.get(), TEditFields::kTag,
                                QStringLiteral("trpg_"));
    // Cleared after the bound controls are filled, so the new batch starts with no history.
    trpg_historic->clear();
    // The bonus credit dates open only once a bonus above zero is entered.
    trpg_creditbonussourceat->setEnabled(false);
    trpg_creditbonusdestinyat->setEnabled(false);
}

bool TBatchTransferPanel::confirmPost() {
    // the bought part is bought and sent at once: only the own part leaves the source
    const double leaving = currentBatch->quantity - std::max(0.0, currentBatch->quantityBuy);
    // A false answer leaves the batch unposted, and Save returns without posting.
    return m_repos.inventory
        ->ExpiredShortfallOf(currentBatch->accountClubSourceId, currentBatch->createdAt, leaving)
        .Accepted();
}

void TBatchTransferPanel::setTransferFiguresUnknown() {
    for (QLabel* label :
         {transf_inventory_destiny_Available, transf_inventoryAvailable, transf_inventory_cost1k,
          transf_inventory_back, transf_inventory_remain, transf_inventory_make,
          transf_inventory_final, transf_cost1k, cartBuyCost1K})
        label->setText(kUnknown);
}

void TBatchTransferPanel::showPaymentData(bool show) {
    // Exactly one of the two tabs is visible and current: true shows the payment's fields, false
    // the list.
    pageTrPg->setTabVisible(pageTrPg->indexOf(tabDadosPagamento), show);
    pageTrPg->setTabVisible(pageTrPg->indexOf(tabPagamento), !show);
    pageTrPg->setCurrentWidget(show ? tabDadosPagamento : tabPagamento);
}

void TBatchTransferPanel::trpg_createdatExit() {
    TDateTime created;
    // An unreadable transfer date changes nothing.
    if (!TryMaskedDateTime(trpg_createdat, created))
        return;
    TDateTime credit;
    // The credit must not precede the transfer's day: an unreadable or earlier credit date becomes
    // the next day, so a transfer on day 10 with credit on day 8 moves it to day 11, while the
    // same day is kept.
    if (!TryMaskedDateTime(trpg_creditat, credit) || credit.date() < created.date())
        trpg_creditat->setText(dateText(created.date().addDays(1)));
}

void TBatchTransferPanel::trpg_accountClubSourceIdChange() {
    // A cleared source (index -1) changes nothing.
    if (!chosen(trpg_accountClubSourceId))
        return;
    LoadDestinations();
    // every figure of the source's side at once, not when another field is left
    RefreshTransferFigures();
    BuildTransferHistoric();
}

void TBatchTransferPanel::LoadDestinations() {
    const TAccountClubModel* source = chosen(trpg_accountClubSourceId);
    if (!source)
        return;
    // The previous destination's club, so the same club can be picked again in the new list.
    const TAccountClubModel* before = chosen(trpg_accountClubId);
    const QString previousClub = before ? before->clubId : QString();
    TAccountClubRepo* repoClubs = m_repos.memberships;
    const bool sameClub = sameClubCheck->isChecked();
    // Same club: every membership of the source's club, shown by membership name; otherwise the
    // source account's memberships, shown by club name, with bank-type clubs left out.
    auto list = sameClub ? repoClubs->GetListModelByClub(source->clubId)
                         : repoClubs->GetListModelByAccount(source->accountId);
    if (!sameClub)
        std::erase_if(list, [](const auto& membership) { return membership->clubType == ctBank; });
    {
        // Blocked while refilled, so the history is built once at the end and not once per item
        // added.
        const QSignalBlocker blocker(trpg_accountClubId);
        // The combo is cleared before the move releases the old list, so no item points at a freed
        // membership.
        trpg_accountClubId->clear();
        destinations = std::move(list);
        for (const auto& membership : destinations) {
            trpg_accountClubId->addItem(sameClub ? membership->name : membership->clubName,
                                        ObjectItemData(membership.get()));
            // QComboBox selects the first item added to an empty list; a match of the previous
            // club moves the selection there.
            if (!sameClub && membership->clubId == previousClub)
                trpg_accountClubId->setCurrentIndex(trpg_accountClubId->count() - 1);
        }
        // Between memberships of one club nothing is preselected, so the user must pick the
        // destination.
        if (sameClub)
            trpg_accountClubId->setCurrentIndex(-1);
    }
    BuildTransferHistoric();
}

void TBatchTransferPanel::trpg_quantityExit() {
    const double quantity = ValueOrZero(trpg_quantity);
    // The option chosen before survives the rebuild by index; with none chosen the first is used.
    const int kept = std::max(0, cartBuyQuantity->currentIndex());
    {
        const QSignalBlocker blocker(cartBuyQuantity);
        cartBuyQuantity->clear();
        // Nine options, n from 10 down to 2: option i uses (10 - i) × 10% of the quantity as own
        // points, so for 100K option 0 is 100000 points and option 1 is 90000 points plus what is
        // bought.
        for (int n = 10; n >= 2; --n)
            cartBuyQuantity->addItem(n == 10 ? Number(quantity * 1000, 0) + QStringLiteral(" pts")
                                             : Number(quantity * 1000 * (n * 10) / 100, 0) +
                                                   QStringLiteral(" pts + R$ "));
        // Signals are blocked while refilling, so the change is applied once, below, for the kept
        // option.
        cartBuyQuantity->setCurrentIndex(kept);
    }
    cartBuyQuantityChange(kept);
    BuildTransferHistoric();
}

void TBatchTransferPanel::cartBuyQuantityChange(int index) {
    if (index < 0)
        return;
    // Option i buys i tenths of the quantity: option 3 on 100K sets 30K to buy, matching the 70%
    // in own points its label shows.
    trpg_quantitybuy->setAsValue(index / 10.0 * ValueOrZero(trpg_quantity));
    RefreshTransferFigures();
}

void TBatchTransferPanel::trpg_bonusSourceExit() {
    // Figures, credit date and history are brought up to date before the check, so they reflect
    // the value even when it is refused.
    RefreshTransferFigures();
    const double bonus = ValueOrZero(trpg_bonusSource);
    proposeBonusCredit(trpg_creditbonussourceat, bonus, trpg_createdat);
    BuildTransferHistoric(); // its word follows the bonuses
    if (bonus >= 100)        // nothing would be left to send
        throw Exception(QStringLiteral("Bônus de volta deve ser menor que 100%"),
                        trpg_bonusSource->objectName());
}

void TBatchTransferPanel::trpg_bonusDestinyExit() {
    RefreshTransferFigures();
    // No upper limit is checked on the destination's bonus.
    proposeBonusCredit(trpg_creditbonusdestinyat, ValueOrZero(trpg_bonusDestiny), trpg_createdat);
    BuildTransferHistoric();
}

void TBatchTransferPanel::RefreshTransferFigures() {
    readBatch();
    // Cost and quantity made as shown before, to tell afterwards whether the history needs
    // rebuilding.
    const QString before = transf_cost1k->text() + transf_inventory_make->text();
    const TInventoryModel& source = currentBatch->lastInventorySource;
    const TInventoryModel& destiny = currentBatch->lastInventoryDestiny;
    // The source's and destination's last inventories are shown even when the costing fails.
    transf_inventoryAvailable->setText(Points(source.totalQuantity));
    transf_inventory_cost1k->setText(Number(source.averageCost, 3));
    transf_inventory_destiny_Available->setText(Points(destiny.totalQuantity));
    TInventoryCostModel cost;
    if (calculate(cost)) {
        transf_inventory_remain->setText(Points(cost.quantitySourceRemain));
        transf_inventory_back->setText(Points(cost.quantitySourceBack));
        transf_inventory_make->setText(Points(cost.quantityOperation));
        transf_cost1k->setText(Number(cost.cost1k, 3));
        cartBuyCost1K->setText(Number(cost.cost1kBuy, 3));
        // The destination ends with what it had plus what the operation makes: 50K held and 130K
        // made show 180K.
        transf_inventory_final->setText(Points(destiny.totalQuantity + cost.quantityOperation));
    } else {
        // The figures that depend on the costing go unknown together.
        for (QLabel* label : {transf_inventory_remain, transf_inventory_back, transf_inventory_make,
                              transf_cost1k, cartBuyCost1K, transf_inventory_final})
            label->setText(kUnknown);
    }
    // The history embeds both texts, so it is rebuilt only when either changed; otherwise an edit
    // the user made to it stays.
    if (transf_cost1k->text() + transf_inventory_make->text() != before)
        BuildTransferHistoric();
}

QString TBatchTransferPanel::TransferWord(double bonusSource, double bonusDestiny) {
    // a bonus in whole percent
    const auto percent = [](double value) { return WithoutGroups().toString(value, 'f', 0); };
    // No source bonus (zero, negative or NaN) makes a plain transfer, with the destination's bonus
    // if any: 30 gives "Transferencia 30%".
    if (!(bonusSource > 0))
        return bonusDestiny > 0 ? QStringLiteral("Transferencia %1%").arg(percent(bonusDestiny))
                                : QStringLiteral("Transferencia");
    const QString word = QStringLiteral("Boomerang");
    if (bonusSource >= 100) // nothing is sent: the effective bonus is not defined
        return word;
    // The gain over what left the source: 20% back and 80% at the destination give (180 / 80 - 1)
    // × 100 = 125, "Boomerang 125%"; 50% back and none at the destination give 100%.
    const double effective = ((bonusDestiny + 100) / (100 - bonusSource) - 1) * 100;
    // A gain of zero or less shows the word alone.
    return effective > 0 ? word + QStringLiteral(" %1%").arg(percent(effective)) : word;
}

void TBatchTransferPanel::BuildTransferHistoric() {
    const TAccountClubModel* source = chosen(trpg_accountClubSourceId);
    const TAccountClubModel* destiny = chosen(trpg_accountClubId);
    // The quantity made loses its " K" suffix, so the history carries the bare number.
    QString make = transf_inventory_make->text();
    // Word, source membership name, destination club name, quantity made and cost per 1K; a
    // missing side shows as "? ".
    trpg_historic->setText(
        QStringLiteral("%1 %2 %3 %4 Custo %5")
            .arg(TransferWord(ValueOrZero(trpg_bonusSource), ValueOrZero(trpg_bonusDestiny)),
                 source ? source->name : QStringLiteral("? "),
                 destiny ? destiny->clubName : QStringLiteral("? "),
                 make.remove(QStringLiteral(" K")), transf_cost1k->text()));
    trpg_historic->setCursorPosition(0);
}

void TBatchTransferPanel::newSaleMilesClick() {
    // A new payment starts with 0 installments; the other fields keep what was last entered.
    trpg_installments->setText(QStringLiteral("0"));
    showPaymentData(true);
}

void TBatchTransferPanel::milesPostBtnClick() {
    auto payment = readPayment(trpg_accountcardid, trpg_amount, trpg_planid, trpg_installments,
                               trpg_createdat);
    // Refused: the data tab stays open with the focus on the missing field.
    if (!payment)
        return;
    trpg_list->addItem(QStringLiteral("%1 - %2X - %3")
                           .arg(PaymentAmount(*payment))
                           .arg(payment->installments)
                           .arg(CardName(trpg_accountcardid)));
    // Appended at the index of its list row, which milesRemoveBtnClick relies on.
    payments.push_back(std::move(payment));
    // Payments feed the cost, so the figures follow before returning to the list.
    RefreshTransferFigures();
    showPaymentData(false);
}

void TBatchTransferPanel::milesCancelBtnClick() {
    // The fields keep what was typed, and nothing is added.
    showPaymentData(false);
}

void TBatchTransferPanel::milesRemoveBtnClick() {
    const int row = trpg_list->currentRow();
    // With no row selected there is nothing to remove.
    if (row < 0)
        return;
    // takeItem releases the item without deleting it, so it is deleted here, and the model at the
    // same index follows to keep list and payments paired.
    delete trpg_list->takeItem(row);
    payments.erase(payments.begin() + row);
    RefreshTransferFigures();
}
