/*
 * Looks up the current document and page, stores pictures under content-derived names, and turns
 * settings into paths, ratios and fonts for the AI painting windows. The lookups chain from
 * framework to document to page and stop at the first null, so callers test just the final
 * pointer. The look helpers ask for an existing settings store and fall back to plain defaults,
 * whereas tmpFolder goes through GetInstance and uses its result unchecked.
 */
#include "ai/AIPaintFiles.h"

#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/JsonUtil.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QUrl>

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
    // An empty key means there is no name to store under, so the caller gets the same empty path
    // as for a failed write.
    const QString key = GetJsonUtil()->getImageKey(image);
    if (key.isEmpty())
        return QString();
    const QString path = folder + prefix + key + suffix;
    // The name stands for the pixels, so an existing file is reused without encoding the picture
    // again.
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

namespace aipaint {

double widthRatio()
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    return setting ? setting->getObjectWidthRatio() : 1.0;
}

double heightRatio()
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    return setting ? setting->getObjectHeightRatio() : 1.0;
}

int fontSize(const char *key, int fallback)
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    const QVariant value = setting ? setting->getFontSizes().value(QLatin1String(key)) : QVariant();
    return value.isValid() ? value.toInt() : fallback;
}

QString quotedFontFamily()
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    // Without a store this still yields a pair of quotes, which keeps the style sheet value well
    // formed.
    return QLatin1Char('"') + (setting ? setting->getFontFamily() : QString()) + QLatin1Char('"');
}

QString skinFile(const QString &name)
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    QString folder = setting ? setting->getCommonSkinFilePath() : QString();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name;
}

QImage readPicture(const QString &path, int maxSide)
{
    if (path.isEmpty() || !UtilFunction::pngChunksFit(path))
        return QImage();
    // The reader takes the size from the file header, so an oversized picture is refused before
    // its pixels are decoded. With maxSide 4096, a 5000 x 100 picture fails on its width alone.
    QImageReader reader(path);
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > maxSide || size.height() > maxSide)
        return QImage();
    return reader.read();
}

QString themeSkinFile(const QString &name)
{
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    QString folder = setting ? setting->getFullSkinPath() : QString();
    // The theme path may be a file URL, which file functions cannot open, so it becomes a local
    // path before the slash check.
    if (folder.startsWith(QLatin1String("file:")))
        folder = QUrl(folder).toLocalFile();
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name;
}

} // namespace aipaint
