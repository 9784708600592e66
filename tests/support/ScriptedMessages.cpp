#include "ScriptedMessages.h"
#include "PathFunctions.h"

#include <QGuiApplication>

int ScriptedMessages::ShowMessage(const QString &text, int style, const QString &caption)
{
    m_messages.append({text, style, caption, caption.isNull(), QGuiApplication::overrideCursor() != nullptr});
    // In the test's output too: a test that fails on a message it did not
    // expect then also tells what the program said (a full disk, a port in use).
    QString line = PathFunctions::Breakable(text);
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    qInfo("Message: %s", qPrintable(line));
    if (!m_answers.isEmpty()) {
        const auto [code, meanwhile] = m_answers.takeFirst();
        if (meanwhile)
            meanwhile();
        return code;
    }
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
