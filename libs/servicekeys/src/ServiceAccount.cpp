/*
 * Builds a service's credentials from two sources in a fixed order: the account file, then
 * environment variables that override it field by field. Both go through the same name-to-field
 * mapping. A missing or refused file is not reported to the caller: its fields stay empty and may
 * still come from the environment, so completeness has to be checked on the result.
 */
#include "servicekeys/ServiceAccount.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace servicekeys {

namespace {

// An account file is a few short lines; anything larger is not one.
constexpr qint64 kMaxFileBytes = 64 * 1024;

// Names match exactly, case included, and an unknown one is dropped silently. A repeated name
// overwrites, which lets the environment, applied last, win.
void take(ServiceAccount &account, const QString &name, const QString &value)
{
    if (name == QLatin1String("host"))
        account.host = value;
    else if (name == QLatin1String("app_id"))
        account.appId = value;
    else if (name == QLatin1String("api_key"))
        account.apiKey = value;
    else if (name == QLatin1String("api_secret"))
        account.apiSecret = value;
}

void readFile(const QString &path, ServiceAccount &account)
{
    const QFileInfo info(path);
    if (!info.exists())
        return;
    if (!info.isFile() || info.size() > kMaxFileBytes) {
        qWarning().noquote() << "service account file" << path << "is not a small plain file; not used";
        return;
    }
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // One of these bits is enough to refuse the file: mode 0640 fails on group read, 0600 passes.
    if (info.permissions() & others) {
        qWarning().noquote() << "service account file" << path
                             << "may be read or written by others; not used (make it mode 0600)";
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "service account file" << path << "cannot be read";
        return;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray &raw : lines) {
        // Trimming also removes the carriage return left by CRLF line ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        // Only the first '=' splits, so "api_key = a=b" yields "a=b". A line without '=' (-1) or
        // without a name (0) is skipped.
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        take(account, line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
}

} // namespace

bool ServiceAccount::isComplete() const
{
    return !host.isEmpty() && !appId.isEmpty() && !apiKey.isEmpty() && !apiSecret.isEmpty();
}

QString accountFilePath(const QString &service)
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(config).filePath(QStringLiteral("velmoracode/") + service +
                                 QStringLiteral(".account"));
}

ServiceAccount readAccount(const QString &service)
{
    ServiceAccount account;
    readFile(accountFilePath(service), account);
    // For "translation" the first variable looked up is VMC_TRANSLATION_HOST.
    const QByteArray prefix = "VMC_" + service.toUpper().toUtf8() + '_';
    const struct
    {
        const char *env;
        const char *name;
    } vars[] = {{"HOST", "host"}, {"APP_ID", "app_id"}, {"API_KEY", "api_key"},
                {"API_SECRET", "api_secret"}};
    for (const auto &var : vars) {
        const QByteArray name = prefix + QByteArray(var.env);
        const QString value = qEnvironmentVariable(name.constData()).trimmed();
        // A variable holding only blanks counts as unset, so it cannot clear a value from the
        // file.
        if (!value.isEmpty())
            take(account, QLatin1String(var.name), value);
    }
    return account;
}

} // namespace servicekeys
