/*
 * Builds SQL for a register screen's search panel from typed filters, opens the results into one
 * reused TBaseData dressed by the table's schema, and writes objects through the context's shared
 * transaction. SetSearchSql must come first: SearchBase, ColumnSql and ConverterSQL all read the
 * table, alias, field list, joins, base where and order it stores. Reads run in a snapshot
 * transaction and record each row's rdb$record_version on its object. Saves check that version, so
 * a row changed or deleted by someone else since it was read is refused. A thread-local map
 * remembers saves whose transaction rolled back, so that retrying the same save checks against the
 * version the row still has.
 */
#include "BaseRepo.h"

#include "BaseSchema.h"
#include "BaseSingleton.h"
#include "HelperUtils.h"
#include "TransactionGuard.h"
#include "base/Exception.h"
#include "base/Format.h"
#include "base/UserLocale.h"
#include "firebird/FbTransaction.h"

#include <QHash>
#include <QRegularExpression>
#include <limits>

namespace {

// These are the only operators FilterToSql accepts. Any other condition text is refused before it
// can reach the SQL.
const QStringList& knownConditions() {
    static const QStringList conditions{"=",  "<>",    ">",     ">=",     "<",
                                        "<=", "like%", "%like", "%like%", "null"};
    return conditions;
}

// ftDate columns get a date-only literal. Every other date-like type gets the date-time literal.
QString dateLiteral(TDateTime date, TFieldPropsType type) {
    return type == TFieldPropsType::ftDate ? TBaseContext::date_fb(date)
                                           : TBaseContext::datet_fb(date);
}

// Versions that only a rolled-back save wrote, by table, id and that version: the version the
// row had before it. An object saved in a transaction that was then rolled back keeps the
// version of its save; read through here, a retry of the same save finds its row as it was.
thread_local QHash<QString, qint64> rolledBackVersions;

// Joins table, id and version with a separator character into one hash key, so that the same id in
// two tables gives two keys.
QString versionKey(const QString& table, const QString& id, qint64 version) {
    return table + QChar(0x1f) + id + QChar(0x1f) + QString::number(version);
}

// Follows the chain of rolled-back saves. If version 20 came from a rolled-back save that started
// at 12, and 12 is not a key, the result is 12. A version of 0 means no row is known, and it is
// returned as it is.
qint64 versionBeforeRollbacks(const QString& table, const QString& id, qint64 version) {
    while (version != 0 && rolledBackVersions.contains(versionKey(table, id, version)))
        version = rolledBackVersions.value(versionKey(table, id, version));
    return version;
}

// The main table of a select: the name after its first "from", empty for a derived table.
QString selectedTable(const QString& sql) {
    static const QRegularExpression from(QStringLiteral("\\bfrom\\s+([A-Za-z_][A-Za-z0-9_$]*)"),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression firstFrom(QStringLiteral("\\bfrom\\b"),
                                              QRegularExpression::CaseInsensitiveOption);
    // The name counts only if the first "from" in the text is the one followed by a name. For
    // "select * from (select ...) x" the named match starts at the second "from", so the result is
    // empty.
    const QRegularExpressionMatch first = firstFrom.match(sql);
    const QRegularExpressionMatch named = from.match(sql);
    if (!first.hasMatch() || !named.hasMatch() || named.capturedStart() != first.capturedStart())
        return {};
    return named.captured(1);
}

// The message carries the trimmed value and the filter's column name. Being [[noreturn]], it can
// end a path that would otherwise have to return a value.
[[noreturn]] void tooLong(const QString& value, const QString& field) {
    throw Exception(QStringLiteral("O valor \"%1\" é longo demais para o filtro de %2.")
                        .arg(value.trimmed(), field));
}

// A value typed for an integer column, checked so that only a number that fits the column
// reaches the SQL text.
QString integerLiteral(const QString& value, const QString& field) {
    // Only an optional minus followed by digits passes, so "12a", "1.5" and a blank value are
    // refused.
    static const QRegularExpression integer(QStringLiteral("^-?\\d+$"));
    const QString trimmed = value.trimmed();
    if (!integer.match(trimmed).hasMatch())
        throw Exception(
            QStringLiteral("O valor \"%1\" não é um número inteiro válido para o filtro de %2.")
                .arg(value, field));
    // toLongLong fails past the 64-bit range, and the int check refuses anything beyond 32 bits,
    // such as "3000000000". The trimmed text is returned as typed, so "007" stays "007".
    bool fits = false;
    const qint64 number = trimmed.toLongLong(&fits);
    if (!fits || number < std::numeric_limits<int>::min() ||
        number > std::numeric_limits<int>::max())
        tooLong(value, field);
    return trimmed;
}

// A value typed with the user's separators ("1.234,50"), written with a decimal point, digit
// for digit; more digits than a column of numbers holds are refused.
QString floatLiteral(const QString& value, const QString& field) {
    QString literal;
    // A false return from UserNumberToSql means the text is not a number in the user's format.
    if (!UserNumberToSql(value, literal))
        throw Exception(QStringLiteral("O valor \"%1\" não é um número válido para o filtro de %2.")
                            .arg(value, field));
    // Only digits are counted, not the sign or the point. "1234567890123456.789" has 19 digits and
    // is refused, while 18 digits pass.
    int digits = 0;
    for (const QChar c : literal)
        digits += c.isDigit() ? 1 : 0;
    if (digits > 18)
        tooLong(value, field);
    return literal;
}

// A text for a "like" pattern: % and _ typed by the user stand for themselves.
QString likePattern(const QString& condition, const QString& value, bool& escaped) {
    QString text = value;
    // A backslash is doubled before % and _ get their escapes, so that the escapes added next are
    // not doubled themselves.
    escaped = text.contains('%') || text.contains('_') || text.contains('\\');
    if (escaped)
        text.replace('\\', QLatin1String("\\\\"))
            .replace('%', QLatin1String("\\%"))
            .replace('_', QLatin1String("\\_"));
    // The value takes the place of "like" in the operator. For example, "%like%" with value "50%"
    // becomes "%50\%%", and "like%" with "jo" becomes "jo%".
    return QString(condition).replace(QLatin1String("like"), text);
}

// The items of the select list, split at the commas outside parentheses and quotes, so that an
// expression such as "coalesce(a.name, '') conta" stays one item.
QStringList selectItems(const QString& fields) {
    QStringList items;
    QString current;
    int depth = 0;
    bool quoted = false;
    // A single quote toggles the quoted state. Parentheses are counted only outside quotes, so a
    // comma inside "coalesce(b.x, ',')" does not split the item.
    for (const QChar c : fields) {
        if (c == '\'')
            quoted = !quoted;
        else if (!quoted && c == '(')
            ++depth;
        else if (!quoted && c == ')')
            --depth;
        if (c == ',' && depth == 0 && !quoted) {
            items << current.simplified();
            current.clear();
        } else {
            current += c;
        }
    }
    // The last item is always added, so an empty field list gives one empty item.
    items << current.simplified();
    return items;
}

} // namespace

// ---- simple queries ---------------------------------------------------------------------

QString TQueryFilterProps::GetConditionSql() const {
    // Both qcStarts and qcContains map to " like ". Every operator comes back with spaces on both
    // sides, ready to sit between the field name and the value.
    switch (condition) {
    case qcEquals: return QStringLiteral(" = ");
    case qcDiff: return QStringLiteral(" <> ");
    case qcIsGreaterThan: return QStringLiteral(" > ");
    case qcIsGreaterThanOrEquals: return QStringLiteral(" >= ");
    case qcIsLessThan: return QStringLiteral(" < ");
    case qcIsLessThanOrEquals: return QStringLiteral(" <= ");
    case qcStarts:
    case qcContains: return QStringLiteral(" like ");
    case qcNotStarts: return QStringLiteral(" not like ");
    case qcIsNull: return QStringLiteral(" is null ");
    case qcIsNotNull: return QStringLiteral(" is not null ");
    }
    // A value outside the cases gives an empty operator.
    return {};
}

TQueryProps TQueryProps::GetProps(const QString& tableName) {
    // An empty table name here makes QuerySql fall back to the repository's own table.
    TQueryProps props;
    props.tableName = tableName;
    return props;
}

TQueryProps& TQueryProps::AddCriteria(const QString& fieldName, TQueryConditions condition,
                                      const QString& value) {
    // The method returns the props themselves so that calls can be chained. QuerySql joins the
    // criteria with "and" in the order they were added.
    criateria.push_back({fieldName, condition, value});
    return *this;
}

// ---- repository -------------------------------------------------------------------------

TBaseRepo::TBaseRepo() : context(TSingleton<TBaseContext>::GetInstance()) {
    // A connection failure is not reported here. Its message is dropped.
    QString ignored; // a failure shows at the first statement, with its message
    context->ConnectToSource(ignored);
}

TBaseRepo::~TBaseRepo() {
    // The data set is released before the connection is closed. The disconnect is skipped once the
    // context singleton is gone.
    dataClient.reset();
    if (TSingleton<TBaseContext>::HasInstance())
        context->desconectar();
}

// Applies the schema to dataClient in this order: get-text handlers, hidden columns, titles, float
// formats, then a width factor for each visible column whose size is not 1.0. Nothing happens
// without a schema for the table or a data set. GetDataSet calls this after every Open, so each
// reload gets the settings again.
void TBaseRepo::ConfigureFields() {
    TModelSchema* schema = TSchema::Instance().GetModel(tableName);
    if (!schema || !dataClient)
        return;
    dataClient->SetFieldGetText(schema->GetWithGetText())
        ->MakeInvisible(schema->GetInvisibles())
        ->MakeTitles(schema->GetTitles())
        ->SetFloatFormat(schema->GetWithFloatFormat());
    for (const TFieldSchema* field : schema->GetfieldsVisibles())
        if (field->collumnSize != 1.0)
            dataClient->SizeTitles({field->name}, field->collumnSize);
}

// This is the handler that GetDataSet installs. For a column whose schema has EnumTypeStr, the
// shown text is that function of the integer value. Other columns keep the text as it came.
void TBaseRepo::FieldGetText(const TFieldValue& field, QString& text, bool) {
    if (!dataClient || dataClient->IsEmpty())
        return;
    TModelSchema* schema = TSchema::Instance().GetModel(tableName);
    const TFieldSchema* column = schema ? schema->GetField(field.FieldName()) : nullptr;
    if (column && column->EnumTypeStr)
        text = column->EnumTypeStr(field.AsInteger());
}

QString TBaseRepo::FilterToSql(const TFilterProps& filter) {
    // The column expression comes from the select list through ColumnSql, so only columns that
    // appear in fieldsSql can be filtered.
    const QString column = ColumnSql(filter.field);
    const QString& condition = filter.condition;
    if (!knownConditions().contains(condition))
        throw Exception(QStringLiteral("Condição de filtro desconhecida: \"%1\".").arg(condition));
    if (column.isEmpty())
        throw Exception(QStringLiteral("Esta pesquisa não tem a coluna \"%1\" para filtrar.")
                            .arg(filter.field));
    const bool dateLike = filter.IsDateLike();
    // "null" means different things by type. For text it is empty or null; for dates and enums it
    // is a plain "is null"; for numbers it is null or zero.
    if (condition == QLatin1String("null")) {
        if (filter.type == TFieldPropsType::ftText)
            return QStringLiteral("coalesce(") + column + QStringLiteral(", '') = ''");
        if (dateLike || filter.isEnum)
            return column + QStringLiteral(" is null");
        return QStringLiteral(" coalesce(") + column + QStringLiteral(", 0) = 0");
    }
    if (dateLike) {
        // When both dates are set, the filter becomes an inclusive range and the chosen operator
        // is ignored. For example: " a.dt >= <date1> and a.dt <= <date2>".
        if (filter.date1.value() > 0 && filter.date2.value() > 0) {
            if (filter.type == TFieldPropsType::ftTime)
                throw Exception(QStringLiteral("Conversao ftTime não implementada"));
            return QStringLiteral(" %1 >= %2 and %3 <= %4")
                .arg(column, dateLiteral(filter.date1, filter.type), column,
                     dateLiteral(filter.date2, filter.type));
        }
        if (filter.type == TFieldPropsType::ftTime)
            throw Exception(QStringLiteral("Conversao ftTime não implementada 2"));
        // With one date, the chosen operator compares the column against that date.
        if (filter.date1.isNull())
            throw Exception(
                QStringLiteral("Informe uma data válida para o filtro de %1.").arg(filter.field));
        return QStringLiteral(" %1 %2 %3")
            .arg(column, condition, dateLiteral(filter.date1, filter.type));
    }
    if (filter.isEnum) {
        // An enum value is a comma list of integers, each one checked. For example, "1,3" with
        // "<>" gives "col not in (1,3)". Every other operator gives "in".
        QStringList values;
        for (const QString& value : filter.value.split(',', Qt::SkipEmptyParts))
            values << integerLiteral(value, filter.field);
        return column + (condition == QLatin1String("<>") ? QStringLiteral(" not") : QString()) +
               QStringLiteral(" in (") + values.join(',') + ')';
    }
    if (condition.contains(QLatin1String("like"))) {
        bool escaped = false;
        // Only a value that needed escaping gets the escape clause.
        const QString pattern = likePattern(condition, filter.value, escaped);
        return column + QStringLiteral(" like ") + TBaseContext::QuotedStr(pattern) +
               (escaped ? QStringLiteral(" escape '\\'") : QString());
    }
    switch (filter.type) {
    case TFieldPropsType::ftText:
        // Text values are quoted, and numbers are checked before they are written bare into the
        // SQL.
        return column + ' ' + condition + TBaseContext::QuotedStr(filter.value);
    case TFieldPropsType::ftFloat:
        return column + ' ' + condition + floatLiteral(filter.value, filter.field);
    case TFieldPropsType::ftInteger:
        return column + ' ' + condition + integerLiteral(filter.value, filter.field);
    default: throw Exception(QStringLiteral("Conversao de tipo não mapeado"));
    }
}

TBaseData* TBaseRepo::GetDataSet(const QString& sql) {
    // The data set is made once, with a null transaction, so it reads on a private transaction.
    // Each later call reopens the same object, so a pointer returned earlier sees the new rows.
    // The handler captures this repository, which owns the data set.
    if (!dataClient) {
        dataClient = context->NewClientOOP(static_cast<FbTransaction*>(nullptr));
        dataClient->DSFieldGetText = [this](const TFieldValue& field, QString& text, bool display) {
            FieldGetText(field, text, display);
        };
    }
    dataClient->Open(sql);
    ConfigureFields();
    // AfterGetDataSet runs after the schema's presentation has been applied.
    if (AfterGetDataSet)
        AfterGetDataSet(dataClient.get());
    return dataClient.get();
}

TBaseData* TBaseRepo::GetDataSet(const QString& sql, const QVariantList& args) {
    // The arguments are merged into the SQL text by Format before the query runs.
    return GetDataSet(Format(sql, args));
}

QString TBaseRepo::QuerySql(const TQueryProps& props) const {
    // Each criterion is appended as field, operator and value text, with " where " before the
    // first and " and " before the rest.
    QString sql = QStringLiteral("select * from %1")
                      .arg(props.tableName.isEmpty() ? tableName : props.tableName);
    bool first = true;
    for (const TQueryFilterProps& criterion : props.criateria) {
        sql += (first ? QStringLiteral(" where ") : QStringLiteral(" and ")) + criterion.fieldName +
               criterion.GetConditionSql() + criterion.GetValuesSql();
        first = false;
    }
    return sql;
}

TBaseData* TBaseRepo::GetDataSet(const TQueryProps& props) {
    return GetDataSet(QuerySql(props));
}

std::unique_ptr<TBaseData> TBaseRepo::OpenQuery(const TQueryProps& props) {
    // Unlike GetDataSet, this returns a new data set owned by the caller, without the schema's
    // presentation or the get-text handler.
    return context->NewClientOOP(QuerySql(props));
}

TBaseData* TBaseRepo::SearchBase(const std::vector<TFilterProps>& values) {
    // Produces "select <fields> from <table> <alias> [joins] [where base and filters] [order by]".
    // For example, base "a.isactive = 1" plus a "like%" filter "jo" on name gives "... where
    // a.isactive = 1 and a.name like <quoted jo%>".
    QString sql = QStringLiteral("select ") + fieldsSql.trimmed() + QStringLiteral(" from ") +
                  tableName + ' ' + aliasTbSql;
    if (!joinSql.trimmed().isEmpty())
        sql += ' ' + joinSql.trimmed();
    QString where = whereSql.trimmed();
    for (const TFilterProps& filter : values) {
        const QString condition = FilterToSql(filter);
        if (condition.trimmed().isEmpty())
            continue; // a filter a repository turns into no condition
        where += (where.isEmpty() ? QString() : QStringLiteral(" and ")) + condition;
    }
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + where.trimmed();
    if (!orderSql.trimmed().isEmpty())
        sql += QStringLiteral(" order by ") + orderSql.trimmed();
    return GetDataSet(sql);
}

TConverterSQL& TBaseRepo::ConverterSQL() {
    // The converter is made on first use, with the table name at that moment and "id" as its key.
    // A later SetSearchSql does not rebuild it.
    if (!FConverterSQL)
        FConverterSQL.emplace(tableName, QStringList{QStringLiteral("id")});
    return *FConverterSQL;
}

QStringList TBaseRepo::GetIds(const QString& sql) {
    QStringList ids;
    FbQuery* query = context->SqlOpen(sql);
    // The result must have an "id" column. Each id is trimmed.
    const int column = query->checkedFieldIndex(QStringLiteral("id"));
    for (; !query->eof(); query->next())
        ids << query->asString(column).trimmed();
    return ids;
}

QStringList TBaseRepo::GetIds(const QString& sql, const QVariantList& args) {
    return GetIds(Format(sql, args));
}

std::vector<std::unique_ptr<TSelectModel>> TBaseRepo::GetSelectModel(const TBaseData* dataSet) {
    std::vector<std::unique_ptr<TSelectModel>> models;
    if (!dataSet || !dataSet->Active())
        return models;
    // Count and Value work on grid rows, so only the rows passing the data set's filter are read,
    // in its sort order. A missing column gives an empty string.
    for (int row = 0; row < dataSet->Count(); ++row) {
        auto model = std::make_unique<TSelectModel>();
        const auto text = [&](const char* name) {
            const int column = dataSet->FieldIndex(QLatin1String(name));
            return column < 0 ? QString() : dataSet->Value(row, column).toString();
        };
        model->id = text("id");
        model->name = text("name");
        model->helper = text("helper");
        models.push_back(std::move(model));
    }
    return models;
}

std::vector<std::unique_ptr<TSelectModel>> TBaseRepo::GetSelectModel(const QString& sql,
                                                                     const QString& table) {
    // A blank sql falls back to the active rows of the given table, ordered by name.
    const QString select =
        sql.trimmed().isEmpty()
            ? QStringLiteral("select id, name from %1 where isactive = 1 order by name").arg(table)
            : sql;
    // The temporary data set is destroyed at the end of this statement, after its rows have been
    // copied into the models.
    return GetSelectModel(context->NewClientOOP(select).get()); // read on a transaction of its own
}

std::vector<std::unique_ptr<TSelectModel>> TBaseRepo::GetSelectModel(const QString& sql,
                                                                     const QVariantList& args) {
    return GetSelectModel(Format(sql, args), QString());
}

void TBaseRepo::TransactionRollback() {
    // Rolls back the context's shared transaction without raising.
    context->Transacao()->rollbackQuietly();
}

void TBaseRepo::SetSearchSql(const QString& tableName, const QString& alias, const QString& fields,
                             const QString& join, const QString& where, const QString& order) {
    // This must run before SearchBase, ColumnSql and ConverterSQL, which all read these values.
    this->tableName = tableName;
    aliasTbSql = alias;
    fieldsSql = fields;
    joinSql = join;
    whereSql = where;
    orderSql = order;
}

QString TBaseRepo::ColumnSql(const QString& fieldName) const {
    // Looks in three passes. An alias gives its expression: "coalesce(b.name, '') conta" gives
    // "coalesce(b.name, '')", and for "a.name as nome" the trailing "as" is removed. A qualified
    // name "a.id" is returned as it is. A bare "name" gets the main alias, giving "a.name".
    const QStringList items = selectItems(fieldsSql);
    static const QRegularExpression asKeyword(QStringLiteral("\\s+as$"),
                                              QRegularExpression::CaseInsensitiveOption);
    // an alias: the expression before it
    for (const QString& item : items)
        if (item.endsWith(' ' + fieldName, Qt::CaseInsensitive))
            return item.left(item.size() - fieldName.size() - 1).remove(asKeyword).trimmed();
    // a column of a joined table: its alias and the name
    for (const QString& item : items)
        if (item.endsWith('.' + fieldName, Qt::CaseInsensitive))
            return item.left(item.size() - fieldName.size() - 1) + '.' + fieldName;
    // a bare column of the main table
    for (const QString& item : items)
        if (item.compare(fieldName, Qt::CaseInsensitive) == 0)
            return aliasTbSql + '.' + fieldName;
    return {};
}

bool TBaseRepo::PostModel(TObject& payload, bool commitTrasaction) {
    // Failures surface as exceptions, so the return value is always true.
    Write([&] { WriteEntity(payload); }, commitTrasaction);
    return true;
}

void TBaseRepo::WriteEntity(TObject& payload) {
    // The object must have an id property. An empty id gets NewId(), which is written back so that
    // the object and its row share it.
    const TPropertyInfo* idProperty = payload.ClassInfo().FindProperty(QStringLiteral("id"));
    if (!idProperty)
        throw Exception(QStringLiteral("%1 não tem a propriedade id").arg(payload.ClassName()));
    const QString id = DefaultIfEmpty(idProperty->get(payload).toString(), NewId(), true);
    idProperty->set(payload, id);
    const qint64 version = versionBeforeRollbacks(tableName, id, payload.RecordVersion(id));
    // A version of 0 means no version is known, so the row is updated or inserted with no check.
    // Otherwise the update matches only the version that was read.
    if (version == 0) {
        context->SqlExec(ConverterSQL().Data(payload).SQLUpdateOrInsert());
    } else {
        const QString guard = QStringLiteral(" and rdb$record_version = %1").arg(version);
        // Example: an object read at version 12 when another user has since saved version 15. The
        // guard matches no row, CurrentVersion returns 15, and the "changed" message is raised. A
        // result of 0 would mean the row is gone.
        if (context->SqlExec(ConverterSQL().Data(payload).SQLUpdate(guard))->rowsAffected() == 0)
            throw Exception(CurrentVersion(id) == 0
                                ? QStringLiteral("Este registro foi excluído por outro usuário "
                                                 "depois que foi aberto. Nada foi gravado.")
                                : QStringLiteral("Este registro foi alterado por outro usuário "
                                                 "depois que foi aberto. Recarregue-o e faça "
                                                 "as suas alterações de novo."));
    }
    // the version this save leaves, so that the same screen can save again
    const qint64 written = CurrentVersion(id);
    // If the transaction later rolls back, the version written here is mapped back to the one the
    // save started from. Example: a save from 12 writes 20 and is rolled back; a retry then checks
    // against 12.
    payload.SetRecordVersion(id, written);
    TTransactionGuard::AtEnd(context->Transacao(),
                             [key = versionKey(tableName, id, written), version](bool committed) {
                                 if (!committed)
                                     rolledBackVersions.insert(key, version);
                             });
}

bool TBaseRepo::PostObjects(const std::vector<TObject*>& rows, bool commitTrasaction) {
    // All objects are written inside one Write, so they commit or roll back together. An exception
    // stops the batch at the failing object.
    Write(
        [&] {
            for (TObject* row : rows)
                WriteEntity(*row);
        },
        commitTrasaction);
    return true;
}

bool TBaseRepo::DeleteRow(const QString& id, bool commitTrasaction) {
    Write(
        [&] {
            context->SqlExec(QStringLiteral("delete from %1 where id = %2")
                                 .arg(tableName, TBaseContext::QuotedStr(id)));
        },
        commitTrasaction);
    return true;
}

qint64 TBaseRepo::CurrentVersion(const QString& id) {
    FbQuery* query =
        context->SqlOpen(QStringLiteral("select rdb$record_version from %1 where id = %2")
                             .arg(tableName, TBaseContext::QuotedStr(id)));
    // The result is 0 when no row has this id. The query is closed once it has been read.
    const qint64 version = query->eof() ? 0 : query->asInt64(0);
    query->close();
    return version;
}

void TBaseRepo::ReadRows(const QString& sql, bool firstOnly,
                         const std::function<TObject*()>& next) {
    // Uses a read-only concurrency snapshot, so the rows and the versions read next come from the
    // same state of the database.
    FbTransaction snapshot(context->Banco(), {QStringLiteral("concurrency"), QStringLiteral("read"),
                                              QStringLiteral("nowait")});
    std::vector<TObject*> objects;
    {
        TBaseData rows(context, &snapshot);
        rows.Open(sql);
        // With firstOnly, a single object is filled from the current row.
        if (firstOnly) {
            TObject* object = next();
            THelperRtti::FillFromRow(*object, rows);
            objects.push_back(object);
        } else {
            for (rows.First(); !rows.Eof(); rows.Next()) {
                objects.push_back(next());
                THelperRtti::FillFromRow(*objects.back(), rows);
            }
        }
    }
    // the versions of the rows of this repository's table, by id, in the same snapshot
    QHash<QString, TObject*> byId;
    for (TObject* object : objects) {
        const TPropertyInfo* id = object->ClassInfo().FindProperty(QStringLiteral("id"));
        // An object with no id property or an empty id gets no version. For a duplicate id, the
        // last object read keeps it.
        const QString key = id ? id->get(*object).toString().trimmed() : QString();
        if (!key.isEmpty())
            byId.insert(key, object);
    }
    // rows of another table cannot be this table's rows
    if (!tableName.isEmpty() && !byId.isEmpty() &&
        selectedTable(sql).compare(tableName, Qt::CaseInsensitive) == 0) {
        FbQuery versions(context->Banco(), &snapshot);
        const QStringList ids = byId.keys();
        // The ids are sent in batches of 500 per "in" list. For example, 1200 ids take three
        // selects: 500, 500 and 200.
        for (qsizetype start = 0; start < ids.size(); start += 500) {
            QStringList literals;
            for (const QString& key : ids.mid(start, 500))
                literals << TBaseContext::QuotedStr(key);
            versions.setSql(QStringLiteral("select id, rdb$record_version from %1 where id in (%2)")
                                .arg(tableName, literals.join(',')));
            for (versions.open(); !versions.eof(); versions.next())
                if (TObject* object = byId.value(versions.asString(0).trimmed()))
                    object->SetRecordVersion(versions.asString(0).trimmed(), versions.asInt64(1));
        }
    }
    snapshot.commit();
}

bool TBaseRepo::Deactivate(const QString& id) {
    // Rows are only marked inactive here. The default select in GetSelectModel lists only rows
    // with isactive = 1.
    Write([&] {
        context->SqlExec(QStringLiteral("update %1 set isactive = 0 where id = %2")
                             .arg(tableName, TBaseContext::QuotedStr(id)));
    });
    return true;
}

void TBaseRepo::Write(const std::function<void()>& statements, bool commitTrasaction) {
    // Every write goes through the guard on the shared transaction, and the guard is told whether
    // to commit.
    TTransactionGuard::Run(context->Transacao(), commitTrasaction, statements);
}

void TBaseRepo::LockOwners(const QStringList& ownerIds) {
    // Locking is done by TTransactionGuard on this repository's context.
    TTransactionGuard::LockOwners(context, ownerIds);
}
