/*
 * Tests the sale model in memory, with no repository: how lines are costed and priced, a payment's
 * first due date, the inventory movements a sale makes and the order of its validation messages.
 * Plan makes a plan type whose id and name come from its kind. SaleBuilder adds lines and payments
 * to a TSalesModel, then calls UpdateTotalCost, which fills the sale's total and cost and each
 * line's price and profit. prices turns each line into 'cost|price|profit' in SQL decimal text, so
 * rounding is compared to the cent as strings.
 */
#include "../finance/FinanceFixture.h"

#include "data/EnumTypes.h"
#include "sales/SalesModel.h"

namespace {

std::shared_ptr<TPlanTypeModel> Plan(EnumKind kind) {
    auto plan = std::make_shared<TPlanTypeModel>();
    plan->id = QString("plan-%1").arg(int(kind));
    plan->name = EnumHelper::KindToStr(kind);
    plan->kind = qint16(kind);
    return plan;
}

// A sale being entered: lines costed at their membership's cost, receipts and fees.
class SaleBuilder {
public:
    // UpdateCost takes the cost per 1K; 50 K at 20,00 gives a line cost of 1.000,00.
    SaleBuilder& line(const char* membership, double quantity, double costPer1K) {
        auto line = std::make_unique<TSaleMilesModel>();
        line->accountClubId = membership;
        line->quantity = quantity;
        line->UpdateCost(costPer1K);
        sale.miles.push_back(std::move(line));
        return *this;
    }
    // The plan is set both as the object and as planId, since the payment's validation checks
    // planId.
    SaleBuilder& payment(EnumKind kind, const char* amount, int installments = 0,
                         int daysToPay = 0) {
        auto payment = std::make_unique<TSalePaymentModel>();
        payment->setPlan(Plan(kind));
        payment->planId = payment->plan()->id;
        payment->amount = M(amount);
        payment->installments = qint16(installments);
        payment->daysToPay = qint16(daysToPay);
        sale.payments.push_back(std::move(payment));
        return *this;
    }
    // Call only after every line and payment is added: prices are spread from the payments over
    // the lines.
    TSalesModel& totalled() {
        sale.UpdateTotalCost();
        return sale;
    }
    TSalesModel sale;
};

QStringList prices(const TSalesModel& sale) {
    QStringList shown;
    for (const auto& line : sale.miles)
        shown << line->totalCost.toSql() + "|" + line->price.toSql() + "|" + line->profit.toSql();
    return shown;
}

// Revenue payments make the total, and expense payments add to the cost: 1.000,00 of points plus a
// 45,00 fee gives 1.045,00. The lines share the receipts less the fees, 1.500,00 − 45,00 =
// 1.455,00, in proportion to their cost, so the fee is not in the line's profit.
TEST(SalesModelTest, TheWorkedExampleToTheCent) {
    SaleBuilder builder;
    TSalesModel& sale = builder.line("m1", 50, 20.0)
                            .payment(kRevenue, "1500.00")
                            .payment(kExpense, "45.00")
                            .totalled();
    EXPECT_EQ(sale.total, M("1500.00"));
    EXPECT_EQ(sale.totalCost, M("1045.00"));
    EXPECT_EQ(sale.profit(), M("455.00"));
    // 1.455 / 1.045 × 1.000 = 1.392,3445…, rounded once
    EXPECT_EQ(prices(sale), QStringList({"1000.00|1392.34|392.34"}));
}

// In 'cost ties', 20,125 rounds to 20,12 and 20,375 to 20,38, and the prices split 100,00 by those
// costs over 40,50, giving 49,68 and 50,32. In 'thirds', each 33,333… rounds to 33,33 and the
// first line takes the cent left over. With no cost at all, quantities decide: 10 and 30 K share
// 400,00 − 40,00 = 360,00 as 90,00 and 270,00.
TEST(SalesModelTest, LinePricesAddUpToTheirRoundedSum) {
    const struct {
        const char* name;
        std::vector<std::pair<double, double>> lines; // K, cost per 1K
        const char* receipt;
        const char* fee;
        QStringList expected; // cost|price|profit per line
    } cases[] = {
        // line costs round half to even at the cent, on the decimal value
        {"cost ties",
         {{1, 20.125}, {1, 20.375}},
         "100.00",
         nullptr,
         {"20.12|49.68|29.56", "20.38|50.32|29.94"}},
        // three equal thirds of 100,00: one line takes the cent left over
        {"thirds",
         {{10, 10}, {10, 10}, {10, 10}},
         "100.00",
         nullptr,
         {"100.00|33.34|-66.66", "100.00|33.33|-66.67", "100.00|33.33|-66.67"}},
        // points that cost nothing share the receipts by their quantities
        {"no cost", {{10, 0}}, "300.00", nullptr, {"0.00|300.00|300.00"}},
        {"no cost, two lines and a fee",
         {{10, 0}, {30, 0}},
         "400.00",
         "40.00",
         {"0.00|90.00|90.00", "0.00|270.00|270.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SaleBuilder builder;
        for (const auto& [quantity, cost] : c.lines)
            builder.line("m1", quantity, cost);
        builder.payment(kRevenue, c.receipt);
        if (c.fee)
            builder.payment(kExpense, c.fee);
        const TSalesModel& sale = builder.totalled();
        EXPECT_EQ(prices(sale), c.expected);
        Money sum;
        for (const auto& line : sale.miles)
            sum += line->price;
        // With a fee, the lines take only the receipts less the fees, so their sum is under the
        // total.
        if (!c.fee) { // without fees the lines take every cent received
            EXPECT_EQ(sum, sale.total);
        }
    }
}

// The sale is on 10/03/2024. A receipt in installments falls 30 days later, on 9 April, whatever
// daysToPay or a card say. A receipt at once, or a payment with no plan, falls daysToPay days
// after the sale. A fee on the card, whose closing day 5 has passed by the 10th, falls on due day
// 15 of the next month. A fee without a card uses daysToPay.
TEST(SalesModelTest, FirstDueDatesFollowThePlanAndTheCard) {
    const TDateTime sold = Day(2024, 3, 10);
    auto card = std::make_shared<TAccountCardModel>();
    card->id = "card";
    card->closeDay = 5;
    card->dueDay = 15;
    const struct {
        const char* name;
        int kind; // -1: no plan
        bool withCard;
        int installments, daysToPay;
        TDateTime expected;
    } cases[] = {
        {"receipt in 3 installments", kRevenue, false, 3, 15, Day(2024, 4, 9)},
        {"receipt at once after 15 days", kRevenue, false, 0, 15, Day(2024, 3, 25)},
        {"no plan", -1, false, 3, 7, Day(2024, 3, 17)},
        {"a receipt on a card still counts 30 days", kRevenue, true, 2, 0, Day(2024, 4, 9)},
        {"a fee on the card falls on its invoice", kExpense, true, 1, 0, Day(2024, 4, 15)},
        {"a fee without a card", kExpense, false, 0, 5, Day(2024, 3, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TSalePaymentModel payment;
        if (c.kind >= 0)
            payment.setPlan(Plan(EnumKind(c.kind)));
        if (c.withCard)
            payment.setCreditCard(card);
        payment.installments = qint16(c.installments);
        payment.daysToPay = qint16(c.daysToPay);
        EXPECT_EQ(payment.firstInstallment(sold).toDateTime(), c.expected.toDateTime());
    }
}

// The two m1 lines merge into one movement of −15 K, which takes the first line's 10 K in its
// historic, its cost and its passenger count; m2 gets its own. Sale movements are negative, and
// the historic uses the nickname, else the name, writing 2,5 with a decimal comma.
TEST(SalesModelTest, OneMovementPerMembershipNamedByItsFirstLine) {
    SaleBuilder builder;
    TSalesModel& sale = builder.line("m1", 10, 18.5)
                            .line("m2", 2.5, 30)
                            .line("m1", 5, 18.5)
                            .payment(kRevenue, "500.00")
                            .totalled();
    sale.id = "s1";
    sale.soldAt = Day(2024, 3, 10);
    sale.client.name = "Carla Dias";
    sale.client.nickName = "Carlinha";
    sale.miles[0]->passagerCount = 2;
    const auto movements = sale.MakeAndGetInventory();
    ASSERT_EQ(movements.size(), 2u);
    EXPECT_EQ(movements[0]->accountClubId, "m1");
    EXPECT_EQ(movements[0]->quantity, -15.0);
    EXPECT_EQ(movements[0]->historic, "Venda 10K - Carlinha ");
    EXPECT_EQ(movements[0]->cost, 18.5);
    EXPECT_EQ(movements[0]->passagerCount, 2);
    EXPECT_EQ(movements[0]->pointType, ptSale);
    EXPECT_EQ(movements[0]->salesId, "s1");
    EXPECT_EQ(movements[1]->quantity, -2.5);
    EXPECT_EQ(movements[1]->historic, "Venda 2,5K - Carlinha ");

    sale.client.nickName.clear(); // without a nickname, the name
    EXPECT_EQ(sale.MakeAndGetInventory()[0]->historic, "Venda 10K - Carla Dias ");
}

// Valid stops at the first failing check and writes its message into error, so each step fills one
// field and expects the next message.
TEST(SalesModelTest, ValidationsInTheirOrder) {
    TSalesModel sale;
    QString error;
    const auto refused = [&](const char* message) {
        EXPECT_FALSE(sale.Valid(error));
        EXPECT_EQ(error, message);
    };
    refused("Nenhum cliente selecionado");
    sale.clientId = "c1";
    refused("Data da deve ser preenchida");
    sale.soldAt = Day(2024, 3, 10);
    refused("Nenhum registro financeiro informado");
    sale.payments.push_back(std::make_unique<TSalePaymentModel>());
    sale.finished = true;
    refused("Data de fechamento deve ser informada");
    sale.finishedAt = Day(2024, 3, 11);
    refused("Nenhum plano de contas selecionado"); // a sale runs the checks of its payments

    TSalePaymentModel& payment = *sale.payments[0];
    const auto paymentRefused = [&](const char* message) {
        EXPECT_FALSE(payment.Valid(error));
        EXPECT_EQ(error, message);
    };
    paymentRefused("Nenhum plano de contas selecionado");
    payment.planId = "p";
    paymentRefused("Valor deve ser maior que zero");
    payment.amount = M("10.00");
    payment.setPlan(Plan(kExpense));
    // An expense paid on a card needs at least one installment; without the card, only negative
    // installments are refused.
    payment.accountCardId = "card";
    paymentRefused("Parcela deve ser maior que zero");
    payment.accountCardId.clear();
    payment.installments = -1;
    paymentRefused("Parcela deve ser maior ou igual a zero");
    payment.installments = 0;
    EXPECT_TRUE(payment.Valid(error));
    EXPECT_TRUE(sale.Valid(error));

    TSaleMilesModel line;
    const auto lineRefused = [&](const char* message) {
        EXPECT_FALSE(line.Valid(error));
        EXPECT_EQ(error, message);
    };
    lineRefused("Nenhum clube selecionado");
    line.accountClubId = "m1";
    lineRefused("Quantidade deve ser maior que zero");
    line.quantity = 1;
    lineRefused("Preço deve ser maior que zero");
    line.price = M("0.01");
    EXPECT_TRUE(line.Valid(error));
}

} // namespace
