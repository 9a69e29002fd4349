#pragma once

#include "base/DateTime.h"

#include <QString>
#include <QStringList>
#include <initializer_list>

// Answers of the message boxes.
enum TModalResult { mrNone = 0, mrOk = 1, mrYes = 6, mrNo = 7 };

// A new key: a GUID of 36 lower-case characters with dashes, without braces.
QString NewId();
// value, or defaultValue when value is empty (after trimming, when trimmed)
QString DefaultIfEmpty(const QString& value, const QString& defaultValue, bool trimmed = true);
QString DateToSql(TDateTime date, bool quoted = true, bool nullIfZero = true);
QString DateTimeToSql(TDateTime dateTime, bool quoted = true, bool nullIfZero = true);
QString OnlyDigits(const QString& text);
// keeps ASCII letters, digits and the allowed characters; others become blanks or are dropped
QString FilterChars(const QString& text, const QString& allowed, bool spaceForOthers = false,
                    int maxLength = 0);
QStringList TextToList(const QString& text, const QString& separator, bool sorted = false);
QString ConcatText(const QStringList& values);

// Size of the historic columns that take composed descriptions (forecasts, entries,
// recurrences, movements), and a composed description cut to fit them.
constexpr int kHistoricSize = 1000;
QString FitHistoric(const QString& text);

// One check of a model before it is written: when it fails, its message and the property it
// is about.
struct TRefusalCheck {
    bool fails;
    const char* message; // UTF-8
    const char* property;
};
// The first failing check's message and property; true when none fails.
bool FirstRefusal(std::initializer_list<TRefusalCheck> checks, QString& error, QString& property);

// Message boxes "Atenção" (information), "Erro" and "Confirmação" (Yes/No).
TModalResult MsgWarning(const QString& text);
TModalResult MsgError(const QString& text);
TModalResult MsgConfirm(const QString& text);

// Points given in thousands: "999,0 K", "1,50 M", "0 Pontos" in the user's locale.
QString FormatPoints(double thousands);
