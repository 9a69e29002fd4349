/*
 * Two helpers for the invoice panels. AddPanelButtons appends a Voltar/Confirmar row to a form
 * panel and wires the clicks to the given callbacks. FillPlans loads the plans of the given kinds
 * into a combo, stores each model's pointer as item data, and hands ownership of the models to the
 * caller's vector.
 */
#include "InvoiceFields.h"

#include "finance/PlanTypeRepo.h"
#include "screens/ControlBinding.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>

void AddPanelButtons(QWidget* panel, const char* back, const char* confirm,
                     const std::function<void()>& onBack, const std::function<void()>& onConfirm) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* backButton = new QPushButton(QStringLiteral("Voltar"), panel);
    backButton->setObjectName(QLatin1String(back));
    auto* confirmButton = new QPushButton(QStringLiteral("Confirmar"), panel);
    confirmButton->setObjectName(QLatin1String(confirm));
    row->addWidget(backButton);
    row->addWidget(confirmButton);
    // The panel must already have a QFormLayout; the button row goes under its existing fields.
    static_cast<QFormLayout*>(panel->layout())->addRow(row);
    QObject::connect(backButton, &QPushButton::clicked, panel, [onBack] { onBack(); });
    QObject::connect(confirmButton, &QPushButton::clicked, panel, [onConfirm] { onConfirm(); });
}

void FillPlans(QComboBox* combo, const EnumKinds& kinds, TPlanTypeRepo& plans,
               std::vector<std::unique_ptr<TPlanTypeModel>>& kept) {
    // wide enough for a plan's name before one is chosen
    combo->setMinimumWidth(combo->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    std::vector<std::unique_ptr<TPlanTypeModel>> found = plans.GetByKind(kinds);
    combo->clear();
    for (const auto& plan : found)
        combo->addItem(plan->name, ObjectItemData(plan.get()));
    // No plan is preselected, so the user must choose one.
    combo->setCurrentIndex(-1);
    // The models move to kept only after the items hold their pointers. Moving a unique_ptr leaves
    // the object where it is, so the item data stays valid. kept only grows, because each refill
    // appends.
    for (auto& plan : found)
        kept.push_back(std::move(plan));
}
