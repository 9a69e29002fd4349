#pragma once

#include "BaseF.h"
#include "SearchPanel.h"
#include "data/BaseData.h"
#include "data/BaseDataProps.h"

#include <QPointer>
#include <QStyle>
#include <functional>
#include <memory>
#include <vector>

class QAbstractButton;
class QAction;
class Exception;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QToolButton;
class TCheckListBox;
class TDataGrid;
class TEditQx;

// Runs a search with the filters of the search panel.
using TSearchBaseEvent = std::function<void(const std::vector<TFilterProps>& filters)>;

// The register screen: a toolbar, a grid page over the screen's grid dataset with quick
// filters, title-click sorting and a search panel, and an edit page for one record.
//
// A derived screen binds its dataset (SetGridDataSet), puts its edit controls in formFields,
// implements LoadRecord and RemoveRecord, overrides saveBtnClick to validate and post before
// calling the base, sets searchEvent when it is searchable, and calls InitView from its show
// event. Preferences of the search panel are kept under the screen's ClassName().
class TBaseView : public TBaseForm {
    Q_OBJECT
public:
    explicit TBaseView(QWidget* parent = nullptr);
    ~TBaseView() override;

    void SetGridDataSet(TBaseData* dataSet);
    TBaseData* GridDataSet() const;
    // A list of the screen that is reloaded, on the same record, when a write of this program
    // commits a table its select reads: at once while the screen's list is in view, else when
    // it is next shown. The grid's dataset is watched from SetGridDataSet.
    void WatchDataSet(TBaseData* dataSet);
    // An empty toolbar row: a horizontal layout ended by a stretch, for AddToolButton.
    static QWidget* NewToolRow(QWidget* parent);
    // A button of a toolbar row (a horizontal layout), placed before the stretch that ends it,
    // if any; its click runs action, when given, and shows its errors.
    static QToolButton* AddToolButton(QWidget* bar, const char* name, const QString& hint,
                                      QStyle::StandardPixmap icon,
                                      const std::function<void()>& action = {});
    // Gives a secondary grid the context menu; its "Filtrar" narrows that grid's own filter.
    void AttachContextMenu(QTableView* secondaryGrid);

    virtual bool HasRecord();
    virtual void SetFieldConditions(TFieldProps& props);
    virtual void LoadSearchFields(TBaseData* dataSet);
    // operatorCode is an operator button's caption ("=", "!=", "i..", "\"\"" …)
    virtual void AddFilter(const QString& operatorCode);
    virtual void RemoveRecord() = 0;
    virtual void InitView(const QString& formName, const QString& gridCaption = QString(),
                          bool filterable = false);

    // Actions; the buttons and menu items call them and show their errors.
    virtual void addBtnClick();
    virtual void updateBtnClick();
    virtual void removeBtnClick();
    // The base part: leaves the edit page. Screens post first and call it when that worked.
    virtual void saveBtnClick();
    // Saves as the button does; a refusal is shown and the cursor goes to the field it is
    // about. False when the save was refused.
    bool TrySave();
    // Esc on the edit page: back to the list, asking first when the record has changes.
    void cancelEdit();
    // The edit page's controls differ from what LoadRecord showed.
    bool HasUnsavedChanges() const;
    virtual void refreshBtnClick();
    virtual void searchBtnClick();
    void Copiar1Click();
    void Somarcoluna1Click();
    void Filtrar1Click();
    void Limparfiltros1Click();
    // Writes the menu's grid to a spreadsheet file: its visible columns in their order, its
    // rows as filtered and sorted, the texts as shown.
    void Exportarplanilha1Click();
    void filterGroupBtnsButtonClicked(QAbstractButton* button);
    // Sorts by the column; with vShiftClick set, extends the current order.
    void gridTitleClick(int column);
    void searchBaseFieldListChange();
    void searchBaseFieldValuesCheckComboClickCheck(QListWidgetItem* item);
    void searchBaseGroupValueEqualsBtnClick(QAbstractButton* button);
    void searchBaseIsDateAndHourClick();
    void searchBaseIsPeriodClick();
    void searchBaseMultiConditionClick();
    void searchBaseSearchBtnClick();
    void searchBaseUndoBtnClick();

    // The searchable column chosen in the search panel; null when none.
    TFieldProps* SelectedSearchField() const;
    const std::vector<TFilterProps>& PendingFilters() const;
    const std::vector<QPushButton*>& QuickFilterButtons() const { return filterButtons; }

    // Controls
    QWidget* toolbar;
    QToolButton* addBtn;
    QToolButton* updateBtn;
    QToolButton* removeBtn;
    QToolButton* refreshBtn;
    QToolButton* searchBtn;
    QTabWidget* page;
    QWidget* abaGrid;
    TDataGrid* grid;
    QMenu* contextMenu;
    QAction* Copiar1;
    QAction* Somarcoluna1;
    QAction* Filtrar1;
    QAction* Limparfiltros1;
    QAction* Exportarplanilha1;
    QWidget* filterOptionsPanel;
    QWidget* filterGroupBtns;
    QSplitter* gridSplitter;
    TSearchPanel* searchBasePanel;
    QWidget* abaCadastro;
    QScrollArea* scrollBox;
    QWidget* formFields;
    QWidget* panelBtns;
    QPushButton* saveBtn;
    QWidget* abaFiltro;

    bool vShiftClick = false;
    std::vector<TFilterProps> filters; // quick filters of the grid
    TSearchBaseEvent searchEvent;
    bool IsFilterable = false;

    // Masks of the search panel's date inputs.
    static inline const QString& DateMask = TSearchPanel::DateMask;
    static inline const QString& DateTimeMask = TSearchPanel::DateTimeMask;
    static inline const QString& TimeMask = TSearchPanel::TimeMask;

protected:
    // FormKeyDown / FormKeyUp: Shift held for multi-column sorting
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // a record with changes is not lost without asking
    void closeEvent(QCloseEvent* event) override;
    // shown, or its window activated: the lists changed meanwhile are reloaded
    bool event(QEvent* event) override;

    // The control a refusal is about, when its message names no field and no label of the
    // edit page matches it: screens list the Parts' messages that need it.
    void PointRefusalAt(const QString& message, QWidget* control);
    // Runs an action of the user; a refusal is shown and the cursor goes to the field it is
    // about. False when it was refused.
    bool TryPointing(const std::function<void()>& action);
    // What the delete confirmation names: the name column's text, else the first visible one.
    virtual QString RecordDescription() const;

    QVariant ReadPreference(const QString& name, const QVariant& defaultValue) const;
    void WritePreference(const QString& name, const QVariant& value) const;

private:
    void buildToolbar();
    void buildShortcuts();
    void enterEditPage();
    void leaveEditPage();
    void focusFirstField();
    static bool isField(const QWidget* control, const QWidget* tab);
    bool enterToNextField();
    QWidget* refusedField(const Exception& refusal) const;
    QStringList editState() const;
    bool confirmDiscard();
    void updateRecordActions();
    void openCurrentRow();
    bool HasRecordShown() const;
    void buildGridPage();
    void buildSearchPanel();
    void buildEditPages();
    void showPage(QWidget* tab, bool visible);
    void runSearch(const std::vector<TFilterProps>& filters);
    void applyQuickFilters();
    void clearQuickFilters();
    QTableView* takeMenuGrid();
    void tablesChanged(const QStringList& tables);
    bool listInView() const;
    void reloadChangedLists();
    void screenWindowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);

    QPointer<TBaseData> m_dataSet;
    QPointer<QTableView> m_menuGrid;
    std::vector<QPushButton*> filterButtons;
    bool m_editing = false;
    QStringList m_loadedState; // the edit page as LoadRecord left it
    std::vector<std::pair<QString, QPointer<QWidget>>> m_refusalFields;
    std::vector<QPointer<TBaseData>> m_watched;
    std::vector<QPointer<TBaseData>> m_changed; // watched lists to reload
};
