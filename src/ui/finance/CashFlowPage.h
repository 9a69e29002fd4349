#pragma once

#include <QColor>
#include <QDate>
#include <QWidget>
#include <functional>

class QAction;
class QGroupBox;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;
class TBaseData;
class TCashFlowChart;
class TCashFlowRecurrenceRepo;
class TCashFlowRepo;
class TDataGrid;
class TFinancialRecurrenceApplyModal;
class TRadioGroup;

// The cash-flow page `abaFluxoDeCaixa` of the finance screen: the cash flow in
// the chosen format, as a table and a chart, beside the recurrences still to apply.
class TCashFlowPage : public QWidget {
    Q_OBJECT
public:
    TCashFlowPage(TCashFlowRepo* flows, TCashFlowRecurrenceRepo* recurrences,
                  QWidget* parent = nullptr);
    ~TCashFlowPage() override;

    // "Mensal" chosen, and another choice of format reloads the page (when the screen is
    // first shown).
    void PrepareFormat();
    // Opens the page, or reloads it: the cash flow in the chosen format and the recurrences;
    // asks to be shown.
    void Open();
    // The daily cash flow, the cursor on the day (or on the last day before it).
    void OpenDailyOn(QDate day);

    void closeFlowClick();
    void applyRecurrenceBtnClick();
    void refreshRecurrenceBtnClick();
    void markRecurrence(bool clearMark);

    // the colour of a row of the recurrence list: already applied this month, still to apply
    // this month, or none (an invalid colour)
    static QColor RecurrenceColor(const TBaseData& data, int row, const QString& currentMonth);
    static QColor AppliedColor();
    static QColor ToApplyColor();

    // runs the application dialog; tests drive it instead of a user
    std::function<void(TFinancialRecurrenceApplyModal&)> runApplyDialog;

    QWidget* panelFluxo;
    TRadioGroup* flowType;
    QPushButton* closeFlow;
    QSplitter* flowSplitter;
    TDataGrid* gridFlow;
    TCashFlowChart* chartFlow;
    QSplitter* recurrenceSplitter;
    QGroupBox* groupRecurrence;
    QWidget* toolBarRecurrence;
    QToolButton* applyRecurrenceBtn;
    QToolButton* refreshRecurrenceBtn;
    TDataGrid* gridRecurrence;
    QMenu* contextMenuRecurrence;
    QAction* markRecurrenceAction;
    QAction* unmarkRecurrenceAction;

    TBaseData* dataSetFlow = nullptr;
    TBaseData* dataSetRecurrences = nullptr;

signals:
    // the page is ready to be shown under the caption
    void showRequested(const QString& caption);
    // "Voltar"
    void closed();

private:
    void buildFlowPanel();
    void buildRecurrenceGroup();
    void openRecurrences();
    void showRecurrenceColumns();
    void drawChart();

    TCashFlowRepo* m_flows;
    TCashFlowRecurrenceRepo* m_recurrences;
};
