#pragma once

#include <QImage>
#include <QString>

class QObject;

// The "UsageRecord" images of the window's "CodeImg" provider: the thumbnail
// named by "strKey", read by the recent-projects store on the GUI thread. A
// QML loader thread hands the request to the window's thread and waits; a
// window that is gone or does not answer in time gives an empty image.
bool isUsageRecordImage(const QString &id);
QImage requestUsageRecordImage(QObject *window, const QString &id);
