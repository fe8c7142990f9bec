/*
 * Sends pictures of the selected object to the online image service through the host and applies
 * what comes back. For most requests sendPicture() writes the picture to the tmp folder, notes in
 * m_sent which object the file came from, and hands the host a JSON text. Answers name the request
 * file again, and takeTarget() turns that name back into the object key. Super resolution keeps no
 * such entry, because its result opens as a picture of its own. Progress and the online wait are
 * ended separately, so a path that gives up has to close whichever of them its request opened.
 */
#include "web/OnlineImageController.h"

#include "web/OnlineImageHost.h"

#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <qimageex/QImageEx.h>

#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>

namespace {

QString text(const QJsonObject &object, const char *key)
{
    // A missing key or a value that is not a string gives an empty string, which the callers treat
    // as no file.
    return object.value(QLatin1String(key)).toString();
}

// The largest side a request image of this type is sent at.
int sendLimit(int type)
{
    return type == COnlineImageController::FaceSeparate ? 600 : 1280;
}

// A result must be a picture of the size the request was sent at.
bool acceptableResult(const QString &requestFile, const QString &resultFile)
{
    const QSize size = COnlineImageController::resultSize(resultFile);
    if (!size.isValid()) {
        writeLog(QStringLiteral("online image result refused: not a picture or too large: ") + resultFile);
        return false;
    }
    // QImageReader takes the size without decoding the whole picture. If the request file can't be
    // read any more, the size comparison is skipped.
    const QSize sent = QImageReader(requestFile).size();
    if (sent.isValid() && sent != size) {
        writeLog(QStringLiteral("online image result refused: its size differs from the request: ") + resultFile);
        return false;
    }
    return true;
}

} // namespace

COnlineImageController::COnlineImageController(IOnlineImageHost *host)
    : m_host(host)
{
}

// Stylizing and super resolution have methods of their own and are ignored by this switch.
void COnlineImageController::doOnlineImageProcess(int type, const QVariantMap &params)
{
    switch (type) {
    case FaceSeparate:
        m_host->setMaskSource(QStringLiteral("online_cut_out"));
        doOnlineFaceSeparate(params);
        break;
    case Cutout:
        m_host->setMaskSource(QStringLiteral("online_cut_out"));
        doOnlineCutout();
        break;
    case SkySplit:
        doSplitTheSky();
        break;
    default:
        break;
    }
}

void COnlineImageController::doOnlineFaceSeparate(const QVariantMap &params)
{
    QVariantMap json;
    // The page calls the value "blur", the request calls it "size".
    json.insert(QStringLiteral("size"), params.value(QStringLiteral("blur")));
    sendPicture(FaceSeparate, json);
}

void COnlineImageController::doOnlineCutout()
{
    // Refused or not written: no answer will come to end a wait.
    if (!sendPicture(Cutout, QVariantMap()))
        m_host->endOnlineWait();
}

void COnlineImageController::doOnlineImageStylize(const QVariantMap &params)
{
    QVariantMap json;
    // Copies just these four, so other page parameters stay out of the request; one that is
    // missing is sent as null.
    for (const char *key : {"style_channels", "style_image", "style_ratio", "color_ratio"})
        json.insert(QLatin1String(key), params.value(QLatin1String(key)));
    json.insert(QStringLiteral("style_image_width"), 0);
    json.insert(QStringLiteral("style_image_height"), 0);
    json.insert(QStringLiteral("image_styled_type"), QStringLiteral("png"));
    sendPicture(Stylize, json);
}

void COnlineImageController::doSplitTheSky()
{
    // notSent() does nothing but log for this type, so the progress is finished here for every
    // reason a request can fail to leave.
    if (!sendPicture(SkySplit, QVariantMap()))
        m_host->progress(100);
}

// Returns true only when the host took the request. The steps depend on their order: the picture
// is shrunk before it is named and saved, and the target is noted before sending.
bool COnlineImageController::sendPicture(int type, const QVariantMap &params)
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return false;
    QImage image = obj->getImageByName(QStringLiteral("original"));
    if (image.isNull())
        return false;
    const int limit = sendLimit(type);
    if (image.width() > limit || image.height() > limit) {
        // Shrinks to fit the limit with the proportions kept: 2560 x 1440 goes out as 1280 x 720,
        // and for a face separation 1200 x 800 becomes 600 x 400.
        image = image.scaled(limit, limit, Qt::KeepAspectRatio, Qt::FastTransformation);
    } else if (type == Cutout && image.width() < 33 && image.height() < 33) {
        // Both sides must be under 33 to get here: 32 x 32 is refused, 32 x 200 is sent. The false
        // result makes doOnlineCutout() end the wait.
        m_host->showMessage(QStringLiteral("IDS_TEXT_SMALLER_SIZE"), QString(), QStringLiteral("ERROR"));
        m_host->progress(100);
        return false;
    }
    // These two go out as JPEG, which has no transparency; the other types are sent as PNG.
    const bool jpeg = type == FaceSeparate || type == Cutout;
    const QString folder = m_host->dataPath() + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    const QString path = folder + m_host->imageStem(image) + (jpeg ? QStringLiteral("_o.jpg") : QStringLiteral("_o.png"));
    // A file already there is reused and not written again, so the host's stem must differ for
    // different pictures. With a null format Qt picks PNG from the file name.
    if (!QFileInfo::exists(path) && !image.save(path, jpeg ? "JPG" : nullptr))
        return false;
    // A request still out for the same file keeps its target if this one
    // never leaves.
    const auto earlier = m_sent.constFind(path);
    // Copied out before the insert below, which replaces the value the iterator points at. An
    // empty key means no request for this file was pending.
    const QString earlierKey = earlier == m_sent.constEnd() ? QString() : earlier.value();
    // Noted before sending, so an answer that arrives while sendImageProcess() is still running
    // finds its target.
    m_sent.insert(path, obj->getObjectKey());

    QVariantMap json = params;
    // Inserted after the caller's parameters, so these three win over equal keys. The size is that
    // of the shrunk picture, the one in the file.
    json.insert(QStringLiteral("image"), path);
    json.insert(QStringLiteral("width"), image.width());
    json.insert(QStringLiteral("height"), image.height());
    if (m_host->sendImageProcess(type, QString::fromUtf8(QJsonDocument::fromVariant(json).toJson(QJsonDocument::Compact))))
        return true;
    // Puts the map back as it was before this call.
    if (earlierKey.isEmpty())
        m_sent.remove(path);
    else
        m_sent.insert(path, earlierKey);
    notSent(type);
    return false;
}

// Gives each type the ending its answer would have brought. Code 1 selects the general error text,
// since -1 is the one with a message of its own. The cut-out's wait is left to doOnlineCutout(),
// while superPointsResult() ends its own.
void COnlineImageController::notSent(int type)
{
    writeLog(QStringLiteral("online image request not sent: no connection to the online service"));
    if (type == Cutout)
        failCutout(1);
    else if (type == SuperResolution)
        superPointsResult(1, QString(), QString());
    else if (type == FaceSeparate)
        m_host->progress(100);
}

// The key of the object a request was made from while it is still on the
// page; the entry is dropped either way.
QString COnlineImageController::takeTarget(const QString &requestFile)
{
    // take() reads and removes in one step, so a second answer for the same file finds no target
    // and is dropped.
    const QString key = m_sent.take(requestFile);
    if (key.isEmpty())
        return QString();
    // The user may have deleted the object while the request was out.
    if (!m_host->findObjectByKey(key)) {
        writeLog(QStringLiteral("online image result dropped: its object has left the page"));
        return QString();
    }
    return key;
}

// Handles the two types whose result replaces something on the object; cut-out, sky and super
// resolution answers come through onImageUserProcessResult(). The second number is not used.
void COnlineImageController::onImageProcessResult(int type, int, const QString &requestFile, const QString &resultFile)
{
    if (type != FaceSeparate && type != Stylize)
        return;
    if (!requestFile.isEmpty() && !resultFile.isEmpty()) {
        const QString key = takeTarget(requestFile);
        if (!key.isEmpty()) {
            // This point is reached with a target still on the page. If the object has gone, the
            // result is dropped with a log line and no message box.
            if (acceptableResult(requestFile, resultFile))
                m_host->applyDownload(resultFile, key,
                                      type == FaceSeparate ? QStringLiteral("matting") : QStringLiteral("replaceImg"));
            else
                m_host->showMessage(QStringLiteral("IDS_MSGBOX_CUTOUT_ERR"), QString(), QStringLiteral("ERROR"));
        }
    }
    // Outside the file test, so the progress also finishes when the answer named no file.
    if (type == FaceSeparate)
        m_host->progress(100);
}

// Leaves the online wait alone; the callers end it.
void COnlineImageController::failCutout(int code)
{
    m_host->progress(100);
    doOnlineCotoutErrMsg(code);
}

void COnlineImageController::doOnlineCotoutErrMsg(int code)
{
    // -1 has its own text; other codes, 0 included, show the general cut-out error.
    m_host->showMessage(code == -1 ? QStringLiteral("IDS_MSGBOX_CUTTIME_ERR") : QStringLiteral("IDS_MSGBOX_CUTOUT_ERR"),
                        QString(), QStringLiteral("ERROR"));
}

void COnlineImageController::doOnlineSuperPointsErrMsg(int code)
{
    if (code == 0)
        m_host->showMessage(QStringLiteral("IDS_LABEL_SUPER_POINTS_SUCCESSFUL"),
                            QStringLiteral("Click OK button to open and jump to the super resolution picture."),
                            QStringLiteral("INFO"));
    else if (code == -1)
        m_host->showMessage(QStringLiteral("IDS_MSGBOX_CUTTIME_ERR"), QString(), QStringLiteral("ERROR"));
    else
        m_host->showMessage(QStringLiteral("IDS_MSGBOX_SUPER_POINTS_ERR"), QString(), QStringLiteral("ERROR"));
}

// Sends the object's picture as it is drawn, not the "original" one that sendPicture() takes. The
// answer comes back to superPointsResult().
void COnlineImageController::doOnlineSuperPoints(const QVariantMap &params)
{
    CKVRootObject *obj = m_host->selectedObject();
    QImage image = obj ? m_host->objectImageAsDrawn(obj) : QImage();
    if (!obj || image.isNull()) {
        m_host->endOnlineWait();
        return;
    }
    // The request has started, so closing the settings page from now on must not end the wait;
    // that is left to the result.
    m_superPointsPageOpen = false;
    const QSizeF shown = obj->getSize();
    // The aspect ratio is ignored because the target is the object's own size on the page.
    // Fractions are cut off: 300.7 becomes 300.
    image = image.scaled(int(shown.width()), int(shown.height()), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // Reset on each run before the transparency test, so a value from an earlier picture doesn't
    // carry over.
    m_host->setUserValue(QStringLiteral("bMask"), false);
    if (UtilFunction::hasTransparency(QImageEx(image)))
        m_host->saveMaskFile(image);
    const QString folder = m_host->dataPath() + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    const QString path = folder + m_host->imageStem(image) + QStringLiteral("_o.png");
    if (image.isNull() || !image.save(path, "PNG"))
        writeLog(QStringLiteral("save file error!"));

    const int times = params.value(QStringLiteral("times")).toInt();
    m_host->setUserValue(QStringLiteral("times"), times);
    QVariantMap json;
    // This request names its file "name" where sendPicture() uses "image", and no object key is
    // recorded for it.
    json.insert(QStringLiteral("name"), path);
    json.insert(QStringLiteral("mode"), params.value(QStringLiteral("mode")).toString());
    json.insert(QStringLiteral("times"), times);
    if (!m_host->sendImageProcess(SuperResolution,
                                  QString::fromUtf8(QJsonDocument::fromVariant(json).toJson(QJsonDocument::Compact))))
        notSent(SuperResolution);
}

void COnlineImageController::dolineSuperPointsWindow()
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj) {
        m_host->endOnlineWait();
        return;
    }
    const QSizeF shown = obj->getSize();
    const int width = int(shown.width());
    const int height = int(shown.height());
    // The limits themselves still count as inside: 1920 x 1080 gives dealwith=false, while 1921 x
    // 1080 or 31 x 500 gives true.
    const bool outside = width < 32 || width > 1920 || height < 32 || height > 1080;
    // Set before the dialog is shown, so a close reported while showDialog() is still running also
    // ends the wait.
    m_superPointsPageOpen = true;
    m_host->showDialog(QStringLiteral("KvObjectSettingOnlineSuperPoints.qml"),
                       QStringLiteral("dealwith=") + (outside ? QStringLiteral("true") : QStringLiteral("false"))
                           + QStringLiteral("&width=") + QString::number(width) + QStringLiteral("&height=")
                           + QString::number(height));
}

void COnlineImageController::superPointsWindowClosed()
{
    // The flag is still set only if the page was closed without starting a request. Clearing it
    // makes a second close notice harmless to a later wait.
    if (!m_superPointsPageOpen)
        return;
    m_superPointsPageOpen = false;
    m_host->endOnlineWait();
}

void COnlineImageController::superPointsResult(int code, const QString &requestFile, const QString &resultFile)
{
    // Progress is finished first and the wait ended last, whichever branch runs between them.
    m_host->progress(100);
    if (code != 0) {
        doOnlineSuperPointsErrMsg(code);
    } else if (requestFile.isEmpty() || resultFile.isEmpty()) {
        doOnlineSuperPointsErrMsg(0);
    } else {
        // An enlarged picture: any size, but a picture and not beyond the limit.
        if (!resultSize(resultFile).isValid()) {
            writeLog(QStringLiteral("super resolution result refused: not a picture or too large: ") + resultFile);
            doOnlineSuperPointsErrMsg(1);
        } else {
            // The message tells the user that OK opens the picture, so it is shown before the
            // picture is opened.
            doOnlineSuperPointsErrMsg(0);
            m_host->openResultPicture(resultFile);
        }
    }
    m_host->endOnlineWait();
}

// Returns the path of a JPEG of the current page, or an empty string with no document, an empty
// render or a failed save.
QString COnlineImageController::saveFileForAIText()
{
    if (!m_host->hasDocument())
        return QString();
    const QString folder = m_host->dataPath() + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    const QString path = folder + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_hhmmss"))
                         + QStringLiteral(".jpg");
    // Qt stacks override cursors, so each set needs one restore; a return added between the two
    // would leave the wait cursor on.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    QImage page = m_host->renderCurrentPage();
    bool saved = false;
    if (!page.isNull()) {
        // A 1600 x 1200 page is saved as 800 x 600; a page within 800 on both sides keeps its
        // size.
        if (page.width() > 800 || page.height() > 800)
            page = page.scaled(800, 800, Qt::KeepAspectRatio, Qt::FastTransformation);
        saved = page.save(path);
    }
    QGuiApplication::restoreOverrideCursor();
    return saved ? path : QString();
}

// Takes the file names from the reply and branches by type. A non-zero code means failure in all
// three branches.
void COnlineImageController::onImageUserProcessResult(int type, int code, const QJsonObject &result)
{
    const QString requestFile = text(result, "strFilePath");
    const QString resultFile = text(result, "strResultFile");
    if (type == Cutout) {
        // The AI painting selection's cut-out; a synchronous caller never
        // waits on it, so the wait is ended whatever came back.
        if (m_host->takeMattingResult(type, code, result)) {
            m_host->endOnlineWait();
            return;
        }
        if (code != 0) {
            // No result will claim the entry, so it is dropped here; left in m_sent, it could be
            // mistaken for a request still out.
            m_sent.remove(requestFile);
            failCutout(code);
        } else if (!requestFile.isEmpty() && !resultFile.isEmpty()) {
            const QString key = takeTarget(requestFile);
            if (!key.isEmpty()) {
                if (acceptableResult(requestFile, resultFile)) {
                    m_host->applyDownload(resultFile, key, QStringLiteral("matting"));
                    m_host->progress(100);
                } else {
                    // The code is 0 at this point, which failCutout() shows as the general cut-out
                    // error.
                    failCutout(code);
                }
            }
        }
        m_host->endOnlineWait();
    } else if (type == SuperResolution) {
        superPointsResult(code, requestFile, resultFile);
    } else if (type == SkySplit) {
        if (code != 0) {
            m_sent.remove(requestFile);
            m_host->showMessage(QStringLiteral("IDS_MSGBOX_SPLIT_SKY_ERR"), QString(), QStringLiteral("ERROR"));
        } else if (!requestFile.isEmpty() && !resultFile.isEmpty()) {
            // The && stops early: if the object has left the page, the mask is not touched and the
            // error below is shown.
            const bool applied = !takeTarget(requestFile).isEmpty() && splitSkyApplyMask(resultFile);
            if (!applied)
                m_host->showMessage(QStringLiteral("IDS_MSGBOX_SPLITSKY_ERR"), QString(), QStringLiteral("ERROR"));
        }
        // The animation closes on a failure too.
        m_host->progress(100);
        m_host->endOnlineWait();
    }
}

// Reads the mask, deletes its file, and hands the mask to the selected object. False means that
// nothing was applied.
bool COnlineImageController::splitSkyApplyMask(const QString &path)
{
    QFileInfo file(path);
    if (!file.exists())
        return false;
    QImage mask;
    // The size is checked before read(), so a picture beyond the limits is never decoded.
    if (resultSize(path).isValid())
        mask = QImageReader(path).read();
    // Must follow the read. The file goes whether or not it gave a picture, so refused results
    // don't pile up.
    file.dir().remove(file.fileName());
    if (mask.isNull())
        return false;
    // A 2000 x 1500 mask becomes 1000 x 750.
    if (mask.width() > 1000 || mask.height() > 1000)
        mask = mask.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::FastTransformation);
    // Inverts to two values: 255 becomes 0, and anything else, 254 as well as 0, becomes 255. This
    // writes one byte per pixel, so masks in other formats are passed on as they are.
    if (mask.format() == QImage::Format_Grayscale8) {
        for (int y = 0; y < mask.height(); ++y) {
            uchar *line = mask.scanLine(y);
            for (int x = 0; x < mask.width(); ++x)
                line[x] = line[x] == 255 ? 0 : 255;
        }
    }
    CKVRootObject *obj = m_host->selectedObject();
    // The same property number as in the AI fill below; the command bytes start with a different
    // number.
    return obj && obj->SetSpecialProperty(202, skyMaskCommand(mask), true);
}

// On failure the service's own message text is shown. A successful reply is used only if an image
// object is selected when it arrives.
void COnlineImageController::onReplyAiRecognitionFilling(int code, const QJsonObject &reply)
{
    m_host->progress(100);
    if (code != 0) {
        m_host->showReplyMessage(text(reply, "message"));
        return;
    }
    CKVRootObject *obj = m_host->selectedObject();
    if (obj && obj->GetType() == OT_IMAGE)
        obj->SetSpecialProperty(202, aiFillCommand(text(reply, "strResultFile"), text(reply, "maskFileUrl")), false);
}

QSize COnlineImageController::resultSize(const QString &file)
{
    // Tested before a reader is opened on the file. An invalid size is this method's one answer
    // for every kind of refusal.
    if (!UtilFunction::pngChunksFit(file))
        return QSize();
    QImageReader reader(file);
    const QSize size = reader.size();
    // The pixel count is taken in 64 bits, because a product such as 50000 x 50000 = 2,500,000,000
    // doesn't fit a 32-bit int.
    if (!reader.canRead() || !size.isValid() || size.isEmpty() || size.width() > kMaxResultSide
        || size.height() > kMaxResultSide || qint64(size.width()) * size.height() > kMaxResultPixels)
        return QSize();
    return size;
}

QByteArray COnlineImageController::skyMaskCommand(const QImage &mask)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // QDataStream stores no field names, so the reader must take the number, the two strings and
    // the image in exactly this order and with these types.
    out << qint32(106) << QStringLiteral("mask") << QStringLiteral("confirm") << mask;
    return bytes;
}

QByteArray COnlineImageController::aiFillCommand(const QString &resultFile, const QString &maskFile)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << qint32(109);
    // A plain char literal is streamed as a length and bytes, unlike the QString fields around it,
    // so wrapping it in QStringLiteral would change the byte format.
    out << "ai_fill";
    out << QStringLiteral("confirm") << resultFile << maskFile;
    return bytes;
}
