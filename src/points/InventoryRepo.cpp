/*
 * Reads and writes the points ledger. The grid's query and per-row running figures come from
 * database procedures. Trial writes that are always rolled back predict refusals and uncovered
 * quantities. Every real write goes through WriteMovements, which locks nothing itself: each
 * caller locks the affected memberships first, then writes, and WriteMovements turns a shortage
 * refusal into the user's message. It also notes the finished sales whose cost changed, keeping
 * them only after a commit for TakeSaleCostChanges and TellSaleCostChanges.
 */
#include "InventoryRepo.h"

#include "base/Exception.h"
#include "base/UserLocale.h"
#include "data/EnumTypes.h"
#include "data/HelperRtti.h"
#include "data/HelperUtils.h"
#include "data/TransactionGuard.h"

#include <QDate>
#include <QRegularExpression>
#include <cmath>
#include <utility>

namespace {

// Shared by Post, PostManual and PostCredit for quantities that are zero, not positive or not
// finite.
const QString kQuantityMessage = QStringLiteral("Quantidade deve ser maior que zero");

// The property goes with the exception so the screen can point at the field that failed.
void RefuseInvalid(const TInventoryModel& payload) {
    QString error, property;
    if (!payload.Valid(error, property))
        throw Exception(error, property);
}

QString quantityText(double quantity) {
    // Always three decimals in the user's locale, so 1.5 shows as one, a decimal separator, then
    // 500.
    return UserLocale().toString(quantity, 'f', 3);
}

// The database's refusal of a change that leaves a membership short, in the user's words;
// empty for any other error. It reads "<short|day|balance|taken|arrival day|membership|short>".
QString shortMessage(const QString& engineText, TInventoryChange change) {
    // Captures 1 to 5 are day, balance, amount taken, arrival day and membership. The last group
    // is greedy, so a membership name containing "|" still ends at the final "|short>".
    static const QRegularExpression refusal(
        QStringLiteral("<short\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|(.*)\\|short>"));
    const QRegularExpressionMatch found = refusal.match(engineText);
    if (!found.hasMatch())
        return {};
    const auto day = [](const QString& iso) {
        // An ISO day that does not parse gives an invalid date and therefore an empty text.
        return QDate::fromString(iso.trimmed(), Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
    };
    QString text = QStringLiteral("Em %1 a conta %2 tem %3 K e a operação precisa de %4 K.")
                       .arg(day(found.captured(1)), found.captured(5),
                            quantityText(found.captured(2).toDouble()),
                            quantityText(found.captured(3).toDouble()));
    const QString arrival = found.captured(4).trimmed();
    // A removed or moved credit gets no arrival hint, and neither does a refusal without an
    // arrival day.
    if (arrival.isEmpty() || change == TInventoryChange::Credit)
        return text;
    return text + ' ' +
           (change == TInventoryChange::Sale
                ? QStringLiteral("Os pontos chegam em %1: date a venda a partir desse dia.")
                : QStringLiteral("Os pontos chegam em %1: date a operação a partir desse dia."))
               .arg(day(arrival));
}

TInventoryChange changeOf(const TInventory& movement) {
    // Any non-blank salesId makes the movement a sale whatever its sign; otherwise a negative
    // quantity is an operation, and zero or positive is a credit.
    if (!movement.salesId.trimmed().isEmpty())
        return TInventoryChange::Sale;
    return movement.quantity < 0 ? TInventoryChange::Operation : TInventoryChange::Credit;
}

} // namespace

TInventoryRepo::TInventoryRepo() {
    // A null date lists every active movement.
    SetPeriodStart(QDate());
}

// The running figures come from one walk per membership over the period (inventory_ledger),
// joined on a key it cannot look up by index, so that it runs once and is hashed.
void TInventoryRepo::SetPeriodStart(const QDate& from) {
    // The same literal feeds inventory_ledger and the createdat bound, so the figures and the
    // listed rows start on the same day.
    const QString start =
        from.isValid() ? DateToSql(TDateTime::fromDate(from)) : QStringLiteral("null");
    // e_s labels negative quantities as outgoing and the rest as incoming; the expiry and
    // remainder are filled only on incoming rows, and the uncovered amount only on outgoing ones.
    SetSearchSql(
        QStringLiteral("inventory"), QStringLiteral("i"),
        // the lot figures beside the quantity, in sight on a narrow screen
        QStringLiteral(" i.id, i.accountclubid, i.batchid, i.movementday, iif(i.quantity < 0, "
                       "'Saída', 'Entrada') e_s, i.quantity, iif(i.quantity > 0, "
                       "inventory_lot_expiry(i.accountclubid, i.expiresat), null) venceem, "
                       "iif(i.quantity > 0, i.lotleft, null) restante, "
                       "iif(i.quantity < 0, i.uncovered, null) descoberto, i.cost, i.totalcost, "
                       "c.name clube, a.name conta, i.pointtype, i.historic, r.averagecost, "
                       "r.totalquantity, i.createdat, i.passagercount"),
        QStringLiteral(" inner join account_club ac on ac.id = i.accountclubid inner "
                       "join account a on a.id = ac.accountid inner join club c on c.id "
                       "= ac.clubid inner join inventory_ledger(%1) r on r.id = i.id || ''")
            .arg(start),
        from.isValid() ? QStringLiteral(" i.isactive = 1 and i.createdat >= %1").arg(start)
                       : QStringLiteral(" i.isactive = 1"),
        QStringLiteral(" i.createdat desc, i.quantity, i.id desc, ac.id, c.name, c.id, c.name"));
}

std::vector<TRunningFigures> TInventoryRepo::RunningFigures(const QString& accountClubId) {
    // Null and zero arguments ask inventory_steps for every step of the membership; each returned
    // row becomes one entry in the returned order, and a membership with none gives an empty
    // vector.
    FbQuery* query =
        context->SqlOpen(QStringLiteral("select s.createdat, s.totalquantity, s.averagecost "
                                        "from inventory_steps(%1, null, null, 0, 0) s")
                             .arg(TBaseContext::QuotedStr(accountClubId)));
    std::vector<TRunningFigures> figures;
    for (; !query->eof(); query->next())
        figures.push_back({query->asDateTime(0), query->asDouble(1), query->asDouble(2)});
    return figures;
}

void TInventoryRepo::ConfigureFields() {
    TBaseRepo::ConfigureFields();
    // Runs after the base configuration so these titles and formats override its defaults.
    dataClient->SetFieldGetText({"pointtype"})
        ->SizeTitles({"conta", "clube", "pointtype"}, 1.5)
        ->SizeTitles({"historic"}, 3)
        ->SetFloatFormat({"cost=2", "totalcost=2", "averagecost=3", "totalquantity=3", "restante=3",
                          "descoberto=3"})
        ->MakeInvisible({"id", "accountclubid", "batchid"})
        ->MakeTitles({"e_s=E/S", "movementday=Data", "pointtype=Tipo", "historic=Histórico",
                      "quantity=Quantidade", "cost=Custo", "averagecost=CM 1K",
                      "totalquantity=Qtde acumulada", "totalcost=Custo Operação",
                      "createdat=Data ordem lançamento", "passagercount=Passageiros",
                      "venceem=Vence em", "restante=Restante", "descoberto=A descoberto"});
}

void TInventoryRepo::FieldGetText(const TFieldValue& field, QString& text, bool displayText) {
    TBaseRepo::FieldGetText(field, text, displayText);
    // A null pointtype keeps the base text instead of being converted.
    if (field.FieldName().trimmed().toLower() == QLatin1String("pointtype") && !field.IsNull())
        text = EnumHelper::PointTypeToStr(field.AsInteger());
}

QString TInventoryRepo::FilterToSql(const TFilterProps& filter) {
    // e_s is a computed label, so it is turned into a condition on the sign of quantity. A value
    // that is not a whole number gives empty text. Example: "0" with "=" gives (i.quantity >= 0);
    // "1" with "<>" gives not(i.quantity < 0).
    if (filter.field.trimmed().toLower() != QLatin1String("e_s"))
        return TBaseRepo::FilterToSql(filter);
    static const QRegularExpression whole(QStringLiteral("^-?\\d+$"));
    const QString value = filter.value.trimmed();
    if (!whole.match(value).hasMatch())
        return {};
    return (filter.condition == QLatin1String("<>") ? QStringLiteral("not") : QString()) +
           QStringLiteral("(i.quantity ") +
           (value.toLongLong() == 0 ? QStringLiteral(">=") : QStringLiteral("<")) +
           QStringLiteral(" 0)");
}

std::unique_ptr<TInventoryModel> TInventoryRepo::GetModel(const QString& id) {
    // The expiry is read twice, once into storedExpiresAt, so Valid can tell whether the user
    // changed it.
    return ReadFirst<TInventoryModel>(
        // clang-format off
        QStringLiteral(
            "select ac.accountid, ac.clubid, i.expiresat storedexpiresat, i.* "
            "from %1 i "
            "inner join account_club ac on ac.id = i.accountclubid "
            "where i.id = %2")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(id)));
}

// movementday is the day of createdat, so the bound on createdat selects the same rows and lets
// the membership's index on createdat start at the day instead of walking back from the newest
// movement. The movement is found on its own before the join: joined first, the engine may start
// from the membership and read all of its movements. The last one is the last of the walk of
// the ledger (createdat, then quantity descending, then id): its moment is found by the index
// first, so that only the movements of that moment are sorted.
std::unique_ptr<TInventoryModel> TInventoryRepo::GetLastByDate(const QString& accountClubId,
                                                               TDateTime moveDate) {
    // A null day gives null bounds; comparing createdat with null matches no row, so the result is
    // an empty movement.
    const QString nextDay = moveDate.isNull()
                                ? QStringLiteral("null")
                                : DateToSql(TDateTime::fromDate(moveDate.date().addDays(1)));
    const QString sql =
        // clang-format off
        QStringLiteral(
            "select ac.accountid, ac.clubid, i.* "
            "from (select first 1 * "
            "from %1 i "
            "where i.accountclubid = %2 and i.isactive = 1 and i.createdat = ("
            "select first 1 m.createdat "
            "from %1 m "
            "where m.accountclubid = %2 and m.isactive = 1 and m.movementday <= %3 and m.createdat < %4 "
            "order by m.createdat desc) "
            "order by i.quantity, i.id desc) i "
            "inner join account_club ac on ac.id = i.accountclubid")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(accountClubId), DateToSql(moveDate), nextDay);
    // Outside a running transaction ReadFirst is used; inside one, the dataset is opened on the
    // current transaction so rows written earlier in it are seen.
    if (!TTransactionGuard::Running(context->Transacao()))
        return ReadFirst<TInventoryModel>(sql);
    auto last = std::make_unique<TInventoryModel>();
    TBaseData rows(context, context->Transacao());
    rows.Open(sql);
    THelperRtti::FillFromRow(*last, rows);
    return last;
}

// A plain debit of quantity K at the moment, as the trials write it.
void TInventoryRepo::InsertDebit(const QString& id, const QString& accountClubId,
                                 const QString& momentSql, double quantity) {
    // The quantity is negated, so 5 is stored as -5; the cost is 0 and the row is active, and the
    // database's checks apply as for any debit.
    context->SqlExec(
        // clang-format off
        QStringLiteral(
            "insert into %1 (id, accountclubid, createdat, quantity, cost, isactive) "
            "values (%2, %3, %4, %5, 0, 1)")
            // clang-format on
            .arg(tableName, TBaseContext::QuotedStr(id), TBaseContext::QuotedStr(accountClubId),
                 momentSql, TBaseContext::float_fb(-quantity)));
}

// A trial: the debit is written and the transaction always rolled back.
QString TInventoryRepo::ShortfallOf(const QString& accountClubId, TDateTime day, double quantity) {
    // !(quantity > 0) also rejects NaN; any of these cases gives an empty answer with no trial.
    if (accountClubId.trimmed().isEmpty() || day.isNull() || !(quantity > 0))
        return {};
    QString refusal;
    // The lambda always returns false, so the trial debit is rolled back. A database error that is
    // not a shortage refusal also ends with an empty refusal, because shortMessage returns nothing
    // for it.
    TTransactionGuard::RunIf(context->Transacao(), [&] {
        try {
            InsertDebit(NewId(), accountClubId, DateToSql(day), quantity);
        } catch (const Exception& error) {
            refusal = shortMessage(error.message(), TInventoryChange::Sale);
        }
        return false;
    });
    return refusal;
}

QString TExpiredShortfall::Question() const {
    // No text unless something is uncovered; amounts use three decimals.
    if (!(uncovered > 0))
        return {};
    return QStringLiteral("Na data da operação, %1 tem %2 K dentro da validade; %3 K ficam a "
                          "descoberto. Gravar assim mesmo?")
        .arg(membership, quantityText(valid), quantityText(uncovered));
}

bool TExpiredShortfall::Accepted() const {
    // Without a shortfall nothing is asked and the answer is yes; otherwise only a Yes reply
    // accepts.
    return !(uncovered > 0) || MsgConfirm(Question()) == mrYes;
}

QString TInventoryRepo::MembershipName(const QString& accountClubId) {
    // Gives "club - account" with both names trimmed.
    return context
        ->SqlScalar(
            // clang-format off
            QStringLiteral(
                "select trim(c.name) || ' - ' || trim(a.name) "
                "from account_club ac "
                "inner join club c on c.id = ac.clubid "
                "inner join account a on a.id = ac.accountid "
                "where ac.id = %1")
                // clang-format on
                .arg(TBaseContext::QuotedStr(accountClubId)))
        .AsString;
}

// The K of a membership's outgoing movements that no lot covers by the end of their own day:
// those still uncovered, and those a lot of a later day paid back.
double TInventoryRepo::UncoveredAtDayEnd(const QString& accountClubId) {
    const QString membership = TBaseContext::QuotedStr(accountClubId);
    // The first sum counts movements with an uncovered moment set, because the comparison skips
    // nulls. The second adds lot uses recorded on a later day than the outgoing movement they
    // paid.
    return context
               ->SqlScalar(QStringLiteral("select coalesce(sum(i.uncovered), 0) "
                                          "from inventory i "
                                          "where i.accountclubid = %1 "
                                          "and i.uncoveredat >= timestamp '0001-01-01 00:00:00'")
                               .arg(membership))
               .AsFloat +
           context
               ->SqlScalar(
                   // clang-format off
                   QStringLiteral(
                       "select coalesce(sum(u.quantity), 0) "
                       "from inventory_lot_use u "
                       "inner join inventory o on o.id = u.outid "
                       "where u.accountclubid = %1 "
                       "and cast(u.usedat as date) > cast(o.createdat as date)")
                       // clang-format on
                       .arg(membership))
               .AsFloat;
}

// The K of a membership's lots valid at the end of a day: lots of that day or before, not expired
// on it, with what they held then.
double TInventoryRepo::ValidAtDayEnd(const QString& accountClubId, TDateTime day) {
    // The day value is in days, so floor plus one is the next midnight: 45000.75 gives 45001.0.
    // Lots count if created before it and still open then; uses by movements from that moment on
    // are added back to restore what each lot held at day end.
    const QString nextDay = DateToSql(TDateTime(std::floor(day.value()) + 1));
    return context
        ->SqlScalar(
            // clang-format off
            QStringLiteral(
                "select coalesce(sum(l.lotleft + (select coalesce(sum(u.quantity), 0) "
                                                 "from inventory_lot_use u "
                                                 "inner join inventory o on o.id = u.outid "
                                                 "where u.lotid = l.id and o.createdat >= %2)), 0) "
                "from inventory l "
                "where l.accountclubid = %1 and l.isactive = 1 and l.quantity > 0 "
                "and l.createdat < %2 "
                "and inventory_lot_open_key(l.accountclubid, l.expiresat) >= %2")
                // clang-format on
                .arg(TBaseContext::QuotedStr(accountClubId), nextDay))
        .AsFloat;
}

TExpiredShortfall TInventoryRepo::ExpiredShortfallOf(const QString& accountClubId, TDateTime day,
                                                     double quantity) {
    TExpiredShortfall shortfall;
    if (accountClubId.trimmed().isEmpty() || day.isNull() || !(quantity > 0))
        return shortfall;
    // the last instant of the day: every lot of the day counts, none repays it the same day
    const TDateTime dayEnd(std::floor(day.value()) + 86399.0 / 86400.0);
    const QString probeId = NewId();
    TTransactionGuard::RunIf(context->Transacao(), [&] {
        try {
            InsertDebit(probeId, accountClubId, DateTimeToSql(dayEnd), quantity);
        } catch (const Exception& error) {
            // A shortage refusal means the change would be refused anyway, so an empty shortfall
            // is returned; any other error propagates.
            if (shortMessage(error.message(), TInventoryChange::Sale).isEmpty())
                throw;
            return false;
        }
        // The lot uses recorded for the probe at that instant are what the lots valid then gave
        // it.
        shortfall.valid =
            context
                ->SqlScalar(QStringLiteral("select coalesce(sum(u.quantity), 0) "
                                           "from inventory_lot_use u "
                                           "where u.outid = %1 "
                                           "and u.usedat = %2")
                                .arg(TBaseContext::QuotedStr(probeId), DateTimeToSql(dayEnd)))
                .AsFloat;
        // Example: 10 K asked, 7.5 given, 2.5 uncovered. A remainder below 0.0000005 is floating
        // error and is treated as none.
        shortfall.uncovered = quantity - shortfall.valid;
        if (shortfall.uncovered < 0.0000005)
            shortfall.uncovered = 0;
        shortfall.membership = MembershipName(accountClubId);
        return false;
    });
    return shortfall;
}

TExpiredShortfall TInventoryRepo::ExpiredShortfallOfChange(const QString& movementId, bool remove,
                                                           TDateTime newMoment) {
    TExpiredShortfall shortfall;
    // The model is read before the id is checked. Only an active movement with positive quantity,
    // a lot, is measured, and a move needs its new moment.
    const auto stored = GetModel(movementId);
    if (movementId.trimmed().isEmpty() || !stored || stored->id.isEmpty() ||
        !(stored->quantity > 0) || stored->isActive != 1 || (!remove && newMoment.isNull()))
        return shortfall;
    TTransactionGuard::RunIf(context->Transacao(), [&] {
        // Measured inside the same trial before the change, so the difference is only what this
        // change leaves uncovered.
        const double before = UncoveredAtDayEnd(stored->accountClubId);
        try {
            // Removal deactivates the row; a move rewrites createdat, and the database recomputes
            // its uses.
            context->SqlExec(
                QStringLiteral("update %1 set %2 where id = %3")
                    .arg(tableName,
                         remove ? QStringLiteral("isactive = 0")
                                : QStringLiteral("createdat = %1").arg(DateTimeToSql(newMoment)),
                         TBaseContext::QuotedStr(movementId)));
        } catch (const Exception& error) {
            if (shortMessage(error.message(), TInventoryChange::Credit).isEmpty())
                throw;
            return false;
        }
        shortfall.uncovered = UncoveredAtDayEnd(stored->accountClubId) - before;
        if (shortfall.uncovered < 0.0000005)
            shortfall.uncovered = 0;
        // Measured at the credit's own day for a removal, and at the new day for a move.
        shortfall.valid =
            ValidAtDayEnd(stored->accountClubId, remove ? stored->createdAt : newMoment);
        shortfall.membership = MembershipName(stored->accountClubId);
        return false;
    });
    return shortfall;
}

std::vector<TSaleCostChange> TInventoryRepo::TakeSaleCostChanges() {
    // The member is left empty, so a second call gets nothing until another committed write.
    return std::exchange(saleCostChanges, {});
}

void TInventoryRepo::TellSaleCostChanges() {
    const QString changed = SaleCostChangesText(TakeSaleCostChanges());
    if (!changed.isEmpty())
        MsgWarning(changed);
}

QString TInventoryRepo::SaleCostChangesText(const std::vector<TSaleCostChange>& changes) {
    if (changes.empty())
        return {};
    QStringList named;
    // At most five sales are named; with seven, the text ends with " e mais 2" before the final
    // period.
    for (size_t i = 0; i < changes.size() && i < 5; ++i)
        named << QStringLiteral("venda %1 (%2 → %3)")
                     .arg(changes[i].seq)
                     .arg(changes[i].before.format(), changes[i].after.format());
    QString text = QStringLiteral("O custo de %1 %2 mudou: %3")
                       .arg(changes.size())
                       .arg(changes.size() == 1 ? QStringLiteral("venda finalizada")
                                                : QStringLiteral("vendas finalizadas"),
                            named.join(QStringLiteral(", ")));
    if (changes.size() > 5)
        text += QStringLiteral(" e mais %1").arg(changes.size() - 5);
    return text + '.';
}

void TInventoryRepo::WriteMovements(const std::function<void()>& statements, bool commitTrasaction,
                                    TInventoryChange change) {
    // Only a shortage refusal is reworded, losing its property; other errors are rethrown
    // unchanged, so Write sees the failure either way.
    Write(
        [&] {
            try {
                statements();
            } catch (const Exception& error) {
                const QString refusal = shortMessage(error.message(), change);
                if (refusal.isEmpty())
                    throw;
                throw Exception(refusal);
            }
            std::vector<TSaleCostChange> changes;
            TBaseData followed(context, context->Transacao());
            // Read in the same transaction right after the statements; totals come as whole cents
            // to build Money exactly, ordered by sale number.
            followed.Open(
                // clang-format off
                QStringLiteral(
                    "select s.seq, cast(c.old_totalcost * 100 as bigint) before_cents, "
                    "cast(s.totalcost * 100 as bigint) after_cents "
                    "from sale_cost_change c "
                    "inner join sales s on s.id = c.salesid "
                    "where s.totalcost is distinct from c.old_totalcost "
                    "order by s.seq"));
            // clang-format on
            for (followed.First(); !followed.Eof(); followed.Next())
                changes.push_back(
                    {followed.fstr(QStringLiteral("seq")).toInt(),
                     Money::fromCents(followed.fstr(QStringLiteral("before_cents")).toLongLong()),
                     Money::fromCents(followed.fstr(QStringLiteral("after_cents")).toLongLong())});
            // The vector is copied into the callback because the local ends with this lambda; a
            // rollback clears the list instead of keeping stale changes.
            TTransactionGuard::AtEnd(context->Transacao(), [this, changes](bool committed) {
                saleCostChanges = committed ? changes : std::vector<TSaleCostChange>();
            });
        },
        commitTrasaction);
}

bool TInventoryRepo::Post(TInventory& payload, bool commitTrasaction) {
    payload.historic = FitHistoric(payload.historic);
    // a figure that is not a number would reach the statement as text
    if (!std::isfinite(payload.quantity) || !std::isfinite(payload.cost))
        throw Exception(kQuantityMessage);
    WriteMovements(
        [&] {
            // Both the membership stored now for the id and the payload's are locked, so moving a
            // movement between memberships locks both; a new movement locks only its own.
            LockOwners(StoredMembership(QStringLiteral("id"), payload.id) << payload.accountClubId);
            PostRows(std::vector<TInventory*>{&payload}, false);
        },
        commitTrasaction, changeOf(payload));
    return true;
}

QStringList TInventoryRepo::StoredMembership(const QString& column, const QString& value) {
    // A blank value runs no query and locks nothing.
    if (value.trimmed().isEmpty())
        return {};
    return GetIds(QStringLiteral("select distinct accountclubid id from %1 where %2 = %3")
                      .arg(tableName, column, TBaseContext::QuotedStr(value)));
}

bool TInventoryRepo::PostRange(const std::vector<std::unique_ptr<TInventoryModel>>& payload,
                               bool commitTrasaction) {
    bool result = false;
    // Each movement is written and committed or not on its own, and the result is the last one's.
    // An exception stops the loop, leaving earlier committed movements written.
    for (const auto& movement : payload)
        result = Post(*movement, commitTrasaction);
    return result;
}

bool TInventoryRepo::PostManual(TInventoryModel& payload) {
    // The date rules come first, so their message wins over the quantity message.
    RefuseInvalid(payload);
    if (payload.quantity == 0 || !std::isfinite(payload.quantity))
        throw Exception(kQuantityMessage);
    if (!payload.IsGenerated())
        payload.cost = std::abs(payload.totalCost.toDouble() / payload.quantity);
    return Post(payload, true);
}

bool TInventoryRepo::PostCredit(TInventoryModel& payload) {
    RefuseInvalid(payload);
    if (!(payload.quantity > 0))
        throw Exception(kQuantityMessage);
    // The plan's value for the whole credit becomes a value per 1K: 900 for 30 K gives 30.
    payload.cost = payload.cost / payload.quantity;
    return Post(payload, true);
}

bool TInventoryRepo::Remove(const QString& id) {
    // Committed; Credit means a refusal carries no arrival hint.
    WriteMovements(
        [&] {
            LockOwners(StoredMembership(QStringLiteral("id"), id));
            Deactivate(id);
        },
        true, TInventoryChange::Credit);
    return true;
}

// The points that left go back before those that came in leave, so that a batch whose points
// were partly sold since is refused only when the membership really falls short.
bool TInventoryRepo::RemoveByBatchId(const QString& batchId, bool commitTrasaction) {
    WriteMovements(
        [&] {
            LockOwners(StoredMembership(QStringLiteral("batchid"), batchId));
            // Every row of the batch is set inactive, whatever its current state.
            for (const QString& sign : {QStringLiteral("<"), QStringLiteral(">=")})
                context->SqlExec(
                    QStringLiteral(
                        "update %1 set isactive = 0 where batchid = %2 and quantity %3 0")
                        .arg(tableName, TBaseContext::QuotedStr(batchId), sign));
        },
        commitTrasaction, TInventoryChange::Credit);
    return true;
}

void TInventoryRepo::RemoveBySalesId(const QString& salesId) {
    WriteMovements(
        [&] {
            LockOwners(StoredMembership(QStringLiteral("salesid"), salesId));
            // Only active rows change; the commit is left to the caller.
            context->SqlExec(
                QStringLiteral("update %1 set isactive = 0 where salesid = %2 and isactive = 1")
                    .arg(tableName, TBaseContext::QuotedStr(salesId)));
        },
        false, TInventoryChange::Credit);
}
