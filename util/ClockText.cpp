/*
 * Formats a length as a time of day counted from midnight: 3599999 ms gives 59:59, 3600000 gives
 * 01:00:00.
 */
#include "util/ClockText.h"

#include <QTime>

#include <algorithm>

QString clockText(qint64 ms)
{
    const qint64 seconds = std::max<qint64>(0, ms) / 1000;
    return QTime(0, 0).addSecs(int(seconds)).toString(seconds < 3600 ? QStringLiteral("mm:ss")
                                                                      : QStringLiteral("HH:mm:ss"));
}
