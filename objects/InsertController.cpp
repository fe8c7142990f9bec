// Putting pictures and text on pages: placement of inserted objects, the
// picture and text insert commands, the text records the text panels read,
// and the element and other-parameter editing of the panels.

#include "objects/InsertController.h"

#include "objects/InsertHost.h"
#include "objects/OnlineResultHost.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PageBgProp.h>

#include <QDataStream>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QtMath>

#include <utility>

namespace {

// The framework's operation codes of the selection and text tools.
constexpr int kInsertOpSelect = 91;
constexpr int kInsertOpText = 300;
// Pictures below this resolution are never scaled by it, and no document gets less.
constexpr int kMinDocumentDpi = 30;
// The main page that browses pictures (no editing goes on there).
constexpr int kPictureBrowserPage = 3;
constexpr qreal kCascadeStep = 10;

QString insertText(const char *key, const char *defaultText)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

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
    // One positive side is enough to return the pixels, so a result such as 0 by 40 is possible
    // and callers test both sides. The fallback rounds the object's size, and 0.4 becomes 0.
    const QSize pixels = obj->getImageSize();
    if (pixels.width() > 0 || pixels.height() > 0)
        return pixels;
    return obj->getSize().toSize();
}

// The remembered text parameters ("textparam" of the user-operation record).
QVariantMap rememberedTextParams(const QVariantMap &record)
{
    // canConvert alone would also accept other types that can be turned into a map; the type test
    // lets only a real map through. A missing record or a foreign type gives an empty map, so
    // callers fall back to their defaults.
    const QVariant value = record.value(QStringLiteral("textparam"));
    return value.canConvert<QVariantMap>() && value.userType() == QMetaType::QVariantMap ? value.toMap()
                                                                                        : QVariantMap();
}

} // namespace

// The host is kept as a reference and has to outlive the controller.
CInsertController::CInsertController(IInsertHost &host, QObject *parent) : QObject(parent), m_host(host) {}

// ---- placement ---------------------------------------------------------------------

QPointF CInsertController::nextInsertPoint()
{
    // Gives each new object a place 10 units further right and down than the last, starting at the
    // visible corner of the page. A call that finds a view advances the counter, so ask once per
    // object. Without a page, scene or view the answer is (0, 0).
    IKvPage *page = m_host.currentPage();
    if (!page || !page->getScene())
        return QPointF(0, 0);
    const QList<QGraphicsView *> views = page->getScene()->views();
    QGraphicsView *view = views.value(0);
    if (!view)
        return QPointF(0, 0);
    const QRectF pageRect = page->getRect();
    const QRectF visible =
        view->mapToScene(QRect(0, 0, view->viewport()->width(), view->viewport()->height())).boundingRect();
    const qreal step = kCascadeStep * m_placementCounter;
    QPointF point;
    // While the page is in sight the corner is held on it: a visible area from (120, 80) with the
    // counter at 3 gives (150, 110), one from (-50, -20) gives (30, 30). With the page scrolled
    // out of sight the plain corner of the view is used, so the object still appears before the
    // user.
    if (visible.x() + visible.width() >= 0 && visible.y() + visible.height() >= 0
        && visible.x() <= pageRect.width() && visible.y() <= pageRect.height())
        point = QPointF(qMax(visible.x(), 0.0) + step, qMax(visible.y(), 0.0) + step);
    else
        point = QPointF(visible.x() + step, visible.y() + step);
    ++m_placementCounter;
    return point;
}

bool CInsertController::setImgInsertPos(int x, int y)
{
    QGraphicsView *view = m_host.currentView();
    if (!view)
        return false;
    m_insertPos = view->mapToScene(QPoint(x, y));
    return true;
}

bool CInsertController::addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi,
                                       const QString &filePath, const QString &baseName, const QPoint &offset)
{
    // Wraps placeImageObject with the layer bookkeeping. On false `obj` has not been released here
    // or there, so it remains the caller's to deal with.
    m_host.cacheObjectListIndexes();
    // Paired on every road, so the layer list never stays inside a command.
    m_host.rememberSelectionBeforeCommand();
    const bool added = placeImageObject(obj, insert, kind, dpi, filePath, baseName, offset);
    m_host.rememberSelectionAfterCommand();
    // An erasing adjust pen goes on over the new picture, unless a marquee
    // limits it or the picture browser is up.
    if (m_host.mainPageIndex() != kPictureBrowserPage) {
        IKvPage *page = m_host.currentPage();
        const bool region = page && !page->getSelectionRect().isEmpty();
        if (!region && m_host.isEraserPenActive())
            m_host.resumeImageEditing();
    }
    return added;
}

bool CInsertController::placeImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi,
                                         const QString &filePath, const QString &baseName, const QPoint &offset)
{
    // Two roads: without `insert` the picture becomes the document, which takes its size,
    // resolution and name from it; with `insert` it is added to the present page in one undo
    // group, at a size and place that depend on `kind`. Both end in the panel switch at the
    // bottom.
    const QString suffix = QFileInfo(filePath).suffix().toLower();
    const QString name = baseName.isEmpty() ? QFileInfo(filePath).completeBaseName() : baseName;
    IFramework *framework = m_host.framework();
    IKvPage *page = m_host.currentPage();
    if (!page || !obj || !framework)
        return false;

    // Sizes are divided by below: a picture without pixels is refused, not placed.
    const QSize picture = pictureSizeOf(obj);
    if (picture.width() <= 0 || picture.height() <= 0) {
        writeLog(QStringLiteral("addImageObject: the picture has no size: ") + filePath);
        m_host.showQmlMessage(insertText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       insertText("IDS_IMAGE_EMPTY_SIZE", "The picture has no width or height and cannot be placed:")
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
        // Both limits are included: 350 by 2048 stays as it is, 300 by 1000 is handed to
        // clampPageSize.
        const bool adjusted = w < 350 || w > 2048 || h < 350 || h > 2048;
        if (adjusted)
            m_host.clampPageSize(w, h);
        const int ratio = qMax(dpi, kMinDocumentDpi);
        m_host.setDocInfoValue(QStringLiteral("docWidth"), w);
        m_host.setDocInfoValue(QStringLiteral("docHeight"), h);
        m_host.setDocInfoValue(QStringLiteral("docRatio"), ratio);
        if (IDocument *document = framework->getCurrentDocument()) {
            document->setDpi(ratio);
            document->setSize(QSizeF(w, h));
            document->setProperty(QLatin1String(DocumentKey::DocName), QFileInfo(filePath).fileName());
        }
        page->setRect(QRectF(0, 0, w, h));
        // The scene gets a margin of one page on each side: for 800 by 600 it starts at (-800,
        // -600) and measures 2400 by 1800.
        page->setSceneRect(QRectF(-w, -h, 3 * w, 3 * h));
        page->setNamedProperty(QLatin1String(PageKey::PageDpi), ratio);
        m_host.updateDocSize(w, h, false);
        // The object is not resized here even when the page was clamped. Centring then may give a
        // negative corner: 3000 units on a page 2048 wide start at -476.
        const QSizeF size = obj->getSize();
        if (!page->addObject(obj, QPointF((w - size.width()) * 0.5, (h - size.height()) * 0.5), false, true))
            return false;
        if (adjusted)
            m_host.showQmlMessage(insertText("IDS_MSGBOX_INFO_TITLE", "Message"),
                           insertText("IDS_CANVAS_AUTO_ADJUSTED", "Canvas auto adjusted"), QStringLiteral("toast"),
                           true);
    } else {
        const QSizeF objSize = obj->getSize();
        const QSizeF pageSize = page->getSize();
        const QPointF centre(int((pageSize.width() - objSize.width()) * 0.5),
                             int((pageSize.height() - objSize.height()) * 0.5));
        QPointF pt = nextInsertPoint() + QPointF(offset);
        if (kind == QLatin1String("sticker")) {
            m_targetedInsert = true;
            // Keeps the printed size: 600 by 300 at 300 dpi on a document of 150 becomes 300 by
            // 150, the same inches. The lower limit on `dpi` also keeps the division from meeting
            // 0.
            if (CKVAppSetting::GetInstance()->getAddObjKeepPrint() && dpi >= kMinDocumentDpi) {
                const int ratio = m_host.docInfo().value(QStringLiteral("docRatio")).toInt();
                if (ratio > 0 && ratio != dpi) {
                    const QSizeF wanted(objSize.width() * ratio / dpi, objSize.height() * ratio / dpi);
                    obj->setSize(objSize.scaled(wanted, Qt::KeepAspectRatio), false, true);
                }
            } else {
                // Otherwise a sticker is shrunk to fit half the page, never enlarged: 800 by 400
                // on a page of 1000 by 800 exceeds the half width of 500 and becomes 500 by 250.
                const int halfW = int(pageSize.width() * 0.5);
                const int halfH = int(pageSize.height() * 0.5);
                if (objSize.width() > halfW || objSize.height() > halfH) {
                    const QSize scaled = objSize.toSize().scaled(halfW, halfH, Qt::KeepAspectRatio);
                    obj->SetSpecialProperty(SP_IMAGE_STICKER_FRAME, oneValueStream(qint32(1)), false);
                    obj->setSize(QSizeF(scaled), false, true);
                }
            }
        } else if (kind == QLatin1String("frame")) {
            m_targetedInsert = true;
            obj->SetSpecialProperty(SP_IMAGE_STICKER_FRAME, oneValueStream(qint32(0)), false);
            obj->setSize(QSizeF(int(pageSize.width()), int(pageSize.height())), false, true);
            pt = QPointF(0, 0);
        } else if (kind == QLatin1String("imageForAIGCBatch")) {
            m_targetedInsert = true;
        }
        // A position from setImgInsertPos overrides the one found so far, unless the object is
        // larger than the page; then it is centred. A null point means that none was set, and the
        // reset keeps the next picture from using it.
        if (!m_insertPos.isNull()) {
            pt = centre.x() < 0 || centre.y() < 0 ? centre : m_insertPos;
            m_insertPos = QPointF();
        }

        framework->beginUndoGroup(insertText("IDS_ADD_OBJECT", "Add object"));
        pt = QPointF(pt.toPoint());
        bool placed = false;
        if (std::exchange(m_targetedInsert, false)) {
            int position = -1;
            CKVRootObject *target = nullptr;
            page->getInsertTarget(position, target);
            if (!target) {
                // The first selected layer stands in when the page names no target.
                target = m_host.firstSelectedLayer();
            }
            obj->setPos(pt, false);
            placed = page->insertObject(position, target, obj, true, true, true);
        } else if (kind == QLatin1String("Sprites")) {
            // Sprites ignore the computed point and go to the middle. The inner block ends the
            // stream before the bytes are passed on.
            QByteArray bytes;
            {
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << qint32(0) << false;
            }
            obj->SetSpecialProperty(SP_ANIMATED_KIND, bytes, false);
            placed = page->addObject(obj, centre, true, true);
        } else {
            placed = page->addObject(obj, pt, true, true);
            // Since pt was rounded, this leaves out just the origin: (0, 0) writes no position,
            // (10, 10) lies 14.1 away and does.
            if (placed && qSqrt(pt.x() * pt.x() + pt.y() * pt.y()) > 0.01) {
                QDataStream position(oneValueStream(pt));
                obj->SetAttribute(ATTR_SVG_POSITION, position, true);
            }
        }
        if (placed && (kind == QLatin1String("imageForAIGC") || kind == QLatin1String("imageForAIGCBatch")))
            page->scale(obj, 1, 0);
        // Closed before the failure is reported, so no road leaves the group open.
        framework->endUndoGroup();
        if (!placed)
            return false;

        obj->setVisible(true, false);
        if (CKVAppSetting::GetInstance()->getAddObjSelected())
            page->selectObject(obj);
        m_host.setCurrentPage(QStringLiteral("KvImageCombine"));
    }

    // Asked for ahead of the conditions, so it happens after each successful placement and no
    // short-circuit skips it.
    const bool filling = m_host.takeAiFillingReplied();
    const bool selecting = CKVAppSetting::GetInstance()->getAddObjSelected();
    // With tool 0 an image selection is reported, except for GIF, SVG and filling results, which
    // change nothing; with another tool the property tab is shown. Neither happens while the
    // setting to select new objects is off.
    if (selecting && suffix != QLatin1String("gif") && suffix != QLatin1String("svg") && !filling
        && m_host.currentTool() == 0)
        m_host.objectSelectionChanged(QStringLiteral("image"));
    else if (m_host.currentTool() != 0 && selecting)
        m_host.tabBarSwitch(QStringLiteral("propertySetup"));
    return true;
}

// ---- the insert commands -------------------------------------------------------------

void CInsertController::insertPictureFile(const QString &path, const QString &kind)
{
    IFramework *framework = m_host.framework();
    if (!framework)
        return;
    // A drawing stays a drawing: it joins the page as an SVG object, fitted to the page.
    if (QFileInfo(::toLocalPath(path)).suffix().compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0) {
        m_host.loadSvg(path, QStringLiteral("local"), kind, QString());
        return;
    }
    // A plain picture goes through the image loader, as an opened one does:
    // its EXIF block, its 16-bit pixels and its transparent margins are handled there.
    if (kind == QLatin1String("image")) {
        // The selection is reported only for a picture that loaded; the operation code is set
        // either way, 0 on page 3, where nothing is edited.
        if (m_host.loadImage(path, kind, QString()))
            m_host.objectSelectionChanged(kind);
        framework->setOperationCode(m_host.mainPageIndex() == 3 ? 0 : kInsertOpSelect, true, 0);
        return;
    }
    // The new object belongs to this method until addObject() accepts it. Each way out that leaves
    // it unplaced has to call Release(): an empty picture, no page or a refused insertion.
    CKVRootObject *obj = framework->createImageObject(OT_IMAGE, path, -1, true);
    IKvPage *page = m_host.currentPage();
    const QSize picture = obj && page ? pictureSizeOf(obj) : QSize();
    if (obj && page && (picture.width() <= 0 || picture.height() <= 0)) {
        obj->Release();
        m_host.showQmlMessage(insertText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                       insertText("IDS_IMAGE_EMPTY_SIZE", "The picture has no width or height and cannot be placed:")
                           + QLatin1Char(' ') + path,
                       QStringLiteral("warning"), true);
    } else if (obj && page) {
        // The layer takes the file's name, as an opened picture does.
        if (obj->getOtherParams(QStringLiteral("object_name")).toString().isEmpty())
            obj->setOtherParams(QStringLiteral("object_name"), QFileInfo(path).completeBaseName());
        if (page->addObject(obj, nextInsertPoint(), true, true)) {
            obj->setVisible(true, false);
            m_host.objectSelectionChanged(kind);
        } else {
            obj->Release();
        }
    } else if (obj) {
        obj->Release();
    }
    const int code = kind == QLatin1String("image") && m_host.mainPageIndex() == 3 ? 0 : kInsertOpSelect;
    framework->setOperationCode(code, true, 0);
}

void CInsertController::chooseAndInsert(const QString &kind)
{
    // The answer may come after this controller is gone, so the callback holds a guarded pointer
    // instead of `this`, and `kind` is copied for the same reason. When `chosen` is false nothing
    // is inserted.
    QPointer<CInsertController> guard(this);
    m_host.chooseImageFile([guard, kind](bool chosen, const QString &path) {
        if (chosen && guard)
            guard->insertPictureFile(path, kind);
    });
}

void CInsertController::createBlankImage(const QColor &inputBgColor, bool bAddToUndo, bool selectObject)
{
    // A warp is left first; while its canvas is moved with the space key the
    // blank layer is refused.
    if (m_host.isWarpMode()) {
        if (m_host.isSpaceMoving())
            return;
        m_host.closeWarp();
    }
    // The layer takes the page's size and a name of its own, whatever QML passed.
    IKvPage *page = m_host.currentPage();
    if (!page)
        return;
    const QSize size = page->getSize().toSize();
    m_host.createBlankLayer(insertText("IDS_BLANK_IMAGE", "Blank image"), size.width(), size.height(), inputBgColor,
                            bAddToUndo, selectObject);
}

void CInsertController::setLastSvgObject(CKVRootObject *obj)
{
    // The key is stored, not the address, so an object deleted later is simply not found again.
    // Null forgets the last one.
    m_lastSvgObjectKey = obj ? obj->getObjectKey() : QString();
}

void CInsertController::setObjFromType(const QString &path, const QString &type)
{
    CKVRootObject *svg = m_lastSvgObjectKey.isEmpty() ? nullptr : m_host.findObjectByKey(m_lastSvgObjectKey);
    if (!svg)
        return;
    const QVariantMap params{{QStringLiteral("fromType"), type}, {QStringLiteral("objName"), path}};
    svg->setOtherParams(params, false);
    setElementAttribute(params, ATTR_ORIGIN);
}

void CInsertController::updateDefaultLayerName(unsigned int number)
{
    const QString name = insertText("IDS_USER_NULL_IMAGENAME", "unnamed");
    IFramework *framework = m_host.framework();
    if (IDocument *document = framework ? framework->getCurrentDocument() : nullptr) {
        document->setProperty(QStringLiteral("layer_name_maxno"), int(number));
        document->setProperty(QStringLiteral("default_layer_name"), name);
    }
}

bool CInsertController::getAddFileFlag() const
{
    return m_onlineProcess.value(QStringLiteral("bAddFile")).toBool();
}

QVariant CInsertController::onlineProcessValue(const QString &key)
{
    // operator[] adds an unknown key with an invalid value, which is why this is not const. Such a
    // value reads as false, 0 or an empty string in finishAddedOnlineResult.
    return m_onlineProcess[key];
}

void CInsertController::finishAddedOnlineResult(IOnlineResultHost &host)
{
    // Works only while bAddFile is set, in the order canvas, mask, turn. The mask and the angle
    // are cleared after use, and clearing bAddFile at the end makes a second call return at once.
    if (!onlineProcessValue(QStringLiteral("bAddFile")).toBool())
        return;
    if (onlineProcessValue(QStringLiteral("Counts")).toInt() == 1
        && onlineProcessValue(QStringLiteral("times")).toInt() != 1)
        host.cutCanvasForObject();
    if (onlineProcessValue(QStringLiteral("bMask")).toBool()) {
        host.applyMaskToObject(onlineProcessValue(QStringLiteral("MaskFile")).toString());
        setOnlineProcessValue(QStringLiteral("MaskFile"), QString());
        setOnlineProcessValue(QStringLiteral("bMask"), false);
    }
    // The remainder only decides whether to turn: 90 gives 90 and -90 gives 270, so both turn,
    // while 720 gives 0. rotateObj gets the angle as it came.
    const int angle = onlineProcessValue(QStringLiteral("Angle")).toInt();
    // Whole turns (360, -360, ...) leave the object as it is.
    if (angle != 0 && (angle + 360) % 360 != 0) {
        if (CKVRootObject *obj = host.selectedObject()) {
            obj->rotateObj(angle, true);
            host.objectTurned(obj);
        }
    }
    setOnlineProcessValue(QStringLiteral("Angle"), 0);
    setAddFileFlag(false);
}

void CInsertController::setOnlineProcessValue(const QString &key, const QVariant &value)
{
    m_onlineProcess.insert(key, value);
}

void CInsertController::setAddFileFlag(bool addFile)
{
    m_onlineProcess.insert(QStringLiteral("bAddFile"), addFile);
}

void CInsertController::collectVisibleObjects(QList<CKVRootObject *> &out, const QList<CKVRootObject *> &objects)
{
    // Depth first: a visible group with children B and C adds B, C, then the group itself. A
    // hidden group is skipped with everything in it, and `out` is appended to, not cleared.
    for (CKVRootObject *obj : objects) {
        if (!obj || !obj->isVisible())
            continue;
        if (obj->GetType() == OT_GROUP)
            collectVisibleObjects(out, obj->getChildObjects(3));
        out.append(obj);
    }
}

// ---- text ----------------------------------------------------------------------------

void CInsertController::doInsertText()
{
    // Creates a text box with the remembered style and either places it on the page or hands it to
    // the selected SVG object. A placed box is then opened for typing; a handed-over one is not.
    m_host.selectTool();
    IFramework *framework = m_host.adoptFramework();
    if (framework)
        framework->setOperationCode(kInsertOpSelect, true, 0);
    CKVRootObject *obj = framework ? framework->createObject(OT_TEXT, 0, true, nullptr) : nullptr;
    IKvPage *page = m_host.currentPage();
    QString typing; // the key of the box placed on the page
    if (obj && page) {
        // Read before the page's selection is cleared: the layer list follows that clearing at once.
        CKVRootObject *selected = m_host.selectedObject();
        // An object of subtype OT_SVG_SHAPE does not take the text, so the box then goes on the
        // page as usual.
        const bool handOver = selected && m_host.isSvgSelected() && selected->GetSubType() != OT_SVG_SHAPE;
        page->clearSelection();
        if (!handOver) {
            page->clearSelection();
            page->addObject(obj, nextInsertPoint(), true, true);
        }

        const QVariantMap remembered = rememberedTextParams(m_host.userOperRecord());
        QVariantMap params;
        // Presence decides, not the value: a remembered false or 0 is kept, and the fallback
        // serves only a missing key.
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
        params.insert(QStringLiteral("defaultword"), insertText("IDS_TEXT_DEFAULT_WORD", "please input text"));
        take("font_family", insertText("IDS_TEXT_DEFAULT_FONT1", "song"));
        take("pen_color", QStringLiteral("#FF0000FF"));
        take("textalignment", 1);
        take("font_pointsize", 11);
        take("text_horizontal", true);
        obj->setAllAttributes(params, true);

        // The style is already on the text object at this point; the receiver gets the style and
        // then the key, and must read them in the same order. A child object passes the text to
        // its parent.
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
        // A text neither the page nor the SVG object took is held by no one.
        if (QGraphicsItem *placed = obj->GetGraphicsItemPtr(); !placed || !placed->scene()) {
            obj->Release();
            obj = nullptr;
        }
        if (auto *item = dynamic_cast<CBaseObject *>(obj); item && CKVAppSetting::GetInstance()->getAddObjSelected())
            item->setSelected(true);
        if (obj && !handOver)
            typing = obj->getObjectKey();
    } else if (obj) {
        // Nothing to put it on.
        obj->Release();
    }
    m_host.afterToolChanged(kInsertOpSelect);
    m_host.refreshTextParams();
    m_host.currentToolChanged(QStringLiteral("text"));
    // The new box takes the keyboard at once: typed letters go into it, not
    // to the tool shortcuts.
    if (CKVRootObject *box = typing.isEmpty() ? nullptr : m_host.findObjectByKey(typing)) {
        // Looked up by key, because the host was called several times since the box was placed; a
        // box gone meanwhile is not found and nothing is opened.
        box->SetSpecialProperty(SP_TEXT_EDIT, QByteArray(), false);
        if (QGraphicsView *view = m_host.currentView())
            view->setFocus(Qt::OtherFocusReason);
    }
}

void CInsertController::doInsertText2()
{
    if (IFramework *framework = m_host.framework())
        framework->setOperationCode(kInsertOpText, true, 0);
}

void CInsertController::doInsertTextV2()
{
    // Prepares the text tool without creating a box: the cursor follows the remembered direction,
    // horizontal if none is remembered. The record is filled only while empty, so values set
    // earlier survive. The two notices go out even without a view.
    if (m_host.currentView()) {
        const QVariantMap remembered = rememberedTextParams(m_host.userOperRecord());
        const bool horizontal = remembered.value(QStringLiteral("text_horizontal"), true).toBool();
        m_host.setToolCursor(horizontal ? QStringLiteral("text-horizontal") : QStringLiteral("text-vertical"), 0);
        if (m_host.textAttributeRecord().isEmpty())
            m_host.setTextAttributeRecord(remembered);
    }
    m_host.currentToolChanged(QStringLiteral("text"));
    m_host.objectSelectionChanged(QStringLiteral("text"));
}

void CInsertController::updateTextLayerName(CKVRootObject *obj, bool editing)
{
    // Merges the text's attributes into the host's record, but not while the text is being edited.
    // Reported values win and other keys stay: a record of a = 1, b = 2 and a report of b = 3 give
    // a = 1, b = 3.
    if (editing || !obj || obj->GetType() != OT_TEXT)
        return;
    QVariantMap reported;
    obj->getAllAttributes(reported);
    QVariantMap record = m_host.textAttributeRecord();
    for (auto it = reported.cbegin(); it != reported.cend(); ++it)
        record.insert(it.key(), it.value());
    m_host.setTextAttributeRecord(record);
}

// ---- element attributes and other parameters ------------------------------------------

void CInsertController::setElementAttribute(const QVariantMap &elementParams, int type)
{
    // Sends the parameters to the root object and, on "confirm", also keeps them as the setting of
    // the current shape type, even when there is no object.
    CKVRootObject *target = m_host.rootObject();
    if (elementParams.value(QStringLiteral("action")).toString() == QLatin1String("confirm")) {
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const int shapeType = setting->getShapeType();
        const QList<QString> names = setting->getShapeTypeNames();
        if (shapeType >= 0 && shapeType < names.size()) {
            // The setter takes the whole list, so it is rebuilt: the other types keep their stored
            // attributes and the current one gets the new ones. With three names and shape type 1
            // the second entry changes. A type outside the list stores nothing.
            QList<QVariantMap> list;
            for (int i = 0; i < names.size(); ++i)
                list.append(QVariantMap{{names.at(i), setting->getShapeTypeAttributes(i)}});
            list[shapeType] = QVariantMap{{names.at(shapeType), elementParams}};
            setting->setShapeTypeAttributes(list);
        }
    }
    if (!target)
        return;
    // record_type goes into a copy, after the setting was stored, so the stored attributes are not
    // given it here.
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

void CInsertController::setOtherParam(const QVariantMap &params)
{
    // Follows an editing session: "startview" takes a snapshot, further actions apply directly,
    // and "confirm" passes the snapshot along for an undoable change. Parameters without an action
    // are ignored.
    CKVRootObject *obj = m_host.selectedObject();
    if (!obj || !params.contains(QStringLiteral("action")))
        return;
    const QString action = params.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("startview")) {
        // Taken before the same call applies its own parameters further down, so it holds the
        // state from before the editing.
        m_snapshots.editSnapshot = obj->getOtherParams();
        m_host.shadowAttributeChanged();
    }
    if (action == QLatin1String("confirm")) {
        m_host.applyOtherParamsUndoable(obj, params, m_snapshots.editSnapshot);
    } else {
        obj->setOtherParams(params, false);
    }
    m_host.setShadowAttribute(params);
}

void CInsertController::setObjectOtherParams(CKVRootObject *obj, const QVariantMap &params)
{
    if (obj)
        obj->setOtherParams(params, false);
}
