#pragma once

#include "data/EnumTypes.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class TPlanTypeModel;
class TPlanTypeRepo;

// What the invoice page and its panels share.

// Runs an action of the user: a refusal is shown and the cursor goes to the field it is about.
// False when it was refused.
using TRunAction = std::function<bool(const std::function<void()>&)>;

// The control of a panel with the name.
template <typename T> T* PanelControl(QWidget* panel, const char* name) {
    return panel->findChild<T*>(QLatin1String(name));
}

// "Voltar" and "Confirmar" at the foot of a panel laid out as a form.
void AddPanelButtons(QWidget* panel, const char* back, const char* confirm,
                     const std::function<void()>& onBack, const std::function<void()>& onConfirm);

// The plans of the kinds in the combo, none chosen, each item holding its plan; kept holds
// them for as long as the combo shows them.
void FillPlans(QComboBox* combo, const EnumKinds& kinds, TPlanTypeRepo& plans,
               std::vector<std::unique_ptr<TPlanTypeModel>>& kept);
