#pragma once

#include "ControlBinding.h"
#include "data/Object.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;
class TBaseData;
class TSelectModel;

// The base of every screen: its record name, the record loading that register screens
// implement, copying a model into the edit controls and back, grid cell utilities, combo boxes
// of id/name pairs and sub-lists laid out by a column schema.
//
// A control takes part in the model copy when its int property "tag" equals the tag asked for
// and its object name is the property's name, optionally after a prefix that groups the
// controls of one model ("pay_amount" shows "amount" with the prefix "pay_"); case is ignored.
class TBaseForm : public QWidget {
    Q_OBJECT
public:
    explicit TBaseForm(QWidget* parent = nullptr);

    const QString& formName() const { return FformName; }
    // The screen's name in the preferences; screens declare Q_OBJECT, so it is their class.
    virtual QString ClassName() const;

    // Fills the edit controls with a new model (isNew) or with the grid's current row.
    virtual void LoadRecord(bool isNew) = 0;

    void ObjectToControls(const TObject* model, int tag, const QString& prefix = QString());
    // Raises an Exception when a control holds a value its property cannot take.
    TObject* ControlsToObject(TObject* model, int tag, const QString& prefix = QString());
    template <typename T>
    T* ControlsToObject(T* model, int tag, const QString& prefix = QString()) {
        ControlsToObject(static_cast<TObject*>(model), tag, prefix);
        return model;
    }
    // The same over the controls of any widget.
    static void ObjectToControls(QWidget* root, const TObject* model, int tag,
                                 const QString& prefix);
    static void ControlsToObject(QWidget* root, TObject* model, int tag, const QString& prefix);

    // Grid cells: the grid's model is a TBaseData for SumColumn and FilterByCell.
    static void CopyCell(QTableView* grid);
    static void SumColumn(QTableView* grid); // shows its errors, never raises
    static void FilterByCell(QTableView* grid);

    // The models stay the caller's; each item holds its model.
    static void FillCombo(QComboBox* combo,
                          const std::vector<std::unique_ptr<TSelectModel>>& models);
    static void FillCombo(QComboBox* combo, const std::vector<TSelectModel*>& models);

    // Sub-lists: a tree widget in report style whose columns come from a column schema. The
    // rows hold their models, which stay the caller's.
    static void SetupListView(const QString& schemaName, QTreeWidget* listView);
    static void AddListItem(const TObject* model, QTreeWidget* listView);
    static void FillListItem(const TObject* model, QTreeWidget* listView, int index);

    // Runs an action of the user; an error is shown in the error box. False on error.
    static bool TryRun(const std::function<void()>& action);

protected:
    QString FformName;
};

// A cell as a literal of the in-memory filter: a float with a decimal point, an integer, or
// the quoted text.
QString CellFilterLiteral(const TBaseData& data, int row, int column);
