#pragma once

#include "FinanceCombos.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TEditQx;

// The payment page `abaPay` of the finance screen: a free payment or receipt, which
// writes a forecast already settled and its bank entry.
class TPaymentPage : public QWidget {
    Q_OBJECT
public:
    explicit TPaymentPage(QWidget* parent = nullptr);
    ~TPaymentPage() override;

    // Opens the page on a new payment of today, no direction chosen: asks to be shown, then
    // gives the direction the focus.
    void Open();

    void payDirectionChange();
    void payPlanIdChange();
    void payEventDayExit();
    void payConfirmBtnClick();
    void payFinanUndoBtnClick();

    QComboBox* pay_direction;
    TEditQx* pay_amount;
    QLineEdit* pay_eventDay;
    QLineEdit* pay_paidAt;
    QComboBox* pay_PlanId;
    QLabel* lbPayPlanId;
    QComboBox* pay_bankPlanId;
    QLabel* lbPayBank;
    QLineEdit* pay_historic;
    QPushButton* payFinanUndoBtn;
    QPushButton* payConfirmBtn;

signals:
    // the page is ready to be shown under the caption
    void showRequested(const QString& caption);
    // the payment was written
    void done();
    // "Voltar"
    void closed();

private:
    TComboItems payPlans, payBanks;
};
