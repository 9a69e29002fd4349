#include "../registers/MembershipFixture.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"
#include "points/InventoryRepo.h"
#include "points/RemoveBatchUseCase.h"
#include "sales/SalesRepo.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <random>

namespace {

// Memberships whose ledgers feed sales and transfers: what is derived from an average follows
// it, and no change leaves a membership short of points.
class LedgerFollowsTest : public MembershipTest {
protected:
    void SetUp() override {
        MembershipTest::SetUp();
        exec("insert into client (id, seq, name, nickname, isactive) values "
             "('cl1', 1, 'Carla Dias', '', 1)");
        holder = NewAccount("Titular A");
        aurora = newMembership(holder, NewClub("Aurora"));
        banco = newMembership(holder, NewClub("Banco Azul"));
        revenuePlan = std::make_shared<TPlanTypeModel>();
        revenuePlan->id = revenue;
        revenuePlan->kind = qint16(kRevenue);
    }
    TInventoryRepo& inventory() { return *TSingleton<TInventoryRepo>::GetInstance(); }
    TSalesRepo& sales() { return *TSingleton<TSalesRepo>::GetInstance(); }
    TBatchRepo& batches() { return *TSingleton<TBatchRepo>::GetInstance(); }

    // a movement typed on the inventory screen; a credit when quantity > 0
    QString manual(const QString& membership, TDateTime at, double quantity, const QString& total) {
        TInventoryModel movement;
        movement.accountClubId = membership;
        movement.createdAt = at;
        movement.quantity = quantity;
        movement.totalCost = Money::fromDecimal(total);
        movement.pointType = qint16(ptBonusProduct);
        movement.historic = "Manual";
        inventory().PostManual(movement);
        return movement.id;
    }
    QString purchase(const QString& membership, TDateTime at, double quantity,
                     const QString& paid) {
        auto batch = TBatchModelHelper::NewBuyBatch();
        batch->accountClubId = membership;
        batch->createdAt = at;
        batch->quantity = quantity;
        batch->historic = "Compra";
        auto payment = std::make_unique<TBatchPaymentModel>();
        payment->amount = Money::fromDecimal(paid);
        payment->installments = 1;
        payment->planId = expense;
        payment->firstInstallment = at;
        batch->payments.push_back(std::move(payment));
        batches().Post(*batch);
        return batch->id;
    }
    QString transfer(const QString& from, const QString& to, TDateTime at, double quantity,
                     double bonusDestiny = 0, double bonusSource = 0) {
        auto batch = TBatchModelHelper::NewTransferBatch();
        batch->accountClubSourceId = from;
        batch->accountClubId = to;
        batch->createdAt = at;
        batch->creditAt = TDateTime(at.value() + 1);
        batch->creditBonusDestinyAt = TDateTime(at.value() + 20);
        batch->creditBonusSourceAt = TDateTime(at.value() + 2);
        batch->quantity = quantity;
        batch->bonusDestiny = bonusDestiny;
        batch->bonusSource = bonusSource;
        batch->historic = "Transferencia";
        batches().Post(*batch);
        return batch->id;
    }
    // a sale of the membership's points, finished on its day, paid with one receipt
    std::unique_ptr<TSalesModel> sell(const QString& membership, TDateTime at, double quantity,
                                      const QString& received) {
        auto sale = std::make_unique<TSalesModel>();
        sale->clientId = "cl1";
        sale->soldAt = at;
        sale->finished = true;
        sale->finishedAt = at;
        auto line = std::make_unique<TSaleMilesModel>();
        line->accountClubId = membership;
        line->quantity = quantity;
        sale->miles.push_back(std::move(line));
        auto receipt = std::make_unique<TSalePaymentModel>();
        receipt->setPlan(revenuePlan);
        receipt->planId = revenue;
        receipt->amount = Money::fromDecimal(received);
        sale->payments.push_back(std::move(receipt));
        sales().Post(*sale);
        return sale;
    }
    // "day|quantity|balance" of the active movements of a membership, in the walk's order
    QStringList ledger(const QString& membership) {
        return rows(QString("select cast(createdat as date), quantity, totalquantity from "
                            "inventory where accountclubid = '%1' and isactive = 1 "
                            "order by createdat, quantity desc, id")
                        .arg(membership));
    }

    QString holder, aurora, banco;
    std::shared_ptr<TPlanTypeModel> revenuePlan;
};

TEST_F(LedgerFollowsTest, AChangeThatLeavesAMembershipShortIsRefusedAndSaysWhenThePointsArrive) {
    // 100 K arrive on 10/03 in the afternoon and 80 K on 20/03; 150 K were sold on 25/03 and
    // 200 K arrive on 01/04
    manual(aurora, TDateTime::fromDateTime(QDate(2024, 3, 10), QTime(14, 0)), 100, "2000.00");
    const QString second = manual(aurora, Day(2024, 3, 20), 80, "1600.00");
    sell(aurora, Day(2024, 3, 25), 150, "4500.00");
    manual(aurora, Day(2024, 4, 1), 200, "4000.00");
    const QString aurora80 = "Em 25/03/2024 a conta Aurora - Titular A tem 30,000 K e a operação "
                             "precisa de 80,000 K.";
    struct Case {
        const char* change;
        std::function<void()> run;
        QString refusal;
    };
    const std::vector<Case> cases{
        {"a sale before the points arrive", [&] { sell(aurora, Day(2024, 3, 5), 20, "600.00"); },
         "Em 05/03/2024 a conta Aurora - Titular A tem 0,000 K e a operação precisa de 20,000 K. "
         "Os pontos chegam em 10/03/2024: date a venda a partir desse dia."},
        {"a debit that oversells a later finished sale",
         [&] { manual(aurora, Day(2024, 3, 12), -40, "0.00"); },
         "Em 25/03/2024 a conta Aurora - Titular A tem 30,000 K e a operação precisa de 40,000 K. "
         "Os pontos chegam em 01/04/2024: date a operação a partir desse dia."},
        {"a transfer from the membership", [&] { transfer(aurora, banco, Day(2024, 3, 21), 120); },
         "Em 25/03/2024 a conta Aurora - Titular A tem 30,000 K e a operação precisa de 120,000 "
         "K. Os pontos chegam em 01/04/2024: date a operação a partir desse dia."},
        {"removing a credit", [&] { inventory().Remove(second); }, aurora80},
        {"moving a credit later",
         [&] {
             auto moved = inventory().GetModel(second);
             moved->createdAt = Day(2024, 3, 28);
             inventory().PostManual(*moved);
         },
         aurora80},
    };
    const QStringList before = ledger(aurora);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        try {
            c.run();
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        EXPECT_EQ(ledger(aurora), before);
    }
    EXPECT_EQ(count("select count(*) from sales"), 1);

    // the day of a change counts whole: taken at 00:00, the points of the afternoon cover it
    manual(aurora, Day(2024, 3, 10), -20, "0.00");
    EXPECT_EQ(ledger(aurora).mid(0, 2), QStringList({"2024-03-10|-20|-20", "2024-03-10|100|80"}));
}

TEST_F(LedgerFollowsTest, ASaleTakesTheAverageAPurchaseDatedBeforeItBrings) {
    manual(aurora, Day(2024, 3, 1), 180, "3500.00"); // 19,444 per 1K
    const auto sale = sell(aurora, Day(2024, 3, 10), 150, "4500.00");
    EXPECT_EQ(sale->totalCost, M("2916.67"));
    EXPECT_TRUE(inventory().TakeSaleCostChanges().empty());
    const auto figures = [&] {
        return rows(QString("select s.totalcost, m.totalcost, m.price, m.profit, "
                            "cast(m.cost as numeric(18,4)), cast(i.cost as numeric(18,4)) "
                            "from sales s inner join sales_miles m on m.salesid = s.id "
                            "inner join inventory i on i.salesid = s.id and i.isactive = 1 "
                            "where s.id = '%1'")
                        .arg(sale->id));
    };

    // 50 K at 20,00 dated before the sale: the average becomes 19,565 for the sale as for the
    // 80 K left, and the books hold the 4.500,00 paid
    const QString late = purchase(aurora, Day(2024, 3, 5), 50, "1000.00");
    EXPECT_EQ(figures(), QStringList{"2934.78|2934.78|4500.00|1565.22|19.5652|19.5652"});
    const auto stock = inventory().GetLastByDate(aurora, Day(2030, 1, 1));
    EXPECT_EQ(Money::fromDouble(stock->totalQuantity * stock->averageCost), M("1565.22"));
    EXPECT_EQ(TInventoryRepo::SaleCostChangesText(inventory().TakeSaleCostChanges()),
              "O custo de 1 venda finalizada mudou: venda 1 (2.916,67 → 2.934,78).");

    // removed, the sale's cost goes back
    TRemoveBatchUseCase removal;
    ASSERT_TRUE(removal.Run(late)) << removal.lastError.toStdString();
    EXPECT_EQ(figures(), QStringList{"2916.67|2916.67|4500.00|1583.33|19.4444|19.4444"});
}

TEST_F(LedgerFollowsTest, TransferCreditsFollowTheSourceAverageAndSoDoTheirSales) {
    purchase(banco, Day(2024, 3, 1), 100, "2000.00");
    transfer(banco, aurora, Day(2024, 3, 2), 50, 0, 10); // 5 K come back to the source
    const auto sale = sell(aurora, Day(2024, 3, 5), 50, "1500.00");
    const auto credits = [&] {
        return rows("select iif(accountclubid = '" + aurora +
                    "', 'destino', 'origem'), cast(cost as numeric(18,4)) from inventory "
                    "where quantity > 0 and pointtype in (2, 3) order by 1");
    };
    EXPECT_EQ(credits(), QStringList({"destino|18", "origem|20"}));
    EXPECT_EQ(sale->totalCost, M("900.00"));

    // 100 K at 30,00 dated earlier: the source's average becomes 25,00 on the transfer's day
    purchase(banco, Day(2024, 2, 1), 100, "3000.00");
    EXPECT_EQ(credits(), QStringList({"destino|22.5", "origem|25"}));
    EXPECT_EQ(rows("select totalcost from sales"), QStringList{"1125.00"});
}

TEST_F(LedgerFollowsTest, MovementsOfOneMomentEachHoldTheFiguresAfterThemselves) {
    // bought and sent on the same day, both at 00:00
    purchase(banco, Day(2024, 3, 1), 100, "2000.00");
    transfer(banco, aurora, Day(2024, 3, 1), 100);
    EXPECT_EQ(ledger(banco), QStringList({"2024-03-01|100|100", "2024-03-01|-100|0"}));
    EXPECT_DOUBLE_EQ(inventory().GetLastByDate(banco, Day(2024, 3, 1))->totalQuantity, 0);
    EXPECT_DOUBLE_EQ(inventory().GetLastByDate(aurora, Day(2024, 3, 2))->averageCost, 20);

    // the grid reads a moment's rows in the walk's order reversed, newest first
    TBaseData* grid = inventory().SearchBase({});
    QStringList shownRows;
    for (grid->First(); !grid->Eof(); grid->Next())
        shownRows
            << QString("%1|%2").arg(grid->ffloat("quantity")).arg(grid->ffloat("totalquantity"));
    EXPECT_EQ(shownRows, QStringList({"100|100", "-100|0", "100|100"}));

    // a manual movement whose total cost is cleared costs nothing
    const QString typed = manual(aurora, Day(2024, 3, 5), 10, "180.00");
    auto cleared = inventory().GetModel(typed);
    cleared->totalCost = Money();
    inventory().PostManual(*cleared);
    EXPECT_EQ(rows("select cost, cast(averagecost as numeric(18,3)) from inventory where id = '" +
                   typed + "'"),
              QStringList{"0|18.182"});
}

TEST_F(LedgerFollowsTest, CostChangesAreToldByNumberAtMostFiveByName) {
    const auto changes = [](int n) {
        std::vector<TSaleCostChange> list;
        for (int i = 0; i < n; ++i)
            list.push_back({12 + i, M("2916.67"), M("2934.78")});
        return list;
    };
    EXPECT_EQ(TInventoryRepo::SaleCostChangesText({}), "");
    EXPECT_EQ(TInventoryRepo::SaleCostChangesText(changes(2)),
              "O custo de 2 vendas finalizadas mudou: venda 12 (2.916,67 → 2.934,78), venda 13 "
              "(2.916,67 → 2.934,78).");
    EXPECT_TRUE(TInventoryRepo::SaleCostChangesText(changes(42))
                    .endsWith("venda 16 (2.916,67 → 2.934,78) e mais 37."));
}

// Purchases, transfers, sales, back-dated inserts, re-dates and removals in a seeded random
// order (the refused ones included): per membership the cost brought in less the cost taken
// out stays the stock times its average, no balance falls below zero, and every finished sale
// carries the cost of its movement.
TEST_F(LedgerFollowsTest, TheBooksHoldWhateverTheOrderOfChanges) {
    const unsigned seed = 20261213;
    const int steps = 160;
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const QStringList members{aurora, banco, newMembership(holder, NewClub("Céu"))};
    const auto anyMember = [&] { return members[between(0, 2)]; };
    const auto anyDay = [&] { return TDateTime(Day(2024, 1, 1).value() + between(0, 120)); };
    QStringList batchIds, creditIds, saleIds;
    int refused = 0;
    double largest = 0;

    const auto check = [&](int step) {
        for (const QString& member : members) {
            const QStringList figures =
                rows(QString("select count(*), coalesce(sum(quantity * cost), 0), "
                             "coalesce(min(totalquantity), 0) from inventory where "
                             "accountclubid = '%1' and isactive = 1")
                         .arg(member))
                    .first()
                    .split('|');
            const auto last = inventory().GetLastByDate(member, Day(2030, 1, 1));
            const double deviation =
                std::abs(figures[1].toDouble() - last->totalQuantity * last->averageCost);
            largest = std::max(largest, deviation);
            EXPECT_LE(deviation, 0.005 * figures[0].toDouble()) << "step " << step;
            EXPECT_GE(figures[2].toDouble(), -1e-6) << "step " << step;
        }
        EXPECT_EQ(rows("select m.id from sales_miles m inner join sales s on s.id = m.salesid "
                       "inner join inventory i on i.salesid = s.id and i.accountclubid = "
                       "m.accountclubid and i.isactive = 1 where abs(m.cost - i.cost) > 1e-9 or "
                       "abs(m.totalcost - m.cost * m.quantity) > 0.006"),
                  QStringList())
            << "step " << step;
        EXPECT_EQ(rows("select s.id from sales s where s.totalcost <> (select sum(m.totalcost) "
                       "from sales_miles m where m.salesid = s.id)"),
                  QStringList())
            << "step " << step;
    };

    for (int step = 1; step <= steps; ++step) {
        // every draw of the step in one order, whatever the step does with them
        const int kind = between(0, 6);
        const QString member = anyMember();
        QString other = anyMember();
        if (other == member)
            other = members[(members.indexOf(member) + 1) % 3];
        const TDateTime day = anyDay();
        const int quantity = between(5, 200);
        const QString amount = QString::number(between(200, 4000)) + ".00";
        const int bonusDestiny = between(0, 2) * 50;
        const int bonusSource = between(0, 1) * 10;
        const int pick = between(0, 999);
        const int choice = between(0, 2);
        const auto taken = [&](QStringList& ids) { return ids.takeAt(pick % ids.size()); };
        try {
            switch (kind) {
            case 0:
            case 1: // a purchase, often dated before later movements
                batchIds << purchase(member, day, quantity, amount);
                break;
            case 2:
                batchIds << transfer(member, other, day, 5 + quantity % 76, bonusDestiny,
                                     bonusSource);
                break;
            case 3:
            case 4: saleIds << sell(member, day, 5 + quantity % 56, "1500.00")->id; break;
            case 5:
                if (choice == 0 || creditIds.isEmpty()) {
                    creditIds << manual(member, day, 10 + quantity % 91, amount);
                } else { // moved to another day
                    auto moved = inventory().GetModel(creditIds[pick % creditIds.size()]);
                    moved->createdAt = day;
                    inventory().PostManual(*moved);
                }
                break;
            default: // a removal: a batch, a credit or a finished sale reopened
                if (!batchIds.isEmpty() && choice == 0) {
                    TRemoveBatchUseCase removal;
                    if (!removal.Run(taken(batchIds))) {
                        ASSERT_TRUE(removal.lastError.startsWith("Em "))
                            << removal.lastError.toStdString();
                        ++refused;
                    }
                } else if (!creditIds.isEmpty() && choice == 1) {
                    inventory().Remove(taken(creditIds));
                } else if (!saleIds.isEmpty()) {
                    sales().Reverse(taken(saleIds));
                }
            }
        } catch (const Exception& e) {
            ASSERT_TRUE(e.message().startsWith("Em "))
                << "step " << step << ": " << e.message().toStdString();
            ++refused;
        }
        if (step % 20 == 0)
            check(step);
    }
    std::cout << "invariant: " << steps << " steps, seed " << seed << ", " << refused
              << " refused, largest deviation " << largest << '\n';
}

} // namespace
