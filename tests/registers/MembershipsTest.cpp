/*
 * Checks memberships, which link a holder to a club, and the point plans signed under them.
 * Memberships are listed whole, by holder and by club, and they are removed through a use case
 * that also deletes their plans and reports what the database refuses. A sign plan posted with its
 * box ticked writes a monthly recurrence in the finance book. Later ticked posts update that
 * recurrence in place, unticked posts leave it alone, and removing the plan detaches it. A
 * recurrence that fails leaves neither plan nor recurrence behind.
 */
#include "MembershipFixture.h"

#include "base/Exception.h"
#include "registers/RemoveAccountClubUseCase.h"

namespace {

class MembershipsTest : public MembershipTest {
protected:
    void SetUp() override {
        MembershipTest::SetUp();
        // Two holders and two clubs of different types let the lists be checked for order and for
        // the club type text.
        ana = NewAccount("Ana");
        bruno = NewAccount("Bruno");
        aurora = NewClub("Aurora Milhas", ctAirline);
        banco = NewClub("Banco Pontos", ctBank);
    }

    // a subscription from January to December 2024, fee on the 5th, booked by a recurrence
    TAcClubSignaturePointModel subscription(const QString& membership) {
        // Posted as it is, this plan books a recurrence of 49,90 on day 5 from 2024-01 to 2024-12
        // against the expense plan, and tests change fields to reach other cases.
        TAcClubSignaturePointModel plan;
        plan.accountClubId = membership;
        plan.pointType = ptSign;
        plan.quantity = 2;
        plan.cost = M("49.90");
        plan.historic = "Clube Aurora";
        plan.startsAt = Day(2024, 1, 5);
        plan.endsAt = Day(2024, 12, 5);
        plan.dayPoint = 10;
        plan.vinculateRecurrence = true;
        plan.planId = expense;
        plan.dayRecurrence = 5;
        return plan;
    }
    // Row counts come straight from the tables, so they do not depend on the repos' own filters.
    int recurrenceCount() { return count("select count(*) from financial_recurrence"); }
    int planCount() { return count("select count(*) from aclub_signature_point"); }

    QString ana, bruno, aurora, banco;
};

TEST_F(MembershipsTest, ListsNameMembershipsForEachCaller) {
    const QString anaAurora = newMembership(ana, aurora);
    newMembership(ana, banco);
    const QString brunoAurora = newMembership(bruno, aurora);

    QStringList names;
    // GetListModel names a membership club first, as "Club - Holder", while the by-holder list and
    // GetModel name it holder first.
    for (const auto& m : memberships().GetListModel())
        names << m->name + "|" + m->accountName + "|" + m->clubName;
    // by club; the order within a club is the engine's
    QStringList aurora2 = names.mid(0, 2);
    aurora2.sort();
    EXPECT_EQ(aurora2, QStringList({"Aurora Milhas - Ana|Ana|Aurora Milhas",
                                    "Aurora Milhas - Bruno|Bruno|Aurora Milhas"}));
    EXPECT_EQ(names.value(2), "Banco Pontos - Ana|Ana|Banco Pontos");

    const auto byAccount = memberships().GetListModelByAccount(ana);
    ASSERT_EQ(byAccount.size(), 2u);
    EXPECT_EQ(byAccount[0]->name, "Ana - Aurora Milhas");
    EXPECT_EQ(byAccount[1]->name, "Ana - Banco Pontos");
    EXPECT_EQ(byAccount[1]->clubType, int(ctBank));

    const auto byClub = memberships().GetListModelByClub(aurora);
    ASSERT_EQ(byClub.size(), 2u);
    // The quote inside the id must be taken as data, so the list is empty instead of holding every
    // membership.
    EXPECT_TRUE(memberships().GetListModelByClub("x' or '1'='1").empty());

    const auto model = memberships().GetModel(brunoAurora);
    EXPECT_EQ(model->name, "Bruno - Aurora Milhas");
    EXPECT_EQ(model->accountId, bruno);
    EXPECT_EQ(model->clubId, aurora);
    // An unknown id yields an empty model, not nothing.
    EXPECT_TRUE(memberships().GetModel("none")->id.isEmpty());

    auto stored = memberships().GetAccountClub(anaAurora);
    EXPECT_EQ(stored->signedat, Day(2024, 1, 2));
    // Posting a stored membership updates its row: the date changes and the count stays at 3.
    stored->signedat = Day(2023, 6, 1);
    memberships().Post(*stored);
    EXPECT_EQ(memberships().GetAccountClub(anaAurora)->signedat, Day(2023, 6, 1));
    EXPECT_EQ(count("select count(*) from account_club"), 3);
}

TEST_F(MembershipsTest, MembershipListShowsTypePlanInForceAndRemovedRegisters) {
    const QString anaBanco = newMembership(ana, banco);
    newMembership(bruno, aurora);
    TAcClubSignaturePointModel current = subscription(anaBanco);
    current.vinculateRecurrence = false;
    current.historic = "Plano em vigor";
    // Ending three months from today keeps this plan in force on whatever day the test runs, while
    // the ended plan keeps December 2024.
    current.endsAt = IncMonth(TDateTime::today(), 3);
    signatures().Post(current);
    TAcClubSignaturePointModel ended = subscription(anaBanco);
    ended.vinculateRecurrence = false;
    ended.historic = "Plano encerrado";
    signatures().Post(ended);
    accounts().Remove(bruno); // still listed: the joins do not look at isactive

    TBaseData* list = memberships().GetDataSetActives();
    // One row per membership, with Ana's first.
    ASSERT_EQ(list->Count(), 2);
    list->First();
    EXPECT_EQ(shown(list, "conta"), "Ana");
    EXPECT_EQ(shown(list, "clube"), "Banco Pontos");
    EXPECT_EQ(shown(list, "clubtype"), "Bancos");
    // Only the plan in force is shown, not the ended one.
    EXPECT_EQ(shown(list, "assinatura"), "Plano em vigor");
    EXPECT_EQ(list->fint("passagercount"), 0);
    EXPECT_EQ(list->FieldByName("signedat").DisplayLabel, "Membro desde");
    EXPECT_FALSE(list->FieldByName("clubid").Visible);
    list->Next();
    EXPECT_EQ(shown(list, "conta"), "Bruno");
    EXPECT_EQ(shown(list, "clubtype"), "Cia Aérea");
    // Bruno has no plan, so the column is empty.
    EXPECT_EQ(shown(list, "assinatura"), "");
}

TEST_F(MembershipsTest, RemovalDeletesThePlansAndReportsWhatTheDatabaseRefuses) {
    const QString free = newMembership(ana, aurora);
    const QString used = newMembership(bruno, aurora);
    TAcClubSignaturePointModel plan = subscription(free);
    plan.vinculateRecurrence = false;
    signatures().Post(plan);
    // A batch row points at the used membership, so the database refuses to delete that
    // membership.
    exec(QString("insert into batch (id, accountclubid, quantity, typeoperation) values ('b1', "
                 "'%1', 10, 0)")
             .arg(used));

    TRemoveAccountClubUseCase removal;
    // Removing free also deletes its plan, which leaves one membership and no plans.
    EXPECT_TRUE(removal.Run(free));
    EXPECT_EQ(count("select count(*) from account_club"), 1);
    EXPECT_EQ(planCount(), 0);

    // A refused delete returns false, keeps the membership, and puts the message in lastError and
    // the error log together with the id.
    EXPECT_FALSE(removal.Run(used));
    EXPECT_FALSE(removal.lastError.isEmpty());
    EXPECT_TRUE(errorLog().contains("TRemoveAccountClubUseCase.Run - Id " + used));
    EXPECT_EQ(count("select count(*) from account_club"), 1);
}

TEST_F(MembershipsTest, SubscriptionWritesItsRecurrenceAndUpdatesTheSameRow) {
    const QString membership = newMembership(ana, aurora);
    const QString card = newCard(ana, "Cartão Ana", 25, 5);
    TAcClubSignaturePointModel plan = subscription(membership);
    plan.accountCardId = card;
    ASSERT_TRUE(signatures().Post(plan));

    EXPECT_EQ(rows("select pointtype, quantity, cost, historic, daypoint, accountcardid from "
                   "aclub_signature_point"),
              QStringList{QString("1|2|49.90|Clube Aurora|10|%1").arg(card)});
    // ptSign is stored as 1. The recurrence takes the fee and day from the plan, a historic built
    // as "Clube Aurora dia 5", and validity by month from the plan's start and end.
    const QStringList expected{QString("%1|1|%2|49.90|5|Clube Aurora dia 5|2024-01|2024-12|%3")
                                   .arg(plan.id, expense, card)};
    const QString recurrenceSql =
        "select signatureid, direction, planid, amount, dayrecurrence, historic, validitystarts, "
        "validityends, accountcardid from financial_recurrence";
    EXPECT_EQ(rows(recurrenceSql), expected);
    // Kept to show that later posts update this same recurrence.
    const QString recurrenceId = rows("select id from financial_recurrence").value(0);

    // read back with what the recurrence holds
    auto stored = signatures().GetModel(plan.id);
    EXPECT_TRUE(stored->vinculateRecurrence);
    EXPECT_EQ(stored->planId, expense);
    EXPECT_EQ(stored->dayRecurrence, 5);
    EXPECT_EQ(stored->cost, M("49.90"));
    // recurrenceInfo is read back as CR LF separated lines, with the value in comma decimals and
    // the validity months.
    EXPECT_EQ(stored->recurrenceInfo,
              "Clube Aurora dia 5\r\nValor 49,90\r\nDia 5\r\nInicio 2024-01 Fim 2024-12");

    // a new fee and start change the same recurrence
    stored->cost = M("59.90");
    stored->startsAt = Day(2024, 2, 7);
    stored->dayRecurrence = 7;
    ASSERT_TRUE(signatures().Post(*stored));
    // Same id, now 59,90 on day 7 from 2024-02, and the historic follows the new day.
    EXPECT_EQ(rows("select id, amount, dayrecurrence, historic, validitystarts from "
                   "financial_recurrence"),
              QStringList{recurrenceId + "|59.90|7|Clube Aurora dia 7|2024-02"});

    // unticked: the recurrence is left as it is
    stored->vinculateRecurrence = false;
    stored->cost = M("1.00");
    signatures().Post(*stored);
    // The amount stays 59,90 even though the plan's cost is now 1,00.
    EXPECT_EQ(rows("select amount from financial_recurrence"), QStringList{"59.90"});

    // removing the plan leaves its recurrence in the finance book
    EXPECT_TRUE(signatures().Remove(plan.id));
    EXPECT_EQ(planCount(), 0);
    // The recurrence stays, with its signatureid cleared, which coalesce shows as "-".
    EXPECT_EQ(rows("select id, coalesce(signatureid, '-') from financial_recurrence"),
              QStringList{recurrenceId + "|-"});
    // With the plan gone, GetModel reports no linked recurrence.
    EXPECT_FALSE(signatures().GetModel(plan.id)->vinculateRecurrence);
}

TEST_F(MembershipsTest, ABonusNeverBooksAFee) {
    // Built from the subscription, so its box is still ticked and only the type keeps it from
    // booking.
    TAcClubSignaturePointModel bonus = subscription(newMembership(ana, aurora));
    bonus.pointType = ptBonus;
    bonus.cost = Money();
    bonus.interval = "3,6,9";
    bonus.endsAt = TDateTime(); // a bonus has no end, and the ticked box is ignored
    ASSERT_TRUE(signatures().Post(bonus));
    EXPECT_EQ(planCount(), 1);
    EXPECT_EQ(recurrenceCount(), 0);
}

// The recurrence keeps a day inside a shorter month, so any month can start or end it.
TEST_F(MembershipsTest, ARecurrenceDayLateInTheMonthStartsAndEndsInAnyMonth) {
    const QString membership = newMembership(ana, aurora);
    const struct {
        int day;
        TDateTime startsAt, endsAt;
    } cases[] = {
        {31, Day(2024, 4, 1), Day(2024, 12, 31)},
        {30, Day(2024, 1, 1), Day(2025, 2, 28)},
        {29, Day(2023, 2, 1), Day(2023, 11, 30)},
    };
    // Each case must still post: day 31 starting in April, which has 30 days, day 30 ending in
    // February 2025, and day 29 across February 2023, both of which have 28 days.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        TAcClubSignaturePointModel plan = subscription(membership);
        plan.dayRecurrence = qint16(c.day);
        plan.startsAt = c.startsAt;
        plan.endsAt = c.endsAt;
        EXPECT_NO_THROW(signatures().Post(plan));
    }
    // One recurrence per case, all written.
    EXPECT_EQ(recurrenceCount(), int(std::size(cases)));
}

TEST_F(MembershipsTest, ARecurrenceThatCannotBeWrittenLeavesNothing) {
    const QString membership = newMembership(ana, aurora);
    const struct {
        const char* name;
        std::function<void(TAcClubSignaturePointModel&)> change;
        const char* message; // empty: the database's own
    } cases[] = {
        {"no account", [](auto& p) { p.planId.clear(); },
         "Nenhum plano de contas selecionado para a recorrência"},
        {"no end date", [](auto& p) { p.endsAt = TDateTime(); }, "Formato de validade incorreto"},
        {"no start date", [](auto& p) { p.startsAt = TDateTime(); },
         "Formato de validade incorreto"},
        {"day 32", [](auto& p) { p.dayRecurrence = 32; }, "Formato de validade incorreto"},
        {"day 0", [](auto& p) { p.dayRecurrence = 0; }, "Formato de validade incorreto"},
        {"an account the database does not know", [](auto& p) { p.planId = "no-such-plan"; }, ""},
    };
    // Each case breaks one field the recurrence needs: the first five are refused with a message
    // of their own, the last by a foreign key in the database.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TAcClubSignaturePointModel plan = subscription(membership);
        c.change(plan);
        try {
            signatures().Post(plan);
            ADD_FAILURE() << "saved";
        } catch (const Exception& error) {
            if (*c.message) {
                EXPECT_EQ(error.message(), QString::fromUtf8(c.message));
            } else { // the user reads what to do; the key's name stays in the log
                EXPECT_TRUE(error.message().startsWith("Este registro está ligado a outro que não "
                                                       "existe mais"))
                    << error.message().toStdString();
                EXPECT_TRUE(
                    ReadTextFile(programFolder() + "erros.log").contains("FK_RECURRENCE_PLAN"));
            }
        }
        // Both tables stay empty and no transaction is left open, so the plan and its recurrence
        // are written together or not at all.
        EXPECT_EQ(planCount(), 0);
        EXPECT_EQ(recurrenceCount(), 0);
        EXPECT_FALSE(context().Transacao()->active());
    }

    // a change refused by the database keeps the stored plan and recurrence as they were
    TAcClubSignaturePointModel plan = subscription(membership);
    // A valid plan is stored first, then changed to a new cost and an unknown plan id.
    signatures().Post(plan);
    auto stored = signatures().GetModel(plan.id);
    stored->cost = M("99.00");
    stored->planId = "no-such-plan";
    EXPECT_THROW(signatures().Post(*stored), Exception);
    // The refused update leaves the plan's cost of 49,90 and the recurrence's amount and plan as
    // they were.
    EXPECT_EQ(rows("select cost from aclub_signature_point"), QStringList{"49.90"});
    EXPECT_EQ(rows("select amount, planid from financial_recurrence"),
              QStringList{"49.90|" + expense});
}

TEST_F(MembershipsTest, PlanListOfAMembership) {
    const QString membership = newMembership(ana, aurora);
    const QString card = newCard(ana, "Visa", 25, 5);
    TAcClubSignaturePointModel plan = subscription(membership);
    plan.accountCardId = card;
    plan.vinculateRecurrence = false;
    signatures().Post(plan);
    TAcClubSignaturePointModel bonus = subscription(membership);
    bonus.pointType = ptBonus;
    bonus.interval = "1-3";
    bonus.vinculateRecurrence = false;
    signatures().Post(bonus);
    TAcClubSignaturePointModel other = subscription(newMembership(bruno, aurora));
    signatures().Post(other); // another membership's

    // Only this membership's plans are listed, and the plan of Bruno's membership is left out.
    TBaseData* list = signatures().GetDataSetActives(membership);
    ASSERT_EQ(list->Count(), 2);
    list->First();
    // The point type shows as a word, and the card as its name and holder.
    EXPECT_EQ(shown(list, "pointtype"), "Assinatura");
    EXPECT_EQ(shown(list, "accountcard"), "Visa - Ana");
    EXPECT_EQ(shown(list, "cost"), "49,90");
    list->Next();
    EXPECT_EQ(shown(list, "pointtype"), "Bonus");
    // The bonus was built without a card, so its cell is empty.
    EXPECT_EQ(shown(list, "accountcard"), "");
    EXPECT_FALSE(list->FieldByName("accountcardid").Visible);
    EXPECT_EQ(list->FieldByName("daypoint").DisplayLabel, "Dia p/ pontuar");
}

} // namespace
