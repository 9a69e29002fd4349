#pragma once

#include "base/Money.h"

#include <QLineEdit>

enum TMoedaFormat { fNumber, fMoney, fFixed, fInteger };

// The edit of every amount, quantity and number: shows its value formatted in the user's
// locale and right-aligned, accepts only digits, separators and a leading minus, and drops the
// formatting while it has the focus. The text is read as typed: with a decimal comma every
// point groups thousands; without one a point followed by exactly three digits groups them and
// any other point is the keypad's decimal point. A keystroke or pasted character that would
// make a second decimal separator or a digit past the shown decimals is not taken.
class TEditQx : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(TMoedaFormat Formato READ Formato WRITE setFormato)
    Q_PROPERTY(QString FormatSize READ FormatSize WRITE setFormatSize)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE setDisplayFormat)
    Q_PROPERTY(double AsValue READ AsValue WRITE setAsValue USER true)

public:
    explicit TEditQx(QWidget* parent = nullptr);

    TMoedaFormat Formato() const { return ftipo; }
    void setFormato(TMoedaFormat value);
    // "<width>.<decimals>" as in a printf format; the default "0.2" shows two decimals.
    const QString& FormatSize() const { return Fsize; }
    void setFormatSize(const QString& value) { Fsize = value; }
    // For fInteger, the number of digits the value is padded to with zeros.
    const QString& DisplayFormat() const { return FZeros; }
    void setDisplayFormat(const QString& value);

    // Raises an Exception when the text is not a number.
    double AsValue() const;
    void setAsValue(double value);
    // Raises an Exception when the text is not a whole number or is out of an int's range.
    int AsInteger() const;
    QString AsString() const;
    double AsFloat() const { return AsValue(); }
    // An amount, read and shown from its cents: never through a double.
    Money AsMoney() const;
    void setAsMoney(Money value);

    // The text that shows value in the given format and locale.
    static QString FormatValue(double value, TMoedaFormat format, const QString& formatSize,
                               const QString& displayFormat, const QLocale& locale);
    // The value of a text shown or typed in the locale (read as above); raises an Exception
    // when not a number.
    static double ParseValue(const QString& text, const QLocale& locale);
    // A whole number typed with or without thousands separators ("1.000.000"), refused with
    // a message when it is not one or lies outside [minimum, maximum]; never wrapped.
    static qint64 ParseInteger(const QString& text, qint64 minimum, qint64 maximum);
    static QString FormatMoney(Money value, TMoedaFormat format, const QString& formatSize,
                               const QLocale& locale);
    // Digits past the cent round half to even; an amount beyond a numeric(18,2) column raises.
    static Money ParseMoney(const QString& text, const QLocale& locale);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void typeText(const QString& text);
    bool accepts(QChar c) const;

    QString FZeros;
    int tamanhoZeros = 0;
    TMoedaFormat ftipo = fInteger;
    QString Fsize = QStringLiteral("0.2");
};
