/*
 * Shows a page's scene and decides, for each input event, whether the eyedropper, the zoom tool,
 * the hand, the painter engine or the scene's own items get it. Mouse events pass through a fixed
 * series of early returns in the press, move and release handlers, which share flags that last
 * from one press to its release. Tablet and touch events branch off in viewportEvent and go to the
 * engine when a painter is active, otherwise to QGraphicsView. Zooming is requested by signal and
 * not applied here, while panning moves the scroll bars directly. Document access goes through
 * openDocument, which answers null once the framework no longer lists the document.
 */
#include "canvas/KVGraphicsView.h"

#include "canvas/CanvasViewHost.h"
#include "canvas/ZoToolController.h"
#include "canvas/ZoToolHost.h"
#include "ui/MouseCatcher.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDataStream>
#include <QDebug>
#include <QFile>
#include <QGestureEvent>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMap>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTabletEvent>
#include <QTouchEvent>
#include <QWheelEvent>

#include <cmath>
#include <limits>

namespace {

// Operation codes as getOperationCode reports them. The show and hide handlers test 303 to 305 as
// one range, so the adjust-pen, brush and eraser codes must stay neighbours.
constexpr int kOpSelect = 91;
constexpr int kOpHand = 93;
constexpr int kOpAdjustPen = 303;
constexpr int kOpSlices = 313;
constexpr int kOpBrush = 304;
constexpr int kOpEraser = 305;
constexpr int kNotifyCreatePainter = 200;
constexpr int kFinishPainterProperty = 1102;
constexpr int kShowPainterAction = 251;
// The pixel of the straw picture that does the pointing: its left edge, 19 pixels down.
constexpr QPoint kStrawHotSpot(0, 19);
constexpr int kSvgGeometryAttribute = 10005;
constexpr int kSvgObjectType = 11500;

// Incremented before use, so the first view gets number 1 and a closed view's number is not handed
// out again.
int s_viewCounter = 0;

bool isPaintingOp(int op)
{
    return op == kOpBrush || op == kOpEraser;
}

// Events that routePainterInput sees before the view does. Mouse events are absent because they
// reach the mouse handlers through the base class.
bool isPainterInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::TabletMove:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::NativeGesture:
        return true;
    default:
        return false;
    }
}

} // namespace

CKVGraphicsView::CKVGraphicsView(IDocument *document, QWidget *parent)
    : QGraphicsView(parent)
    , m_document(document)
    , m_viewNumber(++s_viewCounter)
{
    setObjectName(QStringLiteral("mainGraphicsView"));
    setTransformationAnchor(AnchorViewCenter);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this]() { showContextMenu(QCursor::pos()); });
    // In a scroll area touch events arrive at the viewport, not at the view itself, so the
    // attribute has to be set there.
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    grabGesture(Qt::PinchGesture);
}

CKVGraphicsView::~CKVGraphicsView()
{
    delete m_eyedropperOverlay.data();
    // The bars are children and die later, in the base destructor. Disconnecting here keeps a late
    // value change from calling a slot of this class after its own part is gone.
    for (QScrollBar *bar : {m_hBar, m_vBar}) {
        if (bar)
            disconnect(bar, &QScrollBar::valueChanged, this, &CKVGraphicsView::onScrollBarValue);
    }
}

// Collects the distinct "key + number + px;" pieces of the text and replaces them with scaled
// ones, cut to whole pixels: "height:16px;" at ratio 1.5 becomes "height:24px;". The key is
// matched as plain text, so "height:" also takes "min-height:".
QString CKVGraphicsView::scaleStyleSheetValues(const QString &text, const QString &key, double ratio)
{
    static const QString kPx = QStringLiteral("px;");
    QMap<QString, QString> replacements;
    int found = text.indexOf(key);
    while (found >= 0) {
        const int start = found + key.size();
        const int end = text.indexOf(kPx, start);
        if (end < 0)
            break;
        const QString number = text.mid(start, end - start);
        // Four or more characters before the next "px;" mean that this rule is not a short pixel
        // value, as with "height:100%;" followed by another rule. The search then resumes right
        // behind the key, so a match inside the skipped stretch is still found.
        if (number.size() >= 4) {
            found = text.indexOf(key, start);
            continue;
        }
        const QString before = key + number + kPx;
        const QString after = key + QString::number(int(ratio * number.toInt())) + kPx;
        // A map entry stands for all equal pieces of the text, because the replacement below
        // changes every occurrence in one go.
        if (!replacements.contains(before) && after != before)
            replacements.insert(before, after);
        found = text.indexOf(key, end + kPx.size());
    }
    QString result = text;
    for (auto it = replacements.cbegin(); it != replacements.cend(); ++it)
        result.replace(it.key(), it.value());
    return result;
}

QString CKVGraphicsView::loadScaledStyleSheet(const QString &path, const QString &key, double ratio)
{
    // A sheet that cannot be opened gives an empty string, which leaves the bar with its default
    // look.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return scaleStyleSheetValues(QString::fromUtf8(file.readAll()), key, ratio);
}

void CKVGraphicsView::initScrollBars()
{
    // Bars that already exist are kept, so a second call neither builds them again nor connects
    // their signals twice.
    if (m_hBar)
        return;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting->getObjectWidthRatio();
    QString skin = setting->getSkinPath(false);
    if (!skin.endsWith(QLatin1Char('/')))
        skin += QLatin1Char('/');
    const int third = setting->getScreenWidth() / 3;

    m_hBar = new QScrollBar(Qt::Horizontal, this);
    m_hBar->setContextMenuPolicy(Qt::NoContextMenu);
    m_hBar->setCursor(Qt::ArrowCursor);
    connect(m_hBar, &QScrollBar::valueChanged, this, &CKVGraphicsView::onScrollBarValue);
    setHorizontalScrollBar(m_hBar);
    QString sheet = loadScaledStyleSheet(skin + QStringLiteral("scrollbar/scrollbar_h.qss"), QStringLiteral("height:"), w);
    // The bar leaves the left third of the screen width to the two labels.
    sheet.replace(QStringLiteral("margin:0px 0px 0px 30%px;"), QStringLiteral("margin:0px 0px 0px %1px;").arg(third));
    // The remaining lengths are scaled one key at a time on the result of the previous pass,
    // starting from the sheet whose height is already scaled.
    for (const char *key : {"width:", "padding-left:", "padding-right:"})
        sheet = scaleStyleSheetValues(sheet, QLatin1String(key), w);
    m_hBar->setStyleSheet(sheet);

    QFont font(setting->getFontFamily());
    font.setPointSize(7);
    // The labels share the left third of the screen width in the ratio 2 to 3. With a width of
    // 1920 the third is 640, the position label takes 256 and the document label 384.
    const int labelWidth = (2 * third) / 5;
    const int labelHeight = int(w * 16);
    // The labels are children of the bar, so they move, hide and die with it.
    m_positionLabel = new QLabel(m_hBar);
    m_positionLabel->setGeometry(0, 0, labelWidth, labelHeight);
    m_positionLabel->setFont(font);
    m_positionLabel->setStyleSheet(
        QStringLiteral("QLabel {background:#434343; color: #BFBFBF; border:0px; padding-left:10px; }"));
    m_documentLabel = new QLabel(m_hBar);
    m_documentLabel->setGeometry(m_positionLabel->geometry().right(), 0, third - labelWidth, labelHeight);
    m_documentLabel->setFont(font);
    m_documentLabel->setStyleSheet(
        QStringLiteral("QLabel {background:#252525; color: #BFBFBF; border:0px; padding-left:10px; }"));

    m_vBar = new QScrollBar(Qt::Vertical, this);
    m_vBar->setContextMenuPolicy(Qt::NoContextMenu);
    m_vBar->setCursor(Qt::ArrowCursor);
    connect(m_vBar, &QScrollBar::valueChanged, this, &CKVGraphicsView::onScrollBarValue);
    sheet = loadScaledStyleSheet(skin + QStringLiteral("scrollbar/scrollbar_v.qss"), QStringLiteral("width:"), w);
    for (const char *key : {"height:", "padding-top:", "padding-bottom:"})
        sheet = scaleStyleSheetValues(sheet, QLatin1String(key), w);
    m_vBar->setStyleSheet(sheet);
    setVerticalScrollBar(m_vBar);

    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

QLabel *CKVGraphicsView::positionLabel() const
{
    return m_positionLabel;
}

QLabel *CKVGraphicsView::documentLabel() const
{
    return m_documentLabel;
}

// The large real-time AI window's result follows the page's corner.
void CKVGraphicsView::onScrollBarValue(int)
{
    const QPoint corner = sceneTopLeftInView();
    emit notifyUpImagePos(corner.x(), corner.y());
}

int CKVGraphicsView::getSelectedLayerIndex(ICanvasViewHost *mainWindow) const
{
    IDocument *document = openDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!mainWindow || !page)
        return -1;
    // The layer list can mark one row here, so an empty or a multiple selection gives -1.
    const QList<CKVRootObject *> selected = page->getSelectedObjects();
    if (selected.size() != 1 || !selected.first())
        return -1;
    CKVRootObject *obj = selected.first();
    // A mask is looked up by the object it covers, since that body is what the index is asked for.
    if (obj->isMaskObject() && obj->bodyObject())
        obj = obj->bodyObject();
    return mainWindow->indexOfLayer(obj);
}

void CKVGraphicsView::clearScene()
{
    // The page pointer goes together with the scene, so hand drags and notifyViewCenter, which
    // test m_page, do nothing until setPage is called again.
    setScene(nullptr);
    m_page = nullptr;
}

void CKVGraphicsView::slot_triggered(QAction *)
{
    // Once an action has been chosen, the next press on the canvas counts as a real one and is no
    // longer swallowed.
    m_swallowNextPress = false;
}

// The three level keys are compared without regard to case and get a black, grey or white straw;
// any other key gets the plain one.
QString CKVGraphicsView::eyedropperCursorPath(const QString &key)
{
    QString file = QStringLiteral("image_absorption.svg");
    if (key.compare(QLatin1String("colorLevelInputLow"), Qt::CaseInsensitive) == 0)
        file = QStringLiteral("levels_straw_black.svg");
    else if (key.compare(QLatin1String("colorLevelGama"), Qt::CaseInsensitive) == 0)
        file = QStringLiteral("levels_straw_gray.svg");
    else if (key.compare(QLatin1String("colorLevelInputHigh"), Qt::CaseInsensitive) == 0)
        file = QStringLiteral("levels_straw_white.svg");
    QString skin = CKVAppSetting::GetInstance()->getSkinPath(true);
    skin.replace(QStringLiteral("\\\\"), QStringLiteral("/"));
    return toLocalPath(skin + QStringLiteral("right_icon/") + file);
}

void CKVGraphicsView::startColorPicker()
{
    // The overlay is made on first use and then reused. closeEyedropperOverlay deletes it, which
    // empties the guarded pointer, so the next start makes a new one.
    if (!m_eyedropperOverlay)
        m_eyedropperOverlay = new MouseCatcher(this);
    m_eyedropperCursor = QPixmap(eyedropperCursorPath(m_eyedropperKey));
    setEyedropperCursor();
    m_eyedropperOverlay->show();
}

void CKVGraphicsView::notifyViewCenter()
{
    if (!m_page)
        return;
    int width = 0;
    int height = 0;
    CKVAppSetting::GetInstance()->GetPageSize(width, height);
    // The middle is taken from the page size in the settings, not from the viewport: 800 by 600
    // gives the point (399, 299). The scene point under it is stored in the page, where
    // resetMatrix finds it again.
    const QPoint middle = QRect(0, 0, width, height).center();
    m_page->setCenterPoint(mapToScene(middle).toPoint());
}

QPoint CKVGraphicsView::sceneTopLeftInView() const
{
    return QPoint(0, 0);
}

void CKVGraphicsView::saveViewState(int)
{
    IFramework *framework = GetFramework();
    // Without a framework the zoom saved earlier is kept and not overwritten with a made-up one.
    m_savedZoom = framework ? framework->getZoom() : m_savedZoom;
    m_savedCursor = viewport()->cursor();
    m_viewStateSaved = true;
}

void CKVGraphicsView::restoreViewState(const QCursor &cursor)
{
    // A view never left has no zoom of its own to go back to.
    if (m_viewStateSaved)
        emit viewZoomRestored(m_savedZoom);
    // The cursor is the one the caller passes in, not the one saveViewState stored.
    viewport()->setCursor(cursor);
}

void CKVGraphicsView::syncPainterCanvas()
{
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    if (!engine)
        return;
    // Outside canvas mode the engine gets an empty picture and area at zoom 1. In canvas mode it
    // gets the rendered page, the page's rectangle and the current zoom.
    if (!engine->isCanvasMode()) {
        engine->updateCanvas(this, m_canvasHandle, QImage(), QRect(0, 0, 0, 0), true, true, 1.0f);
        return;
    }
    QRect rect(0, 0, 0, 0);
    QImage image;
    IDocument *document = openDocument();
    if (IKvPage *page = document ? document->getCurrentPage() : nullptr) {
        rect = page->getRect().toRect();
        image = page->renderImage(false, true);
    } else {
        image = QImage(rect.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
    }
    // The handle that comes back replaces the old one and is passed in again at the next call.
    // releasePainterViewport takes a handle that is not null as the sign that the engine holds
    // this view.
    m_canvasHandle = engine->updateCanvas(this, m_canvasHandle, image, rect, true, true, framework->getZoom());
}

IKvControllerApi *CKVGraphicsView::releasePainterViewport()
{
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    if (m_canvasHandle && engine) {
        // The engine leaves the view before setViewport, because that call deletes the old
        // viewport widget. The engine is returned even when there was nothing to release, and is
        // null without a framework.
        engine->leaveView(this);
        setViewport(new QWidget);
        m_canvasHandle = nullptr;
    }
    return engine;
}

MouseCatcher *CKVGraphicsView::eyedropperOverlay() const
{
    return m_eyedropperOverlay.data();
}

void CKVGraphicsView::closeEyedropperOverlay()
{
    if (!m_eyedropperOverlay)
        return;
    m_eyedropperOverlay->hide();
    // Deleting through the guarded pointer also clears it, so later tests of m_eyedropperOverlay
    // see no overlay.
    delete m_eyedropperOverlay.data();
}

void CKVGraphicsView::setEyedropperCursor()
{
    // An unreadable picture still gives the straw's hot spot on a blank cursor.
    viewport()->setCursor(QCursor(m_eyedropperCursor, kStrawHotSpot.x(), kStrawHotSpot.y()));
}

IDocument *CKVGraphicsView::openDocument() const
{
    // A view may outlive its document by a moment when the framework closed it.
    IFramework *framework = GetFramework();
    // The stored pointer is only compared with the framework's list and not followed, so the test
    // works even after the document was destroyed. Callers have to expect null.
    return m_document && framework && framework->documents().contains(m_document) ? m_document : nullptr;
}

CKVRootObject *CKVGraphicsView::getActivePainter() const
{
    IDocument *document = openDocument();
    return document ? document->getActivePainter() : nullptr;
}

void CKVGraphicsView::setActivePainter(CKVRootObject *obj)
{
    if (IDocument *document = openDocument())
        document->setActivePainter(obj);
}

void CKVGraphicsView::finishActivePainter()
{
    CKVRootObject *painter = getActivePainter();
    if (!painter)
        return;
    QByteArray empty;
    QDataStream stream(&empty, QIODevice::ReadOnly);
    // The painter is told to finish, with an empty stream as argument, while it is still the
    // active one; only then does the document let go of it.
    painter->SetSpecialProperty(kFinishPainterProperty, stream, false);
    openDocument()->setActivePainter(nullptr);
}

void CKVGraphicsView::resetDocumentMode(int mode)
{
    if (IDocument *document = openDocument())
        document->setDocumentMode(mode);
}

void CKVGraphicsView::setPage(IKvPage *page)
{
    m_page = page;
    setScene(page ? page->getScene() : nullptr);
}

// Builds a new transform from the old offset and the given scale instead of multiplying onto the
// old one, so calling it twice with 2.0 still leaves the view at 2.0. A rotation or shear is
// dropped.
void CKVGraphicsView::resetMatrix(IKvPage *page, double sx, double sy)
{
    if (!page)
        return;
    setPage(page);
    const QTransform current = transform();
    QTransform next;
    next.translate(current.dx(), current.dy());
    next.scale(sx, sy);
    setTransform(next);
    // Centring follows setTransform because the scroll position it works out depends on the scale.
    centerOn(page->getCenterPoint());
}

void CKVGraphicsView::centerScrollBars(bool connect)
{
    for (QScrollBar *bar : {horizontalScrollBar(), verticalScrollBar()}) {
        if (!bar)
            continue;
        // The flag keeps later calls from connecting a second time, which would deliver each
        // scroll twice. The connection is made before setValue, so this first centring is reported
        // as well.
        if (connect && !m_scrollConnected)
            QObject::connect(bar, &QScrollBar::valueChanged, this, &CKVGraphicsView::scrollValueChanged);
        // The middle of the range, not of its length: -200 to 1000 gives 400.
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
    }
    if (connect)
        m_scrollConnected = true;
    // A hidden view learns its scroll ranges only when it shows: centre again then.
    m_centrePending = !isVisible();
}

// Fills the two labels beside the horizontal bar. Without an object the position text is cleared,
// and before initScrollBars has made the labels nothing is written.
void CKVGraphicsView::updateInfoLabel(CKVRootObject *obj, const QVariantMap &docInfo)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    if (m_positionLabel) {
        QString text;
        if (obj) {
            QSizeF size = obj->getSize();
            QPointF centre = QRectF(QPointF(0, 0), size).center();
            // The centre is worked out in the item's own coordinates and then mapped, so the
            // item's position, rotation and scale are all included.
            if (QGraphicsItem *item = obj->GetGraphicsItemPtr())
                centre = item->mapToScene(centre);
            double angle = obj->getRotate();
            // Converting a double outside the int range is undefined in C++, so such values and
            // NaN become the smallest int instead.
            const auto whole = [](double v) {
                return std::isfinite(v) && v >= double(std::numeric_limits<int>::min()) &&
                               v <= double(std::numeric_limits<int>::max())
                           ? int(v)
                           : std::numeric_limits<int>::min();
            };
            // Sent before the SVG branch changes the centre, so listeners get the centre of the
            // whole object while the label may show that of an element inside it.
            emit selectedObjectCentre(whole(centre.x()), whole(centre.y()));
            if (obj->GetType() == kSvgObjectType) {
                // The SVG object reports the geometry of its current element.
                QByteArray bytes;
                QDataStream out(&bytes, QIODevice::WriteOnly);
                if (obj->GetAttribute(kSvgGeometryAttribute, out)) {
                    QDataStream in(bytes);
                    QVariantMap geometry;
                    in >> geometry;
                    // The element's size is read first because the centre is derived from it: posX
                    // 10 with width 100 shows as X 60.
                    size = QSizeF(geometry.value(QStringLiteral("width")).toReal(),
                                  geometry.value(QStringLiteral("height")).toReal());
                    // posX/posY name the box's top-left corner; the label shows centres.
                    centre = QPointF(geometry.value(QStringLiteral("posX")).toReal() + size.width() / 2,
                                     geometry.value(QStringLiteral("posY")).toReal() + size.height() / 2);
                    angle = geometry.value(QStringLiteral("angle")).toReal();
                }
            }
            text = QStringLiteral("X:%1 Y:%2 W:%3 H:%4")
                       .arg(centre.x(), 0, 'f', 2)
                       .arg(centre.y(), 0, 'f', 2)
                       .arg(size.width(), 0, 'f', 2)
                       .arg(size.height(), 0, 'f', 2)
                   + QLatin1Char(' ')
                   + translator->getString(QStringLiteral("IDS_LABEL_ANGLE"), QStringLiteral("angle"))
                   + QStringLiteral(":%1").arg(angle, 0, 'f', 2);
        }
        m_positionLabel->setText(text);
    }
    if (m_documentLabel) {
        const QString undefined = translator->getString(QStringLiteral("IDS_DIALOG_UNDEFINED"), QStringLiteral("undefined"));
        // A key missing from the document information shows the translated word for undefined in
        // place of an empty gap.
        auto value = [&](const char *key) {
            const QVariant v = docInfo.value(QLatin1String(key));
            return v.isValid() ? v.toString() : undefined;
        };
        QString name = undefined;
        if (docInfo.contains(QStringLiteral("docName"))) {
            name = docInfo.value(QStringLiteral("docName")).toString();
            // Only the last extension is cut: "a.b.png" becomes "a.b", and a name without a dot
            // stays whole.
            const int dot = name.lastIndexOf(QLatin1Char('.'));
            if (dot >= 0)
                name.truncate(dot);
        }
        m_documentLabel->setText(name + QStringLiteral(" ( ") + value("docWidth") + QStringLiteral(" * ")
                                 + value("docHeight") + QLatin1Char(' ')
                                 + translator->getString(QStringLiteral("IDS_LABEL_PIXEL"), QStringLiteral("pixel"))
                                 + QStringLiteral(" @ ") + value("docRatio") + QStringLiteral(" dpi )"));
    }
}

void CKVGraphicsView::setToolController(CZoToolController *tools)
{
    m_tools = tools;
}

void CKVGraphicsView::setMainWindow(ICanvasViewHost *window)
{
    m_window = window;
    // The widget is kept beside the interface because code that calls the window tests
    // m_windowWidget first. Both have to be set together.
    m_windowWidget = window ? window->windowWidget() : nullptr;
}

int CKVGraphicsView::getOperationCode() const
{
    IFramework *framework = GetFramework();
    // Without a framework the view behaves as if the select operation were on.
    return framework ? framework->getOperationCode() : kOpSelect;
}

int CKVGraphicsView::toolType() const
{
    return m_tools ? m_tools->getToolType() : CZoToolController::SELECT;
}

bool CKVGraphicsView::isZoomTool() const
{
    const int tool = toolType();
    return tool == CZoToolController::ZOOMIN || tool == CZoToolController::ZOOMOUT;
}

bool CKVGraphicsView::filterActive() const
{
    return m_windowWidget && m_window->getFilterState();
}

void CKVGraphicsView::refreshFilter()
{
    if (filterActive())
        m_window->refreshFilterPreview();
}

float CKVGraphicsView::currentScale() const
{
    IFramework *framework = GetFramework();
    // The framework's zoom comes first; the horizontal scale of the view's transform stands in for
    // it when there is no framework.
    return framework ? framework->getZoom() : float(transform().m11());
}

void CKVGraphicsView::mousePressEvent(QMouseEvent *event)
{
    // The eyedropper comes before the other tests, so a click samples a colour even while a press
    // is due to be swallowed. The overlay moves to the pointer first, and the colour is read
    // afterwards.
    if (toolType() == CZoToolController::STRAWTOOL) {
        setEyedropperCursor();
        event->accept();
        if (m_eyedropperOverlay) {
            m_eyedropperOverlay->followCursor(event->globalPos());
            emit colorSelect(m_eyedropperKey, m_eyedropperOverlay->getColor());
        }
        return;
    }
    if (m_windowWidget && m_window->isProgressDialogVisible()) {
        event->ignore();
        return;
    }
    // One press is dropped, for example the one that dismissed a menu. The second flag then
    // discards the moves and the release of the same click, so no handler sees half of it. The
    // slice tool uses the press after all.
    if (m_swallowNextPress) {
        m_swallowNextPress = false;
        if (toolType() != CZoToolController::CUT_SLICE) {
            m_ignoreUntilRelease = true;
            event->accept();
            return;
        }
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        emit mouseButtonChanged(true, event);
    // Remembers that this drag began with Space held, so the release can end the temporary hand if
    // Space has gone up meanwhile.
    if (event->button() == Qt::LeftButton && m_windowWidget && m_window->getSpacePressed())
        m_handDragPending = true;
    if (isZoomTool()) {
        event->accept();
        if (event->button() == Qt::LeftButton) {
            // The press position separates the two uses of the zoom tool: a release at the same x
            // is a click, and movement in between is a drag.
            m_zoomPressX = m_zoomLastX = event->pos().x();
            setTransformationAnchor(AnchorUnderMouse);
        }
        return;
    }
    const int op = getOperationCode();
    if (op == kOpHand) {
        if (event->button() == Qt::RightButton)
            return;
        viewport()->setCursor(Qt::ClosedHandCursor);
        m_panning = true;
        // The pointer and both scroll values are recorded once per drag, and each move is computed
        // from them.
        m_panPressPos = event->localPos();
        if (m_page)
            m_page->beginHandDrag();
        m_panScrollX = horizontalScrollBar()->value();
        m_panScrollY = verticalScrollBar()->value();
    } else if (event->button() == Qt::RightButton || event->button() == Qt::LeftButton) {
        if (op == kOpSlices)
            startSliceIfNone();
        if (event->button() == Qt::RightButton) {
            // The canvas context menus open on their own request; only slicing takes the press.
            if (op != kOpSlices)
                return;
        } else if (m_tools && m_tools->isPixelTool()
                   && !m_tools->checkToolTarget(mapToScene(viewport()->mapFromGlobal(event->globalPos())), true)) {
            // The tool refuses this spot, so the press announced above is taken back and the scene
            // does not receive it.
            emit mouseButtonChanged(false, event);
            return;
        }
    }
    QGraphicsView::mousePressEvent(event);
}

void CKVGraphicsView::startSliceIfNone()
{
    IDocument *document = openDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    IZoToolHost *host = m_tools ? m_tools->toolHost() : nullptr;
    // A page that already has a slice object keeps it; the host is asked to start slicing only
    // when there is none.
    if (page && host && !page->getSliceObject())
        host->doCutSlice(true);
}

void CKVGraphicsView::mouseMoveEvent(QMouseEvent *event)
{
    if (toolType() == CZoToolController::STRAWTOOL) {
        setEyedropperCursor();
        if (m_eyedropperOverlay)
            m_eyedropperOverlay->followCursor(event->globalPos());
        return;
    }
    if (m_ignoreUntilRelease)
        return;
    if (isZoomTool()) {
        event->accept();
        if (event->buttons() & Qt::LeftButton) {
            const int x = event->pos().x();
            setTransformationAnchor(AnchorViewCenter);
            // Horizontal movement alone counts, and each event gives one step however far the
            // pointer went: from x 100 to 103 zooms in once, and moving left zooms out.
            if (x != m_zoomLastX) {
                const bool zoomIn = x > m_zoomLastX;
                m_zoomLastX = x;
                emit zoomRequested(CZoToolController::stepZoom(currentScale(), zoomIn), event->localPos());
            }
            refreshFilter();
            setTransformationAnchor(AnchorViewCenter);
        }
        return;
    }
    const int op = getOperationCode();
    if (op == kOpHand && m_panning && (event->buttons() & Qt::LeftButton)) {
        // Measured from the press and not from the previous move, so cutting to whole pixels does
        // not add up over a drag. With scroll value 300 and a press at x 50, a pointer at x 80
        // gives 270, and the page follows the hand.
        const QPointF delta = event->localPos() - m_panPressPos;
        horizontalScrollBar()->setValue(m_panScrollX - int(delta.x()));
        verticalScrollBar()->setValue(m_panScrollY - int(delta.y()));
        viewport()->update();
        QGraphicsView::mouseMoveEvent(event);
        return;
    }
    QGraphicsView::mouseMoveEvent(event);
    if (op != kOpHand)
        emit eventMouseMove(event->globalPos());
}

void CKVGraphicsView::mouseReleaseEvent(QMouseEvent *event)
{
    // Ends the swallowed click. The release is not announced, because its press was not announced
    // either.
    if (m_ignoreUntilRelease) {
        m_ignoreUntilRelease = false;
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        emit mouseButtonChanged(false, event);
    if (event->button() == Qt::LeftButton && m_handDragPending && !(m_windowWidget && m_window->getSpacePressed())) {
        // Space went up during the drag: the temporary hand ends with the button.
        m_handDragPending = false;
        if (m_tools)
            m_tools->resetToolType();
        restoreCursor();
    }
    if (isZoomTool()) {
        m_zoomReleaseX = event->pos().x();
        event->accept();
        // The pointer did not shift sideways, so this was a click: it goes to the next zoom level,
        // where a drag goes by steps.
        if (event->button() == Qt::LeftButton && m_zoomReleaseX == m_zoomPressX) {
            setTransformationAnchor(AnchorUnderMouse);
            const bool zoomIn = toolType() == CZoToolController::ZOOMIN;
            emit zoomRequested(CZoToolController::nextZoomLevel(currentScale(), zoomIn), event->localPos());
            refreshFilter();
            setTransformationAnchor(AnchorViewCenter);
        }
        return;
    }
    const int op = getOperationCode();
    if (op == kOpHand && m_panning) {
        viewport()->setCursor(Qt::OpenHandCursor);
        m_panning = false;
        // Closes the drag that beginHandDrag opened on the page in the press handler.
        if (m_page)
            m_page->endHandDrag();
        if (QGraphicsScene *pageScene = scene())
            pageScene->update();
        viewport()->update();
        if (filterActive()) {
            refreshFilter();
            QGraphicsView::mouseReleaseEvent(event);
            return;
        }
    }
    QGraphicsView::mouseReleaseEvent(event);
    if (op != kOpHand)
        emit eventMouseRelease();
}

void CKVGraphicsView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // These tools work from presses and releases, so the double click is dropped before it could
    // reach an item of the scene.
    if (toolType() == CZoToolController::STRAWTOOL || getOperationCode() == kOpHand || isZoomTool())
        return;
    QGraphicsView::mouseDoubleClickEvent(event);
}

void CKVGraphicsView::wheelEvent(QWheelEvent *event)
{
    // Besides the event's own modifiers the real keyboard state is asked, for events that arrive
    // without them. The comparison is exact, so Ctrl together with Shift scrolls like a plain
    // wheel.
    const bool ctrl = event->modifiers() == Qt::ControlModifier
                      || QGuiApplication::queryKeyboardModifiers() == Qt::ControlModifier;
    if (!ctrl) {
        refreshFilter();
        QGraphicsView::wheelEvent(event);
        return;
    }
    // The anchors make the view hold the point under the pointer while the zoom request is carried
    // out; they are put back right after it.
    setTransformationAnchor(AnchorUnderMouse);
    setResizeAnchor(AnchorUnderMouse);
    const float target = CZoToolController::stepZoom(currentScale(), event->angleDelta().y() / 120 > 0);
    emit zoomRequested(target, event->position());
    refreshFilter();
    setTransformationAnchor(AnchorViewCenter);
    setResizeAnchor(NoAnchor);
    event->accept();
    if (IFramework *framework = GetFramework())
        framework->setZoom(target, false);
}

bool CKVGraphicsView::isTemporaryHandKey(const QKeyEvent *event) const
{
    // Space (the temporary hand) and the arrows (which nudge the selection) are
    // the window's keys; the view would scroll with the arrows.
    const int key = event->key();
    const bool windowKey = key == Qt::Key_Space || key == Qt::Key_Left || key == Qt::Key_Right
                           || key == Qt::Key_Up || key == Qt::Key_Down;
    if (!windowKey || !m_windowWidget)
        return false;
    QGraphicsItem *focus = scene() ? scene()->focusItem() : nullptr;
    // While an editable text item has the focus, Space has to type and the arrows have to move the
    // caret, so the keys stay with the view. A focused item that is not a graphics object simply
    // gives a null cast.
    auto *text = focus ? dynamic_cast<QGraphicsTextItem *>(focus->toGraphicsObject()) : nullptr;
    return !(text && (text->textInteractionFlags() & Qt::TextEditable));
}

void CKVGraphicsView::keyPressEvent(QKeyEvent *event)
{
    // Left to the window (the view's parent), also while a page object has the focus.
    if (isTemporaryHandKey(event)) {
        // An ignored key event travels on to the parent widget, which is how the window gets to
        // see it.
        event->ignore();
        return;
    }
    QGraphicsView::keyPressEvent(event);
}

void CKVGraphicsView::keyReleaseEvent(QKeyEvent *event)
{
    if (isTemporaryHandKey(event)) {
        event->ignore();
        return;
    }
    QGraphicsView::keyReleaseEvent(event);
}

bool CKVGraphicsView::event(QEvent *event)
{
    if (event->type() == QEvent::Gesture) {
        gestureEvent(static_cast<QGestureEvent *>(event));
        return true;
    }
    return QGraphicsView::event(event);
}

bool CKVGraphicsView::viewportEvent(QEvent *event)
{
    if (isPainterInput(event->type()))
        return routePainterInput(event);
    return QGraphicsView::viewportEvent(event);
}

bool CKVGraphicsView::painterEngineTakesInput() const
{
    // Moving, colour picking and zooming leave tablet and touch input to the view, even when an
    // engine exists.
    const int tool = toolType();
    if (tool == CZoToolController::MOVE || tool == CZoToolController::STRAWTOOL || isZoomTool())
        return false;
    IFramework *framework = GetFramework();
    return framework && framework->getPainterEngine();
}

// Gives tablet and touch input to the painter engine and falls back to the base class when the
// engine is not wanted, cannot be prepared or has no active painter. The return value tells Qt
// whether the event was used.
bool CKVGraphicsView::routePainterInput(QEvent *event)
{
    if (!painterEngineTakesInput())
        return QGraphicsView::viewportEvent(event);
    const QEvent::Type type = event->type();
    // The press to be swallowed skips the engine and goes to the base class, so it starts no
    // stroke.
    if (m_swallowNextPress && (type == QEvent::TabletPress || type == QEvent::TouchBegin)) {
        m_swallowNextPress = false;
        return QGraphicsView::viewportEvent(event);
    }
    switch (type) {
    case QEvent::TouchBegin:
        m_touchUpdateCount = 0;
        // The event belongs to Qt and ends with this call, so a copy is held back. It must still
        // be accepted, because Qt sends the updates only to a receiver that took the begin.
        m_storedTouchBegin = std::make_unique<QTouchEvent>(*static_cast<QTouchEvent *>(event));
        event->accept();
        return true;
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        m_touchUpdateCount = 0;
        // A begin that has not been passed on by now belongs to a finished touch and must not be
        // sent with the next one.
        m_storedTouchBegin.reset();
        break;
    case QEvent::TouchUpdate:
        ++m_touchUpdateCount;
        break;
    default:
        break;
    }

    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework->getPainterEngine();
    // A pen press or the first touch update is where a stroke starts. If no painter is ready then,
    // the framework's listener is asked to create one, and a refusal sends the event to the base
    // class.
    if ((type == QEvent::TabletPress || m_touchUpdateCount == 1) && isPaintingOp(getOperationCode())) {
        IFrameworkNotify *sink = framework->getNotifySink();
        if (sink && !framework->isPainterReady() && !sink->notify(kNotifyCreatePainter, 0, nullptr, -1))
            return QGraphicsView::viewportEvent(event);
    }
    if (!getActivePainter())
        return QGraphicsView::viewportEvent(event);
    if (m_storedTouchBegin) {
        // The begin goes with the first update, so a second finger (a pinch) never paints.
        const std::unique_ptr<QTouchEvent> begin = std::move(m_storedTouchBegin);
        engine->handleInputEvent(this, begin.get());
    }
    // Only the answer for the current event counts; the one for the held-back begin is not looked
    // at.
    const bool used = engine->handleInputEvent(this, event);
    if (used)
        event->accept();
    return used;
}

void CKVGraphicsView::gestureEvent(QGestureEvent *event)
{
    if (auto *pinch = static_cast<QPinchGesture *>(event->gesture(Qt::PinchGesture)))
        pinchTriggered(pinch);
    event->accept();
}

void CKVGraphicsView::pinchTriggered(QPinchGesture *pinch)
{
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    // The engine hears of a pinch only during brush or eraser work, while the framework is told of
    // the beginning and end of all pinches.
    const bool painterTakesPart = engine && toolType() != CZoToolController::MOVE && isPaintingOp(getOperationCode());
    switch (pinch->state()) {
    case Qt::GestureStarted:
        if (framework)
            framework->beginPinch();
        if (painterTakesPart)
            engine->setPinching(true);
        qDebug() << "nState == QPinchGesture::GestureStarted";
        return;
    case Qt::GestureFinished:
    case Qt::GestureCanceled:
        qDebug() << "nState == QPinchGesture::GestureFinished2333";
        if (framework)
            framework->endPinch();
        if (painterTakesPart)
            engine->setPinching(false);
        return;
    default:
        break;
    }
    const QPinchGesture::ChangeFlags changes = pinch->changeFlags();
    if (changes & QPinchGesture::ScaleFactorChanged) {
        const QPoint centre = pinch->centerPoint().toPoint();
        // scaleFactor is the change since the previous pinch event, hence the multiplication with
        // the current scale. The result is held within the limits, and a value that lands on a
        // limit does not zoom below.
        const float target = qBound(CZoToolController::kMinZoom, float(currentScale() * pinch->scaleFactor()), CZoToolController::kMaxZoom);
        if (target > CZoToolController::kMinZoom && target < CZoToolController::kMaxZoom) {
            const QPoint p = mapFromParent(centre);
            // Taken before the zoom, because afterwards the same view point shows another part of
            // the scene.
            const QPointF q = mapToScene(p);
            setTransformationAnchor(NoAnchor);
            emit zoomRequested(target, QPointF(0, 0));
            // Half the viewport turns the finger position into an offset from the middle. With a
            // width of 800, fingers at x 500 and their scene point moved to 600 by the zoom, the
            // view centres on 600 - (500 - 400) = 500, which brings the point back to 500.
            const QPoint halfViewport(viewport()->width() / 2, viewport()->height() / 2);
            // Keep the scene point under the fingers where it was.
            centerOn(mapToScene(mapFromScene(q) - (p - halfViewport)));
        }
    }
    if (changes & QPinchGesture::CenterPointChanged) {
        // Last minus current, so fingers moving right lower the scroll value and the page goes
        // with them.
        const QPoint delta = (pinch->lastCenterPoint() - pinch->centerPoint()).toPoint();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + delta.x());
        verticalScrollBar()->setValue(verticalScrollBar()->value() + delta.y());
    }
}

void CKVGraphicsView::focusOutEvent(QFocusEvent *event)
{
    IFramework *framework = GetFramework();
    if (IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr)
        engine->focusLost(false);
    QGraphicsView::focusOutEvent(event);
}

void CKVGraphicsView::showEvent(QShowEvent *event)
{
    // The base class goes first; the scroll ranges needed for the postponed centring are known
    // once the view is shown. No signal is connected here, since that was decided by the call that
    // was postponed.
    QGraphicsView::showEvent(event);
    if (m_centrePending) {
        m_centrePending = false;
        centerScrollBars(false);
    }
    const int op = getOperationCode();
    // Covers the adjust-pen, brush and eraser operations. The painter is told that its view is
    // back, the counterpart of viewHidden in hideEvent.
    if (op >= kOpAdjustPen && op <= kOpEraser) {
        if (CKVRootObject *painter = getActivePainter())
            painter->setActionProperty(kShowPainterAction, QVariant(0), 0);
    }
}

void CKVGraphicsView::hideEvent(QHideEvent *event)
{
    QGraphicsView::hideEvent(event);
    const int op = getOperationCode();
    IFramework *framework = GetFramework();
    IKvControllerApi *engine = framework ? framework->getPainterEngine() : nullptr;
    // Other operations have no painter on show, so the engine is not bothered when the view goes
    // away.
    if (engine && op >= kOpAdjustPen && op <= kOpEraser)
        engine->viewHidden(this);
}

void CKVGraphicsView::enterEvent(QEvent *event)
{
    if (toolType() == CZoToolController::STRAWTOOL) {
        setEyedropperCursor();
        if (m_eyedropperOverlay)
            m_eyedropperOverlay->show();
        return;
    }
    QGraphicsView::enterEvent(event);
}

void CKVGraphicsView::leaveEvent(QEvent *event)
{
    if (toolType() == CZoToolController::STRAWTOOL) {
        if (m_eyedropperOverlay)
            m_eyedropperOverlay->hide();
        return;
    }
    QGraphicsView::leaveEvent(event);
}
