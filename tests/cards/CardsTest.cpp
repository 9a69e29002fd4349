/*
 * Tests for account cards. They check how a purchase is placed into an invoice from the closing
 * and due days, that bad days are refused before any row is written, and which cards each list
 * offers once one is removed. They also check the totals the card list shows, and how the invoice
 * list and its purchases move together as the cursor moves and as the list is reopened. The
 * MembershipTest fixture supplies the account, card and purchase helpers and the raw SQL checks.
 */
#include "../registers/MembershipFixture.h"

#include "base/Exception.h"
#include "cards/RemoveAccountCardUseCase.h"

namespace {

// Builds a purchase moment with a time of day, so a case can show that the hour does not move a
// purchase past the closing day. The expected due days use Day instead.
TDateTime At(int year, int month, int day, int hour = 0) {
    return TDateTime::fromDateTime(QDate(year, month, day), QTime(hour, 0));
}

// A purchase up to the end of the closing day falls into the invoice that closes that month; a
// later one falls into the next. For example, closing on the 25th and due on the 5th, a purchase
// on 26 March misses the invoice closing 25 March, so it joins the one closing 25 April, due 5
// May. Cases with a day of 0 or 32 expect the purchase moment back unchanged, hour included.
TEST(FirstInstallmentTest, PlacesAPurchaseInTheInvoiceItFallsInto) {
    const struct {
        int closeDay, dueDay;
        TDateTime purchase;
        TDateTime due;
    } cases[] = {
        // closes before it falls due: the invoice is due in the month it closes
        {5, 15, At(2024, 3, 3), Day(2024, 3, 15)},
        {5, 15, At(2024, 3, 5, 18), Day(2024, 3, 15)}, // the closing day itself
        {5, 15, At(2024, 3, 6), Day(2024, 4, 15)},
        {5, 15, At(2024, 3, 15), Day(2024, 4, 15)}, // the due day itself
        {5, 15, At(2024, 12, 20), Day(2025, 1, 15)},
        // closes after it falls due: due in the month after it closes
        {25, 5, At(2024, 3, 3), Day(2024, 4, 5)},
        {25, 5, At(2024, 3, 5), Day(2024, 4, 5)}, // the due day at 00:00
        {25, 5, At(2024, 3, 10), Day(2024, 4, 5)},
        {25, 5, At(2024, 3, 25, 23), Day(2024, 4, 5)},
        {25, 5, At(2024, 3, 26), Day(2024, 5, 5)},
        {25, 5, At(2024, 12, 26), Day(2025, 2, 5)},
        {10, 10, At(2024, 3, 10), Day(2024, 4, 10)}, // the same day: due a month after closing
        // a due day the month lacks is its last day
        {20, 31, At(2024, 4, 2), Day(2024, 4, 30)},
        {20, 30, At(2024, 1, 25), Day(2024, 2, 29)}, // February of a leap year
        {20, 29, At(2023, 1, 25), Day(2023, 2, 28)},
        {25, 31, At(2024, 1, 31), Day(2024, 2, 29)},
        {31, 10, At(2024, 2, 29), Day(2024, 3, 10)}, // closing on the 31st closes February's end
        {28, 30, At(2024, 2, 29), Day(2024, 3, 30)},
        // a card that cannot place a purchase
        {0, 5, At(2024, 3, 3, 10), At(2024, 3, 3, 10)},
        {5, 0, At(2024, 3, 3), At(2024, 3, 3)},
        {5, 32, At(2024, 3, 3), At(2024, 3, 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString("closes %1, due %2, bought %3")
                         .arg(c.closeDay)
                         .arg(c.dueDay)
                         .arg(c.purchase.toDateTime().toString(Qt::ISODate))
                         .toStdString());
        TAccountCardModel card;
        card.closeDay = qint16(c.closeDay);
        card.dueDay = qint16(c.dueDay);
        // Compared as QDateTime so the time matters: an unplaceable card must return 10:00, not
        // midnight.
        EXPECT_EQ(card.firstInstallment(c.purchase).toDateTime(), c.due.toDateTime());
    }
}

// Each test starts with one account, Ana, whose id the cards below are opened on.
class CardsTest : public MembershipTest {
protected:
    void SetUp() override {
        MembershipTest::SetUp();
        ana = NewAccount("Ana");
    }
    QString ana;
};

// Post must throw an Exception whose message names the bad day, and the table must stay empty
// afterwards. Thirty-one for both days is still accepted, and the credit limit is kept exactly.
TEST_F(CardsTest, DaysOutsideTheMonthAreRefusedBeforeWriting) {
    const struct {
        int closeDay, dueDay;
        const char* message;
    } cases[] = {
        {0, 5, "Dia de fechamento da fatura deve estar entre 1 e 31"},
        {32, 5, "Dia de fechamento da fatura deve estar entre 1 e 31"},
        {25, 0, "Dia de vencimento da fatura deve estar entre 1 e 31"},
        {25, -1, "Dia de vencimento da fatura deve estar entre 1 e 31"},
        {25, 32, "Dia de vencimento da fatura deve estar entre 1 e 31"},
    };
    for (const auto& c : cases) {
        TAccountCard card;
        card.accountid = ana;
        card.name = "Visa";
        card.closeDay = qint16(c.closeDay);
        card.dueDay = qint16(c.dueDay);
        // If Post returns without throwing, ADD_FAILURE records the case and the loop goes on to
        // the next one.
        try {
            cards().Post(card);
            ADD_FAILURE() << c.closeDay << "/" << c.dueDay << " saved";
        } catch (const Exception& error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
        }
    }
    EXPECT_EQ(count("select count(*) from account_card"), 0);
    const QString id = newCard(ana, "Visa", 31, 31, "2500.50");
    auto stored = cards().GetAccountCard(id);
    EXPECT_EQ(stored->creditLimit, M("2500.50"));
    EXPECT_EQ(stored->dueDay, 31);
    // An id carrying quotes and an always-true condition finds no card, and the lookup answers
    // with a model whose id is empty.
    EXPECT_TRUE(cards().GetAccountCard("x' or '1'='1")->id.isEmpty());
}

// Amex is removed, which turns it inactive rather than deleting it (last check). The full list,
// with its flag set to true, still names Amex, so older records can show it. The list for Ana's
// account offers only the active Visa.
TEST_F(CardsTest, ListsOfferRemovedCardsOnlyWhereTheyMust) {
    const QString visa = newCard(ana, "Visa", 25, 5);
    const QString amex = newCard(ana, "Amex", 10, 20);
    newCard(NewAccount("Bruno"), "Bruno Master", 1, 10);
    TRemoveAccountCardUseCase removal;
    EXPECT_TRUE(removal.Run(amex));

    QStringList names;
    // Ids are not known in advance, so each entry is tagged by its id's first character. The
    // "(nenhum)" entry has an empty id and comes first; the cards follow by name, across every
    // account.
    for (const auto& card : cards().GetListModel(true))
        names << card->id.left(1) + ":" + card->name;
    EXPECT_EQ(names, QStringList({":(nenhum)", amex.left(1) + ":Amex",
                                  QString("%1:Bruno Master")
                                      .arg(rows("select id from account_card where name = "
                                                "'Bruno Master'")
                                               .value(0)
                                               .left(1)),
                                  visa.left(1) + ":Visa"}));
    EXPECT_EQ(cards().GetListModel(false).size(), 3u);
    const auto byAccount = cards().GetListModelByAccount(ana);
    ASSERT_EQ(byAccount.size(), 1u);
    EXPECT_EQ(byAccount[0]->id, visa);
    EXPECT_EQ(count("select count(*) from account_card where isactive = 0"), 1);
}

// Visa, closing on the 25th and due on the 5th, has January (100,10) closed by the update below.
// The oldest open invoice is then February: 50,00 out minus the 20,00 credit gives 30,00. The open
// amount is 30,00 + 30,25 + the 500,00 future installment = 560,25. The limit left is 1000,00 −
// 560,25 = 439,75. Zeta has no purchases, so it has no open invoice and its whole 300,00 is free.
TEST_F(CardsTest, CardListShowsTheOldestOpenInvoiceTheOpenAmountAndTheLimitLeft) {
    const QString visa = newCard(ana, "Visa", 25, 5, "1000.00");
    const QString empty = newCard(ana, "Zeta", 25, 5, "300.00");
    newCardPurchase(visa, M("100.10"), Day(2024, 1, 5), "Compra jan");
    newCardPurchase(visa, M("50.00"), Day(2024, 2, 5), "Compra fev");
    newCardPurchase(visa, M("20.00"), Day(2024, 2, 5), "Estorno fev", goIn);
    newCardPurchase(visa, M("30.25"), Day(2024, 3, 5), "Compra mar");
    // an installment still to come holds the limit too, as the issuers count it
    newCardPurchase(visa, M("500.00"), Day(QDate::currentDate().year() + 2, 6, 5), "Parcela");
    exec(QString("update invoice_card set status = 1 where accountcardid = '%1' and month_ = 1")
             .arg(visa));

    TBaseData* list = cards().GetDataSetActives();
    ASSERT_EQ(list->Count(), 2);
    list->First();
    ASSERT_EQ(list->fstr("id"), visa);
    EXPECT_EQ(shown(list, "conta"), "Ana");
    EXPECT_EQ(shown(list, "invoiceOpen"), "02-2024");
    EXPECT_EQ(shown(list, "invoiceAmount"), "30,00"); // money in the user's formats
    EXPECT_EQ(list->fmoney("amountOpen"), M("560.25"));
    EXPECT_EQ(list->fmoney("limitAvaliable"), M("439.75"));
    list->Next();
    EXPECT_EQ(shown(list, "invoiceOpen"), "");
    EXPECT_EQ(shown(list, "invoiceAmount"), "0,00");
    EXPECT_EQ(list->fmoney("amountOpen"), Money());
    EXPECT_EQ(list->fmoney("limitAvaliable"), M("300.00"));
    EXPECT_EQ(list->FieldByName("limitAvaliable").DisplayLabel, "Disponível");
    EXPECT_FALSE(list->FieldByName("invoiceCardId").Visible);

    // Only active cards are listed, so removing Zeta leaves one row.
    cards().Remove(empty);
    EXPECT_EQ(cards().GetDataSetActives()->Count(), 1);
}

// Closing on the 20th and due on the 31st, the January purchases fall due 31/01 (10,00 + 5,50 =
// 15,50, two purchases) and the February one on 29/02, the month's last day. The 2025 purchase and
// the other card's purchase stay out of the 2024 list. The dataset returned by dataPurchases holds
// the purchases of the invoice under the list's cursor.
TEST_F(CardsTest, InvoiceListFollowsItsPurchasesMonthByMonth) {
    const QString card = newCard(ana, "Visa", 20, 31);
    newCardPurchase(card, M("10.00"), Day(2024, 1, 31), "Compra A");
    newCardPurchase(card, M("5.50"), Day(2024, 1, 31), "Compra B");
    newCardPurchase(card, M("7.00"), Day(2024, 2, 29), "Compra C");
    newCardPurchase(card, M("1.00"), Day(2025, 4, 30), "Outro ano");
    newCardPurchase(newCard(ana, "Outro", 20, 31), M("3.00"), Day(2024, 1, 31), "Outro cartão");
    exec(QString("update invoice_card set status = 1 where accountcardid = '%1' and month_ = 2")
             .arg(card));

    TBaseData* list = invoices().GetDataSetActives(card, 2024);
    ASSERT_EQ(list->Count(), 2);
    TBaseData* purchases = invoices().dataPurchases();
    ASSERT_NE(purchases, nullptr);

    list->First();
    EXPECT_EQ(shown(list, "dueat"), "31/01/2024");
    EXPECT_EQ(shown(list, "status"), "Aberta");
    EXPECT_EQ(list->fmoney("amount"), M("15.50"));
    EXPECT_EQ(list->fint("quantity"), 2);
    QStringList bought;
    // Natureza is trimmed because its shown text may carry padding. Two purchases are expected,
    // with Compra A shown as an outflow.
    for (purchases->First(); !purchases->Eof(); purchases->Next())
        bought << purchases->fstr("historic") + "|" + shown(purchases, "natureza").trimmed();
    EXPECT_EQ(bought.size(), 2);
    EXPECT_TRUE(bought.contains("Compra A|Saída"));
    EXPECT_EQ(purchases->FieldByName("eventday").DisplayLabel, "Data compra");

    list->Next(); // the purchases follow the cursor
    EXPECT_EQ(shown(list, "dueat"), "29/02/2024");
    EXPECT_EQ(shown(list, "status"), "Fechada");
    ASSERT_EQ(purchases->Count(), 1);
    purchases->First();
    EXPECT_EQ(purchases->fstr("historic"), "Compra C");

    // Reopening February through its model and posting it must store status 0 again. An unknown id
    // gives a model with an empty id.
    auto model = invoices().GetModel(list->fstr("id"));
    EXPECT_EQ(model->month_, 2);
    model->status = 0;
    invoices().Post(*model);
    EXPECT_EQ(invoices().GetModel(model->id)->status, 0);
    EXPECT_TRUE(invoices().GetModel("none")->id.isEmpty());

    // reopening the list, for another year or again, shows the purchases of its first invoice
    // before the cursor moves
    ASSERT_EQ(invoices().GetDataSetActives(card, 2025)->Count(), 1);
    // The purchases dataset must already hold the first 2025 invoice's purchase, before any Next.
    ASSERT_EQ(purchases->Count(), 1);
    purchases->First();
    EXPECT_EQ(purchases->fstr("historic"), "Outro ano");
    invoices().GetDataSetActives(card, 2024);
    EXPECT_EQ(purchases->Count(), 2);

    // a year without invoices empties both lists
    EXPECT_EQ(invoices().GetDataSetActives(card, 2019)->Count(), 0);
    // A year with no invoices leaves both the invoice list and its purchases empty.
    EXPECT_EQ(purchases->Count(), 0);

    // GetYears answers the invoice years plus the previous and current years, without repeats and
    // in order. An unknown card therefore still gets those last two.
    const int year = QDate::currentDate().year();
    QStringList years{"2024", "2025", QString::number(year - 1), QString::number(year)};
    years.removeDuplicates();
    years.sort();
    EXPECT_EQ(invoices().GetYears(card), years);
    EXPECT_EQ(invoices().GetYears("no card"),
              QStringList({QString::number(year - 1), QString::number(year)}));
}

} // namespace
