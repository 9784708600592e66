/*
 * Builds and shows the About dialog: the program title and version, plus the current device's
 * firmware, bootloader and communication versions when the program is online, then fixed contact
 * text. ShowModal is the entry point; it asks the dialog host for the owner window and runs the
 * dialog modally. The System Info button starts the first system-monitor tool found on the search
 * path as a detached process. A Ctrl-click on the icon asks the host to reveal the hidden Checkout
 * menu.
 */
#include "FormAbout.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "DialogHost.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "HelpKey.h"
#include "MDIFormFunctions.h"
#include "BlockParameters.h"
#include "Mnemonics.h"
#include "RegisterMap.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

namespace P = BlockParameters;

namespace {

// Joins the device's values for the given parameters with dots, in list order; values 2, 5 and 13
// give "2.5.13".
QString versionOf(const ClassQXPID &device, std::initializer_list<int> params)
{
    QStringList parts;
    for (int p : params)
        parts.append(QString::number(device.ParamValue(p)));
    return parts.join(QLatin1Char('.'));
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

FormAbout::FormAbout(QWidget *parent) : QDialog(parent)
{
    MDIFormFunctions::RegisterForm(this);
    setWindowTitle(QStringLiteral("About ") + Global::ProgramTitle());
    HelpKey::Install(this, QStringLiteral("html\\About.htm"));
    // A window of buttons: the letter alone presses its button.
    Mnemonics::PressOnLetterAlone(this);

    m_picIcon = new QLabel(this);
    m_picIcon->setObjectName(QStringLiteral("picIcon"));
    // Uses the application's icon, or the style's computer icon when none is set, drawn at 48 by
    // 48.
    QIcon icon = QApplication::windowIcon();
    if (icon.isNull())
        icon = style()->standardIcon(QStyle::SP_ComputerIcon);
    m_picIcon->setPixmap(icon.pixmap(48, 48));
    // Watched here so that a click on the icon reaches eventFilter.
    m_picIcon->installEventFilter(this);

    m_lblTitle = new QLabel(Global::ProgramTitle(), this);
    QFont big = m_lblTitle->font();
    big.setPointSizeF(big.pointSizeF() * 1.5);
    big.setBold(true);
    m_lblTitle->setFont(big);
    // The device versions appear only if the program is online when the dialog is built; the text
    // is not refreshed afterwards.
    m_lblInfo = new QLabel(InfoText(Global::Dialogs().Online()), this);
    m_lblInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_lblDisclaimer = new QLabel(QStringLiteral("Programmed by the ArvexQX Link development team."), this);
    m_lblDisclaimer->setWordWrap(true);

    m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOK->setDefault(true);
    m_cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."), this);
    connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::close);
    connect(m_cmdSysInfo, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { StartSysInfo(); }); });

    auto *text = new QVBoxLayout;
    text->addWidget(m_lblTitle);
    text->addWidget(m_lblInfo);
    auto *top = new QHBoxLayout;
    top->addWidget(m_picIcon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdSysInfo);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_lblDisclaimer, 1);
    bottom->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(separator(this));
    layout->addWidget(separator(this));
    layout->addLayout(bottom);
    // The dialog keeps the size its contents need and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FormAbout::ShowModal()
{
    // Built on the stack under the main window, or with no owner when there is none; exec blocks
    // until it closes.
    FormAbout box(Global::Dialogs().MainWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

QString FormAbout::InfoText(bool online)
{
    QString info = QStringLiteral("Software Version ") + Global::ProgramVersion();
    // Offline, or with no device under the current key, only the software version and the contact
    // lines are shown.
    const ClassQXPID *device = online ? Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()) : nullptr;
    if (device) {
        info += QStringLiteral("\r\nArvex QX Firmware Version ")
            + versionOf(*device, {FIRMWARE_MAJOR_PARAM, FIRMWARE_MINOR_PARAM, FIRMWARE_REVISION_PARAM});
        info += QStringLiteral("\r\nArvex QX Bootloader Version ")
            + versionOf(*device,
                        {P::System::BootloaderVersion(0), P::System::BootloaderVersion(1),
                         P::System::BootloaderVersion(2)});
        using P::Communications::ComAVersion;
        info += QStringLiteral("\r\nArvex QX Com A Version ")
            + versionOf(*device, {ComAVersion(0), ComAVersion(1), ComAVersion(2), ComAVersion(3)});
        using P::System::ComBVersion;
        info += QStringLiteral("\r\nArvex QX Com B Version ")
            + versionOf(*device, {ComBVersion(0), ComBVersion(1), ComBVersion(2), ComBVersion(3)});
    }
    const QStringList contact = {
        QString(),
        QStringLiteral("Please send us your questions and comments about this program."),
        QString(),
        QStringLiteral("Arvex Controls"),
        QStringLiteral("Industrial Park, Unit 4"),
        QStringLiteral("Arvex Town, AX 0000"),
        QStringLiteral("Phone: +1 555 0100"),
        QStringLiteral("Fax: +1 555 0101"),
        QStringLiteral("Web: www.arvex.example"),
        QStringLiteral("Email: support@arvex.example"),
    };
    // Lines are joined with carriage return and line feed; the first contact entry is empty, so a
    // blank line follows the versions.
    return info + QStringLiteral("\r\n") + contact.join(QStringLiteral("\r\n"));
}

const QStringList &FormAbout::SysInfoTools()
{
    static const QStringList tools = {QStringLiteral("hardinfo"),
                                      QStringLiteral("hardinfo2"),
                                      QStringLiteral("gnome-system-monitor"),
                                      QStringLiteral("plasma-systemmonitor"),
                                      QStringLiteral("mate-system-monitor"),
                                      QStringLiteral("xfce4-taskmanager")};
    return tools;
}

QString FormAbout::FindSysInfoTool()
{
    // The first name, in list order, that findExecutable locates on the search path wins; the
    // result is empty when none is found.
    for (const QString &name : SysInfoTools()) {
        const QString path = QStandardPaths::findExecutable(name);
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

void FormAbout::StartSysInfo()
{
    const QString tool = FindSysInfoTool();
    // A fixed program name, no shell and no arguments: nothing from outside reaches the command.
    if (tool.isEmpty() || !QProcess::startDetached(tool, QStringList()))
        Global::ShowMessage(QStringLiteral("System Information Is Unavailable At This Time"), MessageStyle::OkOnly,
                            QString());
}

bool FormAbout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picIcon && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // Only Shift, Ctrl and Alt are compared, so Ctrl alone reveals the menu, while Ctrl with
        // Shift or Alt does nothing.
        const Qt::KeyboardModifiers keys =
            mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (keys == Qt::ControlModifier)
            Global::Dialogs().ShowCheckoutMenu();
    }
    // The click is passed on either way; it is not consumed.
    return QDialog::eventFilter(watched, event);
}
