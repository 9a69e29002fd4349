#include "qx_edits_dx.h"

#include "base/Exception.h"
#include "base/MessageHook.h"
#include "base/UserLocale.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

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

// A number as the user wrote it: sign, whole digits and decimal digits.
struct TypedNumber {
    bool negative = false;
    QString whole;
    QString fraction;
    bool hasDigits() const { return !whole.isEmpty() || !fraction.isEmpty(); }
    // "-1234.56": what Money::fromDecimal and a C-locale conversion read.
    QString plain() const {
        return (negative ? QStringLiteral("-") : QString()) +
               (whole.isEmpty() ? QStringLiteral("0") : whole) + '.' + fraction;
    }
};

bool onlyDigits(QStringView text) {
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
}

// Reads the text as typed, keeping the keypad's point usable as the decimal point: with a
// decimal comma every point groups thousands (in threes); without one, a point followed by
// exactly three digits groups them and any other point is the decimal point, which must be
// the last one. A partial text ("", "-", "1,", "1.") reads too, so it can be typed.
bool readTyped(const QString& text, const QLocale& locale, TypedNumber& number) {
    QString rest = removeCurrencyMark(text);
    const QString currency = locale.currencySymbol();
    if (!currency.isEmpty())
        rest.remove(currency);
    rest.removeIf([](QChar c) { return c.isSpace(); });
    number = {};
    if (rest.startsWith('-') || rest.startsWith(locale.negativeSign())) {
        number.negative = true;
        rest.remove(0, 1);
    }
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    QStringList parts = rest.split(decimal);
    if (parts.size() > 2)
        return false;
    QStringList groups = parts[0].split(group);
    if (parts.size() == 2) {
        number.fraction = parts[1];
    } else if (groups.size() > 1) {
        const bool lastIsDecimalPoint = groups.first().isEmpty() || groups.last().size() != 3;
        if (lastIsDecimalPoint)
            number.fraction = groups.takeLast();
    }
    // every separator left groups thousands: three digits after a non-empty head
    for (qsizetype i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3 || groups.first().isEmpty())
            return false;
    number.whole = groups.join(QString());
    return onlyDigits(number.whole) && onlyDigits(number.fraction);
}

QString notANumber(const QString& text) {
    return QStringLiteral("\"%1\" não é um número. Digite só algarismos, com vírgula antes das "
                          "casas decimais (por exemplo, 1.234,56).")
        .arg(text.trimmed());
}

} // namespace

TEditQx::TEditQx(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(121, sizeHint().height());
    // a drop would bypass what typing accepts
    setAcceptDrops(false);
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
    TypedNumber number;
    if (!readTyped(text, locale, number))
        throw Exception(notANumber(text));
    if (!number.hasDigits())
        return 0;
    return number.plain().toDouble();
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
    TypedNumber number;
    if (!readTyped(text, locale, number))
        throw Exception(notANumber(text));
    if (!number.hasDigits())
        return {};
    static const QRegularExpression leadingZeros(QStringLiteral("^0+"));
    number.whole.remove(leadingZeros);
    const qsizetype maxWholeDigits = 16; // of a numeric(18,2)
    Money value;
    if (number.whole.size() <= maxWholeDigits)
        value = Money::fromDecimal(number.plain());
    if (number.whole.size() > maxWholeDigits || value.abs() > Money::columnMax())
        throw Exception(QStringLiteral("O valor %1 é grande demais: o maior valor aceito é %2.")
                            .arg(text.trimmed(), Money::columnMax().format(locale)));
    return value;
}

Money TEditQx::AsMoney() const {
    return ParseMoney(text(), UserLocale());
}

void TEditQx::setAsMoney(Money value) {
    setText(FormatMoney(value, ftipo, Fsize, UserLocale()));
}

double TEditQx::AsValue() const {
    return ParseValue(text(), UserLocale());
}

void TEditQx::setAsValue(double value) {
    setText(FormatValue(value, ftipo, Fsize, FZeros, UserLocale()));
}

qint64 TEditQx::ParseInteger(const QString& text, qint64 minimum, qint64 maximum) {
    const QLocale& locale = UserLocale();
    TypedNumber number;
    if (!readTyped(text, locale, number))
        throw Exception(QStringLiteral("\"%1\" não é um número inteiro. Digite só algarismos.")
                            .arg(text.trimmed()));
    // a number with decimals counts by its whole part
    bool fits = true;
    const qint64 magnitude = number.whole.isEmpty() ? 0 : number.whole.toLongLong(&fits);
    const qint64 value = number.negative ? -magnitude : magnitude;
    if (!fits || value < minimum || value > maximum)
        throw Exception(
            QStringLiteral("O valor %1 está fora do limite permitido (de %2 a %3).")
                .arg(text.trimmed(), locale.toString(minimum), locale.toString(maximum)));
    return value;
}

int TEditQx::AsInteger() const {
    return int(
        ParseInteger(text(), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString TEditQx::AsString() const {
    return text().trimmed();
}

void TEditQx::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        typeText(QGuiApplication::clipboard()->text());
        return;
    }
    const QString typed = event->text();
    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // movement, deletion, Enter, Tab and shortcuts keep their usual meaning
    if (typed.isEmpty() || shortcut || !typed.at(0).isPrint()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    typeText(typed);
}

void TEditQx::mouseReleaseEvent(QMouseEvent* event) {
    // the middle button pastes the selection as everywhere else, but as if typed
    if (event->button() == Qt::MiddleButton && !isReadOnly() &&
        QGuiApplication::clipboard()->supportsSelection()) {
        deselect();
        setCursorPosition(cursorPositionAt(event->position().toPoint()));
        typeText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEditQx::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (auto* paste = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
        disconnect(paste, &QAction::triggered, nullptr, nullptr);
        connect(paste, &QAction::triggered, this,
                [this] { typeText(QGuiApplication::clipboard()->text()); });
    }
    menu->popup(event->globalPos());
}

// Pasting is typing: each character goes in only where a keystroke would.
void TEditQx::typeText(const QString& text) {
    if (isReadOnly())
        return;
    for (const QChar c : text)
        if (accepts(c))
            insert(c);
}

bool TEditQx::accepts(QChar c) const {
    const QLocale& locale = UserLocale();
    if (c == QLatin1Char('-'))
        return text().isEmpty() || isWholeTextSelected(*this);
    const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
    const QString group = locale.groupSeparator();
    // a whole number takes the thousands separator as it is and has no decimals
    if (ftipo == fInteger)
        return digit || (c == group && !text().isEmpty());
    if (!digit && c != group && c != locale.decimalPoint())
        return false;
    // no second decimal separator and no digit past the shown decimals
    QString after = text();
    const int at = hasSelectedText() ? selectionStart() : cursorPosition();
    after.replace(at, hasSelectedText() ? selectionLength() : 0, c);
    TypedNumber number;
    return readTyped(after, locale, number) && number.fraction.size() <= parseSize(Fsize).decimals;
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
        if (ftipo == fInteger)
            setAsValue(double(AsInteger()));
        else if (parseSize(Fsize).decimals == 2)
            setAsMoney(AsMoney());
        else
            setAsValue(AsValue());
    } catch (const Exception& e) {
        ShowMessage(TMessageKind::Error, QStringLiteral("Erro"), e.message());
    }
}
