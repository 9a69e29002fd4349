#include "qx_edits_dx.h"

#include "base/Exception.h"
#include "base/MessageHook.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QTimer>
#include <cmath>

namespace {

struct SizeParts {
    int width = 0;
    int decimals = 2;
};

// "<width>.<decimals>"; a missing or unreadable part keeps its default.
SizeParts parseSize(const QString& formatSize) {
    SizeParts parts;
    const QString widthText = formatSize.section('.', 0, 0).trimmed();
    const QString decimalsText = formatSize.section('.', 1, 1).trimmed();
    bool ok = false;
    const int width = widthText.toInt(&ok);
    if (ok && width >= 0)
        parts.width = width;
    const int decimals = decimalsText.toInt(&ok);
    if (ok && decimals >= 0)
        parts.decimals = decimals;
    return parts;
}

QString removeCurrencyMark(QString text) {
    return text.remove(QStringLiteral("R$"), Qt::CaseInsensitive);
}

bool isWholeTextSelected(const QLineEdit& edit) {
    return edit.hasSelectedText() && edit.selectedText() == edit.text();
}

} // namespace

TEditQx::TEditQx(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(121, sizeHint().height());
    setAsValue(0);
}

void TEditQx::setFormato(TMoedaFormat value) {
    if (ftipo == value)
        return;
    ftipo = value;
    update();
}

void TEditQx::setDisplayFormat(const QString& value) {
    if (value == FZeros || value.isEmpty())
        return;
    FZeros = value;
    tamanhoZeros = int(value.size());
}

QString TEditQx::FormatValue(double value, TMoedaFormat format, const QString& formatSize,
                             const QString& displayFormat, const QLocale& locale) {
    if (value == 0)
        value = 0; // no "-0"
    if (format == fInteger) {
        const qint64 whole = qint64(std::trunc(value));
        QString digits = QString::number(whole < 0 ? -whole : whole);
        const int sign = whole < 0 ? 1 : 0;
        if (digits.size() + sign < displayFormat.size())
            digits = digits.rightJustified(displayFormat.size() - sign, '0');
        return whole < 0 ? '-' + digits : digits;
    }
    const SizeParts parts = parseSize(formatSize);
    QString text;
    switch (format) {
    case fNumber: text = locale.toString(value, 'f', parts.decimals); break;
    case fMoney:
        text = locale.toCurrencyString(value, locale.currencySymbol(), parts.decimals);
        break;
    case fFixed: {
        QLocale plain = locale;
        plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
        text = plain.toString(value, 'f', parts.decimals);
        break;
    }
    case fInteger: break;
    }
    return text.rightJustified(parts.width, ' ');
}

double TEditQx::ParseValue(const QString& text, const QLocale& locale) {
    QString number = removeCurrencyMark(text);
    if (number.trimmed().isEmpty())
        number = QStringLiteral("0");
    else if (number.trimmed() == QLatin1String("-"))
        number = QStringLiteral("0.00");
    number.removeIf([](QChar c) { return c.isSpace(); });
    number.remove(locale.groupSeparator());
    const QString currency = locale.currencySymbol();
    if (!currency.isEmpty()) {
        const qsizetype at = number.indexOf(currency);
        if (at >= 0)
            number.remove(at, currency.size());
    }
    bool ok = false;
    const double value = locale.toDouble(number, &ok);
    if (!ok)
        throw Exception(
            QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(text.trimmed()));
    return value;
}

// With two decimals an amount is written from its cents; other sizes are not amounts.
QString TEditQx::FormatMoney(Money value, TMoedaFormat format, const QString& formatSize,
                             const QLocale& locale) {
    const SizeParts parts = parseSize(formatSize);
    if (parts.decimals != 2 || format == fInteger)
        return FormatValue(value.toDouble(), format, formatSize, QString(), locale);
    QString text;
    switch (format) {
    case fNumber: text = value.format(locale); break;
    case fFixed: text = value.format(locale, false); break;
    case fMoney: {
        // the locale's currency pattern around the exact figures
        text = locale.toCurrencyString(value.cents() < 0 ? -1.0 : 1.0, locale.currencySymbol(), 2);
        text.replace(locale.toString(1.0, 'f', 2), value.abs().format(locale));
        break;
    }
    case fInteger: break;
    }
    return text.rightJustified(parts.width, ' ');
}

Money TEditQx::ParseMoney(const QString& text, const QLocale& locale) {
    QString number = removeCurrencyMark(text);
    number.removeIf([](QChar c) { return c.isSpace(); });
    if (number.isEmpty() || number == QLatin1String("-"))
        return {};
    Money value;
    if (!Money::tryParse(number, value, locale))
        throw Exception(
            QStringLiteral("'%1' não é um valor de ponto flutuante válido").arg(text.trimmed()));
    return value;
}

Money TEditQx::AsMoney() const {
    return ParseMoney(text(), QLocale());
}

void TEditQx::setAsMoney(Money value) {
    setText(FormatMoney(value, ftipo, Fsize, QLocale()));
}

double TEditQx::AsValue() const {
    return ParseValue(text(), QLocale());
}

void TEditQx::setAsValue(double value) {
    setText(FormatValue(value, ftipo, Fsize, FZeros, QLocale()));
}

int TEditQx::AsInteger() const {
    return int(std::trunc(AsValue()));
}

QString TEditQx::AsString() const {
    return text().trimmed();
}

void TEditQx::keyPressEvent(QKeyEvent* event) {
    const QString typed = event->text();
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // movement, deletion, Enter, Tab and shortcuts keep their usual meaning
    if (typed.isEmpty() || shortcut || !typed.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString key = typed == locale.groupSeparator() ? decimal : typed;
    if (key == QLatin1String("-")) {
        if (!text().isEmpty() && !isWholeTextSelected(*this))
            return;
    } else if (key == decimal) {
        if (text().contains(decimal))
            return;
    } else if (key.size() != 1 || key.at(0) < '0' || key.at(0) > '9') {
        return;
    }
    if (key == typed) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    QKeyEvent decimalKey(event->type(), key.at(0).unicode(), event->modifiers(), key,
                         event->isAutoRepeat(), ushort(event->count()));
    QLineEdit::keyPressEvent(&decimalKey);
}

void TEditQx::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    setText(removeCurrencyMark(text()).trimmed());
    selectAll();
    // the click that brought the focus would otherwise undo the selection
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void TEditQx::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // another window or a menu taking the focus is not leaving the field
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    try {
        if (ftipo != fInteger && parseSize(Fsize).decimals == 2)
            setAsMoney(AsMoney());
        else
            setAsValue(AsValue());
    } catch (const Exception& e) {
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"), e.message());
    }
}
