/*
 * Turns one recurrence into a forecast in a dialog. The constructor loads the recurrence by id,
 * prefills currentForecast from it on its proposed day, and copies that forecast to the controls
 * tagged 2 whose names start with conta_. Leaving the due date renames the month checkbox. Saving
 * copies the controls back, validates through a TFinancialForecastModel, runs the apply use case
 * with the checkbox's choice, and accepts the dialog on success; Back rejects it.
 */
#include "FinancialRecurrenceApplyModal.h"

#include "FinanceFields.h"
#include "RecurrenceMonths.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"
#include "finance/ApplyFinancialRecurrenceUseCase.h"
#include "finance/FinancialForecastModel.h"
#include "finance/FinancialRecurrenceRepo.h"
#include "screens/BaseF.h"
#include "screens/BaseVW.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Controls take part in the copy to and from currentForecast only with this tag and with this
// prefix plus the property name.
constexpr int kTag = 2;
const QString kPrefix = QStringLiteral("conta_");

} // namespace

TFinancialRecurrenceApplyModal::TFinancialRecurrenceApplyModal(const QString& recurrenceId,
                                                               QWidget* parent)
    : QDialog(parent), contaRecurrenceId(recurrenceId),
      currentRecurrence(TSingleton<TFinancialRecurrenceRepo>::GetInstance()->GetById(recurrenceId)),
      currentForecast(std::make_unique<TFinancialForecast>()) {
    setObjectName(QStringLiteral("FinancialRecurrenceApplyModal"));
    auto* layout = new QVBoxLayout(this);
    page = new QTabWidget(this);
    page->setObjectName(QStringLiteral("page"));
    layout->addWidget(page);
    abaCtpCar = new QWidget(page);
    abaCtpCar->setObjectName(QStringLiteral("abaCtpCar"));
    TFinanceFields fields(abaCtpCar, kTag);
    conta_eventday = fields.AddDate("conta_eventday", QStringLiteral("Data evento"));
    conta_dueat = fields.AddDate("conta_dueat", QStringLiteral("Data vencimento"));
    // Leaving the due date renames the checkbox after the month of the new date.
    connect(conta_dueat, &QLineEdit::editingFinished, this,
            [this] { TBaseForm::TryRun([this] { contaDueatExit(); }); });
    conta_amount = fields.AddMoney("conta_amount", QStringLiteral("Valor"));
    conta_historic = fields.AddText("conta_historic", QStringLiteral("Histórico"), 64);
    // the month's box is the user's choice, never part of the forecast
    updateApplyMonth = fields.AddCheck("updateApplyMonth", QString());
    // AddCheck stamped the box with kTag; setting the tag to 0 afterwards leaves it out of the
    // copy to and from currentForecast.
    updateApplyMonth->setProperty("tag", 0);
    undoContaBtn = fields.AddButton("undoContaBtn", QStringLiteral("Voltar"), [this] { reject(); });
    saveContaBtn =
        fields.AddButton("saveContaBtn", QStringLiteral("Salvar"), [this] { saveContaBtnClick(); });

    // An id of spaces only counts as no card, and a recurrence with a card is captioned as payable
    // whatever its direction.
    const bool withCard = !currentRecurrence->accountCardId.trimmed().isEmpty();
    setWindowTitle(withCard ? QStringLiteral("Cadastro de contas")
                            : QStringLiteral("Cadastro de contas ou lançamentos"));
    page->addTab(abaCtpCar, QStringLiteral("Cadastro de Contas a ") +
                                (withCard || currentRecurrence->direction == goOut
                                     ? QStringLiteral("pagar")
                                     : QStringLiteral("receber")));

    // Both dates start on the recurrence's proposed day, and the forecast starts open with the
    // recurrence's direction, plan, amount, historic and card.
    const TDateTime proposed = currentRecurrence->ProposedDay();
    currentForecast->dueAt = proposed;
    currentForecast->eventDay = proposed;
    currentForecast->status = fsOpen;
    currentForecast->direction = currentRecurrence->direction;
    currentForecast->planId = currentRecurrence->planId;
    currentForecast->amount = currentRecurrence->amount;
    currentForecast->historic = currentRecurrence->historic;
    currentForecast->accountCardId = currentRecurrence->accountCardId;
    TBaseForm::ObjectToControls(this, currentForecast.get(), kTag, kPrefix);
    // Checked by default; the tooltip shows the month last applied and the caption the month being
    // applied.
    updateApplyMonth->setChecked(true);
    updateApplyMonth->setToolTip(RecurrenceMonths::Shown(currentRecurrence->appliedMonth));
    updateApplyMonth->setText(RecurrenceMonths::ApplyCaption(proposed));
    page->setCurrentWidget(abaCtpCar);
}

TFinancialRecurrenceApplyModal::~TFinancialRecurrenceApplyModal() = default;

void TFinancialRecurrenceApplyModal::contaDueatExit() {
    TDateTime due;
    // The caption changes only when the masked text reads as a date; otherwise it keeps the last
    // month shown.
    if (TryMaskedDateTime(conta_dueat, due))
        updateApplyMonth->setText(RecurrenceMonths::ApplyCaption(due));
}

void TFinancialRecurrenceApplyModal::saveContaBtnClick() {
    TBaseForm::ControlsToObject(this, currentForecast.get(), kTag, kPrefix);
    // refused as the application refuses it, with the cursor on the field
    TFinancialForecastModel checked;
    // The assignment copies only the forecast's base part into a model that can validate it; the
    // model's own members stay as constructed.
    static_cast<TFinancialForecast&>(checked) = *currentForecast;
    QString error, property;
    if (!checked.Valid(error, property)) {
        MsgError(error);
        // The focus goes to the control named with the prefix and the refused property, ignoring
        // case, so property dueAt matches conta_dueat.
        for (QWidget* control : findChildren<QWidget*>())
            if (control->objectName().compare(kPrefix + property, Qt::CaseInsensitive) == 0)
                control->setFocus(Qt::OtherFocusReason);
        return;
    }
    TApplyFinancialRecurrenceUseCase apply;
    if (!apply.Run(*currentForecast, *currentRecurrence, updateApplyMonth->isChecked())) {
        currentForecast->id.clear(); // a second try is a new forecast again
        MsgError(apply.lastError);
        return;
    }
    // The dialog closes as accepted only after the use case succeeds.
    accept();
}
