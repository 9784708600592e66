#pragma once
// What a firmware loader shows while it works, whichever window started the
// work: its one progress window (a tool window of the main window, whose
// Cancel cancels the loader) and the busy pointer. One per loader, made on
// first use; the firmware window and the main menu's update share it.

#include "BusyPointer.h"

#include <QObject>
#include <QPointer>

class FirmwareLoader;
class FormProgress;

class FirmwareProgress : public QObject
{
    Q_OBJECT
public:
    // The loader's own, made when it has none yet.
    static FirmwareProgress &Of(FirmwareLoader &loader);
    ~FirmwareProgress() override;

    // The progress window while it is loaded, shown or not.
    FormProgress *Window() const { return m_window.data(); }

signals:
    // The progress window was loaded (true) or unloaded (false).
    void WindowLoaded(bool loaded);

private:
    explicit FirmwareProgress(FirmwareLoader &loader);
    void Show(const QString &caption, bool visible);
    void Close();
    void SetBusyPointer(bool on);

    FirmwareLoader &m_loader;
    QPointer<FormProgress> m_window;
    BusyPointer::Hold m_busyPointer;
};
