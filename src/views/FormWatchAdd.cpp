/*
 * Builds the "Add to Watch Window" dialog and checks a typed tag against the current device. Its
 * controls are placed from twip positions converted to pixels. Each change of the tag looks the
 * number up and either fills the description with the parameter's name or clears it. Add checks
 * the tag again and hands the device key, number, name and description to the watch window set as
 * parent, then reselects the tag. Help and F1 go to that window's help. Without a parent form, Add
 * and Help reach no watch window.
 */
#include "FormWatchAdd.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormWatch.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "MessageHost.h"
#include "TextBoxFunctions.h"
#include "Twips.h"
#include "Vb.h"
#include "WindowFit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace {

// Layout numbers below are in twips; dividing by this count gives pixels.
constexpr int kPixel = Twips::PerPixel;

// Integer division drops remainders: with 15 twips a pixel, a 1335-twip button width becomes 89
// pixels.
QRect Px(int left, int top, int width, int height)
{
    return QRect(left / kPixel, top / kPixel, width / kPixel, height / kPixel);
}

// Looked up anew at every call, so a change of the current device between typing and Add is seen.
// It may be null, which ValidTag checks.
ClassQXPID *Current() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

} // namespace

FormWatchAdd::FormWatchAdd(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Add to Watch Window"));
    setWindowModality(Qt::ApplicationModal);

    auto *labelTag = new QLabel(QStringLiteral("Parameter Tag"), this);
    labelTag->setObjectName(QStringLiteral("LabelTag"));
    auto *labelDescription = new QLabel(QStringLiteral("Description"), this);
    labelDescription->setObjectName(QStringLiteral("LabelDescription"));
    // The captions end just before their boxes; the boxes move right as far
    // as the longer caption needs.
    const int captionWidth = qMax(labelTag->sizeHint().width(), labelDescription->sizeHint().width());
    // The boxes stay at 1320 twips unless the label start, the longer caption and a 6-pixel gap
    // reach past it. With 15 twips a pixel and an 80-pixel caption, 11 + 80 + 6 gives 97 against
    // 88, a shift of 9.
    const int boxLeft = qMax(1320 / kPixel, 165 / kPixel + captionWidth + 6);
    const int shift = boxLeft - 1320 / kPixel;
    for (QLabel *label : {labelTag, labelDescription}) {
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Right-aligned labels span from their fixed left to 6 pixels before the boxes, so
        // captions end beside their boxes; only the top differs, set next.
        label->setGeometry(165 / kPixel, 0, boxLeft - 6 - 165 / kPixel, 285 / kPixel);
    }
    labelTag->move(labelTag->x(), 120 / kPixel);
    labelDescription->move(labelDescription->x(), 600 / kPixel);
    m_textTag = new QLineEdit(this);
    m_textTag->setObjectName(QStringLiteral("TextTag"));
    m_textTag->setGeometry(Px(1320, 120, 615, 285).translated(shift, 0));
    // Three characters keep typed tags to at most three digits.
    m_textTag->setMaxLength(3);
    m_textDescription = new QLineEdit(this);
    m_textDescription->setObjectName(QStringLiteral("TextDescription"));
    m_textDescription->setGeometry(Px(1320, 600, 3015, 285).translated(shift, 0));
    m_textDescription->setMaxLength(50);
    // The dialog widens by the same shift, so the description box still fits.
    setFixedSize(4680 / kPixel + shift, 1740 / kPixel);

    m_commandAdd = new QPushButton(QStringLiteral("Add"), this);
    m_commandAdd->setGeometry(Px(120, 1080, 1335, 375));
    // As default button, Enter in either box runs Add.
    m_commandAdd->setDefault(true);
    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setGeometry(Px(1680, 1080, 1335, 375));
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setGeometry(Px(3240, 1080, 1335, 375));

    connect(m_textTag, &QLineEdit::textChanged, this, [this] { Global::RunGuarded([this] { TextTag_Change(); }); });
    connect(m_commandAdd, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { CommandAdd_Click(); }); });
    connect(m_commandClose, &QPushButton::clicked, this, &QDialog::close);
    connect(m_commandHelp, &QPushButton::clicked, this, [this] {
        // Help does nothing while no watch window is set.
        if (m_parentFrm)
            m_parentFrm->ShowHelp();
    });
    m_textTag->installEventFilter(this);
    m_textDescription->installEventFilter(this);
}

// Rounds half to even, so "2.5" gives 2 and "3.5" gives 4, and "-0.4" rounds to zero and passes.
// The value must lie from 0 to the software parameter count minus one. *param is written only on
// success, and a device with no parameters accepts none.
bool FormWatchAdd::ValidTag(qint16 *param) const
{
    const ClassQXPID *device = Current();
    const QString text = m_textTag->text();
    if (!device || !Vb::IsNumeric(text))
        return false;
    const double v = Vb::RoundHalfEven(Vb::CDbl(text));
    if (v < 0 || v > device->ParamCountSoftware() - 1)
        return false;
    *param = qint16(v);
    return true;
}

void FormWatchAdd::TextTag_Change()
{
    qint16 param = 0;
    if (ValidTag(&param))
        m_textDescription->setText(Current()->ParamName(param));
    else
        m_textDescription->clear();
}

void FormWatchAdd::CommandAdd_Click()
{
    qint16 param = 0;
    if (!ValidTag(&param)) {
        ShowRangeMessage();
        m_textTag->setFocus();
        return;
    }
    const ClassQXPID *device = Current();
    // Without a parent form nothing is added, but the tag is still reselected below.
    if (m_parentFrm)
        m_parentFrm->AddWatch(QStringLiteral("Arvex QX"), device->Key(), param, device->Name(),
                              m_textDescription->text());
    // The dialog stays open, so several parameters can be added in a row.
    SelectTag();
}

void FormWatchAdd::SelectTag()
{
    // The next number typed replaces the last one.
    m_textTag->setFocus();
    TextBoxFunctions::SelectAllText(m_textTag);
}

void FormWatchAdd::ShowRangeMessage()
{
    const ClassQXPID *device = Current();
    const int last = device ? device->ParamCountSoftware() - 1 : 0;
    Global::ShowMessage(QStringLiteral("Please enter a numeric value\r\nbetween 0 and %1.").arg(last),
                        MessageStyle::OkOnly + MessageStyle::Exclamation, Global::ProgramTitle());
}

void FormWatchAdd::showEvent(QShowEvent *event)
{
    // Each showing opens by the watch window, wherever that is now.
    if (!event->spontaneous() && m_parentFrm)
        WindowFit::PlaceNear(this, m_parentFrm);
    QDialog::showEvent(event);
    if (!event->spontaneous())
        SelectTag();
}

void FormWatchAdd::keyPressEvent(QKeyEvent *event)
{
    // F1 is taken here and not passed on to QDialog.
    if (event->key() == Qt::Key_F1) {
        if (m_parentFrm)
            m_parentFrm->ShowHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool FormWatchAdd::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn)
        if (auto *box = qobject_cast<QLineEdit *>(watched))
            QMetaObject::invokeMethod(
                box, [box] { TextBoxFunctions::SelectAllText(box); }, Qt::QueuedConnection);
    // The event is never consumed, so the boxes still take focus as usual.
    return QDialog::eventFilter(watched, event);
}
