#pragma once

#include "InvoiceFields.h"

#include "base/DateTime.h"

#include <QWidget>
#include <memory>
#include <vector>

class QLabel;
class QToolButton;
class TFinancialForecastModel;
class TFinancialForecastRepo;
class TPlanTypeModel;
class TPlanTypeRepo;

// The card and the invoice a purchase is entered on.
struct TPurchaseInvoice {
    QString cardId;
    int cardDueDay = 0;
    TDateTime dueAt; // of the invoice under the cursor; none when the list is empty
};

// The purchase panel `billsInvoicePanel` of the invoice page: a new expense or income on the
// card, split into installments, or a change to one purchase, which keeps its place in its
// series.
class TCardPurchasePanel : public QWidget {
    Q_OBJECT
public:
    TCardPurchasePanel(TPlanTypeRepo* plans, TFinancialForecastRepo* forecasts, TRunAction run,
                       QWidget* parent = nullptr);
    ~TCardPurchasePanel() override;

    // Opens the panel on a new purchase of the direction (no purchaseId) or on the purchase:
    // asks to be shown, then gives the event day the focus.
    void Open(const TPurchaseInvoice& invoice, qint16 direction,
              const QString& purchaseId = QString());

    void SpeedButton1Click(); // let the due date be typed
    void billChangePlanBtnClick();
    void billsInvoiceConfirmBtnClick();

    QLabel* billsPlanLb;
    QToolButton* billChangePlanBtn;
    QToolButton* SpeedButton1;

signals:
    void showRequested();
    // the purchase was written
    void done();
    // "Voltar"
    void closed();

private:
    void LoadBillPlans(bool outgoing);

    TPlanTypeRepo* m_plans;
    TFinancialForecastRepo* m_forecasts;
    TRunAction m_run;
    TPurchaseInvoice m_invoice;
    std::unique_ptr<TFinancialForecastModel> currentForecast;
    std::vector<std::unique_ptr<TPlanTypeModel>> planChoices; // what the plan list holds
};
