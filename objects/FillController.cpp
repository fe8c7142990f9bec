// Fills of the page background and of objects, object opacity and the soft
// silhouette of collage shadows.

#include "objects/FillController.h"

#include "objects/FillHost.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/PlatformAPI.h"
#include "util/UtilFunction.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/PageBgProp.h>

#include <QGraphicsBlurEffect>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImageReader>
#include <QPainter>
#include <QPointer>

namespace {

QString fillText(const char *key, const char *fallback)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    // Without a translator the fallback is shown, so a message still has text when no language is
    // loaded.
    return translator ? translator->getString(QLatin1String(key), QString::fromUtf8(fallback))
                      : QString::fromUtf8(fallback);
}

// The size of the picture at path, read from its header where the format
// tells it; an invalid size when it does not load.
QSize fillPictureSize(const QString &path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    if (size.isValid())
        return size;
    // Decodes the whole picture, which is slow for a large one, so it runs only when the header
    // gives no size.
    return reader.read().size();
}

// The record the page applies: the panel's keys plus the fill type.
QVariantMap fillRecord(int fillType, const QVariantMap &params)
{
    QVariantMap record = params;
    // insert replaces an existing key, so the fillType argument wins over a "fill_type" already in
    // params.
    record.insert(QStringLiteral("fill_type"), fillType);
    return record;
}

QString fillAction(const QVariantMap &params)
{
    // A missing "action" counts as "confirm": callers that want a preview have to say so.
    return params.contains(QStringLiteral("action")) ? params.value(QStringLiteral("action")).toString()
                                                     : QStringLiteral("confirm");
}

// Remembers the fill for the next document's background.
void rememberFill(int fillType, const QVariantMap &params)
{
    CPageBgProp fill;
    fill.setData(fillType, params);
    if (CKVAppSetting *setting = CKVAppSetting::GetInstance())
        setting->setBgProp(&fill);
}

} // namespace

CFillController::CFillController(IFillHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CFillController::~CFillController() = default;

// A local picture over the pixel limit is refused before anything changes. Otherwise the
// user-operation record is written first, then the page is filled, and the fill is remembered only
// if the page took it.
void CFillController::setFillProperty(bool isPage, int fillType, const QVariantMap &params)
{
    if (fillType == CPageBgProp::FillLocalPicture && !params.isEmpty()) {
        const QSize size = fillPictureSize(params.first().toString());
        // Multiplied in 64 bits: 50000 x 50000 is 2.5 billion, which a 32-bit int cannot hold.
        if (size.isValid() && qint64(size.width()) * size.height() > maxFillPicturePixels) {
            m_host->showQmlMessage(fillText("IDS_MSGBOX_WARN_TITLE", ""),
                                   fillText("IDS_MSGINFO_SELECT_LOCALIMAGE_TEXTURE",
                                            "The local image resolution you selected exceeds 1024*1024, please "
                                            "select a new one!"),
                                   QStringLiteral("warning"), true);
            return;
        }
    }
    // Covers local pictures and the fill types numbered above them. Only the type and the image go
    // into the record; other panel keys such as "action" are left out.
    if (fillType >= CPageBgProp::FillLocalPicture && params.contains(QStringLiteral("image")))
        m_host->setUserOperRecord({{QStringLiteral("signparam"),
                                    QVariantMap{{QStringLiteral("fill_type"), fillType},
                                                {QStringLiteral("image"), params.value(QStringLiteral("image"))}}}});
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    if (page->fill(isPage, fillAction(params), fillRecord(fillType, params))) {
        if (fillType == CPageBgProp::FillColor)
            m_host->updateColorInfo();
        rememberFill(fillType, params);
    }
}

// Fills the object it is given, without the picture size test and the user-operation record of
// setFillProperty.
void CFillController::setFillPropertyImpl(CKVRootObject *obj, int fillType, const QVariantMap &params)
{
    if (IKvPage *page = m_host->currentPage(); page && obj)
        page->objectFill(obj, fillAction(params), fillRecord(fillType, params));
    if (fillType == CPageBgProp::FillColor)
        m_host->updateColorInfo();
    rememberFill(fillType, params);
}

void CFillController::doUpdateSingleAlpha(int alpha)
{
    const QVariantMap bucket = m_host->userOperRecord().value(QStringLiteral("bucketparam")).toMap();
    // A record without a fill type counts as 1, so the alpha then applies to the foreground
    // colour. Types other than 0 and 1 match neither branch and leave the fill unchanged.
    const int kind = bucket.contains(QStringLiteral("fill_type")) ? bucket.value(QStringLiteral("fill_type")).toInt() : 1;
    if (kind == 0) {
        // A transparent fill has no opacity to adjust, so the alpha argument is ignored and 0 is
        // sent.
        setFillProperty(false, 0,
                        {{QStringLiteral("color"), QStringLiteral("transparent")},
                         {QStringLiteral("alpha"), 0},
                         {QStringLiteral("action"), QStringLiteral("confirm")}});
    } else if (kind == 1) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const QColor foreground = setting ? setting->getForegroundColor() : QColor(Qt::black);
        setFillProperty(false, 1,
                        {{QStringLiteral("color"), UtilFunction::colorToArgbName(foreground)},
                         {QStringLiteral("alpha"), alpha},
                         {QStringLiteral("action"), QStringLiteral("confirm")}});
    }
}

void CFillController::setOpacity(int value, const QString &action)
{
    if (CKVRootObject *obj = m_host->selectedObject())
        obj->setOpacityEx(value, action == QLatin1String("confirm"));
}

// Works on the image in place. It uses QPixmap and a graphics scene, so it belongs on the GUI
// thread.
void CFillController::blurImage(QImage &image)
{
    if (image.isNull())
        return;
    // The loop below reads each line as QRgb values, which holds only for a 32-bit format. This
    // one is not premultiplied, so the colour can be set without regard to alpha.
    image = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        // The colour is replaced and the alpha kept: a red pixel with alpha 128 becomes (51, 51,
        // 51, 128), which leaves a grey silhouette of the picture.
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgba(0x33, 0x33, 0x33, qAlpha(line[x]));
    }
    QGraphicsScene scene;
    // The pixmap holds its own copy of the pixels, so the scene can be painted back into the same
    // image. The scene owns the item and the item owns the effect; both go when the scene does.
    auto *item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(8);
    item->setGraphicsEffect(blur);
    scene.addItem(item);
    const QRectF source(image.rect());
    scene.setSceneRect(source);
    QPainter painter(&image);
    // Source and target are the same rectangle, so nothing is scaled, and blur that spreads past
    // the image's edge is cut off.
    scene.render(&painter, QRectF(image.rect()), source, Qt::KeepAspectRatio);
}

void CFillController::chooseBackgroundPicture(CPlatformAPI *platform)
{
    if (!platform)
        return;
    // The answer may come after this controller is destroyed; the QPointer is then null and the
    // callback returns without touching it.
    QPointer<CFillController> self(this);
    platform->GetImageByDialog(0, [self](bool chosen, const QString &path) {
        if (!self || !chosen || path.isEmpty())
            return;
        // The page is looked up when the answer arrives, so the picture goes to the page that is
        // current then, not the one shown when the dialog opened.
        if (IKvPage *page = self->m_host->currentPage())
            page->setBackgroundImage(path);
    });
}
