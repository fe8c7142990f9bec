// AI generation: text and image to image, the PC, turbo and extras models,
// recognition filling, the random prompt template and the style list. Each
// call sends one request; repeating until enough pictures have come is the
// AI controller's business.

#include "net/http/NetworkUtility.h"

#include "net/http/NetworkUtilityPrivate.h"

#include <QDateTime>
#include <QFileInfo>
#include <QImage>

using namespace netutil;

namespace {

// In seconds, against the usual 45. As the item counts from the last progress report, this is how
// long the back end may work without sending anything.
constexpr int kGenerateTimeout = 120;

// The values travel through the public readPictureReply() as a plain int, so they are part of its
// contract and must keep their numbers.
enum PictureModel { Turbo = 0, PC = 1, Extras = 2 };

// Decides whether a mask takes part in a request. A missing key gives an empty text, and a folder
// or a path that does not exist is also refused, so all of these lead to the request without a
// mask.
bool isRegularFile(const QVariant &path)
{
    const QString text = path.toString();
    return !text.isEmpty() && QFileInfo(text).isFile();
}

// Drops everything up to and including the first marker. In "data:image/png;base64,AAAA" the
// marker "," is at 21, so the payload starts at 22; "base64," is at 15 with 7 characters and gives
// 22 too. Without a marker the whole text is taken as base64. Data that is not a picture gives a
// null image, which callers must test for.
QImage decodedPicture(const QString &text, const QString &marker)
{
    const int at = text.indexOf(marker);
    const QString payload = at < 0 ? text : text.mid(at + marker.size());
    return QImage::fromData(QByteArray::fromBase64(payload.toLatin1()));
}

} // namespace

// The parameters go as a JSON body and keep their types, so a number stays a number; the form
// requests below turn each value into text.
void CNetworkUtility::doAIGCTxtGenerateImg(const QString &token, const QVariantMap &params)
{
    postJson(withToken(m_table.url(CServerUrlTable::AIGCTxtGenerateImg), token), QJsonObject::fromVariantMap(params),
             [this](QNetworkReply::NetworkError error, QByteArray result) { readAddressReply(true, error, result); },
             kGenerateTimeout);
}

void CNetworkUtility::doAIGCImgGenerateImg(const QString &token, const QVariantMap &params)
{
    newItem()->postForm(withToken(m_table.url(CServerUrlTable::AIGCImgGenerateImg), token), jsonHeaders(),
                        textFields(params), params.value(QStringLiteral("imgfile")).toString(),
                        [this](QNetworkReply::NetworkError error, QByteArray result) {
                            readAddressReply(false, error, result);
                        },
                        {}, kGenerateTimeout);
}

// Works in two steps: the reply gives just the address of the picture, and a second request
// fetches it. The one signal is sent after the second step, or as soon as either step fails.
void CNetworkUtility::readAddressReply(bool textToImage, QNetworkReply::NetworkError error, const QByteArray &result)
{
    // Captures by value because the fetch completion below keeps a copy and runs after this
    // function has returned.
    const auto answer = [this, textToImage](int code, const QJsonObject &object) {
        if (textToImage)
            emit replyAIGCTxtGenerateImg(code, object);
        else
            emit replyAIGCImgGenerateImg(code, object);
    };
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!ok(error) || !reply.parsed) {
        answer(-1, failure(networkErrorText()));
        return;
    }
    // The back end's refusal is passed on with its own code and text. For code 12 the token expiry
    // host has already been told by the time this runs.
    if (reply.code != 0) {
        answer(reply.code, failure(reply.result()));
        return;
    }
    const QJsonObject data = reply.dataObject();
    const QString url = data.value(QStringLiteral("url")).toString();
    fetch(url, [answer, data, url](QNetworkReply::NetworkError fetchError, QByteArray bytes) {
        // An empty path stands for both a failed transfer and a failed write, so the two end in
        // the same answer below.
        const QString path = ok(fetchError) ? resultfile::write(tmpFolder() + resultfile::contentName(bytes, url),
                                                                bytes, resultfile::Existing::Keep)
                                            : QString();
        if (path.isEmpty()) {
            answer(-1, failure(downloadFailedText()));
            return;
        }
        // data is const inside this lambda, so the path goes into a copy; the other fields of the
        // reply reach the receiver unchanged.
        QJsonObject done = data;
        done.insert(QStringLiteral("strResultFile"), path);
        answer(0, done);
    });
}

void CNetworkUtility::doAIGCImgGenerateImgByTurbo(const QString &token, const QVariantMap &params)
{
    // Holds params by value: the reply arrives after the caller's map may be gone, and the answer
    // is built on top of it.
    const auto done = [this, params](QNetworkReply::NetworkError error, QByteArray result) {
        readPictureReply(Turbo, params, error, result);
    };
    const QString image = params.value(QStringLiteral("imgfile")).toString();
    // The mask decides both the endpoint and the form. With an existing mask file the request goes
    // to AIGCInpaintByTurbo with two files, otherwise to AIGCImgGenerateImgByTurbo with one; both
    // share done, so the receiver sees no difference.
    if (isRegularFile(params.value(QStringLiteral("maskfile")))) {
        newItem()->postFormWithMask(withToken(m_table.url(CServerUrlTable::AIGCInpaintByTurbo), token), jsonHeaders(),
                                    textFields(params), image, params.value(QStringLiteral("maskfile")).toString(),
                                    done, {}, kGenerateTimeout);
    } else {
        newItem()->postForm(withToken(m_table.url(CServerUrlTable::AIGCImgGenerateImgByTurbo), token),
                            jsonHeaders(), textFields(params), image, done, {}, kGenerateTimeout);
    }
}

void CNetworkUtility::doAIGCImgGenerateImgByPC(const QString &token, const QVariantMap &params)
{
    const auto done = [this, params](QNetworkReply::NetworkError error, QByteArray result) {
        readPictureReply(PC, params, error, result);
    };
    const QString image = params.value(QStringLiteral("imgfile")).toString();
    // The masked endpoint is the one doAiRecognitionFilling() posts to as well, though its replies
    // go to another reader and signal.
    if (isRegularFile(params.value(QStringLiteral("maskfile")))) {
        newItem()->postFormWithMask(withToken(m_table.url(CServerUrlTable::AIGCImgGenerateImgPCMask), token),
                                    jsonHeaders(), textFields(params), image,
                                    params.value(QStringLiteral("maskfile")).toString(), done, {}, kGenerateTimeout);
    } else {
        newItem()->postForm(withToken(m_table.url(CServerUrlTable::AIGCImgGenerateImgByPC), token), jsonHeaders(),
                            textFields(params), image, done, {}, kGenerateTimeout);
    }
}

void CNetworkUtility::doAIGCExtrasImg(const QString &token, const QVariantMap &params)
{
    const int type = params.value(QStringLiteral("taskRequestType")).toInt();
    // A missing or non-numeric type converts to 0 and is turned away here, before an item is made.
    if (type != 2 && type != 3)
        return;
    // After the check above, type can just be 2 or 3, so the second branch stands for 3.
    const CServerUrlTable::Slot slot = type == 2 ? CServerUrlTable::AIGCExtras : CServerUrlTable::AIGCExtrasFace;
    newItem()->postForm(withToken(m_table.url(slot), token), jsonHeaders(), textFields(params),
                        params.value(QStringLiteral("imgfile")).toString(),
                        [this, params](QNetworkReply::NetworkError error, QByteArray result) {
                            readPictureReply(Extras, params, error, result);
                        },
                        {}, kGenerateTimeout);
}

// The picture arrives inside the reply as base64 text, so no second request is needed and the
// signal goes out before this function returns.
void CNetworkUtility::readPictureReply(int which, const QVariantMap &params, QNetworkReply::NetworkError error,
                                       const QByteArray &result)
{
    const auto answer = [this, which](int code, const QVariantMap &map) {
        if (which == Turbo)
            emit replyAIGCImgGenerateImgByTurbo(code, map);
        else if (which == PC)
            emit replyAIGCImgGenerateImgByPC(code, map);
        else
            emit replyAIGCImgGenerateImgByExtras(code, map);
    };
    // Starting from the request's parameters lets the receiver match the answer to its task; the
    // keys inserted below replace any of the same name.
    QVariantMap map = params;
    // Captures by reference, which holds because fail is called just within this function and is
    // not stored.
    const auto fail = [&map, &answer](int code, const QString &message) {
        map.insert(QStringLiteral("message"), message);
        map.insert(QStringLiteral("strResultFile"), QString());
        answer(code, map);
    };
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!ok(error) || !reply.parsed) {
        fail(-1, networkErrorText());
        return;
    }
    if (reply.code != 0) {
        fail(reply.code, reply.result());
        return;
    }
    const QJsonObject data = reply.dataObject();
    // The PC model names its picture field differently from the other two; reading the wrong one
    // would give an empty text and so a null picture.
    const QString text = data.value(which == PC ? QStringLiteral("resultimg") : QStringLiteral("image")).toString();
    const QImage picture = decodedPicture(text, QStringLiteral(","));
    // Code 0 alone is not a success: without a picture that can be decoded the answer becomes -1.
    if (picture.isNull()) {
        fail(-1, networkErrorText());
        return;
    }
    map.insert(QStringLiteral("pageThumbnailFilePath"), params.value(QStringLiteral("imgfile")).toString());
    map.insert(QStringLiteral("resultImage"), picture);
    // Going through a variant accepts a seed sent as a number or as text, and 64 bits hold values
    // such as 4294967295 that exceed an int's 2147483647. If the reply has no seed, one given in
    // the request stays in the map.
    if (which == Turbo && data.contains(QStringLiteral("seed")))
        map.insert(QStringLiteral("seed"), data.value(QStringLiteral("seed")).toVariant().toLongLong());
    answer(0, map);
}

void CNetworkUtility::doAiRecognitionFilling(const QString &token, const QVariantMap &params)
{
    const QString mask = params.value(QStringLiteral("maskfile")).toString();
    newItem()->postFillingForm(withToken(m_table.url(CServerUrlTable::AIGCImgGenerateImgPCMask), token),
                               jsonHeaders(), textFields(params), params.value(QStringLiteral("file")).toString(),
                               mask,
                               [this, mask](QNetworkReply::NetworkError error, QByteArray result) {
                                   readFillingReply(mask, error, result);
                               },
                               {}, kGenerateTimeout);
}

// Failures are answered as in the other readers, but once the code is 0 the answer stays 0 even
// without a usable picture; the empty path then tells the receiver.
void CNetworkUtility::readFillingReply(const QString &maskFile, QNetworkReply::NetworkError error,
                                       const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!ok(error) || !reply.parsed) {
        emit replyAiRecognitionFilling(-1, failure(networkErrorText()));
        return;
    }
    if (reply.code != 0) {
        emit replyAiRecognitionFilling(reply.code, failure(reply.result()));
        return;
    }
    QJsonObject data = reply.dataObject();
    QString path;
    if (data.contains(QStringLiteral("resultimg"))) {
        const QImage picture = decodedPicture(data.value(QStringLiteral("resultimg")).toString(),
                                              QStringLiteral("base64,"));
        if (!picture.isNull()) {
            // The name is the local time down to the millisecond. The folder and name are joined
            // as plain text, so getTempCachePath() must end in a separator.
            const QString file = CKVAppSetting::GetInstance()->getTempCachePath(false)
                                 + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                                 + QStringLiteral(".png");
            // A picture that could not be stored is not reported as a result file.
            if (picture.save(file, "PNG"))
                path = file;
            else
                writeLog(QStringLiteral("the filling result could not be stored in ") + file);
        }
    }
    data.insert(QStringLiteral("strResultFile"), path);
    data.insert(QStringLiteral("maskFileUrl"), maskFile);
    emit replyAiRecognitionFilling(0, data);
}

void CNetworkUtility::doGetAIGCRandom(const QString &token)
{
    getJson(withToken(m_table.url(CServerUrlTable::AIGCRandom), token),
            [this](QNetworkReply::NetworkError error, QByteArray result) { onReplyAIGCRandom(error, result); });
}

// The transport code is left unnamed because the body decides: a transfer that failed has an empty
// one, which does not parse.
void CNetworkUtility::onReplyAIGCRandom(QNetworkReply::NetworkError, const QByteArray &result)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed)
        emit replyAIGCRandom(-1, QJsonObject());
    else if (reply.code != 0)
        emit replyAIGCRandom(reply.code, {{QStringLiteral("message"), reply.result()}});
    else
        emit replyAIGCRandom(0, reply.dataObject());
}

void CNetworkUtility::doGetAIGCStyleList(const QString &token, const QString &modelGroup)
{
    // The token is added last, so a group "x" gives modelgroup=x&token=... and an empty group
    // leaves just the token.
    QList<QPair<QString, QString>> query;
    if (!modelGroup.isEmpty())
        query.append({QStringLiteral("modelgroup"), modelGroup});
    query.append({QStringLiteral("token"), token});
    getJson(withQuery(m_table.url(CServerUrlTable::AIGCStyleList), query),
            [this, modelGroup](QNetworkReply::NetworkError error, QByteArray result) {
                onReplyAIGCStyleList(error, result, modelGroup);
            });
}

// The group is handed back with both the back end's refusals and the successes; the -1 answer for
// an unreadable body has a message alone.
void CNetworkUtility::onReplyAIGCStyleList(QNetworkReply::NetworkError, const QByteArray &result,
                                           const QString &modelGroup)
{
    const CReplyEnvelope reply = CReplyEnvelope::read(result);
    if (!reply.parsed) {
        emit replyAIGCStyleList(-1, {{QStringLiteral("message"), networkErrorText()}}, QJsonArray());
        return;
    }
    if (reply.code != 0) {
        emit replyAIGCStyleList(reply.code,
                                {{QStringLiteral("message"), reply.result()}, {QStringLiteral("modelGroup"), modelGroup}},
                                QJsonArray());
        return;
    }
    QJsonObject data = reply.dataObject();
    // A missing "list" gives an empty array and still code 0. The list also stays inside data, so
    // the receiver gets it in both arguments.
    const QJsonArray styles = data.value(QStringLiteral("list")).toArray();
    data.insert(QStringLiteral("modelGroup"), modelGroup);
    emit replyAIGCStyleList(0, data, styles);
}
