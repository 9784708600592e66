/*
 * Keeps one Debug window per run in a guarded pointer: ShowModeless builds it on first use and
 * calls Load whenever it is hidden, which gives it a fresh 1 ms timer and resets both boxes. Timer
 * ticks and the Command1 button both go through InvertDTR to flip the main port's DTR line.
 * Leaving the interval box changes the running timer's interval. StopToggling lets shut-down drop
 * the timer from outside, and ReleaseTimer defers deletion because it may be called inside a tick.
 */
#include "FormDebug.h"
#include "AppError.h"
#include "DialogHost.h"
#include "Global.h"
#include "HelpKey.h"
#include "MDIFormFunctions.h"
#include "SerialPortObject.h"
#include "Vb.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace {
// Turns null if the window object is destroyed, so ShowModeless builds a new window rather than
// use a dead one.
QPointer<FormDebug> g_instance;
} // namespace

FormDebug::FormDebug(QWidget *parent) : QDialog(parent)
{
    MDIFormFunctions::RegisterForm(this);
    setWindowTitle(QStringLiteral("Debug"));
    HelpKey::Install(this, QStringLiteral("html\\Debug.htm"));

    m_text2 = new QLineEdit(this);
    m_text2->setReadOnly(true);
    m_text3 = new QLineEdit(this);
    m_text3->setToolTip(QStringLiteral("Interval (ms)"));
    // The interval typed here takes effect only when the box loses focus, which this filter
    // catches.
    m_text3->installEventFilter(this);
    m_command2 = new QPushButton(QStringLiteral("Command1"), this);
    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton *b : {m_command2, m_commandClose})
        b->setAutoDefault(false);
    connect(m_command2, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { Command2_Click(); }); });
    connect(m_commandClose, &QPushButton::clicked, this, &QDialog::close);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Interval (ms):"), m_text3);
    form->addRow(QStringLiteral("Starting interval:"), m_text2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_command2);
    buttons->addStretch();
    buttons->addWidget(m_commandClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

FormDebug::~FormDebug()
{
    if (m_timer1)
        m_timer1->stop();
}

FormDebug *FormDebug::Instance() { return g_instance; }

FormDebug *FormDebug::ShowModeless()
{
    if (!g_instance)
        g_instance = new FormDebug(Global::Dialogs().MainWindow());
    FormDebug *form = g_instance;
    // Both a new window and one closed earlier are hidden, so both get a new timer; an open window
    // keeps its timer and interval.
    if (!form->isVisible())
        form->Load();
    form->show();
    form->raise();
    form->activateWindow();
    return form;
}

void FormDebug::StopToggling()
{
    if (g_instance)
        g_instance->ReleaseTimer();
}

void FormDebug::ReleaseTimer()
{
    // Released later: this may run inside the timer's own tick.
    if (m_timer1) {
        m_timer1->stop();
        m_timer1->deleteLater();
        // Clearing the pointer now means the destructor, Load and Text3_LostFocus see no timer,
        // even before the deferred deletion happens.
        m_timer1 = nullptr;
    }
}

void FormDebug::Load()
{
    // A new timer replaces the one of an earlier opening, which stops with it.
    ReleaseTimer();
    m_timer1 = new QTimer(this);
    m_timer1->setTimerType(Qt::PreciseTimer);
    // A plain repeating timer: the program's one event loop runs everything
    // else between its ticks.
    connect(m_timer1, &QTimer::timeout, this, [this] { Global::RunGuarded([this] { Timer1_Timer(); }); });
    m_timer1->setInterval(1);
    m_timer1->start();
    m_text3->clear();
    m_text2->setText(QStringLiteral("1"));
}

void FormDebug::InvertDTR()
{
    // With no main port, the tick and the button do nothing.
    if (SerialPortObject *port = Global::Dialogs().MainPort())
        port->SetDTREnable(!port->DTREnable());
}

void FormDebug::Timer1_Timer() { InvertDTR(); }

void FormDebug::Command2_Click() { InvertDTR(); }

void FormDebug::Text3_LostFocus()
{
    // Only a whole number of milliseconds from 1 up is an interval; anything
    // else keeps the interval in use.
    const QString text = m_text3->text();
    if (!m_timer1 || !Vb::IsNumeric(text))
        return;
    double ms = 0;
    try {
        ms = Vb::CDbl(text);
    } catch (const AppError &) {
        return;
    }
    // For example, "250" sets 250 ms, while "2.5", "0" or "40000" leave the interval unchanged;
    // 32767 is the highest value accepted.
    if (!std::isfinite(ms) || ms != std::floor(ms) || ms < 1 || ms > 32767)
        return;
    m_timer1->setInterval(int(ms));
}

bool FormDebug::eventFilter(QObject *watched, QEvent *event)
{
    // The base filter still gets the event, so the box loses focus as usual.
    if (watched == m_text3 && event->type() == QEvent::FocusOut)
        Global::RunGuarded([this] { Text3_LostFocus(); });
    return QDialog::eventFilter(watched, event);
}
