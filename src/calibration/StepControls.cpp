#include "StepControls.h"

#include "BlockWindow.h"
#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "TextBoxFunctions.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace StepControls {

QLabel *Text(QWidget *parent, const QString &name, const QString &text, const QRect &twips)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setGeometry(Twips::Px(twips));
    return label;
}

QGroupBox *Frame(QWidget *parent, const QString &name, const QString &caption, const QRect &twips)
{
    auto *frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(Twips::Px(twips));
    return frame;
}

QLineEdit *Entry(QWidget *parent, const QString &name, const QRect &twips, bool readOnly)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    box->setGeometry(Twips::Px(twips));
    return box;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, const QRect &twips)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(Twips::Px(twips));
    return button;
}

namespace {
constexpr int LineHeight = 225;
constexpr int Gap = 45;
}

QLabel *Column::Add(const QString &text, int lines, const QString &name)
{
    QLabel *label = Text(m_parent, name, text, QRect(m_left, m_y, m_width, lines * LineHeight));
    m_y += lines * LineHeight + Gap;
    return label;
}

void SetShown(const CalibrationAssistant &window, const QStringList &names, bool shown)
{
    for (const QString &name : names)
        if (QWidget *w = window.Control(name))
            w->setVisible(shown);
}

void SetEnabled(const CalibrationAssistant &window, const QStringList &names, bool enabled)
{
    for (const QString &name : names)
        if (QWidget *w = window.Control(name))
            w->setEnabled(enabled);
}

bool Shown(const CalibrationAssistant &window, const QString &name)
{
    const QWidget *w = window.Control(name);
    return w && !w->isHidden();
}

void SkipMark(CalibrationAssistant &window, int tab)
{
    CalibrationTabStrip *tabs = window.TabStrip();
    if (tabs && tabs->SelectedTab() != tab)
        tabs->SetTabIcon(tab, 2);
}

void FocusBox(const CalibrationAssistant &window, const QString &name, bool selectAll)
{
    auto *box = window.ControlAs<QLineEdit>(name);
    if (!box)
        return;
    box->setFocus();
    if (selectAll)
        TextBoxFunctions::SelectAllText(box);
}

} // namespace StepControls
