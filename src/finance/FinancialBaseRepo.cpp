/*
 * Reads and writes entries in the financial table. The grid search joins each entry to its account
 * for kind and name, and lists fetch entries by close or pair key. Post, PostRange and Remove run
 * inside Write, with PostRows or DeleteRow told not to commit, and each first locks the accounts
 * whose balances change. StoredAccount supplies the account an entry holds before the change.
 */
#include "FinancialBaseRepo.h"

#include "base/Exception.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

TFinancialBaseRepo::TFinancialBaseRepo() {
    // Shows the newest payment day first; within one day, the newest created entry comes first.
    SetSearchSql(QStringLiteral("financial"), QStringLiteral("f"),
                 QStringLiteral("f.id, f.planid, f.seq, f.direction, pc.kind, pc.name planname, "
                                "f.amount, f.paidat, f.historic, f.createdat"),
                 QStringLiteral(" inner join plan_type pc on pc.id = f.planid"), QString(),
                 QStringLiteral("f.paidat desc, f.createdat desc"));
}

// The inner join leaves out an entry whose account row is missing.
std::unique_ptr<TFinancialModel> TFinancialBaseRepo::GetModel(const QString& id) {
    return ReadFirst<TFinancialModel>(
        // clang-format off
        QStringLiteral(
            "select f.*, pc.kind "
            "from %1 f "
            "inner join plan_type pc on pc.id = f.planid "
            "where f.id = %2")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(id)));
}

std::vector<std::unique_ptr<TFinancialModel>>
TFinancialBaseRepo::GetListByCloseId(const QString& closeId) {
    return ReadAll<TFinancialModel>(QStringLiteral("select f.* from %1 f where f.closeId = %2")
                                        .arg(tableName, TBaseContext::QuotedStr(closeId)));
}

std::vector<std::unique_ptr<TFinancialModel>>
TFinancialBaseRepo::GetListByPairId(const QString& pairId) {
    return ReadAll<TFinancialModel>(QStringLiteral("select f.* from %1 f where f.pairId = %2")
                                        .arg(tableName, TBaseContext::QuotedStr(pairId)));
}

TBaseData* TFinancialBaseRepo::GetDataSetActives() {
    return SearchBase({});
}

TBaseData* TFinancialBaseRepo::GetDataSetActives(const QString& planId, TDateTime paidAt) {
    // the day's condition holds for this search only, whatever happens to it
    struct Restore {
        QString& where;
        QString saved;
        ~Restore() { where = saved; }
    } restore{whereSql, whereSql};
    // Replaces any existing whereSql rather than adding to it, so only the account and day filter
    // this search.
    whereSql = QStringLiteral("f.planid = %1 and f.paidat = %2 ")
                   .arg(TBaseContext::QuotedStr(planId), DateToSql(paidAt));
    return SearchBase({});
}

void TFinancialBaseRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    dataClient->MakeInvisible({"id", "planid"})
        ->SetFieldGetText({"kind", "direction"})
        ->SizeTitles({"planname"}, 2)
        ->SizeTitles({"historic"}, 3)
        ->SetFloatFormat({"amount=2"})
        ->MakeTitles({"seq=Número", "direction=E/S", "kind=Natureza", "amount=Valor",
                      "paidat=Data registro", "planname=Plano de contas", "historic=Histórico",
                      "createdAt=Data cadastro"});
}

// The base text is computed first. It is kept for null values and for every field except kind and
// direction, which become their enum names.
void TFinancialBaseRepo::FieldGetText(const TFieldValue& field, QString& text, bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    if (field.IsNull())
        return;
    const QString name = field.FieldName().toLower();
    if (name == QLatin1String("kind"))
        text = EnumHelper::KindToStr(field.AsInteger());
    else if (name == QLatin1String("direction"))
        text = EnumHelper::PlanDirectionToStr(field.AsInteger());
}

// A blank or whitespace id returns blank without a query. Otherwise it returns the account read
// from the stored row, trimmed.
QString TFinancialBaseRepo::StoredAccount(const QString& id) {
    if (id.trimmed().isEmpty())
        return {};
    return context
        ->SqlScalar(QStringLiteral("select planid from %1 where id = %2")
                        .arg(tableName, TBaseContext::QuotedStr(id)))
        .AsString.trimmed();
}

bool TFinancialBaseRepo::Post(TFinancial& payload, bool commitTrasaction) {
    Write(
        [&] {
            // Locks both the new and the stored account. Moving an entry from A to B locks A and
            // B, because both balances change. For a new entry the stored account is blank.
            LockOwners({payload.planId, StoredAccount(payload.id)});
            PostRows(std::vector<TFinancial*>{&payload}, false);
        },
        commitTrasaction);
    return true;
}

bool TFinancialBaseRepo::PostRange(const std::vector<TFinancialModel*>& payload,
                                   bool commitTrasaction) {
    Write(
        [&] {
            QStringList accounts;
            // Each entry adds two accounts, so three entries give six names, possibly repeated.
            // One LockOwners call takes them all before any row is written.
            for (const TFinancialModel* entry : payload)
                accounts << entry->planId << StoredAccount(entry->id);
            LockOwners(accounts);
            PostRows(payload, false);
        },
        commitTrasaction);
    return true;
}

bool TFinancialBaseRepo::Remove(const QString& id, bool commitTrasaction) {
    Write(
        [&] {
            // Locks only the stored account, which is read before the row is deleted.
            LockOwners({StoredAccount(id)});
            DeleteRow(id, false);
        },
        commitTrasaction);
    return true;
}
