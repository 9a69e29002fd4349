/*
 * Builds and drives the sales screen: a header with client, sale and closing dates, a totals box
 * beside it, and tabs for the sale's mile lines and its financial records. Each tab switches
 * between a list with new, change and remove buttons and an entry form. A loaded sale lives in
 * currentSale. The line and payment forms fill a scratch model that is validated and then replaces
 * the entry at editingLine or editingPayment, or is appended when that index is -1. Every such
 * change ends in recompute, which reads the header back, reprices each line from the inventory's
 * average cost on the sale day and redraws totals. Controls are found by object name, so the names
 * given while building must match those looked up later.
 */
#include "SaleVW.h"

#include "base/Exception.h"
#include "base/UserLocale.h"
#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/PlanTypeRepo.h"
#include "points/InventoryRepo.h"
#include "registers/AccountClubRepo.h"
#include "registers/ClientRepo.h"
#include "registers/ClubQuoteRepo.h"
#include "screens/EditFields.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Looks a widget up by object name; callers dereference the result at once, so every name passed
// here must be one given while the screen was built.
template <typename T> T* child(QWidget* root, const char* name) {
    return root->findChild<T*>(QLatin1String(name));
}

// The list of a tab with its new, change and remove buttons, and the form that fills it.
struct TSubList {
    QStackedWidget* pages;
    QTreeWidget* list;
    QWidget* form;
};

// Page 0 of the stack is the list with its button bar and page 1 the empty form the caller fills.
// Buttons take the icons in order (new, details, trash), so at most three buttons may be passed.
TSubList subList(QWidget* tab, const char* pagesName, const char* listName, const QString& schema,
                 const std::vector<std::pair<const char*, QString>>& buttons, QStyle* style) {
    auto* layout = new QVBoxLayout(tab);
    auto* pages = new QStackedWidget(tab);
    pages->setObjectName(QLatin1String(pagesName));
    auto* consult = new QWidget(pages);
    auto* consultLayout = new QVBoxLayout(consult);
    auto* bar = new QWidget(consult);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileIcon, QStyle::SP_FileDialogDetailedView,
                                            QStyle::SP_TrashIcon};
    for (size_t i = 0; i < buttons.size(); ++i) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(buttons[i].first));
        button->setToolTip(buttons[i].second);
        button->setIcon(style->standardIcon(icons[i]));
        button->setAutoRaise(true);
        row->addWidget(button);
    }
    row->addStretch();
    consultLayout->addWidget(bar);
    auto* list = new QTreeWidget(consult);
    list->setObjectName(QLatin1String(listName));
    // The schema names the columns the list shows for the sale's lines or payments.
    TBaseForm::SetupListView(schema, list);
    consultLayout->addWidget(list);
    pages->addWidget(consult);
    auto* form = new QWidget(pages);
    pages->addWidget(form);
    layout->addWidget(pages);
    return {pages, list, form};
}

// "Incluir" and "Cancelar" at the foot of a form.
void formButtons(QWidget* form, const char* post, const char* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (const auto& [name, text] : {std::pair{post, QStringLiteral("Incluir")},
                                     std::pair{cancel, QStringLiteral("Cancelar")}}) {
        auto* button = new QPushButton(text, form);
        button->setObjectName(QLatin1String(name));
        row->addWidget(button);
    }
    // The form must already carry a QFormLayout when this runs; the static_cast does not check.
    static_cast<QFormLayout*>(form->layout())->addRow(row);
}

int currentIndex(const QTreeWidget* list) {
    // Gives -1 when nothing is selected. Lists are filled in vector order with top-level items
    // only, so the index is also the position in currentSale's vectors.
    return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}

} // namespace

TSaleView::TSaleView(QWidget* parent)
    : TRegisterView(QStringLiteral("Vendas"), QStringLiteral("Vendas"), QStringLiteral("Vendas"),
                    parent),
      repo(TSingleton<TSalesRepo>::GetInstance()), currentSale(std::make_unique<TSalesModel>()) {
    // Reopening reverses the selected sale in the repository and refreshes the grid.
    ToolButton1 = AddToolButton(
        toolbar, "ToolButton1",
        QStringLiteral("Reabrir venda (Volta estoque dos pontos e exclui as contas cadastradas)"),
        QStyle::SP_MediaSkipBackward, [this] { reopenSale(); });
    auto* layout = new QVBoxLayout(formFields);
    // the totals beside the sale's header: in sight whatever the tabs below hold
    auto* top = new QHBoxLayout;
    top->addWidget(buildHeader(), 0, Qt::AlignTop);
    top->addSpacing(24);
    top->addWidget(buildTotals(), 0, Qt::AlignTop);
    top->addStretch();
    layout->addLayout(top);
    pageItems = new QTabWidget(formFields);
    pageItems->setObjectName(QStringLiteral("pageItems"));
    pageItems->addTab(buildMilesTab(), QStringLiteral("Milhas"));
    pageItems->addTab(buildFinancialTab(), QStringLiteral("Financeiro"));
    auto* tickets = new QWidget(pageItems);
    pageItems->addTab(tickets, QStringLiteral("Passagens"));
    pageItems->setTabVisible(2, false); // ticket sales have no screen
    layout->addWidget(pageItems, 1);
}

TSaleView::~TSaleView() = default;

TBaseData* TSaleView::OpenGrid() {
    // A valid first date means a date range was chosen, so the grid lists sales finished in that
    // range instead of the active ones.
    return m_finishedFirst.isValid()
               ? repo->GetDataSetFinishedBetween(m_finishedFirst, m_finishedLast)
               : repo->GetDataSetActives();
}

void TSaleView::ShowFinishedBetween(QDate first, QDate last) {
    m_finishedFirst = first;
    m_finishedLast = last;
    page->setCurrentWidget(abaGrid);
    if (GridDataSet()) // once shown; else its first showing opens the list so
        SetGridDataSet(OpenGrid());
}

void TSaleView::refreshBtnClick() {
    if (!m_finishedFirst.isValid())
        return TRegisterView::refreshBtnClick();
    // With a range, refresh drops it and goes back to the active sales; a second click then
    // refreshes normally.
    m_finishedFirst = m_finishedLast = QDate();
    SetGridDataSet(OpenGrid());
}

QWidget* TSaleView::buildHeader() {
    auto* header = new QWidget(formFields);
    TEditFields fields(header);
    fields.AddText(QStringLiteral("seq"), QStringLiteral("Número"))->setEnabled(false);
    fields.AddDropDownList(QStringLiteral("clientId"), QStringLiteral("Cliente"));
    // the line form's quote follows the sale's day
    connect(fields.AddMasked(QStringLiteral("soldAt"), QStringLiteral("Data venda"), DateMask),
            &QLineEdit::editingFinished, this, [this] {
                // The average cost and the quote both depend on the sale date, so an open line
                // form redraws its figures when the date changes.
                if (milesPages->currentIndex() == 1)
                    TryPointing([this] { milesFiguresExit(); });
            });
    finished = new QCheckBox(QStringLiteral("Finalizar venda"), header);
    finished->setObjectName(QStringLiteral("finished"));
    finished->setProperty("tag", TEditFields::kTag);
    static_cast<QFormLayout*>(header->layout())->addRow(finished);
    fields.AddMasked(QStringLiteral("finishedAt"), QStringLiteral("Data de fechamento"), DateMask)
        ->setEnabled(false);
    // clicked fires only on user action, so ObjectToControls setting the box during a load does
    // not rewrite the closing date.
    connect(finished, &QCheckBox::clicked, this,
            [this] { TryPointing([this] { finishedClick(); }); });
    return header;
}

QWidget* TSaleView::buildMilesTab() {
    auto* tab = new QWidget;
    const TSubList parts = subList(tab, "milesPages", "mileList", QStringLiteral("sales_miles"),
                                   {{"newSaleMiles", QStringLiteral("Nova linha")},
                                    {"ToolButton2", QStringLiteral("Alterar linha")},
                                    {"milesRemoveBtn", QStringLiteral("Remover linha")}},
                                   style());
    milesPages = parts.pages;
    mileList = parts.list;
    TEditFields fields(parts.form);
    fields.AddDropDownList(QStringLiteral("miles_accountClubId"), QStringLiteral("Qual conta?"));
    TEditQx* quantity = fields.AddMoney(QStringLiteral("miles_quantity"),
                                        ThousandsCaption(QStringLiteral("Quantidade")));
    quantity->setFormatSize(QStringLiteral("0.3"));
    auto* form = static_cast<QFormLayout*>(parts.form->layout());
    auto* more = new QHBoxLayout;
    for (const auto& [name, text, amount] :
         {std::tuple{"SpeedButton1", QStringLiteral("+10K"), 10.0},
          std::tuple{"SpeedButton2", QStringLiteral("+100K"), 100.0}}) {
        auto* button = new QPushButton(text, parts.form);
        button->setObjectName(QLatin1String(name));
        more->addWidget(button);
        // A structured binding cannot be captured before C++20, hence the copy into amount. The
        // field counts thousands, so "+10K" on 5 gives 15.
        connect(button, &QPushButton::clicked, this, [quantity, amount = amount] {
            quantity->setAsValue(ValueOrZero(quantity) + amount);
        });
    }
    more->addWidget(NewPointsHint(parts.form, quantity));
    more->addStretch();
    form->addRow(QString(), more);
    TEditQx* price = fields.AddMoney(QStringLiteral("miles_price"), QStringLiteral("Valor pago"));
    TEditQx* passengers =
        fields.AddInteger(QStringLiteral("miles_passagercount"), QStringLiteral("Passageiros"));
    miles_cost = new QLabel(parts.form);
    miles_totalCost = new QLabel(parts.form);
    miles_profit = new QLabel(parts.form);
    miles_unitPrice = new QLabel(parts.form);
    miles_quote = new QLabel(parts.form);
    for (const auto& [label, name, caption] :
         {std::tuple{miles_cost, "miles_cost", QStringLiteral("Custo 1k  =")},
          std::tuple{miles_totalCost, "miles_totalCost", QStringLiteral("Custo Total  =")},
          std::tuple{miles_profit, "miles_profit", QStringLiteral("Lucro  =")},
          std::tuple{miles_unitPrice, "miles_unitPrice", QStringLiteral("Preço 1k  =")},
          std::tuple{miles_quote, "miles_quote", QStringLiteral("Cotação 1k  =")}}) {
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // a figure needs its room before it is known: the form keeps sizes as first laid out
        label->setMinimumWidth(
            label->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,000")) + 8);
        form->addRow(caption, label);
    }
    formButtons(parts.form, "milesPostBtn", "milesCancelBtn");
    // Leaving any of the three figures redraws the line's cost, profit, unit price and quote.
    for (TEditQx* figure : {quantity, price, passengers})
        connect(figure, &QLineEdit::editingFinished, this,
                [this] { TryPointing([this] { milesFiguresExit(); }); });
    connect(child<QComboBox>(parts.form, "miles_accountClubId"), &QComboBox::activated, this,
            [this] { TryPointing([this] { milesFiguresExit(); }); });
    connect(child<QToolButton>(tab, "newSaleMiles"), &QToolButton::clicked, this,
            [this] { TryPointing([this] { newSaleMilesClick(); }); });
    connect(child<QToolButton>(tab, "ToolButton2"), &QToolButton::clicked, this,
            [this] { TryPointing([this] { editMilesLine(); }); });
    connect(child<QToolButton>(tab, "milesRemoveBtn"), &QToolButton::clicked, this,
            [this] { TryPointing([this] { milesRemoveBtnClick(); }); });
    connect(child<QPushButton>(tab, "milesPostBtn"), &QPushButton::clicked, this,
            [this] { TryPointing([this] { milesPostBtnClick(); }); });
    connect(child<QPushButton>(tab, "milesCancelBtn"), &QPushButton::clicked, this,
            [this] { milesPages->setCurrentIndex(0); });
    return tab;
}

QWidget* TSaleView::buildFinancialTab() {
    auto* tab = new QWidget;
    const TSubList parts =
        subList(tab, "financialPages", "financialList", QStringLiteral("sales_payment"),
                {{"finanAddBtn", QStringLiteral("Novo registro financeiro")},
                 {"ToolButton3", QStringLiteral("Alterar registro financeiro")},
                 {"finanRemoveBtn", QStringLiteral("Remover registro financeiro")}},
                style());
    financialPages = parts.pages;
    financialList = parts.list;
    TEditFields fields(parts.form);
    QComboBox* plan =
        fields.AddDropDownList(QStringLiteral("pay_planid"), QStringLiteral("Tipo de operação"));
    fields.AddMoney(QStringLiteral("pay_amount"), QStringLiteral("Valor"));
    auto* form = static_cast<QFormLayout*>(parts.form->layout());
    auto* terms = new QHBoxLayout;
    QLineEdit* installments = NewMaskedEdit(parts.form, "pay_installments", QString());
    QLineEdit* days = NewMaskedEdit(parts.form, "pay_daysToPay", QString());
    for (QLineEdit* edit : {installments, days}) {
        // Drops any validator the masked edit came with, so both fields take free text that
        // paymentTermsExit reads with toInt.
        edit->setValidator(nullptr);
        edit->setMaximumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 16);
        terms->addWidget(edit);
    }
    terms->addStretch();
    form->addRow(QStringLiteral("Parcelas ou Dias"), terms);
    pay_accountcardidLabel = new QLabel(QStringLiteral("Como vai pagar"), parts.form);
    pay_accountcardidLabel->setObjectName(QStringLiteral("pay_accountcardidLabel"));
    QComboBox* card = NewDropDownList(parts.form, "pay_accountcardid");
    form->addRow(pay_accountcardidLabel, card);
    fields.AddText(QStringLiteral("pay_historic"), QStringLiteral("Mais detalhes"), 50);
    pay_firstDate = new QLabel(parts.form);
    pay_firstDate->setObjectName(QStringLiteral("pay_firstDate"));
    form->addRow(QStringLiteral("Primeiro vencimento"), pay_firstDate);
    formButtons(parts.form, "payPostBtn", "payCancelBtn");

    connect(plan, &QComboBox::activated, this,
            [this] { TryPointing([this] { pay_planidChange(); }); });
    // Leaving the installments field zeroes the days, and leaving the days field zeroes the
    // installments; changing the card counts as leaving installments.
    connect(installments, &QLineEdit::editingFinished, this,
            [this] { TryPointing([this] { paymentTermsExit(true); }); });
    connect(days, &QLineEdit::editingFinished, this,
            [this] { TryPointing([this] { paymentTermsExit(false); }); });
    connect(card, &QComboBox::activated, this,
            [this] { TryPointing([this] { paymentTermsExit(true); }); });
    connect(child<QToolButton>(tab, "finanAddBtn"), &QToolButton::clicked, this,
            [this] { TryPointing([this] { finanAddBtnClick(); }); });
    connect(child<QToolButton>(tab, "ToolButton3"), &QToolButton::clicked, this,
            [this] { TryPointing([this] { editPayment(); }); });
    connect(child<QToolButton>(tab, "finanRemoveBtn"), &QToolButton::clicked, this,
            [this] { TryPointing([this] { finanRemoveBtnClick(); }); });
    connect(child<QPushButton>(tab, "payPostBtn"), &QPushButton::clicked, this,
            [this] { TryPointing([this] { payPostBtnClick(); }); });
    connect(child<QPushButton>(tab, "payCancelBtn"), &QPushButton::clicked, this,
            [this] { financialPages->setCurrentIndex(0); });
    return tab;
}

QWidget* TSaleView::buildTotals() {
    auto* totals = new QWidget(formFields);
    TEditFields fields(totals);
    fields.AddMoney(QStringLiteral("total"), QStringLiteral("Total venda"))->setEnabled(false);
    fields.AddMoney(QStringLiteral("totalCost"), QStringLiteral("Custo total"))->setEnabled(false);
    profit = fields.AddMoney(QStringLiteral("profit"), QStringLiteral("Lucro"));
    profit->setProperty("tag", 0); // worked out, never read back
    profit->setEnabled(false);
    return totals;
}

// ---- the sale ---------------------------------------------------------------------------

void TSaleView::LoadRecord(bool isNew) {
    // Every load rebuilds the client, membership, plan and card lists, so the combos reflect
    // records added since the last sale was opened.
    currentSale = isNew ? std::make_unique<TSalesModel>() : repo->GetModelById(CurrentId());
    clients = TSingleton<TClientRepo>::GetInstance()->GetListModel();
    FillObjects(child<QComboBox>(formFields, "clientId"), clients);
    memberships = TSingleton<TAccountClubRepo>::GetInstance()->GetListModel();
    FillObjects(child<QComboBox>(formFields, "miles_accountClubId"), memberships);

    plans.clear();
    for (auto& plan : TSingleton<TPlanTypeRepo>::GetInstance()->GetByKind({kRevenue, kExpense}))
        plans.push_back(std::move(plan));
    auto* planList = child<QComboBox>(formFields, "pay_planid");
    planList->clear();
    for (const auto& plan : plans)
        planList->addItem(plan->name, ObjectItemData(plan.get()));
    cards.clear();
    // A card with no id named "Nenhum" sits at index 0, so "no card" can be chosen and cardWithId
    // has a fallback.
    cards.push_back(std::make_shared<TAccountCardModel>());
    cards.front()->name = QStringLiteral("Nenhum");
    for (auto& card : TSingleton<TAccountCardRepo>::GetInstance()->GetListModel(false))
        cards.push_back(std::move(card));
    auto* cardList = child<QComboBox>(formFields, "pay_accountcardid");
    cardList->clear();
    for (const auto& card : cards)
        cardList->addItem(card->name, ObjectItemData(card.get()));

    mileList->clear();
    for (const auto& line : currentSale->miles)
        AddListItem(line.get(), mileList);
    financialList->clear();
    for (const auto& payment : currentSale->payments) {
        // Each payment is pointed at the shared plan and card objects of these lists, so
        // showTotals can read a plan's kind and the list can show the names. The empty-id check
        // keeps "Nenhum" from matching a payment with no card.
        for (const auto& plan : plans)
            if (plan->id == payment->planId)
                payment->setPlan(plan);
        for (const auto& card : cards)
            if (!card->id.isEmpty() && card->id == payment->accountCardId)
                payment->setCreditCard(card);
        AddListItem(payment.get(), financialList);
    }
    milesPages->setCurrentIndex(0);
    financialPages->setCurrentIndex(0);
    pageItems->setCurrentIndex(0);
    // A sale counts as finished exactly when it has a closing date.
    currentSale->finished = !currentSale->finishedAt.isNull();
    // Totals are worked out before the controls are filled, so the read-only totals show current
    // figures.
    currentSale->UpdateTotalCost();
    ObjectToControls(currentSale.get(), TEditFields::kTag);
    // typable only while the box is being ticked: never as the previous sale left it
    child<QLineEdit>(formFields, "finishedAt")->setEnabled(false);
    showTotals();
    lockFinished(currentSale->finished);
}

void TSaleView::lockFinished(bool locked) {
    // A finished sale freezes its header, the closing checkbox, every line and payment button and
    // saving; the reopen button on the toolbar stays usable.
    for (const char* name : {"clientId", "soldAt", "finished", "newSaleMiles", "ToolButton2",
                             "milesRemoveBtn", "finanAddBtn", "ToolButton3", "finanRemoveBtn"})
        child<QWidget>(formFields, name)->setEnabled(!locked);
    saveBtn->setEnabled(!locked);
}

// A line's price and profit come from the receipts: without any they are not shown.
void TSaleView::showTotals() {
    // Profit is written first because the profit edit has tag 0 and is skipped by
    // ObjectToControls.
    profit->setAsMoney(currentSale->profit());
    // Price and profit count as known once any payment's plan is a revenue; expenses alone do not.
    const bool received = std::any_of(
        currentSale->payments.begin(), currentSale->payments.end(),
        [](const auto& payment) { return payment->plan() && payment->plan()->kind == kRevenue; });
    const QString hint =
        received
            ? QString()
            : QStringLiteral("Inclua os recebimentos na aba Financeiro para ver preço e lucro");
    const QStringList derived{QStringLiteral("Preço"), QStringLiteral("Lucro")};
    // Columns are picked by their header text, so a line's price and profit are blanked only while
    // the schema keeps the captions "Preço" and "Lucro".
    for (int i = 0; i < int(currentSale->miles.size()); ++i) {
        FillListItem(currentSale->miles[size_t(i)].get(), mileList, i);
        QTreeWidgetItem* item = mileList->topLevelItem(i);
        for (int column = 0; column < mileList->columnCount(); ++column)
            if (derived.contains(mileList->headerItem()->text(column))) {
                if (!received)
                    item->setText(column, QString());
                item->setToolTip(column, hint);
            }
    }
}

double TSaleView::averageCost(const QString& membership) const {
    // The inventory lookup is dereferenced directly, so it must return an object for any
    // membership and date passed in.
    return TSingleton<TInventoryRepo>::GetInstance()
        ->GetLastByDate(membership, currentSale->soldAt)
        ->averageCost;
}

void TSaleView::readSale() {
    ControlsToObject(currentSale.get(), TEditFields::kTag);
    auto* clientList = child<QComboBox>(formFields, "clientId");
    // The cast relies on LoadRecord having filled the client combo from clients; with no client
    // chosen the sale's client is left as it was.
    if (const auto* client = static_cast<const TClientModel*>(
            ComboItemObject(clientList, clientList->currentIndex()))) {
        currentSale->client.id = client->id;
        currentSale->client.name = client->name;
        currentSale->client.nickName = client->nickName;
    }
    // Every line is repriced at the sale date's average cost, so changing the date changes the
    // cost of all lines.
    for (const auto& line : currentSale->miles)
        line->UpdateCost(averageCost(line->accountClubId));
}

void TSaleView::recompute() {
    readSale();
    currentSale->UpdateTotalCost();
    ObjectToControls(currentSale.get(), TEditFields::kTag);
    showTotals();
}

void TSaleView::finishedClick() {
    auto* closing = child<QLineEdit>(formFields, "finishedAt");
    // Ticking copies the sale date into the closing date and makes it editable; unticking clears
    // and disables it.
    closing->setEnabled(finished->isChecked());
    closing->setText(finished->isChecked() ? child<QLineEdit>(formFields, "soldAt")->text()
                                           : QString());
}

void TSaleView::saveBtnClick() {
    readSale();
    QString error, property;
    if (!currentSale->Valid(error, property))
        throw Exception(error, property);
    // Only a successful post counts as saved and tells the inventory that sale costs changed.
    if (repo->Post(*currentSale)) {
        Saved();
        TSingleton<TInventoryRepo>::GetInstance()->TellSaleCostChanges();
    }
}

void TSaleView::reopenSale() {
    if (!HasRecord())
        return;
    // The grid is refreshed and the inventory told only when the reversal succeeds.
    if (repo->Reverse(CurrentId())) {
        GridDataSet()->Refresh();
        TSingleton<TInventoryRepo>::GetInstance()->TellSaleCostChanges();
    }
}

void TSaleView::removeBtnClick() {
    // The base removal is never called: a sale is changed by reopening it, not deleted.
    if (HasRecord())
        MsgWarning(QStringLiteral("Vendas não são excluídas: reabra a venda para alterá-la."));
}

// ---- lines ------------------------------------------------------------------------------

void TSaleView::newSaleMilesClick() {
    TSaleMilesModel empty;
    // Fields named with the miles_ prefix take the empty line's values.
    ObjectToControls(formFields, &empty, TEditFields::kTag, QStringLiteral("miles_"));
    for (QLabel* label : {miles_cost, miles_totalCost, miles_profit, miles_unitPrice, miles_quote})
        label->clear();
    // -1 makes milesPostBtnClick append the line instead of replacing one.
    editingLine = -1;
    milesPages->setCurrentIndex(1);
}

void TSaleView::editMilesLine() {
    const int index = currentIndex(mileList);
    if (index < 0)
        return;
    ObjectToControls(formFields, currentSale->miles[size_t(index)].get(), TEditFields::kTag,
                     QStringLiteral("miles_"));
    editingLine = index;
    milesPages->setCurrentIndex(1);
}

void TSaleView::milesRemoveBtnClick() {
    const int index = currentIndex(mileList);
    if (index < 0)
        return;
    // The vector and the list are erased at the same index, which keeps their positions aligned
    // for later edits.
    currentSale->miles.erase(currentSale->miles.begin() + index);
    delete mileList->takeTopLevelItem(index);
}

void TSaleView::milesFiguresExit() {
    TSaleMilesModel line;
    // Reads a scratch line from the form and the header into currentSale, so the sale date used
    // below is the one currently typed.
    ControlsToObject(formFields, &line, TEditFields::kTag, QStringLiteral("miles_"));
    ControlsToObject(currentSale.get(), TEditFields::kTag);
    // The quote is shown before the cost checks, so the unit price appears even when the cost
    // cannot be worked out.
    showQuote(line);
    // !(quantity > 0) also stops on a NaN quantity. Without a membership, date, positive quantity
    // and positive price, the cost labels keep their text.
    if (line.accountClubId.isEmpty() || currentSale->soldAt.isNull() || !(line.quantity > 0) ||
        line.price <= Money())
        return;
    line.UpdateCost(averageCost(line.accountClubId));
    miles_cost->setText(FormatNumber(line.cost, 3));
    miles_totalCost->setText(line.totalCost.format());
    miles_profit->setText(line.profit.format());
}

void TSaleView::showQuote(const TSaleMilesModel& line) {
    miles_unitPrice->clear();
    miles_quote->clear();
    const auto membership =
        std::find_if(memberships.begin(), memberships.end(),
                     [&](const auto& listed) { return listed->id == line.accountClubId; });
    if (membership == memberships.end() || currentSale->soldAt.isNull() || !(line.quantity > 0) ||
        line.price <= Money())
        return;
    // ratios of the exact figures, rounded only where shown
    const double unitPrice = line.price.toDouble() / line.quantity;
    miles_unitPrice->setText(FormatNumber(unitPrice, 3));
    // Looks up the quote of the membership's club on the sale day; when there is none the label
    // says so.
    const auto quote = TSingleton<TClubQuoteRepo>::GetInstance()->QuoteAt((*membership)->clubId,
                                                                          currentSale->soldAt);
    miles_quote->setText(
        quote ? QStringLiteral("R$ %1 em %2 (%3%)")
                    .arg(quote->price.format(),
                         quote->quotedAt.date().toString(QStringLiteral("dd/MM/yyyy")),
                         FormatNumber(100 * unitPrice / quote->price.toDouble(), 1))
              : QStringLiteral("sem cotação"));
}

void TSaleView::milesPostBtnClick() {
    auto line = std::make_unique<TSaleMilesModel>();
    ControlsToObject(formFields, line.get(), TEditFields::kTag, QStringLiteral("miles_"));
    QString error;
    // A line the model refuses raises an exception and leaves the form open as typed.
    if (!line->Valid(error))
        throw Exception(error);
    auto* membership = child<QComboBox>(formFields, "miles_accountClubId");
    if (const auto* chosen = static_cast<const TAccountClubModel*>(
            ComboItemObject(membership, membership->currentIndex())))
        line->setAccClub(*chosen);
    const QString included = line->accountClubId;
    // what the sale takes from the membership with this line
    double taken = line->quantity;
    for (size_t i = 0; i < currentSale->miles.size(); ++i)
        if (int(i) != editingLine && currentSale->miles[i]->accountClubId == included)
            taken += currentSale->miles[i]->quantity;
    TInventoryRepo* inventory = TSingleton<TInventoryRepo>::GetInstance();
    if (!inventory->ExpiredShortfallOf(included, currentSale->soldAt, taken).Accepted())
        return; // the line stays out of the sale
    if (editingLine >= 0 && editingLine < int(currentSale->miles.size())) {
        // A replaced line keeps the id of the line it replaces, so the repository updates that
        // line rather than adding one.
        line->id = currentSale->miles[size_t(editingLine)]->id;
        currentSale->miles[size_t(editingLine)] = std::move(line);
    } else {
        currentSale->miles.push_back(std::move(line));
        AddListItem(currentSale->miles.back().get(), mileList);
    }
    editingLine = -1;
    // recompute ends in showTotals, which refills every list row; that is what shows the new
    // figures of a replaced line.
    recompute();
    milesPages->setCurrentIndex(0);
    // finishing would be refused: the user learns it now
    const QString shortfall = inventory->ShortfallOf(included, currentSale->soldAt, taken);
    if (!shortfall.isEmpty())
        MsgWarning(shortfall);
}

// ---- payments ---------------------------------------------------------------------------

std::shared_ptr<const TPlanTypeModel> TSaleView::chosenPlan() const {
    const int index = child<QComboBox>(formFields, "pay_planid")->currentIndex();
    // Relies on the combo holding the plans in vector order, as LoadRecord adds them; no selection
    // gives null.
    return index >= 0 && index < int(plans.size()) ? plans[size_t(index)] : nullptr;
}

std::shared_ptr<const TAccountCardModel> TSaleView::cardWithId(const QString& id) const {
    for (const auto& card : cards)
        if (!id.isEmpty() && card->id == id)
            return card;
    // An empty or unknown id falls back to the front entry, the "Nenhum" card added in LoadRecord.
    return cards.empty() ? nullptr : cards.front();
}

void TSaleView::finanAddBtnClick() {
    TSalePaymentModel empty;
    ObjectToControls(formFields, &empty, TEditFields::kTag, QStringLiteral("pay_"));
    pay_firstDate->clear();
    editingPayment = -1;
    // Sets the card list's state for the blank form before it is shown.
    pay_planidChange();
    financialPages->setCurrentIndex(1);
}

void TSaleView::editPayment() {
    const int index = currentIndex(financialList);
    if (index < 0)
        return;
    ObjectToControls(formFields, currentSale->payments[size_t(index)].get(), TEditFields::kTag,
                     QStringLiteral("pay_"));
    // the card list as the payment's plan has it, its card still chosen
    pay_planidChange();
    // Set after pay_planidChange, in the same way finanAddBtnClick sets -1, so the index marks the
    // payment being changed.
    editingPayment = index;
    financialPages->setCurrentIndex(1);
}

void TSaleView::finanRemoveBtnClick() {
    const int index = currentIndex(financialList);
    if (index < 0)
        return;
    currentSale->payments.erase(currentSale->payments.begin() + index);
    delete financialList->takeTopLevelItem(index);
}

// a card pays only a fee
void TSaleView::pay_planidChange() {
    const auto plan = chosenPlan();
    // Only an expense plan enables the card list; any other plan also clears its choice.
    const bool fee = plan && plan->kind == kExpense;
    auto* card = child<QComboBox>(formFields, "pay_accountcardid");
    card->setEnabled(fee);
    if (!fee)
        card->setCurrentIndex(-1);
    pay_accountcardidLabel->setText(fee ? QStringLiteral("Como vai pagar") : QString());
}

void TSaleView::readPayment(TSalePaymentModel& payment) const {
    ControlsToObject(formFields, &payment, TEditFields::kTag, QStringLiteral("pay_"));
    payment.setPlan(chosenPlan());
}

void TSaleView::paymentTermsExit(bool installmentsLeft) {
    auto* installments = child<QLineEdit>(formFields, "pay_installments");
    auto* days = child<QLineEdit>(formFields, "pay_daysToPay");
    // installments and days to pay exclude each other
    if (installments->text().toInt() > 0 && days->text().toInt() > 0)
        (installmentsLeft ? days : installments)->setText(QStringLiteral("0"));
    TSalePaymentModel payment;
    readPayment(payment);
    // The scratch payment gets its card, or "Nenhum", before its first due date is worked out.
    payment.setCreditCard(cardWithId(payment.accountCardId));
    ControlsToObject(currentSale.get(), TEditFields::kTag);
    // With no sale date the label keeps its previous text.
    if (!currentSale->soldAt.isNull())
        pay_firstDate->setText(payment.firstInstallment(currentSale->soldAt)
                                   .date()
                                   .toString(QStringLiteral("dd/MM/yyyy")));
}

void TSaleView::payPostBtnClick() {
    auto payment = std::make_unique<TSalePaymentModel>();
    readPayment(*payment);
    QString error;
    if (!payment->Valid(error))
        throw Exception(error);
    payment->setCreditCard(cardWithId(payment->accountCardId));
    // As with lines, a valid index replaces the payment in place, keeping its id, and redraws its
    // row; anything else appends.
    if (editingPayment >= 0 && editingPayment < int(currentSale->payments.size())) {
        payment->id = currentSale->payments[size_t(editingPayment)]->id;
        currentSale->payments[size_t(editingPayment)] = std::move(payment);
        FillListItem(currentSale->payments[size_t(editingPayment)].get(), financialList,
                     editingPayment);
    } else {
        currentSale->payments.push_back(std::move(payment));
        AddListItem(currentSale->payments.back().get(), financialList);
    }
    editingPayment = -1;
    // recompute reads the header and redraws totals, so a new receipt can reveal the lines' price
    // and profit.
    recompute();
    financialPages->setCurrentIndex(0);
}
