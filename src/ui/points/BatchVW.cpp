#include "BatchVW.h"

#include "base/Exception.h"
#include "base/UserLocale.h"
#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "finance/PlanTypeRepo.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"
#include "points/InventoryRepo.h"
#include "points/RemoveBatchUseCase.h"
#include "registers/AccountClubRepo.h"
#include "screens/DataGrid.h"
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
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

constexpr int kTag = TEditFields::kTag;
const QString kUnknown = QStringLiteral("?");
const QString& kDateTimeMask = TBaseView::DateTimeMask;
const QString& kDateMask = TBaseView::DateMask;

// A figure that cannot be worked out (a divisor of zero) shows "?", never "inf" or "nan".
QString number(double value, int decimals) {
    return std::isfinite(value) ? FormatNumber(value, decimals) : kUnknown;
}

QString points(double value) {
    return std::isfinite(value) ? FormatPoints(value) : kUnknown;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption) {
    auto* btn = new QPushButton(caption, parent);
    btn->setObjectName(QLatin1String(name));
    return btn;
}

QLabel* figure(QWidget* parent, const char* name) {
    auto* label = new QLabel(kUnknown, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("999.999,999 K")));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

// an edit with the buttons that add to it beside it
QWidget* withButtons(QWidget* parent, QWidget* edit, std::initializer_list<QWidget*> buttons) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit);
    for (QWidget* b : buttons)
        row->addWidget(b);
    row->addStretch();
    return box;
}

// +10K, +100K: points in K added to a quantity field
void addTo(TEditQx* edit, double thousands) {
    edit->setAsValue(ValueOrZero(edit) + thousands);
}

// The user's numbers without thousands groups, as the batch's lines and histories write them.
QLocale withoutGroups() {
    QLocale locale = UserLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

// a bonus in whole percent
QString percent(double value) {
    return withoutGroups().toString(value, 'f', 0);
}

QString dateText(const QDate& day) {
    return day.toString(QStringLiteral("dd/MM/yyyy"));
}

// The payment's line in a payment list: amount without decimals in ten places, installments
// and the card's name in 32 places.
QString paymentAmount(const TBatchPaymentModel& payment) {
    // whole reais, a half real going to the even one, without groups as the line always had
    const qint64 cents = payment.amount.cents();
    qint64 reais = cents / 100;
    const qint64 rest = std::abs(cents % 100);
    if (rest > 50 || (rest == 50 && reais % 2 != 0))
        reais += cents < 0 ? -1 : 1;
    return withoutGroups().toString(reais).rightJustified(10);
}

QString cardName(const QComboBox* card) {
    return card->currentText().left(32).leftJustified(32);
}

// The field a refusal of the batch is about, by the panel's prefix.
QString refusedControl(const QString& message, bool transfer) {
    const QString prefix = transfer ? QStringLiteral("trpg_") : QStringLiteral("buy_");
    const std::pair<const char*, const char*> fields[] = {
        {"Nenhum clube de origem", "accountClubSourceId"},
        {"Nenhum clube", "accountClubId"},
        {"Quantidade comprada", "quantitybuy"},
        {"Quantidade", "quantity"},
        {"Bonus de volta", "bonusSource"},
        {"Data do crédito", "creditat"},
        {"Data do bonus no destino", "creditbonusdestinyat"},
        {"Data do bonus que no destino", "creditbonusdestinyat"},
        {"Data do bonus", "creditbonussourceat"},
    };
    for (const auto& [start, control] : fields)
        if (message.startsWith(QString::fromUtf8(start)))
            return prefix + QLatin1String(control);
    return QString();
}

} // namespace

TBatchView::TBatchView(QWidget* parent)
    : TBaseView(parent), repo(TSingleton<TBatchRepo>::GetInstance()),
      currentBatch(TBatchModelHelper::NewBuyBatch()) {
    setWindowTitle(QStringLiteral("Lote Movimento"));
    buyBtn = AddToolButton(toolbar, "buyBtn", QStringLiteral("Compra de pontos"),
                           QStyle::SP_DialogApplyButton, [this] { buyBtnClick(); });
    transferBtn = AddToolButton(toolbar, "transferBtn", QStringLiteral("Transferencia de pontos"),
                                QStyle::SP_ArrowRight, [this] { transferBtnClick(); });

    auto* panels = new QVBoxLayout(formFields);
    buildBuyPanel();
    buildTransferPanel();
    panels->addWidget(buyPanel);
    panels->addWidget(transferPanel);
    panels->addStretch();
    buyPanel->hide();
    transferPanel->hide();
    // each panel has its own Save
    panelBtns->hide();
}

TBatchView::~TBatchView() = default;

void TBatchView::buildBuyPanel() {
    buyPanel = new QWidget(formFields);
    buyPanel->setObjectName(QStringLiteral("buyPanel"));
    auto* columns = new QHBoxLayout(buyPanel);

    auto* left = new QFormLayout;
    left->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    left->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    buy_seq = new QLineEdit(buyPanel);
    buy_seq->setObjectName(QStringLiteral("buy_seq"));
    buy_seq->setProperty("tag", kTag);
    buy_seq->setEnabled(false);
    left->addRow(QStringLiteral("Numero"), buy_seq);
    buy_createdat = NewMaskedEdit(buyPanel, "buy_createdat", kDateTimeMask);
    left->addRow(QStringLiteral("Data"), buy_createdat);
    buy_quantity = NewNumberEdit(buyPanel, "buy_quantity", fNumber, 0);
    SpeedButton1 = button(buyPanel, "SpeedButton1", QStringLiteral("+10K"));
    SpeedButton2 = button(buyPanel, "SpeedButton2", QStringLiteral("+100K"));
    left->addRow(QStringLiteral("Quantidade"),
                 withButtons(buyPanel, buy_quantity, {SpeedButton1, SpeedButton2}));
    buy_accountClubId = NewDropDownList(buyPanel, "buy_accountClubId");
    left->addRow(QStringLiteral("Para a conta"), buy_accountClubId);
    buy_historic = new QLineEdit(buyPanel);
    buy_historic->setObjectName(QStringLiteral("buy_historic"));
    buy_historic->setProperty("tag", kTag);
    buy_historic->setMinimumWidth(buy_historic->fontMetrics().averageCharWidth() * 64);
    left->addRow(QStringLiteral("Histórico"), buy_historic);

    auto* figures = new QGroupBox(buyPanel);
    auto* figureRows = new QFormLayout(figures);
    buy_cost1k = figure(figures, "buy_cost1k");
    buy_totalCost = figure(figures, "buy_totalCost");
    figureRows->addRow(QStringLiteral("Custo 1k  ="), buy_cost1k);
    figureRows->addRow(QStringLiteral("Custo Total  ="), buy_totalCost);
    left->addRow(figures);
    saveBuyBtn = button(buyPanel, "saveBuyBtn", QStringLiteral("Save"));
    left->addRow(saveBuyBtn);
    columns->addLayout(left);

    auto* payment = new QGroupBox(buyPanel);
    auto* paymentRows = new QFormLayout(payment);
    paymentRows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    pay_accountcardid = NewDropDownList(payment, "pay_accountcardid", false);
    paymentRows->addRow(QStringLiteral("Como vai pagar"), pay_accountcardid);
    pay_amount = NewNumberEdit(payment, "pay_amount", fNumber, 2, false);
    paymentRows->addRow(QStringLiteral("Valor da compra"), pay_amount);
    pay_planid = NewDropDownList(payment, "pay_planid", false);
    paymentRows->addRow(QStringLiteral("Tipo de operação"), pay_planid);
    pay_installments = new QLineEdit(payment);
    pay_installments->setObjectName(QStringLiteral("pay_installments"));
    pay_installments->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), payment));
    pay_installments->setMaximumWidth(pay_installments->fontMetrics().averageCharWidth() * 6 + 16);
    paymentRows->addRow(QStringLiteral("Parcelas"), pay_installments);
    pay_addBtn = button(payment, "pay_addBtn", QStringLiteral("Incluir"));
    pay_removeBtn = button(payment, "pay_removeBtn", QStringLiteral("Excluir"));
    auto* paymentButtons = new QHBoxLayout;
    paymentButtons->addWidget(pay_addBtn);
    paymentButtons->addWidget(pay_removeBtn);
    paymentButtons->addStretch();
    paymentRows->addRow(paymentButtons);
    auto* listTitle = new QLabel(QStringLiteral(">> PAGAMENTO DA OPERAÇÃO <<"), payment);
    listTitle->setAlignment(Qt::AlignCenter);
    paymentRows->addRow(listTitle);
    pay_list = new QListWidget(payment);
    pay_list->setObjectName(QStringLiteral("pay_list"));
    pay_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    paymentRows->addRow(pay_list);
    columns->addWidget(payment, 1);

    const auto run = [this](void (TBatchView::*action)()) {
        return [this, action] { TryRun([&] { (this->*action)(); }); };
    };
    connect(buy_accountClubId, &QComboBox::currentIndexChanged, this,
            run(&TBatchView::BuildBuyHistoric));
    connect(buy_quantity, &QLineEdit::textChanged, this, run(&TBatchView::BuildBuyHistoric));
    connect(buy_quantity, &QLineEdit::editingFinished, this, run(&TBatchView::RefreshBuyFigures));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        TryRun([this] {
            addTo(buy_quantity, 10);
            BuildBuyHistoric();
            RefreshBuyFigures();
        });
    });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        TryRun([this] {
            addTo(buy_quantity, 100);
            BuildBuyHistoric();
            RefreshBuyFigures();
        });
    });
    connect(pay_addBtn, &QPushButton::clicked, this, run(&TBatchView::pay_addBtnClick));
    connect(pay_removeBtn, &QPushButton::clicked, this, run(&TBatchView::pay_removeBtnClick));
    connect(saveBuyBtn, &QPushButton::clicked, this, [this] { TrySave(); });
}

void TBatchView::buildTransferPanel() {
    transferPanel = new QWidget(formFields);
    transferPanel->setObjectName(QStringLiteral("transferPanel"));
    auto* columns = new QHBoxLayout(transferPanel);

    auto* left = new QFormLayout;
    left->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    left->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    trpg_seq = new QLineEdit(transferPanel);
    trpg_seq->setObjectName(QStringLiteral("trpg_seq"));
    trpg_seq->setProperty("tag", kTag);
    trpg_seq->setEnabled(false);
    left->addRow(QStringLiteral("Numero"), trpg_seq);
    trpg_createdat = NewMaskedEdit(transferPanel, "trpg_createdat", kDateTimeMask);
    left->addRow(QStringLiteral("Data"), trpg_createdat);
    trpg_quantity = NewNumberEdit(transferPanel, "trpg_quantity", fNumber, 3);
    SpeedButton3 = button(transferPanel, "SpeedButton3", QStringLiteral("+10K"));
    SpeedButton4 = button(transferPanel, "SpeedButton4", QStringLiteral("+100K"));
    left->addRow(QStringLiteral("Transferir qtde total de?"),
                 withButtons(transferPanel, trpg_quantity, {SpeedButton3, SpeedButton4}));
    trpg_accountClubSourceId = NewDropDownList(transferPanel, "trpg_accountClubSourceId");
    sameClubCheck = new QCheckBox(QStringLiteral("Entre clubes"), transferPanel);
    sameClubCheck->setObjectName(QStringLiteral("sameClubCheck"));
    left->addRow(QStringLiteral("Da conta"),
                 withButtons(transferPanel, trpg_accountClubSourceId, {sameClubCheck}));
    trpg_bonusSource = NewNumberEdit(transferPanel, "trpg_bonusSource", fInteger, 0);
    left->addRow(QStringLiteral("% Bonus"), trpg_bonusSource);
    trpg_creditbonussourceat = NewMaskedEdit(transferPanel, "trpg_creditbonussourceat", kDateMask);
    left->addRow(QStringLiteral("Quando cai o bonus"), trpg_creditbonussourceat);
    trpg_accountClubId = NewDropDownList(transferPanel, "trpg_accountClubId");
    left->addRow(QStringLiteral("Para a conta"), trpg_accountClubId);
    trpg_bonusDestiny = NewNumberEdit(transferPanel, "trpg_bonusDestiny", fInteger, 0);
    left->addRow(QStringLiteral("% Bonus"), trpg_bonusDestiny);
    trpg_creditbonusdestinyat =
        NewMaskedEdit(transferPanel, "trpg_creditbonusdestinyat", kDateMask);
    left->addRow(QStringLiteral("Quando cai o bonus"), trpg_creditbonusdestinyat);
    trpg_historic = new QLineEdit(transferPanel);
    trpg_historic->setObjectName(QStringLiteral("trpg_historic"));
    trpg_historic->setProperty("tag", kTag);
    trpg_historic->setMinimumWidth(trpg_historic->fontMetrics().averageCharWidth() * 84);
    left->addRow(QStringLiteral("Histórico"), trpg_historic);
    trpg_creditat = NewMaskedEdit(transferPanel, "trpg_creditat", kDateMask);
    left->addRow(QStringLiteral("Quando cai a transferencia"), trpg_creditat);
    BitBtn2 = button(transferPanel, "BitBtn2", QStringLiteral("Save"));
    left->addRow(BitBtn2);
    columns->addLayout(left);

    auto* right = new QVBoxLayout;
    auto* source = new QGroupBox(QStringLiteral("Conta de origem"), transferPanel);
    auto* sourceRows = new QFormLayout(source);
    transf_inventoryAvailable = figure(source, "transf_inventoryAvailable");
    transf_inventory_cost1k = figure(source, "transf_inventory_cost1k");
    transf_inventory_back = figure(source, "transf_inventory_back");
    transf_inventory_remain = figure(source, "transf_inventory_remain");
    sourceRows->addRow(QStringLiteral("Disponível  ="), transf_inventoryAvailable);
    sourceRows->addRow(QStringLiteral("Custo 1k  ="), transf_inventory_cost1k);
    sourceRows->addRow(QStringLiteral("Volta  ="), transf_inventory_back);
    sourceRows->addRow(QStringLiteral("Estoque final  ="), transf_inventory_remain);
    auto* destiny = new QGroupBox(QStringLiteral("Operação atual conta de destino"), transferPanel);
    auto* destinyRows = new QFormLayout(destiny);
    transf_inventory_destiny_Available = figure(destiny, "transf_inventory_destiny_Available");
    transf_cost1k = figure(destiny, "transf_cost1k");
    transf_inventory_make = figure(destiny, "transf_inventory_make");
    transf_inventory_final = figure(destiny, "transf_inventory_final");
    destinyRows->addRow(QStringLiteral("Disponível  ="), transf_inventory_destiny_Available);
    destinyRows->addRow(QStringLiteral("Custo 1k  ="), transf_cost1k);
    destinyRows->addRow(QStringLiteral("Vai gerar  ="), transf_inventory_make);
    destinyRows->addRow(QStringLiteral("Estoque final  ="), transf_inventory_final);
    auto* figuresRow = new QHBoxLayout;
    figuresRow->addWidget(source);
    figuresRow->addWidget(destiny);
    right->addLayout(figuresRow);

    auto* cart = new QGroupBox(QStringLiteral("Carrinho / Custos da operação"), transferPanel);
    auto* cartRows = new QFormLayout(cart);
    cartRows->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cartBuyQuantity = NewDropDownList(cart, "cartBuyQuantity", false);
    cartRows->addRow(QStringLiteral("Usar pontos e comprar o restante"), cartBuyQuantity);
    trpg_quantitybuy = NewNumberEdit(cart, "trpg_quantitybuy", fNumber, 3);
    SpeedButton8 = button(cart, "SpeedButton8", QStringLiteral("+10K"));
    SpeedButton7 = button(cart, "SpeedButton7", QStringLiteral("+100K"));
    cartRows->addRow(QStringLiteral("Quantidade de pontos a comprar"),
                     withButtons(cart, trpg_quantitybuy, {SpeedButton8, SpeedButton7}));
    cartBuyCost1K = figure(cart, "cartBuyCost1K");
    cartRows->addRow(QStringLiteral("Custo 1k no carrinho  ="), cartBuyCost1K);

    pageTrPg = new QTabWidget(cart);
    pageTrPg->setObjectName(QStringLiteral("pageTrPg"));
    tabPagamento = new QWidget(pageTrPg);
    auto* listPage = new QVBoxLayout(tabPagamento);
    trpg_list = new QListWidget(tabPagamento);
    trpg_list->setObjectName(QStringLiteral("trpg_list"));
    trpg_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    listPage->addWidget(trpg_list);
    auto* listButtons = new QHBoxLayout;
    newSaleMiles = button(tabPagamento, "newSaleMiles", QStringLiteral("Novo pagamento"));
    milesRemoveBtn = button(tabPagamento, "milesRemoveBtn", QStringLiteral("Excluir pagamento"));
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
    trpg_installments->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("\\d{0,3}")), tabDadosPagamento));
    trpg_installments->setMaximumWidth(trpg_installments->fontMetrics().averageCharWidth() * 6 +
                                       16);
    dataRows->addRow(QStringLiteral("Parcelas"), trpg_installments);
    milesPostBtn = button(tabDadosPagamento, "milesPostBtn", QStringLiteral("Incluir"));
    milesCancelBtn = button(tabDadosPagamento, "milesCancelBtn", QStringLiteral("Cancelar"));
    auto* dataButtons = new QHBoxLayout;
    dataButtons->addWidget(milesPostBtn);
    dataButtons->addWidget(milesCancelBtn);
    dataButtons->addStretch();
    dataRows->addRow(dataButtons);
    pageTrPg->addTab(tabDadosPagamento, QStringLiteral("Dados do pagamento"));
    cartRows->addRow(pageTrPg);
    right->addWidget(cart, 1);
    columns->addLayout(right, 1);

    const auto run = [this](void (TBatchView::*action)()) {
        return [this, action] { TryRun([&] { (this->*action)(); }); };
    };
    connect(trpg_createdat, &QLineEdit::editingFinished, this,
            run(&TBatchView::trpg_createdatExit));
    connect(trpg_accountClubSourceId, &QComboBox::currentIndexChanged, this,
            run(&TBatchView::trpg_accountClubSourceIdChange));
    connect(sameClubCheck, &QCheckBox::clicked, this, run(&TBatchView::LoadDestinations));
    connect(trpg_accountClubId, &QComboBox::currentIndexChanged, this, [this] {
        TryRun([this] {
            BuildTransferHistoric();
            RefreshTransferFigures();
        });
    });
    connect(trpg_quantity, &QLineEdit::editingFinished, this, run(&TBatchView::trpg_quantityExit));
    for (auto [btn, amount] : {std::pair{SpeedButton3, 10.0}, std::pair{SpeedButton4, 100.0}})
        connect(btn, &QPushButton::clicked, this, [this, amount] {
            TryRun([&] {
                addTo(trpg_quantity, amount);
                trpg_quantityExit();
            });
        });
    connect(cartBuyQuantity, &QComboBox::currentIndexChanged, this,
            [this](int index) { TryRun([&] { cartBuyQuantityChange(index); }); });
    connect(trpg_quantitybuy, &QLineEdit::editingFinished, this,
            run(&TBatchView::RefreshTransferFigures));
    for (auto [btn, amount] : {std::pair{SpeedButton8, 10.0}, std::pair{SpeedButton7, 100.0}})
        connect(btn, &QPushButton::clicked, this, [this, amount] {
            TryRun([&] {
                addTo(trpg_quantitybuy, amount);
                RefreshTransferFigures();
            });
        });
    connect(trpg_bonusSource, &QLineEdit::editingFinished, this,
            run(&TBatchView::trpg_bonusSourceExit));
    connect(trpg_bonusDestiny, &QLineEdit::editingFinished, this,
            run(&TBatchView::trpg_bonusDestinyExit));
    connect(newSaleMiles, &QPushButton::clicked, this, run(&TBatchView::newSaleMilesClick));
    connect(milesPostBtn, &QPushButton::clicked, this, run(&TBatchView::milesPostBtnClick));
    connect(milesCancelBtn, &QPushButton::clicked, this, run(&TBatchView::milesCancelBtnClick));
    connect(milesRemoveBtn, &QPushButton::clicked, this, run(&TBatchView::milesRemoveBtnClick));
    connect(BitBtn2, &QPushButton::clicked, this, [this] { TrySave(); });
}

void TBatchView::showEvent(QShowEvent* event) {
    TBaseView::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    TryRun([this] {
        SetGridDataSet(repo->GetDataSetActives());
        InitView(QStringLiteral("Movimento de pontos"));
        updateBtn->hide();
        searchBtn->hide();
        addBtn->hide();
    });
}

bool TBatchView::HasRecord() {
    return GridDataSet() && !GridDataSet()->IsEmpty() && GridDataSet()->CurrentRow() >= 0;
}

void TBatchView::RemoveRecord() {
    TRemoveBatchUseCase remove;
    if (remove.Run(GridDataSet()->fstr(QStringLiteral("id"))))
        GridDataSet()->Refresh();
    else
        MsgError(remove.lastError);
}

// ---- starting an entry ------------------------------------------------------------------

void TBatchView::buyBtnClick() {
    startEntry(false);
}

void TBatchView::transferBtnClick() {
    startEntry(true);
}

void TBatchView::startEntry(bool transfer) {
    m_transfer = transfer;
    buyPanel->setVisible(!transfer);
    transferPanel->setVisible(transfer);
    if (transfer)
        setTransferFiguresUnknown();
    else {
        buy_cost1k->setText(kUnknown);
        buy_totalCost->setText(kUnknown);
    }
    addBtnClick();
    page->setTabText(page->indexOf(abaCadastro), transfer
                                                     ? QStringLiteral("Transferência de pontos")
                                                     : QStringLiteral("Compra de pontos"));
}

void TBatchView::setTransferFiguresUnknown() {
    for (QLabel* label :
         {transf_inventory_destiny_Available, transf_inventoryAvailable, transf_inventory_cost1k,
          transf_inventory_back, transf_inventory_remain, transf_inventory_make,
          transf_inventory_final, transf_cost1k, cartBuyCost1K})
        label->setText(kUnknown);
}

void TBatchView::showPaymentData(bool show) {
    pageTrPg->setTabVisible(pageTrPg->indexOf(tabDadosPagamento), show);
    pageTrPg->setTabVisible(pageTrPg->indexOf(tabPagamento), !show);
    pageTrPg->setCurrentWidget(show ? tabDadosPagamento : tabPagamento);
}

void TBatchView::LoadRecord(bool) {
    // the lists are refilled without their change handlers
    const QSignalBlocker blockBuy(buy_accountClubId);
    const QSignalBlocker blockSource(trpg_accountClubSourceId);
    const QSignalBlocker blockDestiny(trpg_accountClubId);
    pay_accountcardid->setCurrentIndex(-1);
    pay_installments->clear();
    pay_amount->setAsMoney(Money());
    pay_list->clear();
    trpg_list->clear();
    buyPayments.clear();
    transferPayments.clear();
    showPaymentData(false);

    currentBatch =
        m_transfer ? TBatchModelHelper::NewTransferBatch() : TBatchModelHelper::NewBuyBatch();

    cards = TSingleton<TAccountCardRepo>::GetInstance()->GetListModel(false);
    FillObjects(pay_accountcardid, cards);
    FillObjects(trpg_accountcardid, cards);

    plans = TSingleton<TPlanTypeRepo>::GetInstance()->GetByKind({kExpense});
    std::erase_if(plans, [](const auto& plan) { return plan->isCashOrBank != 0; });
    const std::function<QString(const TPlanTypeModel&)> planText = [](const TPlanTypeModel& plan) {
        return plan.name;
    };
    FillObjects(pay_planid, plans);
    FillObjects(trpg_planid, plans);

    memberships = TSingleton<TAccountClubRepo>::GetInstance()->GetListModel();
    FillObjects(buy_accountClubId, memberships);
    FillObjects(trpg_accountClubSourceId, memberships);
    destinations.clear();
    trpg_accountClubId->clear();
    cartBuyQuantity->clear();
    sameClubCheck->setChecked(false);

    ObjectToControls(currentBatch.get(), kTag, QStringLiteral("buy_"));
    ObjectToControls(currentBatch.get(), kTag, QStringLiteral("trpg_"));
    buy_historic->clear();
    trpg_historic->clear();
    trpg_creditbonussourceat->setEnabled(false);
    trpg_creditbonusdestinyat->setEnabled(false);
}

const TAccountClubModel* TBatchView::chosen(const QComboBox* combo) const {
    const int index = combo->currentIndex();
    return index < 0 ? nullptr
                     : static_cast<const TAccountClubModel*>(ComboItemObject(combo, index));
}

void TBatchView::readBatch() {
    ControlsToObject(currentBatch.get(), kTag,
                     m_transfer ? QStringLiteral("trpg_") : QStringLiteral("buy_"));
    std::vector<std::unique_ptr<TBatchPaymentModel>> payments;
    for (const auto& payment : m_transfer ? transferPayments : buyPayments)
        payments.push_back(std::make_unique<TBatchPaymentModel>(*payment));
    currentBatch->AddPaymentsRange(std::move(payments));
    TInventoryRepo* inventory = TSingleton<TInventoryRepo>::GetInstance();
    currentBatch->lastInventoryDestiny =
        *inventory->GetLastByDate(currentBatch->accountClubId, currentBatch->createdAt);
    currentBatch->lastInventorySource =
        currentBatch->accountClubSourceId.trimmed().isEmpty()
            ? TInventoryModel()
            : *inventory->GetLastByDate(currentBatch->accountClubSourceId, currentBatch->createdAt);
}

bool TBatchView::calculate(TInventoryCostModel& cost) {
    try {
        cost = TBatchModelHelper::CalculateCost(*currentBatch);
        return true;
    } catch (const Exception&) {
        return false; // a quantity that cannot be costed yet
    }
}

// ---- purchase ---------------------------------------------------------------------------

void TBatchView::BuildBuyHistoric() {
    const TAccountClubModel* membership = chosen(buy_accountClubId);
    buy_historic->setText(QStringLiteral("Compra %1 %2K Custo %3")
                              .arg(membership ? membership->name : QStringLiteral("? "),
                                   FloatToStr(ValueOrZero(buy_quantity)), buy_cost1k->text()));
    buy_historic->setCursorPosition(0); // its beginning says what it is
}

void TBatchView::RefreshBuyFigures() {
    readBatch();
    const QString before = buy_cost1k->text();
    TInventoryCostModel cost;
    if (calculate(cost) && cost.cost1k > 0) {
        buy_cost1k->setText(number(cost.cost1k, 3));
        buy_totalCost->setText(number(cost.quantityOperation * cost.cost1k, 2));
    } else {
        buy_cost1k->setText(kUnknown);
        buy_totalCost->setText(kUnknown);
    }
    if (buy_cost1k->text() != before)
        BuildBuyHistoric();
}

std::unique_ptr<TBatchPaymentModel> TBatchView::readPayment(QComboBox* card, TEditQx* amount,
                                                            QComboBox* plan,
                                                            QLineEdit* installments,
                                                            QLineEdit* operationDate) {
    const auto refuse = [](const QString& message, QWidget* control) {
        MsgError(message);
        control->setFocus(Qt::OtherFocusReason);
        return nullptr;
    };
    if (card->currentIndex() < 0)
        return refuse(QStringLiteral("Selecione o cartão por favor"), card);
    if (plan->currentIndex() < 0)
        return refuse(QStringLiteral("Selecione o plano de contas por favor"), plan);
    auto payment = std::make_unique<TBatchPaymentModel>();
    payment->accountCardId =
        static_cast<const TAccountCardModel*>(ComboItemObject(card, card->currentIndex()))->id;
    payment->amount = amount->AsMoney();
    payment->installments = int(TEditQx::ParseInteger(installments->text(), 0, 999));
    payment->planId =
        static_cast<const TPlanTypeModel*>(ComboItemObject(plan, plan->currentIndex()))->id;
    payment->firstInstallment = TSingleton<TAccountCardRepo>::GetInstance()
                                    ->GetAccountCard(payment->accountCardId)
                                    ->firstInstallment(MaskedDateTime(operationDate));
    return payment;
}

void TBatchView::pay_addBtnClick() {
    auto payment =
        readPayment(pay_accountcardid, pay_amount, pay_planid, pay_installments, buy_createdat);
    if (!payment)
        return;
    pay_list->addItem(QStringLiteral("%1 %2X- %3")
                          .arg(paymentAmount(*payment))
                          .arg(payment->installments)
                          .arg(cardName(pay_accountcardid)));
    buyPayments.push_back(std::move(payment));
    RefreshBuyFigures();
}

void TBatchView::pay_removeBtnClick() {
    const int row = pay_list->currentRow();
    if (row < 0)
        return;
    delete pay_list->takeItem(row);
    buyPayments.erase(buyPayments.begin() + row);
    RefreshBuyFigures();
}

// ---- transfer ---------------------------------------------------------------------------

void TBatchView::trpg_createdatExit() {
    TDateTime created;
    if (!TryMaskedDateTime(trpg_createdat, created))
        return;
    TDateTime credit;
    if (!TryMaskedDateTime(trpg_creditat, credit) || credit.date() < created.date())
        trpg_creditat->setText(dateText(created.date().addDays(1)));
}

void TBatchView::trpg_accountClubSourceIdChange() {
    const TAccountClubModel* source = chosen(trpg_accountClubSourceId);
    if (!source)
        return;
    const auto last = TSingleton<TInventoryRepo>::GetInstance()->GetLastByDate(
        source->id, MaskedDateTime(trpg_createdat));
    transf_inventoryAvailable->setText(points(last->totalQuantity));
    transf_inventory_cost1k->setText(number(last->averageCost, 3));
    LoadDestinations();
    BuildTransferHistoric();
}

void TBatchView::LoadDestinations() {
    const TAccountClubModel* source = chosen(trpg_accountClubSourceId);
    if (!source)
        return;
    const TAccountClubModel* before = chosen(trpg_accountClubId);
    const QString previousClub = before ? before->clubId : QString();
    TAccountClubRepo* repoClubs = TSingleton<TAccountClubRepo>::GetInstance();
    const bool sameClub = sameClubCheck->isChecked();
    auto list = sameClub ? repoClubs->GetListModelByClub(source->clubId)
                         : repoClubs->GetListModelByAccount(source->accountId);
    if (!sameClub)
        std::erase_if(list, [](const auto& membership) { return membership->clubType == ctBank; });
    {
        const QSignalBlocker blocker(trpg_accountClubId);
        trpg_accountClubId->clear();
        destinations = std::move(list);
        for (const auto& membership : destinations) {
            trpg_accountClubId->addItem(sameClub ? membership->name : membership->clubName,
                                        ObjectItemData(membership.get()));
            if (!sameClub && membership->clubId == previousClub)
                trpg_accountClubId->setCurrentIndex(trpg_accountClubId->count() - 1);
        }
        if (sameClub)
            trpg_accountClubId->setCurrentIndex(-1);
    }
    BuildTransferHistoric();
}

void TBatchView::trpg_quantityExit() {
    const double quantity = ValueOrZero(trpg_quantity);
    const int kept = std::max(0, cartBuyQuantity->currentIndex());
    {
        const QSignalBlocker blocker(cartBuyQuantity);
        cartBuyQuantity->clear();
        for (int n = 10; n >= 2; --n)
            cartBuyQuantity->addItem(n == 10 ? number(quantity * 1000, 0) + QStringLiteral(" pts")
                                             : number(quantity * 1000 * (n * 10) / 100, 0) +
                                                   QStringLiteral(" pts + R$ "));
        cartBuyQuantity->setCurrentIndex(kept);
    }
    cartBuyQuantityChange(kept);
    BuildTransferHistoric();
}

void TBatchView::cartBuyQuantityChange(int index) {
    if (index < 0)
        return;
    trpg_quantitybuy->setAsValue(index / 10.0 * ValueOrZero(trpg_quantity));
    RefreshTransferFigures();
}

namespace {

// A credit date is asked only for a bonus: the transfer's day + 20, or cleared.
void proposeBonusCredit(QLineEdit* creditEdit, double bonus, const QLineEdit* transferDate) {
    creditEdit->setEnabled(bonus > 0);
    if (!(bonus > 0)) {
        creditEdit->clear();
        return;
    }
    TDateTime at;
    if (!TryMaskedDateTime(transferDate, at))
        at = TDateTime::now();
    creditEdit->setText(dateText(at.date().addDays(20)));
}

} // namespace

void TBatchView::trpg_bonusSourceExit() {
    RefreshTransferFigures();
    const double bonus = ValueOrZero(trpg_bonusSource);
    proposeBonusCredit(trpg_creditbonussourceat, bonus, trpg_createdat);
    BuildTransferHistoric(); // its word follows the bonuses
    if (bonus >= 100)        // nothing would be left to send
        throw Exception(QStringLiteral("Bonus de volta deve ser menor que 100%"),
                        trpg_bonusSource->objectName());
}

void TBatchView::trpg_bonusDestinyExit() {
    RefreshTransferFigures();
    proposeBonusCredit(trpg_creditbonusdestinyat, ValueOrZero(trpg_bonusDestiny), trpg_createdat);
    BuildTransferHistoric();
}

void TBatchView::RefreshTransferFigures() {
    readBatch();
    const QString before = transf_cost1k->text() + transf_inventory_make->text();
    const TInventoryModel& source = currentBatch->lastInventorySource;
    const TInventoryModel& destiny = currentBatch->lastInventoryDestiny;
    transf_inventoryAvailable->setText(points(source.totalQuantity));
    transf_inventory_cost1k->setText(number(source.averageCost, 3));
    transf_inventory_destiny_Available->setText(points(destiny.totalQuantity));
    TInventoryCostModel cost;
    if (calculate(cost)) {
        transf_inventory_remain->setText(points(cost.quantitySourceRemain));
        transf_inventory_back->setText(points(cost.quantitySourceBack));
        transf_inventory_make->setText(points(cost.quantityOperation));
        transf_cost1k->setText(number(cost.cost1k, 3));
        cartBuyCost1K->setText(number(cost.cost1kBuy, 3));
        transf_inventory_final->setText(points(destiny.totalQuantity + cost.quantityOperation));
    } else {
        for (QLabel* label : {transf_inventory_remain, transf_inventory_back, transf_inventory_make,
                              transf_cost1k, cartBuyCost1K, transf_inventory_final})
            label->setText(kUnknown);
    }
    if (transf_cost1k->text() + transf_inventory_make->text() != before)
        BuildTransferHistoric();
}

QString TBatchView::TransferWord(double bonusSource, double bonusDestiny) {
    if (!(bonusSource > 0))
        return bonusDestiny > 0 ? QStringLiteral("Transferencia %1%").arg(percent(bonusDestiny))
                                : QStringLiteral("Transferencia");
    const QString word = QStringLiteral("Boomerang");
    if (bonusSource >= 100) // nothing is sent: the effective bonus is not defined
        return word;
    const double effective = ((bonusDestiny + 100) / (100 - bonusSource) - 1) * 100;
    return effective > 0 ? word + QStringLiteral(" %1%").arg(percent(effective)) : word;
}

void TBatchView::BuildTransferHistoric() {
    const TAccountClubModel* source = chosen(trpg_accountClubSourceId);
    const TAccountClubModel* destiny = chosen(trpg_accountClubId);
    QString make = transf_inventory_make->text();
    trpg_historic->setText(
        QStringLiteral("%1 %2 %3 %4 Custo %5")
            .arg(TransferWord(ValueOrZero(trpg_bonusSource), ValueOrZero(trpg_bonusDestiny)),
                 source ? source->name : QStringLiteral("? "),
                 destiny ? destiny->clubName : QStringLiteral("? "),
                 make.remove(QStringLiteral(" K")), transf_cost1k->text()));
    trpg_historic->setCursorPosition(0);
}

void TBatchView::newSaleMilesClick() {
    trpg_installments->setText(QStringLiteral("0"));
    showPaymentData(true);
}

void TBatchView::milesPostBtnClick() {
    auto payment = readPayment(trpg_accountcardid, trpg_amount, trpg_planid, trpg_installments,
                               trpg_createdat);
    if (!payment)
        return;
    trpg_list->addItem(QStringLiteral("%1 - %2X - %3")
                           .arg(paymentAmount(*payment))
                           .arg(payment->installments)
                           .arg(cardName(trpg_accountcardid)));
    transferPayments.push_back(std::move(payment));
    RefreshTransferFigures();
    showPaymentData(false);
}

void TBatchView::milesCancelBtnClick() {
    showPaymentData(false);
}

void TBatchView::milesRemoveBtnClick() {
    const int row = trpg_list->currentRow();
    if (row < 0)
        return;
    delete trpg_list->takeItem(row);
    transferPayments.erase(transferPayments.begin() + row);
    RefreshTransferFigures();
}

// ---- saving -----------------------------------------------------------------------------

void TBatchView::saveBtnClick() {
    readBatch();
    try {
        repo->Post(*currentBatch);
    } catch (const Exception& refusal) {
        throw Exception(refusal.message(), refusedControl(refusal.message(), m_transfer));
    }
    GridDataSet()->Refresh();
    TBaseView::saveBtnClick();
}
