#include "../registers/MembershipFixture.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "points/ExpiringLotsRepo.h"
#include "points/InventoryRepo.h"
#include "points/WriteOffExpiredUseCase.h"

#include <QProcess>

namespace {

TDateTime At(int year, int month, int day, int hour = 0) {
    return TDateTime::fromDateTime(QDate(year, month, day), QTime(hour, 0));
}

// The membership Titular A – Aurora, whose club keeps points 24 months and bonus points 12.
class ExpiryTest : public MembershipTest {
protected:
    void SetUp() override {
        MembershipTest::SetUp();
        aurora = NewClub("Aurora");
        setValidity(24, 12, false);
        titularA = newMembership(NewAccount("Titular A"), aurora);
    }
    TInventoryRepo& inventory() { return *TSingleton<TInventoryRepo>::GetInstance(); }

    void setValidity(int months, int bonusMonths, bool revalidateLots) {
        auto club = clubs().GetClub(aurora);
        club->validityMonths = qint16(months);
        club->bonusValidityMonths = qint16(bonusMonths);
        clubs().Post(*club, revalidateLots);
    }
    // a movement typed on the ledger, its cost from the total; its id
    QString move(TDateTime at, double quantity, const char* total, EnumPointType type,
                 const QString& membership = {}) {
        TInventoryModel movement;
        movement.accountClubId = membership.isEmpty() ? titularA : membership;
        movement.createdAt = at;
        movement.quantity = quantity;
        movement.totalCost = M(total);
        movement.pointType = qint16(type);
        movement.historic = EnumHelper::PointTypeToStr(type);
        inventory().PostManual(movement);
        return movement.id;
    }
    // the worked example up to the sale: lots C 0, A 20 (10/01/2026), B 60 (15/02/2026)
    void example() {
        lotA = move(At(2024, 1, 10, 10), 100, "1800.00", ptBuy);
        lotB = move(At(2024, 2, 15, 10), 60, "900.00", ptTransfer);
        lotC = move(At(2024, 3, 20, 10), 40, "0.00", ptBonus);
        move(At(2024, 6, 1, 10), -120, "0.00", ptSale);
    }
    // "lot|K left|expiry" of the lots of the membership, in entry order
    QStringList lots() {
        return rows(QString("select id, lotleft, expiresat from inventory where accountclubid = "
                            "'%1' and isactive = 1 and quantity > 0 order by createdat")
                        .arg(titularA));
    }
    // "moment|K|cost|total cost|lot|history" of the active write-offs
    QStringList losses() {
        return rows(QString("select cast(createdat as varchar(24)), quantity, cost, totalcost, "
                            "lotid, historic from "
                            "inventory where pointtype = %1 and isactive = 1 order by createdat")
                        .arg(int(ptExpiry)));
    }
    // "balance|average" after the membership's last movement
    QString balance() {
        return rows(QString("select first 1 totalquantity, averagecost from inventory where "
                            "accountclubid = '%1' and isactive = 1 order by createdat desc, "
                            "quantity")
                        .arg(titularA))
            .value(0);
    }
    // the membership's row of "Vencimentos" on the day: balance, expired, 30, 60, 90, next
    QString expiring(TDateTime day) {
        TBaseData* grid = TSingleton<TExpiringLotsRepo>::GetInstance()->GetDataSetByMembership(day);
        for (grid->First(); !grid->Eof(); grid->Next())
            if (grid->fstr("accountclubid") == titularA)
                return QStringList{shown(grid, "saldo"),   shown(grid, "vencidos"),
                                   shown(grid, "vence30"), shown(grid, "vence60"),
                                   shown(grid, "vence90"), shown(grid, "proximo")}
                    .join('|');
        return "<none>";
    }

    QString aurora, titularA, lotA, lotB, lotC;
};

TEST_F(ExpiryTest, AValidityOutsideZeroToSixHundredMonthsOrUnreadableIsRefused) {
    struct Case {
        const char* typed;
        const char* accepted; // empty: refused
    };
    const Case cases[] = {{"0", "0"}, {"", "0"},   {" 24 ", "24"}, {"600", "600"},
                          {"-1", ""}, {"601", ""}, {"doze", ""},   {"12,5", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        try {
            const qint16 months = TClub::ValidityFromText(c.typed, "bonusValidityMonths");
            EXPECT_EQ(QString::number(months), c.accepted);
        } catch (const Exception& e) {
            EXPECT_STREQ(c.accepted, "");
            EXPECT_EQ(e.message(),
                      QString("A validade vai de 0 (não vencem) a 600 meses; %1 não é aceito.")
                          .arg(QString(c.typed).trimmed()));
            EXPECT_EQ(e.field(), "bonusValidityMonths");
        }
    }
    // the model refuses what the screen refuses, and nothing is written
    for (int months : {-1, 601}) {
        auto club = clubs().GetClub(aurora);
        club->validityMonths = qint16(months);
        try {
            clubs().Post(*club);
            ADD_FAILURE() << months << " months were accepted";
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(),
                      QString("A validade vai de 0 (não vencem) a 600 meses; %1 não é aceito.")
                          .arg(months));
            EXPECT_EQ(e.field(), "validityMonths");
        }
    }
    EXPECT_EQ(rows("select validitymonths, bonusvaliditymonths from club"), QStringList{"24|12"});
}

TEST_F(ExpiryTest, ANewValidityReachesTheOpenLotsOnlyWhenTheUserSaysSo) {
    example();
    EXPECT_FALSE(clubs().ValidityChanged(*clubs().GetClub(aurora)));
    auto club = clubs().GetClub(aurora);
    club->validityMonths = 12;
    EXPECT_TRUE(clubs().ValidityChanged(*club));
    TClub fresh;
    fresh.validityMonths = 12;
    EXPECT_FALSE(clubs().ValidityChanged(fresh)); // a new club has no lots

    // "Não": the lots keep their expiry, the next credits take the new rule
    setValidity(12, 12, false);
    EXPECT_EQ(lots(), QStringList({lotA + "|20|2026-01-10", lotB + "|60|2026-02-15",
                                   lotC + "|0|2025-03-20"}));
    const QString next = move(At(2024, 7, 1, 10), 10, "100.00", ptBuy);
    EXPECT_EQ(rows("select expiresat from inventory where id = '" + next + "'"),
              QStringList{"2025-07-01"});

    // "Sim": the lots still holding points follow it from their entry day; the spent one stays
    setValidity(18, 12, true);
    EXPECT_EQ(lots(), QStringList({lotA + "|20|2025-07-10", lotB + "|60|2025-08-15",
                                   lotC + "|0|2025-03-20", next + "|10|2026-01-01"}));
    EXPECT_EQ(rows("select validitymonths from club"), QStringList{"18"});
}

TEST_F(ExpiryTest, TheWorkedExampleExpiresWritesOffOnceAndAVariantEndsShort) {
    example();
    EXPECT_EQ(balance(), "80|13.5");
    // 01/12/2025: nothing within 30 days, lot A within 60, A and B within 90
    EXPECT_EQ(expiring(Day(2025, 12, 1)), "80,000|0,000|0,000|20,000|80,000|10/01/2026");
    // 11/01/2026: lot A expired
    EXPECT_EQ(expiring(Day(2026, 1, 11)), "80,000|20,000|0,000|60,000|60,000|15/02/2026");
    std::unique_ptr<TBaseData> open =
        TSingleton<TExpiringLotsRepo>::GetInstance()->LotsOf(titularA, Day(2026, 1, 11));
    QStringList shownLots;
    for (open->First(); !open->Eof(); open->Next())
        shownLots << QStringList{shown(open.get(), "entrada"),    shown(open.get(), "tipo"),
                                 shown(open.get(), "quantidade"), shown(open.get(), "restante"),
                                 shown(open.get(), "venceem"),    shown(open.get(), "dias")}
                         .join('|');
    EXPECT_EQ(shownLots, QStringList({"10/01/2024|Compra|100,000|20,000|10/01/2026|-1",
                                      "15/02/2024|Transferencia|60,000|60,000|15/02/2026|35"}));

    TWriteOffExpiredUseCase writeOff;
    EXPECT_EQ(TWriteOffExpiredUseCase::Question(writeOff.Preview(Day(2026, 1, 11))),
              "Baixar 1 lote(s) vencido(s) de 1 conta(s): 20,000 K, R$ 270,00 ao custo médio do "
              "dia de cada vencimento?");
    ASSERT_TRUE(writeOff.Run(Day(2026, 1, 11))) << writeOff.lastError.toStdString();
    EXPECT_EQ(writeOff.written, 1);
    EXPECT_EQ(TWriteOffExpiredUseCase::ResultText(writeOff.written), "1 lote(s) baixado(s).");
    const QStringList written{"2026-01-10 00:00:00.0000|-20|13.5|270.00|" + lotA +
                              "|Vencimento do lote de 10/01/2024 (20,000 K)"};
    EXPECT_EQ(losses(), written);
    EXPECT_EQ(balance(), "60|13.5");
    EXPECT_EQ(lots(), QStringList({lotA + "|0|2026-01-10", lotB + "|60|2026-02-15",
                                   lotC + "|0|2025-03-20"}));
    // a second run finds nothing to write
    EXPECT_EQ(writeOff.Preview(Day(2026, 1, 11)).lots, 0);
    ASSERT_TRUE(writeOff.Run(Day(2026, 1, 11)));
    EXPECT_EQ(writeOff.written, 0);
    EXPECT_EQ(TWriteOffExpiredUseCase::ResultText(0), "Nenhum lote vencido a baixar.");
    EXPECT_EQ(losses(), written);
    EXPECT_EQ(count("select count(*) from inventory"), 5);

    // the variant: a 70 K sale the day after, answered "Sim", leaves the balance short by 10 K
    // once A is written off; a purchase repays them and the average restarts at its cost
    exec("update inventory set isactive = 0 where pointtype = " + QString::number(ptExpiry));
    move(At(2026, 1, 12, 10), -70, "0.00", ptSale);
    ASSERT_TRUE(writeOff.Run(Day(2026, 1, 12)));
    EXPECT_EQ(writeOff.written, 1);
    EXPECT_EQ(balance(), "-10|13.5");
    const QString repaying = move(At(2026, 2, 10, 10), 30, "600.00", ptBuy);
    EXPECT_EQ(rows("select lotleft from inventory where id = '" + repaying + "'"),
              QStringList{"20"});
    EXPECT_EQ(balance(), "20|20");
}

// A loss follows its lot: K given back to the lot before its expiry enlarge it, a lot that no
// longer expires by the day takes its loss away.
TEST_F(ExpiryTest, ALossThatNoLongerMatchesItsLotIsCorrectedOrRemoved) {
    example();
    TWriteOffExpiredUseCase writeOff;
    ASSERT_TRUE(writeOff.Run(Day(2026, 1, 11)));
    // the sale goes: lot A held 100 K at its expiry, and C, whose bonus expired in 2025, 40 K
    exec("update inventory set isactive = 0 where pointtype = " + QString::number(ptSale));
    const TWriteOffPreview preview = writeOff.Preview(Day(2026, 1, 11));
    EXPECT_EQ(preview.lots, 2);
    EXPECT_EQ(preview.memberships, 1);
    EXPECT_EQ(preview.quantity, 120);
    EXPECT_EQ(preview.amount, M("1620.00"));
    ASSERT_TRUE(writeOff.Run(Day(2026, 1, 11))) << writeOff.lastError.toStdString();
    EXPECT_EQ(writeOff.written, 2);
    EXPECT_EQ(losses(), QStringList({"2025-03-20 00:00:00.0000|-40|13.5|540.00|" + lotC +
                                         "|Vencimento do lote de 20/03/2024 (40,000 K)",
                                     "2026-01-10 00:00:00.0000|-100|13.5|1350.00|" + lotA +
                                         "|Vencimento do lote de 10/01/2024 (100,000 K)"}));
    EXPECT_EQ(balance(), "60|13.5");
    // lot A now lasts a year more: its loss goes
    exec("update inventory set expiresat = '2027-01-10' where id = '" + lotA + "'");
    ASSERT_TRUE(writeOff.Run(Day(2026, 1, 11))) << writeOff.lastError.toStdString();
    EXPECT_EQ(writeOff.written, 1);
    EXPECT_EQ(losses().size(), 1);
    EXPECT_EQ(balance(), "160|13.5");
}

TEST_F(ExpiryTest, AManualLotCannotExpireBeforeItsEntry) {
    TInventoryModel lot;
    lot.accountClubId = titularA;
    lot.createdAt = At(2024, 5, 10, 9);
    lot.quantity = 10;
    lot.totalCost = M("100.00");
    struct Case {
        TDateTime expiresAt;
        double quantity;
        const char* refusal;
    };
    const Case cases[] = {
        {Day(2024, 5, 9), 10,
         "A data de vencimento não pode ser anterior à data de entrada do lote."},
        {Day(1899, 12, 31), 10, "Data fora do intervalo aceito (01/01/1900 a 31/12/2099)"},
        {Day(2024, 5, 9), -10, ""}, // not a lot: ignored
        {Day(2024, 5, 10), 10, ""},
        {TDateTime(), 10, ""}};
    for (const Case& c : cases) {
        lot.expiresAt = c.expiresAt;
        lot.quantity = c.quantity;
        QString error, property;
        EXPECT_EQ(lot.Valid(error, property), QString(c.refusal).isEmpty());
        EXPECT_EQ(error, c.refusal);
        EXPECT_EQ(property, QString(c.refusal).isEmpty() ? "" : "expiresAt");
    }
    lot.expiresAt = Day(2024, 5, 9);
    lot.quantity = 10;
    EXPECT_THROW(inventory().PostManual(lot), Exception);
    EXPECT_EQ(count("select count(*) from inventory"), 0);
    // a blank expiry follows the club's rule; a typed one stays
    lot.expiresAt = TDateTime();
    inventory().PostManual(lot);
    const QString byRule = lot.id;
    lot.id.clear();
    lot.expiresAt = Day(2024, 8, 1);
    inventory().PostManual(lot);
    EXPECT_EQ(rows("select expiresat from inventory order by expiresat"),
              QStringList({"2024-08-01", "2026-05-10"}));
    // moved past the expiry it had: that expiry was the rule's, and moves with the lot
    auto moved = inventory().GetModel(byRule);
    moved->createdAt = At(2026, 6, 1, 9);
    inventory().PostManual(*moved);
    EXPECT_EQ(rows("select expiresat from inventory where id = '" + byRule + "'"),
              QStringList{"2028-06-01"});
}

// the exit code of the expiry probe, run on this test's database with the shared context closed
int probe(const QStringList& args) {
    TSingletons::ReleaseAll();
    QProcess process;
    process.start(QStringLiteral(KESTRAM_BINARY_DIR "/tests/expiry_probe"), args);
    process.waitForFinished(120000);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return process.exitCode();
}

// Cut after the first loss or in the middle of a club's "Sim": nothing of it stays, and the next
// run writes it all.
TEST_F(ExpiryTest, AWriteOffOrARevalidationCutBeforeItsCommitLeavesNothingOfIt) {
    example();
    const auto ledger = [this] {
        return rows("select id, lotleft, expiresat, isactive from inventory order by id");
    };
    const QStringList ledgerBefore = ledger();
    EXPECT_EQ(probe({databasePath(), "writeoff", "2026-03-01", "cut"}), 3);
    EXPECT_EQ(losses(), QStringList());
    EXPECT_EQ(probe({databasePath(), "revalidate", aurora, "6", "cut"}), 3);
    EXPECT_EQ(rows("select validitymonths from club"), QStringList{"24"});
    EXPECT_EQ(ledger(), ledgerBefore);

    EXPECT_EQ(probe({databasePath(), "writeoff", "2026-03-01"}), 0);
    EXPECT_EQ(losses().size(), 2); // lots A and B
    EXPECT_EQ(balance().section('|', 0, 0), "0");
    EXPECT_EQ(probe({databasePath(), "revalidate", aurora, "6"}), 0);
    EXPECT_EQ(rows("select validitymonths from club"), QStringList{"6"});
}

} // namespace
