/*
 * Pairs pending statement lines with open forecasts. Run checks the account and the tolerance,
 * reads the pending lines, then the open forecasts due between the earliest line's day minus the
 * tolerance and the latest's plus it. Propose groups the forecasts by direction and amount, sorts
 * each group by due day, and for each line scans only its window, taking the best-ranked forecast
 * not yet proposed.
 */
#include "StatementMatcher.h"

#include "base/Exception.h"
#include "data/BaseSingleton.h"
#include "data/EnumTypes.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <tuple>

namespace {

// forecasts that can record a line: one direction, one amount
qint64 BucketOf(qint16 direction, qint64 cents) {
    // Combines direction and cents into one hash key for the buckets.
    return cents * 2 + direction;
}

} // namespace

std::vector<TStatementProposal> TStatementMatcher::Run(const QString& bankPlanId,
                                                       int toleranceDays) {
    if (bankPlanId.trimmed().isEmpty())
        throw Exception(QStringLiteral("Escolha a conta bancária do extrato."));
    if (toleranceDays < 0 || toleranceDays > kMaxTolerance)
        throw Exception(QStringLiteral("A tolerância vai de 0 a 30 dias."));
    TBankStatementRepo* repo = TSingleton<TBankStatementRepo>::GetInstance();
    const std::vector<TPendingLine> lines = repo->PendingLines(bankPlanId);
    if (lines.empty())
        return {};
    // minmax_element needs a non-empty range, which the check above ensures.
    const auto [first, last] = std::minmax_element(
        lines.begin(), lines.end(),
        [](const TPendingLine& a, const TPendingLine& b) { return a.postedAt < b.postedAt; });
    return Propose(lines,
                   repo->OpenForecasts(first->postedAt.addDays(-toleranceDays),
                                       last->postedAt.addDays(toleranceDays)),
                   toleranceDays);
}

std::vector<TStatementProposal>
TStatementMatcher::Propose(const std::vector<TPendingLine>& lines,
                           const std::vector<TOpenForecast>& forecasts, int toleranceDays) {
    // per direction and amount, by due day: a line looks only at its days' window
    QHash<qint64, std::vector<const TOpenForecast*>> buckets;
    for (const TOpenForecast& forecast : forecasts)
        buckets[BucketOf(forecast.direction, forecast.amount.cents())].push_back(&forecast);
    const auto byDueDay = [](const TOpenForecast* a, const TOpenForecast* b) {
        return a->dueAt < b->dueAt;
    };
    for (auto& bucket : buckets)
        std::sort(bucket.begin(), bucket.end(), byDueDay);

    // A forecast taken by one line is skipped for every later line, so the lines' order decides
    // who gets it.
    QSet<const TOpenForecast*> proposed;
    std::vector<TStatementProposal> proposals;
    for (const TPendingLine& line : lines) {
        // A negative line is money out and any other money in; the bucket is looked up by the
        // absolute cents.
        const qint16 direction = line.amount < Money() ? qint16(goOut) : qint16(goIn);
        const auto bucket = buckets.constFind(BucketOf(direction, line.amount.abs().cents()));
        if (bucket == buckets.constEnd())
            continue;
        // Example: tolerance 4, a line on day 10 and free forecasts due on days 8 and 13 give
        // distances 2 and 3, so day 8 wins.
        const auto rank = [&](const TOpenForecast* forecast) {
            return std::tuple(std::abs(line.postedAt.daysTo(forecast->dueAt)), forecast->dueAt,
                              forecast->seq);
        };
        // lower_bound compares forecast pointers, so a placeholder forecast carries the window's
        // first day.
        TOpenForecast windowStart;
        windowStart.dueAt = line.postedAt.addDays(-toleranceDays);
        const QDate windowEnd = line.postedAt.addDays(toleranceDays);
        const TOpenForecast* best = nullptr;
        // The bucket is sorted by due day, so the scan starts at the window's first day and stops
        // past its last.
        for (auto at = std::lower_bound(bucket->begin(), bucket->end(), &windowStart, byDueDay);
             at != bucket->end() && (*at)->dueAt <= windowEnd; ++at)
            if (!proposed.contains(*at) && (!best || rank(*at) < rank(best)))
                best = *at;
        if (!best)
            continue;
        proposed.insert(best);
        proposals.push_back({line, *best});
    }
    return proposals;
}
