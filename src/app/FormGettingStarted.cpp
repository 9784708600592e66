/*
 * Shows one usage tip at a time in a window that is not modal, stepping through a fixed table with
 * Previous Tip and Next Tip and keeping the index in the program-wide tip number, so the next
 * opening carries on from it. The constructor builds the controls, centres the window on the main
 * window's size, loads the startup check box from the dialog settings and then moves one tip
 * forward, so every new window shows the tip after the one last stored. In this code the index is
 * only ever set from a StepTip result, which stays inside the table, and ShowTip relies on that
 * when it looks up the text. One window is tracked through a guarded pointer that becomes null
 * when the window is deleted.
 */
#include "FormGettingStarted.h"
#include "DialogHost.h"
#include "Global.h"
#include "HelpKey.h"
#include "MDIFormFunctions.h"
#include "GlobalOptions.h"
#include "Mnemonics.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// QPointer becomes null by itself once the form is deleted, which WA_DeleteOnClose does after a
// close, so ShowModeless then builds a fresh window instead of using a dangling one.
QPointer<FormGettingStarted> g_current;
} // namespace

// Built once, on the first call, as a function-local static and returned by reference. The order
// of the entries defines the tip indexes, and the length has to equal TipCount, because StepTip
// wraps by TipCount and ShowTip looks up with at().
const QStringList &FormGettingStarted::TipTexts()
{
    static const QStringList tips = {
        QStringLiteral("You can make notes for each individual parameter file. Go to File>Notes and type any "
                       "information about the file that may be needed for future reference. This information will "
                       "be saved with the file."),
        QStringLiteral("V1.1.0 offers new drag and drop linking capability. Simply drag the blue arrow on an input "
                       "or an output block and drop it on the TAG of the desired parameter. To undo the link, simply "
                       "right click on the blue arrow and select REMOVE LINK. Internal links may also be added by "
                       "simply dragging the source TAG label to the desired destination TAG label."),
        QStringLiteral("An easy way to check what has been changed on the Arvex QX is to go to \"Tools>List "
                       "Parameters Changed From Defaults\" on the menu bar. This will tell you the current setting "
                       "of the parameter, the factory default for the parameter, and also if it is a Read Only or an "
                       "Inhibit Change while Running (ICR) parameter."),
        QStringLiteral("You can change parameter values from the block screens, but you can also change parameter "
                       "values from the \"List All Parameters\" and \"List Parameters Changed From Default\" menu "
                       "selections by clicking on the parameter to change. A select value window will pop up "
                       "allowing you to change the setting."),
        QStringLiteral("You can set up a watch window to monitor specific parameters. This is done by selecting "
                       "\"Tools>Watch Window>New\" from the menu bar. You may also save the watch window setup so it "
                       "can be easiliy recalled the next time you use QX Link. Parameters may be modified from this "
                       "watch window in the same manner as from the \"List All Parameters\" screen."),
        QStringLiteral("Use the QX Builder to set up your application. The QX Builder will step you through a list "
                       "of questions about how the QX will be used. It will then give you an opportunity to select "
                       "input and outputs needed in the application. Then it will allow you to save this setup as a "
                       "parameter set to be used at a later time or be used to set up additional units."),
        QStringLiteral("Use the \"Calibrate Inputs\" selection under \"Tools\" as an aid to setting up Analog and "
                       "Frequency Inputs."),
        QStringLiteral("The \"Processing Order\" block located under the \"Function Blocks\" menu selection allows "
                       "you to determine the order in which the various blocks will be processed inside the QX. You "
                       "can also eliminate processing of blocks that are not being used in the current "
                       "application."),
        QStringLiteral("The Logic Gates block allows the user to apply boolean logic to outputs from the various "
                       "blocks. This feature is useful for making internal selections based on the current state of "
                       "the blocks during runtime. "),
        QStringLiteral("When viewing an individual block, the number in parentheses beside the parameter box label is "
                       "the tag number of the parameter. This number can be used to quickly locate the parameter in a "
                       "drop down list when configuring links between blocks."),
        QStringLiteral("A link can be set up between an input block and another parameter by clicking on the "
                       "Destination box, choosing the destination from the pop up window, and clicking OK. The "
                       "Destination box will now display the tag number of the selected parameter. The text inside "
                       "the output parameter will be blue and the label will reflect the name and tag number of the "
                       "selected parameter."),
        QStringLiteral("To remove a link between a destination parameter and another parameter, click on the "
                       "Destination box, choose Trash (parameter 0) from the pop up window and click OK. The "
                       "Destination block and the output parameter box will both display 0, and the text inside the "
                       "output parameter box will turn black. The label for the output box will change to (0) Trash "
                       "to show that there is no connection."),
        QStringLiteral("After using the QX Builder, you may review and print the input and output selections by "
                       "selecting the menu item QX Builder>>Show Input/Output Listing. This information will remain "
                       "available until the QX Link session is terminated, or until the QX Builder is started "
                       "again."),
        QStringLiteral("If an QX's communications settings are unknown, use the Find Devices feature in the Network "
                       "window. Check the Vary Comm Settings option and the software will search all the possible "
                       "combinations."),
        QStringLiteral("The Graph utility in the Tools menu can be used to graphically display up to 5 parameters. "
                       "Simply drag and drop the parameter label on the graph window."),
    };
    return tips;
}

// Worked cases: tip 14 with step 1 gives 15, which is above 14, so 0. Tip 0 with step -1 gives -1,
// so 14. A stored 200 with step 1 gives 201, so 0. A stored -9 with step 1 gives -8, so 14. The
// sum is taken in 64 bits, so a tip at the qint32 limit cannot overflow before it is compared.
qint16 FormGettingStarted::StepTip(qint32 tip, int step)
{
    // A stored number outside the table wraps like one inside it.
    const qint64 next = qint64(tip) + step;
    if (next > TipCount - 1)
        return 0;
    if (next < 0)
        return TipCount - 1;
    return qint16(next);
}

FormGettingStarted::FormGettingStarted(QWidget *parent) : QDialog(parent)
{
    // Registration and g_current come before the controls, so Current() already returns this
    // window while it is still being built.
    MDIFormFunctions::RegisterForm(this);
    g_current = this;
    setWindowTitle(QStringLiteral("Getting Started"));
    HelpKey::Install(this, QStringLiteral("html\\Getting Started.htm"));
    // A window of buttons: the letter alone presses its button.
    Mnemonics::PressOnLetterAlone(this);

    auto *frame = new QGroupBox(this);
    auto *heading = new QLabel(QStringLiteral("Getting Started..."), frame);
    QFont bold = heading->font();
    bold.setBold(true);
    // The heading is bold and 1.3 times the label's default point size.
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    m_labelTip = new QLabel(frame);
    m_labelTip->setWordWrap(true);
    m_labelTip->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The minimum area stops the window from shrinking to fit a short tip and then changing size
    // as the tips change.
    m_labelTip->setMinimumSize(380, 120);
    auto *inFrame = new QVBoxLayout(frame);
    inFrame->addWidget(heading);
    inFrame->addWidget(m_labelTip, 1);

    m_chkLoadOnStartup = new QCheckBox(QStringLiteral("&Show Tips on Startup"), this);
    m_commandPreviousTip = new QPushButton(QStringLiteral("Previous Tip"), this);
    m_commandNextTip = new QPushButton(QStringLiteral("Next Tip"), this);
    m_cmdClose = new QPushButton(QStringLiteral("Close"), this);
    // With auto-default off and no default button, Return does not press whichever button has the
    // focus.
    for (QPushButton *b : {m_commandPreviousTip, m_commandNextTip, m_cmdClose})
        b->setAutoDefault(false);
    connect(m_commandNextTip, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandNextTip_Click(); }); });
    connect(m_commandPreviousTip, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandPreviousTip_Click(); }); });
    // Close goes straight to QDialog::close; on a window made by ShowModeless this also deletes
    // it, because of WA_DeleteOnClose.
    connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::close);
    // clicked fires only on a user action, so the setChecked call below does not write the setting
    // back.
    connect(m_chkLoadOnStartup, &QCheckBox::clicked, this,
            [this] { Global::RunGuarded([this] { chkLoadOnStartup_Click(); }); });

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_commandPreviousTip);
    buttons->addWidget(m_commandNextTip);
    buttons->addWidget(m_cmdClose);
    buttons->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(frame, 1);
    top->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_chkLoadOnStartup);

    // Placed while the tip label is still empty, so the size used for centring comes from the
    // layout and the label's minimum size.
    PlaceWindow();
    m_chkLoadOnStartup->setChecked(Global::Dialogs().ShowTipsOnStartup());
    // Moves the stored tip number forward once for each window built: if tip 4 was stored last,
    // this window shows tip 5.
    Global::RunGuarded([this] { CommandNextTip_Click(); });
}

FormGettingStarted *FormGettingStarted::Current() { return g_current; }

FormGettingStarted *FormGettingStarted::ShowModeless()
{
    // A window that exists but is hidden is not reused: a new one is built and replaces it as the
    // current window.
    if (g_current && g_current->isVisible()) {
        g_current->raise();
        g_current->activateWindow();
        return g_current;
    }
    // Parented to the main window, so it stays with that window and is deleted with it if it is
    // still open.
    auto *form = new FormGettingStarted(Global::Dialogs().MainWindow());
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    return form;
}

void FormGettingStarted::PlaceWindow()
{
    const QWidget *main = Global::Dialogs().MainWindow();
    // With no main window the dialog keeps the position Qt gives it.
    if (!main)
        return;
    adjustSize();
    const QRect outer = main->frameGeometry();
    const QSize own = frameGeometry().size();
    // Centring uses only the two sizes: with a main frame of 1000x800 and this frame at 400x300,
    // the window goes to (300, 250).
    move((outer.width() - own.width()) / 2, (outer.height() - own.height()) / 2);
}

// at() stays in range because the stored number has just come from StepTip.
void FormGettingStarted::ShowTip() { m_labelTip->setText(TipTexts().at(Global::TipNumber())); }

void FormGettingStarted::CommandNextTip_Click()
{
    Global::SetTipNumber(StepTip(Global::TipNumber(), 1));
    ShowTip();
}

void FormGettingStarted::CommandPreviousTip_Click()
{
    Global::SetTipNumber(StepTip(Global::TipNumber(), -1));
    ShowTip();
}

void FormGettingStarted::chkLoadOnStartup_Click()
{
    // Each click writes the setting at once; closing the window needs no extra save step.
    Global::Dialogs().SetShowTipsOnStartup(m_chkLoadOnStartup->isChecked());
}
