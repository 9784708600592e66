#include "ScriptedMessages.h"

int ScriptedMessages::ShowMessage(const QString &text, int style, const QString &caption)
{
    m_messages.append({text, style, caption, caption.isNull()});
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return MessageStyle::FromStyle(style).DefaultAnswer();
}

ScriptedMessages &ScriptedMessages::Instance()
{
    static ScriptedMessages instance;
    return instance;
}
