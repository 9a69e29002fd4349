#pragma once

#include "finance/FinancialForecastEtd.h"
#include "finance/FinancialRecurrenceModel.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TEditQx;

// Applies one recurrence of the cash-flow list: its month's forecast as the user leaves it
// and, when asked, that month recorded as applied, both or neither.
class TFinancialRecurrenceApplyModal : public QDialog {
    Q_OBJECT
public:
    explicit TFinancialRecurrenceApplyModal(const QString& contaRecurrenceId,
                                            QWidget* parent = nullptr);
    ~TFinancialRecurrenceApplyModal() override;

    void contaDueatExit();
    void saveContaBtnClick();

    QTabWidget* page;
    QWidget* abaCtpCar;
    QLineEdit* conta_eventday;
    QLineEdit* conta_dueat;
    TEditQx* conta_amount;
    QLineEdit* conta_historic;
    QCheckBox* updateApplyMonth;
    QPushButton* saveContaBtn;
    QPushButton* undoContaBtn;

private:
    QString contaRecurrenceId;
    std::unique_ptr<TFinancialRecurrenceModel> currentRecurrence;
    std::unique_ptr<TFinancialForecast> currentForecast;
};
