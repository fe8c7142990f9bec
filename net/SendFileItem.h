#pragma once

#include <QMetaType>
#include <QString>

// One transfer to or from a phone, passed by value between the network
// controller, the application instance and the send-file list.
struct CSendFileItem
{
    QString guid;            // transfer id
    QString peerName;
    bool asReceiver = false;
    QString fileName;
    QString fileDesc;
    qint32 fileSize = 0;
    QString fileUrl;
    QString localPath;
    qint32 status = -1;
    qint32 result = 0;
    qint32 sendType = 1;
    qint64 created = 0;      // seconds since the epoch
    qint64 modified = 0;     // seconds since the epoch
    bool transferring = false;
    qint64 bytesDone = 0;
    qint64 bytesTotal = 0;
};

Q_DECLARE_METATYPE(CSendFileItem)
