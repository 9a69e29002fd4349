/*
 * Builds the purchase panel and keeps its figures and history in step with what is typed. Edits
 * and buttons lead, through TBaseForm::TryRun, to BuildBuyHistoric, which writes the history from
 * the chosen membership, the quantity and the shown cost, and to RefreshBuyFigures, which copies
 * the controls and payments into the inherited currentBatch and costs it. Payments are kept twice
 * at the same index, as lines of pay_list and as models in the inherited payments vector, so
 * removing a row removes its model too. Open must run before any edit is used, since it creates
 * currentBatch.
 */
#include "BatchBuyPanel.h"

#include "points/BatchModelHelper.h"
#include "screens/BaseF.h"
#include "screens/BaseVW.h"
#include "screens/EditFields.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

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

TBatchBuyPanel::TBatchBuyPanel(const TBatchRepos& repos, QWidget* parent)
    : TBatchEntryPanel(repos, QStringLiteral("buy_"), parent) {
    setObjectName(QStringLiteral("buyPanel"));
    // Two columns: the batch's fields and figures on the left, and on the right the payment entry
    // and list, which takes the extra width (stretch 1).
    auto* columns = new QHBoxLayout(this);

    auto* left = new QFormLayout;
    left->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    left->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    buy_seq = new QLineEdit(this);
    buy_seq->setObjectName(QStringLiteral("buy_seq"));
    // The tag marks the controls that ObjectToControls and ControlsToObject bind under the prefix
    // "buy_"; being disabled, the number is shown but never typed.
    buy_seq->setProperty("tag", TEditFields::kTag);
    buy_seq->setEnabled(false);
    left->addRow(QStringLiteral("Número"), buy_seq);
    buy_createdat = NewMaskedEdit(this, "buy_createdat", TBaseView::DateTimeMask);
    left->addRow(QStringLiteral("Data"), buy_createdat);
    // read in the Brazilian form like every K field: "100.000" is one hundred thousand K
    buy_quantity = NewNumberEdit(this, "buy_quantity", fNumber, 3);
    SpeedButton1 = NewButton(this, "SpeedButton1", QStringLiteral("+10K"));
    SpeedButton2 = NewButton(this, "SpeedButton2", QStringLiteral("+100K"));
    left->addRow(ThousandsCaption(QStringLiteral("Quantidade")),
                 WithButtons(this, buy_quantity, {SpeedButton1, SpeedButton2}));
    // the points in full on a row of their own: "= 100.000.000 pontos" needs the room
    left->addRow(QString(), NewPointsHint(this, buy_quantity));
    buy_accountClubId = NewDropDownList(this, "buy_accountClubId");
    left->addRow(QStringLiteral("Para a conta"), buy_accountClubId);
    buy_historic = new QLineEdit(this);
    buy_historic->setObjectName(QStringLiteral("buy_historic"));
    buy_historic->setProperty("tag", TEditFields::kTag);
    // Room for about 64 average characters, so most of a generated history shows at once.
    buy_historic->setMinimumWidth(buy_historic->fontMetrics().averageCharWidth() * 64);
    left->addRow(QStringLiteral("Histórico"), buy_historic);

    auto* figures = new QGroupBox(this);
    auto* figureRows = new QFormLayout(figures);
    buy_cost1k = NewFigure(figures, "buy_cost1k");
    buy_totalCost = NewFigure(figures, "buy_totalCost");
    figureRows->addRow(QStringLiteral("Custo 1k  ="), buy_cost1k);
    figureRows->addRow(QStringLiteral("Custo Total  ="), buy_totalCost);
    left->addRow(figures);
    saveBuyBtn = NewButton(this, "saveBuyBtn", QStringLiteral("Salvar"));
    left->addRow(saveBuyBtn);
    columns->addLayout(left);

    auto* payment = new QGroupBox(this);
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
    // Installments as up to three digits, 0 to 999; an empty text is accepted as well.
    pay_installments->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,3}")), payment));
    pay_installments->setMaximumWidth(pay_installments->fontMetrics().averageCharWidth() * 6 + 16);
    paymentRows->addRow(QStringLiteral("Parcelas"), pay_installments);
    pay_addBtn = NewButton(payment, "pay_addBtn", QStringLiteral("Incluir"));
    pay_removeBtn = NewButton(payment, "pay_removeBtn", QStringLiteral("Excluir"));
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
    // A fixed-width font, so the padded columns written by PaymentAmount and CardName line up from
    // line to line.
    pay_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    paymentRows->addRow(pay_list);
    columns->addWidget(payment, 1);

    // Turns a member function into a slot that runs it under TBaseForm::TryRun, so what a handler
    // throws goes there instead of out of the slot.
    const auto run = [this](void (TBatchBuyPanel::*action)()) {
        return [this, action] { TBaseForm::TryRun([&] { (this->*action)(); }); };
    };
    connect(buy_accountClubId, &QComboBox::currentIndexChanged, this,
            run(&TBatchBuyPanel::BuildBuyHistoric));
    // The history follows every keystroke of the quantity, but the costs are worked out only when
    // the field is left, since that reads the inventory.
    connect(buy_quantity, &QLineEdit::textChanged, this, run(&TBatchBuyPanel::BuildBuyHistoric));
    connect(buy_quantity, &QLineEdit::editingFinished, this,
            run(&TBatchBuyPanel::RefreshBuyFigures));
    // Adds 10 to the quantity in K (25 becomes 35); a value set by code ends no edit, so both the
    // history and the figures are refreshed here.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] {
        TBaseForm::TryRun([this] {
            AddThousands(buy_quantity, 10);
            BuildBuyHistoric();
            RefreshBuyFigures();
        });
    });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] {
        TBaseForm::TryRun([this] {
            AddThousands(buy_quantity, 100);
            BuildBuyHistoric();
            RefreshBuyFigures();
        });
    });
    connect(pay_addBtn, &QPushButton::clicked, this, run(&TBatchBuyPanel::pay_addBtnClick));
    connect(pay_removeBtn, &QPushButton::clicked, this, run(&TBatchBuyPanel::pay_removeBtnClick));
    // The panel only asks; whoever listens does the saving.
    connect(saveBuyBtn, &QPushButton::clicked, this, [this] { emit saveRequested(); });
}

TBatchBuyPanel::~TBatchBuyPanel() = default;

void TBatchBuyPanel::Open() {
    // Figures show "?" until RefreshBuyFigures first works them out.
    buy_cost1k->setText(kUnknown);
    buy_totalCost->setText(kUnknown);
    // the lists are refilled without their change handlers
    const QSignalBlocker quiet(buy_accountClubId);
    pay_accountcardid->setCurrentIndex(-1);
    pay_installments->clear();
    pay_amount->setAsMoney(Money());
    // The payment fields, the list and the payments vector are emptied together, keeping rows and
    // models paired.
    pay_list->clear();
    payments.clear();
    // A fresh buy batch replaces the previous one, and ObjectToControls then writes its values
    // into the tagged "buy_" controls.
    currentBatch = TBatchModelHelper::NewBuyBatch();
    fillLists(pay_accountcardid, pay_planid, buy_accountClubId);
    TBaseForm::ObjectToControls(this, currentBatch.get(), TEditFields::kTag,
                                QStringLiteral("buy_"));
    // Cleared after the controls are filled, so a history written by the quantity's textChanged
    // handler while they were being filled does not remain.
    buy_historic->clear();
}

void TBatchBuyPanel::BuildBuyHistoric() {
    // With no membership chosen, the name shows as "? "; membership "Conta A", quantity 100 and a
    // cost label of "?" give "Compra Conta A 100K Custo ?".
    const TAccountClubModel* membership = chosen(buy_accountClubId);
    buy_historic->setText(QStringLiteral("Compra %1 %2K Custo %3")
                              .arg(membership ? membership->name : QStringLiteral("? "),
                                   FloatToStr(ValueOrZero(buy_quantity)), buy_cost1k->text()));
    buy_historic->setCursorPosition(0); // its beginning says what it is
}

void TBatchBuyPanel::RefreshBuyFigures() {
    // Copies the controls and payments into currentBatch first, so the cost is that of what is on
    // screen now.
    readBatch();
    const QString before = buy_cost1k->text();
    TInventoryCostModel cost;
    // A cost per 1K of zero or less is shown as unknown, not as a free purchase.
    if (calculate(cost) && cost.cost1k > 0) {
        buy_cost1k->setText(Number(cost.cost1k, 3));
        // The total is the operation's quantity times the cost per 1K: 100 at 25 gives 2500, shown
        // with two decimals.
        buy_totalCost->setText(Number(cost.quantityOperation * cost.cost1k, 2));
    } else {
        buy_cost1k->setText(kUnknown);
        buy_totalCost->setText(kUnknown);
    }
    // The history embeds the cost label, so it is rebuilt only when that text changed; otherwise
    // an edit the user made to it stays.
    if (buy_cost1k->text() != before)
        BuildBuyHistoric();
}

void TBatchBuyPanel::pay_addBtnClick() {
    // When readPayment returns null it has already shown the error and focused the missing field.
    auto payment =
        readPayment(pay_accountcardid, pay_amount, pay_planid, pay_installments, buy_createdat);
    if (!payment)
        return;
    // The line holds the amount in whole reais right-aligned in ten places, the installments
    // followed by "X", and the card's name in 32 places.
    pay_list->addItem(QStringLiteral("%1 %2X- %3")
                          .arg(PaymentAmount(*payment))
                          .arg(payment->installments)
                          .arg(CardName(pay_accountcardid)));
    // Appended at the same index as its list row, which pay_removeBtnClick relies on.
    payments.push_back(std::move(payment));
    // Payments feed the cost per 1K, so the figures follow the change.
    RefreshBuyFigures();
}

void TBatchBuyPanel::pay_removeBtnClick() {
    const int row = pay_list->currentRow();
    // With no row selected there is nothing to remove.
    if (row < 0)
        return;
    // takeItem hands the item back without deleting it, so it is deleted here, and the model at
    // the same index goes next to keep list and payments paired.
    delete pay_list->takeItem(row);
    payments.erase(payments.begin() + row);
    RefreshBuyFigures();
}
