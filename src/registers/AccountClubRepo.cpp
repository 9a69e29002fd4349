/*
 * Reads and writes the account_club table: a single membership, the membership grid, and
 * membership lists labelled for selection. The list readers share one select built by modelSql,
 * which joins club and account and sorts by club name. Each caller picks how the label reads and
 * which rows to keep. Every id is passed through TBaseContext::QuotedStr before it enters the SQL.
 */
#include "AccountClubRepo.h"

#include "ClubEtd.h"

namespace {

// %1 takes the label expression and %2 a where clause that sits right before order by, so the
// clause must end in a space. An empty clause keeps every row; "where ac.id = 'x' " gives "... =
// ac.accountid where ac.id = 'x' order by c.name".
QString modelSql(const QString& name, const QString& where) {
    // clang-format off
    return QStringLiteral(
        "select ac.id, %1 as name, a.id accountId, a.name accountName, c.id clubId, "
        "c.name clubName, c.clubtype "
        "from account_club ac "
        "inner join club c on c.id = ac.clubid "
        "inner join account a on a.id = ac.accountid %2order by c.name")
        // clang-format on
        .arg(name, where);
}

// Label expressions are joined in SQL with ||: club C and account A read "C - A" here and "A - C"
// with kAccountFirst.
const QString kClubFirst = QStringLiteral("(c.name || ' - ' || a.name)");
const QString kAccountFirst = QStringLiteral("(a.name || ' - ' || c.name)");

} // namespace

TAccountClubRepo::TAccountClubRepo() {
    tableName = QStringLiteral("account_club");
}

std::unique_ptr<TAccountClub> TAccountClubRepo::GetAccountClub(const QString& id) {
    return ReadFirst<TAccountClub>(QStringLiteral("select * from %1 where id = %2")
                                       .arg(tableName, TBaseContext::QuotedStr(id)));
}

// The subquery takes one historic from a plan whose endsat is today or later, so a membership
// without such a plan shows a null assinatura. The left join on 1=1 keeps a membership even when
// ACCOUNTCLUB_PASS_COUNT returns no row for it.
TBaseData* TAccountClubRepo::GetDataSetActives() {
    return GetDataSet(QStringLiteral(
                          // clang-format off
            "select a.name conta, c.name clube, c.clubtype, p.*,  ps.passagercount, "
            "(select first 1 historic "
            "from aclub_signature_point    "
            "where accountclubid = p.id and endsat >= current_date ) assinatura "
            "from %1 p "
            "inner join account a on a.id = p.accountid "
            "inner join club c on c.id = p.clubid "
            "left join ACCOUNTCLUB_PASS_COUNT(p.id) ps on 1=1 "
            "order by a.name, c.name, p.signedat")
                          // clang-format on
                          .arg(tableName));
}

// The base setup runs first. clubtype goes through FieldGetText so its integer shows as text. It
// is aligned left only when the dataset has that field.
void TAccountClubRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient->MakeInvisible({"id", "accountid", "clubid"})
        ->MakeTitles(
            {"signedat=Membro desde", "clubtype=Tipo de clube", "passagercount=Qtde pessoas"})
        ->SetFieldGetText({"clubtype"});
    if (TField* type = dataClient->FindField(QStringLiteral("clubtype")))
        type->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
}

// The base text comes first. The field name is compared trimmed and lowercased, and only clubtype
// is rewritten, by TClubHelper.
void TAccountClubRepo::FieldGetText(const TFieldValue& field, QString& text, bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    if (field.FieldName().trimmed().toLower() == QLatin1String("clubtype"))
        TClubHelper::FiedlGetText(field, text, displayText);
}

std::vector<std::unique_ptr<TAccountClubModel>> TAccountClubRepo::GetListModel() {
    return ReadAll<TAccountClubModel>(modelSql(kClubFirst, QString()));
}

std::vector<std::unique_ptr<TAccountClubModel>>
TAccountClubRepo::GetListModelByAccount(const QString& accountId) {
    return ReadAll<TAccountClubModel>(modelSql(
        kAccountFirst,
        QStringLiteral("where ac.accountid = %1 ").arg(TBaseContext::QuotedStr(accountId))));
}

std::vector<std::unique_ptr<TAccountClubModel>>
TAccountClubRepo::GetListModelByClub(const QString& clubId) {
    return ReadAll<TAccountClubModel>(
        modelSql(kAccountFirst,
                 QStringLiteral("where ac.clubid = %1 ").arg(TBaseContext::QuotedStr(clubId))));
}

std::unique_ptr<TAccountClubModel> TAccountClubRepo::GetModel(const QString& id) {
    return ReadFirst<TAccountClubModel>(modelSql(
        kAccountFirst, QStringLiteral("where ac.id = %1 ").arg(TBaseContext::QuotedStr(id))));
}

bool TAccountClubRepo::Post(TAccountClub& payload) {
    return PostModel(payload);
}

// memberships are deleted for real
bool TAccountClubRepo::Remove(const QString& id) {
    return DeleteRow(id, true);
}
