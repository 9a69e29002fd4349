#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// Every error of the program carries its message for the user; screens show message().
// An error about one field may name it (a control's or property's name), so that the screen
// puts the cursor there.
class Exception : public std::exception {
public:
    explicit Exception(const QString& message, const QString& field = QString())
        : m_message(message), m_field(field), m_utf8(message.toUtf8()) {}
    const QString& message() const noexcept { return m_message; }
    const QString& field() const noexcept { return m_field; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QString m_field;
    QByteArray m_utf8;
};

// Refuses a blank text: "<caption> precisa ser preenchido", about field.
inline void RequireFilled(const QString& text, const QString& caption, const QString& field) {
    if (text.trimmed().isEmpty())
        throw Exception(caption + QStringLiteral(" precisa ser preenchido"), field);
}
