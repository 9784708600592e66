#pragma once
// Runs an assistant's change rule over its calculation boxes. The texts are
// taken from the boxes, the rule runs on them (nested as writes change them),
// and what changed is written back without running the rule again; then the
// focus moves and the rule's messages are shown, the refused entries already
// emptied, so the screen timer that reruns the rule meanwhile raises none twice.

#include "CalcBoxes.h"

#include <QVector>
#include <functional>

class QLineEdit;

class BoxRecalc
{
public:
    BoxRecalc(QVector<QLineEdit *> boxes, CalcBoxes::Rule rule);

    // Wires each box's text change to Changed.
    void Connect();
    // The change of box i, typed or written by the program.
    void Changed(int i);
    // Runs `work` on the boxes' texts and puts the outcome back.
    void Run(const std::function<void(CalcBoxes &)> &work);
    QStringList Texts() const;

    // Runs after the texts are written back (the turret's loadcell figures).
    std::function<void()> afterWrite;

private:
    QVector<QLineEdit *> m_boxes;
    CalcBoxes::Rule m_rule;
    bool m_writing = false;
};
