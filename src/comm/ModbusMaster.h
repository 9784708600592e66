#pragma once
// Modbus RTU master on one serial-port object: frames one request at a time
// (functions 3, 8, 16 and the extended 67 and 80), ends a reply after a set
// silence, checks it and reports the outcome once through mbEvent.
//
// A reply belongs to the request last sent and to no other. The rule:
// - the request leaves the port at once, in one write, and the no-response
//   time runs from that write;
// - a transaction ends at the latest at its deadline from the send: the
//   time-out, the end-of-frame silence and the time of a longest frame
//   (256 bytes) at the port's speed; a reply still arriving then, or one
//   longer than 256 bytes, is a bad frame (reported as a CRC error);
// - bytes that arrive outside a transaction are discarded as they come;
// - after a transaction that did not end in a good frame or an exception
//   (no response, bad frame), the next request waits until the line has
//   been quiet for the time-out, but no longer than the deadline; a late
//   answer to the old request is discarded meanwhile. A controller that
//   starts its answer later than twice the time-out after the request
//   cannot be told from an answer to the next one; one that slow has long
//   been counted as not answering.

#include "RegisterMap.h"
#include "RtuFrame.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class SerialPortObject;

class ModbusMaster : public QObject
{
    Q_OBJECT
public:
    enum ModbusMasterState : qint32 {
        MB_WAITING = 0,
        MB_RECEIVING = 1,
        MB_NO_RESPONSE = 2,
        MB_FRAME_RECEIVED = 3,
        MB_CRC_ERROR = 4,
        MB_EXCEPTION = 5,
    };

    explicit ModbusMaster(QObject *parent = nullptr);

    qint32 mbState() const { return m_state; }
    QString mbStateDesc() const { return StateText(m_state); }
    qint32 mbExceptionCode() const { return m_exceptionCode; }
    QString mbExceptionDesc() const { return ExceptionText(m_exceptionCode); }
    // The last good reply as values: the registers of a read, the pair a
    // write or diagnostic echoes, the data bytes of a memory read.
    QList<quint16> mbRegisters() const { return RtuFrame::ReplyRegisters(m_rxFrame); }
    RtuFrame::Echo mbEcho() const { return RtuFrame::ReplyEcho(m_rxFrame); }
    QByteArray mbData() const { return RtuFrame::ReplyData(m_rxFrame); }
    // Every byte of the last reply as read (address, function, data, CRC low,
    // CRC high), for logs and tests; callers take values from the above.
    QByteArray mbRxFrame() const { return m_rxFrame; }

    qint16 mbTimeoutDuration() const { return m_timeoutDuration; }
    void SetmbTimeoutDuration(qint16 ms);
    qint16 mbGotFrameDuration() const { return m_gotFrameDuration; }
    void SetmbGotFrameDuration(qint16 ms);

    // The port the master talks through; the owner opens and closes it and
    // forwards its receive notifications to mmReceiveEvent.
    SerialPortObject *mbCommControl() const { return m_port; }
    void SetmbCommControl(SerialPortObject *port);

    // The requests. True: the frame is on its way (at once, or once the line
    // is quiet), the outcome follows as mbEvent. False: the failure has been
    // shown and nothing was sent.
    bool mmDiagnostic(quint8 SlaveAddress, qint32 SubFunction, qint16 Data);
    bool mmRead(quint8 SlaveAddress, qint16 RegisterAddress, qint16 NumOfRegisters, quint8 AddrMode);
    // Writes the values to consecutive registers from RegisterAddress on:
    // 1 to 123 of them, as many as a frame holds.
    bool mmWrite(quint8 SlaveAddress, qint16 RegisterAddress, const QList<quint16> &Values, quint8 AddrMode);
    bool mmExtendedRead(quint8 SlaveAddress, quint8 ExtensionCode, qint32 StartAddress, quint8 NumOfBytes,
                        quint8 AddrMode);
    bool mmExtendedWrite(quint8 SlaveAddress, quint8 ExtensionCode, qint32 StartAddress, const QByteArray &SourceArray,
                         qint32 SourceIndex, quint8 NumOfBytes, quint8 AddrMode);

    // Called by the owner on every receive notification of its port.
    void mmReceiveEvent();
    // Shows the state and exception texts in a message.
    void mmDisplayError();

    // The request last framed, CRC included.
    QByteArray TxFrame() const { return m_txFrame; }
    // The longest a transaction may take from its send, in ms.
    int TransactionDeadline() const;
    // True while a request waits for the line to fall quiet.
    bool SendPending() const { return m_sendPending; }

    static QString StateText(qint32 state);
    // The standard name, or "12 (Ch)" for a code without one.
    static QString ExceptionText(qint32 code);
    // The register number a request carries for the device's addressing
    // mode: one lower in mode 1, unchanged otherwise.
    static qint16 RegisterInMode(qint16 RegisterAddress, quint8 AddrMode);

signals:
    // Once per outcome: 2 no response, 3 frame, 4 CRC error, 5 exception.
    void mbEvent(qint32 m_mbState);

private:
    bool transmit(const QByteArray &frame);
    void send(bool discardAll);
    void onTimeout();
    void onGotFrame();
    void onQuietCheck();
    void onPortLost();
    bool portLost() const;
    void badFrame();
    // Ends the transaction with the outcome and raises the event.
    void finish(qint32 state, qint32 exception);
    void raiseEvent(qint32 state);
    void stopTimers();

    QPointer<SerialPortObject> m_port;
    QTimer m_timeoutTimer;
    QTimer m_gotFrameTimer;
    QTimer m_quietTimer;
    // Since the send of the transaction under way.
    QElapsedTimer m_sent;
    // Since the last byte of the reply under way.
    QElapsedTimer m_lastByte;
    // Since the last byte discarded, or the end of a failed transaction.
    QElapsedTimer m_lastNoise;
    // Since the request that waits for the quiet line was made.
    QElapsedTimer m_pendingSince;
    QByteArray m_txFrame;
    QByteArray m_rxFrame;
    // The reply under way.
    QByteArray m_rxBuffer;
    qint32 m_state = MB_WAITING;
    qint32 m_exceptionCode = MB_EX_NONE;
    qint16 m_timeoutDuration = 220;
    qint16 m_gotFrameDuration = 60;
    // A request is on the line and its outcome not yet reported.
    bool m_inTransaction = false;
    // The line must fall quiet before the next request.
    bool m_quietNeeded = false;
    bool m_sendPending = false;
};
