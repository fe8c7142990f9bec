/*
 * Routes the panels' parameter maps to the page's selection object or to the selected picture, and
 * starts the selection tools. setParamForImageSelect chooses the target by "type" and "action";
 * applyToolParams sets the fitting cursor and writes the serialised map to that object. Selection
 * settings are also merged into m_store, from which reapplySelectionParams sends them again when
 * doInsertSelection starts the tool. Shapes follow after a short timer, so the delayed steps look
 * at the current page again before they act. The other methods check whether selection and picture
 * suit a command, or pass work to the host.
 */
#include "canvas/PixelSelectionController.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/KeyCommandController.h"
#include "canvas/PixelSelectionHost.h"
#include "kvobjects/SvgObjects.h"
#include "ui/PopupTool.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/UtilFunction.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <kvpainter/IKvControllerApi.h>

#include <QBuffer>
#include <QDataStream>
#include <QTimer>

namespace {

// The property number under which an object takes a serialised QVariantMap of tool parameters.
constexpr int kIsToolParams = 203;
constexpr int kIsOpGraffito = 303;
constexpr int kIsOpSelection = 302;
constexpr int kIsOpBezierPen = 306;
constexpr int kIsOpShapes = 307;
// The delayed step runs from the event loop, thus after the starting method has returned and its
// stored parameters and signals have gone out.
constexpr int kIsDeferredShapeMs = 200;
constexpr int kIsSmallestMatting = 32;
constexpr int kIsLargestFilling = 4096;

QString isText(const char *key, const char *fallback)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(fallback));
}

} // namespace

// The host is not owned and is used without null checks, so it must outlive the controller.
CPixelSelectionController::CPixelSelectionController(IPixelSelectionHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CPixelSelectionController::~CPixelSelectionController() = default;

// --- the parameter store -------------------------------------------------------------

void CPixelSelectionController::mergeImageSelectParams(const QVariantMap &update)
{
    // Merges two levels deep. With {"selection": {"mode": "new", "size": 5}} stored, an update
    // {"selection": {"mode": "add"}} leaves mode "add" and size 5. A value that is not a map
    // counts as an empty one and adds nothing.
    for (auto it = update.cbegin(); it != update.cend(); ++it) {
        QVariantMap merged = m_store.value(it.key()).toMap();
        const QVariantMap incoming = it.value().toMap();
        for (auto in = incoming.cbegin(); in != incoming.cend(); ++in)
            merged.insert(in.key(), in.value());
        m_store.insert(it.key(), merged);
    }
}

QVariantMap CPixelSelectionController::imageSelectParams() const
{
    return m_store;
}

QVariantMap CPixelSelectionController::lastImageSelectParams() const
{
    return m_lastParams;
}

QString CPixelSelectionController::lastSelectionShapeKey() const
{
    return m_lastShapeKey;
}

QString CPixelSelectionController::getSelectionSubType() const
{
    IFramework *framework = m_host->framework();
    // Without a framework the text is empty, which reapplySelectionParams treats as "not move".
    return framework ? framework->getGlobalParam(QStringLiteral("key_selection")) : QString();
}

// --- routing ---------------------------------------------------------------------------

bool CPixelSelectionController::setParamForImageSelect(const QVariantMap &params)
{
    // Recorded before any routing, so lastImageSelectParams also answers maps that found no
    // target.
    m_lastParams = params;
    const QString type = params.value(QStringLiteral("type")).toString();
    CKVRootObject *selected = m_host->getSelectedObject();
    IFramework *framework = m_host->framework();
    // The framework gets the map for every type, whatever is decided below.
    if (framework)
        framework->setToolParams(params, true);

    QString action;
    // Set for "select" actions that are meant for the selected object instead of the selection
    // itself.
    bool toObject = false;
    if (type == QLatin1String("select")) {
        action = params.value(QStringLiteral("action")).toString();
        // Actions that go to the selection object, as an empty action does. The texts are compared
        // exactly, so "canvs_crop" has to match what the sender writes.
        static const QStringList kept{QStringLiteral("move"),       QStringLiteral("cancel"),
                                      QStringLiteral("reverse"),    QStringLiteral("canvs_crop"),
                                      QStringLiteral("inflate_selection"), QStringLiteral("feather_selection")};
        if (!action.isEmpty() && !kept.contains(action)) {
            if (action == QLatin1String("create_mask")) {
                const bool made = selectCustomMask();
                // The mere presence of "msgbox" turns the toast into an info box; its value is not
                // read.
                m_host->showQmlMessage(isText("IDS_MSGBOX_INFO_TITLE", "tip"),
                                       made ? isText("IDS_CREATE_CUSTOM_MASK_SUCCESS", "successed for create custom mask")
                                            : isText("IDS_CREATE_CUSTOM_MASK_FAIL", "filed for create custom mask"),
                                       params.contains(QStringLiteral("msgbox")) ? QStringLiteral("info")
                                                                                 : QStringLiteral("toast"),
                                       true);
                return true;
            }
            // "duplicate" is a copy of the selection only while no object is selected; otherwise
            // it goes on to the object below.
            if (action == QLatin1String("union_copy") || (action == QLatin1String("duplicate") && !selected)) {
                CKVAppSetting *setting = CKVAppSetting::GetInstance();
                const bool addSelected = setting->getAddObjSelected();
                // Switched off for the time of the copy and put back right after, so the user's
                // own choice survives. An early return between the two calls would lose it.
                setting->setAddObjSelected(false, false);
                m_host->copySelectionImage(true);
                setting->setAddObjSelected(addSelected, false);
                return true;
            }
            toObject = true;
        }
        if (!toObject) {
            // A move is noted in "key_selection" and not in the store; reapplySelectionParams
            // looks there to send the move again.
            if (action == QLatin1String("move")) {
                if (framework)
                    framework->setGlobalParam(QStringLiteral("key_selection"), QStringLiteral("move"));
            } else {
                // The whole map is stored, its action included, which is why
                // reapplySelectionParams clears the action before sending it again.
                mergeImageSelectParams({{QStringLiteral("selection"), params}});
            }
            IKvPage *page = m_host->currentPage();
            if (!page)
                return false;
            // A page without a selection object still answers true; only a missing page answers
            // false.
            if (CKVRootObject *selection = page->getSelectionObject())
                applyToolParams(selection, params);
            return true;
        }
    } else if (type == QLatin1String("erase")) {
        if (CKVGraphicsView *view = m_host->currentView())
            view->resetDocumentMode(0);
    } else if (type == QLatin1String("graffito")) {
        if (CKVGraphicsView *view = m_host->currentView())
            view->resetDocumentMode(0);
        if (framework)
            framework->setOperationCode(kIsOpGraffito, false, 0);
        m_host->activateImageEditing(true);
        const QString penType = params.value(QStringLiteral("pen_type")).toString();
        if (CKeyCommandController::isRetouchBrush(penType)) {
            if (framework) {
                // Kept where the brush reads them when it comes back.
                IKvControllerApi *brush = m_host->brushController();
                // Must be read before "painter_brush_tools" is set to "false" below. When a second
                // retouch pen follows the first, the parameter is already "false", so the retouch
                // values do not overwrite the painting values that were kept.
                if (framework->getGlobalParam(QStringLiteral("painter_brush_tools")) == QLatin1String("true") && brush)
                    m_host->keepBrushParams(brush->getBrushParams());
                framework->setGlobalParam(QStringLiteral("painter_use_brush"), QStringLiteral("true"));
                // CPenController::setParamForPainter reads this text too: with "false" it files a
                // new radius as tool size, not as painter radius.
                framework->setGlobalParam(QStringLiteral("painter_brush_tools"), QStringLiteral("false"));
            }
            m_host->applyRetouchBrushParams(params, penType);
            return true;
        }
        if (framework) {
            framework->setGlobalParam(QStringLiteral("painter_use_brush"), QStringLiteral("false"));
            // Asked again because image editing was activated in between; the operation is set a
            // second time only if it is no longer 303.
            if (framework->getOperationCode() != kIsOpGraffito)
                framework->setOperationCode(kIsOpGraffito, true, 0);
        }
    }

    if (selected && selected->GetType() == OT_IMAGE) {
        // Deleting and duplicating work on the picture's pixels under the
        // page's selection, which the selection object holds.
        IKvPage *page = m_host->currentPage();
        CKVRootObject *selection = page ? page->getSelectionObject() : nullptr;
        if (selection && page->hasSelectionRegion()
            && (action == QLatin1String("delete") || action == QLatin1String("duplicate"))) {
            applyToolParams(selection, params);
            return true;
        }
        // The action is filled in for type "select" only, so erasing, graffito and other types
        // reach the picture here even while a selection region exists.
        applyToolParams(selected, params);
        return true;
    }
    // Reached only without a selected picture: another object can be converted first, and with
    // nothing selected the user is told to choose an image.
    if (action == QLatin1String("delete")) {
        if (selected) {
            const int answer = m_host->showMessage(isText("IDS_MSGBOX_INFO_TITLE", "info"),
                                                   isText("IDS_MSGINFO_CONVERTTOIMAGEOBJECT_WARNING", "convert to image"),
                                                   QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
            // Only answer 0 converts. The deletion is not carried on afterwards; it takes a new
            // command on the converted picture.
            if (answer == 0)
                m_host->convertToImage();
        } else {
            m_host->showQmlMessage(isText("IDS_MSGBOX_WARN_TITLE", "Title"),
                                   isText("IDS_PLEASE_SELECT_IMAGE", "Please select one image"),
                                   QStringLiteral("warning"), true);
        }
    }
    // False says that the map was written to no object, also when a message was shown or a
    // conversion was started.
    return false;
}

// Sets the cursor that fits the parameters, then writes the map to the object. It neither stores
// the map nor informs the framework, so callers can use it to go around setParamForImageSelect.
void CPixelSelectionController::applyToolParams(CKVRootObject *object, const QVariantMap &params)
{
    if (!object)
        return;
    QByteArray bytes;
    {
        // The inner block ends the stream before the bytes are used.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << params;
    }
    const QString type = params.value(QStringLiteral("type")).toString();
    const int size = params.value(QStringLiteral("size")).toInt();
    if (type == QLatin1String("liquefy") && size > 0) {
        m_host->setCursorName(QStringLiteral("liquefy") + QString::number(size));
        const float scale = float(m_host->viewScale());
        // The size is a radius in picture units: 20 at a view scale of 1.5 gives a cursor 60
        // pixels wide. The cursor name set above carries the unscaled size, "liquefy20".
        const int diameter = int(2.0f * float(size) * scale);
        if (CKVGraphicsView *view = m_host->currentView())
            view->viewport()->setCursor(QCursor(UtilFunction::createBrushCursor(diameter)));
    }
    int width = params.contains(QStringLiteral("erase_pen_size")) ? params.value(QStringLiteral("erase_pen_size")).toInt()
                                                                  : 0;
    // "pen_width" wins when a map holds both sizes.
    if (params.contains(QStringLiteral("pen_width")))
        width = params.value(QStringLiteral("pen_width")).toInt();
    if ((type == QLatin1String("erase") || type == QLatin1String("graffito")) && width > 0)
        m_host->createPenCursor(width, false);
    const QString action = params.value(QStringLiteral("action")).toString();
    if (action == QLatin1String("move"))
        m_host->setToolCursor(QStringLiteral("moveshape"), 0);
    const bool duplicate = action == QLatin1String("duplicate");
    // The begin and end calls have to stay paired around SetSpecialProperty, so nothing between
    // them may return early.
    if (duplicate)
        m_host->beginLayerCommand(m_host->currentPage());
    object->SetSpecialProperty(kIsToolParams, bytes, false);
    if (duplicate)
        m_host->endLayerCommand(m_host->currentPage());
}

void CPixelSelectionController::reapplySelectionParams()
{
    if (m_store.contains(QStringLiteral("selection"))) {
        // A copy, but setParamForImageSelect merges it back for type "select", so the changes made
        // here reach the store as well.
        QVariantMap p = m_store.value(QStringLiteral("selection")).toMap();
        if (getSelectionSubType() == QLatin1String("move")) {
            setParamForImageSelect({{QStringLiteral("type"), QStringLiteral("select")},
                                    {QStringLiteral("action"), QStringLiteral("move")}});
        } else {
            // Without this a stored action such as "reverse" would run again each time the tool is
            // started.
            p.insert(QStringLiteral("action"), QString());
            // "all" is not repeated on a restart; the tool comes back with "new".
            if (p.value(QStringLiteral("mode")).toString() == QLatin1String("all"))
                p.insert(QStringLiteral("mode"), QStringLiteral("new"));
            setParamForImageSelect(p);
        }
    }
    // Sent even when nothing was stored.
    emit notifySelectionOperateChanged();
}

// --- commands ----------------------------------------------------------------------------

void CPixelSelectionController::invertCanvasSelection()
{
    IKvPage *page = m_host->currentPage();
    // Goes to the selection object directly: "selection_invert" is not among the kept actions, so
    // setParamForImageSelect would pass it to the selected object.
    if (CKVRootObject *selection = page ? page->getSelectionObject() : nullptr)
        applyToolParams(selection, {{QStringLiteral("type"), QStringLiteral("select")},
                                    {QStringLiteral("action"), QStringLiteral("selection_invert")}});
}

void CPixelSelectionController::setParamForPhantomSelect(const QVariantMap &params)
{
    CKVRootObject *selected = m_host->getSelectedObject();
    if (!selected)
        return;
    // The record is changed only when an object is selected, so it and the object get the same
    // attributes.
    m_host->setPhantomAttribute(params);
    selected->setAllAttributes(params, false);
}

bool CPixelSelectionController::showEmptySelection()
{
    CKVRootObject *selected = m_host->getSelectedObject();
    if (!selected)
        return false;
    QImageEx image;
    QRect rect;
    const bool answered = selected->getObjectSelectionBouding(image, rect);
    // Empty if the object says so itself, or if it answered the query with neither pixels nor an
    // area. A query it did not answer does not count as empty.
    if (selected->isEmpty() || (answered && image.isNull() && rect.isEmpty())) {
        m_host->showMessage(isText("IDS_MSGBOX_INFO_TITLE", "info"),
                            isText("IDS_TEXT_SELECTION_IS_EMPTY", "selection is empty!"), QStringLiteral("OK"),
                            QStringLiteral("WARNING"));
        // True means that the user has been warned and the caller should stop; without a selected
        // object the answer is false and no message appears.
        return true;
    }
    return false;
}

void CPixelSelectionController::showMoreSelection(const QString &tooltype)
{
    CPopupTool *popup = m_host->popupTool();
    // A popup already on screen is left where it is, with its present shape.
    if (!popup || m_host->isProgramRunning() || m_host->pageIndex() == 0 || popup->isVisible())
        return;
    popup->setSelectionShape(tooltype);
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float hr = setting->getObjectHeightRatio();
    const float wr = setting->getObjectWidthRatio();
    const int top = setting->getLayoutState().value(QStringLiteral("top"), 80).toInt();
    int offset = 0;
    // The offset leads down the tool bar to the button the popup belongs to; an unknown tool type
    // stays at 0. With a height ratio of 1 and top 80, "LASSO" gives y = 92 + 84 = 176.
    if (tooltype == QLatin1String("SELECTION"))
        offset = int(hr * 40);
    else if (tooltype == QLatin1String("LASSO"))
        offset = int(hr * 84);
    else if (tooltype == QLatin1String("POLYGON"))
        offset = int(hr * 128);
    else if (tooltype == QLatin1String("ADJUSTPEN"))
        offset = int(hr * 60) * 6;
    else if (tooltype == QLatin1String("DEFORMTOOL"))
        offset = int(hr * 10 + int(hr * 48) * 11);
    const int x = int(wr * 50);
    int y = int(hr * 12 + int(hr * top)) + offset;
    if (CKVGraphicsView *view = m_host->currentView()) {
        const QRect area = view->geometry();
        // A popup that would pass the view's lower edge is moved up to end there. For a view at y
        // 80 with height 600 and a popup 300 high, y 630 becomes 380.
        if (y + popup->height() > area.y() + area.height())
            y = area.y() + area.height() - popup->height();
    }
    popup->move(m_host->mapToGlobal(QPoint(x, y)));
    popup->show();
}

// Answers -1 when nothing stands in the way, and also without a page. 0 means no selection, 1 not
// exactly one selected picture, 2 a picture that the selection does not touch, 3 a picture too
// large for filling, 4 a selection too small for matting.
int CPixelSelectionController::checkImageSelectionState(const QString &strLabel)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return -1;
    const QRect selection = page->getSelectionRect();
    if (selection.width() == 0 || selection.height() == 0)
        return 0;
    // Matting depends on the selection alone, so it is decided before the selected objects are
    // looked at. A side of 32 is still too small; 33 passes.
    if (strLabel == QLatin1String("AIIntelligentMatting"))
        return selection.width() <= kIsSmallestMatting || selection.height() <= kIsSmallestMatting ? 4 : -1;
    const QList<CKVRootObject *> objects = page->getSelectedObjects();
    if (objects.size() != 1 || !objects.first() || objects.first()->GetType() != OT_IMAGE)
        return 1;
    CKVRootObject *image = objects.first();
    // The image's rotation is not baked into its pixels yet: its turned outline is used.
    const QRect bounds = image->getRotateObjPos().boundingRect().toAlignedRect();
    // The selection is given relative to the page and the picture in the scene. On a page whose
    // corner lies at (100, 0), a selection at (10, 10) is compared at (110, 10).
    const QRect selectionInScene = selection.translated(page->getRect().topLeft().toPoint());
    if (!bounds.intersects(selectionInScene))
        return 2;
    // Measured on the upright box around the turned outline: a picture of 4000 by 4000 turned by
    // 45 degrees is about 5657 wide and answers 3, though unturned it would pass.
    if (strLabel == QLatin1String("AiRecognitionFilling")
        && (bounds.width() > kIsLargestFilling || bounds.height() > kIsLargestFilling))
        return 3;
    return -1;
}

// --- starting the tools ------------------------------------------------------------------

void CPixelSelectionController::doInsertSelection(const QString &shapekey, bool generate_polygon,
                                                  const QString &shapetype, bool offSignal)
{
    m_lastShapeKey = shapekey;
    // Without a shape key the popup lets the user choose one, and the tool is started all the
    // same.
    if (shapekey.isEmpty())
        showMoreSelection(QStringLiteral("SELECTION"));
    CKVRootObject *selected = m_host->getSelectedObject();
    const bool imageSelected = selected && selected->GetType() == OT_IMAGE;
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    if (CKVRootObject *selection = page->getSelectionObject()) {
        if (!shapekey.isEmpty()) {
            // The page pointer is compared with the current page before it is used, so a page
            // closed during the delay is never touched. With this as context object, the timer's
            // step is dropped if the controller is destroyed first.
            QTimer::singleShot(kIsDeferredShapeMs, this, [this, shapekey, page, selection] {
                // Only while that page is current and keeps that selection object.
                if (m_host->currentPage() == page && page->getSelectionObject() == selection)
                    applyToolParams(selection, {{QStringLiteral("type"), QStringLiteral("select")},
                                                {QStringLiteral("shape"), shapekey}});
            });
        }
    } else {
        // The page has no selection object yet, so there is nothing to send a shape to. The page
        // is asked to prepare one, and setSelectionShape looks for it when the timer fires.
        page->onSelectionToolWithoutSelection();
        if (IFramework *framework = m_host->framework())
            framework->setOperationCode(kIsOpSelection, true, 0);
        m_host->doAfterToolChanged(kIsOpSelection);
        if (!shapekey.isEmpty())
            QTimer::singleShot(kIsDeferredShapeMs, this, [this, shapekey] { setSelectionShape(shapekey); });
    }
    if (IFramework *framework = m_host->framework()) {
        // Covers the branch where the selection object already existed and the operation was not
        // set.
        if (framework->getOperationCode() != kIsOpSelection)
            framework->setOperationCode(kIsOpSelection, true, 0);
    }
    // Outlines drawn as polygon or with the bezier pen bring their own points, so the stored
    // settings are not sent again and these signals stay silent.
    if (!generate_polygon && shapetype != QLatin1String("bezierpen")) {
        reapplySelectionParams();
        emit objectSelectionChanged(QStringLiteral("selection"));
        emit notifySelectionClicked(shapekey);
        emit notifyObjectSelected(imageSelected);
    }
    if (!shapetype.isEmpty() && !offSignal)
        emit notifySelectToolTypeClicked(shapetype, shapekey);
    m_host->notifyCurrentToolChanged(QStringLiteral("selection"));
    // Gives the keyboard back to the canvas after a click in a panel.
    if (CKVGraphicsView *view = m_host->currentView())
        view->setFocus(Qt::OtherFocusReason);
}

void CPixelSelectionController::setSelectionShape(const QString &shapekey)
{
    IKvPage *page = m_host->currentPage();
    if (!page || shapekey.isEmpty())
        return;
    if (!page->getSelectionObject())
        page->onSelectionToolWithoutSelection();
    // Asked for again, since the page may have made one just now; if there is still none, nothing
    // is changed.
    CKVRootObject *selection = page->getSelectionObject();
    if (!selection)
        return;
    selection->setActionProperty(229, shapekey);
    if (IFramework *framework = m_host->framework()) {
        framework->setGlobalParam(QStringLiteral("current_shape"), shapekey);
        if (framework->getOperationCode() != kIsOpSelection)
            framework->setOperationCode(kIsOpSelection, true, 0);
    }
}

bool CPixelSelectionController::doPaintBucket()
{
    // The method returns before this runs. Page, selection and fill colour are read when the timer
    // fires, so a colour chosen within the delay is the one used.
    QTimer::singleShot(kIsDeferredShapeMs, this, [this] {
        setSelectionShape(QStringLiteral("bucket"));
        // The bucket pours the current fill colour.
        if (IKvPage *page = m_host->currentPage()) {
            if (CKVRootObject *selection = page->getSelectionObject()) {
                const QColor colour = m_host->penAttribute().value(QStringLiteral("fill_color")).value<QColor>();
                // A missing or unreadable colour is not sent, and the selection keeps its former
                // fill.
                if (colour.isValid())
                    applyToolParams(selection, {{QStringLiteral("type"), QStringLiteral("select")},
                                                {QStringLiteral("fill_color"), colour}});
            }
        }
    });
    emit objectSelectionChanged(QStringLiteral("paintbucket"));
    m_host->notifyCurrentToolChanged(QStringLiteral("paintbucket"));
    return true;
}

QColor CPixelSelectionController::colorToCMYK(double c, double m, double y, double k)
{
    // The parts run from 0.0 to 1.0, so (0, 1, 1, 0) is red. Qt answers an invalid colour for
    // values outside that range.
    return QColor::fromCmykF(c, m, y, k, 1.0);
}

bool CPixelSelectionController::selectCustomMask()
{
    return m_host->saveSelectionAsCustomMask();
}

bool CPixelSelectionController::applyCanvasSelectionAction(const QVariantMap &params)
{
    // Content-aware fill needs one picture under a selection: say what is missing.
    if (params.value(QStringLiteral("action")).toString() == QLatin1String("inpaint")) {
        const char *key = nullptr;
        const char *text = nullptr;
        // The empty label leaves out the size limits, so only 0, 1, 2 and -1 can come back; -1
        // goes on to the normal routing.
        switch (checkImageSelectionState(QString())) {
        case 0:
            key = "IDS_LABEL_NON_EXISTENT_SELECTION";
            text = "No selection currently exists. Please use this function after creating the selection.";
            break;
        case 1:
            key = "IDS_LABEL_UNSELECTED_IMAGE";
            text = "This function requires an image object to be selected, please confirm.";
            break;
        case 2:
            key = "IDS_LABEL_SELECTION_EMPTY";
            text = "The current selection is empty. Please confirm whether there are pixels in the selection memory "
                   "and replace them.";
            break;
        default:
            break;
        }
        if (key) {
            m_host->showMessage(isText("IDS_SETUP_MSG_TITLE", "Message"), isText(key, text), QStringLiteral("OK"),
                                QStringLiteral("WARNING"));
            return false;
        }
    }
    return setParamForImageSelect(params);
}

void CPixelSelectionController::createSelectionByShapeOrBezierpen(bool bCreateMask)
{
    IFramework *framework = m_host->framework();
    CKVRootObject *selected = m_host->getSelectedObject();
    if (!framework || !selected || selected->GetType() != OT_SVG
        || (selected->GetSubType() != OT_BEZIER_PEN && selected->GetSubType() != OT_SVG_SHAPE))
        return;
    // Taken before doInsertSelection switches to the selection tool, so that the drawing tool can
    // be brought back at the end.
    const int code = framework->getOperationCode();
    // The object library answers the outline of the object named by its key.
    QByteArray bytes;
    // One buffer carries the key to the library and the points back, hence the return to its start
    // before reading.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream io(&buffer);
    io << selected->getObjectKey();
    if (!kvsvgobj_GetDefaultSpecialProperty(26, io))
        return;
    buffer.seek(0);
    QList<QPointF> points;
    io >> points;
    // An unreadable or empty outline ends here, before the tool or the page's selection has been
    // changed.
    if (io.status() != QDataStream::Ok || points.isEmpty())
        return;
    // The shape key is sent by the timer only, thus after the points below. The type "bezierpen"
    // keeps stored settings from being sent in between.
    doInsertSelection(QStringLiteral("custom_shape"), false, QStringLiteral("bezierpen"), false);
    if (IKvPage *page = m_host->currentPage()) {
        if (CKVRootObject *selection = page->getSelectionObject()) {
            QVariantList list;
            list.reserve(points.size());
            for (const QPointF &p : qAsConst(points))
                list << p;
            const QVariantMap params{{QStringLiteral("type"), QStringLiteral("create_selection")},
                                     {QStringLiteral("points"), list}};
            QByteArray mapBytes;
            {
                QDataStream out(&mapBytes, QIODevice::WriteOnly);
                out << params;
            }
            selection->SetSpecialProperty(kIsToolParams, mapBytes, false);
        }
    }
    // A plain selection stays in the selection tool and announces it. For a mask the user goes
    // back to the bezier pen or shape tool; from any other tool the selection tool remains.
    if (!bCreateMask) {
        framework->setOperationCode(kIsOpSelection, true, 0);
        emit toolTypeChanged(QStringLiteral("bezier_selection"));
    } else if (code == kIsOpBezierPen || code == kIsOpShapes) {
        framework->setOperationCode(code, true, 0);
    }
}

// The AI controller the host hands out relays the action to its panels; a
// host without one tells the user in a message box that nothing was sent.
bool CPixelSelectionController::performCanvasAIAction(const QString &action)
{
    QObject *ai = m_host->aiController();
    // The method is found by name at run time, so this class needs no header of the controller; it
    // must be a slot or invokable and take one QString. The answer tells that the call was made,
    // not that the action succeeded.
    if (ai && ai->metaObject()->indexOfMethod("doPerformAIActions(QString)") >= 0)
        return QMetaObject::invokeMethod(ai, "doPerformAIActions", Qt::DirectConnection, Q_ARG(QString, action));
    // The user chose an entry: say plainly that nothing was sent.
    writeLog(QStringLiteral("canvas menu: the AI action %1 cannot run in this version").arg(action));
    m_host->showMessage(isText("IDS_SETUP_MSG_TITLE", "Message"),
                        isText("IDS_AI_ACTION_UNAVAILABLE",
                               "This AI function cannot run in this version: nothing was sent and the picture is unchanged."),
                        QStringLiteral("OK"), QStringLiteral("WARNING"));
    return false;
}
