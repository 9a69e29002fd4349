#pragma once

#include "AcCardInvoiceModel.h"
#include "data/BaseRepo.h"

#include <QStringList>

// The invoices of the cards and, in dataPurchases, the purchases of the invoice under the
// cursor of the invoice list. The database makes the invoice rows; the program writes their
// status.
class TAcCardInvoiceRepo : public TBaseRepo {
public:
    TAcCardInvoiceRepo();
    ~TAcCardInvoiceRepo() override;
    // the invoices of one card in one year, by month
    TBaseData* GetDataSetActives(const QString& accountCardId, int year);
    void ConfigureFields() override;
    void FieldGetText(const TFieldValue& field, QString& text, bool displayText) override;
    // by invoice id; a blank id when there is none
    std::unique_ptr<TAcCardInvoiceModel> GetModel(const QString& invoiceId);
    // last year, this year and every year the card has invoices in, sorted, once each
    QStringList GetYears(const QString& accountCardId);
    // the year of the card's oldest open invoice, the one the card list shows; 0 when none
    int OpenInvoiceYear(const QString& accountCardId);
    bool Post(TAcCardInvoiceModel& payload);
    bool Remove(const QString& id) override;

    TBaseData* dataPurchases() const { return FdataPurchases.get(); }
    // the purchases of the invoice under the cursor (none when the list is empty)
    void LoadPurchases();

private:
    std::unique_ptr<TBaseData> FdataPurchases;
    bool FloadOnScroll = false;
};
