#pragma once

#include "FinanceCombos.h"
#include "finance/StatementMatcher.h"
#include "screens/BaseF.h"

#include <map>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTableWidget;

// Bank statements: imports an OFX file into a bank or cash account, lists its lines with the
// open payable or receivable each seems to record, and pays the proposals the user ticks.
class TBankStatementView : public TBaseForm {
    Q_OBJECT
public:
    explicit TBankStatementView(QWidget* parent = nullptr);

    // the grid's columns
    enum Column { colDay, colHistoric, colAmount, colStatus, colProposal, colConfirm };

    // Actions; the buttons call them and show their errors.
    void importFile();
    void markAllProposals();
    void confirmMarked();
    void ignoreLine();
    void backToPending();
    // reads the account's lines and proposes again
    void Reload();

    QComboBox* account;
    QPushButton* importBtn;
    QSpinBox* tolerance;
    QTableWidget* grid;
    QPushButton* markAllBtn;
    QPushButton* confirmBtn;
    QPushButton* ignoreBtn;
    QPushButton* pendingBtn;

protected:
    void LoadRecord(bool isNew) override;

private:
    QString accountId() const;
    // the line of the grid's current row; empty when none
    QString currentLineId() const;
    EnumStatementLineStatus currentStatus() const;

    TComboItems m_accounts;
    std::vector<TStatementLineRow> m_lines;
    std::map<QString, TStatementProposal> m_proposals; // by line id
};
