/*
 * Tests the account, club and client repositories and the three removal use cases against the
 * database that DatabaseTest sets up. Rows are posted through the singleton repositories, either
 * directly or through NewAccount and NewClub, or inserted by raw SQL with exec. They are then
 * checked by reading back through a repository or with context().SqlScalar. Removal is expected to
 * be soft: isactive drops to 0, the row stays, active lists leave it out, and a refused removal
 * writes a line to erros.log in the program folder. The counts asserted assume each test starts
 * with empty tables.
 */
#include "TestSupport.h"

#include "RegisterRows.h"

#include "base/Exception.h"
#include "cards/AccountCardRepo.h"
#include "data/BaseSingleton.h"
#include "data/HelperUtils.h"
#include "registers/AccountClubRepo.h"
#include "registers/AccountRepo.h"
#include "registers/ClientRepo.h"
#include "registers/ClubRepo.h"
#include "registers/RemoveAccountUseCase.h"
#include "registers/RemoveClientUseCase.h"
#include "registers/RemoveClubUseCase.h"

namespace {

class RegistersTest : public DatabaseTest {
protected:
    // Each accessor dereferences the process-wide singleton, so a test and NewAccount or NewClub
    // post through the same repository object.
    TAccountsRepo& accounts() { return *TSingleton<TAccountsRepo>::GetInstance(); }
    TClubsRepo& clubs() { return *TSingleton<TClubsRepo>::GetInstance(); }
    TClientRepo& clients() { return *TSingleton<TClientRepo>::GetInstance(); }
    // Rereads the whole log file on each call, so a check sees every line written up to that
    // moment.
    QString errorLog() { return ReadTextFile(programFolder() + "erros.log"); }
};

TEST_F(RegistersTest, AccountsAreWrittenAndReadBackWithTheirNumber) {
    TAccount account;
    account.name = "Joana d'Arc Ação";
    account.cpf = "987.654.321-00";
    EXPECT_TRUE(accounts().Post(account));
    // Post fills the id on the model passed in, here a 36-character text.
    EXPECT_EQ(account.id.size(), 36);
    auto stored = accounts().GetAccount(account.id);
    EXPECT_EQ(stored->name, "Joana d'Arc Ação");
    // seq was never set on the model; the row read back must carry a positive one.
    EXPECT_GT(stored->seq, 0);

    // a change sends back the number that was read
    stored->cpf = "529.982.247-25";
    const int seq = stored->seq;
    accounts().Post(*stored);
    auto changed = accounts().GetAccount(account.id);
    EXPECT_EQ(changed->seq, seq);
    EXPECT_EQ(changed->cpf, "529.982.247-25");
    // An unknown id gives back an empty model rather than a null pointer, so callers test
    // id.isEmpty().
    EXPECT_TRUE(accounts().GetAccount("nobody")->id.isEmpty());
}

// The 101-character name overflows its column, so Post must throw with the overflow message. Post
// still keeps the id it put on the model. The retry with a short name then writes under that same
// id, and the row read back carries the new name.
TEST_F(RegistersTest, AFailedSaveKeepsItsIdForTheNextTry) {
    TAccount account;
    account.name = QString(101, 'x'); // longer than the column
    try {
        accounts().Post(account);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith("Um texto é maior do que o campo permite."))
            << e.message().toStdString();
    }
    // The failed Post must not leave its transaction open for the next save.
    EXPECT_FALSE(context().Transacao()->active());
    const QString id = account.id;
    EXPECT_FALSE(id.isEmpty());
    account.name = "Curto";
    accounts().Post(account);
    EXPECT_EQ(account.id, id);
    EXPECT_EQ(accounts().GetAccount(id)->name, "Curto");
}

TEST_F(RegistersTest, AccountListShowsActiveAccountsOnly) {
    NewAccount("Ana");
    const QString removed = NewAccount("Bia");
    EXPECT_TRUE(accounts().Remove(removed));
    // Remove only cleared isactive, as the raw query at the end shows. The active list hides id
    // and isactive and gives seq and cpf their screen labels.
    TBaseData* list = accounts().GetDataSetActives();
    EXPECT_EQ(list->Count(), 1);
    EXPECT_FALSE(list->FieldByName("id").Visible);
    EXPECT_FALSE(list->FieldByName("isactive").Visible);
    EXPECT_EQ(list->FieldByName("seq").DisplayLabel, "Número");
    EXPECT_EQ(list->FieldByName("cpf").DisplayLabel, "Cpf");
    EXPECT_EQ(
        context().SqlScalar("select isactive from account where id = '%s'", {removed}).AsInteger,
        0);
}

// Each case makes a new account and, by raw insert, an account_card that is active or not and a
// membership in the one shared club. An active card refuses first. An inactive card is passed
// over, so the membership refusal shows. With neither, the account is removed. A refusal keeps
// isactive at 1 and logs the use case, the id and the message.
TEST_F(RegistersTest, AccountRemovalRule) {
    struct Case {
        const char* name;
        bool card;
        bool cardActive;
        bool membership;
        const char* error;
    };
    const Case cases[] = {
        {"card and membership", true, true, true, "Conta possui cartões cadastrados"},
        {"removed card and membership", true, false, true, "Conta possui clubes cadastrados"},
        {"nothing", false, false, false, ""},
    };
    const QString club = NewClub("Clube");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString id = NewAccount(c.name);
        if (c.card)
            exec(QStringLiteral(
                     "insert into account_card (id, accountid, name, closeday, dueday, isactive) "
                     "values ('%1', '%2', 'Visa', 1, 10, %3)")
                     .arg(NewId(), id)
                     .arg(c.cardActive ? 1 : 0));
        if (c.membership)
            exec(QStringLiteral(
                     "insert into account_club (id, accountid, clubid) values ('%1', '%2', '%3')")
                     .arg(NewId(), id, club));
        TRemoveAccountUseCase remove;
        const bool removed = remove.Run(id);
        // Run returns true exactly when the case expects no error text.
        EXPECT_EQ(removed, QString(c.error).isEmpty());
        EXPECT_EQ(remove.lastError, c.error);
        EXPECT_EQ(
            context().SqlScalar("select isactive from account where id = '%s'", {id}).AsInteger,
            removed ? 0 : 1);
        if (!removed) {
            EXPECT_TRUE(errorLog().contains(
                QStringLiteral("TRemoveAccountUseCase.Run - Id %1 - %2").arg(id, c.error)));
        }
    }
}

// Club type, restart type and emission limit are stored as 0 when left unset. The active list
// renders clubtype 1 and restarttype 3 through their display texts. ClubTypeStr gives its own
// label for 1 and an empty string for 2.
TEST_F(RegistersTest, ClubsListThroughTheirSchemaAndPostTheirDefaults) {
    TClub club;
    club.name = "Smiles";
    clubs().Post(club);
    auto stored = clubs().GetClub(club.id);
    EXPECT_EQ(stored->clubType, 0);
    EXPECT_EQ(stored->restartType, 0);
    EXPECT_EQ(stored->limitEmissions, 0);
    stored->clubType = 1;
    stored->restartType = 3;
    clubs().Post(*stored);
    TBaseData* list = clubs().GetDataSetActives();
    EXPECT_EQ(list->FieldByName("name").DisplayLabel, "Clube");
    EXPECT_EQ(list->DisplayText(0, list->FieldIndex("clubtype")), "Banco");
    EXPECT_EQ(list->DisplayText(0, list->FieldIndex("restarttype")), "Após 365 dias");
    EXPECT_EQ(TClubHelper::ClubTypeStr(1), "Bancos");
    EXPECT_EQ(TClubHelper::ClubTypeStr(2), "");
}

// A membership row blocks removing its club, and the error is logged with the club id. Once that
// row is removed through TAccountClubRepo, the same use case object succeeds and the club leaves
// the active list while its row stays.
TEST_F(RegistersTest, AClubWithAMembershipCannotBeRemoved) {
    const QString account = NewAccount("Ana");
    const QString club = NewClub("Livelo");
    exec(
        QStringLiteral("insert into account_club (id, accountid, clubid) values ('m1', '%1', '%2')")
            .arg(account, club));
    TRemoveClubUseCase remove;
    EXPECT_FALSE(remove.Run(club));
    EXPECT_EQ(remove.lastError, "Club has member account");
    EXPECT_TRUE(errorLog().contains(
        QStringLiteral("TRemoveClubUseCase.Run - Id %1 - Club has member account").arg(club)));
    EXPECT_EQ(clubs().GetDataSetActives()->Count(), 1);

    TSingleton<TAccountClubRepo>::GetInstance()->Remove("m1");
    EXPECT_TRUE(remove.Run(club));
    EXPECT_EQ(clubs().GetDataSetActives()->Count(), 0);
    EXPECT_EQ(context().SqlScalar("select count(*) from club").AsInteger, 1); // the row stays
}

// A birth date left unset is written as SQL null and read back as a null TDateTime. Once set, a
// repost stores it and the date round-trips.
TEST_F(RegistersTest, ClientsKeepTheirDates) {
    TClient client;
    client.name = "Bruno";
    client.nickName = "Bruninho";
    clients().Post(client);
    EXPECT_TRUE(context()
                    .SqlScalar("select birthdate from client where id = '%s'", {client.id})
                    .Value.isNull());
    auto stored = clients().GetById(client.id);
    EXPECT_TRUE(stored->birthDate.isNull());
    stored->birthDate = TDateTime::fromDate(QDate(1990, 5, 17));
    clients().Post(*stored);
    EXPECT_EQ(clients().GetById(client.id)->birthDate.date(), QDate(1990, 5, 17));

    TBaseData* list = clients().GetDataSetActives();
    EXPECT_EQ(list->FieldByName("nickname").DisplayLabel, "Como gosta de ser chamado(a)");
    EXPECT_EQ(list->FieldByName("birthdate").DisplayLabel, "Data nascimento");
    EXPECT_FALSE(list->FieldByName("id").Visible);
}

TEST_F(RegistersTest, ClientListForSalesHasActiveClientsByName) {
    for (const char* name : {"Zeca", "Ana", "Maria"}) {
        TClient client;
        client.name = name;
        clients().Post(client);
    }
    // The list model is ordered by name, so index 1 of Ana, Maria and Zeca is Maria; after the
    // removal it holds active clients only.
    const QString removed = clients().GetListModel()[1]->id; // Maria
    TRemoveClientUseCase remove;
    EXPECT_TRUE(remove.Run(removed));
    QStringList names;
    for (const auto& client : clients().GetListModel())
        names << client->name;
    EXPECT_EQ(names, QStringList({"Ana", "Zeca"}));
}

// Whatever the screen refuses the repositories refuse too: a register without its name, and a
// CPF that is no one's; a CPF typed bare is kept punctuated.
TEST_F(RegistersTest, RegistersNeedANameAndAHolderARealCpf) {
    // Runs a post and turns any Exception into 'message@field', or an empty string when nothing is
    // thrown, so one comparison checks both the text and the field refused.
    const auto refusal = [](const std::function<void()>& post) {
        try {
            post();
        } catch (const Exception& e) {
            return e.message() + "@" + e.field();
        }
        return QString();
    };
    TAccount nameless;
    nameless.cpf = "987.654.321-00";
    TClient client;
    client.name = "  ";
    TClub club;
    EXPECT_EQ(refusal([&] { accounts().Post(nameless); }), "Nome precisa ser preenchido@name");
    EXPECT_EQ(refusal([&] { clients().Post(client); }), "Nome precisa ser preenchido@name");
    EXPECT_EQ(refusal([&] { clubs().Post(club); }), "Nome precisa ser preenchido@name");

    // A null kept means the CPF must be refused. Bare digits and surrounding spaces are accepted
    // and stored in dotted form, and an empty CPF is accepted and stays empty.
    const struct {
        const char* typed;
        const char* kept; // empty: refused
    } cpfs[] = {
        {"98765432100", "987.654.321-00"}, {" 987.654.321-00 ", "987.654.321-00"}, {"", ""},
        {"987.654.321-01", nullptr}, // a check digit wrong
        {"111.111.111-11", nullptr}, // passes the sums, no one's
        {"9876543210", nullptr},     // ten digits
        {"987 654 321 00", nullptr}, // other punctuation
        {"987.654.321-0a", nullptr},
    };
    for (const auto& c : cpfs) {
        TAccount holder;
        holder.name = "Ana";
        holder.cpf = c.typed;
        if (!c.kept) {
            EXPECT_EQ(refusal([&] { accounts().Post(holder); }), "CPF inválido@cpf") << c.typed;
            continue;
        }
        EXPECT_EQ(refusal([&] { accounts().Post(holder); }), "") << c.typed;
        EXPECT_EQ(accounts().GetById(holder.id)->cpf, c.kept);
    }
    // None of the refused posts left a nameless account row behind.
    EXPECT_EQ(context()
                  .SqlScalar("select count(*) from account where name is null or "
                             "trim(name) = ''")
                  .AsInteger,
              0);
}

} // namespace
