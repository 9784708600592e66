/*
 * Edits the six per-state parameter colours in a fixed-size dialog, where each row pairs a label,
 * a filled box showing the colour and a button that opens the colour chooser. The working colours
 * live in m_colors and are loaded from Global::StateColors in the constructor. Choosing a colour
 * or pressing Default changes only m_colors and the boxes, and enables Apply. Apply, and OK (which
 * applies and then closes), copies every row to Global::SetStateColors and disables Apply again.
 * Cancel, the title bar and Help write nothing, so edits leave the dialog only through Apply or
 * OK.
 */
#include "FormColorSettings.h"
#include "ColorDialogHost.h"
#include "DialogHost.h"
#include "DialogSupport.h"
#include "Global.h"
#include "GlobalParamState.h"
#include "MDIFormFunctions.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Display text for one colour row: the caption and its tooltip, both Latin-1 literals.
struct Row
{
    const char *label;
    const char *tip;
};

// Row i's caption labels the colour at index i of Global::StateColors and
// Global::DefaultStateColors. The order here must therefore match theirs, and the array length is
// tied to Rows.
const Row RowTexts[FormColorSettings::Rows] = {
    {"Read/Write Parameters", "Parameters that can be modified at any time"},
    {"ICR-Read/Write Parameters", "Parameters that can be modified while drive is not running"},
    {"ICR-Read Only Parameters", "Parameters that can be modified while drive is not running"},
    {"Read Only Parameters", "Parameters that can only be viewed"},
    {"Linked Destination Parameters", "Parameters that are being written to by an input or a link"},
    {"Unmatched Software Parameters",
     "Parameters that do not exist in the current QX device because it contains old firmware."},
};

// Not auto-default, so Return does not press whichever of these buttons last had the focus.
QPushButton *button(const QString &caption, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    b->setAutoDefault(false);
    return b;
}

} // namespace

FormColorSettings::FormColorSettings(QWidget *parent) : QDialog(parent)
{
    MDIFormFunctions::RegisterForm(this);
    setWindowTitle(QStringLiteral("Color Settings"));

    auto *grid = new QGridLayout;
    for (int i = 0; i < Rows; ++i) {
        auto *label = new QLabel(QString::fromLatin1(RowTexts[i].label), this);
        label->setToolTip(QString::fromLatin1(RowTexts[i].tip));
        auto *shape = new QFrame(this);
        shape->setFrameShape(QFrame::Box);
        shape->setFixedSize(48, 20);
        shape->setAutoFillBackground(true);
        auto *image = new QToolButton(this);
        image->setText(QStringLiteral("..."));
        image->setToolTip(QStringLiteral("Choose a color"));
        // The row index is captured by value so each button edits only its own row. The handler
        // runs under Global::RunGuarded, like the other buttons that change state.
        connect(image, &QToolButton::clicked, this, [this, i] { Global::RunGuarded([this, i] { Image1_Click(i); }); });
        m_labels[size_t(i)] = label;
        m_shapes[size_t(i)] = shape;
        m_images[size_t(i)] = image;
        grid->addWidget(label, i, 0);
        grid->addWidget(shape, i, 1);
        grid->addWidget(image, i, 2);
    }

    m_commandOK = button(QStringLiteral("OK"), QStringLiteral("Accept current settings and close window"), this);
    m_commandCancel = button(QStringLiteral("Cancel"), QStringLiteral("Close window and discard changes"), this);
    m_commandApply = button(QStringLiteral("&Apply"), QStringLiteral("Apply current color settings"), this);
    m_commandDefault = button(QStringLiteral("&Default"), QStringLiteral("Set colors settings to default"), this);
    m_commandHelp = button(QStringLiteral("Help"), QStringLiteral("Show help"), this);
    connect(m_commandOK, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { CommandOK_Click(); }); });
    connect(m_commandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
    connect(m_commandApply, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandApply_Click(); }); });
    connect(m_commandDefault, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandDefault_Click(); }); });
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });

    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {m_commandOK, m_commandCancel, m_commandApply, m_commandDefault, m_commandHelp})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(grid);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // The dialog keeps its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    DialogSupport::InstallHelpKey(this, [this] { CommandHelp_Click(); });

    // Apply starts disabled because the loaded colours equal the global ones until a row changes.
    m_commandApply->setEnabled(false);
    // Loading is guarded as well, since each row reads the global colour table.
    Global::RunGuarded([this] {
        for (int i = 0; i < Rows; ++i)
            SetShapeColor(i, Global::StateColors(i));
    });
}

void FormColorSettings::ShowModal()
{
    // A stack dialog: exec blocks until it closes, and the form is destroyed on return, so
    // unapplied edits are dropped.
    FormColorSettings form(Global::Dialogs().MainWindow());
    form.setWindowModality(Qt::ApplicationModal);
    form.exec();
}

// Keeps the colour as the row's working value and paints it as the frame's Window background. The
// colour shows because the constructor set autoFillBackground.
void FormColorSettings::SetShapeColor(int i, qint32 colour)
{
    m_colors[size_t(i)] = colour;
    QPalette palette = m_shapes[size_t(i)]->palette();
    palette.setColor(QPalette::Window, DialogSupport::ColorFromRef(colour));
    m_shapes[size_t(i)]->setPalette(palette);
}

// The row's current colour is offered as the starting choice. The colour in chosen is used only
// when ChooseColor returns true, so a cancelled chooser leaves the row and the Apply button as
// they were.
void FormColorSettings::Image1_Click(int i)
{
    qint32 chosen = 0;
    if (Global::ColorDialogs().ChooseColor(this, m_colors.at(size_t(i)), chosen)) {
        SetShapeColor(i, chosen);
        m_commandApply->setEnabled(true);
    }
}

// Writes every row, changed or not, then disables Apply until the next edit.
void FormColorSettings::CommandApply_Click()
{
    for (int i = 0; i < Rows; ++i)
        Global::SetStateColors(i, m_colors[size_t(i)]);
    m_commandApply->setEnabled(false);
}

// Only previews the defaults; they reach the global colours when Apply or OK follows.
void FormColorSettings::CommandDefault_Click()
{
    for (int i = 0; i < Rows; ++i)
        SetShapeColor(i, Global::DefaultStateColors(i));
    m_commandApply->setEnabled(true);
}

void FormColorSettings::CommandOK_Click()
{
    // Applies first, so OK never discards edits.
    CommandApply_Click();
    close();
}

void FormColorSettings::CommandCancel_Click() { close(); }

void FormColorSettings::CommandHelp_Click()
{
    DialogSupport::ShowHelpTopic(this, QStringLiteral("html\\Color Settings.htm"));
}
