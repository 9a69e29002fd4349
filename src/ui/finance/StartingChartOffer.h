#pragma once

// A database whose chart of accounts is empty cannot take a purchase or a sale.
namespace StartingChartOffer {

// Offers ("Sim"/"Não") the accounts a miles reseller starts with when the chart is empty, and
// writes them on "Sim"; a failure is shown.
void OfferWhenEmpty();

} // namespace StartingChartOffer
