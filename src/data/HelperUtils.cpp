/*
 * Small text, SQL literal, message box and number formatting helpers with no shared state. The
 * date helpers defer to SqlLiteral except for the null case. The message helpers wrap ShowMessage
 * with fixed Portuguese titles. The historic and refusal helpers serve the checks a model runs
 * before it is written.
 */
#include "HelperUtils.h"

#include "base/MessageHook.h"
#include "base/SqlLiteral.h"
#include "base/UserLocale.h"

#include <QLocale>
#include <QUuid>
#include <cmath>

QString NewId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString DefaultIfEmpty(const QString& value, const QString& defaultValue, bool trimmed) {
    const bool empty = trimmed ? value.trimmed().isEmpty() : value.isEmpty();
    return empty ? defaultValue : value;
}

// Gives the SQL literal null only when the date is null and nullIfZero is set; otherwise
// SqlLiteral formats it, quoted or not.
QString DateToSql(TDateTime date, bool quoted, bool nullIfZero) {
    return date.isNull() && nullIfZero ? QStringLiteral("null") : SqlLiteral::Date(date, quoted);
}

QString DateTimeToSql(TDateTime dateTime, bool quoted, bool nullIfZero) {
    return dateTime.isNull() && nullIfZero ? QStringLiteral("null")
                                           : SqlLiteral::Timestamp(dateTime, quoted);
}

QString OnlyDigits(const QString& text) {
    QString digits;
    for (const QChar c : text)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

QString FilterChars(const QString& text, const QString& allowed, bool spaceForOthers,
                    int maxLength) {
    // maxLength limits how many input characters are read, not the size of the result; 0, or a
    // value past the end, reads the whole text. Example: "ab-c" with nothing allowed gives "abc",
    // or "ab c" with spaceForOthers.
    const qsizetype length = maxLength > 0 && maxLength <= text.size() ? maxLength : text.size();
    QString result;
    for (qsizetype i = 0; i < length; ++i) {
        const QChar c = text[i];
        // Letters outside ASCII, such as accented ones, are kept only when listed in allowed.
        const bool asciiLetterOrDigit = c.unicode() < 128 && c.isLetterOrNumber();
        if (asciiLetterOrDigit || allowed.contains(c))
            result += c;
        else if (spaceForOthers)
            result += ' ';
    }
    return result;
}

QStringList TextToList(const QString& text, const QString& separator, bool sorted) {
    QStringList lines = text.split(separator);
    // Duplicates are removed only when sorting is asked for; unsorted output keeps every piece in
    // its original order.
    if (sorted) {
        lines.sort();
        lines.removeDuplicates();
    }
    return lines;
}

QString ConcatText(const QStringList& values) {
    return values.join(QString());
}

TModalResult MsgWarning(const QString& text) {
    ShowMessage(TMessageKind::Warning, QStringLiteral("Atenção"), text);
    // Returns mrOk whatever the box answered.
    return mrOk;
}

TModalResult MsgError(const QString& text) {
    ShowMessage(TMessageKind::Error, QStringLiteral("Erro"), text);
    return mrOk;
}

TModalResult MsgConfirm(const QString& text) {
    return ShowMessage(TMessageKind::Confirm, QStringLiteral("Confirmação"), text) ? mrYes : mrNo;
}

QString FormatPoints(double thousands) {
    const QLocale& locale = UserLocale();
    const double magnitude = std::fabs(thousands);
    // Example: 1500 gives 1.5 with two decimals and " M"; 999 is not above the bound and gives
    // 999.0 with " K".
    if (magnitude > 999)
        return locale.toString(thousands / 1000, 'f', 2) + QStringLiteral(" M");
    if (magnitude == 0)
        return locale.toString(thousands * 1000, 'f', 0) + QStringLiteral(" Pontos");
    return locale.toString(thousands, 'f', 1) + QStringLiteral(" K");
}

// A description made of other texts can outgrow its column; cut rather than fail the save.
bool FirstRefusal(std::initializer_list<TRefusalCheck> checks, QString& error, QString& property) {
    // Checks are tried in the given order and the first failure wins; when none fails, error and
    // property are left as they were.
    for (const TRefusalCheck& check : checks) {
        if (check.fails) {
            error = QString::fromUtf8(check.message);
            property = QString::fromLatin1(check.property);
            return false;
        }
    }
    return true;
}

QString FitHistoric(const QString& text) {
    if (text.size() <= kHistoricSize)
        return text;
    // never half of a character outside the basic plane
    return text.left(text.at(kHistoricSize - 1).isHighSurrogate() ? kHistoricSize - 1
                                                                  : kHistoricSize);
}
