#pragma once

#include "FinanceCombos.h"
#include "finance/ApplyFinanciaRecurrenceModel.h"
#include "finance/FinancialRecurrenceModel.h"
#include "screens/RegisterVW.h"

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TEditQx;

// The recurrences: listed with their next payment day, edited, copied, and applied to a month
// as an open forecast or paid at once.
class TFinancialRecurrenceView : public TRegisterView {
    Q_OBJECT
public:
    explicit TFinancialRecurrenceView(QWidget* parent = nullptr);
    ~TFinancialRecurrenceView() override;

    void LoadRecord(bool isNew) override;
    void saveBtnClick() override;
    void RemoveRecord() override;

    void directionExit();
    void CriarUmaCopiaClick();
    void applyBtnClick();
    void payEventDayExit();
    void payItsPaidClick();
    void payApplySaveBtnClick();
    void payApplyUndoBtnClick();

    // the row's next payment is due now: between its first and last day and not later than now
    static bool IsDue(const TBaseData& data, int row);

    QToolButton* applyBtn;
    QAction* Criarumacopia1;

    QLineEdit* seq;
    QComboBox* direction;
    QComboBox* planid;
    TEditQx* amount;
    TEditQx* dayrecurrence;
    QLineEdit* validityStarts;
    QLineEdit* validityEnds;
    QLineEdit* appliedMonth;
    QLineEdit* historic;
    QComboBox* accountCardId;

    QWidget* abaApplyRecurrence;
    QLineEdit* pay_eventDay;
    QLineEdit* pay_dueAt;
    TEditQx* pay_amount;
    QCheckBox* pay_itsPaid;
    QComboBox* pay_bankPlanId;
    QLineEdit* pay_historic;
    QCheckBox* pay_updateApplyMonthLanc;
    QPushButton* payApplySaveBtn;
    QPushButton* payApplyUndoBtn;

protected:
    TBaseData* OpenGrid() override;

private:
    void buildApplyPage();
    void prepareEdit(bool directionEnabled);
    QLineEdit* addMonth(const QString& name, const QString& label);

    std::unique_ptr<TFinancialRecurrenceModel> currentFinancial;
    std::unique_ptr<TApplyFinanciaRecurrenceModel> currentPayment;
    TComboItems plans, cards, banks;
};
