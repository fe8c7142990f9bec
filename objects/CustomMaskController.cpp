/*
 * Makes PNG masks named by a timestamp and keeps the JSON list of custom masks in step with them.
 * setCustomMaskObject and selectCustomMask each prepare a picture and end in saveCustomMask, which
 * writes the mask, its thumbnail and the list entry in that order and then tells the host.
 * saveMaskFile takes its name from the same freeStamp but reports the path to the online-process
 * record instead of the list. The source picture is held by the host, so it outlives a single call
 * and has to be emptied before another object is worked on.
 */
#include "objects/CustomMaskController.h"

#include "objects/CustomMaskHost.h"
#include "objects/ObjectTexts.h"
#include "util/KVLog.h"
#include "util/UtilFunction.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QColor>
#include <QDataStream>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// Shrinks only: 3000 x 1500 becomes 1000 x 500, while 800 x 600 comes back as it is. A null image
// has no size to exceed the limit and stays null.
QImage fitToSourceSide(const QImage &image)
{
    const int side = CCustomMaskController::kMaxSourceSide;
    return image.width() > side || image.height() > side
               ? image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation)
               : image;
}

QString customLabel()
{
    return objectText("IDS_MODEL_FILTER_CUSTOM", "custom");
}

} // namespace

CCustomMaskController::CCustomMaskController(ICustomMaskHost *host)
    : m_host(host)
{
}

// The folder has to end with a separator, since the file names are appended to it directly. Both
// names are tested because mask and thumbnail share the stamp, and QFile::copy refuses a target
// that exists.
QString CCustomMaskController::freeStamp(const QString &folder)
{
    // Two masks saved in one millisecond would share a stamp: the later one
    // takes the next free millisecond.
    QDateTime when = QDateTime::currentDateTime();
    // Steps of one millisecond, so the search reaches at most 100 seconds ahead; after that the
    // empty result tells the callers to give up.
    for (int tries = 0; tries < 100000; ++tries, when = when.addMSecs(1)) {
        const QString stamp = when.toString(QStringLiteral("yyyyMMddhhmmsszzz"));
        if (!QFileInfo::exists(folder + stamp + QStringLiteral("_l.png"))
            && !QFileInfo::exists(folder + stamp + QStringLiteral("_s.png")))
            return stamp;
    }
    return QString();
}

bool CCustomMaskController::saveCustomMask(const QString &folder, const QImage &mask)
{
    if (mask.isNull() || folder.isEmpty())
        return false;
    const QString stamp = freeStamp(folder);
    if (stamp.isEmpty())
        return false;
    const QString maskPath = folder + stamp + QStringLiteral("_l.png");
    const QString thumbPath = folder + stamp + QStringLiteral("_s.png");
    if (!mask.save(maskPath, "PNG")) {
        writeLog(QStringLiteral("save file error!"));
        return false;
    }
    // The thumbnail is made from the file just written, so the reader can scale while it decodes.
    QImageReader reader(maskPath);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // The limit is an area, not a side: 200 x 50 is exactly 10000 pixels and is copied unscaled,
    // while 400 x 300 is scaled to 100 x 75. The product is taken in 64 bits so that large sides
    // cannot overflow.
    if (qint64(size.width()) * size.height() <= 10000) {
        if (!QFile::copy(maskPath, thumbPath)) {
            writeLog(QStringLiteral("save file error!"));
            return false;
        }
    } else {
        reader.setScaledSize(size.scaled(100, 100, Qt::KeepAspectRatio));
        const QImage thumbnail = reader.read();
        if (thumbnail.isNull() || !thumbnail.save(thumbPath, "PNG")) {
            writeLog(QStringLiteral("save file error!"));
            return false;
        }
    }

    // "file" names the thumbnail, not the mask; "id" is the stamp that both file names begin with.
    QJsonObject entry{{QStringLiteral("file"), QString(stamp + QStringLiteral("_s.png"))},
                      {QStringLiteral("id"), stamp},
                      {QStringLiteral("liabel"), QString()},
                      {QStringLiteral("url"), QString()},
                      {QStringLiteral("flag"), QStringLiteral("customMask")},
                      {QStringLiteral("likeCount"), 0},
                      {QStringLiteral("downloadCount"), 0}};
    const QString text = m_host->readCustomMaskList(folder);
    QJsonObject list;
    if (!text.isEmpty()) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
        // A list that does not parse ends the save here, so the stored text is left as it was
        // instead of being replaced by a list with one entry.
        if (error.error != QJsonParseError::NoError || !document.isObject()) {
            writeLog(QStringLiteral("Json format error.") + QString::number(int(error.error)));
            return false;
        }
        list = document.object();
        // The heading is added only to a list without a "type"; an existing one keeps its
        // "tagName", even if the label's translation has changed since.
        if (!list.contains(QStringLiteral("type"))) {
            list.insert(QStringLiteral("type"), QStringLiteral("custom"));
            list.insert(QStringLiteral("tagName"), customLabel());
        }
        if (list.value(QStringLiteral("list")).isArray()) {
            QJsonArray entries = list.value(QStringLiteral("list")).toArray();
            entries.append(entry);
            list.insert(QStringLiteral("list"), entries);
        }
    } else {
        list = QJsonObject{{QStringLiteral("type"), QStringLiteral("custom")},
                           {QStringLiteral("tagName"), customLabel()},
                           {QStringLiteral("list"), QJsonArray{entry}}};
    }
    if (!m_host->saveCustomMaskList(folder, list))
        return false;
    // Reached only once the list is stored. The shown list is rebuilt first, so the new entry can
    // be in it when the host is told that a mask was added.
    m_host->rebuildMaskList();
    m_host->customMaskAdded();
    return true;
}

QImage CCustomMaskController::sourceFromSelectedObject()
{
    CKVRootObject *obj = m_host->selectedObject();
    return obj ? fitToSourceSide(obj->getImageByName(QStringLiteral("original"))) : QImage();
}

// The folder, the object and the page are all checked before the source is touched, so a refused
// call leaves the host's picture alone.
bool CCustomMaskController::setCustomMaskObject(int maskType, int factor)
{
    const QString folder = m_host->customMaskFolder();
    if (folder.isEmpty() || !m_host->selectedObject() || !m_host->currentPage())
        return false;
    // The source is what the page previewed; the same picture when it has not yet.
    QImage source = m_host->customMaskSource();
    if (source.isNull()) {
        source = sourceFromSelectedObject();
        // Handed back to the host, so a second save with another maskType or factor starts from
        // the same picture.
        m_host->setCustomMaskSource(source);
    }
    return saveCustomMask(folder, UtilFunction::imageToMaskType(source, maskType, factor));
}

bool CCustomMaskController::selectCustomMask()
{
    if (!m_host->isUserLoggedOn()) {
        m_host->runLoginDialog();
        // The dialog returns no result, so the state is asked again; closing it without logging on
        // ends the save.
        if (!m_host->isUserLoggedOn())
            return false;
    }
    const QString folder = m_host->customMaskFolder();
    IKvPage *page = folder.isEmpty() ? nullptr : m_host->currentPage();
    CKVRootObject *selection = page ? page->getSelectionObject() : nullptr;
    if (!selection)
        return false;
    const QImage image = selection->getImageByName(QStringLiteral("create_mask"));
    if (image.isNull())
        return false;
    // This picture is already a mask, so it skips imageToMaskType; the same scaled copy becomes
    // the host's source and the saved file.
    const QImage source = fitToSourceSide(image);
    m_host->setCustomMaskSource(source);
    return saveCustomMask(folder, source);
}

void CCustomMaskController::createCustomMaskByShapeOrBezierpen()
{
    // Taken before the image selection is made, because the steps below may change which object is
    // selected. It stays null for other kinds of object, and then nothing is selected again at the
    // end.
    CKVRootObject *shape = hasShapeForMask() ? m_host->selectedObject() : nullptr;
    m_host->createSelectionFromShape();
    // The mask has to be made before "cancel" is sent, since cancelling drops the selection it is
    // made from.
    m_host->setParamForImageSelect({{QStringLiteral("action"), QStringLiteral("create_mask")},
                                    {QStringLiteral("type"), QStringLiteral("select")},
                                    {QStringLiteral("msgbox"), QStringLiteral("info")}});
    m_host->setParamForImageSelect(
        {{QStringLiteral("action"), QStringLiteral("cancel")}, {QStringLiteral("type"), QStringLiteral("select")}});
    if (shape) {
        // The shape is selected again and told to show its editing handles.
        if (IKvPage *page = m_host->currentPage())
            page->selectObject(shape);
        // SetAttribute reads its value from a stream; this call has none to pass, so the stream is
        // opened on an empty array.
        QByteArray nothing;
        QDataStream stream(&nothing, QIODevice::ReadOnly);
        shape->SetAttribute(1, stream, true);
    }
}

bool CCustomMaskController::hasShapeForMask()
{
    CKVRootObject *shape = m_host->selectedObject();
    return shape && shape->GetType() == OT_SVG
           && (shape->GetSubType() == OT_BEZIER_PEN || shape->GetSubType() == OT_SVG_SHAPE);
}

bool CCustomMaskController::getObjectMaskData()
{
    CKVRootObject *obj = m_host->selectedObject();
    // Without an object the folder is not asked for, as asking would create it; the empty string
    // then covers both failures in one test.
    const QString folder = obj ? m_host->customMaskFolder() : QString();
    if (folder.isEmpty())
        return false;
    const QSize size = obj->getSize().toSize();
    QImage preview;
    // The size is tested first, so no preview is asked for with a zero side: a width of 0.4 rounds
    // to 0 and stops here.
    if (size.isEmpty() || !obj->getPreviewImage(preview, size.width(), size.height(), true, 0) || preview.isNull())
        return false;
    // The name is fixed, so each call replaces the picture of the one before.
    if (!fitToSourceSide(preview).save(folder + QStringLiteral("test.png"), "PNG")) {
        writeLog(QStringLiteral("save file error!"));
        return false;
    }
    return true;
}

bool CCustomMaskController::saveMaskFile(const QImage &image)
{
    const QString folder = m_host->customMaskFolder();
    // Each step runs only if the one before it succeeded, so the single test of the stamp below
    // also covers a missing folder or page.
    IKvPage *page = folder.isEmpty() ? nullptr : m_host->currentPage();
    const QString stamp = page ? freeStamp(folder) : QString();
    if (stamp.isEmpty())
        return false;
    QList<CKVRootObject *> objects;
    QList<QGraphicsItem *> items;
    page->getSelection(objects, items);
    // The background is white with alpha 0, so places that no object covers stay transparent and
    // the alpha channel shows the objects' outline.
    QImage rendering = page->renderSelection(QColor(255, 255, 255, 0), false, objects, items);
    if (image.width() > kMaxSourceSide || image.height() > kMaxSourceSide)
        rendering = fitToSourceSide(rendering);
    const QImage mask = UtilFunction::imageChannelToMask(rendering, 5);
    if (mask.isNull())
        return false;
    const QString path = folder + stamp + QStringLiteral("_l.png");
    if (!mask.save(path, "PNG")) {
        writeLog(QStringLiteral("save file error!"));
        return false;
    }
    // Set only after the file is on disk; a failed call leaves the record's earlier values in
    // place.
    m_host->setOnlineProcessValue(QStringLiteral("MaskFile"), path);
    m_host->setOnlineProcessValue(QStringLiteral("bMask"), true);
    return true;
}

void CCustomMaskController::emptyMaskObject()
{
    m_host->setCustomMaskSource(QImage());
}

void CCustomMaskController::showCustomMaskDialog()
{
    // Emptied before the page opens; with a null source, setCustomMaskObject takes the picture of
    // the object selected now, not one left from an earlier visit.
    emptyMaskObject();
    m_host->showFullWindowDialog(QStringLiteral("KvShowCustomMaskDialog.qml"), QStringLiteral("picResource=edit"));
}

void CCustomMaskController::rebuildMaskObject()
{
    m_host->rebuildMaskList();
}

void CCustomMaskController::doDeleteCustomMaskFile(const QString &fileName, int itemIndex)
{
    m_host->deleteCustomMaskFile(fileName, itemIndex);
}
