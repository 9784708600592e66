#pragma once
// The assistant windows' tests: a current device on the standard factory rows
// with the application's connections, the window opened as the menu opens it
// (offline unless asked), and helpers to read its steps.

#include "../blocks/BlockFixture.h"
#include "BlockControls.h"
#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "HoldButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

namespace AssistantWindowFixture {

// The device every test starts from: the standard rows, `params` set as given.
inline ClassQXPID *Device(const QMap<int, qint32> &params, const std::function<void(QVector<FactoryRow> &)> &edit = {})
{
    ClassQXPID *device = BlockFixture::CurrentDevice(edit);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        device->SetParamValue(it.key(), it.value());
    return device;
}

// Every text of the labels on tab `tab`'s page, frames included.
inline QStringList PageTexts(const CalibrationAssistant &w, int tab)
{
    QStringList texts;
    for (const QLabel *l : w.Page(tab)->findChildren<QLabel *>())
        texts << l->text();
    for (const QGroupBox *g : w.Page(tab)->findChildren<QGroupBox *>())
        texts << g->title();
    return texts;
}

inline bool PageHas(const CalibrationAssistant &w, int tab, const QString &text)
{
    for (const QString &t : PageTexts(w, tab))
        if (t.contains(text))
            return true;
    return false;
}

// The rows whose value boxes stand on tab `tab`'s page.
inline QList<int> RowsOn(const CalibrationAssistant &w, int tab)
{
    QList<int> rows;
    for (int i = 0; i < w.RowCount(); ++i)
        if (w.RowBox(i) && w.Page(tab)->isAncestorOf(w.RowBox(i)))
            rows << i;
    return rows;
}

inline QLineEdit *Box(const CalibrationAssistant &w, const QString &name) { return w.ControlAs<QLineEdit>(name); }

// The control's own flag, whatever its page's.
inline bool OwnEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

inline int Icon(const CalibrationAssistant &w, int tab) { return w.TabStrip()->TabIcon(tab); }

} // namespace AssistantWindowFixture
