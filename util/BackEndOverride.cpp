/*
 * Collects replacement server addresses from a small per-user file and from two environment
 * variables. read gathers the raw texts first and then sends each through checkedBackEnd or
 * checkedRelay, which return it in a uniform form or, when it is refused, write a log line and
 * return an empty string. A missing file or an absent entry leaves its field empty without a log
 * line.
 */
#include "util/BackEndOverride.h"

#include "util/KVLog.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QUrl>

namespace {

constexpr qint64 kMaxFileBytes = 4096;

QString checkedBackEnd(const QString &text, const QString &origin)
{
    if (text.isEmpty())
        return QString();
    const QUrl url(text, QUrl::StrictMode);
    // A path is allowed, but user info, a query or a fragment refuses the address. The log line
    // names the origin and not the refused text.
    if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        writeLog(QStringLiteral("back-end override from %1 refused: only an https address is taken").arg(origin));
        return QString();
    }
    QString address = url.toString(QUrl::FullyEncoded);
    // Drops trailing slashes, so a path of "/api//" ends as "/api". The host is known to be
    // non-empty, so the loop cannot eat into the scheme.
    while (address.endsWith(QLatin1Char('/')))
        address.chop(1);
    return address;
}

QString checkedRelay(const QString &text, const QString &origin)
{
    if (text.isEmpty())
        return QString();
    QString host = text;
    // Two forms are taken: a full wss address, cut down here to its host and port, and a bare
    // host, which goes straight to the probe below.
    if (host.contains(QStringLiteral("://"))) {
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.scheme() != QLatin1String("wss") || url.host().isEmpty()
            || (!url.path().isEmpty() && url.path() != QLatin1String("/"))) {
            writeLog(QStringLiteral("relay override from %1 refused: only a wss address or a host is taken")
                         .arg(origin));
            return QString();
        }
        // QUrl answers -1 when no port is given; the result is then the host alone, otherwise for
        // example "host:8443".
        host = url.port() > 0 ? QStringLiteral("%1:%2").arg(url.host()).arg(url.port()) : url.host();
    }
    // The scheme is put in front because QUrl would read the "host" in "host:8443" as a scheme.
    // Both forms pass this test, and a bare host may not end in a slash.
    const QUrl probe(QStringLiteral("wss://") + host, QUrl::StrictMode);
    if (!probe.isValid() || probe.host().isEmpty() || !probe.path().isEmpty() || !probe.userInfo().isEmpty()) {
        writeLog(QStringLiteral("relay override from %1 refused: not a host").arg(origin));
        return QString();
    }
    return host;
}

// The file's "key=value" lines; nothing when others may read or write it.
bool readFile(const QString &path, QString &backEnd, QString &relay, QMap<QString, QString> &pages)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther
                                            | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // Mode 0640 is already refused, for its group read bit. On this and the other early returns
    // the output arguments stay untouched.
    if (!info.isFile() || info.size() > kMaxFileBytes || (info.permissions() & others)) {
        writeLog(QStringLiteral("back-end override file %1 not used: it must be a small file only its owner may "
                                "read (mode 0600)")
                     .arg(path));
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        // Skips comments, lines without "=" (-1) and lines with an empty key (0).
        if (line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // Only the first "=" separates, so a value may contain more of them. When a key is
        // repeated, the last line wins.
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("backend"))
            backEnd = value;
        else if (key == QLatin1String("relay"))
            relay = value;
        else if (pages.contains(key))
            pages[key] = value;
    }
    return true;
}

} // namespace

QString CBackEndOverride::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/velmoracode/backend.conf");
}

CBackEndOverride CBackEndOverride::read()
{
    QString backEnd;
    QString relay;
    QString origin;
    // The keys entered here are the page names readFile accepts; it ignores unknown ones.
    QMap<QString, QString> pages{{QStringLiteral("partner"), QString()},
                                 {QStringLiteral("accountcentre"), QString()},
                                 {QStringLiteral("cloudprinting"), QString()},
                                 {QStringLiteral("aigcweb"), QString()}};
    const QString path = filePath();
    if (readFile(path, backEnd, relay, pages))
        origin = path;
    // The variables win over the file, each on its own.
    const QString varBackEnd = qEnvironmentVariable("VMC_BACKEND_URL");
    const QString varRelay = qEnvironmentVariable("VMC_RELAY_HOST");
    CBackEndOverride result;
    // A variable that is set but refused gives an empty result; the file's value does not step in.
    // An empty variable counts as unset.
    result.backEnd = varBackEnd.isEmpty() ? checkedBackEnd(backEnd, origin)
                                          : checkedBackEnd(varBackEnd, QStringLiteral("VMC_BACKEND_URL"));
    result.relayHost = varRelay.isEmpty() ? checkedRelay(relay, origin)
                                          : checkedRelay(varRelay, QStringLiteral("VMC_RELAY_HOST"));
    // The pages have no variables and come from the file alone. If it was not used, the texts are
    // empty and the empty origin is never logged.
    result.partner = checkedBackEnd(pages.value(QStringLiteral("partner")), origin);
    result.accountCentre = checkedBackEnd(pages.value(QStringLiteral("accountcentre")), origin);
    result.cloudPrinting = checkedBackEnd(pages.value(QStringLiteral("cloudprinting")), origin);
    result.aigcWeb = checkedBackEnd(pages.value(QStringLiteral("aigcweb")), origin);
    return result;
}
