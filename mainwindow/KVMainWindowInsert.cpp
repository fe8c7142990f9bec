// Putting pictures and text on pages: placement of inserted objects, the
// picture and text insert commands, the text parameter record the text panels
// read, and the element and other-parameter editing of the panels.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/commands/OtherParamCommand.h"
#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "util/LocalPath.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/PlatformAPI.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>
#include <framework/UndoRedo.h>

#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMutexLocker>
#include <QtMath>

namespace {

// Pictures below this resolution are never scaled by it, and no document gets less.
constexpr int kMinDocumentDpi = 30;
constexpr qreal kCascadeStep = 10;

// The stream of a special property or attribute that takes one value.
template <typename T>
QByteArray oneValueStream(const T &value)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << value;
    return bytes;
}

// The picture's own size: the pixels of a picture, else the object's size.
QSize pictureSizeOf(CKVRootObject *obj)
{
    const QSize pixels = obj->getImageSize();
    if (pixels.width() > 0 || pixels.height() > 0)
        return pixels;
    return obj->getSize().toSize();
}

// The remembered text parameters ("textparam" of the user-operation record).
QVariantMap rememberedTextParams(const QVariantMap &record)
{
    const QVariant value = record.value(QStringLiteral("textparam"));
    return value.canConvert<QVariantMap>() && value.userType() == QMetaType::QVariantMap ? value.toMap()
                                                                                        : QVariantMap();
}

} // namespace

// ---- placement ---------------------------------------------------------------------

QPointF CKVMainWindow::nextInsertPoint()
{
    IKvPage *page = getCurrentPage();
    if (!page || !page->getScene())
        return QPointF(0, 0);
    const QList<QGraphicsView *> views = page->getScene()->views();
    QGraphicsView *view = views.value(0);
    if (!view)
        return QPointF(0, 0);
    const QRectF pageRect = page->getRect();
    const QRectF visible =
        view->mapToScene(QRect(0, 0, view->viewport()->width(), view->viewport()->height())).boundingRect();
    const qreal step = kCascadeStep * d->insert.placementCounter;
    QPointF point;
    if (visible.x() + visible.width() >= 0 && visible.y() + visible.height() >= 0
        && visible.x() <= pageRect.width() && visible.y() <= pageRect.height())
        point = QPointF(qMax(visible.x(), 0.0) + step, qMax(visible.y(), 0.0) + step);
    else
        point = QPointF(visible.x() + step, visible.y() + step);
    ++d->insert.placementCounter;
    return point;
}

bool CKVMainWindow::setImgInsertPos(int x, int y)
{
    CKVGraphicsView *view = d->services.currentView;
    if (!view)
        return false;
    d->insert.insertPos = view->mapToScene(QPoint(x, y));
    return true;
}

bool CKVMainWindow::addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi,
                                   const QString &filePath, const QString &baseName, const QPoint &offset)
{
    emit notifyCacheObjectListIndexs();
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    const QString name = baseName.isEmpty() ? QFileInfo(filePath).completeBaseName() : baseName;
    IFramework *framework = d->services.framework;
    IKvPage *page = getCurrentPage();
    if (!page || !obj || !framework)
        return false;

    // Sizes are divided by below: a picture without pixels is refused, not placed.
    const QSize picture = pictureSizeOf(obj);
    if (picture.width() <= 0 || picture.height() <= 0) {
        writeLog(QStringLiteral("addImageObject: the picture has no size: ") + filePath);
        showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       trText("IDS_IMAGE_EMPTY_SIZE", "The picture has no width or height and cannot be placed:")
                           + QLatin1Char(' ') + filePath,
                       QStringLiteral("warning"), true);
        return false;
    }

    if (obj->getOtherParams(QStringLiteral("object_name")).toString().isEmpty())
        obj->setOtherParams(QStringLiteral("object_name"), name);

    if (!insert) {
        const bool plainBackground = suffix == QLatin1String("gif") || suffix == QLatin1String("svg");
        CPageBgProp background;
        background.m_bPageBackground = true;
        background.m_nSourceKind = plainBackground ? 1 : 0;
        if (plainBackground) {
            background.m_nFillType = CPageBgProp::FillColor;
            background.setColor(QColor(255, 255, 255, 255));
            background.setFillEnable(true);
        } else {
            background.setColor(QColor(255, 0, 0, 255));
            background.setFillEnable(false);
            background.setUseTransparentImage(true);
        }
        page->setBackground(background);
        framework->setPageBackground(page, background, false);

        int w = picture.width();
        int h = picture.height();
        const bool adjusted = w < 350 || w > 2048 || h < 350 || h > 2048;
        if (adjusted)
            clampPageSize(w, h);
        const int ratio = qMax(dpi, kMinDocumentDpi);
        d->records.docInfo.insert(QStringLiteral("docWidth"), w);
        d->records.docInfo.insert(QStringLiteral("docHeight"), h);
        d->records.docInfo.insert(QStringLiteral("docRatio"), ratio);
        if (IDocument *document = framework->getCurrentDocument()) {
            document->setDpi(ratio);
            document->setSize(QSizeF(w, h));
            document->setProperty(QLatin1String(DocumentKey::DocName), QFileInfo(filePath).fileName());
        }
        page->setRect(QRectF(0, 0, w, h));
        page->setSceneRect(QRectF(-w, -h, 3 * w, 3 * h));
        page->setNamedProperty(QLatin1String(PageKey::PageDpi), ratio);
        updateDocSize(w, h, false);
        const QSizeF size = obj->getSize();
        if (!page->addObject(obj, QPointF((w - size.width()) * 0.5, (h - size.height()) * 0.5), false, true))
            return false;
        if (adjusted)
            showQmlMessage(trText("IDS_MSGBOX_INFO_TITLE", "Message"),
                           trText("IDS_CANVAS_AUTO_ADJUSTED", "Canvas auto adjusted"), QStringLiteral("toast"),
                           true);
    } else {
        const QSizeF objSize = obj->getSize();
        const QSizeF pageSize = page->getSize();
        const QPointF centre(int((pageSize.width() - objSize.width()) * 0.5),
                             int((pageSize.height() - objSize.height()) * 0.5));
        QPointF pt = nextInsertPoint() + QPointF(offset);
        if (kind == QLatin1String("sticker")) {
            d->insert.targetedInsert = true;
            if (CKVAppSetting::GetInstance()->getAddObjKeepPrint() && dpi >= kMinDocumentDpi) {
                const int ratio = d->records.docInfo.value(QStringLiteral("docRatio")).toInt();
                if (ratio > 0 && ratio != dpi) {
                    const QSizeF wanted(objSize.width() * ratio / dpi, objSize.height() * ratio / dpi);
                    obj->setSize(objSize.scaled(wanted, Qt::KeepAspectRatio), false, true);
                }
            } else {
                const int halfW = int(pageSize.width() * 0.5);
                const int halfH = int(pageSize.height() * 0.5);
                if (objSize.width() > halfW || objSize.height() > halfH) {
                    const QSize scaled = objSize.toSize().scaled(halfW, halfH, Qt::KeepAspectRatio);
                    obj->SetSpecialProperty(SP_IMAGE_STICKER_FRAME, oneValueStream(qint32(1)), false);
                    obj->setSize(QSizeF(scaled), false, true);
                }
            }
        } else if (kind == QLatin1String("frame")) {
            d->insert.targetedInsert = true;
            obj->SetSpecialProperty(SP_IMAGE_STICKER_FRAME, oneValueStream(qint32(0)), false);
            obj->setSize(QSizeF(int(pageSize.width()), int(pageSize.height())), false, true);
            pt = QPointF(0, 0);
        } else if (kind == QLatin1String("imageForAIGCBatch")) {
            d->insert.targetedInsert = true;
        }
        if (!d->insert.insertPos.isNull()) {
            pt = centre.x() < 0 || centre.y() < 0 ? centre : d->insert.insertPos;
            d->insert.insertPos = QPointF();
        }

        framework->beginUndoGroup(trText("IDS_ADD_OBJECT", "Add object"));
        pt = QPointF(pt.toPoint());
        bool placed = false;
        if (std::exchange(d->insert.targetedInsert, false)) {
            int position = -1;
            CKVRootObject *target = nullptr;
            page->getInsertTarget(position, target);
            if (!target) {
                // The first selected layer stands in when the page names no target.
                target = d->layerList->getSelectedLayers().value(0);
            }
            obj->setPos(pt, false);
            placed = page->insertObject(position, target, obj, true, true, true);
        } else if (kind == QLatin1String("Sprites")) {
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << qint32(0) << false;
            }
            obj->SetSpecialProperty(SP_ANIMATED_KIND, bytes, false);
            placed = page->addObject(obj, centre, true, true);
        } else {
            placed = page->addObject(obj, pt, true, true);
            if (placed && qSqrt(pt.x() * pt.x() + pt.y() * pt.y()) > 0.01) {
                QDataStream position(oneValueStream(pt));
                obj->SetAttribute(ATTR_SVG_POSITION, position, true);
            }
        }
        if (placed && (kind == QLatin1String("imageForAIGC") || kind == QLatin1String("imageForAIGCBatch")))
            page->scale(obj, 1, 0);
        framework->endUndoGroup();
        if (!placed)
            return false;

        obj->setVisible(true, false);
        if (CKVAppSetting::GetInstance()->getAddObjSelected())
            page->selectObject(obj);
        setCurrentPage(QStringLiteral("KvImageCombine"));
    }

    const bool selecting = CKVAppSetting::GetInstance()->getAddObjSelected();
    if (selecting && suffix != QLatin1String("gif") && suffix != QLatin1String("svg") && currentTool() == 0)
        emit objectSelectionChanged(QStringLiteral("image"));
    else if (currentTool() != 0 && selecting)
        emit notifyTabBarSwitch(QStringLiteral("propertySetup"));
    return true;
}

// ---- the insert commands -------------------------------------------------------------

void CKVMainWindow::insertPictureFile(const QString &path, const QString &kind)
{
    IFramework *framework = d->services.framework;
    if (!framework)
        return;
    // A drawing stays a drawing: it joins the page as an SVG object, fitted to the page.
    if (QFileInfo(::toLocalPath(path)).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        doLoadSvg(path, QStringLiteral("local"), kind);
        return;
    }
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, path, -1, true);
    IKvPage *page = getCurrentPage();
    const QSize picture = obj && page ? pictureSizeOf(obj) : QSize();
    if (obj && page && (picture.width() <= 0 || picture.height() <= 0)) {
        obj->Release();
        showQmlMessage(trText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       trText("IDS_IMAGE_EMPTY_SIZE", "The picture has no width or height and cannot be placed:")
                           + QLatin1Char(' ') + path,
                       QStringLiteral("warning"), true);
    } else if (obj && page) {
        // The layer takes the file's name, as an opened picture does.
        if (obj->getOtherParams(QStringLiteral("object_name")).toString().isEmpty())
            obj->setOtherParams(QStringLiteral("object_name"), QFileInfo(path).completeBaseName());
        if (page->addObject(obj, nextInsertPoint(), true, true)) {
            obj->setVisible(true, false);
            emit objectSelectionChanged(kind);
        } else {
            obj->Release();
        }
    } else if (obj) {
        obj->Release();
    }
    const int code = kind == QLatin1String("image") && d->ui.mainPageIndex == 3 ? 0 : kOpSelect;
    framework->setOperationCode(code, true, 0);
}

namespace {

void chooseAndInsert(CKVMainWindow *window, const QString &kind)
{
    CPlatformAPI *platform = CKVAppInstance::GetInstance()->getPlatformAPI();
    if (!platform)
        return;
    QPointer<CKVMainWindow> guard(window);
    platform->GetImageByDialog(0, [guard, kind](bool chosen, const QString &path) {
        if (chosen && guard)
            guard->insertPictureFile(path, kind);
    });
}

} // namespace

void CKVMainWindow::doInsertImage()
{
    chooseAndInsert(this, QStringLiteral("image"));
}

void CKVMainWindow::doInsertSticker()
{
    chooseAndInsert(this, QStringLiteral("sticker"));
}

void CKVMainWindow::doInsertFrame()
{
    chooseAndInsert(this, QStringLiteral("frame"));
}

void CKVMainWindow::doInsertMagic()
{
    chooseAndInsert(this, QStringLiteral("magic"));
}

void CKVMainWindow::doInsertAnimation()
{
    chooseAndInsert(this, QStringLiteral("animation"));
}

void CKVMainWindow::createBlankImage(const QString &, int, int, const QColor &inputBgColor, bool bAddToUndo,
                                     bool selectObject)
{
    // The layer takes the page's size and a name of its own, whatever QML passed.
    IKvPage *page = getCurrentPage();
    if (!page)
        return;
    const QSize size = page->getSize().toSize();
    d->notice.creatingImage = true;
    d->layerList->createBlankImage(trText("IDS_BLANK_IMAGE", "Blank image"), size.width(), size.height(),
                                   inputBgColor, bAddToUndo, selectObject);
    d->notice.creatingImage = false;
}

void CKVMainWindow::setLastSvgObject(CKVRootObject *obj)
{
    d->insert.lastSvgObjectKey = obj ? obj->getObjectKey() : QString();
}

void CKVMainWindow::setObjFromType(const QString &path, const QString &type)
{
    CKVRootObject *svg = d->insert.lastSvgObjectKey.isEmpty() ? nullptr : findObjectByKey(d->insert.lastSvgObjectKey);
    if (!svg)
        return;
    const QVariantMap params{{QStringLiteral("fromType"), type}, {QStringLiteral("objName"), path}};
    svg->setOtherParams(params, false);
    setElementAttribute(params, ATTR_ORIGIN);
}

void CKVMainWindow::updateDefaultLayerName(unsigned int number)
{
    const QString name = trText("IDS_USER_NULL_IMAGENAME", "unnamed");
    IFramework *framework = d->services.framework;
    if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr) {
        document->setProperty(QStringLiteral("layer_name_maxno"), int(number));
        document->setProperty(QStringLiteral("default_layer_name"), name);
    }
}

bool CKVMainWindow::getAddFileFlag()
{
    return d->insert.onlineProcess[QStringLiteral("bAddFile")].toBool();
}

void CKVMainWindow::setAddFileFlag(bool addFile)
{
    d->insert.onlineProcess.insert(QStringLiteral("bAddFile"), addFile);
}

void CKVMainWindow::collectVisibleObjects(QList<CKVRootObject *> &out, const QList<CKVRootObject *> &objects)
{
    for (CKVRootObject *obj : objects) {
        if (!obj || !obj->isVisible())
            continue;
        if (obj->GetType() == OT_GROUP)
            collectVisibleObjects(out, obj->getChildObjects(3));
        out.append(obj);
    }
}

// ---- text ----------------------------------------------------------------------------

void CKVMainWindow::doInsertText()
{
    doSelectObject();
    IFramework *framework = GetFramework();
    d->services.framework = framework;
    if (framework)
        framework->setOperationCode(kOpSelect, true, 0);
    CKVRootObject *obj = framework ? framework->createObject(OT_TEXT, 0, true, nullptr) : nullptr;
    IKvPage *page = getCurrentPage();
    if (obj && page) {
        // Read before the page's selection is cleared: the layer list follows that clearing at once.
        CKVRootObject *selected = getSelectedObject();
        const bool handOver = selected && isSvgType() && selected->GetSubType() != OT_SVG_SHAPE;
        page->clearSelection();
        if (!handOver) {
            page->clearSelection();
            page->addObject(obj, nextInsertPoint(), true, true);
        }

        const QVariantMap remembered = rememberedTextParams(userOperRecord());
        QVariantMap params;
        const auto take = [&](const char *key, const QVariant &fallback) {
            const QString name = QLatin1String(key);
            params.insert(name, remembered.contains(name) ? remembered.value(name) : fallback);
        };
        params.insert(QStringLiteral("shape"), 0);
        params.insert(QStringLiteral("text"), QString());
        take("transparent", 100);
        take("font_letterspacing", 100);
        take("font_rowspacing", 0);
        take("font_bold", false);
        take("font_italic", false);
        params.insert(QStringLiteral("defaultword"), trText("IDS_TEXT_DEFAULT_WORD", "please input text"));
        take("font_family", trText("IDS_TEXT_DEFAULT_FONT1", "song"));
        take("pen_color", QStringLiteral("#FF0000FF"));
        take("textalignment", 1);
        take("font_pointsize", 11);
        take("text_horizontal", true);
        obj->setAllAttributes(params, true);

        if (handOver) {
            // The SVG object learns its text object by key, never by address.
            CKVRootObject *target = selected->parentObject() ? selected->parentObject() : selected;
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << params << obj->getObjectKey();
            }
            QDataStream in(bytes);
            target->SetAttribute(ATTR_TEXT_HANDOVER, in, true);
        }
        if (auto *item = dynamic_cast<CBaseObject *>(obj); item && CKVAppSetting::GetInstance()->getAddObjSelected())
            item->setSelected(true);
    } else if (obj) {
        // Nothing to put it on.
        obj->Release();
    }
    doAfterToolChanged(kOpSelect);
    getTextParam();
    notifyCurrentToolChanged(QStringLiteral("text"));
}

void CKVMainWindow::doInsertText2()
{
    if (IFramework *framework = d->services.framework)
        framework->setOperationCode(kOpText, true, 0);
}

void CKVMainWindow::doInsertTextV2()
{
    if (d->services.currentView) {
        const QVariantMap remembered = rememberedTextParams(userOperRecord());
        const bool horizontal = remembered.value(QStringLiteral("text_horizontal"), true).toBool();
        setToolCursor(horizontal ? QStringLiteral("text-horizontal") : QStringLiteral("text-vertical"), 0);
        if (d->records.textAttribute.isEmpty())
            d->records.textAttribute = remembered;
    }
    notifyCurrentToolChanged(QStringLiteral("text"));
    emit objectSelectionChanged(QStringLiteral("text"));
}

void CKVMainWindow::updateTextLayerName(CKVRootObject *obj, bool editing)
{
    if (editing || !obj || obj->GetType() != OT_TEXT)
        return;
    QVariantMap reported;
    obj->getAllAttributes(reported);
    for (auto it = reported.cbegin(); it != reported.cend(); ++it)
        d->records.textAttribute.insert(it.key(), it.value());
}

// ---- element attributes and other parameters ------------------------------------------

void CKVMainWindow::setElementAttribute(const QVariantMap &elementParams)
{
    setElementAttribute(elementParams, ATTR_ELEMENT);
}

void CKVMainWindow::setElementAttribute(const QVariantMap &elementParams, int type)
{
    CKVRootObject *target = getRootObject();
    if (elementParams.value(QStringLiteral("action")).toString() == QLatin1String("confirm")) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const int shapeType = setting->getShapeType();
        const QList<QString> names = setting->getShapeTypeNames();
        if (shapeType >= 0 && shapeType < names.size()) {
            QList<QVariantMap> list;
            for (int i = 0; i < names.size(); ++i)
                list.append(QVariantMap{{names.at(i), setting->getShapeTypeAttributes(i)}});
            list[shapeType] = QVariantMap{{names.at(shapeType), elementParams}};
            setting->setShapeTypeAttributes(list);
        }
    }
    if (!target)
        return;
    QVariantMap record = elementParams;
    record.insert(QStringLiteral("record_type"), type);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << record;
    }
    QDataStream in(bytes);
    target->SetAttribute(type, in, true);
    if (type != ATTR_JUST_ADDED)
        target->updataHandlePosition();
}

void CKVMainWindow::setElementFillAttributes(const QVariantMap &params)
{
    setElementAttribute(params, ATTR_ELEMENT_FILL);
}

void CKVMainWindow::setOtherParam(const QVariantMap &params)
{
    CKVRootObject *obj = getSelectedObject();
    if (!obj || !params.contains(QStringLiteral("action")))
        return;
    const QString action = params.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("startview")) {
        d->insert.editSnapshot = obj->getOtherParams();
        emit updateShadowAttribute();
    }
    if (action == QLatin1String("confirm")) {
        auto *command = new COtherParamCommand(obj, params, d->insert.editSnapshot, nullptr, 0);
        obj->setOtherParams(params, false);
        CUndoRedo::GetInstance()->push(command);
    } else {
        obj->setOtherParams(params, false);
    }
    setShadowAttribute(params);
}

void CKVMainWindow::setOtherParam(const QVariantMap &params, bool)
{
    setOtherParam(params);
}

void CKVMainWindow::setSvgOtherParam(const QVariantMap &params)
{
    setOtherParam(params);
}

void CKVMainWindow::setSvgOtherParam(const QVariantMap &params, bool)
{
    setOtherParam(params);
}

void CKVMainWindow::setObjectOtherParams(CKVRootObject *obj, const QVariantMap &params)
{
    if (obj)
        obj->setOtherParams(params, false);
}
