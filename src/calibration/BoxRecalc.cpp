/*
 * Ties a list of line edits to one CalcBoxes rule: a box's text change builds a fresh CalcBoxes
 * from every box's current text, lets the rule react to that index, and copies the results back.
 */
#include "BoxRecalc.h"

#include "Global.h"

#include <QLineEdit>
#include <utility>

BoxRecalc::BoxRecalc(QVector<QLineEdit *> boxes, CalcBoxes::Rule rule)
    : m_boxes(std::move(boxes)), m_rule(std::move(rule))
{
}

void BoxRecalc::Connect()
{
    for (int i = 0; i < m_boxes.size(); ++i)
        if (QLineEdit *box = m_boxes[i])
            QObject::connect(box, &QLineEdit::textChanged, box, [this, i] { Changed(i); });
}

void BoxRecalc::Changed(int i)
{
    if (m_writing)
        return;
    Run([i](CalcBoxes &b) { b.Changed(i); });
}

QStringList BoxRecalc::Texts() const
{
    QStringList texts;
    for (QLineEdit *box : m_boxes)
        texts << (box ? box->text() : QString());
    return texts;
}

void BoxRecalc::Run(const std::function<void(CalcBoxes &)> &work)
{
    if (m_writing)
        return;
    CalcBoxes b(Texts(), m_rule);
    work(b);
    // afterWrite also runs under this flag, so any box text it sets does not start the rule again.
    m_writing = true;
    // Only texts that differ are set, so an unchanged box emits no textChanged.
    for (int i = 0; i < m_boxes.size(); ++i)
        if (m_boxes[i] && m_boxes[i]->text() != b.Text(i))
            m_boxes[i]->setText(b.Text(i));
    if (afterWrite)
        afterWrite();
    m_writing = false;
    if (b.FocusBox() >= 0 && b.FocusBox() < m_boxes.size() && m_boxes[b.FocusBox()])
        m_boxes[b.FocusBox()]->setFocus();
    for (const CalcBoxes::Message &m : b.Messages())
        Global::ShowMessage(m.text, m.style);
}
