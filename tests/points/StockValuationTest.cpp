/*
 * Checks the valuation of points stock, where each membership's balance, bought at a cost per
 * thousand, is priced by the latest club quote on or before a chosen day. The stock is listed by
 * account or by club and summed into totals. The fixture builds holdings through the inventory
 * register and quotes through the quote register. It then reads each grid row as display text, so
 * formatting, rounding and blank cells are checked together. Totals are read both from the
 * valuation the repo holds after a grid is built and from the static ByAccount and ByClub
 * builders, and the two must agree.
 */
#include "../registers/MembershipFixture.h"

#include "points/InventoryByAccountRepo.h"
#include "points/InventoryRepo.h"
#include "points/StockValuation.h"
#include "registers/ClubQuoteRepo.h"

namespace {

class StockValuationTest : public MembershipTest {
protected:
    // The tests read Valuation() right after building a grid, so its totals are checked against
    // the grid just shown.
    TInventoryByAccountRepo& stock() { return *TSingleton<TInventoryByAccountRepo>::GetInstance(); }
    // a membership of a new holder that bought its balance at that cost per 1K
    QString holding(const QString& holder, const QString& club, double quantity, double cost) {
        // Each call opens a new account, so every holding is its own membership, signed on the
        // fixture's default date.
        const QString membership = newMembership(NewAccount(holder), club);
        TInventoryModel purchase;
        purchase.accountClubId = membership;
        // The purchase is dated before every quote in these tests, so only the quote day decides
        // what is valued.
        purchase.createdAt = Day(2025, 1, 2);
        purchase.quantity = quantity;
        purchase.cost = cost;
        purchase.historic = "Compra";
        purchase.pointType = qint16(ptBuy);
        TSingleton<TInventoryRepo>::GetInstance()->Post(purchase, true);
        return membership;
    }
    void quote(const QString& club, TDateTime day, const char* price) {
        TClubQuote row;
        row.clubId = club;
        row.quotedAt = day;
        // The price is typed with a decimal point, while the grids show it with a comma, as in
        // 17,50.
        row.price = M(price);
        TSingleton<TClubQuoteRepo>::GetInstance()->Post(row);
    }
    static QString cell(const TBaseData* data, const char* field) {
        // Display text rather than the raw value, so the blank cells of an unquoted row, comma
        // decimals, thousand dots and dd/MM/yyyy dates are what get compared.
        return data->DisplayText(data->CurrentRow(), data->FieldIndex(field));
    }
    // "club|account|quote|quote day|market|result|total cost" of each row as shown
    static QStringList shown(TBaseData* data) {
        QStringList lines;
        // Club and account are read raw with fstr, and the by-club grid leaves the account empty,
        // which is why its expected rows have "||" after the club.
        for (data->First(); !data->Eof(); data->Next())
            lines << QStringList{data->fstr("club"),        data->fstr("account"),
                                 cell(data, "quoteprice"),  cell(data, "quotedat"),
                                 cell(data, "marketvalue"), cell(data, "unrealized"),
                                 cell(data, "totalCost")}
                         .join('|');
        return lines;
    }
    static QString totals(const TStockValuation& valuation) {
        const TStockTotals& t = valuation.Totals();
        // unquoted is a count of rows left out, not money, so it is printed as a plain number.
        return QStringList{t.market.format(), t.book.format(), t.result.format(),
                           QString::number(t.unquoted)}
            .join('|');
    }
};

// The worked example: three programmes quoted on different days, the stock valued on three days.
TEST_F(StockValuationTest, MarketValueAndResultFollowTheLatestQuoteOfEachDay) {
    const QString aereaA = NewClub("Aérea A");
    const QString aereaB = NewClub("Aérea B");
    const QString cofre = NewClub("Cofre", ctBank);
    // The costs are 120 K × 15,00 = 1.800,00, then 80,5 K × 26,00 = 2.093,00, then 250 K × 8,40 =
    // 2.100,00, and they are the same on every day.
    holding("A1", aereaA, 120, 15.0);
    holding("B1", aereaB, 80.5, 26.0);
    holding("C1", cofre, 250, 8.4);
    quote(aereaA, Day(2025, 3, 1), "17.50");
    quote(aereaA, Day(2025, 4, 1), "18.20");
    quote(aereaB, Day(2025, 3, 10), "25.00");
    quote(aereaB, Day(2025, 3, 20), "24.00");
    quote(cofre, Day(2025, 4, 1), "9.80");
    quote(cofre, Day(2025, 4, 5), "10.10");

    // On 15/03, A is worth 120 × 17,50 = 2.100,00 (result 300,00) and B is worth 80,5 × 25,00 =
    // 2.012,50 (result -80,50). Cofre has no quote yet, so the market total is 4.112,50 against a
    // quoted cost of 1.800,00 + 2.093,00 = 3.893,00, and Cofre counts once as left out.
    const struct {
        TDateTime day;
        QStringList rows;
        const char* totals; // market|cost of the quoted|result|left out
    } cases[] = {
        {Day(2025, 3, 15),
         {"Aérea A|A1|17,50|01/03/2025|2.100,00|300,00|1.800,00",
          "Aérea B|B1|25,00|10/03/2025|2.012,50|-80,50|2.093,00",
          "Cofre|C1|sem cotação||||2.100,00"},
         "4.112,50|3.893,00|219,50|1"},
        {Day(2025, 3, 31),
         {"Aérea A|A1|17,50|01/03/2025|2.100,00|300,00|1.800,00",
          "Aérea B|B1|24,00|20/03/2025|1.932,00|-161,00|2.093,00",
          "Cofre|C1|sem cotação||||2.100,00"},
         "4.032,00|3.893,00|139,00|1"},
        {Day(2025, 4, 10),
         {"Aérea A|A1|18,20|01/04/2025|2.184,00|384,00|1.800,00",
          "Aérea B|B1|24,00|20/03/2025|1.932,00|-161,00|2.093,00",
          "Cofre|C1|10,10|05/04/2025|2.525,00|425,00|2.100,00"},
         "6.641,00|5.993,00|648,00|0"},
    };
    // On 31/03, B's quote of 20/03 takes over from that of 10/03. On 10/04, A moves to its quote
    // of 01/04 and Cofre's quote of 05/04 wins over that of 01/04, so no row is left out.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.date().toString(Qt::ISODate).toStdString());
        EXPECT_EQ(shown(stock().GetDataSetActivesByAccount(c.day)), c.rows);
        EXPECT_EQ(totals(stock().Valuation()), c.totals);
        // ByAccount is built afresh for the day and must give the same totals as the valuation the
        // repo kept from the grid.
        EXPECT_EQ(totals(TStockValuation::ByAccount(c.day)), c.totals);
        // by club, each programme here has one membership: the same figures and totals
        TBaseData* byClub = stock().GetDataSetActivesByClub(c.day);
        QStringList clubRows;
        for (const QString& row : c.rows)
            clubRows << row.section('|', 0, 0) + "||" + row.section('|', 2);
        EXPECT_EQ(shown(byClub), clubRows);
        EXPECT_EQ(totals(stock().Valuation()), c.totals);
        EXPECT_EQ(totals(TStockValuation::ByClub(c.day)), c.totals);
    }
    // Column titles and visibility are checked once, on the grid of the last day.
    TBaseData* grid = stock().GetDataSetActivesByAccount(Day(2025, 4, 10));
    const QStringList titles{"Cotação 1K", "Data cotação", "Valor de mercado",
                             "Resultado não realizado"};
    const char* fields[] = {"quoteprice", "quotedat", "marketvalue", "unrealized"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(grid->FieldByName(fields[i]).DisplayLabel, titles[i]);
    EXPECT_FALSE(grid->FieldByName("clubid").Visible);
}

// Each membership is rounded once, half to even at the cent; a club is the sum of its rows.
TEST_F(StockValuationTest, EachMembershipIsRoundedOnceAndAClubSumsItsRows) {
    const QString half1755 = NewClub("P1");
    const QString half1765 = NewClub("P2");
    const QString third = NewClub("P3");
    const QString two = NewClub("P4");
    const QString unquoted = NewClub("P5");
    // The rounding works out as follows: X is 0,5 × 17,55 = 8,775, which becomes 8,78, and Y is
    // 0,5 × 17,65 = 8,825, which becomes 8,82. Z is 33,333 × 17,55 = 584,99415, which becomes
    // 584,99, at a cost of 333,33. W1 and W2 each cost 0,5 × 17,53 = 8,765, which becomes 8,76.
    holding("X", half1755, 0.5, 10);
    holding("Y", half1765, 0.5, 10);
    holding("Z", third, 33.333, 10);
    holding("W1", two, 0.5, 17.53);
    holding("W2", two, 0.5, 17.53);
    holding("V", two, 0.04, 17.53);      // rounds to 0,0 K: neither valued nor counted
    holding("U", unquoted, 0.04, 12.00); // the same without a quote: not counted either
    for (const QString& club : {half1755, third, two})
        quote(club, Day(2025, 3, 1), "17.55");
    quote(half1765, Day(2025, 3, 1), "17.65");

    QStringList byAccount = shown(stock().GetDataSetActivesByAccount(Day(2025, 3, 2)));
    EXPECT_EQ(
        byAccount,
        QStringList({"P1|X|17,55|01/03/2025|8,78|3,78|5,00", "P2|Y|17,65|01/03/2025|8,82|3,82|5,00",
                     "P3|Z|17,55|01/03/2025|584,99|251,66|333,33", "P4|V|17,55|01/03/2025|||0,00",
                     "P4|W1|17,55|01/03/2025|8,78|0,02|8,76",
                     "P4|W2|17,55|01/03/2025|8,78|0,02|8,76", "P5|U|||||0,00"}));
    // The market is 8,78 + 8,82 + 584,99 + 8,78 + 8,78 = 620,15 and the cost is 5,00 + 5,00 +
    // 333,33 + 8,76 + 8,76 = 360,85, which gives a result of 259,30. V and U are not counted as
    // left out, so the last field is 0.
    EXPECT_EQ(totals(stock().Valuation()), "620,15|360,85|259,30|0");

    // the club's cost is the sum of its rounded rows too (17,52, not 1 K × 17,53)
    EXPECT_EQ(
        shown(stock().GetDataSetActivesByClub(Day(2025, 3, 2))),
        QStringList({"P1||17,55|01/03/2025|8,78|3,78|5,00", "P2||17,65|01/03/2025|8,82|3,82|5,00",
                     "P3||17,55|01/03/2025|584,99|251,66|333,33",
                     "P4||17,55|01/03/2025|17,56|0,04|17,52", "P5||||||0,00"}));
    // The club totals equal the account totals exactly because a club sums its rounded rows: P4's
    // market is 8,78 twice = 17,56, and its result is 17,56 - 17,52 = 0,04.
    EXPECT_EQ(totals(stock().Valuation()), "620,15|360,85|259,30|0");
}

} // namespace
