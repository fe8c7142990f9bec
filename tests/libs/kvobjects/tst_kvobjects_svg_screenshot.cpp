/*
 * Draws a star and a pen path by feeding mouse events straight to the shape objects, then shows
 * the page in a real view and checks single pixels of the result. Small helpers build the events
 * and pass attribute values as serialized streams, while a snapshot class turns scene points into
 * image pixels. The order matters: pen defaults precede the path's creation, editing ends before
 * the view is built, and the checks share one snapshot taken once the star's fill has appeared.
 */
#include "ObjectTestKind.h"
#include "TestMain.h"

#include "framework/IDocument.h"
#include "framework/IFramework.h"
#include "framework/IKvPage.h"
#include "framework/ObjectTypes.h"
#include "kvobjects/SvgObjects.h"
#include "kvobjects/kvobjects.h"

#include <QColor>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QtTest>

namespace {

// The view's picture with its scene mapping.
class SvgShot
{
public:
    // The picture is frozen here, but the scene mapping is read from the live view, so the view
    // must not scroll, scale or resize while a shot is in use.
    explicit SvgShot(QGraphicsView &view)
        : m_view(view), m_image(view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32))
    {
    }
    const QImage &image() const { return m_image; }
    // Whether a pixel within `radius` is close to `colour` (antialiased edges).
    bool colourNear(const QPointF &scenePoint, const QColor &colour, int radius) const
    {
        // The grabbed image is in device pixels while mapFromScene gives logical ones, hence the
        // ratio.
        const QPoint centre = (QPointF(m_view.mapFromScene(scenePoint)) * m_image.devicePixelRatio()).toPoint();
        for (int dy = -radius; dy <= radius; ++dy) {
            for (int dx = -radius; dx <= radius; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                // Pixels outside the image are skipped, so a point wholly out of view gives false;
                // a negated check therefore needs a visible point.
                if (!m_image.valid(p))
                    continue;
                const QColor got(m_image.pixel(p));
                // Each channel must differ by less than 40. For grey 210 that accepts 171 to 249,
                // so a white background (255) does not match.
                if (qAbs(got.red() - colour.red()) < 40 && qAbs(got.green() - colour.green()) < 40
                    && qAbs(got.blue() - colour.blue()) < 40)
                    return true;
            }
        }
        return false;
    }

private:
    QGraphicsView &m_view;
    QImage m_image;
};

// A failed QVERIFY returns from this function only; the calling test carries on.
void keepSvgScreenshot(const QImage &image, const QString &name)
{
    const QString path = QDir(QDir::tempPath()).filePath(name);
    QVERIFY(image.save(path, "PNG"));
    const QString wanted = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
    if (wanted.isEmpty())
        return;
    QVERIFY(QDir().mkpath(wanted));
    const QString copy = QDir(wanted).filePath(name);
    // QFile::copy refuses to overwrite, so an earlier picture has to go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(path, copy));
}

void sendMouse(CKVSvgObj *obj, QEvent::Type type, const QPointF &scenePos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // Qt's buttons() holds what is still pressed after the event, so a release reports none.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(scenePos);
    event.setPos(obj->mapFromScene(scenePos));
    if (type == QEvent::GraphicsSceneMousePress)
        obj->mousePressEvent(&event);
    else if (type == QEvent::GraphicsSceneMouseMove)
        obj->mouseMoveEvent(&event);
    else
        obj->mouseReleaseEvent(&event);
}

void setNumber(CKVRootObject *obj, int id, qint32 value)
{
    QByteArray bytes;
    {
        // The writer is closed by its scope before a reader opens the same bytes.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    QDataStream in(bytes);
    obj->SetAttribute(id, in, true);
}

// T fixes the stream format, so callers pass the exact type, such as qint32(4) for a four-byte
// integer.
template<typename T>
void setPenDefault(int id, const T &value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    QDataStream in(bytes);
    math_SetDefaultSpecialProperty(id, in);
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end to supply its meta-object code.
class TestSvgShapesScreenshot : public QObject
{
    Q_OBJECT

private slots:
    void starAndEditedPath();
};

void TestSvgShapesScreenshot::starAndEditedPath()
{
    fwtest::FrameworkFixture fixture;
    IFramework *fw = GetFramework();
    IDocument *doc = fw->newDocument(0, QString());
    doc->setSize(QSizeF(400, 300));
    fw->setCurrentDocument(doc);
    IKvPage *page = doc->getCurrentPage();
    QVERIFY(page);

    // A star drawn by a creation drag from (20, 40) to (180, 200).
    auto *star = dynamic_cast<CKVSvgObj *>(createObject_shape(0, OT_SVG_SHAPE, 13, true));
    QVERIFY(star);
    QVERIFY(page->addObject(star, QPointF(20, 40), false, false));
    sendMouse(star, QEvent::GraphicsSceneMousePress, QPointF(20, 40));
    sendMouse(star, QEvent::GraphicsSceneMouseMove, QPointF(180, 200));
    sendMouse(star, QEvent::GraphicsSceneMouseRelease, QPointF(180, 200));

    // A pen path through three anchors, in blue, 4 wide.
    setPenDefault(5006, QColor(Qt::blue));
    setPenDefault(5007, qint32(4));
    auto *path = dynamic_cast<CKVSvgObj *>(createObject_bezierpen(0, OT_BEZIER_PEN, true));
    QVERIFY(path);
    QVERIFY(page->addObject(path, QPointF(220, 60), false, false));
    for (const QPointF &p : {QPointF(220, 60), QPointF(360, 60), QPointF(360, 240)}) {
        sendMouse(path, QEvent::GraphicsSceneMousePress, p);
        sendMouse(path, QEvent::GraphicsSceneMouseRelease, p);
    }
    setNumber(path, ATTR_EDIT_COMMAND, Qt::Key_Return);
    // The corner anchor moves from (360, 60) to (300, 120) in the node editor.
    setNumber(path, ATTR_ACTIVE_ACTION, 2);
    sendMouse(path, QEvent::GraphicsSceneMousePress, QPointF(360, 60));
    sendMouse(path, QEvent::GraphicsSceneMouseMove, QPointF(330, 90));
    sendMouse(path, QEvent::GraphicsSceneMouseMove, QPointF(300, 120));
    sendMouse(path, QEvent::GraphicsSceneMouseRelease, QPointF(300, 120));
    setNumber(path, ATTR_ACTIVE_ACTION, 0);

    QGraphicsView view(page->getScene());
    view.setFrameShape(QFrame::NoFrame);
    view.setSceneRect(page->getRect().adjusted(-20, -20, 20, 20));
    // With a 400 by 300 page, the 20-unit margins make 440 by 340; without a frame, one scene unit
    // maps to one logical pixel.
    view.resize(440, 340);
    fw->setView(&view);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QColor grey(0xd2, 0xd2, 0xd2);
    // Each poll builds a new shot, since an existing one never changes.
    QTRY_VERIFY_WITH_TIMEOUT(SvgShot(view).colourNear(QPointF(100, 125), grey, 0), 10000);
    const SvgShot shot(view);
    // Saved before the colour checks, so the picture survives if one fails.
    keepSvgScreenshot(shot.image(), QStringLiteral("svg_shapes_screenshot.png"));

    // The star: filled at its centre, its top point and its outline drawn.
    QVERIFY(shot.colourNear(QPointF(100, 125), grey, 0));
    // The drag spans x 20 to 180, so the tip is at x = 100; radius 2 around y = 42 reaches the top
    // edge at 40.
    QVERIFY(shot.colourNear(QPointF(100, 42), Qt::black, 2));
    // The path: the moved segment runs through (260, 90); the old one along y = 60 is gone.
    QVERIFY(shot.colourNear(QPointF(260, 90), Qt::blue, 2));
    // Midpoint of the second moved segment, (300, 120) to (360, 240).
    QVERIFY(shot.colourNear(QPointF(330, 180), Qt::blue, 2));
    QVERIFY(!shot.colourNear(QPointF(340, 60), Qt::blue, 3));
    // The view is a local about to be destroyed, so the framework must drop its pointer first.
    fw->setView(nullptr);
}

VMC_XVFB_TEST_CLASS(TestSvgShapesScreenshot)
#include "tst_kvobjects_svg_screenshot.moc"
