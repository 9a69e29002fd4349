/*
 * Expands a printf-like format over a list of QVariants. Format copies plain characters and splits
 * each % specification into index, alignment, width and precision. It then passes the type letter
 * and the next argument to formatOne, which checks the argument's kind and renders it. Any
 * malformed specification or mismatch ends in invalid, which throws. The argument cursor next
 * carries over between specifications.
 */
#include "Format.h"

#include "Exception.h"
#include "Money.h"
#include "ValueKind.h"

#include <QLocale>

namespace {

[[noreturn]] void invalid(const QString& format) {
    throw Exception(
        QStringLiteral("Formato '%1' inválido ou incompatível com o argumento").arg(format));
}

bool isInteger(const QVariant& value) {
    return ValueKindOf(value) == TValueKind::Integer;
}

bool isMoney(const QVariant& value) {
    return ValueKindOf(value) == TValueKind::Money;
}

bool isNumber(const QVariant& value) {
    return isInteger(value) || isMoney(value) || ValueKindOf(value) == TValueKind::Float;
}

// An amount with two decimals is written from its cents, never through a double.
QString moneyText(QChar type, const Money& amount) {
    // 'f' gives the SQL text 1234.56; 'n' and 'm' give 1,234.56 in the C locale with comma groups,
    // and 'm' adds the R$ prefix.
    if (type == 'f')
        return amount.toSql();
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString text = amount.format(c);
    return type == 'm' ? QStringLiteral("R$ ") + text : text;
}

QString formatOne(QChar type, const QVariant& value, int precision, const QString& format) {
    switch (type.toLower().unicode()) {
    case 'd':
    case 'u': {
        if (!isInteger(value))
            invalid(format);
        // Zero padding applies to the magnitude and the sign goes in front: -5 with precision 3 is
        // -005.
        QString digits = QString::number(qAbs(value.toLongLong()));
        if (precision > digits.size())
            digits = QString(precision - digits.size(), '0') + digits;
        return value.toLongLong() < 0 ? '-' + digits : digits;
    }
    case 'x':
        if (!isInteger(value))
            invalid(format);
        return QString::number(value.toULongLong(), 16).toUpper();
    case 'f':
    case 'e':
    case 'g':
    case 'n':
    case 'm': {
        if (!isNumber(value))
            invalid(format);
        const char t = char(type.toLower().unicode());
        // An amount at two decimals is written from its cents; any other precision, or %g and %e,
        // goes through a double.
        if (isMoney(value) && (t == 'f' || t == 'n' || t == 'm') &&
            (precision < 0 || precision == 2))
            return moneyText(QChar(t), value.value<Money>());
        const double number = isMoney(value) ? value.value<Money>().toDouble() : value.toDouble();
        if (t == 'g')
            return QString::number(number, 'g', precision < 0 ? 15 : precision);
        if (t == 'e')
            return QString::number(number, 'e', precision < 0 ? 15 : precision);
        const int decimals = precision < 0 ? 2 : precision;
        if (t == 'f')
            return QString::number(number, 'f', decimals);
        QLocale c = QLocale::c();
        // The C locale omits group separators by default; resetting the options turns them on, so
        // 1234.5 with %n becomes 1,234.50.
        c.setNumberOptions(QLocale::DefaultNumberOptions);
        const QString text = c.toString(number, 'f', decimals);
        return t == 'm' ? QStringLiteral("R$ ") + text : text;
    }
    case 's': {
        // %s takes text, integers and amounts but refuses floating values; an amount becomes its
        // SQL text, and a precision cuts the text to that many characters.
        if (isNumber(value) && !isInteger(value) && !isMoney(value))
            invalid(format);
        const QString text = isMoney(value) ? value.value<Money>().toSql() : value.toString();
        return precision >= 0 ? text.left(precision) : text;
    }
    default: invalid(format);
    }
}

} // namespace

QString Format(const QString& format, const QVariantList& args) {
    QString out;
    out.reserve(format.size() + 16 * args.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (++i >= format.size())
            invalid(format);
        if (format[i] == '%') {
            out += '%';
            continue;
        }
        const auto readNumber = [&](int& number) {
            const qsizetype start = i;
            while (i < format.size() && format[i].isDigit())
                ++i;
            number = start == i ? -1 : format.mid(start, i - start).toInt();
        };
        int index = -1, width = -1, precision = -1;
        // The first number is an index only when a colon follows: %1:s reads the second argument
        // and %8s pads to eight. In %-8s no number precedes the minus, so the width is read after
        // it.
        readNumber(index);
        if (i < format.size() && format[i] == ':') {
            if (index < 0)
                index = 0;
            // Later specifications without an index continue from here: %1:s %s uses the second
            // and third arguments. A bare colon means index 0.
            next = index;
            ++i;
        } else {
            width = index; // no "index:", so the number read was the width
        }
        bool left = false;
        if (i < format.size() && format[i] == '-') {
            left = true;
            ++i;
        }
        if (width < 0)
            readNumber(width);
        if (i < format.size() && format[i] == '.') {
            ++i;
            readNumber(precision);
        }
        // A % with no type letter after its modifiers, or more specifications than arguments, is
        // refused.
        if (i >= format.size() || next >= args.size())
            invalid(format);
        QString text = formatOne(format[i], args[next++], precision, format);
        if (width > text.size())
            text = left ? text.leftJustified(width) : text.rightJustified(width);
        out += text;
    }
    return out;
}
