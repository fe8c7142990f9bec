/*
 * Switches the canvas tool in three stages: prepareSwitch may refuse, store records the tool and
 * emits the change, and activate sets the framework's operation code and calls the host. The
 * setters that switch keep this order, so a refusal leaves the stored tool as it was. The stored
 * type, the operation code and the framework's "key_selection" value are then read together by
 * checkToolTarget, which weighs them against the selection state from targetState to accept or
 * refuse a pixel tool. The zoom step functions are static and share none of this state.
 */
#include "canvas/ZoToolController.h"

#include "canvas/ZoToolHost.h"

#include <framework/EffectLayerParams.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// Must stay sorted upwards, because nextZoomLevel searches it by halves. The first and last
// entries equal kMinZoom and kMaxZoom.
const float kZoomLevels[] = {0.01f,  0.02f, 0.03f,  0.04f, 0.05f, 0.0625f, 0.0833f, 0.125f, 0.167f,
                             0.25f,  0.333f, 0.5f,  0.667f, 1.0f, 2.0f,    3.0f,    4.0f,   5.0f,
                             6.0f,   7.0f,  8.0f,   12.0f, 16.0f, 32.0f,   64.0f,   128.0f, 200.0f};

float clampZoom(float scale)
{
    // NaN compares false everywhere: it ends at the lower limit.
    if (!(scale >= CZoToolController::kMinZoom))
        return CZoToolController::kMinZoom;
    return std::min(scale, CZoToolController::kMaxZoom);
}

} // namespace

namespace {

struct OperationCode
{
    // Negative when the tool has no code of its own.
    int code;
    bool userChoice;
};

// Several tools share a code, so the code alone does not identify the tool: BUCKETPEN and LASSO
// both give 302, DEFORM and SELECT both give 91.
OperationCode operationOf(int tooltype)
{
    switch (tooltype) {
    case CZoToolController::SELECT:
    case CZoToolController::ARTTEXT:
    case CZoToolController::GRAFFITI:
    case CZoToolController::DEFORM:
    case CZoToolController::BEZIER_PEN:
    case CZoToolController::ZOOMIN:
    case CZoToolController::ZOOMOUT:
        return {91, true};
    case CZoToolController::SELECTION:
    case CZoToolController::LASSO:
    case CZoToolController::POLYGON:
    case CZoToolController::BUCKETPEN:
        return {302, true};
    case CZoToolController::TEXT:
        return {300, false};
    case CZoToolController::ADJUSTPEN:
        return {303, false};
    case CZoToolController::ERASEBRUSH:
        return {305, false};
    case CZoToolController::NEWGRAFFITI:
        return {304, false};
    case CZoToolController::LIQUEFY:
        return {309, false};
    case CZoToolController::CUT_SLICE:
        return {313, true};
    // SIGN, MOVE and both eyedroppers end here.
    default:
        return {-1, false};
    }
}

void setOperationCode(int tooltype)
{
    const OperationCode op = operationOf(tooltype);
    // A tool without a code leaves the previous tool's code in force, so after NEWGRAFFITI a
    // switch to MOVE still finds 304 in the framework.
    if (IFramework *framework = GetFramework(); framework && op.code >= 0)
        framework->setOperationCode(op.code, op.userChoice, 0);
}

// Values of the "adjustpen" parameter that make the adjust pen an eraser.
const QStringList kEraserModes = {QStringLiteral("erase"), QStringLiteral("restore"), QStringLiteral("clean")};

} // namespace

CZoToolController::CZoToolController(QObject *parent)
    : QObject(parent)
{
}

int CZoToolController::getToolType() const
{
    return m_toolType;
}

QVariantMap CZoToolController::getToolParams() const
{
    return m_params;
}

int CZoToolController::operationCodeOf(int tooltype)
{
    return operationOf(tooltype).code;
}

// The range test relies on the enum running without gaps from SELECT to CUT_SLICE; a type added
// after CUT_SLICE needs a new upper bound here.
bool CZoToolController::hasTool(int tooltype)
{
    return tooltype >= SELECT && tooltype <= CUT_SLICE && tooltype != BLANKIMAGE && tooltype != EDU_OBJ
           && tooltype != LOUPE;
}

bool CZoToolController::prepareSwitch(int tooltype)
{
    if (!m_host)
        return true;
    if (tooltype != DEFORM && tooltype != m_toolType) {
        if (tooltype != MOVE)
            m_host->resetImageEditHandles();
        // In move mode the warp panel gets no veto at this point. Leaving DEFORM still calls
        // closeWarp from store, which ignores the answer.
        if (!m_moveMode && !m_host->closeWarp())
            return false;
    }
    // Tested even when the same tool is chosen again. DEFORM is refused outright while a
    // perspective is pending; other tools go on once the host confirms.
    if (m_host->hasPendingPerspective()) {
        if (tooltype == DEFORM)
            return false;
        if (!m_host->confirmPendingPerspective())
            return false;
    }
    return true;
}

void CZoToolController::store(int tooltype, const QVariantMap &params)
{
    if (m_toolType == DEFORM && tooltype != DEFORM && m_host)
        m_host->closeWarp();
    if (m_host)
        m_host->setTextObjectEndEdit();
    // Has to be worked out before m_toolType is overwritten.
    const bool changed = tooltype != m_toolType;
    m_toolType = tooltype;
    m_params = params;
    // The eyedropper is left out so that the previous tool survives it: TEXT followed by STRAWTOOL
    // gives m_toolType 21 and m_previousType 6. For other tools, both pairs of fields end up
    // equal.
    if (tooltype != STRAWTOOL) {
        m_previousType = tooltype;
        m_previousParams = params;
    }
    if (m_host)
        m_host->resetMouseState();
    // Emitted after the fields are set, so directly connected slots read the new tool, but before
    // activate has run. New parameters for the same tool emit nothing.
    if (changed)
        emit toolTypeChanged();
}

void CZoToolController::setToolType(int tooltype, const QVariantMap &params, bool bExecuteAction)
{
    if (!prepareSwitch(tooltype))
        return;
    if (hasTool(tooltype)) {
        store(tooltype, params);
        // A failed activation does not roll back: the tool stored above remains the current one.
        if (!activate(tooltype, params, bExecuteAction))
            return;
    }
    if (m_host)
        m_host->setTextObjectEndEdit();
}

bool CZoToolController::activate(int tooltype, const QVariantMap &params, bool execute)
{
    const bool windowTool = tooltype == LIQUEFY || tooltype == STRAWTOOL || tooltype == STRAWTOOL_TEMP
                            || tooltype == CUT_SLICE || tooltype == DEFORM;
    // Without a host these tools fail before the operation code is touched, while the others still
    // set theirs.
    if (windowTool && !m_host)
        return false;
    if (tooltype != STRAWTOOL && tooltype != STRAWTOOL_TEMP)
        setOperationCode(tooltype);
    if (!m_host)
        return true;
    switch (tooltype) {
    case SELECT:
        m_host->doActivateImageEditing(false);
        if (IFramework *framework = GetFramework())
            framework->setGlobalParam(QStringLiteral("transform_tool"), QString());
        m_host->notifyCurrentToolChanged(QStringLiteral("select_tool"));
        m_host->doSelect();
        m_host->setCustomCursor(QStringLiteral("select"));
        return true;
    case SELECTION:
    case LASSO:
    case POLYGON: {
        m_host->doActivateImageEditing(false);
        const QString shapekey = params.value(QStringLiteral("shapekey")).toString();
        if (IFramework *framework = GetFramework()) {
            // BUCKETPEN writes "bucket" to the same key. Since both share code 302, this value is
            // how checkToolTarget tells a bucket from a selection shape.
            framework->setGlobalParam(QStringLiteral("key_selection"), shapekey);
            framework->setGlobalParam(QStringLiteral("current_shape"), QStringLiteral("none"));
        }
        const char *shapeType = tooltype == SELECTION ? "SELECTION" : tooltype == LASSO ? "LASSO" : "POLYGON";
        m_host->doInsertSelection(shapekey, false, QLatin1String(shapeType), false);
        return true;
    }
    case BUCKETPEN:
        if (IFramework *framework = GetFramework())
            framework->setGlobalParam(QStringLiteral("key_selection"), QStringLiteral("bucket"));
        m_host->doPaintBucket();
        m_host->setCustomCursor(QStringLiteral("paintbucket"));
        return true;
    case TEXT:
        m_host->doInsertTextV2();
        return true;
    case ARTTEXT:
        // The only case that reads execute: resetToolType passes false, so returning to ARTTEXT
        // does not insert another text.
        if (execute)
            m_host->doInsertArtText(QString());
        return true;
    case SIGN:
        m_host->doSelectShapeTool();
        return true;
    case MOVE:
        m_host->doRoam();
        return true;
    case ADJUSTPEN:
        m_host->doSelectAdjustPen(params.value(QStringLiteral("adjustpen")).toString(), false);
        return true;
    case DEFORM: {
        const bool autoTrigger = params.contains(QStringLiteral("callback"))
                                 && params.value(QStringLiteral("callback")).toBool();
        return m_host->doSelectDeformTool(params.value(QStringLiteral("deformtype")).toString(), autoTrigger);
    }
    case NEWGRAFFITI:
        m_host->doSelectBrush(false);
        return true;
    case BEZIER_PEN:
        m_host->selectBezierPen();
        return true;
    case ZOOMIN:
        m_host->setCustomCursor(QStringLiteral("zoomin"));
        return true;
    case ZOOMOUT:
        m_host->setCustomCursor(QStringLiteral("zoomout"));
        return true;
    case LIQUEFY:
        m_host->doSelectLiquefyTool();
        return true;
    case STRAWTOOL:
    case STRAWTOOL_TEMP:
        // setStrawTool passes no parameters and so gets "pancolor".
        m_host->doColorSuckerTool(params.contains(QStringLiteral("opkey"))
                                      ? params.value(QStringLiteral("opkey")).toString()
                                      : QStringLiteral("pancolor"));
        return true;
    case CUT_SLICE:
        m_host->doCutSlice(true);
        return true;
    default:
        // GRAFFITI and ERASEBRUSH: the operation code is all.
        return true;
    }
}

// Move mode stays on until resetToolType. A second call before that replaces the recorded tool.
void CZoToolController::recordToolType()
{
    m_recordedType = m_toolType;
    m_recordedParams = m_params;
    m_moveMode = true;
}

void CZoToolController::resetToolType()
{
    setToolType(m_recordedType, m_recordedParams, false);
    // Cleared only after the switch, so the way back skips the warp panel's veto too. It is
    // cleared even if the switch was refused.
    m_moveMode = false;
}

// Repeats only the activation: no prepareSwitch, no store and therefore no signal.
void CZoToolController::setToolTypeAgain()
{
    if (m_host && hasTool(m_toolType))
        activate(m_toolType, m_params, true);
}

void CZoToolController::setZoomTool(int type)
{
    if (type != ZOOMIN && type != ZOOMOUT)
        return;
    if (!m_host)
        return;
    if (!prepareSwitch(type))
        return;
    store(type, QVariantMap());
    activate(type, QVariantMap(), true);
    m_host->setTextObjectEndEdit();
}

void CZoToolController::toggleZoomTool()
{
    if (m_toolType == ZOOMIN)
        setZoomTool(ZOOMOUT);
    else if (m_toolType == ZOOMOUT)
        setZoomTool(ZOOMIN);
}

bool CZoToolController::isZoomTool() const
{
    return m_toolType == ZOOMIN || m_toolType == ZOOMOUT;
}

void CZoToolController::setStrawTool(bool enter)
{
    // Leaving switches nothing; it only saves the type that savedToolType returns.
    if (!enter) {
        m_savedType = m_toolType;
        return;
    }
    if (!m_host || m_toolType == STRAWTOOL)
        return;
    if (!prepareSwitch(STRAWTOOL))
        return;
    store(STRAWTOOL, QVariantMap());
    if (activate(STRAWTOOL, QVariantMap(), true))
        m_host->setTextObjectEndEdit();
}

bool CZoToolController::isPixelTool() const
{
    return m_toolType == BUCKETPEN || m_toolType == ERASEBRUSH || m_toolType == NEWGRAFFITI
           || m_toolType == ADJUSTPEN || m_toolType == LIQUEFY || m_toolType == DEFORM;
}

namespace {

IKvPage *currentPage()
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    return document ? document->getCurrentPage() : nullptr;
}

} // namespace

// The order of the tests decides when several states apply: locked comes before mask, and mask
// before hidden, so a locked and hidden image gives 11.
int CZoToolController::targetState() const
{
    IKvPage *page = currentPage();
    if (!page)
        return -1;
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.isEmpty())
        return 1;
    if (selected.size() > 1)
        return 2;
    CKVRootObject *obj = selected.first();
    if (!obj)
        return 1;
    if (obj->GetType() == OT_IMAGE) {
        if (obj->isLocked())
            return 11;
        if (obj->isMaskObject())
            return 13;
        return obj->isShowContent() ? 10 : 12;
    }
    if (obj->isLocked())
        return 11;
    if (obj->isMaskObject())
        return 13;
    if (!obj->isShowContent())
        return 12;
    if (obj->GetType() == OT_GROUP)
        return 21;
    if (obj->GetType() == OT_EFFECTLAYER) {
        const int kind =
            CEffectLayerParams::kindOf(obj->getOtherParams().value(QStringLiteral("effectlayer_params")).toString());
        // The split from 22 matters to checkToolTarget: for 23, a refused tool that does not
        // reshape passes query as true.
        return kind == 1004 || kind == 1005 || kind == 1008 ? 23 : 22;
    }
    return 20;
}

bool CZoToolController::checkToolTarget(const QPointF &scenePos, bool warn)
{
    IFramework *framework = GetFramework();
    IKvPage *page = currentPage();
    if (!framework || !page || !m_host)
        return true;
    const int op = framework->getOperationCode();
    const QString key = framework->getGlobalParam(QStringLiteral("key_selection"));
    // Judged by tool type, because its code 91 is shared with SELECT and others.
    const bool deform = m_toolType == DEFORM;
    const bool painterOp = op >= 303 && op <= 305;
    // Operations outside this group are accepted without looking at the selection.
    if (!((key == QLatin1String("bucket") && op == 302) || painterOp || op == 309 || deform))
        return true;
    // Off the page the bucket and liquefy are refused silently, even with warn set. Painting codes
    // and DEFORM go on to the selection check.
    if (!page->getRect().toRect().contains(scenePos.toPoint()) && !painterOp && !deform)
        return false;

    // Both tests are needed, since 304 can outlast the brush under a tool without a code. The
    // brush may then start with nothing selected, or on a locked object, a non-image or an
    // adjustment layer, but not on several objects, a hidden one or a group.
    const bool strokeAnywhere = op == 304 && m_toolType == NEWGRAFFITI;
    const bool reshaping = deform || m_toolType == LIQUEFY;
    QString message;
    bool query = false;
    switch (targetState()) {
    case 1:
        if (!strokeAnywhere)
            message = QStringLiteral("IDS_MSGINFO_NOSELECTEDOBJECT_WARNING");
        break;
    case 2:
        message = QStringLiteral("IDS_MSGINFO_MULTISELECTEDOBJECT_WARNING");
        break;
    case 11:
        if (!strokeAnywhere)
            message = QStringLiteral("IDS_MSGINFO_LOCKEDSELECTEDIMGOBJECT_WARNING");
        break;
    case 12:
        message = QStringLiteral("IDS_MSGINFO_HIDEDSELECTEDIMGOBJECT_WARNING");
        break;
    case 13:
        // The bucket and the painting tools may work on a mask; only reshaping it is refused.
        if (reshaping)
            message = QStringLiteral("IDS_MSGINFO_MASKOBJECT_WARNING");
        break;
    case 20:
        if (!strokeAnywhere) {
            message = QStringLiteral("IDS_MSGINFO_SELECTIMAGEOBJECT_WARNING");
            query = true;
        }
        break;
    case 21:
        // A group is refused in both branches; they differ in the message and in query.
        if (m_toolType == LIQUEFY
            || (deform && m_params.value(QStringLiteral("deformtype")).toString() != QLatin1String("warp"))) {
            message = QStringLiteral("IDS_MSGINFO_SELECTIMAGEOBJECT_WARNING");
            query = true;
        } else {
            message = QStringLiteral("IDS_MSGINFO_MULTISELECTEDOBJECT_WARNING");
        }
        break;
    case 22:
        if (!strokeAnywhere)
            message = QStringLiteral("IDS_ADJUST_LAYER_TIP");
        break;
    case 23:
        if (reshaping) {
            message = QStringLiteral("IDS_ADJUST_LAYER_TIP");
        } else if (!strokeAnywhere) {
            message = QStringLiteral("IDS_ADJUST_LAYER_TIP2");
            query = true;
        }
        break;
    default:
        break;
    }
    if (message.isEmpty())
        return true;
    // Without warn the verdict is the same, but the window is not told.
    if (warn)
        m_host->requireImageObject(query, message);
    return false;
}

bool CZoToolController::isEraserPen() const
{
    return kEraserModes.contains(m_params.value(QStringLiteral("adjustpen")).toString());
}

bool CZoToolController::acceptsFrameworkCursor() const
{
    return m_toolType == SELECTION || m_toolType == LASSO || m_toolType == POLYGON || m_toolType == BUCKETPEN
           || m_toolType == ADJUSTPEN || m_toolType == NEWGRAFFITI;
}

float CZoToolController::stepZoom(float scale, bool zoomIn)
{
    // Dividing and multiplying by the same 0.9 makes a step in and a step out cancel, apart from
    // rounding and snapping.
    const double s = zoomIn ? double(scale) / 0.9 : double(scale) * 0.9;
    float result = float(s);
    // From 1.1 a step out gives 0.99, which snaps to 1. From 1 the steps give 1.11 or 0.9, both
    // outside the band, so the snap cannot hold the zoom at 1.
    if (std::fabs(s - 1.0) < 0.05)
        result = 1.0f;
    return clampZoom(result);
}

float CZoToolController::nextZoomLevel(float scale, bool zoomIn)
{
    const float x = clampZoom(scale);
    if (zoomIn) {
        // Finds the first level strictly above x: 1.0 and 1.5 both give 2.0, and 200 stays 200.
        const float *next = std::upper_bound(std::begin(kZoomLevels), std::end(kZoomLevels), x);
        return next == std::end(kZoomLevels) ? CZoToolController::kMaxZoom : *next;
    }
    // Finds the first level not below x, so the one before it is strictly smaller: 1.0 gives 0.667
    // and 1.5 gives 1.0.
    const float *first = std::lower_bound(std::begin(kZoomLevels), std::end(kZoomLevels), x);
    return first == std::begin(kZoomLevels) ? CZoToolController::kMinZoom : *(first - 1);
}
