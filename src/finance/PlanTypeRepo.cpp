/*
 * Reads and writes the plan_type table. The lists and the grid dataset show active accounts only
 * (isactive = 1), while Count covers every row, and removal deactivates instead of deleting. Kind
 * sets become SQL through KindsToSql, and the grid shows kind and isCashOrBank as text through
 * FieldGetText, which ConfigureFields turns on. Post validates before writing.
 */
#include "PlanTypeRepo.h"

#include <algorithm>

TPlanTypeRepo::TPlanTypeRepo() {
    tableName = QStringLiteral("plan_type");
}

// Sorting makes the text depend on the set's members only, not on its iteration order; an empty
// set gives an empty string, which GetByKind never sends.
QString TPlanTypeRepo::KindsToSql(const EnumKinds& kinds) {
    QList<int> values;
    for (const EnumKind kind : kinds)
        values << int(kind);
    std::sort(values.begin(), values.end());
    QStringList texts;
    for (const int value : values)
        texts << QString::number(value);
    return texts.join(QStringLiteral(", "));
}

// The id passes through TBaseContext::QuotedStr before it enters the SQL.
std::unique_ptr<TPlanTypeModel> TPlanTypeRepo::GetById(const QString& id) {
    return ReadFirst<TPlanTypeModel>(QStringLiteral("select * from %1 where id = %2")
                                         .arg(tableName, TBaseContext::QuotedStr(id)));
}

std::vector<std::unique_ptr<TPlanTypeModel>> TPlanTypeRepo::GetByKind(const EnumKinds& kinds) {
    if (kinds.isEmpty())
        return {}; // "in ()" is not SQL
    return ReadAll<TPlanTypeModel>(
        // clang-format off
        QStringLiteral(
            "select pc.id, pc.name, pc.kind, pc.isCashOrBank "
            "from %1 pc "
            "left join kind_to_str(pc.kind) k on 1=1 "
            "where pc.kind in (%2) and pc.isactive = 1 "
            "order by pc.name")
            // clang-format on
            .arg(tableName, KindsToSql(kinds)));
}

// The flag becomes the literal 1 or 0; the displayed name is built in SQL from the name, seq and
// the kind's text.
std::vector<std::unique_ptr<TPlanTypeModel>> TPlanTypeRepo::GetListCashOrBank(bool isChashOrBank) {
    return ReadAll<TPlanTypeModel>(
        // clang-format off
        QStringLiteral(
            "select pc.id, "
            "(pc.name || ' [Num: ' || pc.seq  || ' Natureza: ' || k.name || ']' ) name, "
            "pc.isCashOrBank "
            "from %1 pc "
            "left join kind_to_str(pc.kind) k on 1=1 "
            "where pc.isCashOrBank = %2 and pc.isactive = 1 "
            "order by pc.name")
            // clang-format on
            .arg(tableName, isChashOrBank ? QStringLiteral("1") : QStringLiteral("0")));
}

// A left join, so an active account with no row in plan_balance_total still appears, with factday
// and balance null.
TBaseData* TPlanTypeRepo::GetDataSetActives() {
    return GetDataSet(QStringLiteral(
        // clang-format off
        "select p.*, t.lastday factday, t.balance "
        "from plan_type p "
        "left join plan_balance_total t on t.planid = p.id "
        "where p.isactive = 1"));
    // clang-format on
}

void TPlanTypeRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    // kind and isCashOrBank are handed to FieldGetText, which replaces their numbers with text.
    dataClient->SetFloatFormat({"balance=2"})
        ->SetFieldGetText({"kind", "isCashOrBank"})
        ->SizeTitles({"kind"}, 1.5)
        ->MakeTitles({"seq=Número", "name=Nome", "kind=Natureza", "isCashOrBank=Caixa",
                      "factday=Data saldo", "balance=Saldo"})
        ->MakeInvisible({"id", "isactive"});
}

// The base text is kept for null values; the field name is compared lower-cased, so isCashOrBank
// matches "iscashorbank".
void TPlanTypeRepo::FieldGetText(const TFieldValue& field, QString& text, bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    if (field.IsNull())
        return;
    const QString name = field.FieldName().toLower();
    if (name == QLatin1String("kind"))
        text = EnumHelper::KindToStr(field.AsInteger());
    else if (name == QLatin1String("iscashorbank"))
        text = EnumHelper::YesOrNoToStr(field.AsInteger());
}

bool TPlanTypeRepo::Post(TPlanType& payload) {
    // Valid throws on a refusal, so nothing reaches PostModel.
    payload.Valid();
    return PostModel(payload);
}

int TPlanTypeRepo::Count() {
    return context->SqlScalar(QStringLiteral("select count(*) from %1").arg(tableName)).AsInteger;
}

bool TPlanTypeRepo::Remove(const QString& id) {
    // Deactivate keeps the row, so Count still includes it.
    return Deactivate(id);
}
