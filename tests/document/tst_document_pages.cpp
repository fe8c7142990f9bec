/*
 * Tests the page list, its thumbnails and the layer list's blank picture against a real framework
 * document. Page operations go to a controller and are read back from its row model and its
 * signals. Moving and deleting are announced by signals, while copying changes the framework's
 * document itself. Each test gets a new document and a new controller, watched by a model tester
 * that turns faulty row notifications into test failures.
 */
#include "TestMain.h"

#include "document/LayerListController.h"
#include "document/MultiPageController.h"
#include "document/PageThumbnailView.h"
#include "ui/ObjectListModel.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/PageBgProp.h>

#include <QAbstractItemModelTester>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>


class TestDocumentPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_controller = new CMultiPageController;
        m_tester = new QAbstractItemModelTester(m_controller->getMultiPageModel(),
                                                QAbstractItemModelTester::FailureReportingMode::QtTest);
    }

    void cleanup()
    {
        // The tester watches a model that belongs to the controller, so it is deleted first; the
        // document is closed last.
        delete m_tester;
        delete m_controller;
        m_framework->closeDocument(m_document);
    }

    void rowsCarryNumberAndRatio()
    {
        m_controller->appendPage(0, 1280.0 / 720.0);
        m_controller->appendPage(1, 720.0 / 1280.0);
        CObjectListModel *rows = m_controller->getMultiPageModel();
        QCOMPARE(rows->length(), 2);
        QCOMPARE(rows->get(0).value(QStringLiteral("page_no")).toInt(), 0);
        QCOMPARE(rows->get(1).value(QStringLiteral("page_no")).toInt(), 1);
        QCOMPARE(rows->get(0).value(QStringLiteral("aspect_ratio")).toDouble(), 1280.0 / 720.0);
        QCOMPARE(rows->get(1).value(QStringLiteral("aspect_ratio")).toDouble(), 720.0 / 1280.0);
        // The roles QML reads.
        const QHash<int, QByteArray> roles = rows->roleNames();
        // Fixes the number of each role as well as its name: page_no comes first, directly after
        // Qt::UserRole.
        QCOMPARE(roles.value(Qt::UserRole + 1), QByteArray("page_no"));
        QCOMPARE(roles.value(Qt::UserRole + 2), QByteArray("aspect_ratio"));

        m_controller->setAspectRatio(1, 2.0);
        QCOMPARE(rows->get(1).value(QStringLiteral("aspect_ratio")).toDouble(), 2.0);
        // There are only two rows, so a ratio for row 5 has to be passed over quietly.
        m_controller->setAspectRatio(5, 3.0);
        m_controller->clearPages();
        QCOMPARE(rows->length(), 0);
    }

    void selectPageKeepsOneRow()
    {
        for (int i = 0; i < 3; ++i)
            m_controller->appendPage(i, 1.0 + i);
        m_controller->selectPage(2);
        // Selecting the same page again must replace the row and not add a second one.
        m_controller->selectPage(2);
        CObjectListModel *selected = m_controller->getMultiPageSelectedModel();
        QCOMPARE(selected->length(), 1);
        QCOMPARE(selected->get(0).value(QStringLiteral("page_no")).toInt(), 2);
        // A page that does not exist empties the selection; the page chosen before is not kept.
        m_controller->selectPage(9);
        QCOMPARE(selected->length(), 0);
    }

    // The target counts the gaps between the rows, from 0 above the first to 4 below the last of
    // four. Moving down, the row leaves its old place first, so it lands one lower than the gap
    // number: from 0 to gap 2 it ends at 1. Moving up, both numbers are equal.
    void moveBySlot_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("landsAt");
        QTest::newRow("one down") << 0 << 2 << 1;
        QTest::newRow("one up") << 2 << 1 << 1;
        QTest::newRow("to the end") << 0 << 4 << 3;
        QTest::newRow("to the top") << 3 << 0 << 0;
        // Gap 2 lies directly below row 1, so the row would end where it already is and no move
        // may be asked for.
        QTest::newRow("onto itself") << 1 << 2 << -1;
        QTest::newRow("past the end") << 1 << 9 << -1;
    }

    void moveBySlot()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, landsAt);
        // The ratios 1.0 to 4.0 tell the rows apart, since their page numbers are given out anew
        // after a move.
        for (int i = 0; i < 4; ++i)
            m_controller->appendPage(i, 1.0 + i);
        QSignalSpy requested(m_controller, &CMultiPageController::movePageRequested);
        m_controller->movePage(from, to);
        CObjectListModel *rows = m_controller->getMultiPageModel();
        // Here -1 stands for a move that must not be requested at all.
        if (landsAt < 0) {
            QCOMPARE(requested.count(), 0);
            return;
        }
        QCOMPARE(requested.count(), 1);
        QCOMPARE(requested.at(0).at(0).toInt(), from);
        // The signal carries the final row and not the gap the caller passed in.
        QCOMPARE(requested.at(0).at(1).toInt(), landsAt);
        // The moved row keeps its ratio; every row is numbered by its place.
        QCOMPARE(rows->get(landsAt).value(QStringLiteral("aspect_ratio")).toDouble(), 1.0 + from);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(rows->get(i).value(QStringLiteral("page_no")).toInt(), i);
    }

    void lastPageIsNeverDeleted()
    {
        m_controller->appendPage(0, 1.0);
        QSignalSpy requested(m_controller, &CMultiPageController::deletePageRequested);
        // With a single row the call must end without a request. Once a second row is there, the
        // same kind of call goes through.
        m_controller->deletePage(0);
        QCOMPARE(requested.count(), 0);
        m_controller->appendPage(1, 1.0);
        m_controller->deletePage(1);
        QCOMPARE(requested.count(), 1);
    }

    void copyPageDuplicatesIt()
    {
        IKvPage *first = m_document->getPage(0);
        QSignalSpy copied(m_controller, &CMultiPageController::pageCopied);
        // The test has added no rows, so the copy has to be made from the framework's current
        // document, which init() has set.
        m_controller->copyPage(0);
        QCOMPARE(m_document->getPageCount(), 2);
        QCOMPARE(copied.count(), 1);
        // The original must still be among the pages; the copy is added beside it.
        QVERIFY(m_document->pages().contains(first));
        // No page at that index: nothing happens.
        m_controller->copyPage(7);
        QCOMPARE(m_document->getPageCount(), 2);
        QCOMPARE(copied.count(), 1);
    }

    void thumbnailPaintsItsPage()
    {
        IKvPage *page = m_document->getPage(0);
        // Page, view and canvas share one size, so the middle pixel can be compared without any
        // scaling.
        page->setRect(QRectF(0, 0, 100, 50));
        page->setBackground(CPageBgProp());
        CPageThumbnailView view;
        view.setSize(QSizeF(100, 50));
        view.setPageNo(0);
        QImage canvas(100, 50, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        {
            // The painter lives in its own block, so that it has finished before the canvas is
            // read.
            QPainter painter(&canvas);
            view.paint(&painter);
        }
        // The page's own thumbnail of the same size is the measure, so the test needs no fixed
        // colour.
        const QImage expected = page->thumbnail(100, 50, true);
        QVERIFY(!expected.isNull());
        QCOMPARE(canvas.pixelColor(50, 25), expected.pixelColor(50, 25));

        // A number that names no page draws nothing.
        view.setPageNo(4);
        // The canvas starts transparent, so an alpha of 0 in the middle shows that nothing was
        // painted there.
        QImage empty(100, 50, QImage::Format_ARGB32);
        empty.fill(Qt::transparent);
        {
            QPainter painter(&empty);
            view.paint(&painter);
        }
        QCOMPARE(empty.pixelColor(50, 25).alpha(), 0);
    }

    void blankImageNeedsAPage()
    {
        // The picture itself is checked with the window's object factory (new documents).
        CLayerListController layers;
        // The controller has no page yet, so even a valid size is refused.
        QVERIFY(!layers.createBlankImage(QStringLiteral("x"), 10, 10, Qt::white, false, false));
        layers.setCurrentPage(m_document->getPage(0));
        // Now there is a page, so it is the width of 0 that has to cause the refusal.
        QVERIFY(!layers.createBlankImage(QStringLiteral("x"), 0, 10, Qt::white, false, false));
        // Neither refused call may leave an object behind on the page.
        QCOMPARE(m_document->getPage(0)->getAllObjects().size(), 0);
    }

private:
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    // Made in init() and deleted in cleanup() by hand, because their order matters there.
    CMultiPageController *m_controller = nullptr;
    QAbstractItemModelTester *m_tester = nullptr;
};

VMC_TEST_CLASS(TestDocumentPages)
#include "tst_document_pages.moc"
