/*
 * Checks how the main window takes in SVG drawings: opened as a document, inserted into an open
 * one, or turned into a selection by their outline. The drawings are built as text, written to a
 * temporary folder and handed over by path or file URL, and the tests then look at the objects on
 * the current page. One window serves all the tests, and each data row counts on starting without
 * an open document, which cleanup() provides.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QImage>
#include <QUrl>
#include <QtTest>

namespace {

// Builds a drawing of one filled rectangle, not necessarily square. The view box equals the size,
// so one drawing unit is one pixel. Each arg() call replaces every copy of its marker: 120 and 80
// give width 120, height 80 and view box "0 0 120 80".
QByteArray squareSvg(int width, int height)
{
    return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2' viewBox='0 0 %1 %2'>"
                          "<rect x='0' y='0' width='%1' height='%2' fill='#3366cc'/></svg>")
        .arg(width)
        .arg(height)
        .toUtf8();
}

// Selects by type, whatever the subtype, and keeps the order of the page. A null page gives an
// empty list, so the callers' size checks fail cleanly instead of crashing.
QList<CKVRootObject *> svgObjectsOf(IKvPage *page)
{
    QList<CKVRootObject *> out;
    for (CKVRootObject *obj : page ? page->getAllObjects() : QList<CKVRootObject *>()) {
        if (obj->GetType() == OT_SVG)
            out << obj;
    }
    return out;
}

} // namespace

class TestMainWindowSvg : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
    }

    void cleanupTestCase()
    {
        // Documents are closed while their window exists, and the window is deleted while the
        // program is still running.
        closeAll();
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup() { closeAll(); }

    void openedAsDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("asUrl");
        QTest::addColumn<int>("result");
        QTest::addColumn<QPointF>("position");
        // The columns "result" and "position" are the expected return value and the object's place
        // on the page. For the 349 drawing on a 350 page, the place is (350 - 349) / 2 = 0.5 on
        // both axes.
        QTest::newRow("fills its page") << "square.svg" << squareSvg(400, 400) << false << 1 << QPointF(0, 0);
        // A page is at least 350 a side: the drawing sits half a pixel in, and keeps that place.
        QTest::newRow("narrower than a page") << "narrow.svg" << squareSvg(349, 349) << false << 1 << QPointF(0.5, 0.5);
        // The name looks like a list of values split by commas; the whole path must still reach
        // the object as its name.
        QTest::newRow("comma in the path") << "a,400,400,open.svg" << squareSvg(400, 400) << false << 1 << QPointF(0, 0);
        QTest::newRow("file URL") << "url.svg" << squareSvg(400, 400) << true << 1 << QPointF(0, 0);
        QTest::newRow("failed load places nothing")
            << "broken.svg" << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect") << false << 0 << QPointF();
    }

    void openedAsDocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, svg);
        QFETCH(bool, asUrl);
        QFETCH(int, result);
        QFETCH(QPointF, position);
        const QString path = m_folder.write(name, svg);
        m_window->setMessageboxParam(QStringLiteral("text"), QString());
        // The object's name is later compared with the plain path, so a file URL has to be turned
        // back into a local path on the way.
        const QString given = asUrl ? QUrl::fromLocalFile(path).toString() : path;
        m_window->setPageIndex(0);
        QCOMPARE(m_window->openDocumentImpl(given, false, false, 0, QString()), result);
        // A failed load must not leave an empty document behind, and there is no object to look
        // at.
        if (!result) {
            QCOMPARE(m_window->documentCount(), 0);
            return;
        }
        QCOMPARE(m_window->documentCount(), 1);
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        const QList<CKVRootObject *> svgs = svgObjectsOf(page);
        QCOMPARE(svgs.size(), 1);
        CKVRootObject *obj = svgs.first();
        QCOMPARE(obj->GetSubType(), int(OT_SVG_FROM_FILE));
        QCOMPARE(obj->getObjName(), path);
        QCOMPARE(obj->getPos(), position);
        QCOMPARE(obj->getOtherParams(QStringLiteral("fromType")).toString(), QStringLiteral("open"));
        // Placing the drawing is part of opening, so it must not count as a change by the user.
        QVERIFY(!m_window->documentAt(0)->isModified());
    }

    void insertedIntoDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("asUrl");
        QTest::addColumn<bool>("placed");
        QTest::addColumn<bool>("pictureRoad");   // through the window's picture insert
        QTest::addColumn<QSizeF>("size");
        // "size" is the expected size on the 400 by 400 base page; rows that place nothing leave
        // it empty, as it is not read. A 120 by 80 drawing fits and keeps its size.
        QTest::newRow("insert") << "inserted.svg" << squareSvg(120, 80) << false << true << false << QSizeF(120, 80);
        QTest::newRow("file URL") << "inserted url.svg" << squareSvg(120, 80) << true << true << false << QSizeF(120, 80);
        QTest::newRow("comma in the path") << "x,1,2.svg" << squareSvg(120, 80) << false << true << false << QSizeF(120, 80);
        QTest::newRow("failed load places nothing")
            << "bad.svg" << QByteArray("not svg at all") << false << false << false << QSizeF();
        QTest::newRow("other suffix is ignored") << "plain.txt" << squareSvg(120, 80) << false << false << false << QSizeF();
        QTest::newRow("picture insert keeps a drawing a drawing")
            << "picture.svg" << squareSvg(120, 80) << false << true << true << QSizeF(120, 80);
        // The width decides: 400 / 800 = 0.5, so 800 by 600 becomes 400 by 300 with its
        // proportions kept.
        QTest::newRow("picture insert fits a large drawing to the page")
            << "large.svg" << squareSvg(800, 600) << false << true << true << QSizeF(400, 300);
    }

    void insertedIntoDocument()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, svg);
        QFETCH(bool, asUrl);
        QFETCH(bool, placed);
        QFETCH(bool, pictureRoad);
        QFETCH(QSizeF, size);
        const QString base = m_folder.write(QStringLiteral("base.svg"), squareSvg(400, 400));
        QCOMPARE(m_window->openDocumentImpl(base, false, false, 0, QString()), 1);
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        // The base document is itself a drawing, so the page already holds one SVG object. A
        // successful insert makes it two, and a failed or ignored one leaves the number as it was.
        const int before = svgObjectsOf(page).size();
        const QString path = m_folder.write(name, svg);
        if (pictureRoad)
            m_window->insertPictureFile(path, QStringLiteral("image"));
        else
            m_window->doLoadSvg(asUrl ? QUrl::fromLocalFile(path).toString() : path, QStringLiteral("local"));
        const QList<CKVRootObject *> svgs = svgObjectsOf(page);
        QCOMPARE(svgs.size(), before + (placed ? 1 : 0));
        if (!placed)
            return;
        // The new object is expected at the end of the list, after the one from the base document.
        CKVRootObject *obj = svgs.last();
        QCOMPARE(obj->getObjName(), path);
        QCOMPARE(obj->getSize(), size);
        QCOMPARE(obj->getOtherParams(QStringLiteral("fromType")).toString(), QStringLiteral("local"));
    }

    void selectionFromOutline_data()
    {
        QTest::addColumn<int>("subtype");
        QTest::addColumn<bool>("drawn");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<int>("codeAfter");
        // A row that makes a selection ends with code 302; the others must stay at 307, the code
        // set before the call. The first and third rows differ only in subtype, which shows that
        // the subtype decides.
        QTest::newRow("shape") << int(OT_SVG_SHAPE) << true << false << 302;
        QTest::newRow("shape, mask keeps the shape tool") << int(OT_SVG_SHAPE) << true << true << 307;
        QTest::newRow("drawing from a file is no shape") << int(OT_SVG_FROM_FILE) << true << false << 307;
        QTest::newRow("empty pen path") << int(OT_BEZIER_PEN) << false << false << 307;
    }

    void selectionFromOutline()
    {
        QFETCH(int, subtype);
        QFETCH(bool, drawn);
        QFETCH(bool, mask);
        QFETCH(int, codeAfter);
        const QString base = m_folder.write(QStringLiteral("outline.svg"), squareSvg(400, 400));
        QCOMPARE(m_window->openDocumentImpl(base, false, false, 0, QString()), 1);
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        CKVRootObject *obj = svgObjectsOf(page).first();
        // The pen object is created without any points, so it has no outline to select. The other
        // rows reuse the base drawing.
        if (!drawn) {
            obj = m_framework->createObject(OT_BEZIER_PEN, OT_BEZIER_PEN, true, nullptr);
            QVERIFY(page->addObject(obj, QPointF(10, 10), false, false));
        }
        // The base drawing is relabelled here, so a shape and a drawing from a file have the same
        // content.
        obj->SetSubType(subtype);
        page->clearSelection();
        page->selectObject(obj);
        m_framework->setOperationCode(307, true, 0);
        // The spy is made after the code is set to 307, so signals from that preparation are not
        // counted.
        QSignalSpy tools(m_window, &CKVMainWindow::toolTypeChanged);
        m_window->createSelectionByShapeOrBezierpen(mask);
        QCOMPARE(m_framework->getOperationCode(), codeAfter);
        QCOMPARE(tools.count(), codeAfter == 302 ? 1 : 0);
        // The framework outlives the row, so the code from this one is not carried into the next
        // test.
        m_framework->setOperationCode(91, true, 0);
    }

private:
    void closeAll()
    {
        // Closing index 0 moves the next document into its place, so the loop ends when none is
        // left. The modified flag is cleared first so that closing meets no unsaved change.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // Registered with the framework for the whole run, so it is a member and is still alive when
    // the window is deleted.
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowSvg)
#include "tst_mainwindow_svg.moc"
