// CKVSvgObj: construction, files, creation of shapes and pen paths, element
// selection and dragging, and the pen and node sessions.

#include "kvobjects/SvgObjects.h"

#include "SvgEditBase.h"
#include "SvgNodeEditor.h"
#include "SvgPenTool.h"
#include "SvgNumberText.h"
#include "SvgShapeBuilder.h"
#include <svgobj/SvgSnapshotCmd.h>

#include "kvobjects/KvObjectRegistry.h"

#include <framework/BoundedStream.h>
#include <framework/IAppSetting.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IFrameworkNotify.h>
#include <framework/IKvPage.h>
#include <framework/ILocalize.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <svgobj/SvgDocument.h>
#include <svgobj/SvgNode.h>
#include <svgobj/SvgPathData.h>

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsSceneMouseEvent>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

constexpr char kEditPathText[] = "IDS_SVG_EDIT_PATH";
constexpr char kMoveText[] = "IDS_ITEM_MOVE";
// Upper bound for the width and height that parseFileSpec() accepts after a path.
constexpr int kMaxSpecNumber = 100000;

CKVRootObject *createSvgObject(const KvObjectRequest &request)
{
    return new CKVSvgObj(request.kind, request.isNew);
}

CKVRootObject *createPenPath(const KvObjectRequest &request)
{
    return new CKVSvgObj(OT_BEZIER_PEN, request.isNew);
}

CKVRootObject *createShape(const KvObjectRequest &request)
{
    return new CKVSvgObj(OT_SVG_SHAPE, request.isNew, request.shapeType);
}

// These constants register the factories during static initialisation. All three kinds are built
// as CKVSvgObj; the kind passed in decides how the object behaves.
const KvObjectRegistration svgRegistration(OT_SVG, &createSvgObject);
const KvObjectRegistration penPathRegistration(OT_BEZIER_PEN, &createPenPath);
const KvObjectRegistration shapeRegistration(OT_SVG_SHAPE, &createShape);


IFrameworkNotify *frameworkSink()
{
    IFramework *framework = GetFramework();
    return framework ? framework->getNotify() : nullptr;
}

// The element's "d" as an editable path in its own coordinates.
SvgBezierPath bezierOf(const QZoSvgNode *node)
{
    if (!node)
        return {};
    CSvgPathData data;
    CSvgPathData::parse(node->attribute(QStringLiteral("d")), data);
    return SvgBezierPath::fromPainterPath(data.toPainterPath());
}

// Maps the element's own coordinates to the document's; without an element it is the identity.
QTransform localToDoc(const QZoSvgNode *node)
{
    return node ? node->documentTransform() : QTransform();
}

} // namespace

CKVSvgObj::CKVSvgObj(int kind, bool isNew, int shapeType)
    : CSVGObj(kind, isNew)
    , m_shapeType(SvgShapeBuilder::normalisedType(shapeType))
    , m_bezier(std::make_unique<SvgBezierPath>())
{
    // The object type is OT_SVG for every kind; later code tells shapes, pen paths and file
    // drawings apart by m_nSubType.
    setObjectType(OT_SVG);
    m_strObjName = QStringLiteral("svg object");
    createSVG(CSvgEditBase::kTypeId, false);
    // Shapes and pen paths are drawn by the user; a file's drawing is placed whole.
    const bool drawn = isNew && (kind == OT_SVG_SHAPE || kind == OT_BEZIER_PEN);
    // An unfinished object takes the next left press as the start of its drawing. Loaded objects
    // (isNew false) and file drawings count as finished at once.
    m_bCreateFinished = !drawn;
    m_bNewObjectFinished = !drawn;
    if (m_bNewObjectFinished)
        setCanvas(QRectF(0, 0, 0, 0), QRectF());
}

CKVSvgObj::~CKVSvgObj() = default;

void CKVSvgObj::createSVG(int type, bool)
{
    setSvgBase(new CSvgEditBase(this), type);
}

QZoSvgTinyDocument *CKVSvgObj::svgDocument() const
{
    return m_pSvgBase ? m_pSvgBase->document() : nullptr;
}

// Gives the selected element only while it is valid and still attached to the document, otherwise
// null. Code that uses the selection should ask here and not read m_selected directly.
QZoSvgNode *CKVSvgObj::selectedElement() const
{
    return m_selected && m_selected->isValid() && m_selected->isAttached() ? m_selected : nullptr;
}

// Collects the visible elements that really appear on the canvas. isEmpty(), the outline and the
// canvas fitting all rest on this list.
QList<QZoSvgNode *> CKVSvgObj::drawableElements() const
{
    QZoSvgTinyDocument *doc = svgDocument();
    if (!doc)
        return {};
    return doc->find([](const QZoSvgNode *node) {
        if (!node->isDrawable() || !node->isVisible())
            return false;
        // Elements inside definitions are drawn only where they are used.
        for (const QZoSvgNode *up = node->parentNode(); up; up = up->parentNode()) {
            if (up->kind() == QZoSvgNode::Defs)
                return false;
        }
        return true;
    });
}

// Sets the object's rectangle and, if a valid and different one is given, the document's view box.
// Passing QRectF() as viewBox keeps the present one, as loadFromFile() does.
void CKVSvgObj::setCanvas(const QRectF &itemRect, const QRectF &viewBox)
{
    if (QZoSvgTinyDocument *doc = svgDocument()) {
        if (viewBox.isValid() && viewBox != doc->viewBox())
            doc->setViewBox(viewBox);
    }
    // The scene must hear of the change while the old rectangle is still in place, or its index
    // goes stale.
    prepareGeometryChange();
    m_objRect = itemRect;
    m_drawRect = itemRect;
    updateAfterObjRectChanged(this, true);
}

bool CKVSvgObj::isEmpty()
{
    return drawableElements().isEmpty();
}

bool CKVSvgObj::canDo(int op)
{
    if (op == CD_SETTINGS_PANEL)
        return false;
    return CSVGObj::canDo(op);
}

bool CKVSvgObj::motionCanBePath()
{
    return m_nSubType == OT_BEZIER_PEN;
}

// A pen path serves as a motion path through its outline in scene coordinates; other kinds leave
// this to the base class.
QPainterPath CKVSvgObj::getMotionPath()
{
    if (m_nSubType != OT_BEZIER_PEN)
        return CSVGObj::getMotionPath();
    return sceneOutline();
}

QString CKVSvgObj::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    if (key != QLatin1String("typename"))
        return CSVGObj::getLocalDisplayInfo(key, localize);
    const QString name = m_nSubType == OT_SVG_SHAPE ? QStringLiteral("Shape")
                         : m_nSubType == OT_BEZIER_PEN ? QStringLiteral("Path")
                                                       : QStringLiteral("SVG");
    return localize ? localize->getString(name, name) : name;
}

void CKVSvgObj::elementNotice(int type, const QVariantMap &map) const
{
    if (IFrameworkNotify *sink = frameworkSink())
        sink->elementNotice(type, map);
}

void CKVSvgObj::notify(int code, int param, int extra)
{
    if (IFrameworkNotify *sink = frameworkSink())
        sink->notify(code, param, static_cast<CKVRootObject *>(this), extra);
}

// --- files ---------------------------------------------------------------------------------------

bool CKVSvgObj::parseFileSpec(const QString &text, QString *path, int *docWidth, int *docHeight, QString *fromType)
{
    *path = text;
    *docWidth = *docHeight = 0;
    fromType->clear();
    if (text.isEmpty())
        return false;
    // A file that exists under the full text wins, so a name that itself ends in commas and
    // numbers is not cut apart.
    if (QFileInfo::exists(text))
        return true;
    // Accepts 0 to 100000 in at most six characters and writes *out only on success.
    const auto number = [](const QString &part, int *out) {
        bool ok = false;
        const int value = part.toInt(&ok);
        if (!ok || value < 0 || value > kMaxSpecNumber || part.size() > 6)
            return false;
        *out = value;
        return true;
    };
    // The type word may be empty, so a trailing comma after the two numbers still fits the longer
    // form.
    static const QRegularExpression letters(QStringLiteral("^[A-Za-z_]{0,16}$"));
    // With "a,b.svg,800,600,web" the last part is the type, the two before it are 800 and 600, and
    // the rest is joined again to the path "a,b.svg".
    const QStringList parts = text.split(QLatin1Char(','));
    // Read from the right: the path keeps every comma before the numbers.
    if (parts.size() >= 4 && letters.match(parts.at(parts.size() - 1)).hasMatch()
        && number(parts.at(parts.size() - 3), docWidth) && number(parts.at(parts.size() - 2), docHeight)) {
        *fromType = parts.last();
        *path = parts.mid(0, parts.size() - 3).join(QLatin1Char(','));
        return !path->isEmpty();
    }
    // The form without a type word: "a.svg,800,600" gives the path "a.svg" and a size of 800 by
    // 600.
    if (parts.size() >= 3 && number(parts.at(parts.size() - 2), docWidth) && number(parts.last(), docHeight)) {
        *path = parts.mid(0, parts.size() - 2).join(QLatin1Char(','));
        return !path->isEmpty();
    }
    *docWidth = *docHeight = 0;
    // Neither form fits, so the whole text is the path. The sizes were zeroed again because a half
    // match may have filled one of them.
    return true;
}

// Reads a drawing from a path or file spec and sizes the object to it. The checks on the file come
// before the document is touched.
bool CKVSvgObj::loadFromFile(const QString &text)
{
    QString path, fromType;
    int docWidth = 0, docHeight = 0;
    // Every failure goes through here, so the window gets notice 3 each time the function returns
    // false.
    const auto fail = [this]() {
        elementNotice(3, {});
        return false;
    };
    if (!parseFileSpec(text, &path, &docWidth, &docHeight, &fromType))
        return fail();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxFileBytes || info.suffix().compare(QLatin1String("svgz"), Qt::CaseInsensitive) == 0)
        return fail();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail();
    // By the file's own size (read(n) reserves all n bytes first); one byte
    // more tells a file that grew since.
    const QByteArray bytes = file.read(std::min(file.size(), kMaxFileBytes) + 1);
    // Compressed drawings are not read, whatever their name.
    if (bytes.size() > kMaxFileBytes || bytes.startsWith("\x1f\x8b"))
        return fail();
    QZoSvgTinyDocument *doc = svgDocument();
    SvgLoadOptions options;
    options.apparatusAttributes = false;
    // Both numbers are needed for a base size; one alone counts as none.
    if (docWidth > 0 && docHeight > 0)
        options.percentBase = QSizeF(docWidth, docHeight);
    if (!doc || !doc->load(bytes, options))
        return fail();
    // The size comes from the drawing itself, then from its view box, and last from 300 by 150,
    // the usual default for a drawing that states no size.
    QSizeF size = doc->intrinsicSize(options.percentBase);
    if (!size.isValid() || size.isEmpty())
        size = doc->viewBox().size();
    if (!size.isValid() || size.isEmpty() || !std::isfinite(size.width()) || !std::isfinite(size.height()))
        size = QSizeF(300, 150);
    // Shrinks to fit the document but does not enlarge: 1600 by 800 in a document of 800 by 600
    // becomes 800 by 400.
    if (docWidth > 0 && docHeight > 0 && (size.width() > docWidth || size.height() > docHeight))
        size = size.scaled(QSizeF(docWidth, docHeight), Qt::KeepAspectRatio);
    // Each side is held between 1 and kMaxSide, so the object has an area even for an extreme
    // drawing.
    size = QSizeF(std::clamp(size.width(), 1.0, double(kMaxSide)), std::clamp(size.height(), 1.0, double(kMaxSide)));
    // The old selection belonged to the content that was just replaced.
    m_selected = nullptr;
    setCanvas(QRectF(QPointF(0, 0), size), QRectF());
    if (!fromType.isEmpty())
        setOtherParams(QStringLiteral("fromType"), fromType);
    update();
    return true;
}

// --- painting --------------------------------------------------------------------------------------

void CKVSvgObj::OnQPainterDraw(QPainter *painter)
{
    CSVGObj::OnQPainterDraw(painter);
    // The marks below help with editing and must not end up in an image made from the object.
    if (!painter || isPaintIntoImage())
        return;
    const QTransform toItem = docToItemTransform();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    // A cosmetic pen keeps its width on screen whatever the zoom.
    QPen accent(QColor(0, 120, 215), 0);
    accent.setCosmetic(true);
    if (QZoSvgNode *node = selectedElement(); node && m_decorations && isSelected()) {
        QPen dashed = accent;
        dashed.setStyle(Qt::DashLine);
        painter->setPen(dashed);
        painter->setBrush(Qt::NoBrush);
        // The drawing is clipped to the object: so is the outline, which would otherwise
        // leave traces outside the area the view repaints.
        painter->save();
        painter->setClipRect(m_objRect, Qt::IntersectClip);
        painter->drawPath(toItem.map(node->shape()));
        painter->restore();
    }
    // Actions 2 and 4 are the node and pen sessions; both show the anchors and handles of the path
    // being edited.
    if ((m_action == 2 || m_action == 4) && m_editedPath && m_editedPath->isValid()) {
        // QTransform applies the left factor first: element to document, then document to item.
        const QTransform toItemFromLocal = localToDoc(m_editedPath) * toItem;
        painter->setPen(accent);
        for (const SvgSubpath &sub : m_bezier->subpaths) {
            for (const SvgAnchor &a : sub.anchors) {
                const QPointF p = toItemFromLocal.map(a.point);
                // A handle that lies on its anchor has no length, so no line is drawn for it.
                if (a.in != a.point)
                    painter->drawLine(p, toItemFromLocal.map(a.in));
                if (a.out != a.point)
                    painter->drawLine(p, toItemFromLocal.map(a.out));
                painter->setBrush(Qt::white);
                painter->drawRect(QRectF(p - QPointF(3, 3), QSizeF(6, 6)));
            }
        }
    }
    painter->restore();
}

// --- outline ---------------------------------------------------------------------------------------

QPainterPath CKVSvgObj::sceneOutline() const
{
    QPainterPath all;
    all.setFillRule(Qt::OddEvenFill);
    const QTransform toScene = docToItemTransform() * sceneTransform();
    for (QZoSvgNode *node : drawableElements())
        all.addPath(toScene.map(node->shape()));
    return all;
}

// Answers property 26 through one stream used both ways: it holds the object's key on entry and
// the outline's points on return.
bool kvsvgobj_GetDefaultSpecialProperty(int id, QDataStream &io)
{
    QIODevice *device = io.device();
    if (id != 26 || !device || !device->seek(0))
        return false;
    QString key;
    io >> key;
    if (io.status() != QDataStream::Ok)
        return false;
    // The object is looked up on the current page only; a missing framework, document or page ends
    // in the same false as an unknown key.
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    auto *obj = dynamic_cast<CKVSvgObj *>(page ? page->findObjectByKey(key) : nullptr);
    if (!obj)
        return false;
    const QPainterPath outline = obj->sceneOutline();
    const QPolygonF polygon = outline.toFillPolygon();
    // Tested before the rewind, so a refused request leaves the key in the stream.
    if (polygon.isEmpty() || polygon.size() > CKVSvgObj::kMaxOutlinePoints)
        return false;
    // Back to the start, so the points replace the key that was read.
    if (!device->seek(0))
        return false;
    io << QList<QPointF>(polygon.cbegin(), polygon.cend());
    return io.status() == QDataStream::Ok;
}

// --- creation ------------------------------------------------------------------------------------

void CKVSvgObj::styleNewElement(QZoSvgNode *node) const
{
    QVariantMap style;
    if (IFramework *framework = GetFramework()) {
        if (IAppSetting *setting = framework->getAppSetting())
            style = setting->getShapeTypeAttributes(m_shapeType);
    }
    QColor stroke(style.value(QStringLiteral("stroke_color"), QStringLiteral("#ff000000")).toString());
    if (!stroke.isValid())
        stroke = Qt::black;
    double width = style.value(QStringLiteral("stroke_width"), 1).toDouble();
    // NaN, negative and very large widths fall back to 1.
    if (!std::isfinite(width) || width < 0 || width > 1000)
        width = 1;
    node->setStrokeColor(stroke);
    node->setNumAttribute(QStringLiteral("stroke-width"), width);
    const QVariantMap fill = style.value(QStringLiteral("fillParams")).toMap();
    QColor fillColour(fill.value(QStringLiteral("fill_color"), QStringLiteral("#ffd2d2d2")).toString());
    const int fillIndex = fill.value(QStringLiteral("mFillIndex"), 1).toInt();
    // Open shapes enclose no area, so they get no fill whatever the settings say; neither does
    // fill index 0 or an unreadable colour.
    if (SvgShapeBuilder::isOpen(m_shapeType) || fillIndex == 0 || !fillColour.isValid())
        node->setFill(QBrush(Qt::NoBrush));
    else
        node->setFill(QBrush(fillColour));
}

// Rebuilds the element's "d" from the shape type, box and parameters kept in its "kv:" attributes.
// An element without them, such as a pen path, is left alone.
void CKVSvgObj::regenerateShape(QZoSvgNode *node)
{
    if (!node || !node->hasAttribute(QStringLiteral("kv:shape")))
        return;
    const int type = SvgShapeBuilder::normalisedType(node->attribute(QStringLiteral("kv:shape")).toInt());
    // Four numbers: x, y, width, height. finishShape() writes "0,0,120,80" for a shape of 120 by
    // 80.
    const QStringList box = node->attribute(QStringLiteral("kv:box")).split(QLatin1Char(','));
    if (box.size() != 4)
        return;
    const QRectF rect(box.at(0).toDouble(), box.at(1).toDouble(), box.at(2).toDouble(), box.at(3).toDouble());
    QVariantMap params;
    for (const char *key : {"leftTop", "rightTop", "rightBottom", "leftBottom", "sideLengthA", "startAngle", "radian",
                            "sides", "angulars", "intersectionAngle"}) {
        // Only parameters present on the element are passed on, so the builder can tell an absent
        // value from a zero.
        const QString name = QStringLiteral("kv:") + QLatin1String(key);
        if (node->hasAttribute(name))
            params.insert(QLatin1String(key), node->attribute(name).toDouble());
    }
    if (node->hasAttribute(QStringLiteral("kv:interPx")) || node->hasAttribute(QStringLiteral("kv:interPy"))) {
        QVariantMap arrow;
        if (node->hasAttribute(QStringLiteral("kv:interPx")))
            arrow.insert(QStringLiteral("interPx"), node->attribute(QStringLiteral("kv:interPx")).toDouble());
        if (node->hasAttribute(QStringLiteral("kv:interPy")))
            arrow.insert(QStringLiteral("interPy"), node->attribute(QStringLiteral("kv:interPy")).toDouble());
        params.insert(QStringLiteral("arrow"), arrow);
    }
    // finishShape() calls this while m_tracked still holds the dragged points in the box's
    // coordinates, and clears them afterwards.
    const QPainterPath path = SvgShapeBuilder::build(type, rect, params, m_tracked);
    node->setAttribute(QStringLiteral("d"), CSvgPathData::fromPainterPath(path));
}

// The item itself stays put during the drag, so the press point and all later points share one
// coordinate system; finishShape() moves it at the end.
void CKVSvgObj::beginShape(const QPointF &itemPos)
{
    m_creating = true;
    m_pressItem = itemPos;
    m_tracked = QPolygonF();
    m_tracked << itemPos;
}

void CKVSvgObj::dragShape(const QPointF &itemPos, bool square)
{
    QRectF box = QRectF(m_pressItem, itemPos).normalized();
    // The longer side sets both and the top left corner stays: a box of 30 by 20 becomes 30 by 30.
    if (square) {
        const double side = std::max(box.width(), box.height());
        box.setSize(QSizeF(side, side));
    }
    // Caps the memory of a long drag; the box goes on following the mouse after the cap.
    if (m_tracked.size() < 100000)
        m_tracked << itemPos;
    setCanvas(box, QRectF(QPointF(0, 0), box.size()));
}

// Turns the dragged box into an element: the item moves to the box, the canvas starts at 0,0, the
// element is made and inserted, and the creation is reported last.
void CKVSvgObj::finishShape()
{
    m_creating = false;
    QRectF box = m_objRect;
    // A click with hardly any drag gives a shape of 100 by 100 centred on the press. Both sides
    // must be under 3, so a flat line of 200 by 1 keeps its box.
    if (box.width() < 3 && box.height() < 3)
        box = QRectF(m_pressItem - QPointF(50, 50), QSizeF(100, 100));
    // The tracked points go to the box's own coordinates (the pencil, the line).
    QPolygonF tracked;
    for (const QPointF &p : qAsConst(m_tracked))
        tracked << p - box.topLeft();
    m_tracked = tracked;
    // Puts the item's origin at the box's top left corner. With a box at 30,40 in an unrotated
    // item, the item moves by 30,40 and the canvas can begin at zero.
    setPos(mapToParent(box.topLeft()), false);
    QZoSvgTinyDocument *doc = svgDocument();
    const QRectF canvas(QPointF(0, 0), box.size());
    // Canvas and view box are equal, so one document unit is one item unit.
    setCanvas(canvas, canvas);
    QZoSvgNode *node = doc->createNode(QStringLiteral("path"));
    node->setAttribute(QStringLiteral("id"), doc->uniqueId(QStringLiteral("shape")));
    node->setAttribute(QStringLiteral("kv:shape"), QString::number(m_shapeType));
    node->setAttribute(QStringLiteral("kv:box"),
                       QStringLiteral("0,0,%1,%2").arg(svgNumberText(box.width()), svgNumberText(box.height())));
    styleNewElement(node);
    // Needs the "kv:shape" and "kv:box" attributes set above; without them no path would be built.
    regenerateShape(node);
    doc->insertNode(doc->root(), node);
    m_tracked.clear();
    m_selected = node;
    onCreateFinished(true);
}

// Only a finished shape gets the extra steps: the window hears of the new object first, then of
// the new mode, and last of the selected element.
void CKVSvgObj::onCreateFinished(bool finished)
{
    CSVGObj::onCreateFinished(finished);
    if (!finished || m_nSubType != OT_SVG_SHAPE)
        return;
    if (IFrameworkNotify *sink = frameworkSink())
        sink->shapeCreated(this);
    m_action = 1;
    notify(209, 0);
    m_decorations = true;
    noticeElement(false);
}

// --- element selection and dragging --------------------------------------------------------------

bool CKVSvgObj::selectElementAt(const QPointF &itemPos)
{
    QZoSvgTinyDocument *doc = svgDocument();
    if (!doc)
        return false;
    const QTransform toItem = docToItemTransform();
    // The hit tolerance is 3 item units, turned into document units by the mean scale: at scale 2
    // it is 1.5. The lower bound avoids a division by zero for a collapsed transform.
    const double scale = std::max(1e-9, std::sqrt(std::abs(toItem.determinant())));
    QZoSvgNode *hit = doc->hitTest(itemToDoc(itemPos), 3.0 / scale, QZoSvgTinyDocument::HitNoControlPoints);
    // A miss keeps the present selection; the caller decides whether to clear it.
    if (!hit)
        return false;
    m_selected = hit;
    m_decorations = true;
    noticeElement(false);
    update();
    return true;
}

// The window is told only on request, and a repaint is asked for only if something was selected.
void CKVSvgObj::clearElementSelection(bool notifyWindow)
{
    const bool had = selectedElement() != nullptr;
    m_selected = nullptr;
    if (m_nodes)
        m_nodes->clearSelection();
    if (notifyWindow)
        elementNotice(0, {{QStringLiteral("bSelected"), false}});
    if (had)
        update();
}

// The order of the tests matters: an unfinished object starts its drawing, a running session takes
// the press next, then comes the selection of an element, and what is left goes to the base class.
void CKVSvgObj::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    const bool left = event->button() == Qt::LeftButton;
    if (left && !m_bCreateFinished && m_nSubType == OT_SVG_SHAPE) {
        beginShape(event->pos());
        event->accept();
        return;
    }
    if (left && !m_bCreateFinished && m_nSubType == OT_BEZIER_PEN) {
        // The first press of a pen path: the canvas takes the page, document = page coordinates.
        m_bCreateFinished = true;
        m_bNewObjectFinished = true;
        // Kept in scene coordinates because setPos() below moves the item and would make
        // event->pos() point elsewhere; mapFromScene() gives the right local point afterwards.
        const QPointF scenePos = event->scenePos();
        QRectF pageRect(0, 0, 1000, 1000);
        if (IKvPage *page = getBelongPage())
            pageRect = QRectF(QPointF(0, 0), page->getSize());
        setPos(QPointF(0, 0), false);
        setCanvas(pageRect, pageRect);
        // The session must be open first, since penPress() does nothing without an edited path.
        beginSession(4);
        penPress(mapFromScene(scenePos));
        event->accept();
        return;
    }
    if (left && (m_action == 2 || m_action == 4)) {
        penPress(event->pos(), event->modifiers() & Qt::AltModifier);
        event->accept();
        return;
    }
    if (left && isSelected() && m_action == 0) {
        const int handle = HitTestHandle(event->pos());
        // Presses on a resize or rotate handle belong to the base class; elsewhere the press may
        // pick an element.
        const bool onHandle = handle != CObjAction::ACT_NONE && handle != CObjAction::ACT_MOVE;
        if (!onHandle) {
            if (selectElementAt(event->pos())) {
                m_dragging = true;
                m_dragLastDoc = itemToDoc(event->pos());
                // Taken before the first move, so the release can compare and push the whole drag
                // as one step.
                m_dragBefore = CSvgSnapshotCmd::recordOf(this);
                event->accept();
                return;
            }
            // A press beside every element drops the element selection and still goes on to the
            // base class, which handles the object as a whole.
            if (selectedElement()) {
                clearElementSelection(true);
                notify(208, 0);
            }
        }
    }
    CSVGObj::mousePressEvent(event);
}

void CKVSvgObj::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (m_creating) {
        dragShape(event->pos(), event->modifiers() & Qt::ShiftModifier);
        return;
    }
    if (m_action == 2 || m_action == 4) {
        penMove(event->pos());
        return;
    }
    if (m_dragging) {
        QZoSvgNode *node = selectedElement();
        const QPointF doc = itemToDoc(event->pos());
        if (node && std::isfinite(doc.x()) && std::isfinite(doc.y())) {
            // The move in the element's parent coordinates.
            const QZoSvgNode *parent = node->parentNode();
            bool invertible = false;
            // The element's translation is in its parent's coordinates. Under a parent scaled by
            // 2, a move of 10 document units becomes 5. A parent that can't be inverted uses the
            // document distance as it is.
            const QTransform back = (parent ? parent->documentTransform() : QTransform()).inverted(&invertible);
            const QPointF delta = invertible ? back.map(doc) - back.map(m_dragLastDoc) : doc - m_dragLastDoc;
            if (!delta.isNull()) {
                node->translate(delta);
                // Moves on only after a step was applied, so a skipped position is made up for by
                // the next one.
                m_dragLastDoc = doc;
                update();
            }
        }
        return;
    }
    CSVGObj::mouseMoveEvent(event);
}

void CKVSvgObj::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (m_creating) {
        finishShape();
        return;
    }
    if (m_action == 2 || m_action == 4) {
        penRelease();
        return;
    }
    if (m_dragging) {
        m_dragging = false;
        // A press without a move leaves the record unchanged, and then neither a step nor a notice
        // follows.
        if (CSvgSnapshotCmd::pushIfChanged(this, m_dragBefore, QString::fromLatin1(kMoveText)))
            noticeElement(false);
        m_dragBefore.clear();
        return;
    }
    CSVGObj::mouseReleaseEvent(event);
}

void CKVSvgObj::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (event && m_action == 4) {
        endSession(false);
        return;
    }
    if (event && m_action == 0 && isSelected()) {
        // A double click on a selected path sends its data to the window and keeps the event from
        // the base class.
        if (QZoSvgNode *node = selectedElement(); node && node->kind() == QZoSvgNode::Path) {
            elementNotice(1, elementMap(node));
            return;
        }
    }
    CSVGObj::mouseDoubleClickEvent(event);
}

// --- sessions ------------------------------------------------------------------------------------

QZoSvgNode *CKVSvgObj::editedPath()
{
    return m_editedPath && m_editedPath->isValid() && m_editedPath->isAttached() ? m_editedPath : nullptr;
}

// Starts a session: action 4 draws with the pen, 2 edits nodes. The path is copied into m_bezier,
// which both tools change, and endSession() closes the session.
void CKVSvgObj::beginSession(int action)
{
    QZoSvgTinyDocument *doc = svgDocument();
    // Within a running session only the mode changes; path, tools, fine steps and the record from
    // before are kept.
    if (m_action != 2 && m_action != 4) {
        // Recorded before a new path is inserted, so undoing the session takes that path away too.
        m_sessionBefore = CSvgSnapshotCmd::recordOf(this);
        QZoSvgNode *path = selectedElement();
        // The pen continues a selected path or starts a new one; node editing needs a path that
        // exists.
        if (!path || path->kind() != QZoSvgNode::Path) {
            path = nullptr;
            if (action == 4) {
                // Presses start a new path of this object's own.
                path = doc->createNode(QStringLiteral("path"));
                path->setAttribute(QStringLiteral("id"), doc->uniqueId(QStringLiteral("path")));
                QColor stroke(Qt::black);
                double width = 2;
                // The new path takes its stroke colour and width from stored default properties.
                // If these are missing, unreadable or out of range, it stays black with width 2.
                const QByteArray colourBytes = KvObjectRegistry::defaultProperty(OT_MATH, 5006);
                if (!colourBytes.isEmpty()) {
                    QDataStream in(colourBytes);
                    QColor c;
                    if (BoundedStream::readColor(in, c) && c.isValid())
                        stroke = c;
                }
                const QByteArray widthBytes = KvObjectRegistry::defaultProperty(OT_MATH, 5007);
                if (!widthBytes.isEmpty()) {
                    QDataStream in(widthBytes);
                    qint32 w = 0;
                    in >> w;
                    if (in.status() == QDataStream::Ok && w > 0 && w <= 1000)
                        width = w;
                }
                path->setStrokeColor(stroke);
                path->setNumAttribute(QStringLiteral("stroke-width"), width);
                path->setFill(QBrush(Qt::NoBrush));
                path->setAttribute(QStringLiteral("d"), QString());
                doc->insertNode(doc->root(), path);
            }
        }
        // No path to edit: the mode stays as it was and no session begins.
        if (!path)
            return;
        m_editedPath = path;
        m_selected = path;
        *m_bezier = bezierOf(path);
        // Both tools hold a pointer to the same SvgBezierPath, so m_bezier's content is assigned
        // in place and the object behind it must not be replaced while they live.
        m_penTool = std::make_unique<CSvgPenTool>(m_bezier.get());
        m_nodes = std::make_unique<CSvgNodeEditor>(m_bezier.get());
        // The path as it stands is the state that the session's own undo can go back to.
        m_fineSteps.start(path->attribute(QStringLiteral("d")));
    }
    m_action = action;
    m_decorations = true;
    notify(203, action == 4 ? 0 : 1);
    update();
}

// m_bezier is the working copy and the element's "d" follows it. Call this after each change, or
// the drawing shows the old path.
void CKVSvgObj::syncEditedPath()
{
    if (QZoSvgNode *path = editedPath())
        path->setAttribute(QStringLiteral("d"), m_bezier->toPathData());
    update();
}

void CKVSvgObj::recordFineStep()
{
    m_fineSteps.record(m_bezier->toPathData());
}

// Undo and redo inside a session, separate from the document's undo stack. False means that no
// step was taken, because no session runs or there is none left.
bool CKVSvgObj::sessionStep(bool redo)
{
    if (m_action != 2 && m_action != 4)
        return false;
    if (!restoreSessionStep(m_fineSteps, redo, *m_bezier, m_penTool, m_nodes))
        return false;
    syncEditedPath();
    return true;
}

void CKVSvgObj::penPress(const QPointF &itemPos, bool alt)
{
    QZoSvgNode *path = editedPath();
    if (!path)
        return;
    bool invertible = false;
    // The tools work in the path's own coordinates, so the point goes from item to document and
    // then back through the path's transform. If that can't be inverted, document coordinates are
    // used.
    const QTransform back = localToDoc(path).inverted(&invertible);
    const QPointF local = invertible ? back.map(itemToDoc(itemPos)) : itemToDoc(itemPos);
    if (m_action == 4 && m_penTool) {
        // True when this press closed the path, which also ends the session below.
        const bool closed = m_penTool->press(local);
        // Written and recorded before endSession(), which drops the edited path and the fine
        // steps.
        syncEditedPath();
        recordFineStep();
        notify(203, m_penTool->cursorAt(local));
        if (closed)
            endSession(false);
    } else if (m_action == 2 && m_nodes) {
        if (m_nodes->press(local, alt)) {
            syncEditedPath();
            recordFineStep();
        }
        notify(203, m_nodes->cursorAt(local));
    }
}

// Updates the drawing during a drag but records nothing; penRelease() records once, so a whole
// drag is one fine step.
void CKVSvgObj::penMove(const QPointF &itemPos)
{
    QZoSvgNode *path = editedPath();
    if (!path)
        return;
    bool invertible = false;
    const QTransform back = localToDoc(path).inverted(&invertible);
    const QPointF local = invertible ? back.map(itemToDoc(itemPos)) : itemToDoc(itemPos);
    if (m_action == 4 && m_penTool) {
        m_penTool->drag(local);
        syncEditedPath();
    } else if (m_action == 2 && m_nodes && m_nodes->drag(local)) {
        syncEditedPath();
    }
}

void CKVSvgObj::penRelease()
{
    if (m_action == 4 && m_penTool)
        m_penTool->release();
    else if (m_action == 2 && m_nodes)
        m_nodes->release();
    recordFineStep();
}

// Shrinks or grows the canvas to the drawing without changing its scale or its place on the page.
void CKVSvgObj::fitCanvasToContent()
{
    QZoSvgTinyDocument *doc = svgDocument();
    const QList<QZoSvgNode *> nodes = drawableElements();
    if (!doc || nodes.isEmpty())
        return;
    QRectF bounds;
    double widest = 0;
    for (QZoSvgNode *node : nodes) {
        // A null rectangle means nothing has been gathered yet, so the first element's bounds are
        // taken as they are.
        bounds = bounds.isNull() ? node->bounds() : bounds.united(node->bounds());
        widest = std::max(widest, node->strokeWidth());
    }
    // Half of the widest stroke lies outside the outline; one more unit leaves room for smooth
    // edges.
    const double margin = widest / 2 + 1;
    bounds.adjust(-margin, -margin, margin, margin);
    const QRectF box = doc->viewBox();
    // Item units per document unit, taken before the view box changes. An object 400 wide with a
    // view box 200 wide has scale 2, so content 50 wide gets a canvas of 100.
    const double sx = m_objRect.width() / (box.width() > 0 ? box.width() : 1.0);
    const double sy = m_objRect.height() / (box.height() > 0 ? box.height() : 1.0);
    // Must be computed with the old canvas, because setCanvas() changes what docToItem() returns.
    const QPointF sceneCorner = mapToScene(docToItem(bounds.topLeft()));
    setCanvas(QRectF(0, 0, bounds.width() * sx, bounds.height() * sy), bounds);
    // Moves the object so that its new corner lands where the content's corner was before.
    setPos(pos() + (sceneCorner - mapToScene(QPointF(0, 0))), false);
}

// Ends a session: the tool finishes, the path is written, the canvas is fitted and the whole
// session becomes one undo step. Outside a session it does nothing, so it may be called twice.
void CKVSvgObj::endSession(bool drop)
{
    if (m_action != 2 && m_action != 4)
        return;
    if (m_penTool)
        m_penTool->finish(drop);
    if (m_nodes)
        m_nodes->clearSelection();
    syncEditedPath();
    QZoSvgTinyDocument *doc = svgDocument();
    // A path left without any points would be an invisible element, so it is taken out and the
    // selection dropped.
    if (QZoSvgNode *path = editedPath(); path && m_bezier->isEmpty()) {
        doc->removeNode(path);
        m_selected = nullptr;
    }
    m_editedPath = nullptr;
    m_action = 0;
    fitCanvasToContent();
    // Comes after the fitting, so the step also holds the new canvas.
    CSvgSnapshotCmd::pushIfChanged(this, m_sessionBefore, QString::fromLatin1(kEditPathText));
    m_sessionBefore.clear();
    m_fineSteps.clear();
    notify(203, 1);
    // A pen path left without a drawing asks its page to take it away.
    if (m_nSubType == OT_BEZIER_PEN && drawableElements().isEmpty()) {
        const QString key = getObjectKey();
        // This can run inside the object's own mouse handler, so the removal waits for the event
        // loop. The key is captured, not a pointer, because the object may be gone by then.
        QTimer::singleShot(0, [key]() {
            IFramework *framework = GetFramework();
            IDocument *document = framework ? framework->getCurrentDocument() : nullptr;
            IKvPage *page = document ? document->getCurrentPage() : nullptr;
            if (CKVRootObject *obj = page ? page->findObjectByKey(key) : nullptr)
                page->removeObject(obj, false);
        });
    }
    update();
}

// --- record ----------------------------------------------------------------------------------------

bool CKVSvgObj::save(QDataStream &stream)
{
    if (m_pSvgBase) {
        QVariantMap extra = m_pSvgBase->extra();
        extra.insert(QStringLiteral("shapeType"), m_shapeType);
        m_pSvgBase->setExtra(extra);
    }
    return CSVGObj::save(stream);
}

bool CKVSvgObj::load(QDataStream &stream)
{
    if (!CSVGObj::load(stream))
        return false;
    // A record without the entry reads as 0, which normalisedType() turns into a type the builder
    // knows.
    if (m_pSvgBase)
        m_shapeType = SvgShapeBuilder::normalisedType(m_pSvgBase->extra().value(QStringLiteral("shapeType")).toInt());
    // Both elements belonged to the drawing that the load replaced, and a session on it can't go
    // on.
    m_selected = nullptr;
    m_editedPath = nullptr;
    m_action = 0;
    // A loaded object is complete, so a press on it must not start a new drawing.
    m_bCreateFinished = true;
    update();
    return true;
}
