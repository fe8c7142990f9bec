/*
 * Drags pens over the page of a shown main window with pointer input from xdotool and checks what
 * ends up on the page. A test picks a pen, drags between two points worked out from the page
 * rectangle, polls the page's objects until a finished one of the expected type turns up, and
 * compares its width with the drag. The tests share one window and one page, so each clears the
 * selection first and sets operation code 91 at its end.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QFile>
#include <QGraphicsItem>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtEndian>
#include <QtTest>

class TestMainWindowXvfbScribble : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        QVERIFY(mwtest::startPictureWindow(m_framework, &m_callback, m_window, m_folder));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // A drag with the pen leaves one freehand scribble along the drag.
    void penDragDrawsAScribble()
    {
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view);
        // The drag needs screen positions inside the viewport, so wait until the canvas is shown
        // and has been laid out to a usable width.
        QTRY_VERIFY(view->isVisible() && view->viewport()->width() > 50);
        page->clearSelection();
        m_window->setPenParameter({{"type", "pen"}, {"pen_color", "#ffc00000"}, {"pen_width", 6}});
        QCOMPARE(m_framework->getOperationCode(), 100);

        const QRectF area = page->getRect();
        // Starts at a quarter and ends at three quarters of the page width, sinking by an eighth
        // of the height. On a 400 × 400 page at the origin that is (100, 200) to (300, 250).
        const QPointF from(area.left() + area.width() / 4, area.center().y());
        const QPointF to(area.left() + area.width() * 3 / 4, area.center().y() + area.height() / 8);
        QVERIFY(mwtest::xdotoolDrag(view, from, to, 10));

        auto scribble = [&]() -> CKVRootObject * {
            for (CKVRootObject *obj : page->getAllObjects()) {
                if (obj->GetType() == OT_SCRIBBLE && obj->isCreateFinished())
                    return obj;
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(scribble() != nullptr, 5000);
        CKVRootObject *obj = scribble();
        // getClientRect() is in the item's own coordinates, so it is mapped to the scene, where
        // the end points of the drag lie. A drag 200 wide must leave more than 120.
        const QRectF drawn = dynamic_cast<QGraphicsItem *>(obj)->mapRectToScene(obj->getClientRect());
        QVERIFY2(drawn.width() > (to.x() - from.x()) * 0.6, qPrintable(QString::number(drawn.width())));
        QCOMPARE(obj->getMyPen().color(), QColor(0xc0, 0, 0));
        m_framework->setOperationCode(91, true, 0);
    }

    // The tool bar's pen shows the pen panel; its art pen with an art-pen set
    // stamps the set's pictures along a drag.
    void artPenFromThePanelStampsATrail()
    {
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view);
        page->clearSelection();
        // Room for the whole tool bar.
        m_window->resize(1600, 1000);
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        QTRY_COMPARE(root->height(), qreal(m_window->mainView()->height()));
        QQuickItem *penTool = nullptr;
        QTRY_VERIFY((penTool = findItem(root, QStringLiteral("tool_8"))) && penTool->isVisible());
        QQuickItem *palette = findItem(root, QStringLiteral("toolPalette"));
        QVERIFY(palette);
        // Wait until the bottom edge of the button lies within the palette, or the click could
        // land outside it.
        QTRY_VERIFY(penTool->mapToItem(palette, QPointF(0, penTool->height())).y() <= palette->height());
        QVERIFY(clickItem(penTool));
        QQuickItem *panel = findItem(root, QStringLiteral("drawingPenPanel"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->isVisible());
        QQuickItem *artPen = findItem(panel, QStringLiteral("pen_art_pen"));
        QVERIFY(artPen);
        // Emits the button's signal directly, without the pointer, so its place in the panel does
        // not matter.
        QVERIFY(QMetaObject::invokeMethod(artPen, "clicked"));
        QTRY_COMPARE(m_framework->getOperationCode(), 103);

        const QString set = m_folder.file(QStringLiteral("trail.bie"));
        QFile file(set);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(artPenSet({Qt::red, Qt::blue}));
        file.close();
        // A QML function without typed parameters takes its arguments as QVariant, hence the Q_ARG
        // type. The call has returned before the picture count is read, so no polling is needed.
        QVERIFY(QMetaObject::invokeMethod(panel, "useArtFile", Q_ARG(QVariant, set)));
        QCOMPARE(m_framework->getArtPenImages().size(), 2);

        const QRectF area = page->getRect();
        const QPointF from(area.left() + area.width() / 5, area.top() + area.height() / 4);
        const QPointF to(area.left() + area.width() * 4 / 5, area.top() + area.height() / 3);
        QVERIFY(mwtest::xdotoolDrag(view, from, to, 12));
        auto trail = [&]() -> CKVRootObject * {
            for (CKVRootObject *obj : page->getAllObjects()) {
                // The art pen's trail has its own object type, so a scribble left on the page by
                // the test before is not mistaken for it.
                if (obj->GetType() == OT_BASE_SCRIBBLE && obj->isCreateFinished())
                    return obj;
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(trail() != nullptr, 5000);
        CKVRootObject *obj = trail();
        const QRectF drawn = dynamic_cast<QGraphicsItem *>(obj)->mapRectToScene(obj->getClientRect());
        QVERIFY2(drawn.width() > (to.x() - from.x()) * 0.6, qPrintable(QString::number(drawn.width())));
        m_framework->setOperationCode(91, true, 0);
    }

private:
    // Searches depth first, the item itself before its children; the first match wins and null
    // means none. It walks childItems(), the visual tree, not the QObject children.
    static QQuickItem *findItem(QQuickItem *item, const QString &name)
    {
        if (item->objectName() == name)
            return item;
        for (QQuickItem *child : item->childItems()) {
            if (QQuickItem *found = findItem(child, name))
                return found;
        }
        return nullptr;
    }

    // The middle goes from item to scene coordinates, which are those of the QQuickWidget showing
    // the scene, and from there to the screen, where xdotool moves the pointer.
    bool clickItem(QQuickItem *item)
    {
        const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        const QPoint at = m_window->mainView()->mapToGlobal(middle.toPoint());
        return mwtest::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                QStringLiteral("click"), QStringLiteral("1")});
    }

    // An art-pen set of 16 × 16 squares: 44-byte header (count at 24, format 2
    // at 28), the pictures, then their offsets and sizes.
    static QByteArray artPenSet(const QList<QColor> &colours)
    {
        QByteArray bytes(44, '\0');
        qToLittleEndian<qint32>(colours.size(), bytes.data() + 24);
        qToLittleEndian<qint32>(2, bytes.data() + 28);
        QByteArray index;
        for (const QColor &colour : colours) {
            QImage square(16, 16, QImage::Format_ARGB32);
            square.fill(colour);
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            square.save(&buffer, "PNG");
            QByteArray pair(8, '\0');
            // The offset is taken before the picture is appended, so it is where the picture will
            // start. The first one is 44, right behind the header; if that PNG takes 100 bytes,
            // the second starts at 144.
            qToLittleEndian<qint32>(bytes.size(), pair.data());
            qToLittleEndian<qint32>(png.size(), pair.data() + 4);
            index += pair;
            bytes += png;
        }
        return bytes + index;
    }

    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbScribble)

#include "tst_mainwindow_xvfb_scribble.moc"
