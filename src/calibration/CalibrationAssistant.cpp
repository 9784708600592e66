#include "CalibrationAssistant.h"
#include "BlockControls.h"
#include "BlockWindow.h"
#include "BlockWindows.h"
#include "BoxRecalc.h"
#include "CalibrationTabStrip.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalCommandWork.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "HoldButton.h"
#include "MDIFormFunctions.h"
#include "ParameterSetHost.h"
#include "StepControls.h"
#include "StepIcons.h"
#include "WindowFit.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Assistant;

namespace {

// The window is laid out for its content (FitToContent): the pages are about
// PageChars average characters of its font wide, and as tall as the tallest
// step needs at that width; the tab rows stand above them (at most as high as
// the first design's, FrameTop twips), the navigation below.
constexpr int PageChars = 150;
constexpr int FrameTop = 1250;
constexpr int Inset = 8;  // pixels between the strip's edge and a page
constexpr int NavGap = 4; // pixels around the navigation buttons
constexpr int ScreenInterval = 500;
// The least height of the steps when the window must scroll them.
constexpr int LeastStepsHeight = 120;

// True when `layout` (or a layout inside it) manages `w`.
bool Manages(const QLayout *layout, const QWidget *w)
{
    if (!layout)
        return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w || Manages(item->layout(), w))
            return true;
    }
    return false;
}

bool LaidOut(const QWidget *w) { return w->parentWidget() && Manages(w->parentWidget()->layout(), w); }

// The height `w` needs at `width`: its layout's, or the bottom of what stands in it.
int NeededHeight(QWidget *w, int width)
{
    int height = 0;
    if (w->layout())
        height = w->hasHeightForWidth() ? w->heightForWidth(width) : w->layout()->totalSizeHint().height();
    for (const QWidget *child : w->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden() && !child->layout() && !LaidOut(child))
            height = std::max(height, child->geometry().bottom() + 1 + Inset);
    return height;
}

// The pieces of a page with a layout of their own that the page's layout
// does not place: each fills the page below its caption (the diameter methods).
QList<QWidget *> Overlays(const QWidget *page)
{
    QList<QWidget *> overlays;
    for (QWidget *child : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (child->layout() && !LaidOut(child))
            overlays << child;
    return overlays;
}

// Content stands at the top; what is left stays below it.
void PackToTop(QWidget *w)
{
    if (auto *column = qobject_cast<QVBoxLayout *>(w->layout()))
        column->addStretch(1);
}

CalibrationAssistant::MainCommands &Commands()
{
    static CalibrationAssistant::MainCommands commands;
    return commands;
}

// The force ratio of each assistant, kept for the program's run.
QHash<QString, double> &Ratios()
{
    static QHash<QString, double> ratios;
    return ratios;
}

} // namespace

void CalibrationAssistant::SetMainCommands(const MainCommands &commands) { Commands() = commands; }

void CalibrationAssistant::Quietly(const std::function<void()> &statement)
{
    try {
        statement();
    } catch (...) {
    }
}

bool CalibrationAssistant::IsOnline() { return Global::ParameterHost().IsPortOpen(); }

CalibrationAssistant::CalibrationAssistant(const AssistantDesign &design, QWidget *parent, ClassArvexQXDevices *devices)
    : QWidget(parent), m_design(design), m_devices(devices ? devices : &Global::MainDevices().AvxQx())
{
    setObjectName(design.name);
    setWindowTitle(design.caption);
    setAttribute(Qt::WA_DeleteOnClose);
    MDIFormFunctions::RegisterForm(this);
    // The device current now is the one this window works on until it closes.
    Quietly([&] {
        if (const ClassQXPID *device = m_devices->Item(Global::CurrentDeviceKey()))
            m_key = device->Key();
    });
    BuildFrame();
    BuildRows();
}

CalibrationAssistant::~CalibrationAssistant()
{
    // A window destroyed without a close event still keeps what was typed,
    // in its device if that is still there (at shut-down it has gone).
    if (!m_closed && FindDevice())
        Quietly([&] { SaveCalEntries(); });
}

QList<CalibrationAssistant *> CalibrationAssistant::OpenAssistants()
{
    QList<CalibrationAssistant *> open;
    for (QWidget *w : MDIFormFunctions::Forms())
        if (auto *a = qobject_cast<CalibrationAssistant *>(w))
            open.append(a);
    return open;
}

void CalibrationAssistant::Present(CalibrationAssistant *window, QMdiArea *area)
{
    if (area) {
        QMdiSubWindow *sub =
            MDIFormFunctions::AddChild(area, window,
                                       Qt::SubWindow | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        sub->show();
        window->m_area = area;
        window->m_areaObject = area;
        window->FitArea();
        // A larger or smaller area (the main window maximised or restored)
        // lays the window out again for it, and so does a frame given another size.
        area->installEventFilter(window);
        sub->installEventFilter(window);
        area->setActiveSubWindow(sub);
    } else {
        const QRect screen = window->screen()->availableGeometry();
        const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
        window->FitInto(screen.size() - QSize(0, 2 * titleBar));
        window->show();
    }
}

void CalibrationAssistant::FitArea()
{
    m_fitQueued = false;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || !m_area || sub->isMinimized())
        return;
    // The caption and the navigation stay in the area's view: the pages take
    // its width, and the steps scroll where the whole window would not fit.
    if (!m_followsArea) {
        // Arranged in the area: kept there, and laid out for what it keeps.
        {
            const QScopedValueRollback<bool> fitting(m_fitting, true);
            WindowFit::FitInside(sub, m_area);
        }
        FitFrame();
        return;
    }
    // What the frame adds: its title bar and borders (the window in it may be larger than it).
    const QMargins around = sub->contentsMargins();
    const QSize frame(around.left() + around.right(), around.top() + around.bottom());
    {
        const QScopedValueRollback<bool> fitting(m_fitting, true);
        FitWithin(WindowFit::Room(m_area, sub) - frame);
        sub->resize(size() + frame);
        WindowFit::FitInside(sub, m_area);
    }
    // Made smaller than that by the area: the window fits what it got.
    FitFrame();
    m_followsArea = true;
    // Drawn again once the child window has taken its new size: what was
    // drawn on the way there stops at the old one.
    QTimer::singleShot(0, this, [this] { m_steps->widget()->update(); });
}

void CalibrationAssistant::FitFrame()
{
    m_frameFitQueued = false;
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || sub->isMinimized() || m_fitting)
        return;
    const QSize room = sub->contentsRect().size();
    if (room != size())
        FitWithin(room);
}

void CalibrationAssistant::FitWithin(const QSize &room)
{
    FitInto(room);
    // Larger than the room one way, the frame scrolls the window that way
    // with a bar that takes from the room the other way.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    QSize left = room;
    for (int pass = 0; pass < 2; ++pass) {
        const QSize less(room.width() - (height() > left.height() ? bar : 0),
                         room.height() - (width() > left.width() ? bar : 0));
        if (less == left)
            break;
        left = less;
        FitInto(left);
    }
}

void CalibrationAssistant::Focus(CalibrationAssistant *window) { BlockWindows::Focus(window); }

ClassQXPID *CalibrationAssistant::FindDevice() const
{
    ClassQXPID *device = nullptr;
    if (!m_key.isNull())
        Quietly([&] { device = m_devices->Item(m_key); });
    return device;
}

ClassQXPID *CalibrationAssistant::Device()
{
    ClassQXPID *device = FindDevice();
    if (!device && !m_deviceGoneSaid) {
        m_deviceGoneSaid = true;
        Global::ShowMessage(QStringLiteral("The device this window was opened for is no longer loaded.")
                                + QStringLiteral("\r\n")
                                + QStringLiteral("Nothing more is read or written from this window."),
                            MessageStyle::Exclamation, m_design.caption);
    }
    return device;
}

// ---------------------------------------------------------------- controls

QWidget *CalibrationAssistant::Control(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    return findChild<QWidget *>(name);
}

QGroupBox *CalibrationAssistant::Page(int tab) const
{
    return tab >= 1 && tab < m_pages.size() ? m_pages[tab] : nullptr;
}

QPushButton *CalibrationAssistant::NavButton(int index) const
{
    return index >= 0 && index < m_nav.size() ? m_nav[index] : nullptr;
}

void CalibrationAssistant::PlaceControl(QWidget *control, const Place &place) const
{
    QWidget *parent = nullptr;
    if (!place.frame.isEmpty())
        parent = Control(place.frame);
    if (!parent)
        parent = Page(place.tab);
    if (!parent)
        parent = m_parking;
    if (control->parentWidget() != parent) {
        const bool hidden = control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide);
        control->setParent(parent);
        if (!hidden)
            control->show();
    }
    if (!place.at.isNull())
        control->setGeometry(Twips::Px(place.at));
}

void CalibrationAssistant::FitToContent()
{
    ensurePolished();
    int least = 0;
    for (QGroupBox *page : m_pages.mid(1)) {
        PackToTop(page);
        // The least with two columns one below the other.
        SetColumnsSideBySide(page, false);
        least = std::max(least, page->minimumSizeHint().width());
        for (QWidget *overlay : Overlays(page)) {
            PackToTop(overlay);
            const QMargins around = page->contentsMargins();
            least = std::max(least, overlay->minimumSizeHint().width() + around.left() + around.right());
        }
    }
    m_leastPageWidth = least;
    m_designPageWidth = std::max(fontMetrics().averageCharWidth() * PageChars, least);
    FitInto(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

void CalibrationAssistant::SetColumnsSideBySide(QWidget *page, bool sideBySide)
{
    for (auto *sides : page->findChildren<QBoxLayout *>(QLatin1String(StepControls::SideBySideName))) {
        const auto direction = sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
        if (sides->direction() == direction)
            continue;
        sides->setDirection(direction);
        // The layouts around keep the sizes they measured until told.
        for (QObject *up = sides->parent(); auto *layout = qobject_cast<QLayout *>(up); up = up->parent())
            layout->invalidate();
    }
}

QSize CalibrationAssistant::LayOutSteps(int pageWidth)
{
    int pageHeight = 0;
    for (QGroupBox *page : m_pages.mid(1)) {
        // Two columns side by side where the page is wide enough for them.
        SetColumnsSideBySide(page, true);
        if (page->minimumSizeHint().width() > pageWidth)
            SetColumnsSideBySide(page, false);
        pageHeight = std::max(pageHeight, NeededHeight(page, pageWidth));
        const QMargins around = page->contentsMargins();
        for (QWidget *overlay : Overlays(page))
            pageHeight = std::max(pageHeight,
                                  NeededHeight(overlay, pageWidth - around.left() - around.right()) + around.top()
                                      + around.bottom());
    }

    const int width = pageWidth + 2 * Inset;
    m_tabs->SetStripSize(width, m_tabs->height());
    m_pageRect = QRect(Inset, m_tabs->TabRowsHeight() + Inset, pageWidth, pageHeight);
    const int stripHeight = m_pageRect.bottom() + 1 + Inset;
    m_tabs->SetStripSize(width, stripHeight);
    for (QGroupBox *page : m_pages.mid(1)) {
        page->setGeometry(m_pageRect);
        for (QWidget *overlay : Overlays(page))
            overlay->resize(page->contentsRect().size());
    }
    m_steps->widget()->resize(width, stripHeight);
    return QSize(width, stripHeight);
}

void CalibrationAssistant::FitInto(const QSize &room)
{
    int navHeight = 0;
    for (const QPushButton *b : m_nav)
        navHeight = std::max(navHeight, b->sizeHint().height());
    const int nav = navHeight + 2 * NavGap;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_steps);
    const int stepsRoom = std::max(room.height() - nav, LeastStepsHeight);
    // The pages take the width there is, from the least their content needs
    // up to the design's: the tabs wrap and the texts break within it, so
    // nothing lies beyond the window's right edge.
    const auto pageWidthIn = [&](int width) {
        return std::clamp(width - 2 * Inset, m_leastPageWidth, m_designPageWidth);
    };
    int pageWidth = pageWidthIn(room.width());
    QSize content = LayOutSteps(pageWidth);
    bool down = content.height() > stepsRoom;
    if (down && content.width() + bar > room.width() && pageWidth > m_leastPageWidth) {
        // The vertical scroll bar takes its width from the pages.
        pageWidth = pageWidthIn(room.width() - bar);
        content = LayOutSteps(pageWidth);
    }
    // Only pages that cannot be narrower scroll sideways.
    bool across = content.width() + (down ? bar : 0) > room.width();
    if (across && !down)
        down = content.height() + bar > stepsRoom;
    const int width = std::min(content.width() + (down ? bar : 0), std::max(room.width(), 3 * navHeight));
    const int height = std::min(content.height() + (across ? bar : 0), stepsRoom);
    m_steps->setVerticalScrollBarPolicy(down ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_steps->setHorizontalScrollBarPolicy(across ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    m_steps->setGeometry(0, 0, width, height);

    const int navWidth = (width - 4 * NavGap) / 3;
    const int order[3] = {2, 1, 0}; // "<< Previous", "Next>>", "Close" from the left
    for (int k = 0; k < 3; ++k)
        m_nav[order[k]]->setGeometry(NavGap + k * (navWidth + NavGap), height + NavGap, navWidth, navHeight);
    setFixedSize(width, height + nav);
}

QLineEdit *CalibrationAssistant::Box(const QString &name) const { return ControlAs<QLineEdit>(name); }

void CalibrationAssistant::BuildFrame()
{
    // The tab strip and the pages scroll together; the navigation stays below.
    m_steps = new QScrollArea(this);
    m_steps->setObjectName(QStringLiteral("Steps"));
    m_steps->setFrameShape(QFrame::NoFrame);
    m_steps->setWidgetResizable(false);
    auto *steps = new QWidget;
    steps->setObjectName(QStringLiteral("StepsContent"));
    m_steps->setWidget(steps);
    m_tabs = new CalibrationTabStrip(steps);
    m_tabs->setObjectName(m_design.tabStrip);
    m_tabs->SetImageList(StepIcons::Pictures());
    m_tabs->SetMaxRowsHeight(Twips::Px(FrameTop) - 2);
    for (const QString &caption : m_design.TabCaptions())
        m_tabs->AddTab(caption);
    for (int t = 1; t <= m_tabs->TabCount(); ++t)
        m_tabs->SetTabIcon(t, IconUntouched);
    connect(m_tabs, &CalibrationTabStrip::TabSelected, this, [this](int tab) { tcCalc_TabSelected(tab); });

    m_parking = new QWidget(this);
    m_parking->setObjectName(QStringLiteral("Parking"));
    m_parking->hide();

    m_pages.resize(m_design.StepCount() + 1);
    for (int n = 1; n <= m_design.StepCount(); ++n) {
        auto *page = new QGroupBox(m_design.FrameCaption(n), steps);
        page->setObjectName(AssistantDesign::Name(QStringLiteral("fraSteps"), n));
        page->hide();
        page->setEnabled(false);
        m_pages[n] = page;
    }

    const char *captions[3] = {"Close", "Next>>", "<< Previous"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]), this);
        b->setObjectName(AssistantDesign::Name(QStringLiteral("btnNav"), i));
        connect(b, &QPushButton::clicked, this, [this, i] { btnNav_Click(i); });
        m_nav.append(b);
    }

    // The last step's finish: the button and the closing text.
    if (QGroupBox *last = Page(m_design.StepCount())) {
        auto *finished = new QGroupBox(QStringLiteral("Finished!"));
        finished->setObjectName(QStringLiteral("fraFinished"));
        (new QVBoxLayout(last))->addWidget(finished);
        auto *column = new QVBoxLayout(finished);
        m_makePerm = new QPushButton(QStringLiteral("Make Parameters Permanent?"));
        m_makePerm->setObjectName(QStringLiteral("btnMakeParamsPerm"));
        connect(m_makePerm, &QPushButton::clicked, this, [this] { btnMakeParamsPerm_Click(); });
        auto *line = new QHBoxLayout;
        line->addStretch(1);
        line->addWidget(m_makePerm, 2);
        line->addStretch(1);
        column->addLayout(line);
        auto *text = new QLabel(m_design.finishedText);
        text->setObjectName(QStringLiteral("lblFinished"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        column->addWidget(text);
    }

    m_tmrUpdateScreen = new QTimer(this);
    m_tmrUpdateScreen->setObjectName(QStringLiteral("tmrUpdateScreen"));
    m_tmrUpdateScreen->setInterval(ScreenInterval);
    connect(m_tmrUpdateScreen, &QTimer::timeout, this, [this] { tmrUpdateScreen_Timer(); });
    m_tmrAdjParamUp = new QTimer(this);
    m_tmrAdjParamUp->setObjectName(QStringLiteral("tmrAdjParamUp"));
    m_tmrAdjParamUp->setInterval(ScreenInterval);
    connect(m_tmrAdjParamUp, &QTimer::timeout, this, [this] { tmrAdjParamUp_Timer(); });
    m_tmrAdjParamDn = new QTimer(this);
    m_tmrAdjParamDn->setObjectName(QStringLiteral("tmrAdjParamDn"));
    m_tmrAdjParamDn->setInterval(ScreenInterval);
    connect(m_tmrAdjParamDn, &QTimer::timeout, this, [this] { tmrAdjParamDn_Timer(); });
}

// ---------------------------------------------------------------- opening

void CalibrationAssistant::Open()
{
    BuildCaptures();
    BuildLoadcell();
    // An entry box the assistant did not build still keeps its entry.
    for (const QString &name : m_design.entryBoxes)
        if (!Box(name)) {
            auto *box = new QLineEdit(m_parking);
            box->setObjectName(name);
            PlaceControl(box, m_design.places.value(name));
        }
    Arrange();
    FitToContent();

    if (!IsOnline())
        AskToGoOnline();
    m_tabs->SelectTab(1);
    ShowStep(1);

    if (const ClassQXPID *device = Device()) {
        m_io = IODiscovery::FindApplicationIO(*device, m_design);
        if (m_io.failed)
            Global::ShowMessage(m_design.check.message, m_design.check.style, m_design.check.caption);
    } else {
        m_io.rowTags.resize(m_design.rows.size());
        m_io.rowParams = QVector<int>(m_design.rows.size(), IODiscovery::NoParam);
        m_io.functionIO = QVector<int>(m_design.functions.size(), 0);
    }
    TagRows();
    LoadCalEntries();
    LastOpeningStep();
    m_tmrUpdateScreen->start();
}

void CalibrationAssistant::AskToGoOnline()
{
    const int answer = Global::ShowMessage(m_design.prompt + QStringLiteral("\r\nGo Online?"),
                                           MessageStyle::YesNo + MessageStyle::Question, QString());
    if (answer == MessageStyle::Yes) {
        if (Commands().toggleComStatus)
            Commands().toggleComStatus();
    } else {
        Global::ShowMessage(QStringLiteral("Some of the features will be disabled."), MessageStyle::Exclamation,
                            QString());
    }
}

void CalibrationAssistant::TagRows()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        const std::optional<int> tag = i < m_io.rowTags.size() ? m_io.rowTags[i] : std::nullopt;
        row.param = i < m_io.rowParams.size() ? m_io.rowParams[i] : IODiscovery::NoParam;
        if (!tag)
            continue;
        row.tag = QString::number(*tag);
        if (!row.label)
            continue;
        row.label->setText(QLatin1Char('(') + row.tag + QStringLiteral(") ") + row.label->text());
        if (LaidOut(row.label))
            continue;
        // The number in front must not cut the caption: the label grows to its left.
        const QRect at = row.label->geometry();
        const int need = row.label->sizeHint().width();
        if (need > at.width())
            row.label->setGeometry(at.right() + 1 - need, at.top(), need, at.height());
    }
}

// ---------------------------------------------------------------- steps

void CalibrationAssistant::tcCalc_TabSelected(int tab) { ShowStep(tab); }

void CalibrationAssistant::ShowStep(int step)
{
    const int n = m_design.StepCount();
    if (step < 1 || step > n)
        step = 1;
    if (step != m_lastShownStep) {
        Quietly([&] {
            if (m_lastShownStep != 0)
                m_tabs->SetTabIcon(m_lastShownStep, step == m_lastShownStep + 1 ? IconDone : IconUntouched);
            m_tabs->SetTabIcon(step, IconCurrent);
        });
    }
    int method = -1;
    for (int i = 1; i <= n; ++i) {
        QGroupBox *page = m_pages[i];
        Quietly([&] {
            if (i == step) {
                page->setGeometry(m_pageRect);
                page->setEnabled(true);
                page->show();
                page->raise();
                if (i == m_design.diameterTab)
                    method = ShowDiameterMethod();
            } else {
                page->hide();
                page->setEnabled(false);
            }
        });
    }
    Quietly([&] {
        m_nav[2]->setEnabled(step > 1);
        m_nav[1]->setEnabled(step < n);
        m_nav[0]->setEnabled(true);
    });
    Quietly([&] { OnShowStep(step); });
    Quietly([&] {
        if (step == m_design.diameterTab) {
            if (method >= 0 && method < m_design.diameterFocus.size())
                GiveFocus(m_design.diameterFocus[method]);
        } else {
            GiveFocus(m_design.steps[step - 1].focus);
        }
    });
    m_lastShownStep = step;
}

void CalibrationAssistant::GiveFocus(const FocusRule &rule)
{
    auto holds = [&](QWidget *w) {
        // The control's own flags (and its frames' within the window), not its page's.
        return w && (!rule.ifVisible || w->isVisibleTo(this))
            && (!rule.ifEnabled || !w->testAttribute(Qt::WA_ForceDisabled));
    };
    QWidget *control = Control(rule.control);
    if (holds(control)) {
        control->setFocus();
        return;
    }
    if (QWidget *other = Control(rule.otherwise))
        other->setFocus();
}

void CalibrationAssistant::btnNav_Click(int index)
{
    Quietly([&] { SaveCalEntries(); });
    switch (index) {
    case 0:
        CloseWindow();
        break;
    case 1: {
        const int s = m_tabs->SelectedTab();
        if (!ValidateStep(s))
            return;
        m_tabs->SelectTab(s + 1);
        break;
    }
    case 2: {
        const int s = m_tabs->SelectedTab();
        m_tabs->SelectTab(std::max(1, s - 1));
        break;
    }
    default:
        break;
    }
}

bool CalibrationAssistant::ValidateStep(int) { return true; }

void CalibrationAssistant::btnMakeParamsPerm_Click()
{
    // Refused, before anything is asked or restored, while a device command runs.
    if (m_makingPermanent || Global::RefuseDeviceCommand())
        return;
    m_makingPermanent = true;
    Quietly([&] { SaveCalEntries(); });
    QPointer<CalibrationAssistant> self(this);
    // The window closes once the command has ended, whatever its outcome.
    const auto command = [self](bool goOn) {
        if (!self)
            return;
        if (!goOn) {
            self->m_makingPermanent = false;
            return;
        }
        if (!Commands().makeParamsPerm) {
            self->CloseWindow();
            return;
        }
        Commands().makeParamsPerm(false, [self](bool ran) {
            if (!self)
                return;
            self->m_makingPermanent = false;
            if (ran)
                self->CloseWindow();
        });
    };
    bool began = false;
    Quietly([&] {
        BeforeMakePermanent(command);
        began = true;
    });
    // A failing preparation does not keep the command from the user.
    if (!began)
        command(true);
}

void CalibrationAssistant::ShowHelpTopic(const QString &topic)
{
    if (Commands().showHelpTopic)
        Commands().showHelpTopic(this, topic);
    else
        Global::Help().HHDisplayTopicURL(this, topic);
}

void CalibrationAssistant::EnableOnlineControls(bool enabled)
{
    for (const QString &name : m_design.online)
        if (QWidget *w = Control(name))
            w->setEnabled(enabled);
}

// ---------------------------------------------------------------- entries

void CalibrationAssistant::SaveCalEntries()
{
    ClassQXPID *device = Device();
    if (!device)
        return;
    for (int i = 0; i < m_design.entryBoxes.size(); ++i)
        if (QLineEdit *box = Box(m_design.entryBoxes[i]))
            Quietly([&] { SetEntry(*device, m_design.entries, i, box->text()); });
}

void CalibrationAssistant::LoadCalEntries()
{
    for (int i = 0; i < m_design.entryBoxes.size(); ++i) {
        ClassQXPID *device = Device();
        if (!device)
            return;
        QString text;
        Quietly([&] { text = Entry(*device, m_design.entries, i); });
        if (QLineEdit *box = Box(m_design.entryBoxes[i]))
            box->setText(text);
    }
}

double CalibrationAssistant::ForceRatio() const { return Ratios().value(m_design.name, 0.0); }

void CalibrationAssistant::SetForceRatio(double ratio) { Ratios()[m_design.name] = ratio; }

// ---------------------------------------------------------------- closing

// Its child window follows as by its close box.
void CalibrationAssistant::CloseWindow() { close(); }

void CalibrationAssistant::Closing()
{
    if (m_closed)
        return;
    m_closed = true;
    Quietly([&] { SaveCalEntries(); });
    Quietly([&] { BeforeClose(); });
    m_tmrUpdateScreen->stop();
    m_tmrAdjParamUp->stop();
    m_tmrAdjParamDn->stop();
}

bool CalibrationAssistant::AskAtEnd()
{
    Quietly([&] { SaveCalEntries(); });
    return true;
}

void CalibrationAssistant::closeEvent(QCloseEvent *event)
{
    Closing();
    event->accept();
}

bool CalibrationAssistant::eventFilter(QObject *watched, QEvent *event)
{
    // Compared as objects: the area or the frame may be partly destroyed
    // already (the main window going), when it is no longer of its class.
    if (event->type() == QEvent::Resize) {
        // Once the area has its new size (a drag sends many), not at each step.
        if (watched == m_areaObject.data() && !m_fitQueued) {
            m_fitQueued = true;
            QTimer::singleShot(0, this, [this] { FitArea(); });
        }
        if (watched == parent() && !m_fitting) {
            // Sized by someone else (Cascade, Tile, the user): that size holds.
            m_followsArea = false;
            if (!m_frameFitQueued) {
                m_frameFitQueued = true;
                QTimer::singleShot(0, this, [this] { FitFrame(); });
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// F1 anywhere in the window (its controls pass the key on): the help.
void CalibrationAssistant::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        if (!event->isAutoRepeat())
            ShowHelpTopic(m_design.helpTopic);
        return;
    }
    QWidget::keyPressEvent(event);
}

// ---------------------------------------------------------------- the tick

void CalibrationAssistant::tmrUpdateScreen_Timer() { Tick(); }

void CalibrationAssistant::Tick()
{
    Quietly([&] { EnableOnlineControls(IsOnline()); });
    RefreshRows();
    for (int g = 0; g < m_design.volts.size(); ++g)
        RefreshVolts(g);
    if (m_design.loadcell)
        LoadcellTick();
}

QLineEdit *CalibrationAssistant::CalcBox(int i) const
{
    return ControlAs<QLineEdit>(Assistant::AssistantDesign::Name(QStringLiteral("txtCalc"), i));
}

std::unique_ptr<BoxRecalc> CalibrationAssistant::WireRecalc(int count, CalcBoxes::Rule rule,
                                                            std::function<void()> afterWrite)
{
    QVector<QLineEdit *> boxes;
    for (int i = 0; i < count; ++i)
        boxes << CalcBox(i);
    auto recalc = std::make_unique<BoxRecalc>(boxes, std::move(rule));
    recalc->afterWrite = std::move(afterWrite);
    recalc->Connect();
    return recalc;
}

QString CalibrationAssistant::TextOf(const QString &name) const
{
    const auto *box = ControlAs<QLineEdit>(name);
    return box ? box->text() : QString();
}
