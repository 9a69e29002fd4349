#pragma once

#include "data/EnumTypes.h"
#include "data/SelectModel.h"

#include <functional>
#include <memory>
#include <vector>

class QLineEdit;
class QObject;
class TEditFields;
class TEditQx;
class QWidget;

class QComboBox;

// The lists of the finance screens' combo boxes. Each combo keeps its items in a list the
// screen owns, which a refill replaces.
using TComboItems = std::vector<std::unique_ptr<TSelectModel>>;

// The accounts a forecast or recurrence of a direction books on: expense and other outgoing
// for money out, revenue and other income for money in; never a bank or cash account.
void FillPlanCombo(QComboBox* combo, int direction, TComboItems& items);
// The active accounts of the kinds, by name.
void FillKindCombo(QComboBox* combo, const EnumKinds& kinds, TComboItems& items);
// The cards by name, after a first "(nenhum)" without id when asked.
void FillCardCombo(QComboBox* combo, bool firstNull, TComboItems& items);
// The direction drop-down: "Entrada" for money in, "Saída" for money out.
void FillDirectionCombo(QComboBox* combo);

// The fields a forecast and a recurrence open with: the number, given by the database, and
// the direction, whose choice runs onDirection.
struct TSeqAndDirection {
    QLineEdit* seq;
    QComboBox* direction;
};
TSeqAndDirection AddSeqAndDirection(TEditFields& fields, QObject* context,
                                    std::function<void()> onDirection);

// The same, followed by the account and the amount, as an entry and a recurrence open.
struct TEntryOpening : TSeqAndDirection {
    QComboBox* planid;
    TEditQx* amount;
};
TEntryOpening AddEntryOpening(TEditFields& fields, QWidget* formFields, QObject* context,
                              std::function<void()> onDirection);
