/*
 * Composes a share poster from local picture files, with the drawing kept off the GUI thread. The
 * controller collects the two inputs that arrive by reply, the share picture and the avatar, in
 * m_parameters, and emits sigPaintPoster once both are there. The worker's doWork draws and saves
 * on the poster thread and reports back with a signal, and an empty "resultPosterPath" in it means
 * failure. The two objects share no data: the parameter map is passed by value through queued
 * signals. Sent and answered counters keep replies to an earlier request out of the current
 * poster.
 */
#include "ai/ZoPosterController.h"

#include "ai/AIGCController.h"
#include "ai/AIPaintFiles.h"
#include "framework/JsonUtil.h"
#include "net/http/NetworkUtility.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTime>

#include <random>

namespace {

// Skin files are named by appending to the folder, so the folder has to end with a slash.
QString folderOf(const QString &path)
{
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// The gradient runs from x = 0 to x = to in the painter's coordinates, not from the left edge of
// the shape it fills. Left of a quarter of that length the first colour holds, and beyond its end
// the last one does.
QLinearGradient sketchGradient(qreal to)
{
    QLinearGradient gradient(0, 0, to, 0);
    gradient.setColorAt(0.25, QColor(QStringLiteral("#5CB8FF")));
    gradient.setColorAt(0.5, QColor(QStringLiteral("#72ABFF")));
    gradient.setColorAt(0.75, QColor(QStringLiteral("#19E0FF")));
    gradient.setColorAt(1.0, QColor(QStringLiteral("#FF43FC")));
    return gradient;
}

// Draws the picture through a rounded clip on to a transparent image, so the corners let whatever
// lies beneath them on the poster show through.
QImage rounded(const QImage &image, qreal radius)
{
    QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(), image.size()), radius, radius);
    painter.setClipPath(clip);
    painter.drawImage(0, 0, image);
    return out;
}

} // namespace

// Everything taken from the settings is copied into members here, so that drawing needs no access
// to the store. Without a store, or with an unreadable colour, the title is drawn in black.
CZoPosterWorker::CZoPosterWorker()
{
    for (const char *key : {"IDS_AIGC_CREATIVE_MASTER", "IDS_AIGC_DOODLER", "IDS_AIGC_AESTHETIC_STAR",
                            "IDS_AIGC_ART_PLAYER", "IDS_AIGC_CREATIVE_CHAMPION"})
        m_titles.append(aipaint::text(key, ""));
    // The settings store is read here, on the GUI thread, never on the poster thread.
    if (CKVAppSetting *setting = CKVAppSetting::existingInstance()) {
        m_userName = setting->getUserName();
        m_fontFamily = setting->getFontFamily();
        m_commonSkin = folderOf(setting->getCommonSkinFilePath());
        m_themeSkin = aipaint::themeSkinFile(QString());
        m_titleColour = QColor(setting->getThemeColor().value(QStringLiteral("mainBg")).toString());
    }
    if (!m_titleColour.isValid())
        m_titleColour = Qt::black;
}

QImage CZoPosterWorker::loadPicture(const QString &path, int maxSide)
{
    return aipaint::readPicture(path, maxSide);
}

// The height follows the result, which is scaled to 1106 wide: a square result gives rh = 1106, H
// = 1106 + 508 = 1614 and Y = 1614 - 334 = 1280, the top of the tear line. Everything from the
// blue circle down is placed relative to H or Y, so it moves with the result's height. Without a
// result the poster is still drawn, 508 high. The scaled pictures, sizes and paths stay in members
// and are replaced by the next call.
QImage CZoPosterWorker::drawPoster(const QVariantMap &parameter)
{
    m_avatarPath = parameter.value(QStringLiteral("userAvatarPath")).toString();
    m_shareImagePath = parameter.value(QStringLiteral("url")).toString();
    // Without this key the name used last, at first the one read by the constructor, stays in
    // force.
    if (parameter.contains(QStringLiteral("userName")))
        m_userName = parameter.value(QStringLiteral("userName")).toString();
    m_result = loadPicture(parameter.value(QStringLiteral("resultImageFilePath")).toString());
    if (!m_result.isNull())
        m_result = m_result.scaledToWidth(1106, Qt::FastTransformation);
    m_resultSize = m_result.size().isValid() ? m_result.size() : QSize(0, 0);
    m_posterSize = QSize(1200, m_resultSize.height() + 508);
    m_sketch = loadPicture(parameter.value(QStringLiteral("reqImageFilePath")).toString());
    if (!m_sketch.isNull())
        m_sketch = m_sketch.scaledToWidth(275, Qt::FastTransformation);
    m_sketchSize = m_sketch.size().isValid() ? m_sketch.size() : QSize(0, 0);

    const int W = m_posterSize.width();
    const int H = m_posterSize.height();
    const int rw = m_resultSize.width();
    const int rh = m_resultSize.height();
    const int sw = m_sketchSize.width();
    const int sh = m_sketchSize.height();
    const int Y = H - 334;

    QImage poster(m_posterSize, QImage::Format_ARGB32_Premultiplied);
    poster.fill(Qt::transparent);
    QPainter painter(&poster);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);

    // 1: the card, with the tear line's notches and strip cut out.
    QPainterPath card;
    // With the odd-even rule an area covered twice is left out, so shapes laid over the card cut
    // holes in it. The notches are centred on H - 332, which is Y + 2, the middle of the strip 4
    // high. The strip runs from x = 45 to 1155, exactly between the inner edges of the two notches
    // of radius 45.
    card.addRoundedRect(QRectF(0, 0, W, H), 25, 25);
    card.addEllipse(QPointF(0, H - 332), 45, 45);
    card.addEllipse(QPointF(W, H - 332), 45, 45);
    card.addRect(QRectF(45, Y, 1110, 4));
    card.setFillRule(Qt::OddEvenFill);
    painter.save();
    painter.setClipPath(card);
    painter.fillRect(QRect(0, 0, W, H), Qt::white);
    painter.restore();

    // 2: the result frame.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(QStringLiteral("#D9D9D9")));
    painter.drawRoundedRect(QRectF(40, 40, rw + 10, rh + 10), 20, 20);
    // 3: the blue circle.
    painter.drawImage(QRect(182, Y - 285, 255, 255), QImage(m_commonSkin + QStringLiteral("image_ai_BlueCircle.png")));
    // 4: the result.
    if (!m_result.isNull())
        painter.drawImage(QRect(45, 45, rw, rh), rounded(m_result, 20));
    // 5: the sketch frame.
    painter.setBrush(sketchGradient(sw + 10));
    // The sketch hangs over the lower left corner of the result. With Y = 1280 and a sketch scaled
    // to 275x200, the picture spans 1000 to 1200 and its frame 995 to 1205, while a square result
    // ends at 1151. It must therefore be painted after the result.
    painter.drawRoundedRect(QRectF(85, Y - sh - 85, sw + 10, sh + 10), 20, 20);
    // 6: the sketch under its "from" veil.
    if (!m_sketch.isNull()) {
        // The conversion gives a format that can be painted on with transparency and leaves
        // m_sketch itself unveiled. The inner block ends the veil's painter before the picture is
        // used as a source.
        QImage sketch = m_sketch.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter veil(&sketch);
            veil.drawImage(sketch.rect(), QImage(m_commonSkin + QStringLiteral("image_ai_from.png")));
        }
        painter.drawImage(QRect(90, Y - sh - 80, sw, sh), rounded(sketch, 20));
    }
    // 7, 8: the "from" label and the maker's mark.
    painter.drawImage(QRect(257, Y - 130, 180, 120), QImage(m_commonSkin + QStringLiteral("image_ai_frompaint.png")));
    painter.drawImage(QRect(rw - 285, Y - 125, 330, 48), QImage(m_commonSkin + QStringLiteral("powered_corvath_AI.png")));

    // 9: the avatar in its gradient ring.
    QImage avatar = loadPicture(m_avatarPath, 4096);
    if (avatar.isNull())
        avatar = loadPicture(m_themeSkin + QStringLiteral("menu_icon/image_logout.svg"));
    if (!avatar.isNull()) {
        avatar = avatar.scaled(160, 160, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        QImage round(avatar.size(), QImage::Format_ARGB32_Premultiplied);
        round.fill(Qt::transparent);
        QPainter cut(&round);
        cut.setRenderHint(QPainter::Antialiasing);
        QPainterPath ellipse;
        ellipse.addEllipse(QRectF(QPointF(), avatar.size()));
        cut.setClipPath(ellipse);
        cut.drawImage(0, 0, avatar);
        cut.end();
        avatar = round;
    }
    painter.setBrush(sketchGradient(avatar.width()));
    painter.drawEllipse(QRectF(50, H - 250, 170, 170));
    if (!avatar.isNull())
        painter.drawImage(QRect(55, H - 245, 160, 160), avatar);

    // 10, 11: the title and the user's name.
    std::minstd_rand random(unsigned(QTime(0, 0).secsTo(QTime::currentTime())));
    const QString title = m_titles.value(int(random() % 5));
    QFont font = painter.font();
    font.setPixelSize(38);
    font.setFamily(m_fontFamily);
    font.setWeight(75);
    painter.setFont(font);
    painter.setPen(QPen(m_titleColour, 2));
    painter.drawText(QRect(255, H - 220, 345, 50), 0, title);
    QRect drawn;
    painter.drawText(QRect(255, H - 160, 300, 50), Qt::TextWordWrap, m_userName, &drawn);
    // The box is 50 high and text outside it is clipped, so a taller bounding box means part of
    // the name is not visible. The dots then go just right of the visible part, in a box ending at
    // x = 600: for b = 280 it starts at 540 and is 60 wide.
    if (drawn.height() > 50) {
        const int b = drawn.width();
        painter.drawText(QRect(b + 260, H - 160, 340 - b, 50), 0, QStringLiteral("..."));
    }
    // 12: the beta mark.
    const QImage beta = QImage(m_commonSkin + QStringLiteral("image_ai_PrivateBeta.png"));
    if (!beta.isNull())
        painter.drawImage(QRect(600, H - 220, 300, 110), beta.scaled(300, 110, Qt::KeepAspectRatio));
    // 13: the share QR in its frame.
    painter.setPen(QPen(Qt::black, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(920, H - 275, 220, 220), 10, 10);
    const QImage share = loadPicture(m_shareImagePath, 4096);
    if (!share.isNull())
        painter.drawImage(QRect(930, H - 265, 200, 200), share.scaled(200, 200, Qt::IgnoreAspectRatio));
    painter.end();
    return poster;
}

// The poster goes into the folder of the sketch, so without a sketch path there is nowhere to save
// it. The incoming map is sent back whole with the saved path added, and sigPosterFinished is
// emitted on failure as well.
void CZoPosterWorker::doWork(const QVariantMap &parameter)
{
    qDebug() << "CZoPosterWorker::doWork" << parameter;
    const QString sketchPath = parameter.value(QStringLiteral("reqImageFilePath")).toString();
    m_outputPath = sketchPath.isEmpty() ? QString() : QFileInfo(sketchPath).absolutePath();
    const QImage poster = drawPoster(parameter);
    QString saved;
    if (!m_outputPath.isEmpty()) {
        const QString name = GetJsonUtil() ? GetJsonUtil()->getImageName(poster) : QString();
        const QString path = m_outputPath + QStringLiteral("/poster_") + name + QStringLiteral("_o.png");
        // A poster that could not be written is no poster: the caller hears so.
        if (!name.isEmpty() && poster.save(path, "PNG"))
            saved = path;
        else
            qDebug() << "CZoPosterWorker: the poster could not be saved as" << path;
    }
    m_outputPath = saved;
    QVariantMap result = parameter;
    result.insert(QStringLiteral("resultPosterPath"), saved);
    emit sigPosterFinished(result);
}

CZoPosterController::CZoPosterController(QObject *parent)
    : QObject(parent)
    , m_download(new CNetworkUtility(CServerUrlTable()))
{
    m_download->setParent(this);
    connect(m_download, &CNetworkUtility::replyGetRemoteImage, this, &CZoPosterController::onReplyGetRemoteImage);
    // Created without a parent, because an object that has one cannot be moved to another thread.
    // From then on its slot runs on m_thread, and its signal comes back through this object's
    // event loop.
    m_worker = new CZoPosterWorker;
    m_worker->moveToThread(&m_thread);
    connect(this, &CZoPosterController::sigPaintPoster, m_worker, &CZoPosterWorker::doWork);
    connect(m_worker, &CZoPosterWorker::sigPosterFinished, this, &CZoPosterController::onPosterFinished);
    m_thread.setObjectName(QStringLiteral("poster"));
    m_thread.start(QThread::InheritPriority);
}

// The reply sources are cut off first, so that no new poster is started while the thread ends.
// quit() takes effect only when doWork has returned, so wait() may last as long as a poster being
// drawn.
CZoPosterController::~CZoPosterController()
{
    setAIGCController(nullptr);
    disconnect(m_download, nullptr, this, nullptr);
    m_thread.requestInterruption();
    m_thread.quit();
    m_thread.wait();
    // Once its thread has ended the worker runs nowhere: deleted after the
    // wait, it cannot outlive the connections it has to this controller.
    delete m_worker;
}

void CZoPosterController::setAIGCController(CAIGCController *controller)
{
    if (m_aigc)
        disconnect(m_aigc, &CAIGCController::replyGetUserShareUrl, this, &CZoPosterController::onReplyGetUserShareUrl);
    m_aigc = controller;
    if (m_aigc)
        connect(m_aigc, &CAIGCController::replyGetUserShareUrl, this, &CZoPosterController::onReplyGetUserShareUrl);
}

// param brings the "reqImageFilePath" and "resultImageFilePath" that the worker reads; the replies
// add "url" and "userAvatarPath". The counters go up before the requests are sent, so that even an
// immediate reply would find them current.
void CZoPosterController::paintPoster(const QVariantMap &param)
{
    // Each poster starts afresh: nothing of the one before goes into it.
    m_parameters = param;
    m_shareReady = false;
    m_avatarReady = false;
    m_failed = false;
    ++m_shareSent;
    ++m_avatarSent;
    if (m_aigc)
        m_aigc->doGetUserShareUrl(QVariantMap{{QStringLiteral("function"), QStringLiteral("flashpaint")}});
    CKVAppSetting *setting = CKVAppSetting::existingInstance();
    m_download->getRemoteImage(setting ? setting->getUserAvatar() : QString());
}

void CZoPosterController::onReplyGetRemoteImage(bool bSuccess, const QString &, const QString &filePath)
{
    // The answer to an earlier poster's download.
    if (++m_avatarAnswered != m_avatarSent || m_failed)
        return;
    if (!bSuccess) {
        m_avatarReady = false;
        m_failed = true;
        emit sigPosterFailed();
        return;
    }
    m_parameters.insert(QStringLiteral("userAvatarPath"), filePath);
    m_avatarReady = true;
    drawWhenReady();
}

void CZoPosterController::onReplyGetUserShareUrl(int retCode, const QVariantMap &resultMap)
{
    // The count goes up first in the condition, so that a reply is counted even when it is then
    // ignored. With two posters asked for in a row m_shareSent is 2: the first reply makes 1 and
    // is dropped, the second makes 2 and is used. This relies on one reply for each request, in
    // the order sent. m_failed keeps a poster whose avatar has already failed from reporting
    // failure twice.
    if (++m_shareAnswered != m_shareSent || m_failed)
        return;
    const QString url = shareImagePath(retCode, resultMap);
    if (url.isEmpty()) {
        m_shareReady = false;
        m_failed = true;
        emit sigPosterFailed();
        return;
    }
    m_parameters.insert(QStringLiteral("url"), url);
    m_shareReady = true;
    drawWhenReady();
}

QString CZoPosterController::shareImagePath(int retCode, const QVariantMap &resultMap)
{
    const QVariant url = resultMap.value(QStringLiteral("url"));
    // A share picture that is not named by a text cannot be drawn.
    if (retCode != 0 || url.type() != QVariant::String)
        return QString();
    return url.toString();
}

// Called after either reply, in whichever order they come; the second one starts the drawing.
// Clearing both flags makes sure one pair of replies starts one drawing.
void CZoPosterController::drawWhenReady()
{
    if (!m_shareReady || !m_avatarReady)
        return;
    m_shareReady = false;
    m_avatarReady = false;
    // The name of the user logged on now, read here on the GUI thread.
    QVariantMap parameters = m_parameters;
    if (CKVAppSetting *setting = CKVAppSetting::existingInstance())
        parameters.insert(QStringLiteral("userName"), setting->getUserName());
    emit sigPaintPoster(parameters);
}

void CZoPosterController::onPosterFinished(const QVariantMap &parameter)
{
    writeLog(QStringLiteral("CZoPosterController::onPosterFinished ")
             + QString::fromUtf8(QJsonDocument::fromVariant(parameter).toJson(QJsonDocument::Compact)));
    if (parameter.value(QStringLiteral("resultPosterPath")).toString().isEmpty())
        emit sigPosterFailed();
    else
        emit sigPosterFinished(parameter);
}
