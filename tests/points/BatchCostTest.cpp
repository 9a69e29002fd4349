/*
 * Tests how TBatchModelHelper::CalculateCost turns a purchase or transfer batch into ledger
 * movements and cost figures, and how TBatchModel::Valid refuses incomplete batches. Helpers build
 * batches from fixed dates and payments, then flatten the resulting TInventoryCostModel into
 * pipe-joined text so each case compares one string per movement. Transfer gives every transfer
 * case the same source lot of 100 K at 20.00, so the expected costs can be traced by hand.
 */
#include "TestSupport.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "points/BatchModelHelper.h"

#include <functional>

namespace {

// Dates carry only an hour, so the expected timestamps read as whole hours, for example 2024-03-01
// 10:00.
TDateTime At(int year, int month, int day, int hour = 0) {
    return TDateTime::fromDateTime(QDate(year, month, day), QTime(hour, 0));
}

// Each payment is a single installment whose amount is parsed from decimal text, so "350.00"
// becomes exactly 350 in money.
std::unique_ptr<TBatchPaymentModel> Payment(const char* amount) {
    auto payment = std::make_unique<TBatchPaymentModel>();
    payment->amount = Money::fromDecimal(QString::fromLatin1(amount));
    payment->installments = 1;
    return payment;
}

QString number(double value) {
    return QString::number(value, 'f', 4);
}

// "membership|quantity|cost|type|history|day"
QStringList movements(const TInventoryCostModel& cost) {
    // Also checks that every movement belongs to the batch and is active, so each case checks this
    // without repeating it.
    QStringList lines;
    for (const auto& item : cost.items) {
        EXPECT_EQ(item->batchId, "batch");
        EXPECT_EQ(item->isActive, 1);
        lines << QStringList{item->accountClubId,
                             number(item->quantity),
                             number(item->cost),
                             QString::number(item->pointType),
                             item->historic,
                             item->createdAt.toDateTime().toString("yyyy-MM-dd hh:mm")}
                     .join('|');
    }
    return lines;
}

// "cost1k|quantityOperation|quantitySourceBack|quantitySourceRemain|cost1kBuy"
QString figures(const TInventoryCostModel& cost) {
    return QStringList{number(cost.cost1k), number(cost.quantityOperation),
                       number(cost.quantitySourceBack), number(cost.quantitySourceRemain),
                       number(cost.cost1kBuy)}
        .join('|');
}

// The source holds 100 K at 20.00; transfers of 50 K made on 1 March 10:00.
TBatchModel Transfer(double quantity, double bought, double bonusDestiny, double bonusSource,
                     std::vector<const char*> payments = {}) {
    // Dates are ordered created, credit, destination bonus, source bonus; the validity test moves
    // each of them before the transfer day to get its refusal.
    TBatchModel batch;
    batch.id = "batch";
    batch.typeOperation = 1;
    batch.historic = "Transferência livre";
    batch.accountClubId = "dst";
    batch.accountClubSourceId = "src";
    batch.quantity = quantity;
    batch.quantityBuy = bought;
    batch.bonusDestiny = bonusDestiny;
    batch.bonusSource = bonusSource;
    batch.createdAt = At(2024, 3, 1, 10);
    batch.creditAt = At(2024, 3, 2);
    batch.creditBonusDestinyAt = At(2024, 3, 21);
    batch.creditBonusSourceAt = At(2024, 3, 22);
    // The source's last balance and average cost are what CalculateCost reads as the cost of the
    // points leaving the source.
    batch.lastInventorySource.totalQuantity = 100;
    batch.lastInventorySource.averageCost = 20;
    for (const char* amount : payments)
        batch.payments.push_back(Payment(amount));
    return batch;
}

TEST(BatchCostTest, PurchaseBringsItsQuantityInAtThePricePaid) {
    const struct {
        std::vector<const char*> payments;
        QString movement, figures;
    } cases[] = {
        {{"1500.00", "300.00"},
         "dst|100.0000|18.0000|0|Compra de pontos|2024-03-01 10:00",
         "18.0000|100.0000|0.0000|0.0000|0.0000"},
        {{},
         "dst|100.0000|0.0000|0|Compra de pontos|2024-03-01 10:00",
         "0.0000|100.0000|0.0000|0.0000|0.0000"},
    };
    for (const auto& c : cases) {
        TBatchModel batch;
        batch.id = "batch";
        batch.accountClubId = "dst";
        batch.quantity = 100;
        batch.historic = "Compra de pontos";
        batch.createdAt = At(2024, 3, 1, 10);
        for (const char* amount : c.payments)
            batch.payments.push_back(Payment(amount));
        // With payments of 1800 for 100 K the expected cost is 18.00 per 1K; with no payments the
        // purchase arrives at zero cost.
        const TInventoryCostModel cost = TBatchModelHelper::CalculateCost(batch);
        EXPECT_EQ(movements(cost), QStringList{c.movement});
        EXPECT_EQ(figures(cost), c.figures);
    }
}

TEST(BatchCostTest, TransferSplitsItsCostBetweenDestinationAndReturn) {
    const QString debit = "src|%1|20.0000|2|Transferencia|2024-03-01 10:00";
    const QString credit = "dst|%1|%2|2|Transferencia|2024-03-02 00:00";
    const struct {
        const char* name;
        double quantity, bought, bonusDestiny, bonusSource;
        std::vector<const char*> payments;
        QStringList movements;
        QString figures;
    } cases[] = {
        {"the worked example",
         50,
         10,
         80,
         10,
         {"350.00"},
         {debit.arg("-40.0000"), credit.arg("50.0000", "20.7000"),
          "dst|40.0000|0.0000|3|Bonus transferencia 80|2024-03-21 00:00",
          "src|5.0000|23.0000|3|Bonus transferencia de volta 10|2024-03-22 00:00"},
         "11.5000|90.0000|5.0000|65.0000|35.0000"},
        {"no bônus",
         50,
         0,
         0,
         0,
         {},
         {debit.arg("-50.0000"), credit.arg("50.0000", "20.0000")},
         "20.0000|50.0000|0.0000|50.0000|0.0000"},
        {"destination bônus only",
         50,
         0,
         80,
         0,
         {},
         {debit.arg("-50.0000"), credit.arg("50.0000", "20.0000"),
          "dst|40.0000|0.0000|3|Bonus transferencia 80|2024-03-21 00:00"},
         "11.1111|90.0000|0.0000|50.0000|0.0000"},
        {"source bônus only",
         50,
         0,
         0,
         10,
         {},
         {debit.arg("-50.0000"), credit.arg("50.0000", "18.0000"),
          "src|5.0000|20.0000|3|Bonus transferencia de volta 10|2024-03-22 00:00"},
         "18.0000|50.0000|5.0000|55.0000|0.0000"},
        {"everything bought",
         10,
         10,
         0,
         0,
         {"350.00"},
         {debit.arg("0.0000"), credit.arg("10.0000", "35.0000")},
         "35.0000|10.0000|0.0000|100.0000|35.0000"},
        {"payments without a bought part are ignored",
         50,
         0,
         0,
         0,
         {"350.00"},
         {debit.arg("-50.0000"), credit.arg("50.0000", "20.0000")},
         "20.0000|50.0000|0.0000|50.0000|0.0000"},
        {"a negative bought part counts as none",
         50,
         -5,
         0,
         0,
         {"350.00"},
         {debit.arg("-50.0000"), credit.arg("50.0000", "20.0000")},
         "20.0000|50.0000|0.0000|50.0000|0.0000"},
    };
    // In the worked example, 40 K taken at 20 plus 350 paid for the 10 bought make 1150, which is
    // 23 per 1K, the cost of the 5 K coming back. The 1150 less those 115 leaves 1035 over 50 K,
    // or 20.70 per 1K, and 1035 over the 90 K arriving gives 11.50.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBatchModel batch =
            Transfer(c.quantity, c.bought, c.bonusDestiny, c.bonusSource, c.payments);
        const TInventoryCostModel cost = TBatchModelHelper::CalculateCost(batch);
        QStringList lines = movements(cost);
        // When everything is bought the source debit is a zero quantity that may print as -0.0000,
        // so it is folded to 0.0000 before comparing.
        lines.replaceInStrings("|-0.0000|", "|0.0000|");
        EXPECT_EQ(lines, c.movements);
        EXPECT_EQ(figures(cost), c.figures);
        // The case with -5 bought expects CalculateCost to leave the batch's bought quantity at
        // zero or above, not merely to ignore it.
        EXPECT_GE(batch.quantityBuy, 0);
        // what reaches the destination is its two credits together
        double arriving = 0;
        // The destination receives the transfer credit plus any destination bonus, for example 50
        // + 40 = 90, and that sum must equal quantityOperation.
        for (const auto& item : cost.items)
            if (item->accountClubId == "dst")
                arriving += item->quantity;
        EXPECT_DOUBLE_EQ(arriving, cost.quantityOperation);
    }
}

// The cost per 1K carries the source's average exactly: 3 K of 7 K that cost 100,00 arrive at
// 100/7 per 1K, not at the ratio of totals already rounded to the cent (42,86 / 3).
TEST(BatchCostTest, ATransferCarriesTheSourceAverageExactly) {
    // 100/7 cannot be written exactly in cents, so a cost derived from rounded totals would drift
    // from it past the 1e-12 tolerance.
    const double average = 100.0 / 7;
    const struct {
        double bonusSource;
        double credit, back;
    } cases[] = {{0, average, 0}, {10, average * 0.9, average}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bonusSource);
        TBatchModel batch = Transfer(3, 0, 0, c.bonusSource, {});
        batch.lastInventorySource.totalQuantity = 7;
        batch.lastInventorySource.averageCost = average;
        const TInventoryCostModel cost = TBatchModelHelper::CalculateCost(batch);
        // Items come as debit, credit and then the returned bonus when there is one, so index 1 is
        // the destination credit and index 2 the returned points.
        ASSERT_EQ(cost.items.size(), c.bonusSource > 0 ? 3u : 2u);
        EXPECT_NEAR(cost.items[1]->cost, c.credit, 1e-12);
        EXPECT_NEAR(cost.cost1k, c.credit, 1e-12);
        if (c.bonusSource > 0) {
            EXPECT_NEAR(cost.items[2]->cost, c.back, 1e-12);
        }
    }
    // the money of each part is still cents
    const TCalculateTransferData split = TCalculateTransferData::Calculate(3, 0, 0, average);
    EXPECT_EQ(split.totalCostSend, Money::fromCents(4286));
}

TEST(BatchCostTest, ANonPositiveQuantityIsRefusedBeforeAnyDivision) {
    // Both operation types, and both a zero and a negative quantity, must throw the same message
    // before any cost is divided by the quantity.
    for (const double quantity : {0.0, -10.0}) {
        for (const int type : {0, 1}) {
            TBatchModel batch = Transfer(quantity, 0, 80, 100, {"100.00"});
            batch.typeOperation = qint16(type);
            try {
                TBatchModelHelper::CalculateCost(batch);
                // Reached only when no exception was thrown; the catch accepts only the
                // zero-quantity message.
                ADD_FAILURE() << "costed a quantity of " << quantity;
            } catch (const Exception& error) {
                EXPECT_EQ(error.message(), "Quantidade deve ser maior que zero");
            }
        }
    }
}

// Each case alters a copy of one complete transfer that has both bonuses, so exactly one rule is
// broken per case, or none.
TEST(BatchValidTest, ABatchIsCompleteBeforeItIsPosted) {
    const struct {
        const char* name;
        std::function<void(TBatchModel&)> change;
        const char* message; // empty: valid
    } cases[] = {
        {"a complete transfer", [](TBatchModel&) {}, ""},
        {"a complete purchase",
         [](TBatchModel& b) {
             // A purchase needs no source account and no credit date, so clearing both still
             // leaves it valid.
             b.typeOperation = 0;
             b.accountClubSourceId.clear();
             b.creditAt = TDateTime();
         },
         ""},
        {"a purchase without membership",
         [](TBatchModel& b) {
             b.typeOperation = 0;
             b.accountClubId.clear();
         },
         "Nenhum clube selecionado"},
        {"a purchase of nothing",
         [](TBatchModel& b) {
             b.typeOperation = 0;
             b.quantity = 0;
         },
         "Quantidade deve ser maior que zero"},
        {"no source", [](TBatchModel& b) { b.accountClubSourceId = " "; },
         "Nenhum clube de origem selecionado"},
        {"bought more than sent", [](TBatchModel& b) { b.quantityBuy = 50.5; },
         "Quantidade comprada é maior que a quantidade transferida"},
        {"all sent comes back", [](TBatchModel& b) { b.bonusSource = 100; },
         "Bônus de volta deve ser menor que 100%"},
        {"no credit date", [](TBatchModel& b) { b.creditAt = TDateTime(); },
         "Data do crédito da transferência não informada"},
        {"no destination bônus date", [](TBatchModel& b) { b.creditBonusDestinyAt = TDateTime(); },
         "Data do bônus no destino não informada"},
        {"no source bônus date", [](TBatchModel& b) { b.creditBonusSourceAt = TDateTime(); },
         "Data do bônus de volta não informada"},
        {"no bônus needs no bônus dates",
         [](TBatchModel& b) {
             // With both bonuses at zero, the two bonus dates are no longer required.
             b.bonusDestiny = b.bonusSource = 0;
             b.creditBonusDestinyAt = b.creditBonusSourceAt = TDateTime();
         },
         ""},
        {"credit before the transfer", [](TBatchModel& b) { b.creditAt = At(2024, 3, 1); },
         "Data do crédito da transferência é menor que a data da transferência"},
        {"destination bônus before the transfer",
         [](TBatchModel& b) { b.creditBonusDestinyAt = At(2024, 2, 28); },
         "Data do bônus que no destino é menor que a data da transferência"},
        {"source bônus before the transfer",
         [](TBatchModel& b) { b.creditBonusSourceAt = At(2024, 2, 28); },
         "Data do bônus que vai voltar é menor que a data da transferência"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TBatchModel batch = Transfer(50, 10, 80, 10);
        c.change(batch);
        QString error;
        // An empty expected message, where the first character is the terminator, means Valid must
        // return true and leave the error text empty.
        EXPECT_EQ(batch.Valid(error), !*c.message);
        EXPECT_EQ(error, QString::fromUtf8(c.message));
    }
}

} // namespace
