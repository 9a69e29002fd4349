/*
 * Holds what the purchase and transfer panels share: filling the card, plan and membership lists,
 * reading a payment from its fields, copying the panel into currentBatch and costing it, posting
 * it, and helpers that format and lay out figures. A subclass creates currentBatch in its Open and
 * keeps the payments vector paired with its payment list. readBatch copies both into the batch and
 * fetches the last inventory of destination and source at the batch's date. Save reads the batch
 * again, asks confirmPost, posts, and turns a refusal into one naming a prefixed control.
 */
#include "BatchEntryPanel.h"

#include "base/Exception.h"
#include "base/UserLocale.h"
#include "cards/AccountCardRepo.h"
#include "data/HelperUtils.h"
#include "finance/PlanTypeRepo.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"
#include "points/InventoryRepo.h"
#include "registers/AccountClubRepo.h"
#include "screens/BaseF.h"
#include "screens/ControlBinding.h"
#include "screens/EditFields.h"
#include "screens/UserFormat.h"
#include "screens/qx_edits_dx.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

namespace {

// The field a refusal of the batch is about, with the panel's prefix.
QString refusedControl(const QString& message, const QString& prefix) {
    // Prefixes are tried in order, so each longer one comes before any shorter one it starts with:
    // "Quantidade comprada ..." maps to quantitybuy, not quantity, and with prefix "trpg_" gives
    // "trpg_quantitybuy".
    const std::pair<const char*, const char*> fields[] = {
        {"Nenhum clube de origem", "accountClubSourceId"},
        {"Nenhum clube", "accountClubId"},
        {"Quantidade comprada", "quantitybuy"},
        {"Quantidade", "quantity"},
        {"Bônus de volta", "bonusSource"},
        {"Data do crédito", "creditat"},
        {"Data do bônus no destino", "creditbonusdestinyat"},
        {"Data do bônus que no destino", "creditbonusdestinyat"},
        {"Data do bônus", "creditbonussourceat"},
    };
    // The texts carry accents, so they are read as UTF-8 before comparing; the first match wins.
    for (const auto& [start, control] : fields)
        if (message.startsWith(QString::fromUtf8(start)))
            return prefix + QLatin1String(control);
    // A message matching none of them names no control.
    return QString();
}

} // namespace

const QString TBatchEntryPanel::kUnknown = QStringLiteral("?");

TBatchEntryPanel::TBatchEntryPanel(const TBatchRepos& repos, const QString& prefix, QWidget* parent)
    : QWidget(parent), m_repos(repos), m_prefix(prefix) {}

TBatchEntryPanel::~TBatchEntryPanel() = default;

void TBatchEntryPanel::fillLists(QComboBox* card, QComboBox* plan, QComboBox* membership) {
    // The vectors are members because the combo items are read back as pointers into their objects
    // (ComboItemObject), which must outlive this call.
    cards = m_repos.cards->GetListModel(false);
    FillObjects(card, cards);
    plans = m_repos.plans->GetByKind({kExpense});
    // Expense plans marked as cash or bank are dropped, leaving only the others to choose from.
    std::erase_if(plans, [](const auto& each) { return each->isCashOrBank != 0; });
    FillObjects(plan, plans);
    memberships = m_repos.memberships->GetListModel();
    FillObjects(membership, memberships);
}

const TAccountClubModel* TBatchEntryPanel::chosen(const QComboBox* combo) const {
    const int index = combo->currentIndex();
    // No selection gives null; the cast assumes the combo was filled with memberships.
    return index < 0 ? nullptr
                     : static_cast<const TAccountClubModel*>(ComboItemObject(combo, index));
}

void TBatchEntryPanel::readBatch() {
    // The controls tagged with this panel's prefix are copied into the batch's fields.
    TBaseForm::ControlsToObject(this, currentBatch.get(), TEditFields::kTag, m_prefix);
    std::vector<std::unique_ptr<TBatchPaymentModel>> copies;
    // The batch gets copies, so the panel keeps its own payments for removal and for the next
    // read.
    for (const auto& payment : payments)
        copies.push_back(std::make_unique<TBatchPaymentModel>(*payment));
    currentBatch->AddPaymentsRange(std::move(copies));
    TInventoryRepo* inventory = m_repos.inventory;
    // The destination's last inventory at the batch's date, the base of its figures.
    currentBatch->lastInventoryDestiny =
        *inventory->GetLastByDate(currentBatch->accountClubId, currentBatch->createdAt);
    // A source id that is blank or only spaces, as in a purchase, gets an empty inventory without
    // a lookup.
    currentBatch->lastInventorySource =
        currentBatch->accountClubSourceId.trimmed().isEmpty()
            ? TInventoryModel()
            : *inventory->GetLastByDate(currentBatch->accountClubSourceId, currentBatch->createdAt);
}

bool TBatchEntryPanel::calculate(TInventoryCostModel& cost) {
    try {
        // cost is assigned only when costing succeeds; on failure it keeps what the caller passed.
        cost = TBatchModelHelper::CalculateCost(*currentBatch);
        return true;
    } catch (const Exception&) {
        return false; // a quantity that cannot be costed yet
    }
}

std::unique_ptr<TBatchPaymentModel> TBatchEntryPanel::readPayment(QComboBox* card, TEditQx* amount,
                                                                  QComboBox* plan,
                                                                  QLineEdit* installments,
                                                                  QLineEdit* operationDate) {
    // Shows the error, moves the focus to the control at fault and yields null, which converts to
    // an empty unique_ptr.
    const auto refuse = [](const QString& message, QWidget* control) {
        MsgError(message);
        control->setFocus(Qt::OtherFocusReason);
        return nullptr;
    };
    // The card is checked before the plan, so only the first missing one is reported.
    if (card->currentIndex() < 0)
        return refuse(QStringLiteral("Selecione o cartão por favor"), card);
    if (plan->currentIndex() < 0)
        return refuse(QStringLiteral("Selecione o plano de contas por favor"), plan);
    auto payment = std::make_unique<TBatchPaymentModel>();
    payment->accountCardId =
        static_cast<const TAccountCardModel*>(ComboItemObject(card, card->currentIndex()))->id;
    payment->amount = amount->AsMoney();
    // The validator admits at most three digits, so the range 0 to 999 covers every text that can
    // be typed.
    payment->installments = int(TEditQx::ParseInteger(installments->text(), 0, 999));
    payment->planId =
        static_cast<const TPlanTypeModel*>(ComboItemObject(plan, plan->currentIndex()))->id;
    // The first installment's date comes from the card, given the operation's date read from the
    // panel's date field.
    payment->firstInstallment = m_repos.cards->GetAccountCard(payment->accountCardId)
                                    ->firstInstallment(MaskedDateTime(operationDate));
    return payment;
}

void TBatchEntryPanel::Save() {
    // Read again so both the confirmation and the post see what is on screen now.
    readBatch();
    if (!confirmPost())
        return;
    try {
        m_repos.batches->Post(*currentBatch);
    } catch (const Exception& refusal) {
        // A refusal naming a field gets the panel's prefix ("quantity" becomes "buy_quantity");
        // one naming none is matched by its message through refusedControl.
        throw Exception(refusal.message(), refusal.field().isEmpty()
                                               ? refusedControl(refusal.message(), m_prefix)
                                               : m_prefix + refusal.field());
    }
    // Reached only after a successful post, since a refusal leaves by the throw.
    emit done();
    m_repos.inventory->TellSaleCostChanges();
}

// ---- what both panels show --------------------------------------------------------------

QString TBatchEntryPanel::Number(double value, int decimals) {
    // Non-finite values, as from a division by zero, show as "?".
    return std::isfinite(value) ? FormatNumber(value, decimals) : kUnknown;
}

QString TBatchEntryPanel::Points(double value) {
    return std::isfinite(value) ? FormatPoints(value) : kUnknown;
}

QPushButton* TBatchEntryPanel::NewButton(QWidget* parent, const char* name,
                                         const QString& caption) {
    auto* btn = new QPushButton(caption, parent);
    btn->setObjectName(QLatin1String(name));
    return btn;
}

QLabel* TBatchEntryPanel::NewFigure(QWidget* parent, const char* name) {
    auto* label = new QLabel(kUnknown, parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Wide enough for the largest figure expected, so the column does not shift as values change.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("999.999,999 K")));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QWidget* TBatchEntryPanel::WithButtons(QWidget* parent, QWidget* edit,
                                       std::initializer_list<QWidget*> buttons) {
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    // No margins, so the row lines up with the form's other fields; the stretch keeps edit and
    // buttons to the left.
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit);
    for (QWidget* b : buttons)
        row->addWidget(b);
    row->addStretch();
    return box;
}

void TBatchEntryPanel::AddThousands(TEditQx* edit, double thousands) {
    // An empty field counts as zero; adding 10 to 25 gives 35.
    edit->setAsValue(ValueOrZero(edit) + thousands);
}

QLocale TBatchEntryPanel::WithoutGroups() {
    QLocale locale = UserLocale();
    // 1234567 is written as 1234567, without group separators.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString TBatchEntryPanel::PaymentAmount(const TBatchPaymentModel& payment) {
    // whole reais, a half real going to the even one, without groups as the line always had
    const qint64 cents = payment.amount.cents();
    qint64 reais = cents / 100;
    const qint64 rest = std::abs(cents % 100);
    if (rest > 50 || (rest == 50 && reais % 2 != 0))
        reais += cents < 0 ? -1 : 1;
    // Right-justified to ten places; a longer number is not cut.
    return WithoutGroups().toString(reais).rightJustified(10);
}

QString TBatchEntryPanel::CardName(const QComboBox* card) {
    // Cut or padded to exactly 32 characters, so the lines align in the list's fixed font.
    return card->currentText().left(32).leftJustified(32);
}
