#pragma once

#include "SaleEtd.h"
#include "cards/AccountCardModel.h"
#include "finance/PlanTypeModel.h"
#include "points/InventoryModel.h"
#include "registers/AccountClubModel.h"
#include "registers/ClientEtd.h"

#include <memory>
#include <vector>

// A line with the names of its membership.
class TSaleMilesModel : public TSaleMiles {
    KESTRAM_CLASS(TSaleMilesModel)
public:
    QString clubName;
    QString accountName;
    QString accountClubName; // " <club> - <holder>"

    void setAccClub(const TAccountClubModel& membership);
    // the names read with the line make its caption
    void NameFromParts();
    // The membership's average cost per 1K on the sale's day: the line's cost in cents.
    void UpdateCost(double inventoryCost);
    // the first failing check's message in error
    bool Valid(QString& error) const;
    // The checks a line passes inside a sale, whose price comes from the receipts.
    bool ValidInSale(QString& error) const;
};

// A payment with the plan and card it is booked on.
class TSalePaymentModel : public TSalePayment {
    KESTRAM_CLASS(TSalePaymentModel)
public:
    QString planName;
    QString kindName;
    QString cardName;

    void setPlan(std::shared_ptr<const TPlanTypeModel> value);
    const TPlanTypeModel* plan() const { return Fplan.get(); }
    void setCreditCard(std::shared_ptr<const TAccountCardModel> value);
    const TAccountCardModel* creditCard() const { return FcreditCard.get(); }

    // When the first installment falls due, for a sale on baseDate.
    TDateTime firstInstallment(TDateTime baseDate) const;
    bool Valid(QString& error) const;

private:
    std::shared_ptr<const TPlanTypeModel> Fplan;
    std::shared_ptr<const TAccountCardModel> FcreditCard;
};

// A sale with its lines, its payments and its client.
class TSalesModel : public TSale {
    KESTRAM_CLASS(TSalesModel)
public:
    std::vector<std::unique_ptr<TSaleMilesModel>> miles;
    std::vector<std::unique_ptr<TSalePaymentModel>> payments;
    TClientModel client;
    bool finished = false; // the user asks to close the sale

    Money profit() const { return total - totalCost; }
    // Totals from the lines and payments: receipts make the total, fees join the lines' cost,
    // and the receipts net of fees are shared among the lines by their cost.
    void UpdateTotalCost();
    // One movement per membership, in the order the lines name them: minus the sum of its
    // lines, with the history, cost and passengers of its first line.
    std::vector<std::unique_ptr<TInventoryModel>> MakeAndGetInventory() const;
    // the first failing check's message, and the property it is about when it names one
    bool Valid(QString& error, QString& property) const;
    bool Valid(QString& error) const;
};
