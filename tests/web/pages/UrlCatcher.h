#pragma once

// Takes every address the desktop is asked to open, so that a test sees what
// would have opened (and nothing starts a browser).

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QUrl>

namespace bridgetest {

class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    UrlCatcher()
    {
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }

private:
    static constexpr const char *kSchemes[] = {"http", "https", "mailto", "file", "javascript", "ftp", "data"};
};

} // namespace bridgetest
