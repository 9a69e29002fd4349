/*
 * Checks and formats CPF numbers. Formatted removes dots and dashes and requires the typed text to
 * follow the 3-3-3-2 digit pattern with optional separators. It then checks both check digits and
 * rebuilds the punctuated form.
 */
#include "Cpf.h"

#include "base/Exception.h"

#include <QRegularExpression>

namespace {

// the check digit over the first "count" digits, weighted count + 1 down to 2
int checkDigit(const QString& digits, int count) {
    // The sum is taken mod 11. A remainder of 0 or 1 gives check digit 0, and a remainder of 5
    // gives 11 - 5 = 6.
    int sum = 0;
    for (int i = 0; i < count; ++i)
        sum += digits[i].digitValue() * (count + 1 - i);
    const int rest = sum % 11;
    return rest < 2 ? 0 : 11 - rest;
}

bool valid(const QString& digits) {
    static const QRegularExpression elevenDigits(QStringLiteral(R"(^\d{11}$)"));
    if (!elevenDigits.match(digits).hasMatch())
        return false;
    // one digit repeated passes the sums but is no one's number
    if (digits.count(digits[0]) == digits.size())
        return false;
    // The second sum covers the first check digit too, with weight 2, so both digits must match in
    // order.
    return checkDigit(digits, 9) == digits[9].digitValue() &&
           checkDigit(digits, 10) == digits[10].digitValue();
}

} // namespace

namespace Cpf {

QString Formatted(const QString& typed) {
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return text;
    // Each separator is optional on its own, so text with only some of its dots or dash typed
    // still matches.
    static const QRegularExpression punctuated(QStringLiteral(R"(^\d{3}\.?\d{3}\.?\d{3}-?\d{2}$)"));
    QString digits = text;
    digits.remove(QLatin1Char('.')).remove(QLatin1Char('-'));
    if (!punctuated.match(text).hasMatch() || !valid(digits))
        throw Exception(QStringLiteral("CPF inválido"), QStringLiteral("cpf"));
    return QStringLiteral("%1.%2.%3-%4")
        .arg(digits.left(3), digits.mid(3, 3), digits.mid(6, 3), digits.right(2));
}

} // namespace Cpf
