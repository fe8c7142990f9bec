// The batch view's picking of pictures in order, its previews and the entries
// that open the batch page and its previews.

#include "TestMain.h"
#include "FakePictureBrowserHost.h"
#include "TestFixtures.h"

#include "document/BatchViewController.h"

#include <QImage>
#include <QMutex>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Each test drives a new controller over a new fake window. What it checks falls into three
// groups: the controller's own ordered list of paths, the sortId and selected_flag kept in the
// rows of the picture model, and the calls, commands and images that reach the fake. A single pick
// changes the controller's list, while the helpers below update the picked row as the grid would.
class TestBatchViewController : public QObject
{
    Q_OBJECT

private slots:
    // Four unpicked rows are the common start. A sortId of 0 means not picked; picked rows count
    // from 1. The fake must exist before the controller, which is built on a reference to it.
    void init()
    {
        m_host = std::make_unique<FakePictureBrowserHost>();
        m_batch = std::make_unique<CBatchViewController>(*m_host, m_mutex);
        m_host->batchOpen = true;
        m_host->photos.clear();
        for (const char *name : {"/p/a.png", "/p/b.png", "/p/c.png", "/p/d.png"})
            m_host->photos.append(QVariantMap{{QStringLiteral("image_url"), QString::fromLatin1(name)},
                                              {QStringLiteral("selected_flag"), false},
                                              {QStringLiteral("sortId"), 0}});
    }

    void cleanup()
    {
        // The controller goes first because it works through the fake; the other order would leave
        // it with a destroyed window.
        m_batch.reset();
        m_host.reset();
    }

    // As the grid does it: the row takes the new count when picked; when put
    // back, the numbers behind it move up first.
    void pickingInOrder()
    {
        // The spy is set before the first pick, but the test reads its last signal, so how many
        // signals a pick sends is left open.
        QSignalSpy count(m_batch.get(), &CBatchViewController::notifySelectedImages);
        for (int row : {0, 1, 2})
            pick(row);
        QCOMPARE(m_batch->selectedImages(), (QStringList{"/p/a.png", "/p/b.png", "/p/c.png"}));
        QCOMPARE(m_batch->getSelectedImages(), QStringLiteral("3"));
        // The preview index counts from 0 while sortId counts from 1, so the third picture is
        // index 2 with number 3.
        QCOMPARE(m_batch->previewIndex(), 2);
        QCOMPARE(sortIds(), (QList<int>{1, 2, 3, 0}));

        // Row 1 carries number 2. Putting it back turns the 3 of row 2 into 2 and the row itself
        // into 0, so 1, 2, 3, 0 becomes 1, 0, 2, 0 and the numbers stay without a gap.
        putBack(1);
        QCOMPARE(sortIds(), (QList<int>{1, 0, 2, 0}));
        QCOMPARE(m_batch->selectedImages(), (QStringList{"/p/a.png", "/p/c.png"}));
        QCOMPARE(count.last().at(0).toInt(), 2);
        // The preview stood on the last picture: it moves to the new last.
        QCOMPARE(m_batch->previewIndex(), 1);
        QVERIFY(m_batch->batchProcessIsFirstImage(QStringLiteral("/p/a.png")));
        QVERIFY(!m_batch->batchProcessIsFirstImage(QStringLiteral("/p/c.png")));
        QCOMPARE(m_batch->getImageItemPath(1), QStringLiteral("/p/c.png"));
    }

    // Picking a picture again moves it to the end and counts it once.
    void pickingTwice()
    {
        m_batch->batchProcessClickImage(QStringLiteral("/p/a.png"), true);
        m_batch->batchProcessClickImage(QStringLiteral("/p/b.png"), true);
        m_batch->batchProcessClickImage(QStringLiteral("/p/a.png"), true);
        QCOMPARE(m_batch->selectedImages(), (QStringList{"/p/b.png", "/p/a.png"}));
        QCOMPARE(m_batch->selectedCount(), 2);
        // An empty path is ignored: it neither joins the list nor changes the count.
        m_batch->batchProcessClickImage(QString(), true);
        QCOMPARE(m_batch->selectedCount(), 2);
    }

    void selectAllAndClear()
    {
        QSignalSpy preview(m_batch.get(), &CBatchViewController::notifyUpdatePreview);
        QSignalSpy refresh(m_batch.get(), &CBatchViewController::callQmlRefeshImg);
        // Unlike a single pick, selecting all writes the numbers and flags into the model by
        // itself, so no helper is used here. The preview lands on the last picture, index 3 of
        // four.
        m_batch->batchProcessSelectAll();
        QCOMPARE(sortIds(), (QList<int>{1, 2, 3, 4}));
        QCOMPARE(m_batch->selectedCount(), 4);
        QCOMPARE(m_batch->previewIndex(), 3);
        QCOMPARE(preview.count(), 1);
        QVERIFY(m_host->photos.get(3, QStringLiteral("selected_flag")).toBool());

        // A watermark is stored first so that the clear has something to remove; on an empty
        // provider the null check below would prove nothing.
        m_host->providers.insert(QStringLiteral("WatermarkImage"), QImage(4, 4, QImage::Format_RGB32));
        m_batch->batchProcessImageClear();
        QCOMPARE(sortIds(), (QList<int>{0, 0, 0, 0}));
        QVERIFY(!m_host->photos.get(0, QStringLiteral("selected_flag")).toBool());
        QVERIFY(m_batch->batchProcessImageListIsEmpty());
        // With no picture left the index is -1, not 0, so an empty list cannot be mistaken for its
        // first entry.
        QCOMPARE(m_batch->previewIndex(), -1);
        QVERIFY(m_host->providers.value(QStringLiteral("WatermarkImage")).isNull());
        // The spy has listened since before the select all, so one signal is the total for both
        // steps.
        QCOMPARE(refresh.count(), 1);
    }

    // The preview steps stop at both ends and send nothing there.
    void previewSteps()
    {
        m_batch->batchProcessSelectAll();
        // The spy starts after the select all, which has already put the preview at index 3, the
        // last. The next step therefore has nowhere to go, and any signal counted would come from
        // the step itself.
        QSignalSpy index(m_batch.get(), &CBatchViewController::notifySelectedImageIndex);
        m_batch->batchProcessCropNextImage();
        QCOMPARE(m_host->commands.size(), 0);
        QCOMPARE(index.count(), 0);
        m_batch->batchProcessCropPrevImage();
        QCOMPARE(m_batch->previewIndex(), 2);
        QCOMPARE(m_host->commands.size(), 1);
        QCOMPARE(m_host->commands.first().value("cmdType").toString(), QStringLiteral("UpdateImage"));
        QCOMPARE(m_host->commands.first().value("previewImageType").toInt(), 2);
        // The index is set by hand to reach the other end: stepping back from 0 must leave it at
        // 0.
        m_batch->setPreviewIndex(0);
        m_batch->batchProcessWatermarkPrevImage(QString());
        QCOMPARE(m_batch->previewIndex(), 0);

        // The step from 0 to 1 must also bring the stored watermark over to the preview's
        // provider, where the same image is expected.
        const QImage mark(8, 8, QImage::Format_RGB32);
        m_host->providers.insert(QStringLiteral("WatermarkImage"), mark);
        m_batch->batchProcessWatermarkNextImage(QStringLiteral("text"));
        QCOMPARE(m_batch->previewIndex(), 1);
        QCOMPARE(m_host->providers.value(QStringLiteral("WatermarkPreviewImage")), mark);
        QCOMPARE(index.last().at(0).toInt(), 1);
    }

    // A big picture is read fitted into 960 x 680; a native document gives
    // its preview from the archive, or nothing.
    void singlePicture()
    {
        vmctest::TempFolder folder;
        const QString big = folder.file(QStringLiteral("big.jpg"));
        QImage picture(4000, 3000, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(big, "JPG"));
        m_batch->batchProcessPrepareImage(big);
        // Height is the tighter side: 680 / 3000 is less than 960 / 4000, so the width becomes
        // 4000 * 680 / 3000 = 906.67, cut to 906.
        QCOMPARE(m_host->providers.value(QStringLiteral("ShowBigPic")).size(), QSize(906, 680));

        const QString small = folder.file(QStringLiteral("small.png"));
        QVERIFY(QImage(300, 200, QImage::Format_RGB32).save(small));
        // A picture that already fits keeps its size; it is not enlarged to fill the box.
        QCOMPARE(CBatchViewController::preparedImage(small).size(), QSize(300, 200));

        const QString notZip = folder.write(QStringLiteral("doc.qwd"), QByteArray("not an archive"));
        QVERIFY(CBatchViewController::preparedImage(notZip).isNull());
        QVERIFY(CBatchViewController::preparedImage(folder.file(QStringLiteral("gone.qwt"))).isNull());
        // The number of files is taken before the call, so a file left behind in the folder while
        // trying the document would show up as a difference.
        const int before = QDir(folder.path()).entryList(QDir::Files).size();
        m_batch->batchProcessPrepareImage(notZip);
        // The failed read stores a null image over the big picture from above, so the viewer does
        // not keep showing the previous one.
        QVERIFY(m_host->providers.value(QStringLiteral("ShowBigPic")).isNull());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), before);
    }

    void filterClearsAndLists()
    {
        // The folder listed is the window's current directory, so it has to be set before the
        // filter changes. The picked picture is there to show that the old selection is dropped.
        m_host->folder = QStringLiteral("/p");
        m_batch->batchProcessClickImage(QStringLiteral("/p/a.png"), true);
        m_batch->batchProcessChangeFilter(QStringLiteral("svg"));
        QVERIFY(m_batch->batchProcessImageListIsEmpty());
        QCOMPARE(m_host->calls.last(), QStringLiteral("list /p svg"));
    }

    // ---- entries ----

    void previewsNeedAPicture()
    {
        QSignalSpy index(m_batch.get(), &CBatchViewController::notifySelectedImageIndex);
        QSignalSpy paras(m_batch.get(), &CBatchViewController::notifyCropPreviewParas);
        m_batch->showCropPreview(0, 0, 10, 10, QStringLiteral("center"));
        m_batch->showWaterMarkPreview();
        QCOMPARE(m_host->calls, (QStringList{"info Not select picture yet!", "info Not select picture yet!"}));
        QCOMPARE(index.count(), 0);
        QCOMPARE(paras.count(), 0);

        m_batch->batchProcessClickImage(QStringLiteral("/p/a.png"), true);
        // The two messages are cleared away so that first() below is the dialog of the crop
        // preview.
        m_host->calls.clear();
        m_batch->showCropPreview(1, 2, 3, 4, QStringLiteral("center"));
        QCOMPARE(paras.count(), 1);
        // Just the start of the line is compared, so the page data and position of the crop dialog
        // may change without breaking this test.
        QVERIFY(m_host->calls.first().startsWith(QStringLiteral("show KvPageMoreCropPreview.qml")));
        QCOMPARE(m_host->calls.last(), QStringLiteral("crop preview"));
        // Both big previews start at the window's left edge.
        m_host->calls.clear();
        m_batch->showWaterMarkPreview();
        // The page data is empty here, hence the two spaces before the x of 0.
        QCOMPARE(m_host->calls.first(), QStringLiteral("show KvPageMoreWaterMarkPreview.qml  0"));
    }

    void openingTheBatchPage_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("video");
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("calls");
        // The test starts on page 1, which is why the page data names 1 as the old page. In the
        // row without the video package the page must stay 1 and no dialog may open, just the
        // warning.
        QTest::newRow("from the editor") << "" << false << 4
                                         << QStringList{"page 4", "show KvPageMoreMain.qml oldPageIndex=1 0"};
        QTest::newRow("video without its package") << "video" << false << 1 << QStringList{"warning Message"};
        QTest::newRow("video") << "video" << true << 4 << QStringList{"page 4", "show KvPageMoreMain.qml video 0"};
    }
    void openingTheBatchPage()
    {
        QFETCH(QString, function);
        QFETCH(bool, video);
        QFETCH(int, page);
        QFETCH(QStringList, calls);
        m_host->page = 1;
        m_host->video = video;
        m_batch->more(function);
        QCOMPARE(m_host->page, page);
        QCOMPARE(m_host->calls, calls);
    }

    // The start-up batch action's selection: the count is the list's size.
    void selectionFromElsewhere()
    {
        // The 1 passed along is not the count: two paths give "2". The preview index of 1 is the
        // second of the two.
        m_batch->setSelection({QStringLiteral("/p/a.png"), QStringLiteral("/p/c.png")}, 1);
        QCOMPARE(m_batch->getSelectedImages(), QStringLiteral("2"));
        QCOMPARE(m_batch->previewIndex(), 1);
    }

private:
    void pick(int row)
    {
        // The click comes first because the row's number is the count after it: the third pick
        // reads 3. Reading the count earlier would number the row one too low.
        m_batch->batchProcessClickImage(m_host->photos.get(row, QStringLiteral("image_url")).toString(), true);
        m_host->photos.setProperty(row, QStringLiteral("selected_flag"), true);
        m_host->photos.setProperty(row, QStringLiteral("sortId"), m_batch->getSelectedImages().toInt());
    }
    void putBack(int row)
    {
        // The row's number must be read before it is set to 0 below, since it tells the controller
        // which numbers lie behind it. The path leaves the controller's list last.
        m_batch->batchProcessDecPicIndex(m_host->photos.get(row, QStringLiteral("sortId")).toInt());
        m_host->photos.setProperty(row, QStringLiteral("selected_flag"), false);
        m_host->photos.setProperty(row, QStringLiteral("sortId"), 0);
        m_batch->batchProcessClickImage(m_host->photos.get(row, QStringLiteral("image_url")).toString(), false);
    }
    QList<int> sortIds() const
    {
        QList<int> ids;
        for (int row = 0; row < m_host->photos.rowCount(); ++row)
            ids << m_host->photos.get(row, QStringLiteral("sortId")).toInt();
        return ids;
    }

    // Declared before the controller, which is given a reference to it, so that it is also
    // destroyed after it.
    QMutex m_mutex;
    std::unique_ptr<FakePictureBrowserHost> m_host;
    std::unique_ptr<CBatchViewController> m_batch;
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after it.
VMC_TEST_CLASS(TestBatchViewController)
#include "tst_document_batchview.moc"
