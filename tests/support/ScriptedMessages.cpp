#include "ScriptedMessages.h"

#include <QGuiApplication>

int ScriptedMessages::ShowMessage(const QString &text, int style, const QString &caption)
{
    m_messages.append({text, style, caption, caption.isNull(), QGuiApplication::overrideCursor() != nullptr});
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return MessageStyle::FromStyle(style).DefaultAnswer();
}

ScriptedMessages &ScriptedMessages::Instance()
{
    static ScriptedMessages instance;
    return instance;
}

QStringList ScriptedMessages::UnderBusyPointer() const
{
    QStringList texts;
    for (const RecordedMessage &m : m_messages)
        if (m.underBusyPointer)
            texts.append(m.text);
    return texts;
}
