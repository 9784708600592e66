// The virtual signal and digital inputs reached from the Tools menu: what
// they write, their set-up dialog and its rules, a device that is gone, and
// a window that keeps its width under the pointer while it is used.
#include "ClassQXPIDEmulation.h"
#include "BlockParameters.h"
#include "FormModifyValue.h"
#include "FormVirtualDigitalInput.h"
#include "FormVirtualInputConfigure.h"
#include "FormVirtualSignalInput.h"
#include "MainWindowFixture.h"
#include "Measurable.h"
#include "ParameterNumbers.h"
#include "TestMain.h"
#include "WindowFit.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

using namespace MainFixture;
namespace P = BlockParameters;

namespace {
// The destination tag used throughout; by valuesThroughTheEditor its values count hundredths of a
// per cent, so 12.5 is stored as 1250.
constexpr int Aux1 = 179;

// Snapshots every software parameter value in tag order, so that comparing a before and an after
// shows whether opening a window wrote anything at all.
QVector<qint32> AllValues(const ClassQXPID *device)
{
    QVector<qint32> out;
    for (int n = 0; n < device->ParamCountSoftware(); ++n)
        out.append(device->ParamValue(n));
    return out;
}

// Builds the caption a configured virtual input window should show: device name, the tag in
// brackets, the parameter name, then "=" and the value formatted with that parameter's attributes,
// for example name + " : (0) " + ParamName(0) + "=" + the formatted 0.
QString Caption(const ClassQXPID *device, int tag, qint32 value)
{
    return device->Name() + QStringLiteral(" : (") + QString::number(tag) + QStringLiteral(") ")
        + device->ParamName(tag) + QLatin1Char('=') + Collection().QXFormat(value, device->ParamAttributes(tag), 0);
}
} // namespace

// A fresh main window is made for each test; cleanup clears both modal runners, so a lambda that
// captured one test's window never runs in the next.
class TestFormVirtualInputs : public QObject
{
    Q_OBJECT
    std::unique_ptr<Window> win;

    template <class T>
    T *Open(const char *item)
    {
        (*win)->TriggerItem(QString::fromLatin1(item));
        // Opening a menu item is expected to make the new window the current MDI subwindow; null
        // is returned when there is none or its widget is not a T.
        QMdiSubWindow *sub = (*win)->MdiArea()->currentSubWindow();
        return sub ? qobject_cast<T *>(sub->widget()) : nullptr;
    }

    // Type 0 a signal input, 1 a digital one, as the set-up dialog counts them.
    VirtualInputWindow *OpenKind(int type)
    {
        if (type == 0)
            return Open<FormVirtualSignalInput>("mnuToolsVirtualSignalInput");
        return Open<FormVirtualDigitalInput>("mnuToolsVirtualDigitalInput");
    }

    // The set-up dialog as its caller uses it: destination Aux 1 and the two values.
    static void Configure(VirtualInputWindow *window, int type, qint32 v0, qint32 v1)
    {
        // The dialog is never shown: Initialize fills it and clicking OK applies it straight to
        // the window.
        FormVirtualInputConfigure form;
        form.Initialize(window, qint16(type), window->DeviceKey(), Aux1, v0, v1);
        form.CommandOK()->click();
    }

private slots:
    void initTestCase() { InstallOnce(); }
    void init()
    {
        Reset();
        win = std::make_unique<Window>();
        // The emulation timer is stopped so that nothing it drives changes parameters between a
        // test's own steps and its comparisons.
        QVERIFY(win->Start());
        (*win)->TimerEmulateQX()->stop();
    }
    void cleanup()
    {
        // Runners are reset before the window goes, since their lambdas capture windows and locals
        // of the finished test.
        FormVirtualInputConfigure::SetModalRunner({});
        FormModifyValue::SetModalRunner({});
        win.reset();
    }

    // Unconfigured, a signal window targets tag 0 with range 0 to 10000, value 0 and large change
    // 500, and opening it writes nothing to the device.
    void signalOpensShowingAndWritingNothing()
    {
        ClassQXPID *device = win->Device();
        QVERIFY((*win)->ItemRuleEnabled(QStringLiteral("mnuToolsVirtualSignalInput")));
        const QVector<qint32> before = AllValues(device);
        auto *window = Open<FormVirtualSignalInput>("mnuToolsVirtualSignalInput");
        QVERIFY(window);
        QCOMPARE(window->DestinationTag(), qint16(0));
        QCOMPARE(window->Min(), qint16(0));
        QCOMPARE(window->Max(), qint16(10000));
        QCOMPARE(window->Value(), qint16(0));
        QCOMPARE(window->LargeChange(), qint16(500));
        QCOMPARE(window->windowTitle(), Caption(device, 0, 0));
        QCOMPARE(AllValues(device), before);
        // Every use opens another window.
        auto *second = Open<FormVirtualSignalInput>("mnuToolsVirtualSignalInput");
        QVERIFY(second && second != window);
    }

    // The rows show Min taken from the bias and Max from the gain, each clamped to 16 bits. Large
    // change is the larger magnitude over ten, rounded half to even and at least 1: 32768/10 =
    // 3276.8 gives 3277, 2.5 gives 2, 1.5 gives 2, 0.4 gives 1. The position is 0 moved to the
    // nearer end of the range, so for the range 100 to 200 it is 100.
    void signalSetUp_data()
    {
        QTest::addColumn<qint32>("bias");
        QTest::addColumn<qint32>("gain");
        QTest::addColumn<qint16>("min");
        QTest::addColumn<qint16>("max");
        QTest::addColumn<qint16>("largeChange");
        QTest::addColumn<qint16>("position");
        QTest::newRow("gain 0, bias -2000") << -2000 << 0 << qint16(-2000) << qint16(0) << qint16(200) << qint16(0);
        QTest::newRow("gain 25: 2.5 to even") << 0 << 25 << qint16(0) << qint16(25) << qint16(2) << qint16(0);
        QTest::newRow("gain 15") << 0 << 15 << qint16(0) << qint16(15) << qint16(2) << qint16(0);
        QTest::newRow("step rounding to 0 is 1") << 0 << 4 << qint16(0) << qint16(4) << qint16(1) << qint16(0);
        QTest::newRow("falling range") << 5000 << -5000 << qint16(5000) << qint16(-5000) << qint16(500) << qint16(0);
        QTest::newRow("beyond 16 bits") << 40000 << -40000 << qint16(32767) << qint16(-32768) << qint16(3277)
                                        << qint16(0);
        QTest::newRow("position to the nearer end")
            << 100 << 200 << qint16(100) << qint16(200) << qint16(20) << qint16(100);
    }
    void signalSetUp()
    {
        QFETCH(qint32, bias);
        QFETCH(qint32, gain);
        QFETCH(qint16, min);
        QFETCH(qint16, max);
        QFETCH(qint16, largeChange);
        QFETCH(qint16, position);
        ClassQXPID *device = win->Device();
        // 1234 is preset at the destination so the comparison below proves that the set-up
        // overwrites it with the start position.
        device->SetParamValue(Aux1, 1234);
        auto *window = Open<FormVirtualSignalInput>("mnuToolsVirtualSignalInput");
        QVERIFY(window);
        // Through the window's own button, as its caller does.
        FormVirtualInputConfigure::SetModalRunner([&](FormVirtualInputConfigure &form) {
            form.Initialize(window, 0, window->DeviceKey(), Aux1, bias, gain);
            form.CommandOK()->click();
        });
        // The window's Configure button calls the runner set above in place of a modal run of the
        // dialog.
        window->CommandConfigure()->click();
        QCOMPARE(window->DestinationTag(), qint16(Aux1));
        QCOMPARE(window->Min(), min);
        QCOMPARE(window->Max(), max);
        QCOMPARE(window->LargeChange(), largeChange);
        QCOMPARE(window->Value(), position);
        QCOMPARE(device->ParamValue(Aux1), qint32(position));
        QCOMPARE(window->windowTitle(), Caption(device, Aux1, position));
        // Moving the thumb writes at once.
        window->SetValue(qint16(qMax(min, max)));
        QCOMPARE(device->ParamValue(Aux1), qint32(qMax(min, max)));

        // As the user moves it, whichever end is larger: the left arrow steps
        // towards Min, the right one towards Max, Home gives Min and End Max.
        QScrollBar *bar = window->HScrollSignal();
        // The bar must be shown and wider than 100 pixels so that clicks at x = 2 and at width - 3
        // land on its arrow buttons.
        QTRY_VERIFY_WITH_TIMEOUT(bar->isVisible() && bar->width() > 100, 30000);
        VERIFY_MEASURABLE(window);
        // In a falling range such as 5000 to -5000, a step towards Max lowers the value, so toMax
        // is -1 and a left-arrow click takes the middle 0 to 1.
        const int toMax = min < max ? 1 : -1;
        // The sum is taken in int: for 32767 and -32768 it is -1, and -1/2 truncates to 0, with no
        // 16-bit overflow.
        const qint16 middle = qint16((int(min) + int(max)) / 2);
        window->SetValue(middle);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(2, bar->height() / 2));
        QCOMPARE(int(window->Value()), middle - toMax);
        QCOMPARE(device->ParamValue(Aux1), qint32(middle - toMax));
        window->SetValue(middle);
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 3, bar->height() / 2));
        QCOMPARE(int(window->Value()), middle + toMax);
        QTest::keyClick(bar, Qt::Key_Home);
        QCOMPARE(window->Value(), min);
        QCOMPARE(device->ParamValue(Aux1), qint32(min));
        QTest::keyClick(bar, Qt::Key_End);
        QCOMPARE(window->Value(), max);
    }

    // A digital window opens titled plainly with tag 0's name on its button; its first press, with
    // both values 0, sets state 1 and puts tag 0 with value 0 in the caption.
    void digitalPressesAlternate()
    {
        ClassQXPID *device = win->Device();
        QVERIFY((*win)->ItemRuleEnabled(QStringLiteral("mnuToolsVirtualDigitalInput")));
        const QVector<qint32> before = AllValues(device);
        auto *window = Open<FormVirtualDigitalInput>("mnuToolsVirtualDigitalInput");
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Virtual Digital Input"));
        QCOMPARE(window->CommandDigitalInput()->text(), device->ParamName(0));
        QCOMPARE(AllValues(device), before);
        // Unconfigured: both values 0 at parameter 0.
        window->CommandDigitalInput()->click();
        QCOMPARE(window->InputState(), 1);
        QCOMPARE(window->windowTitle(), Caption(device, 0, 0));
        // The state carries over a set-up: the next press opens.
        device->SetParamValue(Aux1, 55);
        QCOMPARE(device->ParamValue(Aux1), 55);
        FormVirtualInputConfigure::SetModalRunner([&](FormVirtualInputConfigure &form) {
            form.Initialize(window, 1, window->DeviceKey(), Aux1, 0, 1);
            form.CommandOK()->click();
        });
        window->CommandConfigure()->click();
        QCOMPARE(window->CommandDigitalInput()->text(), device->ParamName(Aux1));
        QCOMPARE(device->ParamValue(Aux1), 55); // a set-up writes nothing
        QList<qint32> written;
        // State 1 carries over the set-up, so the presses write the open value 0, then the closed
        // value 1, then 0 again.
        for (int i = 0; i < 3; ++i) {
            window->CommandDigitalInput()->click();
            written.append(device->ParamValue(Aux1));
        }
        QCOMPARE(written, (QList<qint32>{0, 1, 0}));
        QCOMPARE(window->windowTitle(), Caption(device, Aux1, 0));
    }

    // Used by the pointer, a window keeps its place and width: each press of
    // the digital input's button, or each move of the signal input's bar to
    // an end, leaves the window and the control where they were, the caption
    // shown whole.
    void widthStaysWhileUsed_data()
    {
        // A destination of -1 leaves the window as opened, without a set-up; otherwise first and
        // second are its bias and gain, or its open and closed values.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("destination");
        QTest::addColumn<qint32>("first");
        QTest::addColumn<qint32>("second");
        QTest::newRow("digital, as opened") << 1 << -1 << 0 << 0;
        QTest::newRow("digital, open 0.00 % and closed 100.00 %") << 1 << Aux1 << 0 << 10000;
        QTest::newRow("digital, the closed value the shorter") << 1 << Aux1 << -10000 << 5;
        QTest::newRow("digital, a long destination name") << 1 << 376 << 0 << 1;
        QTest::newRow("signal, as opened") << 0 << -1 << 0 << 0;
        QTest::newRow("signal, -100.00 % to 100.00 %") << 0 << Aux1 << -10000 << 10000;
    }
    void widthStaysWhileUsed()
    {
        QFETCH(int, type);
        QFETCH(int, destination);
        QFETCH(qint32, first);
        QFETCH(qint32, second);
        (*win)->show();
        // The main window must be exposed before frame geometry and caption width mean anything.
        QVERIFY(QTest::qWaitForWindowExposed(win->w.get(), Measurable::WaitMs));
        VirtualInputWindow *window = OpenKind(type);
        QVERIFY(window);
        auto *frame = qobject_cast<QMdiSubWindow *>(window->parentWidget());
        QVERIFY(frame && frame->isVisible());
        if (destination >= 0) {
            FormVirtualInputConfigure::SetModalRunner([&](FormVirtualInputConfigure &form) {
                form.Initialize(window, qint16(type), window->DeviceKey(), qint16(destination), first, second);
                form.CommandOK()->click();
            });
            window->CommandConfigure()->click();
        }
        auto *digital = qobject_cast<FormVirtualDigitalInput *>(window);
        // The control used is the digital window's button, or the signal window's scroll bar found
        // by its object name.
        QWidget *control = digital ? static_cast<QWidget *>(digital->CommandDigitalInput())
                                   : window->findChild<QScrollBar *>(QStringLiteral("HScrollSignal"));
        QVERIFY(control);
        VERIFY_MEASURABLE(window);
        const QRect place = frame->geometry();
        // The control's place is taken in viewport coordinates, so it can be compared after each
        // use even if the frame moved inside the area.
        const QRect under(control->mapTo(frame->mdiArea()->viewport(), QPoint(0, 0)), control->size());
        QStringList captions;
        // Four uses: the digital button is clicked each time, and the signal bar gets End, Home,
        // End, Home, since use % 2 is 0 on the first.
        for (int use = 0; use < 4; ++use) {
            if (digital)
                QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
            else
                QTest::keyClick(control, use % 2 ? Qt::Key_Home : Qt::Key_End);
            captions.append(window->windowTitle());
            VERIFY_MEASURABLE(window);
            QCOMPARE(frame->geometry(), place);
            QCOMPARE(QRect(control->mapTo(frame->mdiArea()->viewport(), QPoint(0, 0)), control->size()), under);
            // The frame must be at least as wide as its caption needs, so the caption shows whole;
            // a failure prints the caption.
            QVERIFY2(frame->width() >= WindowFit::CaptionWidth(frame), qPrintable(window->windowTitle()));
        }
        QCOMPARE(captions.size(), 4);
        // After one use the caption is no longer the digital window's plain title.
        QVERIFY(captions[0] != QStringLiteral("Virtual Digital Input"));
    }

    void cancelAppliesNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("signal") << 0;
        QTest::newRow("digital") << 1;
    }
    // Cancel in the set-up dialog, even after another destination was picked in it, leaves the
    // window's destination at 0, its range or values at their defaults, and the device's 77
    // unchanged.
    void cancelAppliesNothing()
    {
        QFETCH(int, type);
        ClassQXPID *device = win->Device();
        device->SetParamValue(Aux1, 77);
        VirtualInputWindow *window = OpenKind(type);
        QVERIFY(window);
        bool ran = false;
        FormVirtualInputConfigure::SetModalRunner([&](FormVirtualInputConfigure &form) {
            ran = true;
            // The value labels depend on the type: Open Value and Closed Value for a digital
            // input, Bias and Gain for a signal input.
            QCOMPARE(form.LabelBiasgain(0)->text(), type ? QStringLiteral("Open Value") : QStringLiteral("Bias"));
            QCOMPARE(form.LabelBiasgain(1)->text(), type ? QStringLiteral("Closed Value") : QStringLiteral("Gain"));
            // Combo items read as the tag, a space, then the parameter name.
            form.ComboDestination()->setCurrentIndex(
                form.ComboDestination()->findText(QString::number(Aux1) + QLatin1Char(' ') + device->ParamName(Aux1)));
            QCOMPARE(form.Destination(), qint16(Aux1));
            form.CommandCancel()->click();
        });
        window->CommandConfigure()->click();
        QVERIFY(ran);
        QCOMPARE(window->DestinationTag(), qint16(0));
        QCOMPARE(device->ParamValue(Aux1), 77);
        if (auto *signal = qobject_cast<FormVirtualSignalInput *>(window)) {
            QCOMPARE(signal->Min(), qint16(0));
            QCOMPARE(signal->Max(), qint16(10000));
        } else {
            auto *digital = qobject_cast<FormVirtualDigitalInput *>(window);
            QCOMPARE(digital->OpenClosedValue(0), 0);
            QCOMPARE(digital->OpenClosedValue(1), 0);
        }
    }

    void destinationListAndReset()
    {
        ClassQXPID *device = win->Device();
        auto *window = Open<FormVirtualSignalInput>("mnuToolsVirtualSignalInput");
        FormVirtualInputConfigure form;
        form.Initialize(window, 0, window->DeviceKey(), Aux1, 5, 6);
        // No read-only parameter is offered; all others are, in order.
        QStringList expected;
        for (int n = 0; n < device->ParamCountSoftware(); ++n)
            if (!(device->ParamAttributes(n) & AttrReadOnly))
                expected.append(QString::number(n) + QLatin1Char(' ') + device->ParamName(n));
        QStringList items;
        for (int i = 0; i < form.ComboDestination()->count(); ++i)
            items.append(form.ComboDestination()->itemText(i));
        QCOMPARE(items, expected);
        // Fewer items than parameters means at least one read-only parameter was left out.
        QVERIFY(items.size() < device->ParamCountSoftware());
        QCOMPARE(form.Value(0), 5);
        QCOMPARE(form.Value(1), 6);
        const qint32 attrib = device->ParamAttributes(Aux1);
        // The value boxes show the given values formatted with the destination's attributes, and
        // the units label its units.
        QCOMPARE(form.TextBiasGain(0)->text(), Collection().QXFormat(5, attrib, 0));
        QCOMPARE(form.LabelUnits(0)->text(), Collection().GetUnits(attrib));
        // Another destination starts from its own limits.
        const int other = items.indexOf(expected.at(1));
        form.ComboDestination()->setCurrentIndex(other);
        // The tag is read back from the item text before its first space.
        const int tag = expected.at(1).section(QLatin1Char(' '), 0, 0).toInt();
        QCOMPARE(form.Destination(), qint16(tag));
        // Choosing another destination replaces both values with that parameter's minimum and
        // maximum.
        QCOMPARE(form.Value(0), device->ParamMin(tag));
        QCOMPARE(form.Value(1), device->ParamMax(tag));
    }

    void valuesThroughTheEditor()
    {
        auto *window = Open<FormVirtualDigitalInput>("mnuToolsVirtualDigitalInput");
        FormVirtualInputConfigure form;
        form.Initialize(window, 1, window->DeviceKey(), Aux1, 0, 0);
        QStringList captions;
        FormModifyValue::SetModalRunner([&](FormModifyValue &editor) {
            captions.append(editor.windowTitle());
            QCOMPARE(editor.ParamTag(), qint16(Aux1));
            editor.show();
            // Aux 1 counts hundredths of a per cent.
            for (int i = 0; editor.TextValue(i); ++i)
                if (editor.TextValue(i)->isVisible())
                    editor.TextValue(i)->setText(QStringLiteral("12.5"));
            editor.CommandOK()->click();
        });
        form.show();
        // Clicking value box 1 opens the editor through the runner, once; only value 1 takes the
        // edited 1250.
        QTest::mouseClick(form.TextBiasGain(1), Qt::LeftButton);
        QCOMPARE(captions.size(), 1);
        QCOMPARE(form.Value(1), 1250);
        QCOMPARE(form.Value(0), 0);
        // Cancel in the editor keeps the value.
        FormModifyValue::SetModalRunner([](FormModifyValue &editor) { editor.CommandCancel()->click(); });
        QTest::mouseClick(form.TextBiasGain(1), Qt::LeftButton);
        QCOMPARE(form.Value(1), 1250);
        // OK hands the values to the window, which then reports closed value 1250.
        form.CommandOK()->click();
        QCOMPARE(window->OpenClosedValue(1), 1250);
    }

    void overwriteQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("applied");
        QTest::newRow("no: nothing applied") << int(MessageStyle::No) << false;
        QTest::newRow("yes: the link lets go") << int(MessageStyle::Yes) << true;
    }
    // Digital input 1 already targets Aux1, so configuring the virtual input onto Aux1 asks one
    // question. No keeps the dialog open and applies nothing. Yes closes it, gives the window Aux1
    // and values 3 and 4, and sets that input's destination to 0.
    void overwriteQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, applied);
        ClassQXPID *device = win->Device();
        device->SetParamValue(P::DigitalInput::Destination(1), Aux1);
        QCOMPARE(device->ParamValue(P::DigitalInput::Destination(1)), Aux1);
        auto *window = Open<FormVirtualDigitalInput>("mnuToolsVirtualDigitalInput");
        FormVirtualInputConfigure form;
        form.Initialize(window, 1, window->DeviceKey(), Aux1, 3, 4);
        form.show();
        // Messages are cleared before the answer is queued, so the count covers only this OK.
        Messages().Clear();
        Messages().Answer(answer);
        form.CommandOK()->click();
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Messages().Last().caption, QStringLiteral("Overwrite destination conflict?"));
        QCOMPARE(form.isVisible(), !applied);
        QCOMPARE(window->DestinationTag(), qint16(applied ? Aux1 : 0));
        QCOMPARE(window->OpenClosedValue(1), applied ? 4 : 0);
        QCOMPARE(device->ParamValue(P::DigitalInput::Destination(1)), applied ? 0 : Aux1);
    }

    // A window stays bound to the device it was opened for: making another device current does not
    // redirect its writes. A window whose device leaves the collection reports that in its caption
    // instead of writing anywhere.
    void boundDeviceStaysAndGoes()
    {
        ClassQXPID *first = win->Device();
        auto *window = Open<FormVirtualSignalInput>("mnuToolsVirtualSignalInput");
        // The range 0 to 1000 takes the later value 300 as given.
        Configure(window, 0, 0, 1000);
        ClassQXPID *second = Collection().Add(QStringLiteral("Second"), 2);
        second->SetParamValue(Aux1, 9);
        // Key 2 is the one passed to Add for the second device.
        Global::SetCurrentDeviceKey(QVariant(qint16(2)));
        window->SetValue(300);
        QCOMPARE(first->ParamValue(Aux1), 300);
        QCOMPARE(second->ParamValue(Aux1), 9);
        // Bound to the second device, which then leaves the collection.
        auto *other = Open<FormVirtualSignalInput>("mnuToolsVirtualSignalInput");
        Global::SetCurrentDeviceKey(QVariant(qint16(1)));
        Collection().Remove(QVariant(qint16(2)));
        other->SetValue(5);
        QVERIFY2(other->windowTitle().endsWith(QStringLiteral("the device is no longer loaded")),
                 qPrintable(other->windowTitle()));
        QCOMPARE(first->ParamValue(Aux1), 300);
    }

    void rightButtonConfiguresAndF1Helps_data()
    {
        QTest::addColumn<int>("type");
        QTest::newRow("signal") << 0;
        QTest::newRow("digital") << 1;
    }
    // A right click on the window's own surface opens its set-up and a left click there does not;
    // asked holds 1 for the digital labels and 0 for the signal ones, so it should equal {type}.
    void rightButtonConfiguresAndF1Helps()
    {
        QFETCH(int, type);
        VirtualInputWindow *window = OpenKind(type);
        QVERIFY(window);
        QList<int> asked;
        FormVirtualInputConfigure::SetModalRunner([&](FormVirtualInputConfigure &form) {
            asked.append(form.LabelBiasgain(0)->text() == QLatin1String("Open Value") ? 1 : 0);
            form.CommandCancel()->click();
        });
        // Released over the window's own surface, not over a button.
        QTest::mouseClick(window, Qt::RightButton, {}, QPoint(1, 1));
        QCOMPARE(asked, QList<int>{type});
        QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(1, 1));
        QCOMPARE(asked.size(), 1);

        // F1: the signal window previews its controls' keys, the digital one
        // answers on its own surface.
        Help().pages.clear();
        Messages().Clear();
        QWidget *target =
            type == 0 ? static_cast<QWidget *>(static_cast<FormVirtualSignalInput *>(window)->HScrollSignal()) : window;
        QTest::keyRelease(target, Qt::Key_F1);
        QCOMPARE(Help().pages.size() + Messages().Count(), 1);
        const QString topic = Help().pages.isEmpty() ? MessageTexts().last() : Help().pages.first();
        QVERIFY2(topic.contains(type == 0 ? QStringLiteral("Virtual Signal Input.htm")
                                          : QStringLiteral("Virtual Digital Input.htm")),
                 qPrintable(topic));
    }

    void aRefusedValueKeepsItsMessage()
    {
        ClassQXPID *device = win->Device();
        // A changeable parameter with a narrow range.
        int tag = -1;
        // The search starts at tag 1 and takes the first writable parameter with a non-negative
        // minimum and a maximum between 1 and 999, so a value 100 above the maximum is refused.
        for (int n = 1; n < device->ParamCountSoftware() && tag < 0; ++n)
            if (!(device->ParamAttributes(n) & AttrReadOnly) && device->ParamMin(n) >= 0 && device->ParamMax(n) > 0
                && device->ParamMax(n) < 1000)
                tag = n;
        QVERIFY(tag > 0);
        const qint32 before = device->ParamValue(tag);
        const qint32 beyond = device->ParamMax(tag) + 100;
        auto *window = Open<FormVirtualSignalInput>("mnuToolsVirtualSignalInput");
        FormVirtualInputConfigure form;
        form.Initialize(window, 0, window->DeviceKey(), qint16(tag), device->ParamMin(tag), beyond);
        form.CommandOK()->click();
        // Messages are cleared after OK, so only the refused write's message is counted.
        Messages().Clear();
        window->SetValue(qint16(beyond));
        QCOMPARE(MessageTexts(),
                 QStringList{QStringLiteral("Invalid property value Parameter: ") + QString::number(tag)});
        QCOMPARE(device->ParamValue(tag), before);
        // The caption still shows the refused value, while the device keeps its old one.
        QCOMPARE(window->windowTitle(), Caption(device, tag, beyond));
    }

    void help()
    {
        auto *window = Open<FormVirtualDigitalInput>("mnuToolsVirtualDigitalInput");
        Help().pages.clear();
        Messages().Clear();
        // The topic asked for ends up either as a help page or inside the message.
        window->CommandHelp()->click();
        // The program folder holds no help pages here: the topic asked for shows in the message.
        QCOMPARE(Help().pages.size() + Messages().Count(), 1);
        const QString asked = Help().pages.isEmpty() ? MessageTexts().last() : Help().pages.first();
        QVERIFY2(asked.contains(QStringLiteral("Virtual Digital Input.htm")), qPrintable(asked));
    }
};

ARVEX_TEST_MAIN(TestFormVirtualInputs)
#include "tst_FormVirtualInputs.moc"
