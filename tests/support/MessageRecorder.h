#pragma once

#include "base/MessageHook.h"

#include <QList>
#include <QString>
#include <utility>

// Records every message the program shows instead of showing it, and answers confirmations
// with a preset answer. Restores the previous handler when it goes out of scope.
class MessageRecorder {
public:
    struct Message {
        TMessageKind kind;
        QString caption;
        QString text;
    };

    explicit MessageRecorder(bool confirmAnswer = false) : m_answer(confirmAnswer) {
        m_previous = SetMessageHandler(
            [this](TMessageKind kind, const QString& caption, const QString& text) {
                m_messages.append({kind, caption, text});
                return kind == TMessageKind::Confirm && m_answer;
            });
    }
    ~MessageRecorder() { SetMessageHandler(std::move(m_previous)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    void setConfirmAnswer(bool answer) { m_answer = answer; }
    const QList<Message>& messages() const { return m_messages; }
    bool empty() const { return m_messages.isEmpty(); }
    const Message& last() const { return m_messages.last(); }
    void clear() { m_messages.clear(); }

private:
    bool m_answer;
    QList<Message> m_messages;
    TMessageHandler m_previous;
};
