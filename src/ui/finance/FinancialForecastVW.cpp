/*
 * Runs the register screen of payables and receivables. OpenGrid lists the open forecasts, or the
 * due payables set by ShowPayablesDue; the edit form built in the constructor is filled by
 * LoadRecord and saved through the post use case. Toolbar buttons and context actions pay, reverse
 * or move a due date, each wrapped in TryRun so thrown errors are shown. Paying uses a hidden side
 * page: payForecast loads currentFinancial and derives currentPayment from it, payAmountExit
 * compares the typed amount with currentFinancial->amount, and confirming or going back returns to
 * the grid. Rows with a card are refused for payment and reversal.
 */
#include "FinancialForecastVW.h"

#include "FinanceFields.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "finance/AdjustDueDateUseCase.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/FinancialPaymentUseCase.h"
#include "finance/HelperConverter.h"
#include "finance/PostFinancialForecastUseCase.h"
#include "finance/RemoveFinancialForecastUseCase.h"
#include "finance/ReopenForeCastUseCase.h"
#include "screens/DataGrid.h"
#include "screens/EditFields.h"
#include "screens/qx_edits_dx.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each call goes to the same shared repository instance.
TFinancialForecastRepo* repo() {
    return TSingleton<TFinancialForecastRepo>::GetInstance();
}

} // namespace

TFinancialForecastView::TFinancialForecastView(QWidget* parent)
    : TRegisterView(QStringLiteral("Contas a receber e pagar"), QStringLiteral("Financeiro"),
                    QStringLiteral("Registro de conta"), parent),
      currentFinancial(std::make_unique<TFinancialForecastModel>()),
      currentPayment(std::make_unique<TFinancialPaymentModel>()) {
    // Clicks go through TryRun, so an Exception thrown by payForecast or reverseForecast is shown
    // to the user instead of leaving the slot.
    ToolButton1 = AddToolButton(toolbar, "ToolButton1", QStringLiteral("Quitar conta"),
                                QStyle::SP_DialogApplyButton);
    connect(ToolButton1, &QToolButton::clicked, this,
            [this] { TryRun([this] { payForecast(); }); });
    ToolButton3 = AddToolButton(toolbar, "ToolButton3", QStringLiteral("Estornar conta quitada"),
                                QStyle::SP_ArrowBack);
    connect(ToolButton3, &QToolButton::clicked, this,
            [this] { TryRun([this] { reverseForecast(); }); });

    contextMenu->addSeparator();
    // The two actions call AdjustDueDate with 1 and -1, moving the due date of the row a month
    // forward or back.
    AjustarMesSeguinte =
        contextMenu->addAction(QStringLiteral("Ajustar vencimento para o mes seguinte"));
    AjustarMesSeguinte->setObjectName(QStringLiteral("Ajustarvencimentoparaomesseguinte1"));
    AjustarMesAnterior =
        contextMenu->addAction(QStringLiteral("Ajustar vencimento para o mes anterior"));
    AjustarMesAnterior->setObjectName(QStringLiteral("Ajustarvencimentoparaomesanterior1"));
    connect(AjustarMesSeguinte, &QAction::triggered, this,
            [this] { TryRun([this] { AdjustDueDate(1); }); });
    connect(AjustarMesAnterior, &QAction::triggered, this,
            [this] { TryRun([this] { AdjustDueDate(-1); }); });

    TEditFields fields(formFields);
    // directionExit runs when the direction field is left; it shows or hides the card row and
    // refills the plans.
    const TSeqAndDirection opening = AddSeqAndDirection(fields, this, [this] { directionExit(); });
    seq = opening.seq;
    direction = opening.direction;
    eventDay =
        fields.AddMasked(QStringLiteral("eventDay"), QStringLiteral("Data evento"), DateMask);
    planid = fields.AddDropDownList(QStringLiteral("planid"), QStringLiteral("Plano de contas"));
    planid->setMinimumContentsLength(30);

    // The card combo gets a panel of its own so its whole form row can be hidden; LoadRecord and
    // directionExit show it only while the direction is goOut.
    panelCartao = new QWidget(formFields);
    panelCartao->setObjectName(QStringLiteral("panelCartao"));
    auto* cardRow = new QHBoxLayout(panelCartao);
    cardRow->setContentsMargins(0, 0, 0, 0);
    accountCardId = new QComboBox(panelCartao);
    accountCardId->setObjectName(QStringLiteral("accountCardId"));
    accountCardId->setProperty("tag", 1);
    accountCardId->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    cardRow->addWidget(accountCardId);
    cardRow->addStretch();
    static_cast<QFormLayout*>(formFields->layout())
        ->addRow(QStringLiteral("Cartão de Crédito"), panelCartao);

    // A temporary TFinanceFields on the same form, tagged TEditFields::kTag, adds the money edit
    // among the TEditFields rows; only the returned control is kept.
    amount = TFinanceFields(static_cast<QFormLayout*>(formFields->layout()), formFields,
                            TEditFields::kTag)
                 .AddMoney("amount", QStringLiteral("Valor"));
    dueat = fields.AddMasked(QStringLiteral("dueat"), QStringLiteral("1° Vencimento"), DateMask);
    splitInstallmentsQuantity = fields.AddText(QStringLiteral("splitInstallmentsQuantity"),
                                               QStringLiteral("Parcelamento"), 5);
    // Only digits can be typed; an empty entry also matches because of the *.
    splitInstallmentsQuantity->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    historic = fields.AddText(QStringLiteral("historic"), QStringLiteral("Histórico"), 1000);
    // At least 60 average characters wide, although up to 1000 may be typed.
    historic->setMinimumWidth(historic->fontMetrics().averageCharWidth() * 60);

    // The payment page is built last and added hidden to page.
    buildPayPage();
}

TFinancialForecastView::~TFinancialForecastView() = default;

void TFinancialForecastView::buildPayPage() {
    abaPay = new QWidget(page);
    abaPay->setObjectName(QStringLiteral("abaPay"));
    // Tag 1 and names starting with pay_ match the copies payForecast and payConfirmBtnClick make
    // of currentPayment with tag 1 and that prefix.
    TFinanceFields fields(abaPay, 1);
    pay_paidAt = fields.AddDate("pay_paidAt", QStringLiteral("Data pagamento"));
    pay_amount = fields.AddMoney("pay_amount", QStringLiteral("Valor pagamento"));
    // Named so payForecast can switch the caption between paying and receiving.
    lbPayAmount = fields.NameLabel(pay_amount, "lbPayAmount");
    // Leaving the amount recalculates the difference and the fields that depend on it at once.
    connect(pay_amount, &QLineEdit::editingFinished, this,
            [this] { TryRun([this] { payAmountExit(); }); });
    pay_difAmount = fields.AddMoney("pay_difAmount", QStringLiteral("Diferença"));
    // The difference is only computed by payAmountExit, never typed.
    pay_difAmount->setEnabled(false);
    pay_bankPlanId = fields.AddCombo("pay_bankPlanId", QStringLiteral("Banco de pagamento"));
    lbPayBank = fields.NameLabel(pay_bankPlanId, "lbPayBank");
    pay_historic = fields.AddText("pay_historic", QStringLiteral("Histórico"), kHistoricSize);
    pay_difPlanId = fields.AddCombo("pay_difPlanId", QStringLiteral("Lançar diferença como"));
    pay_difHistoric =
        fields.AddText("pay_difHistoric", QStringLiteral("Histórico da diferença"), kHistoricSize);
    payFinanUndoBtn = fields.AddButton("payFinanUndoBtn", QStringLiteral("Voltar"),
                                       [this] { payFinanUndoBtnClick(); });
    payConfirmBtn = fields.AddButton("payConfirmBtn", QStringLiteral("Confirmar"),
                                     [this] { payConfirmBtnClick(); });
    AddSidePage(*this, abaPay);
}

// Filters set by ShowPayablesDue take precedence; with none, the list shows only rows with status
// 0.
TBaseData* TFinancialForecastView::OpenGrid() {
    if (!m_dueFilters.empty())
        return repo()->SearchBase(m_dueFilters);
    return repo()->GetDataSetActives({QStringLiteral("f.status = 0")});
}

void TFinancialForecastView::ShowPayablesDue(QDate first, QDate last) {
    // Builds an equality filter on one field of the given type; each caller then sets its value or
    // changes the condition.
    const auto filter = [](const char* field, TFieldPropsType type) {
        TFilterProps made;
        made.field = QLatin1String(field);
        made.condition = QStringLiteral("=");
        made.type = type;
        return made;
    };
    TFilterProps open = filter("status", TFieldPropsType::ftInteger);
    open.isEnum = true;
    // Status and direction are compared as enum integers, by the number of fsOpen and of goOut.
    open.value = QString::number(fsOpen);
    TFilterProps out = filter("direction", TFieldPropsType::ftInteger);
    out.isEnum = true;
    out.value = QString::number(goOut);
    TFilterProps due = filter("dueat", TFieldPropsType::ftDate);
    // a range, or every day up to last
    due.condition = QStringLiteral("<=");
    // With first valid, date1 is first and date2 is last; with first null only date1 is set, to
    // last, so a null first and a last on the 31st give every due date up to the 31st.
    due.date1 = TDateTime::fromDate(first.isValid() ? first : last);
    if (first.isValid())
        due.date2 = TDateTime::fromDate(last);
    // Stored for OpenGrid, which uses them instead of the open list while they are not empty.
    m_dueFilters = {open, out, due};
    // The list tab is made current so the caller sees the result rather than an edit or payment
    // page.
    page->setCurrentWidget(abaGrid);
    if (GridDataSet()) // once shown; else its first showing searches so
        SetGridDataSet(OpenGrid());
}

void TFinancialForecastView::showEvent(QShowEvent* event) {
    // showEvent fires on every showing; m_searchable makes the setup below run only on the first.
    TRegisterView::showEvent(event);
    if (m_searchable)
        return;
    m_searchable = true;
    // every status is reached through the search panel
    searchEvent = [](const std::vector<TFilterProps>& filters) { repo()->SearchBase(filters); };
    // InitView runs at the first showing, after the search event is set.
    InitView(QStringLiteral("Financeiro"), QStringLiteral("Registro de conta"), true);
}

bool TFinancialForecastView::RowHasCard() const {
    // Reads the grid's current row, where an empty accountcardid means no card; callers check
    // HasRecord first.
    return !GridDataSet()->fstr(QStringLiteral("accountcardid")).isEmpty();
}

void TFinancialForecastView::LoadRecord(bool isNew) {
    // A new record starts from an empty model with the installment count editable; an existing one
    // is reloaded from the repository, with its plans filled for its own direction.
    if (isNew) {
        currentFinancial = std::make_unique<TFinancialForecastModel>();
        splitInstallmentsQuantity->setEnabled(true);
        // The tag decides whether the copy to and from the model includes this field; an existing
        // record gets tag 0 because the field then shows installment/quantity text, not a count to
        // save.
        splitInstallmentsQuantity->setProperty("tag", 1);
        planid->clear();
        plans.clear();
    } else {
        currentFinancial = repo()->GetModel(CurrentId());
        FillPlanCombo(planid, currentFinancial->direction, plans);
        splitInstallmentsQuantity->setProperty("tag", 0);
        splitInstallmentsQuantity->setEnabled(false);
    }
    // The direction can be chosen only on a new record.
    direction->setEnabled(isNew);
    FillCardCombo(accountCardId, true, cards);
    // Copied after the combos are filled, so the record's plan and card can be selected among
    // their items.
    ObjectToControls(currentFinancial.get(), TEditFields::kTag);
    if (isNew) {
        // A new record starts with no direction, so saveBtnClick refuses it until one is picked,
        // and the card row stays hidden because -1 is not goOut.
        direction->setCurrentIndex(-1);
    } else {
        // Installment 2 of 5, for example, shows as 2/5.
        splitInstallmentsQuantity->setText(QStringLiteral("%1/%2")
                                               .arg(currentFinancial->installment)
                                               .arg(currentFinancial->quantityInstallments));
    }
    static_cast<QFormLayout*>(formFields->layout())
        ->setRowVisible(panelCartao, direction->currentIndex() == goOut);
}

void TFinancialForecastView::directionExit() {
    const int chosen = direction->currentIndex();
    // Run on each exit: the card row follows the direction, and the plans are refilled only when a
    // direction is chosen.
    static_cast<QFormLayout*>(formFields->layout())->setRowVisible(panelCartao, chosen == goOut);
    if (chosen >= 0)
        FillPlanCombo(planid, chosen, plans);
}

void TFinancialForecastView::saveBtnClick() {
    // Checked before ControlsToObject, so a record without a direction is never copied or
    // validated.
    if (direction->currentIndex() < 0)
        throw Exception(QStringLiteral("Entrada ou saída precisa ser selecionada"),
                        direction->objectName());
    ControlsToObject(currentFinancial.get(), TEditFields::kTag);
    // Cleared after the copy, so a card picked while the direction was outgoing is not saved once
    // it turns incoming.
    if (direction->currentIndex() != goOut) // a receivable is never a card's
        currentFinancial->accountCardId.clear();
    QString error, property;
    // Valid names the refused property, which goes with the message into the Exception.
    if (!currentFinancial->Valid(error, property))
        throw Exception(error, property);
    TPostFinancialForecastUseCase post;
    if (!post.Run(*currentFinancial))
        throw Exception(post.lastError);
    // Saved runs only after the post use case succeeds; each failure before it throws instead.
    Saved();
}

void TFinancialForecastView::RemoveRecord() {
    // Nothing is removed unless the answer is yes.
    if (MsgConfirm(TRemoveFinancialForecastUseCase::Question(CurrentId())) != mrYes)
        return;
    TRemoveFinancialForecastUseCase remove;
    // The grid is refreshed only when the removal succeeds; otherwise the use case's error is
    // shown.
    if (remove.Run(CurrentId()))
        GridDataSet()->Refresh();
    else
        MsgWarning(remove.lastError);
}

void TFinancialForecastView::payForecast() {
    // Does nothing when the grid has no row.
    if (!HasRecord())
        return;
    // Card rows are refused before anything is loaded or shown.
    if (RowHasCard()) {
        MsgWarning(QStringLiteral("Cartão de crédito. Por favor utilize a fatura para quitação"));
        return;
    }
    // The bank combo is refilled on every payment with cash or bank accounts only.
    FillKindCombo(pay_bankPlanId, {kCashOrBank}, banks);
    // The forecast is reloaded from the repository, not taken from the grid; payAmountExit
    // compares against this amount.
    currentFinancial = repo()->GetModel(CurrentId());
    currentPayment = Converter::Convert<TFinancialPaymentModel>(*currentFinancial);
    // The payment is linked to its forecast and dated today, after the conversion copied the
    // shared fields.
    currentPayment->foreCastId = currentFinancial->id;
    currentPayment->paidAt = TDateTime::today();
    const bool paying = currentFinancial->direction == goOut;
    lbPayBank->setText(paying ? QStringLiteral("Banco de pagamento")
                              : QStringLiteral("Banco de recebimento"));
    lbPayAmount->setText(paying ? QStringLiteral("Valor pagamento")
                                : QStringLiteral("Valor recebimento"));
    // The difference account of an earlier payment is cleared, so it cannot stay chosen;
    // payAmountExit refills it when the amounts differ.
    pay_difPlanId->clear();
    difPlans.clear();
    ObjectToControls(currentPayment.get(), 1, QStringLiteral("pay_"));
    // Run once after the copy, so the difference and its fields match the amount just shown.
    payAmountExit();
    ShowSidePage(*this, abaPay, QStringLiteral("Quitação %1").arg(currentFinancial->planName));
    pay_paidAt->setFocus(Qt::OtherFocusReason);
}

void TFinancialForecastView::payAmountExit() {
    const Money paid = pay_amount->AsMoney();
    // Typed payment minus forecast amount: paying 105,00 on 100,00 gives 5,00 and enables the
    // difference account and historic; paying 100,00 gives zero and clears both.
    const Money difference = paid - currentFinancial->amount;
    const bool differs = difference != Money();
    pay_difAmount->setAsMoney(difference);
    pay_difPlanId->setEnabled(differs);
    pay_difHistoric->setEnabled(differs);
    if (!differs) {
        pay_difPlanId->clear();
        difPlans.clear();
        pay_difHistoric->clear();
        return;
    }
    // The kinds of account offered depend on the direction and on the sign of the difference.
    const EnumKinds kinds =
        TFinancialPaymentModel::DifPlanKinds(currentFinancial->direction, difference);
    // a refill keeps the account already chosen when it is still offered
    const QString chosen = ComboSelectedId(pay_difPlanId);
    FillKindCombo(pay_difPlanId, kinds, difPlans);
    // The new items are searched by id; when none matches, the combo keeps whatever FillKindCombo
    // selected.
    for (int i = 0; i < pay_difPlanId->count(); ++i)
        if (static_cast<const TSelectModel*>(ComboItemObject(pay_difPlanId, i))->id == chosen)
            pay_difPlanId->setCurrentIndex(i);
}

void TFinancialForecastView::payConfirmBtnClick() {
    // Recalculated first, so the difference fields match the amount being confirmed.
    payAmountExit();
    std::unique_ptr<TFinancialPaymentModel> payment =
        Converter::Convert<TFinancialPaymentModel>(*currentPayment);
    ControlsToObject(payment.get(), 1, QStringLiteral("pay_"));
    // A refused payment returns with the page still open.
    if (!payment->Valid())
        return;
    TFinancialPaymentUseCase pay;
    if (!pay.Run(*payment)) {
        MsgWarning(pay.lastError);
        return;
    }
    // On success the page is left first, then the grid refreshed.
    payFinanUndoBtnClick();
    GridDataSet()->Refresh();
}

void TFinancialForecastView::payFinanUndoBtnClick() {
    LeaveSidePage(*this, abaPay);
}

void TFinancialForecastView::reverseForecast() {
    if (!HasRecord())
        return;
    if (RowHasCard()) {
        MsgWarning(QStringLiteral("Quitação de cartão de crédito deve ser estornada pela fatura"));
        return;
    }
    // Nothing is reversed unless the answer is yes.
    if (MsgConfirm(QStringLiteral("Deseja mesmo estornar o registro selecionado")) != mrYes)
        return;
    // The reopen use case undoes the payment; the grid is refreshed only when it succeeds.
    TReopenForeCastUseCase reopen;
    if (reopen.Run(CurrentId()))
        GridDataSet()->Refresh();
    else
        MsgWarning(reopen.lastError);
}

void TFinancialForecastView::AdjustDueDate(int position) {
    if (!HasRecord())
        return;
    TAdjustDueDateUseCase adjust;
    // Only an Exception thrown by the use case is caught and shown here; a false result leaves the
    // grid unchanged.
    try {
        if (adjust.Run(CurrentId(), position))
            GridDataSet()->Refresh();
    } catch (const Exception& error) {
        MsgError(error.message());
    }
}
