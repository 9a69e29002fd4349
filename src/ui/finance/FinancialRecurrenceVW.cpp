/*
 * Runs the register screen of financial recurrences. The grid comes from the list repository, and
 * a row delegate marks with IsDue the recurrences whose next payment has come. The edit form joins
 * the shared entry opening with the day, three month edits converted by hand between the typed
 * month and the stored one, historic and card; prepareEdit fills it for LoadRecord and for copies.
 * applyBtnClick loads the recurrence afresh, builds the application model and shows the hidden
 * apply page, whose Save runs the apply use case, refreshes and returns to the list.
 */
#include "FinancialRecurrenceVW.h"

#include "FinanceFields.h"
#include "RecurrenceMonths.h"

#include "base/Exception.h"
#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "finance/ApplyFinancialRecurrenceUseCase.h"
#include "finance/FinancialRecurrenceListRepo.h"
#include "screens/DataGrid.h"
#include "screens/DueRows.h"
#include "screens/EditFields.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// how a month left blank is stored, as a month text with no month in it
const QString kBlankMonth = QStringLiteral("    -  ");

// The screen's own list: the cash-flow page's list of recurrences never moves its cursor.
TFinancialRecurrenceRepo* repo() {
    // The list repository's instance is used through the recurrence repository's interface.
    return TSingleton<TFinancialRecurrenceListRepo>::GetInstance();
}

TDateTime dayOf(const TBaseData& data, int row, const char* column) {
    // A missing column or a null value gives a null date, which IsDue reads as not due.
    const int index = data.FieldIndex(QLatin1String(column));
    return index < 0 || data.IsNull(row, index)
               ? TDateTime()
               : TDateTime::fromDateTime(data.Value(row, index).toDateTime());
}

} // namespace

TFinancialRecurrenceView::TFinancialRecurrenceView(QWidget* parent)
    : TRegisterView(QStringLiteral("Recorrências financeiras"), QStringLiteral("Financeiro"),
                    QStringLiteral("Registro de conta"), parent),
      currentFinancial(std::make_unique<TFinancialRecurrenceModel>()),
      currentPayment(std::make_unique<TApplyFinanciaRecurrenceModel>()) {
    applyBtn = AddToolButton(toolbar, "applyBtn",
                             QStringLiteral("Aceitar recorrência, cadastrar conta e programar a "
                                            "recorrência para o próximo período"),
                             QStyle::SP_DialogApplyButton);
    // Clicks go through TryRun, so an Exception such as the not-found one in applyBtnClick is
    // shown.
    connect(applyBtn, &QToolButton::clicked, this, [this] { TryRun([this] { applyBtnClick(); }); });

    contextMenu->addSeparator();
    Criarumacopia1 = contextMenu->addAction(QStringLiteral("Criar uma cópia"));
    Criarumacopia1->setObjectName(QStringLiteral("Criarumacopia1"));
    connect(Criarumacopia1, &QAction::triggered, this,
            [this] { TryRun([this] { CriarUmaCopiaClick(); }); });

    // the recurrences whose next payment is due
    grid->setItemDelegate(new TDueRowsDelegate(
        [](const TBaseData& data, int row) { return TFinancialRecurrenceView::IsDue(data, row); },
        grid));

    TEditFields fields(formFields);
    const TEntryOpening opening =
        AddEntryOpening(fields, formFields, this, [this] { directionExit(); });
    seq = opening.seq;
    direction = opening.direction;
    planid = opening.planid;
    amount = opening.amount;
    dayrecurrence = fields.AddInteger(QStringLiteral("dayrecurrence"), QStringLiteral("Dia*"));
    dayrecurrence->setDisplayFormat(QStringLiteral("00"));
    // At most two digits can be typed for the day.
    dayrecurrence->setMaxLength(2);
    dayrecurrence->setToolTip(QStringLiteral("Dia da recorrência"));
    // The three month edits are added by addMonth, outside TEditFields, and are copied by hand in
    // prepareEdit and saveBtnClick.
    validityStarts = addMonth(QStringLiteral("validityStarts"), QStringLiteral("Início"));
    validityEnds = addMonth(QStringLiteral("validityEnds"), QStringLiteral("Fim"));
    appliedMonth = addMonth(QStringLiteral("appliedMonth"), QStringLiteral("Última*"));
    appliedMonth->setToolTip(QStringLiteral(
        "Ano/mês da última recorrência. Utilizada para controlar os cadastros recorrentes de "
        "contas e lançamentos, e também o fluxo de caixa"));
    historic =
        fields.AddText(QStringLiteral("historic"), QStringLiteral("Histórico"), kHistoricSize);
    historic->setMinimumWidth(historic->fontMetrics().averageCharWidth() * 60);
    accountCardId = fields.AddDropDownList(QStringLiteral("accountCardId"),
                                           QStringLiteral("Cartão de Crédito"));

    PointRefusalAt(QStringLiteral("Entrada ou saída"), direction);
    PointRefusalAt(QStringLiteral("Plano de contas"), planid);
    PointRefusalAt(QStringLiteral("Valor deve"), amount);

    // The apply page is built last and added hidden to page.
    buildApplyPage();
}

TFinancialRecurrenceView::~TFinancialRecurrenceView() = default;

// a month edit with the small caption of its format under it
QLineEdit* TFinancialRecurrenceView::addMonth(const QString& name, const QString& label) {
    auto* box = new QWidget(formFields);
    auto* column = new QVBoxLayout(box);
    // No margins or spacing, so the format caption sits right under the edit.
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* edit = new QLineEdit(box);
    edit->setObjectName(name);
    // typed as MM/AAAA and kept as YYYY-MM: copied to and from the model by hand
    edit->setProperty("tag", 0);
    edit->setInputMask(RecurrenceMonths::Mask());
    // Fixed width for a month and year in the current font, plus 24 pixels of padding.
    edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("00/0000")) + 24);
    column->addWidget(edit);
    auto* format = new QLabel(QStringLiteral("MM/AAAA"), box);
    QFont small = format->font();
    // The format caption is drawn at 80 percent of the label's font size.
    small.setPointSizeF(small.pointSizeF() * 0.8);
    format->setFont(small);
    column->addWidget(format);
    auto* caption = new QLabel(label, formFields);
    // The caption is a QLabel of its own so it can have the edit as its buddy while the row's
    // field is the box.
    caption->setBuddy(edit);
    static_cast<QFormLayout*>(formFields->layout())->addRow(caption, box);
    return edit;
}

void TFinancialRecurrenceView::buildApplyPage() {
    abaApplyRecurrence = new QWidget(page);
    abaApplyRecurrence->setObjectName(QStringLiteral("abaApplyRecurrence"));
    // Tag 1 and names starting with pay_ match applyBtnClick's and payApplySaveBtnClick's copies
    // of currentPayment.
    TFinanceFields fields(abaApplyRecurrence, 1);
    pay_eventDay = fields.AddDate("pay_eventDay", QStringLiteral("Data evento"));
    // Leaving the event day renames the month checkbox after that day's month.
    connect(pay_eventDay, &QLineEdit::editingFinished, this,
            [this] { TryRun([this] { payEventDayExit(); }); });
    pay_dueAt = fields.AddDate("pay_dueAt", QStringLiteral("Data vencimento"));
    pay_amount = fields.AddMoney("pay_amount", QStringLiteral("Valor"));
    pay_itsPaid = fields.AddCheck("pay_itsPaid", QStringLiteral("Quero efetuar o pagamento"));
    // clicked fires only on the user's click, not when the copy from the model sets the box.
    connect(pay_itsPaid, &QCheckBox::clicked, this,
            [this] { TryRun([this] { payItsPaidClick(); }); });
    pay_bankPlanId = fields.AddCombo("pay_bankPlanId", QStringLiteral("Banco de pagamento"));
    pay_historic = fields.AddText("pay_historic", QStringLiteral("Histórico para o financeiro"),
                                  kHistoricSize);
    pay_updateApplyMonthLanc = fields.AddCheck("pay_updateApplyMonthLanc", QString());
    payApplyUndoBtn = fields.AddButton("payApplyUndoBtn", QStringLiteral("Voltar"),
                                       [this] { payApplyUndoBtnClick(); });
    payApplySaveBtn = fields.AddButton("payApplySaveBtn", QStringLiteral("Salvar"),
                                       [this] { payApplySaveBtnClick(); });
    AddSidePage(*this, abaApplyRecurrence);
}

TBaseData* TFinancialRecurrenceView::OpenGrid() {
    return repo()->GetDataSetActives();
}

bool TFinancialRecurrenceView::IsDue(const TBaseData& data, int row) {
    const TDateTime next = dayOf(data, row, "daynext");
    const TDateTime starts = dayOf(data, row, "daystarts");
    const TDateTime ends = dayOf(data, row, "dayends");
    // Due only when next, starts and ends are all set, next is not in the future and lies within
    // starts..ends: next on the 10th, now the 12th, validity 1st to 30th is due; the same with
    // ends on the 5th is not.
    return !next.isNull() && next <= TDateTime::now() && !starts.isNull() && !ends.isNull() &&
           starts <= next && next <= ends;
}

void TFinancialRecurrenceView::prepareEdit(bool directionEnabled) {
    // Without a plan the combo is emptied; with one, the plans are filled for the record's
    // direction so it can be selected.
    if (currentFinancial->planId.isEmpty()) {
        planid->clear();
        plans.clear();
    } else {
        FillPlanCombo(planid, currentFinancial->direction, plans);
    }
    direction->setEnabled(directionEnabled);
    FillCardCombo(accountCardId, false, cards);
    ObjectToControls(currentFinancial.get(), TEditFields::kTag);
    // The months are converted to their shown form by hand, since their edits are left out of the
    // copy by tag 0.
    validityStarts->setText(RecurrenceMonths::Shown(currentFinancial->validityStarts));
    validityEnds->setText(RecurrenceMonths::Shown(currentFinancial->validityEnds));
    appliedMonth->setText(RecurrenceMonths::Shown(currentFinancial->appliedMonth));
    // A record without a card shows no card selected rather than the first item.
    if (currentFinancial->accountCardId.isEmpty())
        accountCardId->setCurrentIndex(-1);
}

void TFinancialRecurrenceView::LoadRecord(bool isNew) {
    currentFinancial =
        isNew ? std::make_unique<TFinancialRecurrenceModel>() : repo()->GetById(CurrentId());
    prepareEdit(isNew);
    // A new record starts with no direction, so saveBtnClick refuses it until one is picked.
    if (isNew)
        direction->setCurrentIndex(-1);
}

void TFinancialRecurrenceView::directionExit() {
    if (direction->currentIndex() >= 0)
        FillPlanCombo(planid, direction->currentIndex(), plans);
}

void TFinancialRecurrenceView::saveBtnClick() {
    // The day is read first because each validity month is checked with it; empty or non-numeric
    // text gives 0.
    const int day = dayrecurrence->text().trimmed().toInt();
    for (QLineEdit* month : {validityStarts, validityEnds})
        if (!TFinancialRecurrenceModel::ValidMonth(RecurrenceMonths::Stored(month->text()), day))
            throw Exception(QStringLiteral("Formato de validade incorreto"), month->objectName());
    if (direction->currentIndex() < 0)
        throw Exception(QStringLiteral("Entrada ou saída precisa ser selecionada"),
                        direction->objectName());
    // Copied only after the months and the direction pass, then the months are stored by hand.
    ControlsToObject(currentFinancial.get(), TEditFields::kTag);
    currentFinancial->validityStarts = RecurrenceMonths::Stored(validityStarts->text());
    currentFinancial->validityEnds = RecurrenceMonths::Stored(validityEnds->text());
    currentFinancial->appliedMonth = RecurrenceMonths::Stored(appliedMonth->text());
    if (currentFinancial->planId.trimmed().isEmpty())
        throw Exception(QStringLiteral("Plano de contas precisa ser informado"),
                        planid->objectName());
    if (currentFinancial->amount <= Money())
        throw Exception(QStringLiteral("Valor deve ser maior que zero"), amount->objectName());
    // An applied month without a valid index is stored as kBlankMonth, for example a field left
    // empty.
    if (TFinancialRecurrenceModel::MonthIndex(currentFinancial->appliedMonth) < 0)
        currentFinancial->appliedMonth = kBlankMonth;
    // Saved runs only when Post succeeds.
    if (repo()->Post(*currentFinancial, true))
        Saved();
}

void TFinancialRecurrenceView::RemoveRecord() {
    // Removed without a question; the grid is refreshed only when the repository reports success.
    if (repo()->Remove(CurrentId()))
        GridDataSet()->Refresh();
}

void TFinancialRecurrenceView::CriarUmaCopiaClick() {
    if (!HasRecord())
        return;
    updateBtnClick(); // the row as a change shows it, then made a new record
    // With the row loaded, its id, seq and signature are cleared so the save posts a new record.
    currentFinancial->id.clear();
    currentFinancial->seq = 0;
    currentFinancial->signatureId.clear();
    // prepareEdit enables the direction again and shows the cleared model.
    prepareEdit(true);
    page->setTabText(page->indexOf(abaCadastro), QStringLiteral("Cópia de ") + formName());
}

void TFinancialRecurrenceView::applyBtnClick() {
    if (!HasRecord())
        return;
    // the recurrence as it is now: its version goes with the application, which records the
    // month only while no one else has applied it meanwhile
    const std::unique_ptr<TFinancialRecurrenceModel> recurrence = repo()->GetById(CurrentId());
    // An empty id means the repository found no recurrence for the row.
    if (recurrence->id.isEmpty())
        throw Exception(QStringLiteral("Registro não encontrado"));
    const TDateTime proposed = recurrence->ProposedDay();
    FillKindCombo(pay_bankPlanId, {kCashOrBank}, banks);

    currentPayment = std::make_unique<TApplyFinanciaRecurrenceModel>();
    currentPayment->recurrenceId = recurrence->id;
    // The version read now lets the application record the month only if the recurrence has not
    // changed since.
    currentPayment->recurrenceVersion = recurrence->RecordVersion(recurrence->id);
    currentPayment->historic = recurrence->historic;
    currentPayment->amount = recurrence->amount;
    currentPayment->planId = recurrence->planId;
    currentPayment->eventDay = proposed;
    currentPayment->updateApplyMonthLanc = true;
    const QString card = recurrence->accountCardId;
    // A recurrence with a card is not paid here: itsPaid starts false and its box is disabled
    // below, and the due date is the card's first installment for the proposed day.
    currentPayment->itsPaid = card.isEmpty();
    currentPayment->dueAt =
        card.isEmpty()
            ? proposed
            : TSingleton<TAccountCardRepo>::GetInstance()->GetAccountCard(card)->firstInstallment(
                  proposed);

    ObjectToControls(currentPayment.get(), 1, QStringLiteral("pay_"));
    // No bank is preselected when nothing is paid now.
    if (!currentPayment->itsPaid)
        pay_bankPlanId->setCurrentIndex(-1);
    pay_itsPaid->setEnabled(currentPayment->itsPaid);
    // The caption names the proposed day's month until the event day changes.
    pay_updateApplyMonthLanc->setText(RecurrenceMonths::ApplyCaption(proposed));
    ShowSidePage(*this, abaApplyRecurrence,
                 recurrence->direction == goOut ? QStringLiteral("Cadastro de contas a pagar")
                                                : QStringLiteral("Cadastro de contas a receber"));
    pay_eventDay->setFocus(Qt::OtherFocusReason);
}

void TFinancialRecurrenceView::payEventDayExit() {
    TDateTime day;
    // The caption changes only when the masked text reads as a date.
    if (TryMaskedDateTime(pay_eventDay, day))
        pay_updateApplyMonthLanc->setText(RecurrenceMonths::ApplyCaption(day));
}

void TFinancialRecurrenceView::payItsPaidClick() {
    // Unchecking clears the bank; checking leaves the choice to the user.
    if (!pay_itsPaid->isChecked())
        pay_bankPlanId->setCurrentIndex(-1);
}

void TFinancialRecurrenceView::payApplySaveBtnClick() {
    try {
        // A refused copy is shown here and the page stays open with currentPayment partly filled.
        ControlsToObject(currentPayment.get(), 1, QStringLiteral("pay_"));
    } catch (const Exception& refusal) {
        MsgError(refusal.message());
        return;
    }
    TApplyFinancialRecurrenceUseCase apply;
    if (!apply.Run(*currentPayment)) {
        MsgError(apply.lastError);
        QString error;
        QString property;
        // After a failed apply the payment is validated again only to find a field for the focus;
        // a valid payment focuses nothing.
        if (!currentPayment->Valid(error, property))
            if (auto* field =
                    abaApplyRecurrence->findChild<QWidget*>(QStringLiteral("pay_") + property))
                field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The grid is refreshed before the page is left.
    GridDataSet()->Refresh();
    payApplyUndoBtnClick();
}

void TFinancialRecurrenceView::payApplyUndoBtnClick() {
    LeaveSidePage(*this, abaApplyRecurrence);
}
