#pragma once

#include "painel/PainelRepo.h"

#include <QDate>
#include <QWidget>
#include <vector>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TPainelBalancePage;

// The Painel: where the business stands today, in six tiles read at one instant. Each tile,
// or each of its lines, is a button that opens the screen explaining it; the screen asked for
// is told by a signal, so that the Painel knows none of them.
class TPainelView : public QWidget {
    Q_OBJECT
public:
    explicit TPainelView(QWidget* parent = nullptr);
    ~TPainelView() override;

    // "Abrir o Painel ao iniciar", ticked unless the user unticked it.
    static bool OpensAtStart();
    static void SetOpensAtStart(bool opens);

    // Reads the figures again ("Atualizar", F5). A read that fails leaves every tile empty and
    // says why.
    void Reload();
    // The day the figures are of: today, unless fixed (tests fix it).
    QDate Day() const;
    void FixDay(QDate day);
    // "Saldo previsto (90 dias)": the page of the projection, day by day
    void ShowBalancePage();

    QPushButton* refreshBtn;
    QLabel* updatedAt;
    QCheckBox* openAtStart;
    QLabel* readError;
    QStackedWidget* pages;
    QWidget* abaPainel;
    TPainelBalancePage* abaSaldoPrevisto;

    QPushButton* stockBtn;
    QPushButton* profitBtn;
    QPushButton* overdueBtn;
    QPushButton* within7Btn;
    QPushButton* within30Btn;
    QPushButton* projectionBtn;
    QPushButton* expiringBtn;
    QGroupBox* cpfTile;
    std::vector<QPushButton*> cpfBtns; // one per membership; none when no club has a limit
    QLabel* noCpfLimit;                // "Nenhum clube com limite de CPFs"

signals:
    // "Estoque por programa": the stock by club at the end of the day
    void stockRequested(QDate day);
    // "Lucro do mês": the sales finished from first to last
    void salesRequested(QDate first, QDate last);
    // a line of "Contas a pagar": the open payables due in the range (first null: any before)
    void payablesRequested(QDate first, QDate last);
    // "Pontos a vencer em 30 dias"
    void expiringRequested(QDate day);
    // a line of "CPFs usados no período": the membership's sales in its club's period
    void cpfSalesRequested(const QString& accountClubId, QDate first, QDate last);
    // "Abrir fluxo de caixa" on the page "Saldo previsto"
    void cashFlowRequested(QDate day);

protected:
    bool event(QEvent* event) override;

private:
    QPushButton* lineButton(QWidget* parent, const char* name);
    void buildTiles();
    void showFigures();
    void showFailure(const QString& message);
    void tablesChanged(const QStringList& tables);
    bool inView() const;
    void windowStateChanged(Qt::WindowStates oldState, Qt::WindowStates newState);
    void clearCpfLines();

    TPainelFigures m_figures;
    QDate m_fixedDay;
    bool m_stale = true; // read again when next in view
    QVBoxLayout* m_cpfLines = nullptr;
};
