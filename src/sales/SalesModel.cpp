/*
 * Holds the editing models of a sale: lines with their membership names, payments with the plan
 * and card they point to, and the sale owning both. Costing runs in order: each line's UpdateCost
 * sets its cost from the inventory, then UpdateTotalCost sums lines, fees and receipts and gives
 * each line a share of the net receipts as its price, with shareCents splitting the cents.
 * MakeAndGetInventory turns lines into stock movements, and each Valid reports the first failing
 * check.
 */
#include "SalesModel.h"

#include "base/AcceptedDates.h"
#include "base/UserLocale.h"
#include "data/EnumTypes.h"
#include "data/HelperUtils.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <numeric>

KESTRAM_PROPERTIES(TSaleMilesModel, TSaleMiles, PUBLIC(clubName), PUBLIC(accountName),
                   PUBLIC(accountClubName))
KESTRAM_PROPERTIES(TSalePaymentModel, TSalePayment, PUBLIC(planName), PUBLIC(kindName),
                   PUBLIC(cardName))
KESTRAM_PROPERTIES(TSalesModel, TSale, PUBLIC(finished))

namespace {

// Cents shared in proportion to weights: each share cut down to the cent, the cents left over
// to the largest remainders, so that the shares add up to the rounded whole exactly.
std::vector<qint64> shareCents(long double whole, const std::vector<long double>& weights) {
    // When every weight is zero, e.g. lines of zero quantity, each share stays zero.
    const long double weightSum = std::accumulate(weights.begin(), weights.end(), 0.0L);
    std::vector<qint64> shares(weights.size(), 0);
    if (weightSum == 0)
        return shares;
    std::vector<long double> remainders(weights.size());
    long double exactSum = 0;
    qint64 given = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
        // Example: whole 1000 over weights 1, 1, 1 gives exact 333.33 each and floors of 333, so
        // given is 999 and target 1000; the one spare cent goes to index 0, because equal
        // remainders keep their order under stable_sort: 334, 333, 333.
        const long double exact = whole * weights[i] / weightSum;
        exactSum += exact;
        shares[i] = qint64(std::floor(exact));
        remainders[i] = exact - shares[i];
        given += shares[i];
    }
    const qint64 target = Money::fromDouble(double(exactSum / 100)).cents();
    std::vector<size_t> order(weights.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return remainders[a] > remainders[b]; });
    // Spare cents go one per share in order of largest remainder, for as long as the target
    // exceeds what the floors gave.
    for (qint64 left = target - given, k = 0; left > 0; --left, ++k)
        ++shares[order[size_t(k) % order.size()]];
    return shares;
}

} // namespace

// ---- lines ------------------------------------------------------------------------------

void TSaleMilesModel::setAccClub(const TAccountClubModel& membership) {
    clubName = membership.clubName;
    accountName = membership.accountName;
    NameFromParts();
}

void TSaleMilesModel::NameFromParts() {
    accountClubName = QStringLiteral(" %1 - %2").arg(clubName, accountName);
}

void TSaleMilesModel::UpdateCost(double inventoryCost) {
    // Quantity is in K and cost is per 1K, so 10K at 25.5 gives a total cost of 255. Profit uses
    // the current price, which UpdateTotalCost later replaces.
    cost = inventoryCost;
    totalCost = Money::fromDouble(cost * quantity);
    profit = price - totalCost;
}

bool TSaleMilesModel::Valid(QString& error) const {
    // A standalone line also needs a price above zero; inside a sale the price is derived, so the
    // sale checks only ValidInSale.
    if (!ValidInSale(error))
        return false;
    if (price > Money())
        return true;
    error = QStringLiteral("Preço deve ser maior que zero");
    return false;
}

bool TSaleMilesModel::ValidInSale(QString& error) const {
    // The membership is checked before the quantity; the quantity check also refuses NaN and
    // infinities, since NaN > 0 is false.
    if (accountClubId.trimmed().isEmpty())
        error = QStringLiteral("Nenhum clube selecionado");
    else if (!(quantity > 0) || !std::isfinite(quantity))
        error = QStringLiteral("Quantidade deve ser maior que zero");
    else
        return true;
    return false;
}

// ---- payments ---------------------------------------------------------------------------

void TSalePaymentModel::setPlan(std::shared_ptr<const TPlanTypeModel> value) {
    Fplan = std::move(value);
    planName = Fplan ? Fplan->name : QString();
    kindName = Fplan ? EnumHelper::KindToStr(Fplan->kind) : QString();
}

void TSalePaymentModel::setCreditCard(std::shared_ptr<const TAccountCardModel> value) {
    FcreditCard = std::move(value);
    cardName = FcreditCard && !FcreditCard->id.isEmpty() ? FcreditCard->name : QString();
}

TDateTime TSalePaymentModel::firstInstallment(TDateTime baseDate) const {
    const auto afterDays = [&](int days) { return TDateTime(baseDate.value() + days); };
    // With no plan, the due date is daysToPay after baseDate. A revenue plan, or any payment
    // without a real card, falls due 30 days out when it has installments (e.g. 3 installments
    // gives 30 days) and daysToPay out otherwise. An expense on a card follows the card's own
    // rule.
    if (!Fplan)
        return afterDays(daysToPay);
    // "Nenhum" is a card without id: no card
    if (Fplan->kind == kRevenue || !FcreditCard || FcreditCard->id.isEmpty())
        return afterDays(installments != 0 ? 30 : daysToPay);
    return FcreditCard->firstInstallment(baseDate);
}

bool TSalePaymentModel::Valid(QString& error) const {
    // The first failure sets error, in this order: plan, then a positive amount, then
    // installments. An expense on a card needs at least one installment; any other payment with a
    // loaded plan needs zero or more; without a loaded plan, installments go unchecked.
    if (planId.trimmed().isEmpty())
        error = QStringLiteral("Nenhum plano de contas selecionado");
    else if (amount <= Money())
        error = QStringLiteral("Valor deve ser maior que zero");
    else if (Fplan && Fplan->kind == kExpense && !accountCardId.trimmed().isEmpty() &&
             installments <= 0)
        error = QStringLiteral("Parcela deve ser maior que zero");
    else if (Fplan && !(Fplan->kind == kExpense && !accountCardId.trimmed().isEmpty()) &&
             installments < 0)
        error = QStringLiteral("Parcela deve ser maior ou igual a zero");
    else
        return true;
    return false;
}

// ---- the sale ---------------------------------------------------------------------------

void TSalesModel::UpdateTotalCost() {
    total = Money();
    totalCost = Money();
    Money fees;
    Money linesCost;
    for (const auto& line : miles)
        linesCost += line->totalCost;
    totalCost = linesCost;
    for (const auto& payment : payments) {
        // Payments whose plan is not loaded count neither as fee nor as receipt.
        if (!payment->plan())
            continue;
        if (payment->plan()->kind == kExpense) {
            totalCost += payment->amount;
            fees += payment->amount;
        } else if (payment->plan()->kind == kRevenue) {
            total += payment->amount;
        }
    }
    // With no lines, the totals are still set and only the price sharing is skipped.
    if (miles.empty())
        return;
    // the receipts net of fees, shared by the lines' part of the whole cost (lines and fees);
    // points that cost nothing share it by their quantities
    const long double net = (total - fees).cents();
    std::vector<long double> weights;
    long double whole = net;
    // When every line costs nothing, the whole net is shared by quantity, e.g. 10K and 30K get a
    // quarter and three quarters.
    if (linesCost.isZero()) {
        for (const auto& line : miles)
            weights.push_back(line->quantity);
    } else {
        for (const auto& line : miles)
            weights.push_back(line->totalCost.cents());
        // Worked: lines cost 300.00 and 100.00, with one 40.00 fee and one 500.00 receipt, so
        // total is 500 and totalCost 440. Net is 46000 cents and whole is 46000 × 40000 / 44000 ≈
        // 41818.18. The shares 31363.64 and 10454.55 floor to 31363 and 10454, and the spare cent
        // goes to the larger remainder, giving prices 313.64 and 104.54.
        whole = net * linesCost.cents() / totalCost.cents();
    }
    const std::vector<qint64> prices = shareCents(whole, weights);
    for (size_t i = 0; i < miles.size(); ++i) {
        miles[i]->price = Money::fromCents(prices[i]);
        miles[i]->profit = miles[i]->price - miles[i]->totalCost;
    }
}

std::vector<std::unique_ptr<TInventoryModel>> TSalesModel::MakeAndGetInventory() const {
    std::vector<std::unique_ptr<TInventoryModel>> movements;
    const QString buyer = client.nickName.trimmed().isEmpty() ? client.name : client.nickName;
    for (const auto& line : miles) {
        // Lines are grouped by membership: the first line of each creates the movement and later
        // ones only add to its quantity, which abs keeps negative, e.g. -10 after a 10K line
        // becomes -15 after a 5K line.
        auto found = std::find_if(movements.begin(), movements.end(), [&](const auto& movement) {
            return movement->accountClubId == line->accountClubId;
        });
        if (found == movements.end()) {
            auto movement = std::make_unique<TInventoryModel>();
            movement->accountClubId = line->accountClubId;
            movement->salesId = id;
            // The history names only the first line's quantity, printed in the user's locale with
            // up to 15 significant digits, and the buyer is the nickname unless it is blank.
            movement->historic =
                FitHistoric(QStringLiteral("Venda %1K - %2 ")
                                .arg(UserLocale().toString(line->quantity, 'g', 15), buyer));
            movement->createdAt = soldAt;
            movement->cost = line->cost;
            movement->pointType = ptSale;
            movement->passagerCount = line->passagerCount;
            movements.push_back(std::move(movement));
            found = movements.end() - 1;
        }
        (*found)->quantity = -(std::abs((*found)->quantity) + line->quantity);
    }
    return movements;
}

bool TSalesModel::Valid(QString& error) const {
    QString property;
    return Valid(error, property);
}

bool TSalesModel::Valid(QString& error, QString& property) const {
    // Dates out of range are reported first, with the offending property's name; for every other
    // failure, property stays empty.
    property = FirstDayOutOfRange({{soldAt, "soldAt"}, {finishedAt, "finishedAt"}});
    if (!property.isEmpty()) {
        error = QLatin1String(kDateOutOfRange);
        return false;
    }
    // The remaining checks stop at the first failure; lines are checked without their price, then
    // payments, and all_of stops at the first failing one so error keeps its message. A sale with
    // no lines passes the line checks.
    if (clientId.trimmed().isEmpty())
        error = QStringLiteral("Nenhum cliente selecionado");
    else if (soldAt.isNull())
        error = QStringLiteral("Data da deve ser preenchida");
    else if (payments.empty())
        error = QStringLiteral("Nenhum registro financeiro informado");
    else if (finished && finishedAt.isNull())
        error = QStringLiteral("Data de fechamento deve ser informada");
    else
        return std::all_of(miles.begin(), miles.end(),
                           [&](const auto& line) { return line->ValidInSale(error); }) &&
               std::all_of(payments.begin(), payments.end(),
                           [&](const auto& payment) { return payment->Valid(error); });
    return false;
}
