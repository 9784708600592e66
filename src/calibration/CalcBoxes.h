#pragma once
// The texts of an assistant's calculation boxes, worked on away from the
// widgets. A write that changes a text runs the window's change rule for that
// box at once, as typing into the box would; a write of the same text runs
// nothing. Messages and the focus the rules ask for are collected, and the
// window shows them once the texts are back in its boxes: an entry the rule
// refuses is already empty then, so a later run cannot raise its message again.

#include "MessageHost.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class CalcBoxes
{
public:
    using Rule = std::function<void(CalcBoxes &, int index)>;
    struct Message
    {
        QString text;
        int style = MessageStyle::OkOnly;
    };

    CalcBoxes(QStringList texts, Rule rule);

    int Count() const { return int(m_texts.size()); }
    QString Text(int i) const;
    bool IsNumber(int i) const;
    // The box's number; call only after IsNumber.
    double Number(int i) const;
    // Writes the text; a change runs the rule for box i.
    void Set(int i, const QString &text);
    // Runs the rule as for a change of box i.
    void Changed(int i);

    void Say(const QString &text, int style = MessageStyle::OkOnly) { m_messages.append({text, style}); }
    void Focus(int i) { m_focus = i; }

    QStringList Texts() const { return m_texts; }
    const QList<Message> &Messages() const { return m_messages; }
    // The box to focus after the run, -1 for none.
    int FocusBox() const { return m_focus; }

private:
    QStringList m_texts;
    Rule m_rule;
    QList<Message> m_messages;
    int m_focus = -1;
    int m_depth = 0;
};

// The outcome of a step's check before Next: whether Next goes on, and the
// box to focus (with its text selected when `select`).
struct StepVerdict
{
    bool pass = true;
    int focus = -1;
    bool select = false;
};
