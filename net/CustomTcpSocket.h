#pragma once

#include <QTcpSocket>

class QTimer;

// The TCP socket with which the network hub connects directly to a phone: a
// connection that is not up within two seconds is given up, and the owner
// hears of it through the socket's ordinary error signal, errorOccurred (SocketTimeoutError).
class CCustomTcpSocket : public QTcpSocket
{
    Q_OBJECT

public:
    static const int kConnectTimeoutMs = 2000;

    explicit CCustomTcpSocket(QObject *parent = nullptr);

    void connectWithTimeout(const QString &host, quint16 port);
    bool isTimerActive() const;

private slots:
    void onP2PConnected();
    void onTimeout();

private:
    QTimer *m_timer;
};
