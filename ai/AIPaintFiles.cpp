#include "ai/AIPaintFiles.h"

#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/JsonUtil.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace aipaint {

IDocument *currentDocument()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getCurrentDocument() : nullptr;
}

IKvPage *currentPage()
{
    IDocument *document = currentDocument();
    return document ? document->getCurrentPage() : nullptr;
}

QString tmpFolder()
{
    const QString folder = CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    return folder;
}

QString saveByContent(const QImage &image, const QString &folder, const QString &prefix, const QString &suffix)
{
    const QString key = GetJsonUtil()->getImageKey(image);
    if (key.isEmpty())
        return QString();
    const QString path = folder + prefix + key + suffix;
    if (QFileInfo::exists(path))
        return path;
    if (!image.save(path, "JPG")) {
        writeLog(QStringLiteral("save file error! ") + path);
        return QString();
    }
    return path;
}

QString text(const char *key, const char *fallback)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    return translator ? translator->getString(QLatin1String(key), QString::fromUtf8(fallback))
                      : QString::fromUtf8(fallback);
}

} // namespace aipaint
