/*
 * Fills the finance screens' combo boxes from the plan-type and card repositories reached through
 * TSingleton, and adds the opening fields that entry and recurrence forms share. Each fill builds
 * a fresh item list, passes it to TBaseForm::FillCombo and then moves it into the caller's list,
 * replacing what that list held. AddEntryOpening builds on AddSeqAndDirection, so the number and
 * direction always come before the account and the amount.
 */
#include "FinanceCombos.h"

#include "FinanceFields.h"

#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"
#include "finance/PlanTypeRepo.h"
#include "screens/BaseF.h"
#include "screens/EditFields.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

void fillPlans(QComboBox* combo, const EnumKinds& kinds, bool withoutCashOrBank,
               TComboItems& items) {
    // The items are built apart and moved into items only after the combo is filled; moving the
    // vector keeps the same TSelectModel objects at the same addresses.
    TComboItems filled;
    for (const auto& plan : TSingleton<TPlanTypeRepo>::GetInstance()->GetByKind(kinds))
        if (!withoutCashOrBank || plan->isCashOrBank != 1)
            filled.push_back(std::make_unique<TSelectModel>(plan->id, plan->name));
    TBaseForm::FillCombo(combo, filled);
    // Leaves no account chosen after a refill, so the user has to pick one.
    combo->setCurrentIndex(-1);
    items = std::move(filled);
}

} // namespace

void FillPlanCombo(QComboBox* combo, int direction, TComboItems& items) {
    // Any direction other than goOut is taken as money in.
    fillPlans(combo,
              direction == goOut ? EnumKinds{kExpense, kOuthersOut}
                                 : EnumKinds{kRevenue, kOuthersIn},
              true, items);
}

void FillKindCombo(QComboBox* combo, const EnumKinds& kinds, TComboItems& items) {
    fillPlans(combo, kinds, false, items);
}

void FillCardCombo(QComboBox* combo, bool firstNull, TComboItems& items) {
    TComboItems filled;
    for (const auto& card : TSingleton<TAccountCardRepo>::GetInstance()->GetListModel(firstNull))
        filled.push_back(std::make_unique<TSelectModel>(card->id, card->name));
    TBaseForm::FillCombo(combo, filled);
    items = std::move(filled);
}

void FillDirectionCombo(QComboBox* combo) {
    combo->clear();
    combo->addItems({QStringLiteral("Entrada"), QStringLiteral("Saída")});
}

TSeqAndDirection AddSeqAndDirection(TEditFields& fields, QObject* context,
                                    std::function<void()> onDirection) {
    QLineEdit* seq = fields.AddText(QStringLiteral("seq"), QStringLiteral("Número"));
    seq->setEnabled(false);
    QComboBox* direction =
        fields.AddDropDownList(QStringLiteral("direction"), QStringLiteral("Entrada ou Saída"));
    FillDirectionCombo(direction);
    // activated is emitted only for a user's choice, not for a setCurrentIndex from code, so
    // loading a record into the form does not run onDirection.
    QObject::connect(direction, QOverload<int>::of(&QComboBox::activated), context,
                     [onDirection] { TBaseForm::TryRun(onDirection); });
    return {seq, direction};
}

TEntryOpening AddEntryOpening(TEditFields& fields, QWidget* formFields, QObject* context,
                              std::function<void()> onDirection) {
    TEntryOpening opening{AddSeqAndDirection(fields, context, std::move(onDirection)), nullptr,
                          nullptr};
    opening.planid =
        fields.AddDropDownList(QStringLiteral("planid"), QStringLiteral("Plano de contas"));
    opening.planid->setMinimumContentsLength(30);
    // formFields' layout must be a QFormLayout; static_cast does not check it.
    opening.amount = TFinanceFields(static_cast<QFormLayout*>(formFields->layout()), formFields,
                                    TEditFields::kTag)
                         .AddMoney("amount", QStringLiteral("Valor"));
    return opening;
}
