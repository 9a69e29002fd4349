/*
 * Tests saving sales through TSalesRepo on the SalesTest fixture: client cl1 and one membership
 * holding 100 K at 20,00 per 1K. newSale builds an open sale of 30 K for 900,00 in three revenue
 * installments. effects lists as text the inventory movements and financial forecasts tied to any
 * sale. The tests expect stock and receivables to change only when a sale is posted finished, and
 * Reverse to undo them unless something is paid. Refused saves must write nothing and leave the
 * model able to be posted again. Ticket sales are saved as a header and removed softly.
 */
#include "SalesFixture.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "points/BatchModelHelper.h"
#include "points/BatchRepo.h"
#include "points/InventoryRepo.h"
#include "sales/SalesRepo.h"
#include "sales/TicketsRepo.h"

#include <functional>

namespace {

class SalesRepoTest : public SalesTest {
protected:
    TSalesRepo& sales() { return *TSingleton<TSalesRepo>::GetInstance(); }

    // 30 K sold on 10/03/2024 for 900,00 in 3 installments, open
    std::unique_ptr<TSalesModel> newSale() {
        auto sale = std::make_unique<TSalesModel>();
        sale->clientId = "cl1";
        sale->soldAt = Day(2024, 3, 10);
        auto line = std::make_unique<TSaleMilesModel>();
        line->accountClubId = membership;
        line->quantity = 30;
        // averageCost is read as of soldAt, so the line costs 30 × 20,00 = 600,00, the totalcost
        // the test checks.
        line->UpdateCost(TSingleton<TInventoryRepo>::GetInstance()
                             ->GetLastByDate(membership, sale->soldAt)
                             ->averageCost);
        sale->miles.push_back(std::move(line));
        auto receipt = std::make_unique<TSalePaymentModel>();
        auto plan = std::make_shared<TPlanTypeModel>();
        plan->id = revenue;
        plan->kind = qint16(kRevenue);
        receipt->setPlan(plan);
        receipt->planId = revenue;
        receipt->amount = M("900.00");
        receipt->installments = 3;
        sale->payments.push_back(std::move(receipt));
        return sale;
    }
    // what a sale has written outside its own tables
    QStringList effects() {
        // Ordering by id and by due date keeps the rows in a stable order for comparison.
        return rows("select quantity, cost, isactive, historic from inventory where salesid "
                    "is not null order by id") +
               rows("select direction, amount, status, cast(dueat as date), historic from "
                    "financial_forecast where salespaymentid is not null order by dueat");
    }
};

TEST_F(SalesRepoTest, AFinishedSaleTakesItsPointsAndBooksItsReceivablesOnce) {
    auto sale = newSale();
    ASSERT_TRUE(sales().Post(*sale));
    ASSERT_TRUE(sales().Post(*sale)); // open: saved twice, nothing leaves the stock
    EXPECT_TRUE(effects().isEmpty());
    // With 600,00 of cost against 900,00 received, the single line takes the whole price and
    // 300,00 of profit.
    EXPECT_EQ(rows("select total, totalcost from sales"), QStringList({"900.00|600.00"}));
    EXPECT_EQ(rows("select price, totalcost, profit from sales_miles"),
              QStringList({"900.00|600.00|300.00"}));

    sale->finished = true;
    sale->finishedAt = Day(2024, 3, 11);
    // Finishing writes one movement of −30 K at cost 20. It splits 900,00 into three receivables
    // of 300,00, the first 30 days after the sale and the others one month apart.
    ASSERT_TRUE(sales().Post(*sale));
    const QStringList finished{
        "-30|20|1|Venda 30K - Carla Dias",
        "0|300.00|0|2024-04-09|Venda Carla Dias",
        "0|300.00|0|2024-05-09|Venda Carla Dias",
        "0|300.00|0|2024-06-09|Venda Carla Dias",
    };
    EXPECT_EQ(effects(), finished);
    EXPECT_DOUBLE_EQ(stock(), 70);

    // saved again as it is: nothing more, and no error
    ASSERT_TRUE(sales().Post(*sales().GetModelById(sale->id)));
    EXPECT_EQ(effects(), finished);
    // changed while finished: refused, the stock and receivables stay as they were
    auto changed = sales().GetModelById(sale->id);
    changed->miles[0]->quantity = 40;
    try {
        sales().Post(*changed);
        ADD_FAILURE() << "a finished sale was changed";
    } catch (const Exception& e) {
        EXPECT_EQ(e.message(), "Esta venda está finalizada e não pode ser alterada: reabra a "
                               "venda para alterá-la.");
    }
    EXPECT_EQ(effects(), finished);

    // reopening gives the points back and drops the open receivables
    ASSERT_TRUE(sales().Reverse(sale->id));
    EXPECT_DOUBLE_EQ(stock(), 100);
    EXPECT_EQ(effects(), QStringList({"-30|20|0|Venda 30K - Carla Dias"}));
    EXPECT_EQ(count("select count(*) from sales where finishedat is null"), 1);

    // a dropped line goes from the open sale
    auto reopened = sales().GetModelById(sale->id);
    // Dropping every line and reposting the open sale deletes its sales_miles rows.
    reopened->miles.clear();
    ASSERT_TRUE(sales().Post(*reopened));
    EXPECT_EQ(count("select count(*) from sales_miles"), 0);
}

// With one installment paid (status 1), Reverse throws and changes nothing: effects and finishedat
// stay. An unknown id gets its own message. Once no forecast is paid, Reverse succeeds, and a
// second Reverse, on a sale now open, throws.
TEST_F(SalesRepoTest, ReopeningIsRefusedWhenItCannotBeUndone) {
    auto sale = newSale();
    sale->finished = true;
    sale->finishedAt = Day(2024, 3, 11);
    ASSERT_TRUE(sales().Post(*sale));
    // the first installment is paid
    exec("update financial_forecast set status = 1 where salespaymentid is not null and "
         "dueat = '2024-04-09'");
    const QStringList before = effects();
    const auto refused = [&](const QString& id, const char* message) {
        try {
            sales().Reverse(id);
            ADD_FAILURE() << "reopened";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), message);
        }
        EXPECT_EQ(effects(), before);
    };
    refused(sale->id, "Existem contas já pagas, a operação não pode mais ser desfeita. Faça os "
                      "ajustes manualmente por favor");
    EXPECT_EQ(count("select count(*) from sales where finishedat is not null"), 1);
    refused("nenhuma", "Registro não finalizado ou inexistente");

    exec("update financial_forecast set status = 0");
    ASSERT_TRUE(sales().Reverse(sale->id));
    EXPECT_THROW(sales().Reverse(sale->id), Exception); // already open
}

// Each case spoils one figure of a finished sale, and validation refuses it before anything is
// written, so no sales row exists and the stock stays at 100. A closing date without finished set
// keeps the sale open, with no movement or receivable.
TEST_F(SalesRepoTest, ImpossibleFiguresAreRefusedAndAClosingDateAloneFinishesNothing) {
    struct Case {
        const char* figure;
        std::function<void(TSalesModel&)> spoil;
        const char* refusal;
    };
    const std::vector<Case> cases{
        {"a line of -10 K", [](TSalesModel& sale) { sale.miles[0]->quantity = -10; },
         "Quantidade deve ser maior que zero"},
        {"a receipt of -300,00", [](TSalesModel& sale) { sale.payments[0]->amount = M("-300.00"); },
         "Valor deve ser maior que zero"},
        {"a line without a membership",
         [](TSalesModel& sale) { sale.miles[0]->accountClubId.clear(); },
         "Nenhum clube selecionado"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figure);
        auto sale = newSale();
        c.spoil(*sale);
        sale->finished = true;
        sale->finishedAt = Day(2024, 3, 11);
        try {
            sales().Post(*sale);
            ADD_FAILURE() << "saved";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), c.refusal);
        }
    }
    EXPECT_EQ(count("select count(*) from sales"), 0);
    EXPECT_DOUBLE_EQ(stock(), 100);

    // a closing date typed while "Finalizar venda" is not ticked
    auto sale = newSale();
    sale->finishedAt = Day(2024, 3, 11);
    ASSERT_TRUE(sales().Post(*sale));
    EXPECT_EQ(count("select count(*) from sales where finishedat is null"), 1);
    EXPECT_TRUE(effects().isEmpty());
    EXPECT_DOUBLE_EQ(stock(), 100);
}

// A save refused once inside its transaction (here by its commit) leaves the model able to be
// saved again: nothing of the refused save is taken for a row of the database.
TEST_F(SalesRepoTest, ARefusedSaveCanBeSavedAgain) {
    // refuse_mark, created for the case's table, sets a context variable of the transaction on
    // insert or update. The commit trigger raises refused_once when that variable is set and the
    // sequence's next value is 1. The sequence restarts at 0 in each case, so the first save is
    // refused at its commit and the retry is not.
    exec("create sequence refusals");
    exec("create exception refused_once 'Recusado uma vez'");
    exec("create trigger refuse_once on transaction commit as begin if (rdb$get_context("
         "'USER_TRANSACTION', 'REFUSE') is not null and gen_id(refusals, 1) = 1) then "
         "exception refused_once; end");
    auto sale = newSale();
    auto batch = TBatchModelHelper::NewBuyBatch();
    batch->accountClubId = membership;
    batch->createdAt = Day(2024, 3, 1);
    batch->quantity = 10;
    batch->historic = "Compra";
    TAccountClub other;
    other.accountid = NewAccount("Bia");
    other.clubid = NewClub("Céu");
    struct Case {
        const char* save;
        const char* table;
        std::function<void()> run;
    };
    const std::vector<Case> cases{
        {"a sale", "sales", [&] { sales().Post(*sale); }},
        {"a batch", "batch", [&] { TSingleton<TBatchRepo>::GetInstance()->Post(*batch); }},
        {"a membership", "account_club", [&] { memberships().Post(other); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.save);
        exec(QString("create or alter trigger refuse_mark for %1 after insert or update as "
                     "declare marked integer; begin marked = rdb$set_context('USER_TRANSACTION', "
                     "'REFUSE', '1'); end")
                 .arg(c.table));
        exec("alter sequence refusals restart with 0");
        try {
            c.run();
            ADD_FAILURE() << "the first save was not refused";
        } catch (const Exception& e) {
            EXPECT_TRUE(e.message().contains("Recusado uma vez")) << e.message().toStdString();
        }
        // The same model posted again must succeed and store one row of its own.
        EXPECT_NO_THROW(c.run());
        // the fixture's membership and this one
        EXPECT_EQ(count(QString("select count(*) from %1").arg(c.table)),
                  std::string(c.table) == "account_club" ? 2 : 1);
        exec("drop trigger refuse_mark");
    }
}

// A sale's client, lines and receipts are rows of other tables: they never take a version of a
// sale's row, even one whose id they happen to share.
TEST_F(SalesRepoTest, OnlyTheSaleTakesTheVersionOfASalesRow) {
    // Client and sale share the id 'same'. The sale model reports a version for its row, while its
    // client, loaded with it, reports 0 for the same id.
    exec("insert into client (id, seq, name) values ('same', 901, 'Bruno')");
    exec("insert into sales (id, clientid, soldat) values ('same', 'same', "
         "timestamp '2024-03-10 00:00:00')");
    const auto sale = TSingleton<TSalesRepo>::GetInstance()->GetModelById("same");
    EXPECT_NE(sale->RecordVersion("same"), 0);
    EXPECT_EQ(sale->client.RecordVersion("same"), 0);
}

TEST_F(SalesRepoTest, ATicketSaleKeepsItsHeaderAndIsRemovedSoftly) {
    // The item is not stored. Post assigns the ticket's id, the active list shows it, DataClient
    // hides id, and Remove keeps the row with isactive 0.
    TTicketsRepo& tickets = *TSingleton<TTicketsRepo>::GetInstance();
    TTicketsSaleModel ticket;
    ticket.clientId = "cl1";
    ticket.soldAt = Day(2024, 3, 10);
    ticket.items.push_back(std::make_unique<TTicketItem>()); // not stored
    ASSERT_TRUE(tickets.Post(ticket));
    ASSERT_FALSE(ticket.id.isEmpty());
    EXPECT_EQ(tickets.GetModelById(ticket.id)->clientId, "cl1");
    EXPECT_EQ(tickets.GetDataSetActives()->Count(), 1);
    EXPECT_FALSE(tickets.DataClient()->FieldByName("id").Visible);
    ASSERT_TRUE(tickets.Remove(ticket.id));
    EXPECT_EQ(rows("select isactive from ticket_sale"), QStringList({"0"}));
}

} // namespace
