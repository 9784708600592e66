#pragma once
// The far end of a serial line: a pseudo-terminal whose slave side a serial
// port opens by its path, while this object reads and writes the master side.

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

class PtyEndpoint : public QObject
{
    Q_OBJECT
public:
    explicit PtyEndpoint(QObject *parent = nullptr);
    ~PtyEndpoint() override;

    // Creates the pseudo-terminal, one whose number no running program's
    // serial-port lock still names; false with the reason in *error.
    bool Open(QString *error = nullptr);
    void Close();
    bool IsOpen() const { return m_master >= 0; }
    // The path a serial port opens, e.g. /dev/pts/7.
    QString SlavePath() const { return m_slavePath; }

    // Bytes the far end has written and this end not yet read.
    int PendingInput() const;
    // Queues bytes for the line; they leave as fast as the terminal takes them.
    void Write(const QByteArray &bytes);

signals:
    void BytesReceived(const QByteArray &bytes);

private:
    void onReadable();
    void onWritable();
    void flush();

    int m_master = -1;
    int m_slaveHold = -1;
    QString m_slavePath;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QByteArray m_pending;
};
