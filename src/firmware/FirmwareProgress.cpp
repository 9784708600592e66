/*
 * Keeps one progress object per FirmwareLoader as a direct QObject child of that loader, which Of
 * finds again or creates. The object relays the loader's progress signals into a FormProgress
 * window that is created on demand, and it also switches the busy pointer. Show creates the window
 * and emits WindowLoaded(true), and the window's unload hook emits false. Close or the destructor
 * deletes the window. Range and value changes that arrive while no window exists are dropped.
 */
#include "FirmwareProgress.h"
#include "FirmwareLoader.h"
#include "FormProgress.h"
#include "MDIFormFunctions.h"

#include <QProgressBar>

FirmwareProgress &FirmwareProgress::Of(FirmwareLoader &loader)
{
    // Only direct children are searched. A new object is owned by the loader through its QObject
    // parent and goes with it.
    if (auto *existing = loader.findChild<FirmwareProgress *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new FirmwareProgress(loader);
}

FirmwareProgress::FirmwareProgress(FirmwareLoader &loader) : QObject(&loader), m_loader(loader)
{
    connect(&loader, &FirmwareLoader::ProgressShown, this, &FirmwareProgress::Show);
    connect(&loader, &FirmwareLoader::ProgressRangeChanged, this, [this](int minimum, int maximum) {
        if (m_window)
            m_window->ProgressBar()->setRange(minimum, maximum);
    });
    connect(&loader, &FirmwareLoader::ProgressValueChanged, this, [this](int value) {
        if (m_window)
            m_window->ProgressBar()->setValue(value);
    });
    connect(&loader, &FirmwareLoader::ProgressClosed, this, &FirmwareProgress::Close);
    connect(&loader, &FirmwareLoader::BusyChanged, this, &FirmwareProgress::SetBusyPointer);
}

FirmwareProgress::~FirmwareProgress()
{
    if (m_window) {
        // The hook captures this, so it is cleared before the delete. This keeps the departing
        // window from reaching back into an object that is being destroyed.
        m_window->onUnload = nullptr;
        delete m_window.data();
    }
}

void FirmwareProgress::Show(const QString &caption, bool visible)
{
    if (!m_window) {
        // A child of the main window, so that it stays in front of it
        // whichever window, if any, started the work.
        m_window = new FormProgress(MDIFormFunctions::FormAt(0));
        m_window->onCancel = [this] { m_loader.Cancel(); };
        m_window->onUnload = [this] { emit WindowLoaded(false); };
        emit WindowLoaded(true);
    }
    if (!caption.isEmpty())
        m_window->setWindowTitle(caption);
    if (visible && !m_window->isVisible())
        m_window->show();
}

// Without a window, QPointer yields null and deleting null does nothing. Once the window is gone,
// the QPointer clears itself, so the next Show builds a new window.
void FirmwareProgress::Close() { delete m_window.data(); }

void FirmwareProgress::SetBusyPointer(bool on)
{
    // The arrow with the hourglass: Cancel stays in reach.
    if (on)
        m_busyPointer.Take(Qt::BusyCursor);
    else
        m_busyPointer.Release();
}
