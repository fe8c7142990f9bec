/*
 * Tests the data QImageEx carries beside its pixels: the layer record, groups, colour profile,
 * EXIF bytes, link to a next image and progress hook. The main concern is ownership, that is,
 * which of these a copy duplicates, what a move hands over and who frees a record or a chain.
 * Saving is covered as well, since it stores the file's size in the layer record and must leave
 * that record alone when it fails. makeRecord() and countingHook() provide the record and the hook
 * these checks share.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "qimageex/QImageEx.h"

#include <QColorSpace>
#include <QFileInfo>
#include <QTest>

namespace {

// Returns a new record that the caller owns until setPsdLayerData() takes it over. Its nested
// lists and attached data are filled so that a shallow copy would be noticed.
PsdLayerData *makeRecord()
{
    auto *record = new PsdLayerData;
    record->name = QStringLiteral("Layer 1");
    record->bounds = QRect(3, 4, 10, 20);
    record->textRuns.append(PsdTextRun{QStringLiteral("Hi\r"), QStringLiteral("Sans"), 24.0, Qt::red, 1});
    record->attachedData.reset(new PsdAttached);
    record->attachedData->layerStyleData = QStringLiteral("{}");
    record->guides.append(PsdGuide{QStringLiteral("g"), 1, 40});
    return record;
}

// Adds each percentage to the int behind context before it decides, so refused reports are counted
// too. From 50 on it answers false.
bool countingHook(void *context, int percent)
{
    *static_cast<int *>(context) += percent;
    return percent < 50;
}

} // namespace

class QImageExTest : public QObject
{
    Q_OBJECT

private slots:
    void recordDefaultsFollowTheFieldTable()
    {
        const PsdLayerData record;
        // The defaults are not all zero or false, so a record that was merely zeroed would fail
        // here.
        QCOMPARE(record.resolution, 72.0);
        QVERIFY(record.visible);
        QVERIFY(record.clipBase);
        QVERIFY(!record.clipped);
        QVERIFY(!record.attachedData);
        QVERIFY(record.bounds.isNull());
        QCOMPARE(record.savedFileSize, 0);
        const PsdGroupData group;
        QVERIFY(!group.settings);
    }

    void attachedPointerCopiesDeeplyAndReleases()
    {
        PsdGroupData group;
        group.settings.reset(new PsdAttached);
        group.settings->opacity = 128;
        // Copying the group must duplicate the attached object. With a shared one, the change to
        // the copy below would reach the original and both would free it.
        PsdGroupData copy = group;
        QVERIFY(copy.settings.get() != group.settings.get());
        QCOMPARE(copy.settings->opacity, 128);
        copy.settings->opacity = 10;
        QCOMPARE(group.settings->opacity, 128);

        // release() gives up ownership without deleting, so the object needs a new owner at once
        // and the group is left empty.
        std::unique_ptr<PsdAttached> taken(group.settings.release());
        QVERIFY(taken);
        QVERIFY(!group.settings);
        copy.settings = nullptr;
        QVERIFY(!copy.settings);
    }

    void copyKeepsMetadataButNotLinkOrHook()
    {
        QImageEx image(8, 6, QImage::Format_ARGB32);
        image.fill(Qt::blue);
        image.setOffset(QPoint(5, 7));
        image.setPsdLayerData(makeRecord());
        PsdGroupData group;
        group.name = QStringLiteral("Group");
        group.settings.reset(new PsdAttached);
        image.setPsdGroups({group});
        image.setIccProfile(QColorSpace(QColorSpace::SRgb).iccProfile());
        image.setCmyk(true);
        // The length is needed because the data contains zero bytes.
        image.setExifData(QByteArray("Exif\0\0MM", 8));
        QImageEx other;
        // The link goes to a stack object that is destroyed before image, so the test relies on
        // image not deleting or following it in its destructor.
        image.setNext(&other);
        int progress = 0;
        image.setProgressCallback(&countingHook, &progress);

        const QImageEx copy(image);
        QCOMPARE(copy.constBits(), image.constBits()); // pixels shared
        QCOMPARE(copy.offset(), QPoint(5, 7));
        QVERIFY(copy.getPsdLayerData());
        // The record is a separate object with equal content, and so are the attached objects
        // checked further down; only the pixels may be shared.
        QVERIFY(copy.getPsdLayerData() != image.getPsdLayerData());
        QCOMPARE(copy.getPsdLayerData()->name, QStringLiteral("Layer 1"));
        QCOMPARE(copy.getPsdLayerData()->textRuns.size(), 1);
        QVERIFY(copy.getPsdLayerData()->attachedData.get() != image.getPsdLayerData()->attachedData.get());
        QCOMPARE(copy.getPsdLayerData()->guides.value(0).position, 40);
        QCOMPARE(copy.getPsdGroups().size(), 1);
        QVERIFY(copy.getPsdGroups().at(0).settings.get() != image.getPsdGroups().at(0).settings.get());
        QCOMPARE(copy.getIccProfile(), image.getIccProfile());
        QVERIFY(copy.isCmyk());
        QCOMPARE(copy.getExifData(), image.getExifData());
        QVERIFY(!copy.next());
        QVERIFY(!copy.progressCallback());
        // Without a hook a report says to go on. The counting hook would have refused 99, so true
        // also shows that it was not called.
        QVERIFY(copy.reportProgress(99));

        QImageEx assigned;
        assigned = image;
        QCOMPARE(assigned.getPsdLayerData()->bounds, QRect(3, 4, 10, 20));
        QVERIFY(!assigned.next());

        QVERIFY(image.reportProgress(10));
        QVERIFY(!image.reportProgress(60));
        // 10 + 60 gives 70: the refused report counts, while the 99 sent through the copy does
        // not.
        QCOMPARE(progress, 70);
    }

    void moveLeavesAUsableImage()
    {
        QImageEx image(4, 4, QImage::Format_RGB32);
        image.setPsdLayerData(makeRecord());
        QImageEx moved(std::move(image));
        QVERIFY(moved.getPsdLayerData());
        QVERIFY(!image.getPsdLayerData()); // NOLINT(bugprone-use-after-move): defined state
        // Setting and reading a field after the move shows that the source is still a working
        // object and not merely fit for destruction.
        image.setCmyk(true);
        QVERIFY(image.isCmyk());
    }

    void recordOwnership()
    {
        QImageEx image;
        PsdLayerData *record = makeRecord();
        image.setPsdLayerData(record);
        image.setPsdLayerData(record); // setting the held record again must not free it
        QCOMPARE(image.getPsdLayerData(), record);
        // After taking the record the caller has to free it, hence the unique_ptr; the image no
        // longer refers to it.
        std::unique_ptr<PsdLayerData> taken(image.takePsdLayerData());
        QCOMPARE(taken.get(), record);
        QVERIFY(!image.getPsdLayerData());
        image.setPsdLayerData(makeRecord());
        // Setting null drops the record the image held.
        image.setPsdLayerData(nullptr);
        QVERIFY(!image.getPsdLayerData());
    }

    void deleteChainFreesEveryLinkAndStopsOnCycles()
    {
        // Each link records its own destruction (QImage's destructor is virtual).
        struct CountedLink : QImageEx
        {
            CountedLink(int id, QVector<int> *freed)
                : QImageEx(2, 2, QImage::Format_ARGB32), id(id), freed(freed)
            {
            }
            // Counts by id, so a link freed twice shows as 2 and a forgotten one as 0. The list
            // lives outside the links because it is read after they are gone.
            ~CountedLink() override { ++(*freed)[id]; }
            int id;
            QVector<int> *freed;
        };
        QVector<int> freed(3, 0);
        auto *head = new CountedLink(0, &freed);
        auto *middle = new CountedLink(1, &freed);
        auto *tail = new CountedLink(2, &freed);
        head->setNext(middle);
        middle->setNext(tail);
        tail->setNext(head); // malformed chain; must not loop or double-free
        QImageEx::deleteChain(head);
        QCOMPARE(freed, QVector<int>({1, 1, 1}));
        // A null chain is accepted and does nothing.
        QImageEx::deleteChain(nullptr);
        QCOMPARE(freed, QVector<int>({1, 1, 1}));
    }

    void saveFillsSavedFileSize_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("format");
        QTest::newRow("png by suffix") << "layer.png" << QByteArray();
        QTest::newRow("jpeg by suffix") << "layer.jpg" << QByteArray();
        // The .bin suffix names no image format, so this row works only if the given format is
        // used, both for saving and for reading back.
        QTest::newRow("explicit format") << "layer.bin" << QByteArray("png");
    }

    void saveFillsSavedFileSize()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, format);
        vmctest::TempFolder folder;
        QImageEx image(32, 16, QImage::Format_RGB32);
        image.fill(QColor(10, 200, 30));
        // The size is stored in the layer record, so the image needs one for the check below.
        image.setPsdLayerData(new PsdLayerData);
        image.setIccProfile(QColorSpace(QColorSpace::SRgb).iccProfile());
        const QString path = folder.file(name);
        // An empty format is passed as null, which leaves the choice to the file suffix.
        QVERIFY(image.save(path, format.isEmpty() ? nullptr : format.constData()));
        QVERIFY(QFileInfo(path).size() > 0);
        QCOMPARE(qint64(image.getPsdLayerData()->savedFileSize), QFileInfo(path).size());
        const QImage back(path, format.isEmpty() ? nullptr : format.constData());
        QCOMPARE(back.size(), QSize(32, 16));
        // The profile set above has to travel inside the file for the colour space to match after
        // loading.
        QCOMPARE(back.colorSpace(), QColorSpace(QColorSpace::SRgb));
    }

    void failedSaveChangesNothing()
    {
        vmctest::TempFolder folder;
        // A plain file stands where the path below needs a folder, so the save fails whatever
        // rights the user has.
        const QString blocker = folder.write(QStringLiteral("file"), "x");
        QImageEx image(4, 4, QImage::Format_RGB32);
        image.setPsdLayerData(new PsdLayerData);
        // A value other than the default shows that a failed save neither overwrites nor resets
        // it.
        image.getPsdLayerData()->savedFileSize = 7;
        QVERIFY(!image.save(blocker + QStringLiteral("/a.png")));
        QCOMPARE(image.getPsdLayerData()->savedFileSize, 7);
        // An image without pixels must be refused before a file is created, or an empty one would
        // remain.
        QVERIFY(!QImageEx().save(folder.file(QStringLiteral("null.png"))));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("null.png"))));
    }
};

VMC_TEST_CLASS(QImageExTest)

#include "tst_qimageex.moc"
