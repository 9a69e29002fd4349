/*
 * Exercises the points ledger through its repositories and through direct SQL. A fixture creates
 * memberships, then posts manual movements, purchases, transfers and sales. It reads back
 * per-membership ledger rows, lot figures and rows that break a lot rule. Each test applies
 * changes in some order and checks the derived figures: average costs, sale costs, which lots were
 * taken, uncovered quantities and refusal texts. A refused change must throw an Exception whose
 * message starts with "Em " and must leave the ledger as it was; two seeded random walks mix every
 * kind of change and check the books and lot rules as they go.
 */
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
    // Runs the base setup first so the database exists. Then adds the "cl1" client every sale
    // uses, one holder with two memberships on separate clubs, and a revenue plan type that every
    // sale receipt reuses.
    void SetUp() override {
        MembershipTest::SetUp();
        exec("insert into client (id, seq, name, nickname, isactive) values "
             "('cl1', 1, 'Carla Dias', '', 1)");
        holder = NewAccount("Titular A");
        aurora = newMembership(holder, NewClub("Aurora"));
        banco = newMembership(holder, NewClub("Banco Azul"));
        // sell() attaches this object through setPlan and also writes the same revenue id as the
        // receipt's planId.
        revenuePlan = std::make_shared<TPlanTypeModel>();
        revenuePlan->id = revenue;
        revenuePlan->kind = qint16(kRevenue);
    }
    // The repositories are process-wide singletons, so every helper and every test works on the
    // same instances.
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
    // A buy batch paid by one single-installment payment on the expense plan, due on the batch
    // day. The amount paid is the batch's cost: 50 K for 1000.00 gives 20,00 per K.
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
    // TDateTime values count days, so the destination is credited one day after the transfer, the
    // source bonus two days after and the destination bonus twenty days after. The bonuses work as
    // percentages: 80 on 120 K yields a 96 K lot, and 10 on 50 K returns 5 K to the source.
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
        // The sale is finished at its own moment. The returned model carries the id and totalCost
        // that Post fills in, which the average-cost test reads at once.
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

    // the club of a membership takes these validities
    void validity(const QString& membership, int months, int bonusMonths, int keepWithSub = 0) {
        exec(QString("update club set validitymonths = %2, bonusvaliditymonths = %3, "
                     "noexpirywithsub = %4 where id = (select clubid from account_club "
                     "where id = '%1')")
                 .arg(membership)
                 .arg(months)
                 .arg(bonusMonths)
                 .arg(keepWithSub));
    }
    // a movement written straight into the ledger, of a point type; its id
    QString lot(const QString& membership, const char* at, double quantity,
                EnumPointType type = ptBuy, double cost = 10) {
        const QString id = QString("m%1").arg(++written);
        exec(QString("insert into inventory (id, accountclubid, createdat, quantity, cost, "
                     "isactive, pointtype) values ('%1', '%2', '%3', %4, %5, 1, %6)")
                 .arg(id, membership, at)
                 .arg(quantity)
                 .arg(cost)
                 .arg(int(type)));
        return id;
    }
    // "day:quantity=left" of the lots and "day:quantity=-uncovered" of the outgoing movements
    // of a membership, in the walk's order; "expiry" adds each lot's real expiry
    QStringList lots(const QString& membership, bool expiry = false) {
        return rows(QString("select cast(createdat as date) || ':' || cast(quantity as integer) "
                            "|| '=' || iif(quantity > 0, cast(lotleft as numeric(18,1)), "
                            "-cast(uncovered as numeric(18,1))) %2 from inventory "
                            "where accountclubid = '%1' and isactive = 1 "
                            "order by createdat, quantity desc, id")
                        .arg(membership, expiry
                                             ? "|| iif(quantity > 0, ' ' || coalesce(cast("
                                               "inventory_lot_expiry(accountclubid, expiresat) as "
                                               "varchar(10)), 'nunca'), '')"
                                             : ""));
    }
    // the rules every membership keeps after any change: each lot holds its quantity less what
    // was taken from it, each outgoing movement's K are taken or uncovered, takes follow the
    // order of expiry, and the lots less the uncovered K are the last balance
    QStringList lotFaults() {
        // "order" flags a take made at the outgoing movement's own moment when another lot expires
        // strictly sooner than the lot taken. That other lot must belong to the membership, be
        // created no later, still hold points and be valid past the day. "valid" flags takes from
        // later lots or from lots expired by that day. Outgoing rows with a lotid skip both expiry
        // checks, and a null expiry counts as the latest date.
        return rows(
            "select 'lot ' || l.id from inventory l where l.isactive = 1 and l.quantity > 0 "
            "and abs(l.quantity - l.lotleft - (select coalesce(sum(u.quantity), 0) from "
            "inventory_lot_use u where u.lotid = l.id)) > 0.000001 "
            "union all "
            "select 'out ' || o.id from inventory o where o.isactive = 1 and o.quantity < 0 "
            "and abs(-o.quantity - o.uncovered - (select coalesce(sum(u.quantity), 0) from "
            "inventory_lot_use u where u.outid = o.id)) > 0.000001 "
            "union all "
            "select 'inactive ' || i.id from inventory i where i.isactive = 0 and "
            "(i.lotleft <> 0 or i.uncovered <> 0 or exists(select 1 from inventory_lot_use u "
            "where u.lotid = i.id or u.outid = i.id)) "
            "union all "
            "select 'order ' || u.outid from inventory_lot_use u "
            "inner join inventory o on o.id = u.outid "
            "inner join inventory l on l.id = u.lotid "
            "inner join inventory l2 on l2.accountclubid = o.accountclubid "
            "where u.usedat = o.createdat and o.lotid is null and l2.isactive = 1 "
            "and l2.lotleft > 0 and l2.createdat <= o.createdat "
            "and coalesce(inventory_lot_expiry(l2.accountclubid, l2.expiresat), "
            "date '9999-12-31') > cast(o.createdat as date) "
            "and coalesce(inventory_lot_expiry(l2.accountclubid, l2.expiresat), "
            "date '9999-12-31') < coalesce(inventory_lot_expiry(l.accountclubid, "
            "l.expiresat), date '9999-12-31') "
            "union all "
            "select 'valid ' || u.outid from inventory_lot_use u "
            "inner join inventory o on o.id = u.outid "
            "inner join inventory l on l.id = u.lotid "
            "where u.usedat = o.createdat and (l.createdat > o.createdat or (o.lotid is null "
            "and coalesce(inventory_lot_expiry(l.accountclubid, l.expiresat), "
            "date '9999-12-31') <= cast(o.createdat as date))) "
            "union all "
            "select 'balance ' || ac.id from account_club ac "
            "where abs((select coalesce(sum(i.lotleft), 0) - coalesce(sum(i.uncovered), 0) "
            "from inventory i where i.accountclubid = ac.id and i.isactive = 1) - "
            "coalesce((select first 1 i.totalquantity from inventory i where "
            "i.accountclubid = ac.id and i.isactive = 1 order by i.createdat desc, "
            "i.quantity, i.id desc), 0)) > 0.000001");
    }

    // The memberships SetUp creates; OutgoingMovementsTakeTheLotsThatExpireFirst replaces both for
    // every case.
    QString holder, aurora, banco;
    std::shared_ptr<TPlanTypeModel> revenuePlan;
    // Counter behind the ids of lot() rows and of the write-offs in the lots walk. It starts at
    // zero in each test, since gtest builds a new fixture object per test.
    int written = 0;
};

TEST_F(LedgerFollowsTest, AChangeThatLeavesAMembershipShortIsRefusedAndSaysWhenThePointsArrive) {
    // 100 K arrive on 10/03 in the afternoon and 80 K on 20/03; 150 K were sold on 25/03 and
    // 200 K arrive on 01/04
    manual(aurora, TDateTime::fromDateTime(QDate(2024, 3, 10), QTime(14, 0)), 100, "2000.00");
    // Kept by id for the removal and re-dating cases. The balance at the sale is 100 + 80 - 150 =
    // 30 K.
    const QString second = manual(aurora, Day(2024, 3, 20), 80, "1600.00");
    sell(aurora, Day(2024, 3, 25), 150, "4500.00");
    manual(aurora, Day(2024, 4, 1), 200, "4000.00");
    // Removing the 80 K credit, or moving it past the sale, gives the same text: 30 K held against
    // 80 K needed on the sale's day.
    const QString aurora80 = "Em 25/03/2024 a conta Aurora - Titular A tem 30,000 K e a operação "
                             "precisa de 80,000 K.";
    struct Case {
        const char* change;
        std::function<void()> run;
        QString refusal;
    };
    // Each refusal names the day the membership falls short and the day points arrive. A 40 K
    // debit before the sale is reported on the sale's day, where 30 K remain, and points to the
    // later 200 K credit.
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
    // Taken once. After each refused case the ledger must equal this snapshot, which shows nothing
    // was written.
    const QStringList before = ledger(aurora);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A case that does not throw is marked "accepted", but the loop goes on, so every case is
        // tried.
        try {
            c.run();
            ADD_FAILURE() << "accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
        EXPECT_EQ(ledger(aurora), before);
    }
    // Only the first sale exists, so the refused sale left no row behind.
    EXPECT_EQ(count("select count(*) from sales"), 1);

    // the day of a change counts whole: taken at 00:00, the points of the afternoon cover it
    manual(aurora, Day(2024, 3, 10), -20, "0.00");
    // The 00:00 debit sorts before the afternoon credit, so its own row shows -20. The change is
    // still accepted because the whole day's 100 K count.
    EXPECT_EQ(ledger(aurora).mid(0, 2), QStringList({"2024-03-10|-20|-20", "2024-03-10|100|80"}));
}

TEST_F(LedgerFollowsTest, ASaleTakesTheAverageAPurchaseDatedBeforeItBrings) {
    manual(aurora, Day(2024, 3, 1), 180, "3500.00"); // 19,444 per 1K
    // 150 K at 3500.00 / 180 ≈ 19,4444 each cost 2916.67.
    const auto sale = sell(aurora, Day(2024, 3, 10), 150, "4500.00");
    EXPECT_EQ(sale->totalCost, M("2916.67"));
    // Posting the sale itself records no cost change; the list fills only when a later ledger
    // change moves a finished sale's cost.
    EXPECT_TRUE(inventory().TakeSaleCostChanges().empty());
    // Reads, for the sale's active movement, the sale total, line total, price, profit, line cost
    // per K and movement cost per K.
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
    // 230 K for 4500.00 average 19,5652, so the 150 sold cost 2934.78 and the profit is 4500.00 -
    // 2934.78 = 1565.22.
    EXPECT_EQ(figures(), QStringList{"2934.78|2934.78|4500.00|1565.22|19.5652|19.5652"});
    // A row read far in the future holds the 80 K left. 80 × 19,5652 = 1565.22, so stock plus sale
    // cost equals the 4500.00 paid.
    const auto stock = inventory().GetLastByDate(aurora, Day(2030, 1, 1));
    EXPECT_EQ(Money::fromDouble(stock->totalQuantity * stock->averageCost), M("1565.22"));
    // The change is reported with the sale's number and its old and new cost. The earlier Take
    // call had emptied the list.
    EXPECT_EQ(TInventoryRepo::SaleCostChangesText(inventory().TakeSaleCostChanges()),
              "O custo de 1 venda finalizada mudou: venda 1 (2.916,67 → 2.934,78).");

    // removed, the sale's cost goes back
    TRemoveBatchUseCase removal;
    // Run returns false and sets lastError when it refuses; the ASSERT stops the test before it
    // reads figures of a batch that was not removed.
    ASSERT_TRUE(removal.Run(late)) << removal.lastError.toStdString();
    // Back to 3500.00 / 180: cost 2916.67 and profit 4500.00 - 2916.67 = 1583.33.
    EXPECT_EQ(figures(), QStringList{"2916.67|2916.67|4500.00|1583.33|19.4444|19.4444"});
}

TEST_F(LedgerFollowsTest, TransferCreditsFollowTheSourceAverageAndSoDoTheirSales) {
    purchase(banco, Day(2024, 3, 1), 100, "2000.00");
    transfer(banco, aurora, Day(2024, 3, 2), 50, 0, 10); // 5 K come back to the source
    const auto sale = sell(aurora, Day(2024, 3, 5), 50, "1500.00");
    // Lists only the transfer credits, point types 2 and 3, with their cost per K; sorting by the
    // label puts the destination first.
    const auto credits = [&] {
        return rows("select iif(accountclubid = '" + aurora +
                    "', 'destino', 'origem'), cast(cost as numeric(18,4)) from inventory "
                    "where quantity > 0 and pointtype in (2, 3) order by 1");
    };
    // The 50 K leaving at 20,00 cost 1000. The 5 K returned to the source keep 20,00, which is
    // 100. That leaves 900 for the 50 destination K, 18 each, and the sale of all 50 costs 900.00.
    EXPECT_EQ(credits(), QStringList({"destino|18", "origem|20"}));
    EXPECT_EQ(sale->totalCost, M("900.00"));

    // 100 K at 30,00 dated earlier: the source's average becomes 25,00 on the transfer's day
    purchase(banco, Day(2024, 2, 1), 100, "3000.00");
    // 200 K for 5000.00 average 25,00. The source's 5 K carry 125 and the destination's 50 K carry
    // 1125, 22,50 each. The sale follows to 1125.00.
    EXPECT_EQ(credits(), QStringList({"destino|22.5", "origem|25"}));
    EXPECT_EQ(rows("select totalcost from sales"), QStringList{"1125.00"});
}

TEST_F(LedgerFollowsTest, MovementsOfOneMomentEachHoldTheFiguresAfterThemselves) {
    // bought and sent on the same day, both at 00:00
    purchase(banco, Day(2024, 3, 1), 100, "2000.00");
    transfer(banco, aurora, Day(2024, 3, 1), 100);
    // Both rows share one moment. The credit comes first in the walk's order, and each row holds
    // the balance after itself: 100, then 0.
    EXPECT_EQ(ledger(banco), QStringList({"2024-03-01|100|100", "2024-03-01|-100|0"}));
    // GetLastByDate takes the last row of that day, which is the debit.
    EXPECT_DOUBLE_EQ(inventory().GetLastByDate(banco, Day(2024, 3, 1))->totalQuantity, 0);
    // The destination credit lands a day later at the source's 20,00.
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
    // A cleared Money counts as zero cost. Aurora's average becomes 100 × 20 / 110 = 18,182 while
    // the movement's own cost is 0.
    inventory().PostManual(*cleared);
    EXPECT_EQ(rows("select cost, cast(averagecost as numeric(18,3)) from inventory where id = '" +
                   typed + "'"),
              QStringList{"0|18.182"});
}

TEST_F(LedgerFollowsTest, CostChangesAreToldByNumberAtMostFiveByName) {
    // Builds n identical changes, numbered from sale 12 upward.
    const auto changes = [](int n) {
        std::vector<TSaleCostChange> list;
        for (int i = 0; i < n; ++i)
            list.push_back({12 + i, M("2916.67"), M("2934.78")});
        return list;
    };
    // An empty list gives an empty text.
    EXPECT_EQ(TInventoryRepo::SaleCostChangesText({}), "");
    EXPECT_EQ(TInventoryRepo::SaleCostChangesText(changes(2)),
              "O custo de 2 vendas finalizadas mudou: venda 12 (2.916,67 → 2.934,78), venda 13 "
              "(2.916,67 → 2.934,78).");
    // With 42 changes only sales 12 to 16 are named, and the other 42 - 5 = 37 are counted.
    EXPECT_TRUE(TInventoryRepo::SaleCostChangesText(changes(42))
                    .endsWith("venda 16 (2.916,67 → 2.934,78) e mais 37."));
}

// Which lots an outgoing movement takes: the one expiring first first, among lots before it that
// are still valid on its day; the rest stays uncovered until later lots pay it back.
TEST_F(LedgerFollowsTest, OutgoingMovementsTakeTheLotsThatExpireFirst) {
    struct Case {
        const char* name;
        std::function<void()> build;
        QStringList expected; // lots() of aurora
    };
    // Every case below runs with 24 months for base lots and 12 for bonus lots, so a base lot
    // expires two years after its day and a bonus lot one year after.
    const std::vector<Case> cases{
        {"a transfer with an 80 % bonus",
         [this] {
             lot(banco, "2024-01-05 10:00", 100);
             lot(banco, "2024-01-06 10:00", 50, ptBonus);
             // Banco's bonus lot expires first, so the 120 K take all its 50 and then 70 of the
             // base lot, leaving 30. Aurora gets the 120 K a day later and the 80 % bonus, 96 K,
             // twenty days later with a bonus lot's shorter validity.
             transfer(banco, aurora, Day(2024, 2, 1), 120, 80);
             EXPECT_EQ(lots(banco), QStringList({"2024-01-05:100=30.0", "2024-01-06:50=0.0",
                                                 "2024-02-01:-120=0.0"}));
         },
         {"2024-02-02:120=120.0 2026-02-02", "2024-02-21:96=96.0 2025-02-21"}},
        {"a sale larger than the lot expiring first",
         [this] {
             // The sale takes the 40 bonus K first, since they expire first, then 30 of the base
             // lot, leaving 70.
             lot(aurora, "2024-01-10 10:00", 100);
             lot(aurora, "2024-03-20 10:00", 40, ptBonus);
             lot(aurora, "2024-06-01 10:00", -70, ptSale);
         },
         {"2024-01-10:100=70.0 2026-01-10", "2024-03-20:40=0.0 2025-03-20", "2024-06-01:-70=0.0"}},
        {"a sale after the first lot expired, not written off",
         [this] {
             // The bonus lot reaches its expiry on the sale's day, and the expiry day no longer
             // counts as valid, so all 50 come from the base lot. The bonus lot keeps its 30
             // because nothing wrote it off.
             lot(aurora, "2024-01-10 10:00", 30, ptBonus);
             lot(aurora, "2024-02-10 10:00", 100);
             lot(aurora, "2025-01-10 10:00", -50, ptSale);
         },
         {"2024-01-10:30=30.0 2025-01-10", "2024-02-10:100=50.0 2026-02-10", "2025-01-10:-50=0.0"}},
        {"validity 0 never expires",
         [this] {
             // Zero months make inventory_lot_expiry return null, which shows as "nunca".
             validity(aurora, 0, 0);
             lot(aurora, "2024-01-10 10:00", 30);
         },
         {"2024-01-10:30=30.0 nunca"}},
        {"a young bonus lot expiring before an older base lot",
         [this] {
             // The product bonus lot is younger but expires before the base lot, so it goes first:
             // 20 from it, then 10 from the base lot.
             lot(aurora, "2024-01-10 10:00", 50);
             lot(aurora, "2024-06-10 10:00", 20, ptBonusProduct);
             lot(aurora, "2024-07-01 10:00", -30, ptSale);
         },
         {"2024-01-10:50=40.0 2026-01-10", "2024-06-10:20=0.0 2025-06-10", "2024-07-01:-30=0.0"}},
        {"a back-dated purchase placed before a sale",
         [this] {
             // Inserted after the sale but dated before it, so the takes are redone: its 20 go
             // first, then 10 of the 50.
             lot(aurora, "2024-05-10 10:00", 50);
             lot(aurora, "2024-07-01 10:00", -30, ptSale);
             lot(aurora, "2024-03-10 10:00", 20, ptBonus);
         },
         {"2024-03-10:20=0.0 2025-03-10", "2024-05-10:50=40.0 2026-05-10", "2024-07-01:-30=0.0"}},
        {"a reopened sale gives its K back",
         [this] {
             // Once the finished sale is reversed, its movement no longer shows among the active
             // rows and the purchase holds its 100 again.
             purchase(aurora, Day(2024, 1, 10), 100, "1800.00");
             sales().Reverse(sell(aurora, Day(2024, 2, 1), 60, "900.00")->id);
         },
         {"2024-01-10:100=100.0 2026-01-10"}},
        {"an incoming and an outgoing movement at the same moment",
         [this] {
             // At the same moment the credit sorts first, so the sale can take from it.
             lot(aurora, "2024-01-10 10:00", 50);
             lot(aurora, "2024-01-10 10:00", -20, ptSale);
         },
         {"2024-01-10:50=30.0 2026-01-10", "2024-01-10:-20=0.0"}},
        {"an active subscription on the expiry day",
         [this] {
             // One month's validity would end the lot soon after it arrives. With keepWithSub set
             // and a subscription running past the sale, the expected expiry is the day after the
             // subscription ends, so the sale takes 20.
             validity(aurora, 1, 1, 1);
             lot(aurora, "2025-01-31 10:00", 50);
             exec("insert into aclub_signature_point (id, accountclubid, pointtype, quantity, "
                  "cost, startsat, endsat, daypoint) values ('sub', '" +
                  aurora + "', 1, 1, 10, '2025-02-01', '2025-04-30', 1)");
             lot(aurora, "2025-04-20 10:00", -20, ptSale);
         },
         {"2025-01-31:50=30.0 2025-05-01", "2025-04-20:-20=0.0"}},
        {"31/01/2025 + 1 month",
         [this] {
             // A month from a 31st lands on the last day of the shorter month. On that day the lot
             // no longer counts, so the whole sale stays uncovered.
             validity(aurora, 1, 1);
             lot(aurora, "2025-01-31 10:00", 10);
             lot(aurora, "2025-02-28 10:00", -10, ptSale);
         },
         {"2025-01-31:10=10.0 2025-02-28", "2025-02-28:-10=-10.0"}},
    };
    // Each case gets new clubs and memberships, so lots of earlier cases do not mix in; both clubs
    // are set to 24 and 12 months before build runs.
    int fresh = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++fresh;
        aurora = newMembership(holder, NewClub(QString("Aurora %1").arg(fresh)));
        banco = newMembership(holder, NewClub(QString("Banco %1").arg(fresh)));
        validity(aurora, 24, 12);
        validity(banco, 24, 12);
        c.build();
        EXPECT_EQ(lots(aurora, true), c.expected);
        // lotFaults scans every membership, including those of earlier cases.
        EXPECT_EQ(lotFaults(), QStringList());
    }
}

// The lots of a reseller's year: the sale takes the bonus expiring first, a write-off of the
// expired lot is not refused though a later sale took K it no longer had, and a purchase pays
// those K back, its average restarting at its cost.
TEST_F(LedgerFollowsTest, AnExpiredLotIsWrittenOffAndAPurchasePaysBackWhatWasUncovered) {
    validity(aurora, 24, 12);
    // Lot A is 100 at 18, lot B is 60 at 15 and the bonus is 40 at 0. The average is (1800 + 900)
    // / 200 = 13,5, which the sale is written at.
    lot(aurora, "2024-01-10 10:00", 100, ptBuy, 18);
    lot(aurora, "2024-02-15 10:00", 60, ptTransfer, 15);
    lot(aurora, "2024-03-20 10:00", 40, ptBonus, 0);
    lot(aurora, "2024-06-01 10:00", -120, ptSale, 13.5);
    // The bonus expires first and goes whole. The other 80 come from A, which expires before B.
    EXPECT_EQ(lots(aurora, true),
              QStringList({"2024-01-10:100=20.0 2026-01-10", "2024-02-15:60=60.0 2026-02-15",
                           "2024-03-20:40=0.0 2025-03-20", "2024-06-01:-120=0.0"}));

    // Two days after A's expiry only B's 60 are valid, so this 70 K sale is left 10 K uncovered.
    lot(aurora, "2026-01-12 10:00", -70, ptSale, 13.5);
    const QString lotA = rows(QString("select id from inventory where accountclubid = '%1' and "
                                      "createdat = '2024-01-10 10:00'")
                                  .arg(aurora))
                             .first();
    // Writes off A's remaining 20 K at 00:00 on its expiry day, linked by lotid and inserted with
    // zero cost.
    exec(QString("insert into inventory (id, accountclubid, historic, createdat, quantity, cost, "
                 "isactive, pointtype, lotid) values ('loss', '%1', 'Vencimento', "
                 "'2026-01-10 00:00', -20, 0, 1, 10, '%2')")
             .arg(aurora, lotA));
    // The database gives the write-off the average 13,5, so 20 × 13,5 = 270.00. Its balance is 80
    // - 20 = 60 because it precedes the later sale.
    EXPECT_EQ(rows("select cost, totalcost, totalquantity from inventory where id = 'loss'"),
              QStringList{"13.5|270.00|60"});
    // 60 - 70 = -10: the write-off is not refused, even though the later sale now lacks 10 K.
    EXPECT_EQ(inventory().GetLastByDate(aurora, Day(2026, 1, 31))->totalQuantity, -10);

    // The 30 K bought at 20 pay back the 10 uncovered K first, leaving 20 in the lot.
    lot(aurora, "2026-02-10 10:00", 30, ptBuy, 20);
    const auto last = inventory().GetLastByDate(aurora, Day(2026, 12, 31));
    // The average restarts at the purchase's cost instead of mixing with the 13,5 of the negative
    // balance.
    EXPECT_EQ(last->totalQuantity, 20);
    EXPECT_EQ(last->averageCost, 20);
    // From the fifth row on, the write-off and the later sale are now fully covered.
    EXPECT_EQ(lots(aurora).mid(4),
              QStringList({"2026-01-10:-20=0.0", "2026-01-12:-70=0.0", "2026-02-10:30=20.0"}));
    // what left the books: the 10 K paid back at 20,000 less the 13,500 they left at
    const double booked =
        rows(QString("select sum(quantity * cost) from inventory where accountclubid = '%1' and "
                     "isactive = 1")
                 .arg(aurora))
            .first()
            .toDouble();
    // The sum of quantity × cost is 1800 + 900 + 0 - 1620 - 270 - 945 + 600 = 465. The stock is 20
    // × 20 = 400, and 465 - 400 = 65 = 10 × (20 - 13,5).
    EXPECT_NEAR(booked - last->totalQuantity * last->averageCost, 65.0, 1e-9);
    EXPECT_EQ(lotFaults(), QStringList());
}

// Before an operation takes points, what the lots valid at the end of its day cannot give: a sale
// after a lot expired, a credit removed or moved after the sale that needed it. Nothing is written.
TEST_F(LedgerFollowsTest, AnOperationBeyondTheValidPointsIsToldBeforeItIsWritten) {
    validity(aurora, 24, 12);
    lot(aurora, "2024-01-10 10:00", 100, ptBuy, 18);
    const QString credit = lot(aurora, "2024-02-15 10:00", 60, ptTransfer, 15);
    // lot A expired on 10/01/2026: the sale takes 50 K of B
    lot(aurora, "2026-01-20 10:00", -50, ptSale, 16.875);
    // Every case must leave these lot figures untouched.
    const QStringList before = lots(aurora);

    struct Case {
        const char* name;
        std::function<TExpiredShortfall()> ask;
        double valid, uncovered;
    };
    // In the first case only B's 60 K are valid at the end of that day, leaving 10 of the 70
    // uncovered. Without credit B the later 50 K sale finds no valid lot, so all 50 stay
    // uncovered.
    const std::vector<Case> cases{
        {"a sale after lot A expired",
         [&] { return inventory().ExpiredShortfallOf(aurora, Day(2026, 1, 12), 70); }, 60, 10},
        {"a sale within the valid points",
         [&] { return inventory().ExpiredShortfallOf(aurora, Day(2025, 12, 1), 70); }, 70, 0},
        {"a sale a lot of the same day covers",
         [&] {
             // The evening lot counts because validity is judged at the end of the operation's
             // day. It is deleted after the query so the snapshot still matches.
             lot(aurora, "2026-01-12 18:00", 15, ptBuy, 20);
             const auto asked = inventory().ExpiredShortfallOf(aurora, Day(2026, 1, 12), 70);
             exec("delete from inventory where createdat = '2026-01-12 18:00'");
             return asked;
         },
         70, 0},
        {"the credit the sale took removed",
         [&] { return inventory().ExpiredShortfallOfChange(credit, true, TDateTime()); }, 100, 50},
        {"the credit moved after the sale, which it then pays back",
         [&] { return inventory().ExpiredShortfallOfChange(credit, false, Day(2026, 1, 25)); }, 10,
         50},
        {"the credit moved to the sale's morning",
         [&] {
             // Eight hours into the sale's day, before the sale's moment, the moved credit is
             // there when the sale takes, so nothing stays uncovered.
             return inventory().ExpiredShortfallOfChange(
                 credit, false, TDateTime(Day(2026, 1, 20).value() + 8.0 / 24));
         },
         10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TExpiredShortfall asked = c.ask();
        EXPECT_NEAR(asked.valid, c.valid, 1e-9);
        EXPECT_NEAR(asked.uncovered, c.uncovered, 1e-9);
        // A question is produced exactly when something would stay uncovered.
        EXPECT_EQ(asked.Question().isEmpty(), c.uncovered == 0);
        EXPECT_EQ(lots(aurora), before);
    }
    // The question names the membership as the trimmed club and account names joined by " - ",
    // read from the database.
    EXPECT_EQ(inventory().ExpiredShortfallOf(aurora, Day(2026, 1, 12), 70).Question(),
              QString("Na data da operação, %1 tem 60,000 K dentro da validade; 10,000 K ficam "
                      "a descoberto. Gravar assim mesmo?")
                  .arg(rows(QString("select trim(c.name) || ' - ' || trim(a.name) from "
                                    "account_club ac inner join club c on c.id = ac.clubid "
                                    "inner join account a on a.id = ac.accountid where ac.id = "
                                    "'%1'")
                                .arg(aurora))
                           .first()));
}

// Purchases, transfers, sales, back-dated inserts, re-dates and removals in a seeded random
// order (the refused ones included): per membership the cost brought in less the cost taken
// out stays the stock times its average, no balance falls below zero, and every finished sale
// carries the cost of its movement.
TEST_F(LedgerFollowsTest, TheBooksHoldWhateverTheOrderOfChanges) {
    // A fixed seed makes a failing step replay the same way; the summary line prints it.
    const unsigned seed = 20261213;
    const int steps = 160;
    std::mt19937 random(seed);
    // Uniform over low..high inclusive, drawn from the shared engine.
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    // A third membership gives each transfer two possible destinations.
    const QStringList members{aurora, banco, newMembership(holder, NewClub("Céu"))};
    const auto anyMember = [&] { return members[between(0, 2)]; };
    // Days fall within about the first four months, so changes land before, between and after one
    // another.
    const auto anyDay = [&] { return TDateTime(Day(2024, 1, 1).value() + between(0, 120)); };
    QStringList batchIds, creditIds, saleIds;
    int refused = 0;
    double largest = 0;

    // For each membership, cost in less cost out must match stock × average within 0.005 per
    // active row, which leaves room for rounding on each movement. The lowest running balance must
    // not fall below zero.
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
        // Each finished sale line must carry its movement's cost per K, and a total within
        // rounding of cost × quantity.
        EXPECT_EQ(rows("select m.id from sales_miles m inner join sales s on s.id = m.salesid "
                       "inner join inventory i on i.salesid = s.id and i.accountclubid = "
                       "m.accountclubid and i.isactive = 1 where abs(m.cost - i.cost) > 1e-9 or "
                       "abs(m.totalcost - m.cost * m.quantity) > 0.006"),
                  QStringList())
            << "step " << step;
        // A sale's total must equal the sum of its lines.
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
        // Stepping to the next of the three members guarantees a different membership.
        if (other == member)
            other = members[(members.indexOf(member) + 1) % 3];
        const TDateTime day = anyDay();
        const int quantity = between(5, 200);
        const QString amount = QString::number(between(200, 4000)) + ".00";
        const int bonusDestiny = between(0, 2) * 50;
        const int bonusSource = between(0, 1) * 10;
        const int pick = between(0, 999);
        const int choice = between(0, 2);
        // takeAt removes the picked id from the list, so a refused removal drops it too and no id
        // is removed twice.
        const auto taken = [&](QStringList& ids) { return ids.takeAt(pick % ids.size()); };
        try {
            switch (kind) {
            case 0:
            case 1: // a purchase, often dated before later movements
                batchIds << purchase(member, day, quantity, amount);
                break;
            case 2:
                // Transfers move 5 to 80 K, from quantity % 76. The destination bonus is 0, 50 or
                // 100 % and the source bonus 0 or 10 %.
                batchIds << transfer(member, other, day, 5 + quantity % 76, bonusDestiny,
                                     bonusSource);
                break;
            case 3:
            // Sales of 5 to 60 K, all for 1500.00. A sale beyond the balance throws and is counted
            // as refused below.
            case 4: saleIds << sell(member, day, 5 + quantity % 56, "1500.00")->id; break;
            case 5:
                if (choice == 0 || creditIds.isEmpty()) {
                    creditIds << manual(member, day, 10 + quantity % 91, amount);
                } else { // moved to another day
                    // Re-dates an existing manual credit, which can leave a later sale short and
                    // so be refused.
                    auto moved = inventory().GetModel(creditIds[pick % creditIds.size()]);
                    moved->createdAt = day;
                    inventory().PostManual(*moved);
                }
                break;
            default: // a removal: a batch, a credit or a finished sale reopened
                if (!batchIds.isEmpty() && choice == 0) {
                    TRemoveBatchUseCase removal;
                    // A refused batch removal returns false with an "Em ..." message instead of
                    // throwing.
                    if (!removal.Run(taken(batchIds))) {
                        ASSERT_TRUE(removal.lastError.startsWith("Em "))
                            << removal.lastError.toStdString();
                        ++refused;
                    }
                } else if (!creditIds.isEmpty() && choice == 1) {
                    // Remove refuses by throwing, as in the refusal test.
                    inventory().Remove(taken(creditIds));
                } else if (!saleIds.isEmpty()) {
                    sales().Reverse(taken(saleIds));
                }
            }
        } catch (const Exception& e) {
            // Any other exception ends the whole test at once.
            ASSERT_TRUE(e.message().startsWith("Em "))
                << "step " << step << ": " << e.message().toStdString();
            ++refused;
        }
        // Checks every 20th step, so 160 steps give eight checks.
        if (step % 20 == 0)
            check(step);
    }
    std::cout << "invariant: " << steps << " steps, seed " << seed << ", " << refused
              << " refused, largest deviation " << largest << '\n';
}

// The same seeded changes with validities set, write-offs of expired lots, validity changes applied
// to the lots and expiries typed on lots: after every step the lots keep their rules, and the
// books hold but for what a purchase paying back uncovered K on a balance at or below zero moves
// out of them (its K times its cost less the average they left at).
TEST_F(LedgerFollowsTest, TheLotsHoldWhateverTheOrderOfChanges) {
    const unsigned seed = 20261214;
    const int steps = 160;
    std::mt19937 random(seed);
    const auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const QStringList members{aurora, banco, newMembership(holder, NewClub("Céu"))};
    // Short validities make lots expire within the walk's 150 days: two months for base lots and
    // one for bonus lots on aurora, three and one with keepWithSub on banco.
    validity(aurora, 2, 1);
    validity(banco, 3, 1, 1);
    // Banco's subscription covers part of the period, holding its lots while it runs.
    exec("insert into aclub_signature_point (id, accountclubid, pointtype, quantity, cost, "
         "startsat, endsat, daypoint) values ('sub', '" +
         banco + "', 1, 1, 10, '2024-02-01', '2024-03-31', 1)");
    const auto anyMember = [&] { return members[between(0, 2)]; };
    const auto anyDay = [&] { return TDateTime(Day(2024, 1, 1).value() + between(0, 150)); };
    QStringList batchIds, creditIds, saleIds;
    int refused = 0, writtenOff = 0;
    double largest = 0, leftBooks = 0;

    // what purchases paying back uncovered K moved out of a membership's books
    const auto paidBackLeak = [&](const QString& member) {
        double leak = 0, total = 0, average = 0;
        for (const QString& row :
             rows(QString("select quantity, cost, totalquantity, averagecost from inventory "
                          "where accountclubid = '%1' and isactive = 1 "
                          "order by createdat, quantity desc, id")
                      .arg(member))) {
            const QStringList f = row.split('|');
            if (f[0].toDouble() > 0 && total < -1e-9)
                leak += -total * (f[1].toDouble() - average);
            total = f[2].toDouble();
            average = f[3].toDouble();
        }
        return leak;
    };
    const auto check = [&](int step) {
        // The ASSERT ends the test at the first step that breaks a lot rule.
        ASSERT_EQ(lotFaults(), QStringList()) << "step " << step;
        leftBooks = 0;
        for (const QString& member : members) {
            const QStringList figures =
                rows(QString("select count(*), coalesce(sum(quantity * cost), 0) from inventory "
                             "where accountclubid = '%1' and isactive = 1")
                         .arg(member))
                    .first()
                    .split('|');
            const auto last = inventory().GetLastByDate(member, Day(2030, 1, 1));
            const double leak = paidBackLeak(member);
            leftBooks += leak;
            // Subtracting the leak leaves only rounding, allowed at 0.005 per row. This walk does
            // not check for negative balances, since write-offs can leave them below zero.
            const double deviation =
                std::abs(figures[1].toDouble() - last->totalQuantity * last->averageCost - leak);
            largest = std::max(largest, deviation);
            EXPECT_LE(deviation, 0.005 * figures[0].toDouble()) << "step " << step;
        }
    };

    for (int step = 1; step <= steps; ++step) {
        // Ten kinds here: 7 writes off expired lots, 8 changes a validity and the default case
        // types an expiry.
        const int kind = between(0, 9);
        const QString member = anyMember();
        QString other = anyMember();
        if (other == member)
            other = members[(members.indexOf(member) + 1) % 3];
        const TDateTime day = anyDay();
        const int quantity = between(5, 200);
        const QString amount = QString::number(between(200, 4000)) + ".00";
        const int pick = between(0, 999);
        const int choice = between(0, 2);
        const int months = between(0, 3);
        const auto taken = [&](QStringList& ids) { return ids.takeAt(pick % ids.size()); };
        try {
            switch (kind) {
            case 0:
            case 1: batchIds << purchase(member, day, quantity, amount); break;
            // A transfer whose destination bonus is 0, 40 or 80 %.
            case 2: batchIds << transfer(member, other, day, 5 + quantity % 76, choice * 40); break;
            case 3:
            case 4: saleIds << sell(member, day, 5 + quantity % 56, "1500.00")->id; break;
            case 5:
                if (choice == 0 || creditIds.isEmpty()) {
                    creditIds << manual(member, day, 10 + quantity % 91, amount);
                } else {
                    auto moved = inventory().GetModel(creditIds[pick % creditIds.size()]);
                    moved->createdAt = day;
                    inventory().PostManual(*moved);
                }
                break;
            case 6:
                if (!batchIds.isEmpty() && choice == 0) {
                    TRemoveBatchUseCase removal;
                    // Here a refused removal is only counted; its message is not checked.
                    if (!removal.Run(taken(batchIds)))
                        ++refused;
                } else if (!creditIds.isEmpty() && choice == 1) {
                    inventory().Remove(taken(creditIds));
                } else if (!saleIds.isEmpty()) {
                    sales().Reverse(taken(saleIds));
                }
                break;
            case 7: { // every lot of the membership expired by then written off, as the programme
                      // did
                const QStringList expired = rows(
                    QString("select id, lotleft, cast(openexpiry as varchar(10)) from inventory "
                            "where accountclubid = '%1' and openexpiry <= '%2' and lotleft > 0")
                        .arg(member,
                             QDate(2024, 1, 1).addDays(between(60, 300)).toString(Qt::ISODate)));
                // Each expired lot with points left gets a debit of all of them at 00:00 of its
                // open expiry. The debit is linked by lotid and inserted with zero cost, for the
                // database to price. The cutoff day is 60 to 300 days into the year.
                for (const QString& row : expired) {
                    const QStringList f = row.split('|');
                    exec(QString("insert into inventory (id, accountclubid, historic, createdat, "
                                 "quantity, cost, isactive, pointtype, lotid) values ('w%1', "
                                 "'%2', 'Vencimento', '%3 00:00', -%4, 0, 1, 10, '%5')")
                             .arg(++written)
                             .arg(member, f[2], f[1], f[0]));
                    ++writtenOff;
                }
                break;
            }
            case 8: { // a validity changed and applied to the lots still holding points
                // The validity is set on the membership's club, with the bonus one month shorter
                // but not below zero; club_lots_revalidate then runs for that club.
                const QString club =
                    rows(QString("select clubid from account_club where id = '%1'").arg(member))
                        .first();
                exec(QString("update club set validitymonths = %2, bonusvaliditymonths = %3 "
                             "where id = '%1'")
                         .arg(club)
                         .arg(months)
                         .arg(std::max(0, months - 1)));
                exec(QString("execute procedure club_lots_revalidate('%1')").arg(club));
                break;
            }
            default: { // an expiry typed on a lot
                // Takes the membership's active credit lots, picks one and gives it an expiry 0 to
                // 90 days after its creation day.
                const QStringList lots =
                    rows(QString("select id, cast(createdat as date) from inventory where "
                                 "accountclubid = '%1' and isactive = 1 and quantity > 0")
                             .arg(member));
                if (!lots.isEmpty()) {
                    const QStringList f = lots[pick % lots.size()].split('|');
                    exec(QString("update inventory set expiresat = dateadd(%2 day to date '%3') "
                                 "where id = '%1'")
                             .arg(f[0])
                             .arg(between(0, 90))
                             .arg(f[1]));
                }
            }
            }
        } catch (const Exception& e) {
            ASSERT_TRUE(e.message().startsWith("Em "))
                << "step " << step << ": " << e.message().toStdString();
            ++refused;
        }
        // Unlike the first walk, this one checks after every step.
        check(step);
    }
    // Prints the seed and counts so a run can be compared and replayed.
    std::cout << "lots: " << steps << " steps, seed " << seed << ", " << refused << " refused, "
              << writtenOff << " lots written off, largest deviation " << largest
              << ", left the books by paying back " << leftBooks << '\n';
}

} // namespace
