/*
 * Builds and runs the purchase panel. Its form holds the event day, amount and installments, a
 * locked due date, a plan list whose side (outgoing or incoming) can be flipped, and a history
 * text. Open either fills a fresh forecast model or loads an existing one, then copies it into the
 * "bills_"-prefixed controls. Confirm copies the controls back, sets the direction from the plan
 * label, derives a missing due date, validates, and posts through TPostFinancialForecastUseCase.
 * Button clicks run through the TRunAction the page passes in. The panel reports back only through
 * its signals.
 */
#include "CardPurchasePanel.h"

#include "cards/AccountCardModel.h"
#include "data/HelperUtils.h"
#include "finance/FinancialForecastModel.h"
#include "finance/FinancialForecastRepo.h"
#include "finance/PlanTypeModel.h"
#include "finance/PostFinancialForecastUseCase.h"
#include "screens/BaseF.h"
#include "screens/BaseVW.h"
#include "screens/EditFields.h"

#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace {

// The plan label's text is the panel's record of which side of plans is loaded.
// billChangePlanBtnClick and the confirm compare against these two strings.
const QString kOutgoingPlan = QStringLiteral("Conta de saída");
const QString kIncomingPlan = QStringLiteral("Conta de entrada");

QToolButton* toolButton(QWidget* parent, const char* name, const QString& hint,
                        QStyle::StandardPixmap icon) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setAutoRaise(true);
    button->setIconSize(QSize(24, 24));
    return button;
}

} // namespace

TCardPurchasePanel::TCardPurchasePanel(TPlanTypeRepo* plans, TFinancialForecastRepo* forecasts,
                                       TRunAction run, QWidget* parent)
    : QWidget(parent), m_plans(plans), m_forecasts(forecasts), m_run(std::move(run)) {
    setObjectName(QStringLiteral("billsInvoicePanel"));
    // The cast below takes the panel's layout to be a QFormLayout. The hand-built rows added after
    // these fields go into that same form.
    TEditFields fields(this);
    fields.AddMasked(QStringLiteral("bills_eventDay"), QStringLiteral("Data evento"),
                     TBaseView::DateMask);
    fields.AddMoney(QStringLiteral("bills_amount"), QStringLiteral("Valor"));
    fields.AddText(QStringLiteral("bills_splitInstallmentsQuantity"), QStringLiteral("Parcelas"))
        ->setInputMask(QString());
    auto* form = static_cast<QFormLayout*>(layout());
    // the due date is the invoice's until the user unlocks it
    auto* due = new QLineEdit(this);
    due->setObjectName(QStringLiteral("bills_dueat"));
    // The tag is what the binding calls in Open and the confirm filter on. It lets this hand-built
    // control take part like the TEditFields ones.
    due->setProperty("tag", TEditFields::kTag);
    due->setInputMask(TBaseView::DateMask);
    due->setEnabled(false);
    // Wide enough for a full masked date plus room for the frame.
    due->setMinimumWidth(due->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000")) + 24);
    SpeedButton1 = toolButton(this, "SpeedButton1", QStringLiteral("Digitar o vencimento"),
                              QStyle::SP_DialogResetButton);
    auto* dueRow = new QHBoxLayout;
    dueRow->addWidget(due);
    dueRow->addWidget(SpeedButton1);
    dueRow->addStretch();
    form->addRow(QStringLiteral("Vencimento"), dueRow);
    billsPlanLb = new QLabel(kOutgoingPlan, this);
    billsPlanLb->setObjectName(QStringLiteral("billsPlanLb"));
    billChangePlanBtn = toolButton(this, "billChangePlanBtn",
                                   QStringLiteral("Trocar entre conta de saída e de entrada"),
                                   QStyle::SP_BrowserReload);
    auto* planLabel = new QWidget(this);
    auto* planLabelRow = new QHBoxLayout(planLabel);
    planLabelRow->setContentsMargins(0, 0, 0, 0);
    planLabelRow->addWidget(billsPlanLb);
    planLabelRow->addWidget(billChangePlanBtn);
    auto* plan = new QComboBox(this);
    plan->setObjectName(QStringLiteral("bills_planid"));
    plan->setProperty("tag", TEditFields::kTag);
    plan->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(planLabel, plan);
    fields.AddText(QStringLiteral("bills_historic"), QStringLiteral("Histórico"), 64);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { m_run([this] { SpeedButton1Click(); }); });
    connect(billChangePlanBtn, &QToolButton::clicked, this,
            [this] { m_run([this] { billChangePlanBtnClick(); }); });
    AddPanelButtons(
        this, "billsInvoiceCloseBtn", "billsInvoiceConfirmBtn", [this] { emit closed(); },
        [this] { m_run([this] { billsInvoiceConfirmBtnClick(); }); });
}

TCardPurchasePanel::~TCardPurchasePanel() = default;

void TCardPurchasePanel::LoadBillPlans(bool outgoing) {
    // The label is set first because billChangePlanBtnClick and the confirm read it to learn the
    // side.
    billsPlanLb->setText(outgoing ? kOutgoingPlan : kIncomingPlan);
    FillPlans(PanelControl<QComboBox>(this, "bills_planid"),
              outgoing ? EnumKinds{kExpense, kOuthersOut} : EnumKinds{kOuthersIn}, *m_plans,
              planChoices);
}

void TCardPurchasePanel::Open(const TPurchaseInvoice& invoice, qint16 direction,
                              const QString& purchaseId) {
    // The invoice is kept for the confirm, which needs the card's due day to derive a missing due
    // date.
    m_invoice = invoice;
    const bool isNew = purchaseId.isEmpty();
    auto* installments = PanelControl<QLineEdit>(this, "bills_splitInstallmentsQuantity");
    if (isNew) {
        currentForecast = std::make_unique<TFinancialForecastModel>();
        currentForecast->direction = direction;
        currentForecast->status = fsOpen;
        // A new purchase dates from today and is due with the invoice under the cursor. An empty
        // invoice list gives a null dueAt, which the confirm then derives from the event day.
        currentForecast->eventDay = TDateTime::fromDate(QDate::currentDate());
        currentForecast->accountCardId = invoice.cardId;
        currentForecast->dueAt = invoice.dueAt;
        currentForecast->splitInstallmentsQuantity = 1;
        // The tag is restored because opening an existing purchase sets it to zero. Without it,
        // the entered count would not be read back.
        installments->setProperty("tag", TEditFields::kTag);
        installments->setEnabled(true);
        if (direction == goOut)
            LoadBillPlans(true);
        else { // an income: revenues and other income
            billsPlanLb->setText(kIncomingPlan);
            FillPlans(PanelControl<QComboBox>(this, "bills_planid"), {kRevenue, kOuthersIn},
                      *m_plans, planChoices);
        }
        // Only a new purchase may switch sides; an existing one keeps the side it was stored with.
        billChangePlanBtn->setEnabled(true);
    } else {
        // The stored direction, not the direction argument, picks the plan set for an existing
        // purchase.
        currentForecast = m_forecasts->GetModel(purchaseId);
        LoadBillPlans(currentForecast->direction == goOut);
        billChangePlanBtn->setEnabled(false);
    }
    // The plan combo is filled before this copy, so its items exist when the model is put into the
    // controls.
    TBaseForm::ObjectToControls(this, currentForecast.get(), TEditFields::kTag,
                                QStringLiteral("bills_"));
    if (!isNew) {
        // an installment keeps its place in its series: shown, never split again
        installments->setProperty("tag", 0);
        installments->setText(QStringLiteral("%1/%2")
                                  .arg(currentForecast->installment)
                                  .arg(currentForecast->quantityInstallments));
        installments->setEnabled(false);
    }
    // The due date is locked again even if SpeedButton1 unlocked it during an earlier purchase.
    PanelControl<QWidget>(this, "bills_dueat")->setEnabled(false);
    emit showRequested();
    PanelControl<QWidget>(this, "bills_eventDay")->setFocus(Qt::OtherFocusReason);
}

void TCardPurchasePanel::billChangePlanBtnClick() {
    // Loads the side the label does not show. With "Conta de saída" shown, incoming plans load;
    // any other text loads outgoing plans.
    LoadBillPlans(billsPlanLb->text() != kOutgoingPlan);
}

void TCardPurchasePanel::SpeedButton1Click() {
    // If the field is then left empty, the confirm's null check derives the due date from the
    // event day.
    if (currentForecast)
        currentForecast->dueAt = TDateTime();
    auto* due = PanelControl<QLineEdit>(this, "bills_dueat");
    due->clear();
    due->setEnabled(true);
    due->setFocus(Qt::OtherFocusReason);
}

void TCardPurchasePanel::billsInvoiceConfirmBtnClick() {
    if (!currentForecast)
        return;
    TBaseForm::ControlsToObject(this, currentForecast.get(), TEditFields::kTag,
                                QStringLiteral("bills_"));
    // the plan's side decides: an income account makes a credit that lowers the invoice
    currentForecast->direction = billsPlanLb->text() == kIncomingPlan ? goIn : goOut;
    // A null due date can come from an empty invoice list or from an unlocked field left empty. It
    // is computed from the event's year and month with the card's due day.
    if (currentForecast->dueAt.isNull()) {
        const QDate event = currentForecast->eventDay.date();
        currentForecast->dueAt =
            TAccountCardModel::InvoiceDueDate(event.year(), event.month(), m_invoice.cardDueDay);
    }
    QString error, property;
    if (!currentForecast->Valid(error, property)) { // shown as the use case's refusals are
        MsgWarning(error);
        // The focus goes to the control whose name matches "bills_" plus the property the model
        // names, ignoring case; for example "amount" finds bills_amount.
        for (QWidget* control : findChildren<QWidget*>())
            if (control->objectName().compare(QStringLiteral("bills_") + property,
                                              Qt::CaseInsensitive) == 0)
                control->setFocus(Qt::OtherFocusReason);
        return;
    }
    TPostFinancialForecastUseCase post;
    // The use case does the writing and may still refuse. Its message is shown and the panel stays
    // open.
    if (!post.Run(*currentForecast)) {
        MsgWarning(post.lastError);
        return;
    }
    // The page reacts by hiding the panel and reloading its lists.
    emit done();
}
