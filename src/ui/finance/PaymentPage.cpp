/*
 * Builds and drives the payment page. Open resets it to a payment dated today with no direction.
 * Picking a direction fills the account combo with expense or revenue accounts and relabels both
 * combos, picking an account copies its name into the description, and leaving the event day fills
 * an empty payment day. Confirm reads the `pay_` controls into a TFinancialPaymentModel and runs
 * TFinancialPaymentUseCase, emitting done only on success; Voltar emits closed.
 */
#include "PaymentPage.h"

#include "FinanceFields.h"

#include "data/HelperUtils.h"
#include "finance/FinancialPaymentModel.h"
#include "finance/FinancialPaymentUseCase.h"
#include "screens/BaseF.h"
#include "screens/qx_edits_dx.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// This is a date field's text with only the separators left; payEventDayExit treats it as empty.
const QString kEmptyDate = QStringLiteral("  /  /    ");

} // namespace

TPaymentPage::TPaymentPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("abaPay"));
    TFinanceFields fields(this, 1);
    pay_direction = fields.AddCombo("pay_direction", QStringLiteral("Tipo"));
    // The tag is 0 while the page's fields are built with 1, the tag passed to ObjectToControls
    // and ControlsToObject; the direction is instead read by index in payConfirmBtnClick.
    pay_direction->setProperty("tag", 0);
    pay_direction->setMinimumContentsLength(12);
    FillDirectionCombo(pay_direction);
    // currentIndexChanged also fires on changes made in code, which is why Open blocks this
    // combo's signals.
    connect(pay_direction, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { TBaseForm::TryRun([this] { payDirectionChange(); }); });
    pay_amount = fields.AddMoney("pay_amount", QStringLiteral("Valor"));
    pay_eventDay = fields.AddDate("pay_eventDay", QStringLiteral("Data evento"));
    connect(pay_eventDay, &QLineEdit::editingFinished, this,
            [this] { TBaseForm::TryRun([this] { payEventDayExit(); }); });
    pay_paidAt = fields.AddDate("pay_paidAt", QStringLiteral("Data pagamento"));
    pay_PlanId = fields.AddCombo("pay_PlanId", QStringLiteral("?"));
    lbPayPlanId = fields.NameLabel(pay_PlanId, "lbPayPlanId");
    // `activated` fires only on a user choice, so refilling the combo never overwrites the
    // description.
    connect(pay_PlanId, QOverload<int>::of(&QComboBox::activated), this,
            [this] { TBaseForm::TryRun([this] { payPlanIdChange(); }); });
    pay_bankPlanId = fields.AddCombo("pay_bankPlanId", QStringLiteral("Banco"));
    lbPayBank = fields.NameLabel(pay_bankPlanId, "lbPayBank");
    pay_historic = fields.AddText("pay_historic", QStringLiteral("Histórico"), kHistoricSize);
    payFinanUndoBtn = fields.AddButton("payFinanUndoBtn", QStringLiteral("Voltar"),
                                       [this] { payFinanUndoBtnClick(); });
    payConfirmBtn = fields.AddButton("payConfirmBtn", QStringLiteral("Confirmar"),
                                     [this] { payConfirmBtnClick(); });
}

TPaymentPage::~TPaymentPage() = default;

void TPaymentPage::Open() {
    lbPayPlanId->setText(QStringLiteral("?"));
    lbPayBank->setText(QStringLiteral("Banco"));
    {
        // Blocking keeps the reset to -1 from running payDirectionChange; the account combo stays
        // empty until a direction is picked.
        const QSignalBlocker quiet(pay_direction);
        pay_direction->setCurrentIndex(-1);
        pay_PlanId->clear();
        payPlans.clear();
    }
    // The bank combo is refilled with cash-or-bank accounts on every Open.
    FillKindCombo(pay_bankPlanId, {kCashOrBank}, payBanks);
    TFinancialPaymentModel payment;
    payment.eventDay = TDateTime::today();
    {
        // Blocked again so that loading the model cannot trigger payDirectionChange through the
        // direction combo.
        const QSignalBlocker quiet(pay_direction);
        TBaseForm::ObjectToControls(this, &payment, 1, QStringLiteral("pay_"));
    }
    emit showRequested(QStringLiteral("Pagamento de valores"));
    pay_direction->setFocus(Qt::OtherFocusReason);
}

void TPaymentPage::payDirectionChange() {
    const int chosen = pay_direction->currentIndex();
    // Any other index, such as -1, leaves the combo and both labels as they were.
    if (chosen == goOut) {
        FillKindCombo(pay_PlanId, {kExpense, kOuthersOut}, payPlans);
        lbPayPlanId->setText(QStringLiteral("Despesa/Outras saídas"));
        lbPayBank->setText(QStringLiteral("Banco de pagamento"));
    } else if (chosen == goIn) {
        FillKindCombo(pay_PlanId, {kRevenue, kOuthersIn}, payPlans);
        lbPayPlanId->setText(QStringLiteral("Receita/Outras entradas"));
        lbPayBank->setText(QStringLiteral("Banco de recebimento"));
    }
}

void TPaymentPage::payPlanIdChange() {
    if (pay_PlanId->currentIndex() >= 0)
        pay_historic->setText(pay_PlanId->currentText());
}

void TPaymentPage::payEventDayExit() {
    // Both the mask-only text and a text without digits count as empty; a date already typed is
    // kept.
    if (pay_paidAt->text() == kEmptyDate || OnlyDigits(pay_paidAt->text()).isEmpty())
        pay_paidAt->setText(pay_eventDay->text());
}

void TPaymentPage::payConfirmBtnClick() {
    TFinancialPaymentModel payment;
    TBaseForm::ControlsToObject(this, &payment, 1, QStringLiteral("pay_"));
    // The direction comes from the combo index, so -1 is passed when nothing was chosen.
    payment.direction = qint16(pay_direction->currentIndex());
    // An invalid payment returns with no message shown here and the page stays open.
    if (!payment.Valid())
        return;
    TFinancialPaymentUseCase pay;
    // On failure the error is shown and the page stays open with what was typed.
    if (!pay.Run(payment)) {
        MsgWarning(pay.lastError);
        return;
    }
    emit done();
}

void TPaymentPage::payFinanUndoBtnClick() {
    emit closed();
}
