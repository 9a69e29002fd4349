/*
 * Tests for the points module, run against a real database through the membership fixture. Posting
 * a buy or transfer batch writes the batch, its payments, one payable per installment and the
 * inventory movements, and each movement carries the running balance and average cost. The
 * fixture's SetUp builds one account with a bank membership (source), an airline membership
 * (destination) and a card. Helpers build payments, purchases and a ready transfer, and read
 * tables back as pipe-joined rows so whole results can be compared as text. Later tests cover
 * removal, rollback on failure, date-bounded lookups, stock reports, manual and plan credits, and
 * the in/out filter.
 */
#include "../registers/MembershipFixture.h"

#include "base/Exception.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"
#include "points/InventoryByAccountRepo.h"
#include "points/InventoryFuturePointsRepo.h"
#include "points/InventoryRepo.h"
#include "points/RemoveBatchUseCase.h"

namespace {

// Hour and minute default to midnight, so At(2024, 3, 2) is the "2024-03-02 00:00:00" the ledgers
// expect.
TDateTime At(int year, int month, int day, int hour = 0, int minute = 0) {
    return TDateTime::fromDateTime(QDate(year, month, day), QTime(hour, minute));
}

class PointsTest : public MembershipTest {
protected:
    // The base SetUp runs first so the database and helpers exist before the account, clubs,
    // memberships and card are created. The card ids feed the payments that expect a card column.
    void SetUp() override {
        MembershipTest::SetUp();
        ana = NewAccount("Ana");
        aurora = NewClub("Aurora", ctAirline);
        banco = NewClub("Banco Azul", ctBank);
        source = newMembership(ana, banco);
        destination = newMembership(ana, aurora);
        card = newCard(ana, "Visa", 25, 5);
    }
    TBatchRepo& batches() { return *TSingleton<TBatchRepo>::GetInstance(); }
    TInventoryRepo& inventory() { return *TSingleton<TInventoryRepo>::GetInstance(); }

    // Builds one payment against the fixture's expense plan. An empty card id leaves the payable's
    // card column null, which the queries print as '-'.
    std::unique_ptr<TBatchPaymentModel> payment(const char* amount, int installments,
                                                TDateTime first, const QString& cardId = {}) {
        auto p = std::make_unique<TBatchPaymentModel>();
        p->amount = M(amount);
        p->installments = installments;
        p->planId = expense;
        p->accountCardId = cardId;
        p->firstInstallment = first;
        return p;
    }
    // a purchase posted into the membership
    std::unique_ptr<TBatchModel> purchase(const QString& membership, double quantity, TDateTime at,
                                          const char* paid) {
        // Posts at once with one single-installment payment due a month later. The point cost is
        // paid over quantity, so 2000.00 for 100 points gives 20.
        auto batch = TBatchModelHelper::NewBuyBatch();
        batch->accountClubId = membership;
        batch->quantity = quantity;
        batch->createdAt = at;
        batch->historic = "Compra";
        batch->payments.push_back(payment(paid, 1, IncMonth(at, 1)));
        batches().Post(*batch);
        return batch;
    }
    // the Part's transfer: the source holds 100 K at 20.00 when 50 K leave, 10 K of them bought
    std::unique_ptr<TBatchModel> transfer() {
        // The source purchase is posted here, but the returned transfer is not. Every call
        // therefore adds another 100-point purchase on the source, which the failure test relies
        // on.
        purchase(source, 100, At(2024, 2, 1, 9), "2000.00");
        auto batch = TBatchModelHelper::NewTransferBatch();
        batch->accountClubId = destination;
        batch->accountClubSourceId = source;
        batch->quantity = 50;
        batch->quantityBuy = 10;
        // Bonuses are percentages of the 50 sent: 80 gives the destination 40 points and 10 gives
        // the source back 5, as the ledgers below show.
        batch->bonusDestiny = 80;
        batch->bonusSource = 10;
        batch->createdAt = At(2024, 3, 1, 10);
        batch->creditAt = At(2024, 3, 2);
        batch->creditBonusDestinyAt = At(2024, 3, 21);
        batch->creditBonusSourceAt = At(2024, 3, 22);
        batch->historic = "Boomerang 100%";
        batch->payments.push_back(payment("350.00", 2, Day(2024, 4, 5), card));
        return batch;
    }
    // "quantity|cost|type|history|moment|balance|average" of the active movements of one
    // membership in ledger order
    QStringList ledger(const QString& membership) {
        // Casting to numeric(18,4) and then to text makes every figure print with four decimals,
        // so values like 20.2308 compare as exact strings.
        const auto fixed = [](const char* column) {
            return QString("cast(cast(%1 as numeric(18,4)) as varchar(30))").arg(column);
        };
        // Only active rows are read, so movements switched off by a removal drop out of the
        // ledger.
        return rows(QString("select %1, %2, pointtype, historic, cast(createdat as varchar(24)), "
                            "%3, %4 from inventory where accountclubid = '%5' and isactive = 1 "
                            "order by createdat")
                        .arg(fixed("quantity"), fixed("cost"), fixed("totalquantity"),
                             fixed("averagecost"), membership));
    }
    // rdb$database has a single row, so this yields one line with the row counts of the four
    // tables. Tests compare it before and after an operation to prove nothing was written.
    QStringList tableCounts() {
        return rows("select (select count(*) from batch), (select count(*) from batch_payment), "
                    "(select count(*) from financial_forecast), (select count(*) from "
                    "inventory) from rdb$database");
    }

    QString ana, aurora, banco, source, destination, card;
};

TEST_F(PointsTest, APurchaseWritesBatchPaymentsPayablesAndOneMovement) {
    auto batch = TBatchModelHelper::NewBuyBatch();
    // A new buy batch starts dated today, before the test overrides it.
    EXPECT_EQ(batch->createdAt, TDateTime::today());
    batch->accountClubId = destination;
    batch->quantity = 100;
    batch->createdAt = At(2024, 3, 10, 14, 30);
    // The prefix plus 70 characters exceeds 64, so the batch row stores only the first 64
    // characters while the payables keep the full text.
    batch->historic = QString("Compra d'Ana ") + QString(70, 'x'); // longer than the batch keeps
    batch->payments.push_back(payment("1000.00", 3, Day(2024, 4, 5), card));
    batch->payments.push_back(payment("800.00", 1, Day(2024, 3, 10)));
    ASSERT_TRUE(batches().Post(*batch));

    // typeoperation 0 marks a purchase, and a purchase has no source membership, hence '-'.
    EXPECT_EQ(rows("select historic, quantity, typeoperation, isactive, coalesce("
                   "accountclubsourceid, '-') from batch"),
              QStringList{QString(batch->historic.left(64) + "|100|0|1|-")});
    EXPECT_EQ(count("select count(*) from batch_payment where batchid = '" + batch->id + "'"), 2);
    // 1000.00 over 3 installments gives 333.34 for the first and 333.33 for the other two, so the
    // extra cent goes to the first. Due dates step one month from 2024-04-05.
    EXPECT_EQ(
        rows("select f.amount, cast(f.dueat as date), f.installment, "
             "f.quantityinstallments, coalesce(f.accountcardid, '-'), f.direction, "
             "f.status from financial_forecast f inner join batch_payment p on p.id = "
             "f.batchpaymentid order by p.amount desc, f.installment"),
        QStringList({"333.34|2024-04-05|1|3|" + card + "|1|0",
                     "333.33|2024-05-05|2|3|" + card + "|1|0",
                     "333.33|2024-06-05|3|3|" + card + "|1|0", "800.00|2024-03-10|1|1|-|1|0"}));
    // the payables keep the whole history
    EXPECT_EQ(count("select count(*) from financial_forecast where historic = " +
                    TBaseContext::QuotedStr(batch->historic)),
              4);
    // Both payments are costed: (1000 + 800) / 100 points = 18 per point.
    EXPECT_EQ(ledger(destination), QStringList{QString("100.0000|18.0000|0|" + batch->historic +
                                                       "|2024-03-10 14:30:00.0000|"
                                                       "100.0000|18.0000")});

    auto stored = batches().GetModel(batch->id);
    EXPECT_EQ(stored->accountClubId, destination);
    EXPECT_EQ(stored->payments.size(), 2u);
    EXPECT_GT(stored->seq, 0);
    // An unknown id returns an empty model, not a null pointer.
    EXPECT_TRUE(batches().GetModel("none")->id.isEmpty());

    TBaseData* list = batches().GetDataSetActives();
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(shown(list, "operacao").trimmed(), "Compra");
    EXPECT_EQ(shown(list, "clube"), "Aurora");
    EXPECT_EQ(shown(list, "conta"), "Ana");
}

TEST_F(PointsTest, ATransferWritesItsFourMovementsAndTheLedgerFollows) {
    auto batch = transfer();
    ASSERT_TRUE(batches().Post(*batch));
    // Post records the source's state before the transfer: 100 points at 20. The destination was
    // empty.
    EXPECT_EQ(batch->lastInventorySource.totalQuantity, 100);
    EXPECT_EQ(batch->lastInventorySource.averageCost, 20);
    EXPECT_EQ(batch->lastInventoryDestiny.totalQuantity, 0);

    // The source loses 40 points, the 50 sent minus the 10 bought, at its average of 20. The
    // 5-point bonus at 23 then lifts the average to (60 × 20 + 5 × 23) / 65 = 20.2308.
    EXPECT_EQ(ledger(source), QStringList({
                                  "100.0000|20.0000|0|Compra|2024-02-01 09:00:00.0000|100.0000|"
                                  "20.0000",
                                  "-40.0000|20.0000|2|Transferencia|2024-03-01 10:00:00.0000|"
                                  "60.0000|20.0000",
                                  "5.0000|23.0000|3|Bonus transferencia de volta "
                                  "10|2024-03-22 00:00:00.0000|65.0000|20.2308",
                              }));
    // The 40 bonus points cost nothing, so the destination average falls to 50 × 20.70 / 90 =
    // 11.5.
    EXPECT_EQ(ledger(destination),
              QStringList({"50.0000|20.7000|2|Transferencia|2024-03-02 00:00:00.0000|50.0000|"
                           "20.7000",
                           "40.0000|0.0000|3|Bonus transferencia 80|2024-03-21 "
                           "00:00:00.0000|90.0000|11.5000"}));
    // The 350.00 card payment splits into two 175.00 installments one month apart. The amount <
    // 1000 filter leaves out the 2000.00 purchase payable.
    EXPECT_EQ(rows("select f.amount, cast(f.dueat as date) from financial_forecast f "
                   "where f.batchpaymentid is not null and f.amount < 1000 order by f.dueat"),
              QStringList({"175.00|2024-04-05", "175.00|2024-05-05"}));
    EXPECT_EQ(rows("select accountclubsourceid, bonusdestiny, bonussource, typeoperation from "
                   "batch where typeoperation = 1"),
              QStringList{QString(source + "|80|10|1")});

    TBaseData* list = batches().GetDataSetActives();
    // The transfer is the newest batch, so the first row shows both clubs joined by an arrow.
    list->First(); // newest first
    EXPECT_EQ(shown(list, "clube"), "Banco Azul -> Aurora");
}

TEST_F(PointsTest, RemovalDeletesOpenPayablesAndRefusesWhenOneIsNotOpen) {
    // kept is an unrelated purchase. With the transfer's source purchase, there are 3 active
    // batches and 6 active movements (1 + 1 + the transfer's 4).
    auto kept = purchase(destination, 10, At(2024, 1, 5), "100.00");
    auto batch = transfer();
    batches().Post(*batch);
    const QStringList before = tableCounts();

    // one installment paid, then one cancelled: refused, nothing changes
    for (const int status : {1, 2}) {
        // Installment 2 of the transfer's only payment is marked 1 and then 2. Either status is
        // enough for the removal to refuse.
        exec(QString("update financial_forecast set status = %1 where installment = 2 and "
                     "batchpaymentid = '%2'")
                 .arg(status)
                 .arg(batch->payments[0]->id));
        TRemoveBatchUseCase removal;
        EXPECT_FALSE(removal.Run(batch->id));
        EXPECT_EQ(removal.lastError, "Existem contas já pagas, a operação não pode mais ser "
                                     "desfeita. Faça os ajustes manualmente por favor");
        EXPECT_EQ(tableCounts(), before);
        EXPECT_EQ(count("select count(*) from inventory where isactive = 1"), 6);
        EXPECT_EQ(count("select count(*) from batch where isactive = 1"), 3);
        // A refused removal must not leave a transaction open.
        EXPECT_FALSE(context().Transacao()->active());
    }
    // The refusal is written to the error log with the batch id.
    EXPECT_TRUE(errorLog().contains("TRemoveBatchUseCase.Run - Id " + batch->id));

    // Resetting every payable to status 0 makes them all open again, so the removal can go ahead.
    exec("update financial_forecast set status = 0");
    TRemoveBatchUseCase removal;
    ASSERT_TRUE(removal.Run(batch->id)) << removal.lastError.toStdString();
    EXPECT_EQ(count("select count(*) from financial_forecast where batchpaymentid = '" +
                    batch->payments[0]->id + "'"),
              0);
    // Removal deletes the transfer's payables but keeps all three payment rows: kept, source
    // purchase and transfer.
    EXPECT_EQ(count("select count(*) from batch_payment"), 3); // the payments stay
    // The transfer's four movements are switched off, not deleted.
    EXPECT_EQ(count("select count(*) from inventory where isactive = 0"), 4);
    EXPECT_EQ(ledger(destination).size(), 1);
    // With the transfer gone, the source's last balance is again the 100 purchased points.
    EXPECT_EQ(inventory().GetLastByDate(source, Day(2024, 12, 31))->totalQuantity, 100);
    EXPECT_EQ(batches().GetDataSetActives()->Count(), 2);

    // the second of two users removing it is told it is gone, and nothing changes
    const QStringList removed = tableCounts();
    TRemoveBatchUseCase again;
    // The batch is already inactive, so the second run fails with its own message and writes
    // nothing.
    EXPECT_FALSE(again.Run(batch->id));
    EXPECT_EQ(again.lastError, "Este lote já foi excluído, talvez por outro usuário. Atualize a "
                               "lista.");
    EXPECT_EQ(tableCounts(), removed);

    // a batch without payments
    auto free = TBatchModelHelper::NewBuyBatch();
    free->accountClubId = source;
    free->quantity = 5;
    free->createdAt = At(2024, 5, 1);
    batches().Post(*free);
    EXPECT_TRUE(TRemoveBatchUseCase().Run(free->id));
    EXPECT_EQ(count("select count(*) from batch where isactive = 1"), 2);
}

TEST_F(PointsTest, AFailureInTheMiddleOfAPostLeavesNothing) {
    const QStringList before = tableCounts();
    const struct {
        const char* name;
        std::function<void(TBatchModel&)> change;
    } cases[] = {
        {"a payable on an account the database does not know",
         [](TBatchModel& b) { b.payments.back()->planId = "no-such-plan"; }},
        {"a payable without due date",
         [](TBatchModel& b) { b.payments.back()->firstInstallment = TDateTime(); }},
        {"a credit date cleared", [](TBatchModel& b) { b.creditAt = TDateTime(); }},
        {"bought more than sent", [](TBatchModel& b) { b.quantityBuy = 60; }},
        {"nothing sent", [](TBatchModel& b) { b.quantity = 0; }},
        {"a membership the database does not know",
         [](TBatchModel& b) { b.accountClubId = "no-such-membership"; }},
        // installments are never wrapped into 16 bits
        {"40000 installments", [](TBatchModel& b) { b.payments.back()->installments = 40000; }},
        {"65538 installments", [](TBatchModel& b) { b.payments.back()->installments = 65538; }},
        {"361 installments", [](TBatchModel& b) { b.payments.back()->installments = 361; }},
        {"-1 installments", [](TBatchModel& b) { b.payments.back()->installments = -1; }},
    };
    // Only this call's source purchase is posted, so the counts differ from before. Each loop
    // round adds one more purchase.
    auto first = transfer(); // its source purchase is posted
    const QStringList withSource = tableCounts();
    EXPECT_NE(withSource, before);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto batch = transfer();
        c.change(*batch);
        EXPECT_THROW(batches().Post(*batch), Exception);
        EXPECT_FALSE(context().Transacao()->active());
        // each round posts the source purchase again, and nothing else
        EXPECT_EQ(count("select count(*) from batch where typeoperation = 1"), 0);
        EXPECT_EQ(count("select count(*) from inventory where pointtype <> 0"), 0);
        EXPECT_EQ(count("select count(*) from financial_forecast where amount = 350 or amount "
                        "= 175"),
                  0);
    }
    // a number of installments out of range is told in words
    auto many = transfer();
    many->payments.back()->installments = 40000;
    try {
        batches().Post(*many);
        ADD_FAILURE() << "40000 installments were accepted";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "O número de parcelas de um pagamento vai de 0 (à vista) a 360; "
                               "40.000 não é aceito.");
    }
}

TEST_F(PointsTest, LastMovementByDayIgnoresLaterDaysAndInactiveMovements) {
    // Writes a movement directly. The second argument of Post is passed as true for every movement
    // here.
    const auto post = [&](TDateTime at, double quantity, double cost, bool active = true) {
        TInventoryModel movement;
        movement.accountClubId = destination;
        movement.createdAt = at;
        movement.quantity = quantity;
        movement.cost = cost;
        movement.historic = "Manual";
        movement.pointType = qint16(ptBonusProduct);
        movement.isActive = active ? 1 : 0;
        inventory().Post(movement, true);
    };
    // The two movements on 10 May give 20 points at (200 + 100) / 20 = 15. The inactive 50 at 1
    // must not change that, and -5 on the 12th leaves 15 at 15.
    post(At(2024, 5, 10, 8), 10, 20);
    post(At(2024, 5, 10, 23, 59), 10, 10);
    post(At(2024, 5, 11, 12), 50, 1, false);
    post(At(2024, 5, 12, 0, 1), -5, 0);
    const struct {
        QString membership;
        TDateTime day;
        double balance, average;
    } cases[] = {
        {destination, Day(2024, 5, 9), 0, 0},
        {destination, At(2024, 5, 10, 7), 20, 15}, // the whole day counts
        {destination, Day(2024, 5, 11), 20, 15},
        {destination, Day(2024, 5, 12), 15, 15},
        {destination, Day(2030, 1, 1), 15, 15},
        {source, Day(2030, 1, 1), 0, 0},
        {"", Day(2030, 1, 1), 0, 0},
        {"x' or '1'='1", Day(2030, 1, 1), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toDateTime().toString(Qt::ISODate).toStdString());
        const auto last = inventory().GetLastByDate(c.membership, c.day);
        EXPECT_DOUBLE_EQ(last->totalQuantity, c.balance);
        EXPECT_DOUBLE_EQ(last->averageCost, c.average);
        EXPECT_EQ(last->isActive, 1);
    }
    // The lookup fills in the account that owns the membership.
    EXPECT_EQ(inventory().GetLastByDate(destination, Day(2024, 5, 10))->accountid, ana);
}

TEST_F(PointsTest, StockByAccountAndByClub) {
    const QString bruno = NewAccount("Bruno");
    const QString brunoAurora = newMembership(bruno, aurora);
    purchase(destination, 10, At(2024, 1, 5), "200.00");
    purchase(brunoAurora, 30, At(2024, 1, 6), "300.00");
    // a balance that rounds to nothing shows no cost
    purchase(source, 10, At(2024, 1, 7), "500.00");
    TInventoryModel out;
    out.accountClubId = source;
    out.createdAt = At(2024, 1, 8);
    out.quantity = -9.96;
    out.historic = "Saída";
    out.pointType = qint16(ptSale);
    inventory().Post(out, true);

    TInventoryByAccountRepo stock;
    // An empty moment lists every movement. The later call, cut at 5 January 12:00, keeps only
    // Ana's first Aurora purchase.
    TBaseData* byAccount = stock.GetDataSetActivesByAccount(TDateTime());
    QStringList lines;
    for (byAccount->First(); !byAccount->Eof(); byAccount->Next())
        lines << QString("%1|%2|%3|%4|%5")
                     .arg(byAccount->fstr("club"), byAccount->fstr("account"))
                     .arg(byAccount->ffloat("totalquantity", -3))
                     .arg(byAccount->ffloat("averagecost", -3))
                     .arg(byAccount->ffloat("totalCost", -2));
    EXPECT_EQ(lines, QStringList({"Aurora|Ana|10|20|200", "Aurora|Bruno|30|10|300",
                                  "Banco Azul|Ana|0.04|0|0"}));
    EXPECT_TRUE(byAccount->FieldByName("account").Visible);

    // The club view sums both Aurora memberships: 40 points costing 200 + 300 = 500, so 12.5 per
    // point. The account column is hidden there.
    TBaseData* byClub = stock.GetDataSetActivesByClub(TDateTime());
    byClub->First();
    EXPECT_EQ(byClub->fstr("club"), "Aurora");
    EXPECT_DOUBLE_EQ(byClub->ffloat("totalquantity", -3), 40);
    EXPECT_DOUBLE_EQ(byClub->ffloat("totalCost", -2), 500);
    EXPECT_DOUBLE_EQ(byClub->ffloat("averagecost", -3), 12.5);
    EXPECT_FALSE(byClub->FieldByName("account").Visible);
    EXPECT_EQ(byClub->FieldByName("averagecost").DisplayLabel, "Custo 1K");

    // at an earlier moment only what existed then
    byAccount = stock.GetDataSetActivesByAccount(At(2024, 1, 5, 12));
    EXPECT_EQ(byAccount->Count(), 1);
}

TEST_F(PointsTest, CorrectingAMovementKeepsItsCostAndManualCostsComeFromTheTotal) {
    purchase(destination, 100, At(2024, 3, 1), "1800.00");
    purchase(destination, 100, At(2024, 3, 5), "1000.00"); // average 14 after it
    // The first movement by date is the 18-per-point purchase.
    const QString id = rows("select id from inventory order by createdat").value(0);

    auto movement = inventory().GetModel(id);
    EXPECT_EQ(movement->accountid, ana);
    movement->historic = "Compra corrigida";
    // Re-posting an existing movement through PostManual changes its text but keeps its cost. The
    // running total still reaches 200 at (1800 + 1000) / 200 = 14.
    ASSERT_TRUE(inventory().PostManual(*movement));
    EXPECT_EQ(ledger(destination).value(0).section('|', 0, 3),
              "100.0000|18.0000|0|Compra corrigida");
    EXPECT_EQ(ledger(destination).value(1).section('|', 5, 6), "200.0000|14.0000");

    const struct {
        double quantity;
        Money totalCost;
        double cost;
    } manual[] = {
        {10, Money::fromCents(18000), 18}, {-10, Money::fromCents(18000), 18}, {10, Money(), 0}};
    for (const auto& c : manual) {
        TInventoryModel typed;
        typed.accountClubId = source;
        typed.createdAt = At(2024, 4, 1);
        typed.quantity = c.quantity;
        typed.totalCost = c.totalCost;
        typed.pointType = qint16(ptBonusProduct);
        inventory().PostManual(typed);
        EXPECT_DOUBLE_EQ(inventory().GetModel(typed.id)->cost, c.cost);
    }

    const int movements = count("select count(*) from inventory");
    TInventoryModel nothing;
    nothing.accountClubId = source;
    nothing.totalCost = Money::fromCents(18000);
    // A zero quantity is refused with a message, and PostCredit refuses zero and negative
    // quantities. The movement count proves none of them was saved.
    try {
        inventory().PostManual(nothing);
        ADD_FAILURE() << "a zero quantity was saved";
    } catch (const Exception& error) {
        EXPECT_EQ(error.message(), "Quantidade deve ser maior que zero");
    }
    for (const double quantity : {0.0, -1.0}) {
        TInventoryModel credit;
        credit.accountClubId = source;
        credit.quantity = quantity;
        credit.cost = 49.9;
        EXPECT_THROW(inventory().PostCredit(credit), Exception);
    }
    EXPECT_EQ(count("select count(*) from inventory"), movements);
    // Posting an empty range returns false instead of throwing.
    EXPECT_FALSE(inventory().PostRange({}, true));
}

TEST_F(PointsTest, CreditsOfPlansAreListedUntilRegistered) {
    TAcClubSignaturePointModel plan;
    plan.accountClubId = destination;
    plan.pointType = ptSign;
    plan.quantity = 2;
    plan.cost = M("49.90");
    plan.historic = "Clube Aurora";
    // A plan running from 5 January to 5 March with day 5 is listed as three pending credits.
    plan.startsAt = Day(2024, 1, 5);
    plan.endsAt = Day(2024, 3, 5);
    plan.dayPoint = 5;
    signatures().Post(plan);

    TInventoryFuturePointsRepo future;
    TBaseData* credits = future.GetDataSetActives();
    ASSERT_EQ(credits->Count(), 3);
    credits->First();
    EXPECT_EQ(shown(credits, "pointtype"), "Assinatura");

    TInventoryModel credit;
    credit.accountClubId = destination;
    credit.signaturePointId = plan.id;
    // The credit copies the first listed entry and links it to the plan through signaturePointId,
    // so the list then drops to two.
    credit.createdAt = TDateTime::fromDateTime(credits->fdatet("createdat").toDateTime());
    credit.quantity = credits->ffloat("quantity");
    credit.cost = credits->ffloat("cost");
    credit.historic = credits->fstr("historic");
    credit.pointType = qint16(credits->fint("pointtype"));
    ASSERT_TRUE(inventory().PostCredit(credit));
    // The plan's 49.90 for 2 points is stored as 24.95 per point.
    EXPECT_DOUBLE_EQ(inventory().GetModel(credit.id)->cost, 24.95);
    EXPECT_EQ(future.GetDataSetActives()->Count(), 2);
}

TEST_F(PointsTest, InOutFilterListsBySignOfTheQuantity) {
    auto batch = transfer();
    // The transfer adds four movements to the source purchase, five in all. Only the source's -40
    // is negative.
    batches().Post(*batch);
    const struct {
        const char* condition;
        const char* value;
        int rows;
    } cases[] = {{"=", "1", 1}, {"=", "0", 4}, {"<>", "1", 4}, {"<>", "0", 1}, {"=", "x", 5}};
    for (const auto& c : cases) {
        TFilterProps filter;
        filter.field = "e_s";
        filter.condition = c.condition;
        filter.value = c.value;
        SCOPED_TRACE(inventory().FilterToSql(filter).toStdString());
        EXPECT_EQ(inventory().SearchBase({filter})->Count(), c.rows);
    }
    // With no filter, the first row shown is a bonus movement.
    TBaseData* list = inventory().SearchBase({});
    list->First();
    EXPECT_EQ(shown(list, "pointtype"), "Bonus");
    EXPECT_EQ(list->FieldByName("averagecost").DisplayLabel, "CM 1K");
}

} // namespace
