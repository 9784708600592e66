/*
 * Implements the base shared by the virtual input windows. The device key is captured at
 * construction, and every use looks the device up again. A window whose device has left the
 * collection therefore reports that in its title instead of writing. Subclasses supply
 * CommandConfigure_Click and CaptionValues. WriteAndShow writes a value and refreshes the caption.
 * AddToArea widens a new window for its widest caption before showing it.
 */
#include "VirtualInputWindow.h"
#include "MDIFormFunctions.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "WindowFit.h"

#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>

VirtualInputWindow::VirtualInputWindow(const QString &title, const QString &helpTopic, QWidget *parent)
    : QWidget(parent), m_title(title), m_helpTopic(helpTopic), m_deviceKey(Global::CurrentDeviceKey())
{
    // Closing the window destroys it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    m_commandConfigure = new QPushButton(QStringLiteral("Configure..."), this);
    m_commandConfigure->setObjectName(QStringLiteral("CommandConfigure"));
    m_commandConfigure->setToolTip(QStringLiteral("Configure virtual input to control a parameter"));
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setObjectName(QStringLiteral("CommandHelp"));
    connect(m_commandConfigure, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandConfigure_Click(); }); });
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
}

QSize VirtualInputWindow::sizeHint() const { return QWidget::sizeHint().expandedTo(m_designSize); }

void VirtualInputWindow::SetDesignSize(const QSize &size)
{
    m_designSize = size;
    resize(size);
}

ClassQXPID *VirtualInputWindow::Device() const { return Global::MainDevices().AvxQx().Item(m_deviceKey); }

bool VirtualInputWindow::DeviceGone()
{
    if (Device())
        return false;
    // Leaves the title stating the loss. Callers treat true as "write nothing".
    setWindowTitle(m_title + QStringLiteral(" : the device is no longer loaded"));
    WindowFit::WidenToCaption(this);
    return true;
}

QString VirtualInputWindow::CaptionFor(qint32 value) const
{
    const ClassQXPID *device = Device();
    if (!device)
        return QString();
    const int tag = m_destinationTag;
    return device->Name() + QStringLiteral(" : (") + QString::number(tag) + QStringLiteral(") ")
        + device->ParamName(tag) + QLatin1Char('=')
        + Global::MainDevices().AvxQx().QXFormat(value, device->ParamAttributes(tag), 0);
}

void VirtualInputWindow::ShowCaption(qint32 value)
{
    if (DeviceGone())
        return;
    setWindowTitle(CaptionFor(value));
    // A long parameter name widens the window rather than being cut.
    WindowFit::WidenToCaption(this);
}

void VirtualInputWindow::WidenForCaptions()
{
    // As wide at once as the widest caption a press or a move shows, so the
    // window never grows under the pointer.
    if (Device())
        for (const qint32 value : CaptionValues())
            WindowFit::WidenToCaption(this, CaptionFor(value));
}

void VirtualInputWindow::WriteAndShow(qint32 value)
{
    if (DeviceGone())
        return;
    // A refused value keeps its message; the caption shows it all the same.
    Global::RunGuarded([&] { Device()->SetParamValue(m_destinationTag, value); });
    ShowCaption(value);
}

void VirtualInputWindow::CommandHelp_Click()
{
    Global::RunGuarded([this] { Global::Help().HHDisplayTopicURL(this, m_helpTopic); });
}

void VirtualInputWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // A right click on the window itself opens Configure; the event then continues to QWidget.
    if (event->button() == Qt::RightButton)
        Global::RunGuarded([this] { CommandConfigure_Click(); });
    QWidget::mouseReleaseEvent(event);
}

void VirtualInputWindow::keyReleaseEvent(QKeyEvent *event)
{
    // Auto-repeat is ignored, so holding F1 opens help once.
    if (event->key() == Qt::Key_F1 && !event->isAutoRepeat())
        CommandHelp_Click();
    QWidget::keyReleaseEvent(event);
}

bool VirtualInputWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Lets F1 work while a watched child has the focus. Returning true stops the release from
        // reaching this window's keyReleaseEvent, which would open help a second time.
        if (key->key() == Qt::Key_F1 && !key->isAutoRepeat()) {
            CommandHelp_Click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VirtualInputWindow::AddToArea(VirtualInputWindow *window, QMdiArea *area)
{
    MDIFormFunctions::AddFixedChild(area, window);
    // First fits the current title, then the widest caption the window will show once used.
    WindowFit::WidenToCaption(window);
    window->WidenForCaptions();
    MDIFormFunctions::ShowAndFocus(window);
}
