#pragma once

#include "base/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <vector>

// One transaction of a bank statement, as the bank identifies it.
struct TOfxLine {
    QString fitId; // the database compares its UTF-8 byte for byte
    QDate postedAt;
    Money amount;       // signed: negative leaves the account
    int occurrence = 1; // rows equal in (fitId, day, amount) numbered in file order
    QString name;
    QString memo;

    // MEMO, else NAME; "NAME - MEMO" when both are there and differ
    QString Historic() const;
};

// The one bank account statement of an OFX file.
struct TOfxStatement {
    QString bankId;
    QString acctId;
    QDate start; // DTSTART, else the earliest line's day
    QDate end;   // DTEND, else the latest line's day
    std::vector<TOfxLine> lines;
    int balanceRows = 0;   // rows named "Saldo …": the bank's balance, not a movement
    int withoutIdRows = 0; // rows without FITID: nothing would tell them apart on a re-import
};

// Reads the OFX files Brazilian banks export: SGML 1.x or XML 2.x, whatever charset the
// header declares, leaves closed or not. Anything it cannot read whole is an Exception with
// the message for the user; nothing half read comes out.
class TOfxReader {
public:
    static TOfxStatement Read(const QByteArray& bytes, const QString& fileName);

    // the day of a DTPOSTED-like value: its first eight digits; null when unreadable
    static QDate ParseDay(const QString& text);
    // a TRNAMT: optional sign, the last ',' or '.' as the decimal point; false when unreadable
    static bool ParseAmount(const QString& text, Money& amount);
    // the bytes as text: UTF-8 with a BOM or when valid, else Windows-1252
    static QString Decode(const QByteArray& bytes);
};
