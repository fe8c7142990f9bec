/*
 * Puts a time limit on making a TCP connection. connectWithTimeout begins the attempt and starts a
 * single-shot timer; a connection or an error stops the timer, and otherwise onTimeout ends the
 * attempt and reports it as an error.
 */
#include "net/CustomTcpSocket.h"

#include <QDebug>
#include <QTimer>

CCustomTcpSocket::CCustomTcpSocket(QObject *parent)
    : QTcpSocket(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(kConnectTimeoutMs);
    connect(this, &QTcpSocket::connected, this, &CCustomTcpSocket::onP2PConnected);
    connect(m_timer, &QTimer::timeout, this, &CCustomTcpSocket::onTimeout);
    // A refused connection has answered already: no time-out follows it.
    connect(this, &QAbstractSocket::errorOccurred, m_timer, &QTimer::stop);
}

void CCustomTcpSocket::connectWithTimeout(const QString &host, quint16 port)
{
    connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    m_timer->start();
}

bool CCustomTcpSocket::isTimerActive() const
{
    return m_timer->isActive();
}

void CCustomTcpSocket::onP2PConnected()
{
    m_timer->stop();
}

void CCustomTcpSocket::onTimeout()
{
    disconnectFromHost();
    close();
    // While connecting, a close only waits for the connection: end the attempt.
    abort();
    qDebug() << "onTimeout disconnected and close";
    // The time-out is ours, not the socket's, so the error is stored and signalled by hand; a slot
    // that asks error() then gets the same value.
    setSocketError(QAbstractSocket::SocketTimeoutError);
    emit errorOccurred(QAbstractSocket::SocketTimeoutError);
}
