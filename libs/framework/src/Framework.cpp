/*
 * Implements the one framework instance the host application talks to. It lives behind an atomic
 * pointer from CreateFramework() to ReleaseFramework() and keeps start-up settings, host services,
 * view state and tool state in separate groups. Start-up setters record their names, so the order
 * of configuration can be read back. Object creation goes either to the framework's own makers or
 * to the host's callback, while undo calls go to the CUndoRedo singleton and object copies to
 * CObjectClipboard. Callbacks and the notify sink may be unset; the methods using them then answer
 * a neutral value or do nothing.
 */
#include "Framework.h"

#include "Document.h"
#include "ObjectClipboard.h"

#include "framework/BaseObject.h"
#include "framework/IDocument.h"
#include "framework/IFrameworkNotify.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"
#include "framework/IKvCallback.h"
#include "framework/UndoRedo.h"

#include <qimageex/QImageEx.h>

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

#include <atomic>
#include <utility>

namespace {

// Null before CreateFramework() and again from the start of ReleaseFramework(), so callers of
// GetFramework() have to expect null.
std::atomic<CFramework *> g_framework{nullptr};

bool isFrameworkKind(int type)
{
    return type == OT_EFFECTLAYER || type == OT_GROUP;
}

} // namespace

IFramework *CreateFramework(int reserved)
{
    CFramework *framework = g_framework.load();
    if (!framework) {
        framework = new CFramework;
        g_framework.store(framework);
    }
    return framework;
}

IFramework *GetFramework()
{
    return g_framework.load();
}

void ReleaseFramework()
{
    // The pointer is cleared before the teardown, so code that runs while documents close already
    // gets null from GetFramework(). A second call finds null and returns.
    CFramework *framework = g_framework.exchange(nullptr);
    if (!framework)
        return;
    // Engines stop before the documents close (pages, their stacks and objects);
    // the engines the pages hand back are deleted before the framework returns.
    framework->stopAllPrograms();
    delete framework;
    CUndoRedo::GetInstance()->clear();
    // Objects given to deleteLater() would otherwise wait for an event loop that may not run again
    // at shutdown. Sending the deferred deletes needs an application object, hence the test.
    if (QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

CFramework::CFramework() = default;

void CFramework::stopAllPrograms()
{
    for (CDocument *document : qAsConst(m_documents))
        document->stopPrograms();
}

// ~CFramework closes the documents: FrameworkDocuments.cpp.

CFramework *CFramework::instance()
{
    return g_framework.load();
}

// Appends the name of a start-up call to the list getStartupSequence() answers. Repeated calls
// appear repeatedly and in call order, so the list is a trace and not a set.
void CFramework::recordStartup(const char *operation)
{
    m_startup.sequence.append(QLatin1String(operation));
}

IDocument *CFramework::currentDocumentOrNull()
{
    return m_currentDocument;
}

// --- start-up configuration -----------------------------------------------------

void CFramework::setVersion(const QString &version)
{
    recordStartup("setVersion");
    m_startup.version = version;
}

QString CFramework::getVersion()
{
    return m_startup.version;
}

void CFramework::setDesktopSize(int w, int h)
{
    recordStartup("setDesktopSize");
    m_startup.desktopSize = QSize(w, h);
}

QSize CFramework::getDesktopSize()
{
    return m_startup.desktopSize;
}

void CFramework::setStartupIntOption(int value)
{
    recordStartup("setStartupIntOption");
    m_startup.intOption = value;
}

int CFramework::startupIntOption()
{
    return m_startup.intOption;
}

// Without a callback createObject() answers null for the kinds the framework does not make itself.
// The pointer is stored as given, so the callback must outlive the calls made through it.
void CFramework::setObjectCallback(IKvCallback *callback)
{
    recordStartup("setObjectCallback");
    m_services.objectCallback = callback;
}

IKvCallback *CFramework::getObjectCallback()
{
    return m_services.objectCallback;
}

void CFramework::setPathCallback(PathCallback callback)
{
    recordStartup("setPathCallback");
    m_services.pathCallback = callback;
}

IFramework::PathCallback CFramework::getPathCallback()
{
    return m_services.pathCallback;
}

void CFramework::setValueCallback(ValueCallback callback)
{
    recordStartup("setValueCallback");
    m_services.valueCallback = callback;
}

IFramework::ValueCallback CFramework::getValueCallback()
{
    return m_services.valueCallback;
}

// getScale() answers sx alone; sy is stored beside it, and the factor of setHeightScale() is a
// third, independent value.
void CFramework::setScale(float sx, float sy)
{
    recordStartup("setScale");
    m_startup.scaleX = sx;
    m_startup.scaleY = sy;
}

float CFramework::getScale()
{
    return m_startup.scaleX;
}

void CFramework::setHeightScale(float scale)
{
    recordStartup("setHeightScale");
    m_startup.heightScale = scale;
}

float CFramework::getHeightScale()
{
    return m_startup.heightScale;
}

void CFramework::setStartupRealOption(double value)
{
    recordStartup("setStartupRealOption");
    m_startup.realOption = value;
}

double CFramework::startupRealOption()
{
    return m_startup.realOption;
}

void CFramework::setDefaultFont(const QString &family, int pointSize)
{
    recordStartup("setDefaultFont");
    m_startup.fontFamily = family;
    // A size of 0 or less changes the family and keeps the earlier size: 12 followed by a call
    // with 0 stays 12. QFont does not accept point sizes below 1.
    if (pointSize > 0)
        m_startup.fontPointSize = pointSize;
}

QFont CFramework::getDefaultFont()
{
    QFont font;
    // Without a configured family the QFont keeps the application's default one, so
    // getUiFontFamily() has a name to answer even before setDefaultFont() was called.
    if (!m_startup.fontFamily.isEmpty())
        font.setFamily(m_startup.fontFamily);
    font.setPointSize(m_startup.fontPointSize);
    return font;
}

void CFramework::getDefaultTextFont(QString &family, int &pointSize)
{
    family = getDefaultFont().family();
    pointSize = m_startup.fontPointSize;
}

bool CFramework::start(bool a, bool b)
{
    recordStartup("start");
    // The undo facade brings its scratch stack and reports history changes to the sink.
    CUndoRedo::GetInstance();
    m_tools.operationCode = OP_SELECT;
    m_startup.started = true;
    return true;
}

void CFramework::setStartupFlagOption(bool value)
{
    recordStartup("setStartupFlagOption");
    m_startup.flagOption = value;
}

bool CFramework::startupFlagOption()
{
    return m_startup.flagOption;
}

void CFramework::setPhysicalDpi(double x, double y)
{
    recordStartup("setPhysicalDpi");
    m_startup.physicalDpi = QPointF(x, y);
}

QPointF CFramework::getPhysicalDpi()
{
    return m_startup.physicalDpi;
}

QStringList CFramework::getStartupSequence()
{
    return m_startup.sequence;
}

// --- services and hooks ---------------------------------------------------------

void CFramework::setAppSetting(IAppSetting *setting)
{
    m_services.appSetting = setting;
}

IAppSetting *CFramework::getAppSetting()
{
    return m_services.appSetting;
}

void CFramework::setNotifySink(IFrameworkNotify *sink)
{
    m_services.sink = sink;
}

IFrameworkNotify *CFramework::getNotifySink()
{
    return m_services.sink;
}

void CFramework::setNamedProperty(const QString &key, const QVariant &value)
{
    m_services.namedProperties.insert(key, value);
}

QVariant CFramework::getNamedProperty(const QString &key)
{
    return m_services.namedProperties.value(key);
}

void CFramework::setSkinPath(const QString &plainPath)
{
    m_services.skinPath = plainPath;
}

QString CFramework::getSkinPath()
{
    return m_services.skinPath;
}

void CFramework::setResourcePath(const QString &key, const QString &path)
{
    m_services.resourceFiles.insert(key, path);
}

QString CFramework::getResourceFile(const QString &key)
{
    // Looks in the table filled by setResourcePath(). getResourcePath() does not use that table;
    // it asks the path callback by number.
    return m_services.resourceFiles.value(key);
}

QString CFramework::getResourcePath(unsigned kind)
{
    return m_services.pathCallback ? m_services.pathCallback(kind) : QString();
}

QString CFramework::translate(const QString &id, const QString &def)
{
    return CKVLocalizeManager::GetInstance()->getString(id, def);
}

QString CFramework::getUiFontFamily()
{
    return getDefaultFont().family();
}

void CFramework::setView(QGraphicsView *view)
{
    m_services.view = view;
}

QGraphicsView *CFramework::getView()
{
    return m_services.view;
}

void CFramework::onMainWindowClosing()
{
    // Pending edits are not ended here yet.
    stopAllPrograms();
    // The engines are stopped while the view is still set; afterwards getView() answers null. The
    // documents themselves are not closed here.
    m_services.view = nullptr;
}

bool CFramework::getStartupMap(QVariantMap &map)
{
    // There is no recovery store: nothing to reopen.
    map.clear();
    return false;
}

void CFramework::getScribbleMarginUnits(int &a, int &b)
{
    a = 1;
    b = 1;
}

void CFramework::setEnabled(bool enabled)
{
    m_view.enabled = enabled;
}

bool CFramework::isEnabled()
{
    return m_view.enabled;
}

// Suspensions nest by counting. After two calls with true, the first false only lowers the count
// from 2 to 1; the second reaches 0 and sends the held notices. A false without a matching true is
// ignored, so the count never goes negative.
void CFramework::setUpdatesSuspended(bool suspended)
{
    if (suspended) {
        ++m_view.updatesSuspended;
        return;
    }
    if (m_view.updatesSuspended == 0 || --m_view.updatesSuspended > 0)
        return;
    // The layer notices held meanwhile go out once each.
    const QList<int> held = std::exchange(m_view.deferredLayerNotices, {});
    // Held notices are dropped when no sink is set. The member list is already empty here, so a
    // handler that suspends updates again starts a fresh list and cannot disturb the loop.
    if (!m_services.sink)
        return;
    for (int slot : held) {
        if (slot == LAYER_NOTICE_LIST)
            m_services.sink->layerListChanged(0);
        else if (slot == LAYER_NOTICE_OBJECTS)
            m_services.sink->objectListChanged(nullptr);
        else
            m_services.sink->refreshLayers();
    }
}

bool CFramework::isUpdatesSuspended()
{
    return m_view.updatesSuspended > 0;
}

int CFramework::reportProgress(int param, int percent, int type)
{
    // Without a window nobody can cancel.
    if (!m_services.sink)
        return PROGRESS_STATE_GO_ON;
    return m_services.sink->progressNotice(param, percent, type);
}

// Climbs from the item through its parents and answers the nearest one that is a framework object,
// the item itself included. A hit on a child item thus finds the object it belongs to; the answer
// is null when no ancestor qualifies.
CKVRootObject *CFramework::objectFromItem(QGraphicsItem *item)
{
    for (; item; item = item->parentItem()) {
        if (auto *obj = dynamic_cast<CKVRootObject *>(item))
            return obj;
    }
    return nullptr;
}

IKvPage *CFramework::pageOfObject(CKVRootObject *obj)
{
    return obj ? obj->getBelongPage() : nullptr;
}

QPointF CFramework::getMouseScenePos()
{
    return m_view.mouseScenePos;
}

void CFramework::reportMouseScenePos(const QPointF &pos)
{
    m_view.mouseScenePos = pos;
}

bool CFramework::isUndoRedoRunning()
{
    return CUndoRedo::GetInstance()->isUndoRedoRunning();
}

// Documents, page navigation and the canvas zoom: FrameworkDocuments.cpp.

// --- tools and parameters -----------------------------------------------------------

int CFramework::getOperationCode()
{
    return m_tools.operationCode;
}

// setOperationCode: FrameworkDocuments.cpp (a switch ends the page's pending edit).

QString CFramework::getGlobalParam(const QString &key)
{
    return m_tools.globalParams.value(key);
}

void CFramework::setGlobalParam(const QString &key, const QString &value)
{
    // The old value must be read before the insert, because the warp handling reacts to the change
    // away from show and not to the new value alone.
    const QString before = m_tools.globalParams.value(key);
    m_tools.globalParams.insert(key, value);
    // The free-warp grid closing: the pictures that showed it keep their bend,
    // or drop it when the warp was cancelled ("cancel").
    if (key == QLatin1String(GlobalParam::WarpState) && before == QLatin1String("show") && value != before) {
        // Cancel sends false; other values, the empty one included, send true. Setting show again
        // sends nothing.
        const QVariantList keep{value != QLatin1String("cancel")};
        // The command goes to each picture object on the pages of every document, whether or not
        // it took part in the warp, so the picture kind itself must decide whether it applies.
        for (IDocument *document : documents()) {
            for (IKvPage *page : document->pages()) {
                for (CKVRootObject *obj : page->getAllObjects()) {
                    if (obj->GetType() == OT_IMAGE)
                        obj->execCommand(QStringLiteral("free_warp_closed"), keep);
                }
            }
        }
    }
}

QVariantMap CFramework::getToolParams()
{
    return m_tools.toolParams;
}

// Merging overwrites the keys given and leaves the others, so it cannot remove a key. Without
// merge the map is replaced as a whole, and an empty one clears it.
void CFramework::setToolParams(const QVariantMap &params, bool merge)
{
    if (!merge) {
        m_tools.toolParams = params;
        return;
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_tools.toolParams.insert(it.key(), it.value());
}

// Answers a reference into the framework's own state: writes through it take effect at once and
// without a notice, and it must not be used after ReleaseFramework().
ToolParamBlock &CFramework::getToolParamBlock()
{
    return m_tools.paramBlock;
}

// An invalid colour is ignored, so the kind keeps its former one. For a kind never set
// getPenColor() answers an invalid QColor.
void CFramework::setPenColor(const QColor &colour, int kind)
{
    if (colour.isValid())
        m_tools.penColors.insert(kind, colour);
}

QColor CFramework::getPenColor(int kind)
{
    return m_tools.penColors.value(kind);
}

// Widths of 0 or less are ignored, which leaves 0 free for getPenWidth() to mean that the kind has
// no width yet.
void CFramework::setPenWidth(int width, int kind)
{
    if (width > 0)
        m_tools.penWidths.insert(kind, width);
}

int CFramework::getPenWidth(int kind)
{
    return m_tools.penWidths.value(kind, 0);
}

void CFramework::setArtPenImages(const QList<QImage> &images)
{
    m_tools.artPenImages = images;
}

QList<QImage> CFramework::getArtPenImages()
{
    return m_tools.artPenImages;
}

bool CFramework::setDefaultSpecialProperty(int type, int id, QDataStream &stream, bool b)
{
    // The framework's own kinds take no per-type defaults yet.
    if (isFrameworkKind(type) || isFrameworkInternalType(type))
        return false;
    IKvCallback *callback = m_services.objectCallback;
    return callback && callback->setDefaultSpecialProperty(type, id, stream);
}

// Painter hooks: FrameworkPainter.cpp.

// --- objects ----------------------------------------------------------------------

CKVRootObject *CFramework::createObject(int type, int kind, bool isNew, IKvPage *page)
{
    // obj stays null for an internal kind other than the two made here, and for outside kinds when
    // no callback is set, so callers have to test the result.
    CKVRootObject *obj = nullptr;
    if (type == OT_EFFECTLAYER)
        obj = createObject_EffectLayer(0, kind, isNew);
    else if (type == OT_GROUP)
        obj = createObject_group(0, kind, isNew);
    else if (!isFrameworkInternalType(type) && m_services.objectCallback)
        obj = m_services.objectCallback->createObject(type, unsigned(kind), isNew, page);
    // The object knows its page; adding it is the caller's step.
    if (obj && page)
        obj->setBelongPage(page);
    return obj;
}

// The picture kind is made by the object factory like every outside kind, then
// filled; an object that refuses the pixels is released again.
CKVRootObject *CFramework::createImageObject(int type, const QImage &image, int kind, bool isNew,
                                             IKvPage *page)
{
    if (image.isNull())
        return nullptr;
    CKVRootObject *obj = createObject(type, kind, isNew, page);
    if (obj && !obj->loadFromImage(image)) {
        obj->Release();
        return nullptr;
    }
    return obj;
}

// The cast to the base reference selects the QImage overload; passing image as it is would pick
// this overload again and recurse without end.
CKVRootObject *CFramework::createImageObject(int type, const QImageEx &image, int kind, bool isNew,
                                             IKvPage *page)
{
    // Handed on as the QImage it is: the picture kind keeps its extras.
    return createImageObject(type, static_cast<const QImage &>(image), kind, isNew, page);
}

CKVRootObject *CFramework::createImageObject(int type, const QString &path, int kind, bool isNew,
                                             IKvPage *page)
{
    if (path.isEmpty())
        return nullptr;
    CKVRootObject *obj = createObject(type, kind, isNew, page);
    if (obj && !obj->loadFromFile(path)) {
        obj->Release();
        return nullptr;
    }
    return obj;
}

CKVRootObject *CFramework::createBubbleObject(int kind)
{
    return createObject(OT_BUBBLE, kind, true, nullptr);
}

bool CFramework::copyObjects(const QList<CKVRootObject *> &objs)
{
    return CObjectClipboard::copy(objs);
}

bool CFramework::copyImage(const QImage &image)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (image.isNull() || !clipboard)
        return false;
    clipboard->setImage(image);
    return true;
}

int CFramework::pasteObjects(IKvPage *page, const QPointF &pos, QList<CKVRootObject *> &out)
{
    return CObjectClipboard::paste(page, pos, out);
}

void CFramework::lockObjects(const QList<CKVRootObject *> &objs, bool lock)
{
    // Not one undo step yet: each object records its own.
    for (CKVRootObject *obj : objs) {
        if (obj)
            obj->setLocked(lock, true, true);
    }
}

void CFramework::mirror(CKVRootObject *obj)
{
    if (obj)
        obj->setMirror(!obj->isMirror(), true);
}

void CFramework::flip(CKVRootObject *obj)
{
    if (obj)
        obj->setFlip(!obj->isFlip(), true);
}

// setPageBackground: FrameworkDocuments.cpp.

void CFramework::previewChanged(CKVRootObject *obj)
{
    // The layer thumbnail is not re-rendered before the notice yet.
    auto *base = dynamic_cast<CBaseObject *>(obj);
    // The notice needs a CBaseObject, so objects of other classes, like a null obj, pass without
    // one.
    if (base && m_services.sink)
        m_services.sink->objectPropertyNotice(base, PN_PREVIEW, QString());
}

// --- undo, zoom, navigation -------------------------------------------------------

bool CFramework::canUndo()
{
    return CUndoRedo::GetInstance()->canUndo();
}

bool CFramework::canRedo()
{
    return CUndoRedo::GetInstance()->canRedo();
}

void CFramework::undo()
{
    CUndoRedo::GetInstance()->undo();
}

void CFramework::redo()
{
    CUndoRedo::GetInstance()->redo();
}

// Each call needs a matching endUndoGroup() to close the macro it opens.
void CFramework::beginUndoGroup(const QString &nameKey)
{
    CUndoRedo::GetInstance()->beginMacro(nameKey);
}

void CFramework::endUndoGroup()
{
    CUndoRedo::GetInstance()->endMacro();
}

float CFramework::getZoom()
{
    return m_view.zoom;
}

void CFramework::setZoom(float zoom, bool fromWheel)
{
    // Infinity would pass the test for positive values and needs the explicit check. A rejected
    // zoom leaves the former one in place.
    if (qIsFinite(zoom) && zoom > 0)
        m_view.zoom = zoom;
}

void CFramework::beginPinch()
{
    ++m_view.pinchDepth;
}

// An end without a beginning is ignored; a depth of -1 would make the next beginPinch() arrive at
// 0, as if no pinch were running.
void CFramework::endPinch()
{
    if (m_view.pinchDepth > 0)
        --m_view.pinchDepth;
}
