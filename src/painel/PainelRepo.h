#pragma once

#include "base/Money.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

// The stock of a club at the end of the day: its memberships' K and their cost.
struct TPainelClubStock {
    QString clubName;
    double thousands = 0;
    Money cost; // each membership's K at its average, rounded to the cent, then summed
};

// Payables of a span: how many and how much.
struct TPainelDue {
    int count = 0;
    Money amount;
};

// Where the balance of every bank and cash account goes in the days ahead.
struct TPainelProjection {
    QDate until; // the last day looked at
    bool goesNegative = false;
    QDate day;     // the first day below zero, or else the day of the lowest balance
    Money balance; // that day's balance
};

// A membership of a club with a limit of passengers (CPFs) per period.
struct TPainelCpfSlots {
    QString accountClubId;
    QString clubName;
    QString holderName;
    int used = 0;
    int limit = 0;
    QDate periodStart; // the first day its count takes in; null when it never restarts
};

// Points whose lots expire within 30 days, and those already expired and not written off.
struct TPainelExpiring {
    double thousands = 0;
    int lots = 0;
    int memberships = 0;
    double expiredThousands = 0;
};

// One day of the projection: what is expected that day and the balance at its end. The first
// day also takes what fell due before it.
struct TPainelProjectedDay {
    QDate day;
    Money forecastIn;
    Money forecastOut;
    Money recurrences; // expected recurrences in, less those out
    Money balance;
};

// The figures of the Painel, all read at one instant.
struct TPainelFigures {
    QDate day;
    std::vector<TPainelClubStock> stock; // by club name
    Money monthProfit;                   // the sales finished from the 1st of day's month to day
    int monthSales = 0;
    TPainelDue overdue;  // open payables due before day
    TPainelDue within7;  // due from day to day + 7
    TPainelDue within30; // due from day to day + 30
    TPainelProjection projection;
    TPainelExpiring expiring;
    std::vector<TPainelCpfSlots> cpfSlots; // the most used first
};

// Reads the Painel's figures in one read-only snapshot, taking no lock: the figures agree with
// each other whatever other users write meanwhile.
class TPainelRepo {
public:
    // how many days ahead the projection looks
    static constexpr int kProjectionDays = 90;

    TPainelFigures Read(QDate day);
    // The projection's path day by day, from day to day + kProjectionDays.
    std::vector<TPainelProjectedDay> ProjectedDays(QDate day);

    // for the tests: runs between two figures of a read
    static std::function<void()> BetweenFigures;
};
