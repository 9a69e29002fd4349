#pragma once

#include "painel/PainelRepo.h"

#include <QDate>
#include <QWidget>
#include <vector>

class QLabel;
class QPushButton;
class QTableWidget;

// The Painel's page "Saldo previsto": the projection day by day, the first day below zero in
// red, and the way into the cash flow on the day chosen.
class TPainelBalancePage : public QWidget {
    Q_OBJECT
public:
    explicit TPainelBalancePage(QWidget* parent = nullptr);

    // Lists the days and puts the cursor on the first below zero, or else on the lowest.
    void Show(const std::vector<TPainelProjectedDay>& days, QDate chosen);
    // the day of the row under the cursor; null when there is none
    QDate ChosenDay() const;
    // the first day below zero; null when the balance stays at or above zero
    QDate FirstNegativeDay() const { return m_firstNegative; }

    QPushButton* backBtn;
    QPushButton* cashFlowBtn;
    QLabel* caption;
    QTableWidget* grid;

signals:
    // "Voltar"
    void closed();
    // "Abrir fluxo de caixa": the finance screen's daily cash flow on the day
    void cashFlowRequested(QDate day);

private:
    std::vector<QDate> m_days;
    QDate m_firstNegative;
};
