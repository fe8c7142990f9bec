/*
 * Sorts a text by its prefix into file URL, resource URL or plain path, and answers an empty path
 * for a refused URL.
 */
#include "util/LocalPath.h"

#include <QUrl>

QString toLocalPath(const QString &pathOrUrl)
{
    if (pathOrUrl.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(pathOrUrl);
        const QString host = url.host();
        if (!url.isValid() || (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0))
            return QString();
        QUrl local(url);
        // With the host left in, toLocalFile would answer "//localhost/..." instead of a local
        // path.
        local.setHost(QString());
        return local.toLocalFile();
    }
    if (pathOrUrl.startsWith(QLatin1String("qrc:"), Qt::CaseInsensitive)) {
        const QUrl url(pathOrUrl);
        return url.isValid() ? QLatin1Char(':') + url.path() : QString();
    }
    return pathOrUrl;
}
