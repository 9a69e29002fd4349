/*
 * Checks the club quote register, the price of a thousand points of a club on a day. Quotes are
 * posted through the singleton repo, which refuses bad input, cuts the day to midnight and meets a
 * database key of one quote per club and day. The tests read quotes back in four ways: as a
 * listing with the change against the previous quote, by id, as the latest quote on or before a
 * day, and as the quote a replacement takes over. Removal frees the day again, and a server-only
 * case shows two connections meeting the key.
 */
#include "../support/ServerFixture.h"
#include "MembershipFixture.h"

#include "base/AcceptedDates.h"
#include "base/Exception.h"
#include "data/HelperUtils.h"
#include "registers/ClubQuoteRepo.h"

namespace {

class ClubQuotesTest : public MembershipTest {
protected:
    // Every test starts with two clubs from NewClub, whose ids the cases use.
    void SetUp() override {
        MembershipTest::SetUp();
        aereaA = NewClub("Aérea A");
        aereaB = NewClub("Aérea B");
    }
    TClubQuoteRepo& quotes() { return *TSingleton<TClubQuoteRepo>::GetInstance(); }
    // Returns the id that Post fills in on the row, so a test can later read, replace or remove
    // that quote.
    QString quote(const QString& clubId, TDateTime day, const char* price) {
        TClubQuote row;
        row.clubId = clubId;
        row.quotedAt = day;
        row.price = M(price);
        quotes().Post(row);
        return row.id;
    }
    // "club|day|price|change" as the register lists them
    QStringList listed() {
        // Dates are formatted explicitly, while price and change are display text, so the change
        // of a club's oldest quote comes out empty.
        QStringList lines;
        TBaseData* list = quotes().GetDataSetActives();
        for (list->First(); !list->Eof(); list->Next())
            lines << QStringList{list->fstr("club"), list->fstrdate("quotedat", "dd/MM/yyyy"),
                                 list->DisplayText(list->CurrentRow(), list->FieldIndex("price")),
                                 list->DisplayText(list->CurrentRow(),
                                                   list->FieldIndex("variacao"))}
                         .join('|');
        return lines;
    }

    QString aereaA;
    QString aereaB;
};

TEST_F(ClubQuotesTest, QuotesAreListedByClubNewestFirstWithTheirChange) {
    // B's quotes are posted newest first, so the listing's order must come from the date, not from
    // insertion.
    quote(aereaA, Day(2025, 3, 1), "17.50");
    quote(aereaA, Day(2025, 4, 1), "18.20");
    quote(aereaB, Day(2025, 3, 20), "24.00");
    quote(aereaB, Day(2025, 3, 10), "25.00");
    // The change is a percentage against the club's previous quote: 18,20 / 17,50 = 1,04 gives
    // 4,0, and 24,00 / 25,00 = 0,96 gives -4,0.
    EXPECT_EQ(listed(),
              QStringList({"Aérea A|01/04/2025|18,20|4,0", "Aérea A|01/03/2025|17,50|",
                           "Aérea B|20/03/2025|24,00|-4,0", "Aérea B|10/03/2025|25,00|"}));
    TBaseData* list = quotes().GetDataSetActives();
    EXPECT_EQ(list->FieldByName("club").DisplayLabel, "Clube");
    EXPECT_EQ(list->FieldByName("quotedat").DisplayLabel, "Data");
    EXPECT_EQ(list->FieldByName("price").DisplayLabel, "Valor do milheiro");
    EXPECT_EQ(list->FieldByName("variacao").DisplayLabel, "Variação");
    EXPECT_FALSE(list->FieldByName("id").Visible);
    EXPECT_FALSE(list->FieldByName("clubid").Visible);
}

TEST_F(ClubQuotesTest, TheDayIsCutToMidnightAndThePriceKeptAsTyped) {
    // Posted at 15:40, the quote must be stored at 00:00 of that day, while the price keeps its
    // two typed decimals.
    const QString id =
        quote(aereaA, TDateTime::fromDateTime(QDate(2025, 3, 1), QTime(15, 40)), "17.55");
    // The test never sets createdat, so the last column shows that saving stamps it.
    EXPECT_EQ(rows("select cast(quotedat as varchar(24)), cast(price as varchar(20)), "
                   "iif(createdat is null, 0, 1) from club_quote"),
              QStringList({"2025-03-01 00:00:00.0000|17.55|1"}));
    auto read = quotes().GetById(id);
    EXPECT_EQ(read->price, M("17.55"));
    EXPECT_EQ(read->quotedAt, Day(2025, 3, 1));
}

TEST_F(ClubQuotesTest, QuoteAtIsTheLatestOnOrBeforeTheDay) {
    quote(aereaA, Day(2025, 3, 1), "17.50");
    quote(aereaA, Day(2025, 4, 1), "18.20");
    quote(aereaB, Day(2025, 3, 20), "24.00");
    const struct {
        TDateTime day;
        const char* price; // empty: none
        TDateTime quotedAt;
    } cases[] = {
        {Day(2025, 2, 28), "", {}},
        {Day(2025, 3, 1), "17.50", Day(2025, 3, 1)},
        {Day(2025, 3, 31), "17.50", Day(2025, 3, 1)},
        {TDateTime::fromDateTime(QDate(2025, 4, 1), QTime(18, 0)), "18.20", Day(2025, 4, 1)},
        {Day(2026, 1, 1), "18.20", Day(2025, 4, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day.toDateTime().toString(Qt::ISODate).toStdString());
        // Only Aérea A is asked for: B's quote of 20/03, which falls between A's two, must never
        // be returned for it. A time later on 01/04 still finds the quote of 01/04, whose quotedAt
        // is the bare day.
        const auto found = quotes().QuoteAt(aereaA, c.day);
        if (QByteArray(c.price).isEmpty()) {
            EXPECT_FALSE(found);
            continue;
        }
        ASSERT_TRUE(found);
        EXPECT_EQ(found->price, M(c.price));
        EXPECT_EQ(found->quotedAt, c.quotedAt);
    }
    // A club with no quotes yields nothing, even on a far later day.
    EXPECT_FALSE(quotes().QuoteAt(NewClub("Cofre"), Day(2026, 1, 1)));
}

TEST_F(ClubQuotesTest, BadInputsAreRefusedAndNothingIsWritten) {
    // Tomorrow is today's value plus one, so the future check is tested against the first day past
    // today.
    const TDateTime tomorrow(TDateTime::today().value() + 1);
    const struct {
        const char* club; // "A" for Aérea A, empty for none
        TDateTime day;
        const char* price;
        const char* message;
        const char* property;
    } cases[] = {
        {"", Day(2025, 3, 1), "17.50", "Selecione o clube por favor", "clubId"},
        {"A", {}, "17.50", "Informe a data da cotação", "quotedAt"},
        {"A", tomorrow, "17.50", "A data da cotação não pode ser futura.", "quotedAt"},
        {"A", Day(1899, 12, 31), "17.50", kDateOutOfRange, "quotedAt"},
        {"A", Day(2025, 3, 1), "0.00", "O valor do milheiro deve ser maior que zero.", "price"},
        {"A", Day(2025, 3, 1), "-1.00", "O valor do milheiro deve ser maior que zero.", "price"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        TClubQuote row;
        row.clubId = QByteArray(c.club).isEmpty() ? QString() : aereaA;
        row.quotedAt = c.day;
        row.price = M(c.price);
        // Post must throw in every case, naming the message and the model property at fault.
        try {
            quotes().Post(row);
            ADD_FAILURE() << "saved";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.field(), c.property);
        }
    }
    // None of the refused posts may leave a row behind.
    EXPECT_EQ(count("select count(*) from club_quote"), 0);
    // today itself is not the future
    quote(aereaA, TDateTime::today(), "17.50");
    EXPECT_EQ(count("select count(*) from club_quote"), 1);
}

TEST_F(ClubQuotesTest, ASecondQuoteOfADayMeetsTheKeyAndReplacingUpdatesTheFirst) {
    // The second club's quote on the same day shows that the key is per club, not per day.
    const QString first = quote(aereaA, Day(2025, 3, 1), "17.50");
    const QString other = quote(aereaB, Day(2025, 3, 1), "25.00");
    try {
        quote(aereaA, Day(2025, 3, 1), "18.00");
        ADD_FAILURE() << "saved twice";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith("Já existe um registro com estes mesmos dados"))
            << e.message().toStdString();
    }
    // GetOtherOnDay finds a club's quote on the day other than the given id. With an empty id it
    // returns the first quote. Excluding the first itself returns a model with an empty id rather
    // than nothing.
    EXPECT_EQ(quotes().GetOtherOnDay(aereaA, Day(2025, 3, 1), QString())->id, first);
    EXPECT_TRUE(quotes().GetOtherOnDay(aereaA, Day(2025, 3, 1), first)->id.isEmpty());

    TClubQuote typed;
    typed.clubId = aereaA;
    typed.quotedAt = Day(2025, 3, 1);
    typed.price = M("18.00");
    // typed has no id yet, as for a new quote typed for a day that already has one.
    auto existing = quotes().GetOtherOnDay(aereaA, Day(2025, 3, 1), typed.id);
    // Replace gives typed the id of the existing quote, so saving it updates that row instead of
    // meeting the key.
    ASSERT_TRUE(quotes().Replace(typed, *existing));
    EXPECT_EQ(typed.id, first);

    // a quote moved onto the day of another takes its place
    const QString moved = quote(aereaA, Day(2025, 3, 2), "19.00");
    // An existing quote of 02/03 is edited onto 01/03, and its own id is excluded from the search,
    // so the quote of 01/03 is found.
    auto edited = quotes().GetById(moved);
    edited->quotedAt = Day(2025, 3, 1);
    existing = quotes().GetOtherOnDay(aereaA, Day(2025, 3, 1), edited->id);
    ASSERT_TRUE(quotes().Replace(*edited, *existing));
    // Afterwards club A has one row, under the first quote's id with the moved quote's 19,00, so
    // the row of 02/03 is gone.
    EXPECT_EQ(rows("select id, cast(quotedat as date), price from club_quote "
                   "where clubid = '" +
                   aereaA + "'"),
              QStringList({first + "|2025-03-01|19.00"}));
    // Aérea B's quote of the same day stays untouched.
    EXPECT_EQ(quotes().GetById(other)->price, M("25.00"));
}

TEST_F(ClubQuotesTest, RemovingDeletesTheRowSoTheDayIsFreeAgain) {
    const QString id = quote(aereaA, Day(2025, 3, 1), "17.50");
    // Removal is a real delete, so the same club and day can be quoted again without meeting the
    // key.
    ASSERT_TRUE(quotes().Remove(id));
    EXPECT_EQ(count("select count(*) from club_quote"), 0);
    quote(aereaA, Day(2025, 3, 1), "17.60");
    EXPECT_EQ(count("select count(*) from club_quote"), 1);
}

// Two users type a quote for the same club and day on a server: the second, who found no quote
// to replace when it asked, meets the key once the first has committed.
TEST_F(ClubQuotesTest, TwoUsersQuotingTheSameDayLeaveOneRow) {
    // The key must be met by two separate connections, which needs a real server.
    if (!ServerWriters::Available())
        GTEST_SKIP() << "KESTRAM_TEST_SERVER is not set: no Firebird server for this run";
    ServerWriters writers;
    // Both writers work on one fresh database file on the server.
    writers.Open(freshDatabase("shared.fdb"));
    const QString club = NewClub("Aérea A");
    TClubQuote typed;
    typed.clubId = club;
    typed.quotedAt = Day(2025, 3, 1);
    typed.price = M("18.00");
    // The first user finds no quote to replace, so the other user's insert comes after this check.
    ASSERT_TRUE(quotes().GetOtherOnDay(club, typed.quotedAt, typed.id)->id.isEmpty());

    // A second context on the same location plays the other user, with its afterConnect hook
    // cleared before it connects.
    TBaseContext other;
    other.ConfigureStr(writers.location);
    other.Banco()->afterConnect = nullptr;
    // The other user's insert runs inside its own guarded transaction and ends before the post
    // below, so the key is met by a row already in the database.
    TTransactionGuard::Run(other.Transacao(), true, [&] {
        other.SqlExec("insert into club_quote (id, clubid, quotedat, price) values "
                      "('" +
                      NewId() + "', '" + club + "', '2025-03-01', 17.50)");
    });
    try {
        quotes().Post(typed);
        ADD_FAILURE() << "saved over the first user's quote";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith("Já existe um registro com estes mesmos dados"))
            << e.message().toStdString();
    }
    // The first user's price is the only row left, so the refused post wrote nothing.
    EXPECT_EQ(rows("select cast(price as varchar(20)) from club_quote"), QStringList({"17.50"}));
}

} // namespace
