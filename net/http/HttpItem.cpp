/*
 * Carries out one HTTP request per object and reports its outcome once through a callback. The
 * public calls store the callbacks and time limit in prepare, build the request or multipart form,
 * and hand the reply to attach, which connects the signals and starts the timer. An error, a
 * finish or a timeout goes to complete, where the first one wins; onFinished then releases the
 * reply and deletes the object. Items must therefore be created with new and not used after
 * sending. The token expiry host and the length of a second are shared by all items.
 */
#include "net/http/HttpItem.h"

#include "net/http/TokenExpiryHost.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkRequest>

#include <atomic>

namespace {

constexpr int kTokenExpired = 12;

// Not owned: the host must outlive the requests or be reset to null, which onFinished checks for.
ITokenExpiryHost *g_tokenExpiryHost = nullptr;
// Read by the start-up thread and the update query too.
std::atomic<int> g_secondLength{1000};

// Builds the request for GET, POST and forms alike, so the URL passes through toHttpsUrl in this
// one place.
QNetworkRequest requestFor(const QString &url, const CHttpItem::Headers &headers)
{
    QNetworkRequest request(QUrl(UtilFunction::toHttpsUrl(url)));
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        request.setRawHeader(it.key().toUtf8(), it.value().toUtf8());
    return request;
}

// Takes raw bytes and leaves the encoding to the caller: addFieldParts passes UTF-8, addLatin1Part
// Latin-1.
void addTextPart(QHttpMultiPart *form, const QString &name, const QByteArray &value)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value);
    form->append(part);
}

// Meant for numbers and plain ASCII words; characters outside Latin-1 do not survive the
// conversion.
void addLatin1Part(QHttpMultiPart *form, const QString &name, const QString &value)
{
    addTextPart(form, name, value.toLatin1());
}

// A file part streamed from disk; a file that cannot be opened goes out as an
// empty part under its name, which the back end refuses like any bad picture.
void addFilePart(QHttpMultiPart *form, const QString &name, const QString &path, const QString &fileName)
{
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(name, fileName));
    // The file is a child of the form because its bytes are read while the upload runs; sendForm
    // in turn gives the form to the reply, so all three go together.
    auto *file = new QFile(path, form);
    if (!path.isEmpty() && file->open(QIODevice::ReadOnly)) {
        part.setBodyDevice(file);
    } else {
        if (!path.isEmpty())
            writeLog(QStringLiteral("CHttpItem: cannot read the form file ") + path);
        delete file;
        part.setBody(QByteArray());
    }
    form->append(part);
}

void addFieldParts(QHttpMultiPart *form, const CHttpItem::Fields &fields)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        addTextPart(form, it.key(), it.value().toUtf8());
}

bool onlineMode()
{
    return CKVAppSetting::GetInstance()->isOnlineMode();
}

} // namespace

CHttpItem::CHttpItem(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    // A default that prepare replaces with the caller's limit before anything is sent.
    m_timer.setInterval(45 * g_secondLength);
    connect(&m_timer, &QTimer::timeout, this, &CHttpItem::onTimeout);
}

CHttpItem::~CHttpItem()
{
    if (m_reply) {
        // Disconnecting must come before abort, which emits finished at once and would run
        // onFinished on an object already being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
    // The access manager (a child) deletes its replies; the callbacks die uncalled.
}

void CHttpItem::setTokenExpiryHost(ITokenExpiryHost *host)
{
    g_tokenExpiryHost = host;
}

ITokenExpiryHost *CHttpItem::tokenExpiryHost()
{
    return g_tokenExpiryHost;
}

void CHttpItem::setSecondLength(int milliseconds)
{
    // At least 1, so that a limit never shrinks to zero and fires immediately. With a value of 10,
    // a limit of 45 seconds runs out after 450 milliseconds.
    g_secondLength = qMax(1, milliseconds);
}

int CHttpItem::secondLength()
{
    return g_secondLength;
}

// Stores the callbacks and the time limit for the coming request. A gated request outside online
// mode is turned away before anything is stored: the caller sends nothing and done is not called.
bool CHttpItem::prepare(bool gated, Completion done, Progress progress, int timeoutSeconds)
{
    if (gated && !onlineMode())
        return false;
    m_timer.setInterval(timeoutSeconds * g_secondLength);
    m_done = std::move(done);
    m_progress = std::move(progress);
    return true;
}

void CHttpItem::sendRequest(const QString &url, const Headers &headers, bool post, const QString &contentType,
                            const QString &body, Completion done, Progress progress, int timeoutSeconds)
{
    if (!prepare(true, std::move(done), std::move(progress), timeoutSeconds))
        return;
    QNetworkRequest request = requestFor(url, headers);
    // Without a content type the header is left for Qt to handle. The body is used for a POST
    // only.
    if (!contentType.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    // The manager is a child of the item, so it lives until the item's deletion and takes its
    // replies with it.
    m_manager = new QNetworkAccessManager(this);
    attach(post ? m_manager->post(request, body.toUtf8()) : m_manager->get(request));
}

void CHttpItem::sendForm(const QString &url, const Headers &headers, QHttpMultiPart *form)
{
    m_manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = m_manager->post(requestFor(url, headers), form);
    // The form has to stay alive until the upload ends, since Qt reads from it while sending; as a
    // child of the reply it is deleted with it.
    form->setParent(reply);
    attach(reply);
}

// Sends the text fields first, then the file under its own base name. An empty path still produces
// the file part, with no content.
void CHttpItem::postForm(const QString &url, const Headers &headers, const Fields &fields,
                         const QString &filePath, Completion done, Progress progress, int timeoutSeconds)
{
    if (!prepare(true, std::move(done), std::move(progress), timeoutSeconds))
        return;
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addFieldParts(form, fields);
    addFilePart(form, QStringLiteral("file"), filePath, QFileInfo(filePath).fileName());
    sendForm(url, headers, form);
}

// Like postForm, with the mask as a second file part after the image.
void CHttpItem::postFormWithMask(const QString &url, const Headers &headers, const Fields &fields,
                                 const QString &imagePath, const QString &maskPath, Completion done,
                                 Progress progress, int timeoutSeconds)
{
    if (!prepare(true, std::move(done), std::move(progress), timeoutSeconds))
        return;
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addFieldParts(form, fields);
    addFilePart(form, QStringLiteral("file"), imagePath, QFileInfo(imagePath).fileName());
    addFilePart(form, QStringLiteral("maskfile"), maskPath, QFileInfo(maskPath).fileName());
    sendForm(url, headers, form);
}

void CHttpItem::postFillingForm(const QString &url, const Headers &headers, const Fields &fields,
                                const QString &imagePath, const QString &maskPath, Completion done,
                                Progress progress, int timeoutSeconds)
{
    // The result can be ignored here and in the calls below: with gated false, prepare does not
    // look at online mode and returns true. The form itself matches postFormWithMask.
    prepare(false, std::move(done), std::move(progress), timeoutSeconds);
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addFieldParts(form, fields);
    addFilePart(form, QStringLiteral("file"), imagePath, QFileInfo(imagePath).fileName());
    addFilePart(form, QStringLiteral("maskfile"), maskPath, QFileInfo(maskPath).fileName());
    sendForm(url, headers, form);
}

// Width, height and size are sent as decimal text, so 640 goes out as "640"; the values are taken
// from the caller and not checked against the image.
void CHttpItem::postSizedImageForm(const QString &url, const Headers &headers, const QString &imagePath,
                                   int width, int height, uint size, Completion done, Progress progress,
                                   int timeoutSeconds)
{
    prepare(false, std::move(done), std::move(progress), timeoutSeconds);
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addLatin1Part(form, QStringLiteral("width"), QString::number(width));
    addLatin1Part(form, QStringLiteral("height"), QString::number(height));
    addLatin1Part(form, QStringLiteral("size"), QString::number(size));
    addFilePart(form, QStringLiteral("image"), imagePath, QFileInfo(imagePath).fileName());
    sendForm(url, headers, form);
}

void CHttpItem::uploadFile(const QString &url, const Headers &headers, const QString &filePath,
                           const QString &name, const QString &fileName, const QString &md5, uint size,
                           Completion done, Progress progress, int timeoutSeconds)
{
    prepare(false, std::move(done), std::move(progress), timeoutSeconds);
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addLatin1Part(form, QStringLiteral("name"), name);
    addLatin1Part(form, QStringLiteral("md5"), md5);
    addLatin1Part(form, QStringLiteral("size"), QString::number(size));
    // Chunk 0 of 1 declares the whole file as a single piece.
    addLatin1Part(form, QStringLiteral("chunk"), QStringLiteral("0"));
    addLatin1Part(form, QStringLiteral("chunks"), QStringLiteral("1"));
    // The file name comes from the caller here and not from the path, so the name sent can differ
    // from the one on disk.
    addFilePart(form, QStringLiteral("file"), filePath, fileName);
    sendForm(url, headers, form);
}

void CHttpItem::postTypedFileForm(const QString &url, const Headers &headers, const QString &filePath,
                                  Completion done, Progress progress, int timeoutSeconds)
{
    prepare(false, std::move(done), std::move(progress), timeoutSeconds);
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addLatin1Part(form, QStringLiteral("type"), QStringLiteral("1"));
    addFilePart(form, QStringLiteral("file"), filePath, QFileInfo(filePath).fileName());
    sendForm(url, headers, form);
}

// Adds a mode and a factor to the form of postTypedFileForm, with the same fixed type of 1.
void CHttpItem::postSuperResolutionForm(const QString &url, const Headers &headers, const QString &filePath,
                                        const QString &mode, uint upscaleFactor, Completion done,
                                        Progress progress, int timeoutSeconds)
{
    prepare(false, std::move(done), std::move(progress), timeoutSeconds);
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addLatin1Part(form, QStringLiteral("mode"), mode);
    addLatin1Part(form, QStringLiteral("upscaleFactor"), QString::number(upscaleFactor));
    addLatin1Part(form, QStringLiteral("type"), QStringLiteral("1"));
    addFilePart(form, QStringLiteral("file"), filePath, QFileInfo(filePath).fileName());
    sendForm(url, headers, form);
}

void CHttpItem::postStylizeForm(const QString &url, const Headers &headers, const StylizeParams &params,
                                Completion done, Progress progress, int timeoutSeconds)
{
    prepare(false, std::move(done), std::move(progress), timeoutSeconds);
    auto *form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    addFilePart(form, QStringLiteral("image"), params.image, QFileInfo(params.image).fileName());
    addLatin1Part(form, QStringLiteral("width"), QString::number(params.width));
    addLatin1Part(form, QStringLiteral("height"), QString::number(params.height));
    addLatin1Part(form, QStringLiteral("style_channels"), QString::number(params.style_channels));
    // The style image is optional: an empty path gives a part with an empty name and no content,
    // so the field is present either way.
    addFilePart(form, QStringLiteral("style_image"), params.style_image,
                params.style_image.isEmpty() ? QString() : QFileInfo(params.style_image).fileName());
    addLatin1Part(form, QStringLiteral("style_image_width"), QString::number(params.style_image_width));
    addLatin1Part(form, QStringLiteral("style_image_height"), QString::number(params.style_image_height));
    // Six significant digits without trailing zeros: 0.33333333 is sent as "0.333333" and 1.0 as
    // "1".
    addLatin1Part(form, QStringLiteral("style_ratio"), QString::number(params.style_ratio, 'g', 6));
    addLatin1Part(form, QStringLiteral("color_ratio"), QString::number(params.color_ratio, 'g', 6));
    addLatin1Part(form, QStringLiteral("image_styled_type"), params.image_styled_type);
    sendForm(url, headers, form);
}

// The signals are connected before control returns to the event loop, where the reply's network
// events are handled, and the timer starts with them.
void CHttpItem::attach(QNetworkReply *reply)
{
    m_reply = reply;
    connect(reply, &QNetworkReply::finished, this, &CHttpItem::onFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &CHttpItem::onError);
    connect(reply, &QNetworkReply::downloadProgress, this, &CHttpItem::onDownloadProgress);
    connect(reply, &QNetworkReply::uploadProgress, this, &CHttpItem::onUploadProgress);
    m_timer.start();
}

// Makes the limit one of silence, not of total time: with 45 seconds, a transfer may take minutes
// as long as progress arrives at shorter intervals.
void CHttpItem::restartTimer()
{
    m_timer.stop();
    m_timer.start();
}

void CHttpItem::onDownloadProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    restartTimer();
    if (m_progress)
        m_progress(bytesReceived, bytesTotal);
}

// Shares the progress callback with downloads, so a caller sees first the bytes sent and then
// those of the answer, each with its own total.
void CHttpItem::onUploadProgress(qint64 bytesSent, qint64 bytesTotal)
{
    restartTimer();
    if (m_progress)
        m_progress(bytesSent, bytesTotal);
}

void CHttpItem::complete(QNetworkReply::NetworkError code, const QByteArray &body)
{
    if (m_completed)
        return;
    // Set before the callback runs, so that a signal raised from within it cannot cause a second
    // report.
    m_completed = true;
    if (m_done)
        m_done(code, body);
}

// Qt emits errorOccurred before finished, so the error is reported here with an empty body and
// onFinished is left with the cleanup. HTTP error statuses such as 404 come this way too.
void CHttpItem::onError(QNetworkReply::NetworkError code)
{
    m_timer.stop();
    complete(code, QByteArray());
}

// Reports a reply that ended without error, then cleans up in every case, including after an error
// or a timeout was already reported.
void CHttpItem::onFinished()
{
    m_timer.stop();
    if (!m_completed && m_reply) {
        const QByteArray body = m_reply->readAll();
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        // A body that is not a JSON object, or has no numeric code, does not match. When it does
        // match, the host is told first and the caller still receives the body as a normal answer.
        if (doc.isObject() && doc.object().value(QStringLiteral("code")).toInt() == kTokenExpired
            && g_tokenExpiryHost)
            g_tokenExpiryHost->onTokenExpired();
        complete(QNetworkReply::NoError, body);
    }
    if (m_reply) {
        // Disconnected before the abort so that no further signal of the reply re-enters this
        // item.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    // Deferred because this runs inside a signal of the reply, which belongs to the item's own
    // manager.
    deleteLater();
}

void CHttpItem::onTimeout()
{
    qDebug() << "CHttpItem::onTimeout is called";
    m_timer.stop();
    // The reply keeps running; its finish deletes the item without a report.
    complete(QNetworkReply::TimeoutError, QByteArray());
}
