#pragma once
// What the virtual signal and digital inputs share: the device bound at
// opening, the destination parameter, the caption, Configure and Help (button,
// right mouse button, F1).

#include <QList>
#include <QVariant>
#include <QWidget>

class ClassQXPID;
class QMdiArea;
class QPushButton;

class VirtualInputWindow : public QWidget
{
    Q_OBJECT
public:
    qint16 DestinationTag() const { return m_destinationTag; }
    void SetDestinationTag(qint16 tag) { m_destinationTag = tag; }
    // The key of the device bound at opening.
    QVariant DeviceKey() const { return m_deviceKey; }
    // The bound device, or nullptr once it has left the collection.
    ClassQXPID *Device() const;

    QPushButton *CommandConfigure() const { return m_commandConfigure; }
    QPushButton *CommandHelp() const { return m_commandHelp; }

    virtual void CommandConfigure_Click() = 0;
    void CommandHelp_Click();

    // Adds the window to the area as a child window without a maximise box.
    static void AddToArea(VirtualInputWindow *window, QMdiArea *area);

    // Opens at its design size at least.
    QSize sizeHint() const override;

protected:
    VirtualInputWindow(const QString &title, const QString &helpTopic, QWidget *parent);
    // Writes value to the destination and shows it in the caption; a window
    // whose device is gone writes nothing and says so.
    void WriteAndShow(qint32 value);
    // The caption for value at the destination, without writing.
    void ShowCaption(qint32 value);
    // The caption for value at the destination; empty once the device is gone.
    QString CaptionFor(qint32 value) const;
    // The values whose captions the window shows as it is used.
    virtual QList<qint32> CaptionValues() const = 0;
    // Makes the window as wide as the widest of those captions needs.
    void WidenForCaptions();
    bool DeviceGone();
    // The size the window opens with (the design's, in pixels).
    void SetDesignSize(const QSize &size);

    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    // F1 released in a watched control.
    bool eventFilter(QObject *watched, QEvent *event) override;

    QPushButton *m_commandConfigure = nullptr;
    QPushButton *m_commandHelp = nullptr;

private:
    QString m_title;
    QString m_helpTopic;
    qint16 m_destinationTag = 0;
    QVariant m_deviceKey;
    QSize m_designSize;
};
