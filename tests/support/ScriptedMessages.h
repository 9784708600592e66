#pragma once
// A message host for tests: records every message, with whether the busy
// pointer (the application's override cursor) showed over it, and answers
// from a queue (the default button when the queue is empty). Installed for
// the whole run by ARVEX_TEST_MAIN.

#include "MessageHost.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct RecordedMessage
{
    QString text;
    int style = 0;
    QString caption;
    bool captionIsNull = false;
    // The busy pointer showed while it was open.
    bool underBusyPointer = false;
};

class ScriptedMessages : public MessageHost
{
public:
    int ShowMessage(const QString &text, int style, const QString &caption) override;

    void Answer(int code) { Answer(code, nullptr); }
    // Answers the next message with `code`, after `meanwhile` has run (what
    // the user does while the message is open).
    void Answer(int code, std::function<void()> meanwhile)
    {
        m_answers.append(std::make_pair(code, std::move(meanwhile)));
    }
    void Clear()
    {
        m_messages.clear();
        m_answers.clear();
    }
    const QList<RecordedMessage> &Messages() const { return m_messages; }
    int Count() const { return int(m_messages.size()); }
    RecordedMessage Last() const { return m_messages.isEmpty() ? RecordedMessage() : m_messages.last(); }
    // The texts of the messages that showed under the busy pointer.
    QStringList UnderBusyPointer() const;

    // The host installed by the test entry point.
    static ScriptedMessages &Instance();

private:
    QList<RecordedMessage> m_messages;
    QList<std::pair<int, std::function<void()>>> m_answers;
};
