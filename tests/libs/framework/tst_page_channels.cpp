/*
 * Checks the channels of a page: the rows of its channel list, the objects those rows name by
 * handle, and what survives undo, a change of colour mode, saving and damaged stored lists. Pixel
 * results are compared with those of ImageMagick's convert, run as a separate process, so the page
 * is not measured against its own code. A row carries a handle, and getChannelObject turns that
 * handle into the object; most cases follow this link in both directions. Rows 0 to 3 are the
 * composite and the colours in RGB mode, so added channels start at index 4.
 */
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "ChannelObject.h"
#include "Page.h"

#include "framework/FramedRecord.h"
#include "framework/framework.h"
#include "kvobjects/kvobjects.h"

#include <qimageex/QImageEx.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QUndoStack>
#include <QtTest>

namespace {

// Two factories are needed: creator passes on whether the object is new, while streamCreator, for
// objects read from a stream, passes false. Cases that put a picture on the page call this before
// picturePage, which creates its object through the framework.
void makePictures(fwtest::RecordingCallback &callback)
{
    callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
        return type == OT_IMAGE ? createObject_image(0, int(kind), isNew, page) : nullptr;
    };
    callback.streamCreator = [](int type, unsigned kind, IKvPage *page) -> CKVRootObject * {
        return type == OT_IMAGE ? createObject_image(0, int(kind), false, page) : nullptr;
    };
}

// A page of `size` covered by one opaque picture of random pixels.
IKvPage *picturePage(const QSize &size, QImage *shown = nullptr)
{
    IDocument *doc = GetFramework()->newDocument(0, QString());
    GetFramework()->setCurrentDocument(doc);
    doc->setSize(QSizeF(size));
    IKvPage *page = doc->getCurrentPage();
    QImage picture(size, QImage::Format_RGB32);
    // The fixed seed gives the same pixels on every run, so a failed comparison can be repeated.
    QRandomGenerator random(7);
    for (int y = 0; y < size.height(); ++y) {
        // The upper byte is forced to 0xff, so the picture is opaque and the drawn colours do not
        // depend on what lies beneath.
        for (int x = 0; x < size.width(); ++x)
            picture.setPixel(x, y, 0xff000000u | random.generate());
    }
    CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, page);
    if (!obj || !page->addObject(obj, QPointF(0, 0), false, false))
        return nullptr;
    // The caller's copy is set only once the picture is really on the page; on failure it is left
    // alone and the result is null.
    if (shown)
        *shown = picture;
    return page;
}

// Runs convert and returns the bytes of the file it wrote, or an empty array when the program does
// not finish within 60 seconds, fails or leaves no readable file. Callers check for empty before
// comparing.
QByteArray magick(const QString &input, const QStringList &operation, const QString &output)
{
    QProcess convert;
    convert.start(QStringLiteral("convert"), QStringList{input} + operation + QStringList{output});
    if (!convert.waitForFinished(60000) || convert.exitCode() != 0)
        return QByteArray();
    // The output name carries a format prefix that is not part of the path: "gray:/tmp/red.raw"
    // becomes "/tmp/red.raw". Only the first colon is cut, so later ones in the path stay. A name
    // without a prefix would give an empty path.
    QFile file(output.section(QLatin1Char(':'), 1));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray bytesOf(const QImage &image)
{
    QByteArray bytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char *>(image.constScanLine(y)),
                     image.width() * image.depth() / 8);
    return bytes;
}

// Builds a channel row in the form the page keeps. Kind 3 is used below for alpha channels and
// kind 2 for spot channels; an empty handle means that no object exists yet. The counters found in
// row 0 are not set here.
QVariantMap row(const QString &name, int kind, const QString &handle, bool shown = true, bool selected = false)
{
    return {{QStringLiteral("channel_name"), name},   {QStringLiteral("channel_type"), kind},
            {QStringLiteral("channel_show"), shown},  {QStringLiteral("channel_selected"), selected},
            {QStringLiteral("channel_objid"), handle}, {QStringLiteral("color_indicate"), 1},
            {QStringLiteral("channel_color"), QColor(0, 0, 255)}, {QStringLiteral("channel_transparent"), 40}};
}

// Gives one name per row, empty when a row is not a map or has no name, so the length of the
// result also checks the number of rows.
QStringList namesOf(const QVariantList &rows)
{
    QStringList names;
    for (const QVariant &each : rows)
        names.append(each.toMap().value(QStringLiteral("channel_name")).toString());
    return names;
}

} // namespace

// A page's channels: rows, channel objects by handle, the colour view of the
// drawn page, the page's own channel steps, saving and hostile stored lists.
class PageChannelsTest : public QObject
{
    Q_OBJECT

private slots:
    void pixelsMatchTheIndependentReader()
    {
        fwtest::FrameworkFixture fixture;
        makePictures(fixture.callback);
        vmctest::TempFolder folder;
        QImage picture;
        IKvPage *page = picturePage(QSize(64, 48), &picture);
        QVERIFY(page);
        // PNG keeps the pixels exactly, so convert starts from the same values as the page.
        const QString input = folder.file(QStringLiteral("in.png"));
        QVERIFY(picture.save(input));

        QImageEx red;
        // The result must be the plain red values, one grey byte per pixel, in the layout that
        // convert writes for a separated channel.
        QVERIFY(page->getColorChannelImage(red, 0, 0));
        QCOMPARE(red.format(), QImage::Format_Grayscale8);
        const QByteArray separated = magick(input, {QStringLiteral("-channel"), QStringLiteral("R"), QStringLiteral("-separate")},
                                            QStringLiteral("gray:") + folder.file(QStringLiteral("red.raw")));
        QVERIFY(!separated.isEmpty());
        QCOMPARE(bytesOf(red), separated);

        // Hiding this channel must leave the drawn page with red at 0 and green and blue
        // unchanged, which is what the evaluate step of convert produces.
        page->getChannelInfo()->setChannalVisible(5, false, QString());
        // Three bytes per pixel in the order red, green, blue match the raw rgb output, so both
        // sides can be compared byte for byte.
        const QImage drawn = page->renderImage(true, true).convertToFormat(QImage::Format_RGB888);
        const QByteArray zeroed = magick(input, {QStringLiteral("-channel"), QStringLiteral("R"), QStringLiteral("-evaluate"),
                                                 QStringLiteral("set"), QStringLiteral("0")},
                                         QStringLiteral("rgb:") + folder.file(QStringLiteral("nored.raw")));
        QVERIFY(!zeroed.isEmpty());
        QCOMPARE(bytesOf(drawn), zeroed);
        // The channel picture is the page as if every colour were shown.
        QImageEx again;
        QVERIFY(page->getColorChannelImage(again, 0, 0));
        QCOMPARE(bytesOf(again), separated);
        // The colour indexes of this mode are 0 to 2; 3 is refused.
        QVERIFY(!page->getColorChannelImage(again, 0, 3));
    }

    void handlesNameOnlyThePagesChannels()
    {
        fwtest::FrameworkFixture fixture;
        IDocument *doc = GetFramework()->newDocument(0, QString());
        doc->setSize(QSizeF(40, 30));
        IKvPage *page = doc->getCurrentPage();
        QImage grey(40, 30, QImage::Format_Grayscale8);
        grey.fill(200);
        // A null picture, and one of 20 x 30 on a page of 40 x 30, are turned down with an empty
        // handle.
        QCOMPARE(page->createChannelObject(QImage(), QStringLiteral("a"), 0, Qt::red, 50), QString());
        QCOMPARE(page->createChannelObject(grey.scaled(20, 30), QStringLiteral("a"), 0, Qt::red, 50), QString());
        const QString handle = page->createChannelObject(grey, QStringLiteral("a"), 0, Qt::red, 50);
        QVERIFY(!handle.isEmpty());
        CKVRootObject *obj = page->getChannelObject(handle);
        QVERIFY(obj && obj->isChannelObject());
        QCOMPARE(obj->getImage().pixel(3, 3), qRgb(200, 200, 200));
        // The last entry is the object's own address written as a number. It must find nothing, so
        // a handle is looked up and never turned into a pointer.
        for (const QString &nothing : {QString(), QStringLiteral("abc"), QStringLiteral("0"),
                                       QString::number(quintptr(obj))})
            QVERIFY(!page->getChannelObject(nothing));
        IKvPage *other = doc->createPage();
        // The handle is valid on its own page only, even within one document.
        QVERIFY(!other->getChannelObject(handle));
    }

    void ownStepsUndoAndRedo()
    {
        fwtest::FrameworkFixture fixture;
        IDocument *doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        doc->setSize(QSizeF(30, 20));
        IKvPage *page = doc->getCurrentPage();
        QCOMPARE(namesOf(page->channelList()), QStringList({"RGB", "Red", "Green", "Blue"}));
        // The row comes without a handle, so the page has to create the channel object itself; the
        // row read back must name one.
        page->appendChannel(row(QStringLiteral("Alpha 1"), 3, QString(), true, true));
        QCOMPARE(page->channelList().size(), 5);
        const QVariantMap added = page->channelList().last().toMap();
        QVERIFY(page->getChannelObject(added.value("channel_objid").toString()));
        // The new row was added as selected, and the composite row gives up its selection for it.
        QCOMPARE(page->channelList().first().toMap().value("channel_selected").toBool(), false);
        // Only the alpha channel counts, not the four rows of the colour mode.
        QCOMPARE(page->loadableChannelCount(), 1);
        page->deleteSelectedChannels();
        QCOMPARE(namesOf(page->channelList()), QStringList({"RGB", "Red", "Green", "Blue"}));
        // With the selected channel gone the selection falls back to the composite row.
        QCOMPARE(page->channelList().first().toMap().value("channel_selected").toBool(), true);
        // Two steps are on the stack. The first undo brings the deleted row back, giving 5, and
        // the second takes away the append, giving 4.
        page->undoStack()->undo();
        QCOMPARE(page->channelList().size(), 5);
        page->undoStack()->undo();
        QCOMPARE(page->channelList().size(), 4);
        page->undoStack()->redo();
        // Redo must bring back the same handle, otherwise references held elsewhere would no
        // longer find the channel.
        QCOMPARE(page->channelList().last().toMap().value("channel_objid"), added.value("channel_objid"));
        // A list without its composite row is refused.
        page->commitChannelList({row(QStringLiteral("x"), 3, QString())}, QString(), true, true, QStringLiteral("k"));
        // The refused list leaves the five rows as they were after the redo.
        QCOMPARE(page->channelList().size(), 5);
    }

    // A channel a loaded file brings gets its row once, hidden, without an
    // undo step or a change mark; a new colour mode brings its own colour
    // rows and keeps the alpha rows.
    void loadedChannelsAndTheColourMode()
    {
        fwtest::FrameworkFixture fixture;
        IDocument *doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        doc->setSize(QSizeF(30, 20));
        IKvPage *page = doc->getCurrentPage();
        QCOMPARE(namesOf(page->channelList()), QStringList({"RGB", "Red", "Green", "Blue"}));
        // Setting the size may have marked the document, so the mark is cleared here and the check
        // further down sees only what the channel did.
        doc->setModified(false);
        QImage grey(30, 20, QImage::Format_Grayscale8);
        grey.fill(90);
        CKVRootObject *channel = page->addChannel(grey, QStringLiteral("Sky"), 0, Qt::red, 50);
        QVERIFY(channel);
        page->channelUpdate(channel, false);
        // The repeated call is deliberate: a channel that already has its row must not get a
        // second one.
        page->channelUpdate(channel, false);
        QCOMPARE(namesOf(page->channelList()), QStringList({"RGB", "Red", "Green", "Blue", "Sky"}));
        const QVariantMap sky = page->channelList().last().toMap();
        QCOMPARE(sky.value("channel_type").toInt(), 3);
        QVERIFY(!sky.value("channel_show").toBool());
        QCOMPARE(sky.value("channel_objid").toString(), channel->getObjectKey());
        QVERIFY(!doc->isModified());
        QVERIFY(!page->undoStack()->canUndo());

        doc->setColorMode(1);
        QCOMPARE(namesOf(page->channelList()), QStringList({"CMYK", "Cyan", "Magenta", "Yellow", "Black", "Sky"}));
        // CMYK has five rows, the composite and four inks, and the counter in row 0 has to follow
        // the new mode.
        QCOMPARE(page->channelList().first().toMap().value("allShowNum").toInt(), 5);
        // The alpha channel keeps both its handle and its object while the colour rows around it
        // are replaced.
        QCOMPARE(page->getChannelObject(channel->getObjectKey()), channel);
        doc->setColorMode(0);
        QCOMPARE(namesOf(page->channelList()), QStringList({"RGB", "Red", "Green", "Blue", "Sky"}));
    }

    void channelsSurviveSaveAndReopen()
    {
        fwtest::FrameworkFixture fixture;
        makePictures(fixture.callback);
        vmctest::TempFolder folder;
        IKvPage *page = picturePage(QSize(32, 24));
        QVERIFY(page);
        QImage grey(32, 24, QImage::Format_Grayscale8);
        // Each line gets its own value, from 0 to 23 * 10 = 230, which still fits a byte. A
        // shifted or flipped picture would therefore show in the comparison.
        for (int y = 0; y < 24; ++y)
            memset(grey.scanLine(y), y * 10, 32);
        const QString alpha = page->createChannelObject(grey, QStringLiteral("Alpha 1"), 1, Qt::blue, 40);
        const QString spot = page->createChannelObject(grey, QStringLiteral("Spot 1"), 2, Qt::green, 70);
        // The new rows go behind the four colour rows, which puts the alpha channel at index 4 and
        // the spot channel at index 5 after loading.
        QVariantList rows = page->channelList();
        rows.append(row(QStringLiteral("Alpha 1"), 3, alpha, false, false));
        QVariantMap spotRow = row(QStringLiteral("Spot 1"), 2, spot, true, true);
        spotRow.insert(QStringLiteral("channel_densty"), 70);
        rows.append(spotRow);
        page->commitChannelList(rows, spot, true, true, QStringLiteral("IDS_LABEL_COPY_CHANNEL"));
        const QString path = folder.file(QStringLiteral("channels.qwd"));
        QCOMPARE(page->getDocument()->save(path), 1);

        // A second document does the loading, so nothing can come from the rows or objects of the
        // first.
        IDocument *reopened = GetFramework()->newDocument(0, QString());
        int detail = -1;
        QImageEx preview;
        QVERIFY(reopened->load(path, true, false, detail, false, preview));
        IKvPage *back = reopened->getCurrentPage();
        const QVariantList loaded = back->channelList();
        QCOMPARE(namesOf(loaded), QStringList({"RGB", "Red", "Green", "Blue", "Alpha 1", "Spot 1"}));
        QCOMPARE(loaded.at(5).toMap().value("channel_selected").toBool(), true);
        QCOMPARE(loaded.at(4).toMap().value("channel_show").toBool(), false);
        // The handle is taken from the loaded row, not from the one returned before saving,
        // because the row and its object only have to agree with each other.
        CKVRootObject *obj = back->getChannelObject(loaded.at(4).toMap().value("channel_objid").toString());
        QVERIFY(obj);
        QCOMPARE(obj->getImage(), grey);
        auto *channel = dynamic_cast<CChannelObject *>(back->getChannelObject(loaded.at(5).toMap().value("channel_objid").toString()));
        QVERIFY(channel);
        QCOMPARE(channel->value(), 70);
        QCOMPARE(channel->colour(), QColor(Qt::green));
    }

    // Each fault damages one thing in a stored list, and the names are what must remain. Sound
    // channels beside a bad row are kept, a long name is cut to 255 characters, and unusable data
    // leaves the plain colour rows. The list for "many" is empty because that case is checked by
    // its row count.
    void storedListsLoadWhatIsSound_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("no counters in row 0") << "counters" << QStringList({"RGB", "Red", "Green", "Blue", "Alpha 1"});
        QTest::newRow("unknown kinds") << "kinds" << QStringList({"RGB", "Red", "Green", "Blue", "Alpha 1"});
        QTest::newRow("huge name") << "name" << QStringList({"RGB", "Red", "Green", "Blue", QString(255, QLatin1Char('n'))});
        QTest::newRow("handle naming nothing") << "handle" << QStringList({"RGB", "Red", "Green", "Blue", "Alpha 1"});
        QTest::newRow("picture of another size") << "size" << QStringList({"RGB", "Red", "Green", "Blue"});
        QTest::newRow("over the limit") << "many" << QStringList();
        QTest::newRow("not a list of rows") << "garbage" << QStringList({"RGB", "Red", "Green", "Blue"});
    }

    void storedListsLoadWhatIsSound()
    {
        QFETCH(QString, fault);
        QFETCH(QStringList, names);
        fwtest::FrameworkFixture fixture;
        IDocument *doc = GetFramework()->newDocument(0, QString());
        doc->setSize(QSizeF(20, 10));
        auto *page = dynamic_cast<CPage *>(doc->getCurrentPage());
        QVERIFY(page);
        // Makes a stored channel without a page: the key that a row uses as its handle, and the
        // framed bytes of the object. Both outlive the local object, so a row and its record can
        // be paired or mismatched at will.
        auto recordOf = [](const QSize &size, const QString &name) {
            CChannelObject obj;
            QImage grey(size, QImage::Format_Grayscale8);
            grey.fill(9);
            obj.setPicture(grey, QRectF(QPointF(0, 0), QSizeF(size)));
            obj.setOptions(name, 0, Qt::red, 50);
            return std::make_pair(obj.getObjectKey(), FramedRecordIO::objectBytes(&obj));
        };
        // This composite row has no counters, in every case that keeps it, so the loader has to
        // work them out itself.
        QVariantList rows{QVariantMap{{"channel_name", "RGB"}, {"channel_type", 0}}};
        QList<QByteArray> records;
        const auto good = recordOf(QSize(20, 10), QStringLiteral("Alpha 1"));
        if (fault == "counters") {
            records.append(good.second);
            rows.append(row(QStringLiteral("Alpha 1"), 3, good.first));
        } else if (fault == "kinds") {
            records.append(good.second);
            // The row of unknown kind names the same record as the good row after it. Dropping the
            // first must not use up the record the second one needs.
            rows.append(row(QStringLiteral("odd"), 7, good.first));
            rows.append(row(QStringLiteral("Alpha 1"), 3, good.first));
        } else if (fault == "name") {
            records.append(good.second);
            rows.append(row(QString(100000, QLatin1Char('n')), 3, good.first));
        } else if (fault == "handle") {
            records.append(good.second);
            rows.append(row(QStringLiteral("ghost"), 3, QStringLiteral("999999999")));
            rows.append(row(QStringLiteral("Alpha 1"), 3, good.first));
        } else if (fault == "size") {
            // One pixel too wide for the page of 20 x 10 is enough for the channel to be dropped
            // together with its row.
            const auto wrong = recordOf(QSize(21, 10), QStringLiteral("big"));
            records.append(wrong.second);
            rows.append(row(QStringLiteral("big"), 3, wrong.first));
        } else if (fault == "many") {
            for (int i = 0; i < 70; ++i) {
                const auto each = recordOf(QSize(20, 10), QStringLiteral("A %1").arg(i));
                records.append(each.second);
                rows.append(row(QStringLiteral("A %1").arg(i), 3, each.first));
            }
        } else {
            // Neither value is a map, and the composite row is gone too, so the colour rows must
            // be built from nothing.
            rows = {QVariant(5), QVariant(QStringLiteral("x"))};
            records.append(QByteArray("not a record"));
        }
        page->loadChannels(rows, records);
        const QVariantList loaded = page->channelList();
        if (fault == "many") {
            // Of 70 channels, 52 remain: the limit of 56 includes the four colour rows.
            QCOMPARE(loaded.size(), 56);
        } else {
            QCOMPARE(namesOf(loaded), names);
        }
        // Every row of an alpha or spot channel names an object of this page.
        for (int i = 4; i < loaded.size(); ++i)
            QVERIFY(page->getChannelObject(loaded.at(i).toMap().value("channel_objid").toString()));
        // The stored row 0 held no counters, so the 3 for red, green and blue comes from the
        // loader.
        QCOMPARE(loaded.first().toMap().value("allSingleNum").toInt(), 3);
    }
};

VMC_TEST_CLASS(PageChannelsTest)
#include "tst_page_channels.moc"
