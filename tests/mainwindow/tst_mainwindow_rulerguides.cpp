/*
 * Drives the ruler item with synthetic mouse events against a live main window and checks the
 * guides, signals and painted pixels that result. One window and one framework are made before the
 * first test and shared by the rest; the documents are closed after each test, so a test that
 * needs one makes its own through makeDocument. Ruler items are local to a test, and those that
 * take part in drags or painting are given the window first. The layout settings live in a
 * singleton, so they are kept at the start and put back at the end.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/ColorPicker.h"
#include "ui/DrawPanel.h"

#include <framework/GuideManager.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

namespace {

// The rulers item with its mouse handlers reachable, as the QML scene calls them.
class RulerItem : public CDrawPanel
{
public:
    void press(const QPoint &p, Qt::MouseButton button = Qt::LeftButton)
    {
        QMouseEvent e(QEvent::MouseButtonPress, p, p, button, button, Qt::NoModifier);
        mousePressEvent(&e);
    }
    void move(const QPoint &p)
    {
        // A move has no button of its own, so the event's button is NoButton while the held left
        // button goes into the buttons state. The release below is the reverse: left is the button
        // that changed and none is held.
        QMouseEvent e(QEvent::MouseMove, p, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        mouseMoveEvent(&e);
    }
    void release(const QPoint &p)
    {
        QMouseEvent e(QEvent::MouseButtonRelease, p, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        mouseReleaseEvent(&e);
    }
    QImage render()
    {
        QImage image(int(width()), int(height()), QImage::Format_ARGB32);
        QPainter painter(&image);
        // Calling paint directly draws the item without a QML scene or a shown window.
        paint(&painter);
        return image;
    }
};

// Counts the pixels of one exact grey along a line: row "at" when top is true, column "at"
// otherwise. The range runs from "from" to one before "to"; a negative start is raised to 0, but
// the end is not limited, so it must stay within the image.
int bandPixels(const QImage &image, int from, int to, bool top, int at)
{
    int count = 0;
    for (int i = qMax(0, from); i < to; ++i) {
        const QRgb pixel = top ? image.pixel(i, at) : image.pixel(at, i);
        // QColor built from a QRgb ignores its alpha, so only red, green and blue are compared.
        count += QColor(pixel) == QColor(53, 53, 53) ? 1 : 0;
    }
    return count;
}

} // namespace

class TestMainWindowRulerGuides : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_layout = CKVAppSetting::GetInstance()->getLayoutState();
        QVariantMap shown = m_layout;
        // Only these two keys are replaced; the rest of the layout stays as it was found.
        shown.insert(QStringLiteral("showRuler"), true);
        shown.insert(QStringLiteral("pageName"), QStringLiteral("KvImageCombine"));
        CKVAppSetting::GetInstance()->setLayoutState(shown);
    }

    void cleanupTestCase()
    {
        // The order matters: closeAll works through the window, so it comes before the delete, and
        // the window goes before the program is stopped.
        CKVAppSetting::GetInstance()->setLayoutState(m_layout);
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup() { closeAll(); }

    void nothingWithoutDocument()
    {
        QSignalSpy changed(m_window, &CKVMainWindow::hasGuideChanged);
        QCOMPARE(m_window->addRulerGuide(0, 50, 1), -1);
        m_window->releaseRulerGuide(0);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!m_window->hasGuide());
    }

    // The rulers show while the editing page is in force, whatever way the
    // window got there, and hide on the other pages.
    void rulersFollowTheMainPage()
    {
        RulerItem rulers;
        m_window->showRulerbar(true);
        m_window->setPageIndex(0);
        QVERIFY(!rulers.isShowRuler());
        m_window->setPageIndex(1);
        QVERIFY(rulers.isShowRuler());
        m_window->showRulerbar(false);
        // The index is already 1, but it is set again after each change of the flag, so the check
        // sees the flag as a page change applies it.
        m_window->setPageIndex(1);
        QVERIFY(!rulers.isShowRuler());
        m_window->showRulerbar(true);
        m_window->setPageIndex(1);
        QVERIFY(rulers.isShowRuler());
    }

    // A drag out of the top ruler onto the canvas lays one guide in one undo
    // step; the window tells QML once that there are guides.
    void dragOntoCanvasKeepsGuide()
    {
        IDocument *document = makeDocument();
        RulerItem rulers;
        rulers.setSize(QSizeF(900, 700));
        rulers.setMainWindow(m_window);
        QSignalSpy changed(m_window, &CKVMainWindow::hasGuideChanged);
        const int x = rulers.rulerThickness();
        const int y = rulers.rulerHeight();

        // Half the top ruler's height is inside that ruler, and two thicknesses plus 40 is well
        // past the corner where the rulers meet. The first move stays on the ruler, so no guide
        // may exist yet.
        rulers.press(QPoint(2 * x + 40, y / 2));
        rulers.move(QPoint(2 * x + 40, y / 2));
        QCOMPARE(document->getGuideManager()->count(), 0);
        rulers.move(QPoint(2 * x + 40, y + 120));
        rulers.move(QPoint(2 * x + 40, y + 150));
        rulers.release(QPoint(2 * x + 40, y + 150));

        QCOMPARE(document->getGuideManager()->count(), 1);
        // Two moves over the canvas and a release give one signal, because it reports that guides
        // have appeared and not each new position.
        QCOMPARE(changed.count(), 1);
        QVERIFY(m_window->hasGuide());
        QVariantList guides;
        QVERIFY(document->getGuideManager()->listGuides(guides));
        const QVariantMap guide = guides.first().toMap();
        QCOMPARE(guide.value(QStringLiteral("direction")).toInt(), 0);
        CKVGraphicsView *view = m_window->getCurrentDrawView();
        // The view starts below the top ruler, so the release at y + 150 in the ruler item is 150
        // in the view. Guide positions count from the page's top edge, hence the subtraction of
        // the page's scene position.
        const QPointF scene = view->mapToScene(QPoint(0, 150));
        const double expected = scene.y() - document->getCurrentPage()->getRect().top();
        QCOMPARE(guide.value(QStringLiteral("position")).toDouble(), expected);

        // One step takes the guide away again.
        m_framework->undo();
        QCOMPARE(document->getGuideManager()->count(), 0);
    }

    // Back over either ruler the new guide goes away again: hasGuideChanged
    // once each way. A drag that never leaves the ruler lays nothing.
    void releaseOverRulerRemoves_data()
    {
        QTest::addColumn<bool>("fromTop");
        QTest::newRow("top ruler, horizontal guide") << true;
        QTest::newRow("left ruler, vertical guide") << false;
    }

    void releaseOverRulerRemoves()
    {
        QFETCH(bool, fromTop);
        IDocument *document = makeDocument();
        RulerItem rulers;
        rulers.setSize(QSizeF(900, 700));
        rulers.setMainWindow(m_window);
        QSignalSpy changed(m_window, &CKVMainWindow::hasGuideChanged);
        const int x = rulers.rulerThickness();
        const int y = rulers.rulerHeight();
        // For the left ruler the axes change places: half the thickness lies across the strip, and
        // 60 below the corner runs along it. The outside points lie 80 pixels beyond the ruler's
        // inner edge.
        const QPoint start = fromTop ? QPoint(2 * x + 60, y / 2) : QPoint(x / 2, y + 60);
        const QPoint out = fromTop ? QPoint(2 * x + 60, y + 80) : QPoint(x + 80, y + 60);

        rulers.press(start);
        rulers.move(out);
        // The guide exists as soon as the pointer leaves the ruler, before any release.
        QCOMPARE(document->getGuideManager()->count(), 1);
        QCOMPARE(changed.count(), 1);
        rulers.move(start);
        rulers.release(start);
        QCOMPARE(document->getGuideManager()->count(), 0);
        QCOMPARE(changed.count(), 2);
        QVERIFY(!m_window->hasGuide());

        rulers.press(start);
        rulers.move(start);
        rulers.release(start);
        QCOMPARE(document->getGuideManager()->count(), 0);
        QCOMPARE(changed.count(), 2);
    }

    // The selected object's extent is shaded on both rulers, and only there.
    void selectionBand()
    {
        makeDocument();
        QImage picture(200, 120, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        QVERIFY(m_window->addImageObject(obj, true, QStringLiteral("image"), 300, QStringLiteral("p.png"), QString()));
        RulerItem rulers;
        rulers.setSize(QSizeF(1200, 900));
        rulers.setMainWindow(m_window);
        rulers.setSelectedObject(obj);
        const int x = rulers.rulerThickness();
        const int y = rulers.rulerHeight();
        CKVGraphicsView *view = m_window->getCurrentDrawView();
        const QRect r =
            view->mapFromScene(obj->GetGraphicsItemPtr()->mapToScene(obj->getClientRect())).boundingRect();
        const QImage image = rulers.render();
        const int row = 1;
        // The view's coordinates are shifted by the ruler's size to get the item's. A quarter of
        // the pixels may be covered by other marks: a band 200 wide needs more than 150 matches.
        QVERIFY(bandPixels(image, r.left() + x, r.left() + x + r.width(), true, row) > r.width() * 3 / 4);
        QCOMPARE(bandPixels(image, 2 * x, r.left() + x - 1, true, row), 0);
        QVERIFY(bandPixels(image, r.top() + y, r.top() + y + r.height(), false, 1) > r.height() * 3 / 4);
        QCOMPARE(bandPixels(image, r.top() + y + r.height() + 1, 900, false, 1), 0);

        // Without a selection no band (a stray antialiased label pixel aside).
        rulers.setSelectedObject(nullptr);
        QVERIFY(bandPixels(rulers.render(), 0, 1200, true, row) < 4);
    }

    // The colour panels' eyedropper: one overlay at a time over the canvas
    // view; a click relays the page colour to QML and the overlay goes.
    void colourPanelEyedropper()
    {
        IDocument *document = makeDocument();
        QVERIFY(document);
        QSignalSpy synced(m_window, &CKVMainWindow::syncSuckerColor);
        m_window->doColorSucker(QStringLiteral("colorLevelInputHigh"));
        auto *picker = qobject_cast<ColorPicker *>(m_window->colorPicker());
        QVERIFY(picker);
        // A second request while the overlay is open changes nothing: the same picker stays, with
        // the first key.
        m_window->doColorSucker(QStringLiteral("pancolor"));
        QCOMPARE(m_window->colorPicker(), picker);
        QCOMPARE(picker->opKey(), QStringLiteral("colorLevelInputHigh"));
        QTest::mouseClick(picker, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        QCOMPARE(synced.count(), 1);
        QCOMPARE(synced.first().at(0).toString(), QStringLiteral("colorLevelInputHigh"));
        // The overlay may go only once the event loop runs, so this polls instead of checking at
        // once.
        QTRY_VERIFY(!m_window->colorPicker());
    }

private:
    IDocument *makeDocument()
    {
        m_window->setDocInfo({{QStringLiteral("docName"), QStringLiteral("Guides")}});
        m_window->doNewDocument(QString(), 0, 0, 800, 600);
        return m_framework->getCurrentDocument();
    }

    void closeAll()
    {
        // The modified mark is cleared so that closing has no unsaved changes to ask about. Index
        // 0 is used each time because the remaining documents move down.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    QVariantMap m_layout;
};

VMC_TEST_CLASS(TestMainWindowRulerGuides)
#include "tst_mainwindow_rulerguides.moc"
