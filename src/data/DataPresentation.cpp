/*
 * Turns a stored cell into a number or a text for the screens and the filter. number reads any
 * column type as a double, and rawText writes the value unformatted. textView returns the cheapest
 * view of that text, and formattedText applies the column's decimals and grouping. The text
 * methods read m_locale and m_rawLocale, which TakeLocale fills.
 */
#include "DataPresentation.h"

#include "base/UserLocale.h"

#include "BaseData.h"
#include "firebird/FbQuery.h"

namespace {

// The exact decimal text of a scaled integer in the locale, with the given decimals.
QString scaledText(qint64 raw, int scale, int decimals, const QLocale& locale, bool grouping) {
    if (decimals == 2)
        return Money::fromScaled(raw, scale).format(locale, grouping);
    // Counts other than two decimals are rounded through a double.
    return locale.toString(RoundDecimal(ScaledDecimal(raw, scale).toDouble(), decimals), 'f',
                           decimals);
}

// The double nearest to raw × 10^-scale, as parsing its decimal text gives: both operands of
// the division are exact below 2^53 and 10^22, and a division rounds to the nearest.
double scaledToDouble(qint64 raw, int scale) {
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr qint64 exact = qint64(1) << 53;
    // For example, 12345 on scale 2 gives 12345 / 100, the double nearest 123.45. Beyond these
    // bounds, the decimal text is parsed instead.
    if (scale >= 0 && scale <= 22 && raw > -exact && raw < exact)
        return double(raw) / powers[scale];
    return ScaledDecimal(raw, scale).toDouble();
}

} // namespace

void TDataPresentation::TakeLocale() {
    m_locale = UserLocale();
    m_rawLocale = m_locale;
    // The same locale without group separators, for values written without grouping.
    m_rawLocale.setNumberOptions(QLocale::OmitGroupSeparator);
}

double TDataPresentation::number(const TField& field, int storageRow) const {
    const auto row = size_t(storageRow);
    switch (field.DataType) {
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::LargeInt:
    case TFieldType::Boolean: return double(field.IntegerAt(row));
    case TFieldType::BCD: return scaledToDouble(field.IntegerAt(row), field.Scale());
    case TFieldType::Float:
    case TFieldType::Date:
    case TFieldType::Time:
    case TFieldType::DateTime: return field.RealAt(row);
    case TFieldType::String:
    case TFieldType::Memo: {
        // A text tries the locale first, then the C form with commas read as points. With a point
        // as the locale's decimal separator, "12,5" gives 12.5. A text that reads neither way
        // gives 0.
        QString text = field.TextAt(row).trimmed().toString();
        bool ok = false;
        const double value = m_rawLocale.toDouble(text, &ok);
        return ok ? value : text.replace(',', '.').toDouble();
    }
    }
    // Reached only for a type the switch does not list.
    return 0;
}

// The value as text, without display format: numbers with the locale's decimal separator,
// dates in the locale's short form.
QString TDataPresentation::rawText(const TField& field, int storageRow) const {
    const auto row = size_t(storageRow);
    // A null cell is an empty text for every type.
    if (field.IsNullAt(row))
        return {};
    switch (field.DataType) {
    case TFieldType::Integer:
    case TFieldType::SmallInt:
    case TFieldType::LargeInt: return QString::number(field.IntegerAt(row));
    case TFieldType::Boolean:
        return field.IntegerAt(row) ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits in 'g' form, so exponents appear for very large or very small
    // values.
    case TFieldType::Float: return m_rawLocale.toString(field.RealAt(row), 'g', 15);
    case TFieldType::BCD:
        // The exact decimal text of the scaled integer, with its point swapped for the locale's.
        return ScaledDecimal(field.IntegerAt(row), field.Scale())
            .replace('.', m_rawLocale.decimalPoint());
    case TFieldType::Date:
        return m_locale.toString(TDateTime(field.RealAt(row)).date(), QLocale::ShortFormat);
    case TFieldType::Time:
        return TDateTime(field.RealAt(row)).time().toString(QStringLiteral("HH:mm:ss"));
    case TFieldType::DateTime: {
        const TDateTime value(field.RealAt(row));
        const QString date = m_locale.toString(value.date(), QLocale::ShortFormat);
        // The time is appended only when timeOnly() is not null.
        return value.timeOnly().isNull()
                   ? date
                   : date + ' ' + value.time().toString(QStringLiteral("HH:mm:ss"));
    }
    case TFieldType::String:
    case TFieldType::Memo: return field.TextAt(row).toString();
    }
    return {};
}

QStringView TDataPresentation::textView(const TField& field, int storageRow,
                                        QString& scratch) const {
    // Non-null texts are viewed straight in the column's storage. Every other value is converted
    // into scratch, and its view lasts only while scratch is unchanged.
    if ((field.DataType == TFieldType::String || field.DataType == TFieldType::Memo) &&
        !field.IsNullAt(size_t(storageRow)))
        return field.TextAt(size_t(storageRow));
    scratch = rawText(field, storageRow);
    return scratch;
}

QString TDataPresentation::formattedText(const TField& field, int storageRow) const {
    // A BCD column with decimals set is written from its scaled integer; other numeric columns are
    // formatted from the double. A negative Decimals() means no format, and nulls, texts and dates
    // fall to rawText.
    if (field.Decimals() >= 0 && field.DataType == TFieldType::BCD &&
        !field.IsNullAt(size_t(storageRow)))
        return scaledText(field.IntegerAt(size_t(storageRow)), field.Scale(), field.Decimals(),
                          field.Grouping() ? m_locale : m_rawLocale, field.Grouping());
    if (field.Decimals() >= 0 && field.IsNumeric() && !field.IsNullAt(size_t(storageRow)))
        return (field.Grouping() ? m_locale : m_rawLocale)
            .toString(number(field, storageRow), 'f', field.Decimals());
    return rawText(field, storageRow);
}
