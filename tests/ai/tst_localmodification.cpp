/*
 * Checks how the controller turns a page's selection into a mask file and a highlight. Tests open
 * a document through the fixture, select a rectangle with its helper and call the controller, then
 * read the written picture, the page's highlight state or the messages recorded by the host. The
 * controller works on the current document, so the document must be open before the calls.
 */
#include "AiFixture.h"
#include "TestMain.h"

#include "ai/ZoRTAIController.h"

#include <QtTest>

#include <memory>

// Local modification: the document's switch, the page's selection highlight
// and the mask file of the selection.
class TestLocalModification : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<aitest::AiFixture>();
        m_controller = std::make_unique<CZoRTAIController>();
        m_controller->setHost(&m_fixture->host);
    }

    void cleanup()
    {
        m_controller.reset();
        m_fixture.reset();
    }

    void withoutDocument()
    {
        QVERIFY(!m_controller->getLocalModification());
        QVERIFY(!m_controller->checksCurrentDocumentSelection());
        QVERIFY(m_controller->outputSelectedMaskFile().isEmpty());
        // Switching on without a document must stay silent; the warning is only for a document
        // without a selection.
        m_controller->localModificationSwitch(true);
        QVERIFY(m_fixture->host.messages.isEmpty());
    }

    void maskFile_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QSize>("mask");
        // The mask is scaled in proportion: 2560 x 1440 is halved to 1280 x 720, while 1000 x 800
        // keeps its size.
        QTest::newRow("large") << QSize(2560, 1440) << QSize(1280, 720);
        QTest::newRow("own size") << QSize(1000, 800) << QSize(1000, 800);
    }

    void maskFile()
    {
        QFETCH(QSize, page);
        QFETCH(QSize, mask);
        IDocument *document = m_fixture->openDocument(page.width(), page.height());
        // An open document is not enough: without a selection there is no mask and the path is
        // empty.
        QVERIFY(m_controller->outputSelectedMaskFile().isEmpty());
        aitest::AiFixture::select(document->getCurrentPage(), QRectF(10, 10, 200, 100));
        const QString path = m_controller->outputSelectedMaskFile();
        QVERIFY(path.startsWith(m_fixture->dataDir() + "tmp/"));
        QVERIFY(path.endsWith("_mask.jpg"));
        const QImage written(path);
        QCOMPARE(written.size(), mask);
        // The last pixel lies outside the 200 x 100 selection and must be dark. JPEG is lossy, so
        // the check allows grey values up to 29 instead of asking for 0.
        QVERIFY(qGray(written.pixel(written.width() - 1, written.height() - 1)) < 30);
        GetFramework()->closeDocument(document);
    }

    // A mask that cannot be written is no mask: the path is empty.
    void unwritableMask()
    {
        IDocument *document = m_fixture->openDocument(300, 200);
        aitest::AiFixture::select(document->getCurrentPage(), QRectF(10, 10, 50, 50));
        const QString tmp = m_fixture->dataDir() + "tmp";
        QDir(tmp).removeRecursively();
        // A plain file now holds the folder's name, so no file can be created below it.
        QVERIFY(m_fixture->write("XDG_DATA_HOME/velmoracode/tmp", "a file, not a folder").size() > 0);
        QVERIFY(m_controller->outputSelectedMaskFile().isEmpty());
        // Frees the name again, so that the folder can be made anew.
        QFile::remove(tmp);
        GetFramework()->closeDocument(document);
    }

    // The switch: the highlight follows it, the property is written either
    // way, and switching on without a selection warns.
    void switchAndHighlight()
    {
        IDocument *document = m_fixture->openDocument(300, 200);
        IKvPage *page = document->getCurrentPage();
        m_controller->localModificationSwitch(false);
        QVERIFY(!m_controller->getLocalModification());
        QVERIFY(m_fixture->host.messages.isEmpty());
        m_controller->localModificationSwitch(true);
        QVERIFY(m_controller->getLocalModification());
        QCOMPARE(m_fixture->host.messages.size(), 1);
        QVERIFY(m_fixture->host.messages.first().endsWith("|WARNING"));
        // Starts as false, so that a true afterwards must have come from the page.
        bool on = false;
        int mode = 0;
        QColor colour;
        page->getSelectionHighlight(on, mode, colour);
        QVERIFY(on);
        QCOMPARE(mode, 1);
        // The last number is the alpha, 76 of 255 or about 30 percent, so the page shows through
        // the highlight.
        QCOMPARE(colour, QColor(2, 122, 255, 76));
        m_controller->setLocalModificationSelectionShowMode(false);
        page->getSelectionHighlight(on, mode, colour);
        QVERIFY(!on);
        m_controller->setLocalModificationSelectionShowMode(true);
        // Unlike localModificationSwitch, which lit the highlight without a selection, this call
        // needs one; after the select below the same call works.
        page->getSelectionHighlight(on, mode, colour);
        QVERIFY(!on);
        aitest::AiFixture::select(page, QRectF(10, 10, 50, 50));
        QVERIFY(m_controller->checksCurrentDocumentSelection());
        m_controller->setLocalModificationSelectionShowMode(true);
        page->getSelectionHighlight(on, mode, colour);
        QVERIFY(on);
        GetFramework()->closeDocument(document);
    }

private:
    std::unique_ptr<aitest::AiFixture> m_fixture;
    std::unique_ptr<CZoRTAIController> m_controller;
};

VMC_TEST_CLASS(TestLocalModification)

#include "tst_localmodification.moc"
