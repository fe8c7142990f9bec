/*
 * Picks the existing local files out of a drop and passes them to callbacks kept in one
 * process-wide Host. hasLocalFile and openDroppedFiles both rely on filterFileList, so they agree
 * on what counts as a file. While a callback is unset, its step is skipped.
 */
#include "ui/WebFileDrop.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QFileInfo>

namespace {

CWebFileDrop::Host &currentHost()
{
    static CWebFileDrop::Host host;
    return host;
}

QString text(const char *key, const char *english)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QLatin1String(english));
}

} // namespace

void CWebFileDrop::setHost(Host host)
{
    currentHost() = std::move(host);
}

QStringList CWebFileDrop::filterFileList(const QList<QUrl> &urls)
{
    QStringList paths;
    // A URL that is not a local file gives an empty path, which the other overload drops.
    for (const QUrl &url : urls)
        paths << url.toLocalFile();
    return filterFileList(paths);
}

QStringList CWebFileDrop::filterFileList(const QStringList &paths)
{
    QStringList files;
    for (const QString &path : paths) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

bool CWebFileDrop::hasLocalFile(const QList<QUrl> &urls)
{
    return !filterFileList(urls).isEmpty();
}

int CWebFileDrop::openDroppedFiles(const QList<QUrl> &urls, QString *messageKey)
{
    if (messageKey)
        messageKey->clear();
    const QStringList paths = filterFileList(urls);
    // A drop without files ends here with no message and an empty key.
    if (paths.isEmpty())
        return 0;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    int supported = 0;
    for (const QString &path : paths) {
        if (setting->supportFileFormat(path))
            ++supported;
    }
    const Host &host = currentHost();
    if (supported == 0 || supported > kMaxFiles) {
        const char *key = supported == 0 ? "IDS_BATCH_FORMAT_NOT_SUPPORTED" : "IDS_HOME_SELECT_MANY_FILES";
        // The key is reported even when no showMessage is installed.
        if (messageKey)
            *messageKey = QLatin1String(key);
        if (host.showMessage)
            host.showMessage(text("IDS_SETUP_MSG_TITLE", "Message"),
                             supported == 0 ? text(key, "This file format is not supported.")
                                            : text(key, "Up to 20 files can be opened at the same time."));
        return 0;
    }
    if (!host.openFile)
        return 0;
    // One supported file is enough to hand on the whole drop: of three files with one supported,
    // openFile gets all three and the result is 3.
    for (const QString &path : paths)
        host.openFile(path);
    return paths.size();
}
