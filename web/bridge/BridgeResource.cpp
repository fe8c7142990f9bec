/*
 * Decides how a downloaded resource enters the program, from its path suffix, its class and the
 * target's entry mode, acting only through IResourceTarget. open() settles warp mode first, then
 * either hands over to openHome(), which opens or starts a document, or, in "resources" mode,
 * inserts whatever is not a document. No state is kept between calls.
 */
#include "web/bridge/BridgeResource.h"

namespace bridgeresource {

namespace {

bool isDocument(const QString &path)
{
    // The comparison is case-sensitive: "a.qwd" counts as a document, "a.QWD" does not.
    for (const char *suffix : {".qwd", ".qvd", ".qwt", ".qvt"}) {
        if (path.endsWith(QLatin1String(suffix)))
            return true;
    }
    return false;
}

} // namespace

void openHome(IResourceTarget &target, const QString &path, const QString &classType, const QString &baseName)
{
    QVariantMap info{{QStringLiteral("docWidth"), 1280},
                     {QStringLiteral("docHeight"), 720},
                     {QStringLiteral("docRatio"), 300},
                     {QStringLiteral("docBgColor"), QStringLiteral("white")}};
    // The class is tested before any suffix, so a sprite gets its portrait document whatever its
    // file type. newDocument() has to precede loadImage(), or the picture would go into the
    // previous document.
    if (classType == QLatin1String("Sprites")) {
        info.insert(QStringLiteral("docWidth"), 800);
        info.insert(QStringLiteral("docHeight"), 1200);
        info.insert(QStringLiteral("docRatio"), 72);
        info.insert(QStringLiteral("docName"), QString());
        target.newDocument(info);
        target.loadImage(path, classType, baseName);
        target.changeViewZoom(-20);
        return;
    }
    if (isDocument(path) || path.endsWith(QLatin1String(".eps"))) {
        target.openDocumentFromWeb(path, baseName);
    } else if (path.endsWith(QLatin1String(".bie"))) {
        target.newDocument(info);
        target.createArtPenImages(path, baseName);
        target.closeNewImage();
    } else {
        target.openDocument(path, baseName);
        target.closeNewImage();
    }
}

void open(IResourceTarget &target, const QString &path, const QString &classType, const QString &baseName)
{
    if (classType == QLatin1String("magic") && target.isWarpMode()) {
        // While the space is moving, a "magic" resource is dropped altogether.
        if (target.isSpaceMoving())
            return;
        target.closeWarp();
    }
    const QString mode = target.entryMode();
    if (mode == QLatin1String("home")) {
        openHome(target, path, classType, baseName);
        return;
    }
    if (mode != QLatin1String("resources"))
        return;
    if (target.partnerClassId() == QLatin1String("Recommend")) {
        openHome(target, path, classType, baseName);
        return;
    }
    if (isDocument(path)) {
        target.openDocumentFromWeb(path, QString());
    } else if (path.endsWith(QLatin1String(".bie"))) {
        target.createArtPenImages(path, baseName);
    } else if (path.endsWith(QLatin1String(".eps"))) {
        // An .eps goes in as "image" here, not under the class passed in.
        target.hidePartnerSearchDialog();
        target.loadImage(path, QStringLiteral("image"), baseName);
    } else {
        target.loadImage(path, classType, baseName);
    }
    target.hidePartnerSearchDialog();
}

} // namespace bridgeresource
