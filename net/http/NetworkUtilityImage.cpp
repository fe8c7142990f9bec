// Online image processing (face separation, stylize, cut-out, super
// resolution, sky split), the five face-beauty requests and the one-chunk
// upload of the phone transfer.

#include "net/http/NetworkUtility.h"

#include "net/http/NetworkUtilityPrivate.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

using namespace netutil;

namespace {

// The values travel as a plain int from the request through readImageJobReply to emitImageJob. The
// last branch there takes whatever is not named before it, so a new job needs its own branch or it
// would be reported as a sky split.
enum ImageJob { FaceSeparateJob = 0, StylizeJob = 1, CutoutJob = 2, SuperResolutionJob = 3, SplitSkyJob = 4 };

// Cuts at the first marker and returns the text unchanged if there is none. In "x
// segment_image_url:abc" the marker starts at 2 and has 18 characters, so the result begins at 20
// and is "abc".
QString afterMarker(const QString &text, const QString &marker)
{
    const int at = text.indexOf(marker);
    return at < 0 ? text : text.mid(at + marker.size());
}

} // namespace

// ---- face beauty ----

void CNetworkUtility::doFaceBeauty(const QString &token, const QString &imgFile, int sharp, int smooth, int white)
{
    // Form fields are text, so the numbers are sent in decimal. No range is checked here; the
    // values go out as the caller gave them.
    const CHttpItem::Fields fields{{QStringLiteral("sharp"), QString::number(sharp)},
                                   {QStringLiteral("smooth"), QString::number(smooth)},
                                   {QStringLiteral("white"), QString::number(white)}};
    newItem()->postForm(withToken(m_table.url(CServerUrlTable::FaceBeauty), token), {}, fields, imgFile,
                        [this, imgFile](QNetworkReply::NetworkError error, QByteArray result) {
                            readBeautyReply("doFaceBeauty", imgFile, error, result);
                        },
                        {}, 45);
}

// The three int arguments have the same type, so the compiler does not notice a swap. Their order
// is resource type, strength, makeup type, which is not the order of the fields below.
void CNetworkUtility::doFaceMakeup(const QString &token, const QString &imgFile, int resourceType, int strength,
                                   int makeupType)
{
    const CHttpItem::Fields fields{{QStringLiteral("makeuptype"), QString::number(makeupType)},
                                   {QStringLiteral("resourcetype"), QString::number(resourceType)},
                                   {QStringLiteral("strength"), QString::number(strength)}};
    newItem()->postForm(withToken(m_table.url(CServerUrlTable::FaceMakeup), token), {}, fields, imgFile,
                        [this, imgFile](QNetworkReply::NetworkError error, QByteArray result) {
                            readBeautyReply("doFaceMakeup", imgFile, error, result);
                        },
                        {}, 45);
}

void CNetworkUtility::doFaceTidyup(const QString &token, const QString &imgFile, const QVariantList &param)
{
    // The whole list becomes one field holding a compact JSON array: a list of 1 and "a" is sent
    // as [1,"a"], and an empty list as [].
    const CHttpItem::Fields fields{
        {QStringLiteral("param"),
         QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(param)).toJson(QJsonDocument::Compact))}};
    newItem()->postForm(withToken(m_table.url(CServerUrlTable::FaceTidyup), token), {}, fields, imgFile,
                        [this, imgFile](QNetworkReply::NetworkError error, QByteArray result) {
                            readBeautyReply("doFaceTidyup", imgFile, error, result);
                        },
                        {}, 45);
}

void CNetworkUtility::doLiquifyFace(const QString &token, const QString &imgFile, int slimDegree)
{
    const CHttpItem::Fields fields{{QStringLiteral("slimdegree"), QString::number(slimDegree)}};
    newItem()->postForm(withToken(m_table.url(CServerUrlTable::LiquifyFace), token), {}, fields, imgFile,
                        [this, imgFile](QNetworkReply::NetworkError error, QByteArray result) {
                            readBeautyReply("doLiquifyFace", imgFile, error, result);
                        },
                        {}, 45);
}

void CNetworkUtility::doRetouchSkin(const QString &token, const QString &imgFile, int retouchDegree,
                                    int whiteningDegree)
{
    const CHttpItem::Fields fields{{QStringLiteral("retouchdegree"), QString::number(retouchDegree)},
                                   {QStringLiteral("whiteningdegree"), QString::number(whiteningDegree)}};
    newItem()->postForm(withToken(m_table.url(CServerUrlTable::RetouchSkin), token), {}, fields, imgFile,
                        [this, imgFile](QNetworkReply::NetworkError error, QByteArray result) {
                            readBeautyReply("doRetouchSkin", imgFile, error, result);
                        },
                        {}, 45);
}

// Common end of the five face requests, all of which answer with replyRetouchSkin. The name is
// written to the log but is not part of the signal. On success there is a second transfer, and the
// signal waits until the result is stored.
void CNetworkUtility::readBeautyReply(const char *name, const QString &imgFile, QNetworkReply::NetworkError error,
                                      const QByteArray &result)
{
    const QString log = QLatin1String(name);
    // Logged before the checks, so refused and unreadable replies leave a trace too.
    writeLog(log + QStringLiteral(" error=") + QString::number(int(error)) + QStringLiteral(" , result=")
             + QString::fromUtf8(result));
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!ok(error) || !reply.parsed) {
        emit replyRetouchSkin(-1, failure(networkErrorText()));
        return;
    }
    // The server's own code and text are passed on here, whereas -1 stands for a transfer, parsing
    // or storing failure found on this side.
    if (reply.code != 0) {
        emit replyRetouchSkin(reply.code, failure(reply.result()));
        return;
    }
    const QString url = reply.dataObject().value(QStringLiteral("url")).toString();
    writeLog(log + QStringLiteral(" url=") + url);
    // The result is stored beside the input picture, so that folder must accept new files.
    // "/pics/a.jpg" gives "/pics/", and a bare "a.jpg" gives "./".
    const QString folder = QFileInfo(imgFile).path() + QStringLiteral("/");
    fetch(url, [this, folder, url](QNetworkReply::NetworkError fetchError, QByteArray bytes) {
        const QString path = ok(fetchError) ? resultfile::write(folder + resultfile::contentName(bytes, url), bytes,
                                                                resultfile::Existing::Keep)
                                            : QString();
        // A failed transfer and a failed write both leave the path empty, so this one test covers
        // the two.
        if (path.isEmpty()) {
            emit replyRetouchSkin(-1, failure(downloadFailedText()));
            return;
        }
        emit replyRetouchSkin(0, {{QStringLiteral("message"), QString()}, {QStringLiteral("strResultFile"), path}});
    });
}

// ---- image jobs ----

void CNetworkUtility::doFaceSeparate(const QString &token, const QString &image, int width, int height, int size,
                                     const QString &saveDir)
{
    // The size is converted to unsigned, so it must not be negative: -1 would be sent as
    // 4294967295.
    newItem()->postSizedImageForm(withToken(m_table.url(CServerUrlTable::FaceSeparate), token), {}, image, width,
                                  height, uint(size),
                                  [this, image, saveDir](QNetworkReply::NetworkError error, QByteArray result) {
                                      readImageJobReply(FaceSeparateJob, image, saveDir, error, result);
                                  },
                                  {}, 8);
}

// The parameter set is copied into the callback because its image and saveDir are needed again
// when the reply comes, after the caller's object may be gone.
void CNetworkUtility::doStylizeImage(const QString &token, const StylizeParams &params)
{
    newItem()->postStylizeForm(withToken(m_table.url(CServerUrlTable::Stylize), token), {}, params,
                               [this, params](QNetworkReply::NetworkError error, QByteArray result) {
                                   writeLog(QStringLiteral("doStylizeImage error=") + QString::number(int(error))
                                            + QStringLiteral(" , result=") + QString::fromUtf8(result));
                                   readImageJobReply(StylizeJob, params.image, params.saveDir, error, result);
                               },
                               {}, 10);
}

void CNetworkUtility::doOnlineCutout(const QString &token, const QString &image, int, int, const QString &saveDir)
{
    newItem()->postTypedFileForm(withToken(m_table.url(CServerUrlTable::Cutout), token), {}, image,
                                 [this, image, saveDir](QNetworkReply::NetworkError error, QByteArray result) {
                                     readImageJobReply(CutoutJob, image, saveDir, error, result);
                                 },
                                 {}, 45);
}

// The name doubles as the picture's identity: it comes back as strFilePath in the answer. As times
// is converted to unsigned, it has to be zero or more.
void CNetworkUtility::doOnlineSuperPoints(const QString &token, const QString &name, const QString &mode, int times,
                                          const QString &saveDir)
{
    newItem()->postSuperResolutionForm(withToken(m_table.url(CServerUrlTable::SuperResolution), token), {}, name, mode,
                                       uint(times),
                                       [this, name, saveDir](QNetworkReply::NetworkError error, QByteArray result) {
                                           readImageJobReply(SuperResolutionJob, name, saveDir, error, result);
                                       },
                                       {}, 45);
}

void CNetworkUtility::doSplitTheSky(const QString &token, const QString &image, int, int, const QString &saveDir)
{
    newItem()->postTypedFileForm(withToken(m_table.url(CServerUrlTable::SplitSky), token), {}, image,
                                 [this, image, saveDir](QNetworkReply::NetworkError error, QByteArray result) {
                                     readImageJobReply(SplitSkyJob, image, saveDir, error, result);
                                 },
                                 {}, 45);
}

// Hides the two signal shapes from readImageJobReply. Face separation and stylize report image and
// result as separate arguments, the other jobs as one object.
void CNetworkUtility::emitImageJob(int nType, int code, const QString &image, const QString &resultFile)
{
    if (nType == FaceSeparateJob) {
        emit faceSeparate(code, image, resultFile);
        return;
    }
    if (nType == StylizeJob) {
        emit stylizeImage(code, image, resultFile);
        return;
    }
    QJsonObject object{{QStringLiteral("strFilePath"), image}};
    // On failure the key is left out, not set to an empty text, so receivers should look at the
    // code before reading strResultFile.
    if (code == 0)
        object.insert(QStringLiteral("strResultFile"), resultFile);
    if (nType == CutoutJob)
        emit onlineCutout(code, object);
    else if (nType == SuperResolutionJob)
        emit onlineSuperPoints(code, object);
    else
        emit onSplitTheSky(code, object);
}

// Each path ends in one emitImageJob call: at once for a failed or refused request, or after the
// result picture has been fetched and written.
void CNetworkUtility::readImageJobReply(int nType, const QString &image, const QString &saveDir,
                                        QNetworkReply::NetworkError error, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!ok(error) || !reply.parsed) {
        emitImageJob(nType, -1, image, QString());
        return;
    }
    if (reply.code != 0) {
        emitImageJob(nType, reply.code, image, QString());
        return;
    }
    // These two jobs deliver their address as a plain string in data; the others put it in an
    // object under url. Reading one form as the other would give an empty text.
    const bool plainData = nType == FaceSeparateJob || nType == StylizeJob;
    const QString text = plainData ? reply.data().toString()
                                   : reply.dataObject().value(QStringLiteral("url")).toString();
    // Only stylize has its own marker. An address without the marker passes through whole, so the
    // same line also serves replies that hold nothing but the address.
    const QString url = afterMarker(text, nType == StylizeJob ? QStringLiteral("styled_image_url:")
                                                              : QStringLiteral("segment_image_url:"));
    fetch(url, [this, nType, image, saveDir, url](QNetworkReply::NetworkError fetchError, QByteArray bytes) {
        // The folder and the name are joined as they are, so saveDir has to end with a separator:
        // "/out" and "x.png" would give "/outx.png".
        const QString path = ok(fetchError) ? resultfile::write(saveDir + resultfile::contentName(bytes, url), bytes,
                                                                resultfile::Existing::Keep)
                                            : QString();
        emitImageJob(nType, path.isEmpty() ? -1 : 0, image, path);
    });
}

// ---- upload ----

void CNetworkUtility::doUpload(const QString &strTag, const QString &strFilename, const QString &strUploadFile,
                               const QString &strMD5)
{
    // Name and size are read from disk at this point, while the MD5 comes from the caller and has
    // to belong to the same content. The size is passed on in 32 bits, which limits a file to less
    // than 4 GiB.
    const QFileInfo file(strUploadFile);
    newItem()->uploadFile(
        m_table.url(CServerUrlTable::Upload), {}, strUploadFile, strFilename, file.fileName(), strMD5,
        uint(file.size()),
        [this, strTag, strFilename, strUploadFile](QNetworkReply::NetworkError error, QByteArray result) {
            readUploadReply(strTag, strFilename, strUploadFile, error, result);
        },
        [this, strTag, strFilename, strUploadFile](qint64 sent, qint64 total) {
            emit uploadProgress(strTag, strFilename, strUploadFile, sent, total);
        },
        300);
}

// The flag in uploadFinish stands for the transfer alone. A body that cannot be read, or that has
// no url, still gives true with an empty url, so receivers that need the address have to test it
// as well.
void CNetworkUtility::readUploadReply(const QString &strTag, const QString &strFilename, const QString &strUploadFile,
                                      QNetworkReply::NetworkError error, const QByteArray &result)
{
    QString url;
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (ok(error) && reply.parsed) {
        url = reply.dataObject().value(QStringLiteral("url")).toString();
        writeLog(QStringLiteral("doUpload url=") + url);
    }
    emit uploadFinish(strTag, ok(error), strFilename, strUploadFile, url);
}
