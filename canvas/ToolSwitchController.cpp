/*
 * Carries out tool switches for the main window through a host interface, so it holds no window,
 * page or view itself. A switch typically sets the cursor or the framework's operation code, ends
 * brush painting where the new tool does not paint, and emits signals that tell the panels what to
 * show. The only state kept is the key of the last sub-tool, written before the signals go out so
 * that a slot reading it gets the new value. The tool type lives in the tool controller, which may
 * be absent.
 */
#include "canvas/ToolSwitchController.h"

#include "canvas/DrawingController.h"
#include "canvas/KeyCommandController.h"
#include "canvas/ToolSwitchHost.h"
#include "canvas/ZoToolController.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QStringList>
#include <QVariantMap>

namespace {

// The framework's operation codes set here.
constexpr int kSwitchOpSelect = 91;
constexpr int kSwitchOpHand = 93;
// Set with userChoice false in doSelectAdjustPen, unlike the two codes above.
constexpr int kSwitchOpAdjustPen = 303;

// Tools that keep brush painting on.
const QStringList kSwitchPaintingTools = {QStringLiteral("filterPen"), QStringLiteral("Graffiti"),
                                          QStringLiteral("image"), QStringLiteral("grab")};

} // namespace

// The host is neither owned nor checked for null, so it must be valid and outlive this object.
CToolSwitchController::CToolSwitchController(IToolSwitchHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CToolSwitchController::~CToolSwitchController() = default;

void CToolSwitchController::setAction(int act)
{
    CZoToolController *controller = m_host->toolController();
    if (!controller)
        return;
    // Must run before setToolType, which replaces the old type being tested. Leaving SIGN puts the
    // page's SVG shapes back to action 0.
    if (controller->getToolType() == CZoToolController::SIGN && act != CZoToolController::SIGN)
        setActiveActionAllSvgShape(0);
    controller->setToolType(act, QVariantMap(), true);
    if (act == CZoToolController::SELECT) {
        if (IKvPage *page = m_host->currentPage()) {
            // The SVG shape helper skips Bezier pens, so those shown on the page are put back to
            // action 0 here.
            const QList<CKVRootObject *> all = page->getAllObjects();
            for (CKVRootObject *obj : all) {
                if (obj && obj->isVisible() && obj->isShowContent() && obj->GetSubType() == OT_BEZIER_PEN)
                    m_host->setActiveAction(0, obj);
            }
        }
    }
}

int CToolSwitchController::getAction() const
{
    CZoToolController *controller = m_host->toolController();
    return controller ? controller->getToolType() : int(CZoToolController::SELECT);
}

void CToolSwitchController::exitLoupeMode()
{
    CZoToolController *controller = m_host->toolController();
    if (controller && !controller->isZoomTool())
        controller->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

void CToolSwitchController::notifyCurrentToolChanged(const QString &toolName)
{
    // Names are compared exactly; "adjustPen", "transform" and "liquefy" are not in the list and
    // so end painting.
    if (!kSwitchPaintingTools.contains(toolName))
        m_host->deactivatePainter(true);
}

void CToolSwitchController::setCustomCursor(const QString &type)
{
    m_host->setToolCursor(type, 0);
}

void CToolSwitchController::resetMouseState()
{
    if (m_host->hasCanvasView()) {
        m_host->closeEyedropperOverlay();
        m_host->setToolCursor(QStringLiteral("other"), 0);
    }
}

void CToolSwitchController::doSelectObject()
{
    if (m_host->hasCanvasView())
        m_host->setToolCursor(QStringLiteral("select"), 0);
    m_host->setOperationCode(kSwitchOpSelect, true);
}

void CToolSwitchController::doSelectAdjustCanvas()
{
    // While the program tab is open nothing changes: neither the cursor, nor the operation code,
    // nor the panel.
    if (m_host->rightPanelTabId() == QLatin1String("programObject"))
        return;
    doSelectObject();
    emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
}

void CToolSwitchController::doSelectAdjustImage()
{
    doSelectObject();
    emit objectSelectionChanged(QStringLiteral("adjustimage"));
}

// Emits the canvas signal even without a page and, unlike doSelectAdjustCanvas, whatever tab the
// right panel shows.
void CToolSwitchController::doSelectClickNull()
{
    setAction(CZoToolController::SELECT);
    if (IKvPage *page = m_host->currentPage())
        page->clearSelection();
    emit objectSelectionChanged(QStringLiteral("adjustcanvas"));
}

void CToolSwitchController::doRoam()
{
    if (m_host->hasCanvasView())
        m_host->setToolCursor(QStringLiteral("move"), 0);
    // Skips the call when the hand is already in force, so a repeated roam does not set the code
    // again.
    if (m_host->operationCode() != kSwitchOpHand)
        m_host->setOperationCode(kSwitchOpHand, true);
    setActiveActionAllSvgShape(0);
}

// Brings the panels in line with the selection: none leads to canvas adjustment, an SVG object to
// the sign panel if SELECT is current, and other objects to the layer list's handler.
void CToolSwitchController::doSelect()
{
    CKVRootObject *selected = m_host->selectedObject();
    if (!selected) {
        // An active cutter keeps its own mode (the framework's cutter comes with cut-outs).
        doSelectAdjustCanvas();
        // Must follow doSelectAdjustCanvas, which may have set the "select" cursor over that of a
        // zoom tool still in use.
        if (getAction() == CZoToolController::ZOOMIN)
            m_host->setToolCursor(QStringLiteral("zoomin"), 0);
        else if (getAction() == CZoToolController::ZOOMOUT)
            m_host->setToolCursor(QStringLiteral("zoomout"), 0);
    } else if (!m_host->isSvgType(selected)) {
        if (!m_host->currentPage())
            return;
        m_host->applyLayerListSelection();
    } else if (getAction() == CZoToolController::SELECT) {
        emit objectSelectionChanged(QStringLiteral("sign"));
    }
    m_host->focusCanvasView();
    setActiveActionAllSvgShape(0);
}

bool CToolSwitchController::doSelectAdjustPen(const QString &pentype, bool offSignal)
{
    m_currentToolKey = pentype;
    m_host->setOperationCode(kSwitchOpAdjustPen, false);
    // A retouch brush is reported as "filterPen", a painting tool, so painting goes on; other pen
    // types end it.
    notifyCurrentToolChanged(CKeyCommandController::isRetouchBrush(pentype) ? QStringLiteral("filterPen")
                                                                             : QStringLiteral("adjustPen"));
    emit objectSelectionChanged(QStringLiteral("adjustPen"));
    emit notifyAdjustPenClicked(pentype);
    // offSignal holds back this one signal; the two above go out regardless.
    if (!offSignal)
        emit notifyAdjustPenToolTypeClicked(pentype);
    m_host->focusCanvasView();
    return true;
}

// autoTrigger only suppresses notifyDeformToolClicked; the mode, the other signals and the warp
// start-up still run. The result is true for any type, known or not.
bool CToolSwitchController::doSelectDeformTool(const QString &deformtype, bool autoTrigger)
{
    m_currentToolKey = deformtype;
    emit objectSelectionChanged(QStringLiteral("transform"));
    notifyCurrentToolChanged(QStringLiteral("transform"));
    if (!autoTrigger)
        emit notifyDeformToolClicked(deformtype);
    m_host->setOperationCode(kSwitchOpSelect, true);
    if (deformtype == QLatin1String("liquefy"))
        emit notifyTransformClicked(deformtype);
    // The warp types start their mode on the selected picture.
    if (deformtype == QLatin1String("warp"))
        m_host->initWarpBezierPoints();
    else if (deformtype == QLatin1String("control_warp"))
        m_host->initControlWarpPoints();
    return true;
}

// The key and the signal are set off even when nothing is selected; the result merely tells
// whether there is an object to work on.
bool CToolSwitchController::doSelectLiquefyTool()
{
    m_currentToolKey = QStringLiteral("liquefy");
    emit objectSelectionChanged(QStringLiteral("liquefy"));
    notifyCurrentToolChanged(QStringLiteral("liquefy"));
    // The liquify brush and its cursor come with the pixel tools.
    return m_host->selectedObject() != nullptr;
}

void CToolSwitchController::setActiveActionAllSvgShape(int action)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QList<CKVRootObject *> all = page->getAllObjects();
    for (CKVRootObject *obj : all) {
        if (CDrawingController::takesActiveAction(obj) && obj->isShowContent() && obj->GetSubType() == OT_SVG_SHAPE)
            m_host->setActiveAction(action, obj);
    }
}

QSizeF CToolSwitchController::fitCutterSize(const QSizeF &box, bool lockRatio, int ratioWidth, int ratioHeight)
{
    // Without a usable ratio the two numbers are returned as the size itself, not the box. The
    // checks also keep zeros out of the divisions below.
    if (!lockRatio || ratioWidth <= 0 || ratioHeight <= 0 || box.height() <= 0)
        return QSizeF(ratioWidth, ratioHeight);
    const double ratio = double(ratioWidth) / double(ratioHeight);
    // The box is wider than the ratio, so height limits: 1920 x 1000 at 16:9 gives 1.92 against
    // 1.78, hence 1777 x 1000.
    if (box.width() / box.height() > ratio)
        return QSizeF(int(box.height() * ratioWidth / ratioHeight), int(box.height()));
    // Width limits: a 100 x 200 box at 16:9 gives 100 x 56, the 56.25 being cut to a whole number.
    return QSizeF(int(box.width()), int(box.width() * ratioHeight / ratioWidth));
}
