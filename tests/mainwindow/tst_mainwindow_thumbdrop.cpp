/*
 * Releases thumbnail drags at chosen points and checks which download is requested, with which
 * operation, and what the window remembers afterwards. One document, opened from a white picture,
 * serves the whole run, and its view is given a fixed place and size from which the release points
 * are worked out. Each drag is a setDragThumbPara call followed by handleDragthumb, and the result
 * is read from two signals: the material controller's download request and the window's notice
 * that the drag is over. The building of local paths is checked apart from this, through a static
 * function and a table of inputs.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "materials/MaterialController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <util/KVAppSetting.h>

#include <QImage>
#include <QSignalSpy>
#include <QtTest>

// Thumbnails released on the window: clicks, drops on the list, the canvas and
// elsewhere, and the material file they name.
class TestMainWindowThumbDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_materials = CKVAppInstance::GetInstance()->getMaterialController();
        // A failed check here makes Qt Test skip the test functions, so they can use the
        // controller and the view without testing the pointers again.
        QVERIFY(m_materials);
        QVERIFY(m_folder.isValid());
        QImage picture(200, 150, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        m_picture = m_folder.file(QStringLiteral("base.png"));
        QVERIFY(picture.save(m_picture, "PNG"));
        QCOMPARE(m_window->openDocumentImpl(m_picture, false, false, 0, QString()), 1);
        m_view = m_window->getCurrentDrawView();
        QVERIFY(m_view);
        // With this place and size the view covers x from 10 to 409 and y from 20 to 319, so a
        // point 100 px in from its corner is (110, 120).
        m_view->resize(400, 300);
        m_view->move(10, 20);
    }

    void cleanupTestCase()
    {
        // The documents are closed while the window still exists, and the window goes before the
        // program stops.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
        delete m_window;
        mwtest::stopProgram();
    }

    void localPathStaysInDataFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("ofile");
        QTest::addColumn<QString>("expected");
        QTest::newRow("sticker") << "/data/app/" << "sticker" << "a.png" << "/data/app/sticker/a.png";
        // The folder may also be a local file URL, and a space in the file name is kept as it is.
        QTest::newRow("file url") << "file:///data/app/" << "frame" << "b c.zip" << "/data/app/frame/b c.zip";
        // Two dots are refused only as a path step, not inside a name. The folder also lacks its
        // final slash here, and the result has one.
        QTest::newRow("two dots in name") << "/data/app" << "magic" << "x..y.png" << "/data/app/magic/x..y.png";
        QTest::newRow("unknown type") << "/data/app/" << "../etc" << "a.png" << "";
        QTest::newRow("empty type") << "/data/app/" << "" << "a.png" << "";
        QTest::newRow("parent file") << "/data/app/" << "sticker" << "../../a.png" << "";
        QTest::newRow("sub folder") << "/data/app/" << "sticker" << "x/a.png" << "";
        // A backslash is refused even where the platform does not treat it as a separator.
        QTest::newRow("backslash") << "/data/app/" << "sticker" << "..\\a.png" << "";
        QTest::newRow("dot dot") << "/data/app/" << "sticker" << ".." << "";
        QTest::newRow("empty file") << "/data/app/" << "sticker" << "" << "";
        // A URL that names a host is not a local folder, so it gives no path.
        QTest::newRow("foreign host") << "file://elsewhere/data/" << "sticker" << "a.png" << "";
    }
    void localPathStaysInDataFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, type);
        QFETCH(QString, ofile);
        QFETCH(QString, expected);
        // An empty expected value means the input is refused; QString treats null and empty as
        // equal, so either passes.
        QCOMPARE(CKVMainWindow::thumbnailLocalPath(folder, type, ofile), expected);
    }

    void releaseDecides_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QPoint>("delta");      // from the press; (9999, 9999) = far outside
        QTest::addColumn<int>("downloads");
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("dragOpen");
        // With the press at (110, 120), this row is released at (115, 125) and the next at (116,
        // 126). Both points are still on the canvas, and both rows ask for the same download.
        QTest::newRow("click 5 px") << "vectorgraph" << QPoint(5, 5) << 1 << "add" << false;
        QTest::newRow("drag 6 px on canvas") << "vectorgraph" << QPoint(6, 6) << 1 << "add" << false;
        QTest::newRow("vector elsewhere") << "vectorgraph" << QPoint(9999, 9999) << 1 << "" << true;
        QTest::newRow("background elsewhere") << "background" << QPoint(9999, 9999) << 1 << "add" << true;
        QTest::newRow("sticker on canvas") << "sticker" << QPoint(30, 30) << 1 << "" << false;
        // The only row without a request: this type starts no download, but the drag is still
        // reported as finished.
        QTest::newRow("teaching tile") << "math" << QPoint(30, 30) << 0 << "" << false;
        QTest::newRow("empty type elsewhere") << "" << QPoint(9999, 9999) << 1 << "" << false;
    }
    void releaseDecides()
    {
        QFETCH(QString, type);
        QFETCH(QPoint, delta);
        QFETCH(int, downloads);
        QFETCH(QString, operation);
        QFETCH(bool, dragOpen);
        // The window is shared by the rows, and some of them leave this flag set, so it is reset
        // first.
        m_window->setbDragOpen(false);
        const QPoint start = m_view->pos() + QPoint(100, 100);
        m_window->setDragThumbPara({{QStringLiteral("type"), type},
                                    {QStringLiteral("id"), QStringLiteral("m1")},
                                    {QStringLiteral("ofile"), QStringLiteral("m1.png")},
                                    {QStringLiteral("startPos"), QPointF(start)}});
        QSignalSpy asked(m_materials, &CMaterialController::downloadRequested);
        QSignalSpy finished(m_window, &CKVMainWindow::notifyDragThumbFinish);
        // The marker value is replaced by a point far to the upper left, outside both the canvas
        // and the list.
        const QPoint at = delta == QPoint(9999, 9999) ? QPoint(-5000, -5000) : start + delta;
        m_window->handleDragthumb(at);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(asked.count(), downloads);
        // The request carries the type, the id, the local path and the operation, in that order.
        if (downloads) {
            QCOMPARE(asked.first().at(0).toString(), type);
            QCOMPARE(asked.first().at(1).toString(), QStringLiteral("m1"));
            QCOMPARE(asked.first().at(3).toString(), operation);
            // For the sticker row the path must end in "sticker/m1.png". An empty type gives no
            // local path, so there is nothing to compare.
            if (!type.isEmpty())
                QVERIFY(asked.first().at(2).toString().endsWith(type + QStringLiteral("/m1.png")));
        }
        QCOMPARE(m_window->isDragOpen(), dragOpen);
        // The parameters end with the drag: a second release sees none.
        asked.clear();
        m_window->handleDragthumb(QPoint(-5000, -5000));
        // This spy is not cleared, so it counts both releases, while the other one starts again
        // from zero. The second request has an empty type, as in the last row of the table.
        QCOMPARE(finished.count(), 2);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(asked.first().at(0).toString(), QString());
    }

    void canvasDropStoresInsertPosition()
    {
        const QPoint start(0, 0);
        m_window->setDragThumbPara({{QStringLiteral("type"), QStringLiteral("sticker")},
                                    {QStringLiteral("startPos"), QPointF(start)}});
        // In window coordinates this is (130, 100), well away from the press at (0, 0), so the
        // release counts as a drag.
        const QPoint at = m_view->pos() + QPoint(120, 80);
        m_window->handleDragthumb(at);
        // The view's own position has to be taken off before mapping to the scene; mapping (130,
        // 100) directly would give another point.
        QCOMPARE(m_window->storedInsertPos(), m_view->mapToScene(QPoint(120, 80)));
    }

    void listEdgesAreStrict_data()
    {
        // Distance from the left edge of a list 50 px wide: 0 and 50 lie on the edges and count as
        // outside, so 1 to 49 are inside.
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("onList");
        QTest::newRow("left edge") << 0 << false;
        QTest::newRow("inside") << 1 << true;
        QTest::newRow("right edge") << 50 << false;
    }
    void listEdgesAreStrict()
    {
        QFETCH(int, dx);
        QFETCH(bool, onList);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const float wr = setting->getObjectWidthRatio();
        const float hr = setting->getObjectHeightRatio();
        // Works out the list's top left corner from the view's place and the screen ratios. With
        // both ratios at 1 it is x = 10 + 400 + 100 = 510 and y = 20 + 113 + 10 + 5 = 148.
        const QPoint listPos(m_view->pos().x() + m_view->width() + int(wr * 100),
                             m_view->pos().y() + int(hr * 113 + wr * 10 + 5));
        m_window->setDragThumbPara({{QStringLiteral("type"), QStringLiteral("sticker")},
                                    {QStringLiteral("startPos"), QPointF(-100, -100)},
                                    {QStringLiteral("listWidth"), 50},
                                    {QStringLiteral("listHeight"), 200},
                                    {QStringLiteral("addScrollHeight"), 20}});
        QSignalSpy asked(m_materials, &CMaterialController::downloadRequested);
        QSignalSpy finished(m_window, &CKVMainWindow::notifyDragThumbFinish);
        // The height stays the same, 10 px below the top of the list, so only the horizontal
        // distance decides.
        m_window->handleDragthumb(listPos + QPoint(dx, 10));
        QCOMPARE(finished.count(), 1);
        // A release on the list asks for nothing, one beside it asks once; the drag is reported as
        // finished in both cases.
        QCOMPARE(asked.count(), onList ? 0 : 1);
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CMaterialController *m_materials = nullptr;
    // Fetched once after the picture is opened, so tests must leave that document open for as long
    // as they use it.
    CKVGraphicsView *m_view = nullptr;
    QString m_picture;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowThumbDrop)
#include "tst_mainwindow_thumbdrop.moc"
