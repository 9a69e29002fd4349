#include "WriteOffExpiredUseCase.h"

#include "InventoryRepo.h"
#include "base/UserLocale.h"
#include "data/BaseContext.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"
#include "data/TransactionGuard.h"

#include <QSet>
#include <cmath>
#include <map>

std::function<void(int)> TWriteOffExpiredUseCase::LossWritten;

namespace {

// a K figure kept to the point
double toPoint(double thousands) {
    return std::round(thousands * 1000) / 1000;
}

QString kText(double thousands) {
    return UserLocale().toString(thousands, 'f', 3);
}

TBaseContext* context() {
    return TSingleton<TBaseContext>::GetInstance();
}

// Every lot that may need its loss written, changed or removed on the day: the lots still
// holding points whose real expiry has come (reached through the index on openexpiry), and
// the lots named by an active loss. With what the lot held at its expiry: what it holds now
// plus what its own losses took (a loss takes from its lot alone; what it lacked is uncovered).
const QString kCandidates = QStringLiteral(
    // clang-format off
    "select l.id, l.accountclubid, l.movementday, l.isactive, "
    "inventory_lot_expiry(l.accountclubid, l.expiresat) expiry, l.lotleft, "
    "coalesce((select sum(-o.quantity - o.uncovered) "
    "from inventory o "
    "where o.lotid = l.id and o.isactive = 1 and o.pointtype = %2), 0) taken "
    "from (select o.id "
    "from account_club ac "
    "inner join inventory o on o.accountclubid = ac.id and o.openexpiry >= date '0001-01-01' "
    "and o.openexpiry <= %1 "
    // named: left to itself the optimizer reads every movement of each membership
    "plan join (ac natural, o index (ix_inventory_open)) "
    "union "
    "select o.lotid "
    "from account_club ac "
    "inner join inventory o on o.accountclubid = ac.id and o.pointtype = %2 "
    "where o.lotid is not null and o.isactive = 1) c "
    "inner join inventory l on l.id = c.id "
    "order by l.accountclubid, 5, l.createdat, l.id");
// clang-format on

const QString kLosses = QStringLiteral(
    // clang-format off
    "select o.id, o.lotid, -o.quantity k, o.createdat "
    "from account_club ac "
    "inner join inventory o on o.accountclubid = ac.id and o.pointtype = %1 "
    "where o.lotid is not null and o.isactive = 1 "
    "order by o.lotid, o.createdat, o.id");
// clang-format on

} // namespace

bool TExpiredLot::LossMatches() const {
    if (!NeedsLoss())
        return lossId.isEmpty();
    return !lossId.isEmpty() && std::abs(lossK - held) < 0.0005 && lossAt == expiry;
}

std::vector<TExpiredLot> TWriteOffExpiredUseCase::Unsettled(TDateTime day) {
    TBaseContext* db = context();
    const QString dayLiteral = TBaseContext::date_fb(TDateTime::fromDate(day.date()));
    std::map<QString, std::vector<std::pair<QString, std::pair<double, TDateTime>>>> lossesOf;
    {
        TBaseData losses(db, db->Transacao());
        losses.Open(kLosses.arg(int(ptExpiry)));
        for (losses.First(); !losses.Eof(); losses.Next())
            lossesOf[losses.fstr(QStringLiteral("lotid"))].push_back(
                {losses.fstr(QStringLiteral("id")),
                 {losses.ffloat(QStringLiteral("k")), losses.fdatet(QStringLiteral("createdat"))}});
    }
    std::vector<TExpiredLot> unsettled;
    TBaseData lots(db, db->Transacao());
    lots.Open(kCandidates.arg(dayLiteral).arg(int(ptExpiry)));
    for (lots.First(); !lots.Eof(); lots.Next()) {
        TExpiredLot lot;
        lot.lotId = lots.fstr(QStringLiteral("id"));
        lot.accountClubId = lots.fstr(QStringLiteral("accountclubid"));
        lot.entryDay = lots.fdate(QStringLiteral("movementday"));
        const bool expired = lots.fint(QStringLiteral("isactive")) == 1 &&
                             !lots.fnull(QStringLiteral("expiry")) &&
                             lots.fdate(QStringLiteral("expiry")).date() <= day.date();
        if (expired) {
            lot.expiry = lots.fdate(QStringLiteral("expiry"));
            lot.held = toPoint(lots.ffloat(QStringLiteral("lotleft")) +
                               lots.ffloat(QStringLiteral("taken")));
        }
        const auto& losses = lossesOf[lot.lotId];
        for (size_t i = 0; i < losses.size(); ++i) {
            if (i == 0) {
                lot.lossId = losses[i].first;
                lot.lossK = losses[i].second.first;
                lot.lossAt = losses[i].second.second;
            } else {
                lot.extraLosses << losses[i].first;
            }
        }
        if (!lot.Settled())
            unsettled.push_back(lot);
    }
    return unsettled;
}

QString TWriteOffExpiredUseCase::LossHistoric(const TExpiredLot& lot) {
    return QStringLiteral("Vencimento do lote de %1 (%2 K)")
        .arg(lot.entryDay.date().toString(QStringLiteral("dd/MM/yyyy")), kText(lot.held));
}

namespace {

// the cost per 1K a loss at that moment leaves at
double averageAt(const QString& accountClubId, TDateTime moment) {
    TBaseData average(context(), context()->Transacao());
    average.Open(QStringLiteral("select averagecost from inventory_average_at(%1, %2)")
                     .arg(TBaseContext::QuotedStr(accountClubId), TBaseContext::datet_fb(moment)));
    return average.IsEmpty() ? 0 : average.ffloat(QStringLiteral("averagecost"));
}

Money costOf(double thousands, double costPer1K) {
    return Money::fromDouble(thousands * costPer1K);
}

// what the loss of the lot is: its K on the expiry day at 00:00, at the average of that moment
void fillLoss(TInventory& loss, const TExpiredLot& lot) {
    loss.createdAt = lot.expiry;
    loss.quantity = -lot.held;
    loss.cost = averageAt(lot.accountClubId, lot.expiry);
    loss.totalCost = costOf(lot.held, loss.cost);
    loss.historic = TWriteOffExpiredUseCase::LossHistoric(lot);
}

// in this transaction, where the loss may have been written already
void correctLoss(const TExpiredLot& lot) {
    TInventory loss;
    fillLoss(loss, lot);
    context()->SqlExec(
        // clang-format off
        QStringLiteral(
            "update inventory "
            "set createdat = %1, quantity = %2, cost = %3, totalcost = %4, historic = %5 "
            "where id = %6")
            // clang-format on
            .arg(TBaseContext::datet_fb(loss.createdAt), TBaseContext::float_fb(loss.quantity),
                 TBaseContext::float_fb(loss.cost), loss.totalCost.toSql(),
                 TBaseContext::QuotedStr(loss.historic), TBaseContext::QuotedStr(lot.lossId)));
}

} // namespace

// read in a run of its own that is rolled back, so that the shared transaction is left as found
TWriteOffPreview TWriteOffExpiredUseCase::Preview(TDateTime day) {
    TWriteOffPreview preview;
    TTransactionGuard::RunIf(context()->Transacao(), [&] {
        QSet<QString> memberships;
        const std::vector<TExpiredLot> lots = Unsettled(day);
        for (const TExpiredLot& lot : lots) {
            memberships.insert(lot.accountClubId);
            const bool hadLoss = !lot.lossId.isEmpty();
            const double cost =
                averageAt(lot.accountClubId, lot.NeedsLoss() ? lot.expiry : lot.lossAt);
            preview.quantity += lot.held - (hadLoss ? lot.lossK : 0);
            preview.amount +=
                costOf(lot.held, cost) - (hadLoss ? costOf(lot.lossK, cost) : Money());
        }
        preview.lots = int(lots.size());
        preview.memberships = int(memberships.size());
        return false;
    });
    return preview;
}

QString TWriteOffExpiredUseCase::Question(const TWriteOffPreview& preview) {
    return QStringLiteral("Baixar %1 lote(s) vencido(s) de %2 conta(s): %3 K, R$ %4 ao custo "
                          "médio do dia de cada vencimento?")
        .arg(preview.lots)
        .arg(preview.memberships)
        .arg(kText(preview.quantity), preview.amount.format());
}

QString TWriteOffExpiredUseCase::ResultText(int lots) {
    return lots == 0 ? QStringLiteral("Nenhum lote vencido a baixar.")
                     : QStringLiteral("%1 lote(s) baixado(s).").arg(lots);
}

bool TWriteOffExpiredUseCase::Run(TDateTime day) {
    written = 0;
    context(); // connected first, so that the run is guarded by its transaction
    return Attempt(QStringLiteral("TWriteOffExpiredUseCase"), QString(), [&] {
        TInventoryRepo* inventory = TSingleton<TInventoryRepo>::GetInstance();
        QStringList owners;
        for (const TExpiredLot& lot : Unsettled(day))
            owners << lot.accountClubId;
        owners.removeDuplicates();
        TTransactionGuard::LockOwners(context(), owners);
        QSet<QString> touched;
        // a loss moved or resized can change what another lot of the membership held, which
        // the walk shows at once: read again until everything is settled
        for (int round = 0; round < 3; ++round) {
            const std::vector<TExpiredLot> lots = Unsettled(day);
            if (lots.empty())
                break;
            for (const TExpiredLot& lot : lots) {
                if (!owners.contains(lot.accountClubId))
                    continue; // appeared since the lock: the next run writes it off
                for (const QString& extra : lot.extraLosses)
                    inventory->Remove(extra);
                if (!lot.NeedsLoss()) {
                    if (!lot.lossId.isEmpty())
                        inventory->Remove(lot.lossId);
                } else if (lot.lossId.isEmpty()) {
                    TInventoryModel loss;
                    loss.accountClubId = lot.accountClubId;
                    loss.lotId = lot.lotId;
                    loss.pointType = qint16(ptExpiry);
                    fillLoss(loss, lot);
                    inventory->Post(loss, false);
                } else if (!lot.LossMatches()) {
                    correctLoss(lot);
                }
                touched.insert(lot.lotId);
                if (LossWritten)
                    LossWritten(int(touched.size()));
            }
        }
        written = int(touched.size());
        return true;
    });
}
