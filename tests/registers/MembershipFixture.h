/*
 * Adds to the finance fixture quick access to the singleton repos of holders, clubs, memberships,
 * plans, recurrences, cards and invoices. It also adds builders that post a membership, a card or
 * a committed card purchase and return the new id. Tests chain these builders: an account and a
 * club make a membership, an account makes a card, and a card takes purchases.
 */
#pragma once

#include "../finance/FinanceFixture.h"
#include "RegisterRows.h"

#include "cards/AcCardInvoiceRepo.h"
#include "cards/AccountCardRepo.h"
#include "finance/FinancialRecurrenceRepo.h"
#include "registers/AcClubSignatureRepo.h"
#include "registers/AccountClubRepo.h"
#include "registers/AccountRepo.h"
#include "registers/ClubRepo.h"

// The finance book with holders, clubs, memberships and cards at hand.
class MembershipTest : public FinanceTest {
protected:
    TAccountsRepo& accounts() { return *TSingleton<TAccountsRepo>::GetInstance(); }
    TClubsRepo& clubs() { return *TSingleton<TClubsRepo>::GetInstance(); }
    TAccountClubRepo& memberships() { return *TSingleton<TAccountClubRepo>::GetInstance(); }
    TAcClubSignatureRepo& signatures() { return *TSingleton<TAcClubSignatureRepo>::GetInstance(); }
    TFinancialRecurrenceRepo& recurrences() {
        return *TSingleton<TFinancialRecurrenceRepo>::GetInstance();
    }
    TAccountCardRepo& cards() { return *TSingleton<TAccountCardRepo>::GetInstance(); }
    TAcCardInvoiceRepo& invoices() { return *TSingleton<TAcCardInvoiceRepo>::GetInstance(); }

    // Post fills membership.id, and signedAt defaults to 2 January 2024, so tests that ignore it
    // still get a date.
    QString newMembership(const QString& accountId, const QString& clubId,
                          TDateTime signedAt = Day(2024, 1, 2)) {
        TAccountClub membership;
        membership.accountid = accountId;
        membership.clubid = clubId;
        membership.signedat = signedAt;
        memberships().Post(membership);
        return membership.id;
    }
    QString newCard(const QString& accountId, const QString& name, int closeDay, int dueDay,
                    const char* limit = "1000.00") {
        TAccountCard card;
        card.accountid = accountId;
        card.name = name;
        // Close and due days are narrowed to qint16, as the model holds them.
        card.closeDay = qint16(closeDay);
        card.dueDay = qint16(dueDay);
        // The limit is typed as decimal text, 1000.00 by default.
        card.creditLimit = M(limit);
        cards().Post(card);
        return card.id;
    }
    // an open card forecast, committed
    QString newCardPurchase(const QString& cardId, Money amount, TDateTime due,
                            const QString& historic, EnumPlanDirection direction = goOut) {
        TFinancialForecast forecast;
        forecast.direction = qint16(direction);
        // Booked against the finance fixture's expense plan.
        forecast.planId = expense;
        forecast.amount = amount;
        forecast.dueAt = due;
        // The purchase day is one month before the due day, so a due date of 10/05 gives 10/04.
        forecast.eventDay = IncMonth(due, -1);
        forecast.historic = historic;
        // A single installment out of one.
        forecast.installment = 1;
        forecast.quantityInstallments = 1;
        forecast.accountCardId = cardId;
        forecasts().Post(forecast, true);
        return forecast.id;
    }
    // the display texts of a grid's current row, by column name
    static QString shown(TBaseData* data, const char* column) {
        const int index = data->FieldIndex(QLatin1String(column));
        // A missing column gives a readable "<no column x>" text instead of reading index -1, so a
        // failed assertion names the column.
        return index < 0 ? QString("<no column %1>").arg(column)
                         : data->DisplayText(data->CurrentRow(), index);
    }
};
