/*
 * Checks how masks are made and stored: from the selected object, the page's image selection, a
 * shape, or for an online request. The controller writes its PNG files into a temporary folder and
 * reaches the rest through a fake window, which keeps the mask list as text in memory and counts
 * or logs calls. Each test gets its own folder, window, document and controller, so files and
 * entries are counted from nothing. The tests then read back the files, the list text and the
 * window's counters.
 */
#include "TestMain.h"
#include "ObjectPageSuite.h"
#include "PictureFactory.h"
#include "TestFixtures.h"

#include "objects/CustomMaskController.h"
#include "objects/CustomMaskHost.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A picture object whose "original" is the picture it was given.
class PictureLayer : public CBaseObject
{
public:
    explicit PictureLayer(const QImage &picture)
        : m_picture(picture)
    {
        setObjectType(OT_IMAGE);
    }
    // Answers "original" from the stored picture, so a test knows the pixels the controller starts
    // from; other names go to the base class.
    QImage getImageByName(const QString &name, void *out, int outSize) override
    {
        return name == QLatin1String("original") ? m_picture : CBaseObject::getImageByName(name, out, outSize);
    }

private:
    QImage m_picture;
};

// The window side: the list kept as the material library keeps it (text).
class FakeCustomMaskWindow : public ICustomMaskHost
{
public:
    IKvPage *currentPage() override { return page; }
    CKVRootObject *selectedObject() override { return selected; }
    QString customMaskFolder() override { return folder; }
    QString readCustomMaskList(const QString &) override { return listText; }
    // Stores the list as the text that readCustomMaskList gives back, so a second save finds and
    // extends what the first one wrote.
    bool saveCustomMaskList(const QString &, const QJsonObject &list) override
    {
        listText = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
        ++saves;
        return true;
    }
    void rebuildMaskList() override { ++rebuilds; }
    void deleteCustomMaskFile(const QString &fileName, int) override { deleted << fileName; }
    QImage customMaskSource() override { return source; }
    void setCustomMaskSource(const QImage &image) override { source = image; }
    void showFullWindowDialog(const QString &qmlName, const QString &pageData) override
    {
        // Name and page data are joined into one string, so a single comparison covers both.
        dialogs << qmlName + QLatin1Char('?') + pageData;
    }
    bool isUserLoggedOn() override { return loggedOn; }
    // The login ends as loginSucceeds says, which is false by default: the dialog is counted, but
    // the user stays logged out.
    void runLoginDialog() override
    {
        ++logins;
        loggedOn = loginSucceeds;
    }
    void customMaskAdded() override { ++added; }
    void createSelectionFromShape() override { imageSelect << QStringLiteral("from shape"); }
    void setParamForImageSelect(const QVariantMap &params) override
    {
        const QString action = params.value(QStringLiteral("action")).toString();
        // Logged in the same list as createSelectionFromShape, so a test can check the order
        // across the two methods.
        imageSelect << action;
        // Runs the test's hook in the middle of the controller's sequence, before the call returns
        // and the controller can go on to its next step.
        if (action == QLatin1String("create_mask") && onCreateMask)
            onCreateMask();
    }
    void setOnlineProcessValue(const QString &key, const QVariant &value) override { record.insert(key, value); }

    std::function<void()> onCreateMask;
    QStringList imageSelect;
    QVariantMap record;
    IKvPage *page = nullptr;
    CKVRootObject *selected = nullptr;
    QString folder;
    QString listText;
    QImage source;
    QStringList dialogs;
    QStringList deleted;
    bool loggedOn = false;
    bool loginSucceeds = false;
    int saves = 0;
    int rebuilds = 0;
    int logins = 0;
    int added = 0;
};

// A new QImage has undefined pixels, so fill has to set them before a test can rely on their
// values.
QImage filled(int w, int h, const QColor &colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestCustomMaskController : public ObjectPageSuite
{
    Q_OBJECT

private slots:
    void initTestCase() { startFramework(&m_factory); }
    void cleanupTestCase() { stopFramework(); }

    void init()
    {
        m_temp = std::make_unique<vmctest::TempFolder>();
        m_window = std::make_unique<FakeCustomMaskWindow>();
        // The closing slash is needed, as the tests append file names straight to folder.
        m_window->folder = m_temp->path() + QStringLiteral("/custommask/mask/");
        // The temporary folder starts without these two levels; mkpath makes both.
        QDir().mkpath(m_window->folder);
        m_window->page = openDocument();
        m_controller = std::make_unique<CCustomMaskController>(m_window.get());
    }

    // The controller goes first because it points to the window; the folder goes last, when
    // nothing that might use its files is left.
    void cleanup()
    {
        m_controller.reset();
        m_window.reset();
        closeDocument();
        m_temp.reset();
    }

    // The red channel brightened by 40 of the selected picture is saved with
    // its thumbnail and entered in the list; the source stays for the page.
    void maskFromTheSelectedObject()
    {
        PictureLayer layer(filled(40, 20, QColor(100, 200, 0)));
        m_window->selected = &layer;
        // Red 100 plus 40 gives the grey of 140 checked below. Green would give 240 and blue 40,
        // so a wrong channel shows up in that number.
        QVERIFY(m_controller->setCustomMaskObject(2, 40));
        const QStringList files = QDir(m_window->folder).entryList({QStringLiteral("*.png")}, QDir::Files);
        QCOMPARE(files.size(), 2);
        // QDir sorts by name, so the _l mask comes before the _s thumbnail; the 17 characters
        // ahead of the suffix are the stamp both share.
        const QString stamp = files.first().left(17);
        QCOMPARE(files, (QStringList{stamp + QStringLiteral("_l.png"), stamp + QStringLiteral("_s.png")}));
        const QImage mask(m_window->folder + files.first());
        QCOMPARE(mask.size(), QSize(40, 20));
        QCOMPARE(qGray(mask.pixel(5, 5)), 140);
        const QJsonObject list = QJsonDocument::fromJson(m_window->listText.toUtf8()).object();
        QCOMPARE(list.value("type").toString(), QStringLiteral("custom"));
        QCOMPARE(list.value("tagName").toString(), QStringLiteral("custom"));
        const QJsonArray entries = list.value("list").toArray();
        QCOMPARE(entries.size(), 1);
        const QJsonObject entry = entries.at(0).toObject();
        // keys() comes sorted, so the expected names are in alphabetical order, and a missing or
        // extra key fails the check. liabel is the spelling the entry is stored with.
        QCOMPARE(entry.keys(), (QStringList{"downloadCount", "file", "flag", "id", "liabel", "likeCount", "url"}));
        // The entry names the thumbnail, not the full mask; the id holds the stamp from which
        // either file name can be built.
        QCOMPARE(entry.value("file").toString(), stamp + QStringLiteral("_s.png"));
        QCOMPARE(entry.value("id").toString(), stamp);
        QCOMPARE(entry.value("flag").toString(), QStringLiteral("customMask"));
        QCOMPARE(m_window->rebuilds, 1);
        QCOMPARE(m_window->added, 1);
        QCOMPARE(m_window->source.size(), QSize(40, 20));
        m_controller->emptyMaskObject();
        QVERIFY(m_window->source.isNull());
    }

    // Masks saved one right after the other never share a stamp: each keeps
    // its own files and entry, and the list grows across saves.
    void masksSavedInOneMillisecondKeepTheirOwnFiles()
    {
        // The widths run from 10 to 14, so each file can be told from the others by its content,
        // and a mix-up shows as fewer than five widths.
        for (int i = 0; i < 5; ++i)
            QVERIFY(m_controller->saveCustomMask(m_window->folder, filled(10 + i, 10, Qt::white)));
        const QStringList masks = QDir(m_window->folder).entryList({QStringLiteral("*_l.png")}, QDir::Files);
        QCOMPARE(masks.size(), 5);
        QSet<int> widths;
        for (const QString &name : masks)
            widths.insert(QImage(m_window->folder + name).width());
        QCOMPARE(widths.size(), 5);
        const QJsonArray entries =
            QJsonDocument::fromJson(m_window->listText.toUtf8()).object().value("list").toArray();
        QCOMPARE(entries.size(), 5);
        QSet<QString> ids;
        for (const QJsonValue &entry : entries)
            ids.insert(entry.toObject().value("id").toString());
        // The set drops duplicates, so five ids for five entries means that none repeats.
        QCOMPARE(ids.size(), 5);
    }

    void thumbnails_data()
    {
        QTest::addColumn<QSize>("mask");
        QTest::addColumn<QSize>("thumbnail");
        // 10000 pixels is the limit itself and still gets a copy; a smaller mask, as in the next
        // row, isn't enlarged.
        QTest::newRow("10000 pixels: a copy") << QSize(100, 100) << QSize(100, 100);
        QTest::newRow("small: a copy") << QSize(20, 5) << QSize(20, 5);
        // Just over the limit: the width goes from 101 to 100, and the height becomes 100 * 100 /
        // 101, about 99.
        QTest::newRow("10100 pixels: scaled") << QSize(101, 100) << QSize(100, 99);
        // 800 to 100 is a factor of 8, so 200 becomes 25 and the proportions stay.
        QTest::newRow("wide: fitted") << QSize(800, 200) << QSize(100, 25);
    }

    void thumbnails()
    {
        QFETCH(QSize, mask);
        QFETCH(QSize, thumbnail);
        QVERIFY(m_controller->saveCustomMask(m_window->folder, filled(mask.width(), mask.height(), Qt::gray)));
        const QStringList thumbs = QDir(m_window->folder).entryList({QStringLiteral("*_s.png")}, QDir::Files);
        QCOMPARE(thumbs.size(), 1);
        QCOMPARE(QImageReader(m_window->folder + thumbs.first()).size(), thumbnail);
    }

    void lists_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<bool>("saved");
        QTest::addColumn<int>("entries");
        // Having no list text isn't a failure: a new list is started, while text that can't be
        // parsed stops the save.
        QTest::newRow("no list yet") << "" << true << 1;
        QTest::newRow("a list") << R"({"type":"custom","tagName":"mine","list":[{"id":"1"}]})" << true << 2;
        // There is no array to add to, so the entry is left out, yet the save goes ahead and
        // reports success: hence true with 0 entries.
        QTest::newRow("no \"list\": no entry, saved again") << R"({"tagName":"x"})" << true << 0;
        // The -1 is never compared, as lists() returns early when the save is refused.
        QTest::newRow("not JSON: left alone") << "{not json" << false << -1;
        // This is valid JSON, but the top level has to be an object, so it is refused like broken
        // text.
        QTest::newRow("an array: left alone") << "[1,2]" << false << -1;
    }

    // The list reads as the Part says; one that does not parse is left as it
    // was (the mask files are written all the same).
    void lists()
    {
        QFETCH(QString, before);
        QFETCH(bool, saved);
        QFETCH(int, entries);
        m_window->listText = before;
        QCOMPARE(m_controller->saveCustomMask(m_window->folder, filled(8, 8, Qt::white)), saved);
        QCOMPARE(QDir(m_window->folder).entryList({QStringLiteral("*.png")}, QDir::Files).size(), 2);
        if (!saved) {
            QCOMPARE(m_window->listText, before);
            QCOMPARE(m_window->saves, 0);
            QCOMPARE(m_window->added, 0);
            return;
        }
        const QJsonObject list = QJsonDocument::fromJson(m_window->listText.toUtf8()).object();
        // This holds for the row whose list had no type as well, so saving fills it in.
        QCOMPARE(list.value("type").toString(), QStringLiteral("custom"));
        QCOMPARE(list.value("list").toArray().size(), entries);
        // A tag name already in the list is kept and not replaced by "custom".
        if (before.contains(QLatin1String("mine")))
            QCOMPARE(list.value("tagName").toString(), QStringLiteral("mine"));
    }

    // Nothing to save from: no folder, no object, a rule that gives no mask.
    void nothingSaved_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<bool>("object");
        QTest::addColumn<int>("type");
        QTest::newRow("no folder") << false << true << 1;
        QTest::newRow("no object") << true << false << 1;
        // Folder and object are both there in this row and the next, so the type alone has to make
        // the call fail.
        QTest::newRow("type 0") << true << true << 0;
        QTest::newRow("type 6") << true << true << 6;
    }

    void nothingSaved()
    {
        QFETCH(bool, folder);
        QFETCH(bool, object);
        QFETCH(int, type);
        PictureLayer layer(filled(10, 10, Qt::red));
        m_window->selected = object ? &layer : nullptr;
        if (!folder)
            m_window->folder.clear();
        QVERIFY(!m_controller->setCustomMaskObject(type, 0));
        QCOMPARE(m_window->saves, 0);
        // Without a folder the path is empty, and QDir would list the working directory instead,
        // so the files are checked only when there is a folder.
        if (folder)
            QVERIFY(QDir(m_window->folder).entryList(QDir::Files).isEmpty());
    }

    // From the selection: logged out, the login page comes first; still
    // logged out, nothing is written.
    void selectionAsksForTheLogin()
    {
        // loggedOn and loginSucceeds are both still false, so the dialog runs once and changes
        // nothing.
        QVERIFY(!m_controller->selectCustomMask());
        QCOMPARE(m_window->logins, 1);
        QCOMPARE(m_window->saves, 0);
        QVERIFY(QDir(m_window->folder).entryList(QDir::Files).isEmpty());
    }

    // Logged on, the image selection's region is saved as the mask itself:
    // 255 inside, 0 outside, cut to the region's bounds, with its list entry.
    void selectionBecomesAMask()
    {
        m_window->loggedOn = true;
        // The login isn't enough by itself; the single file counted below shows that this failed
        // call left no mask behind.
        QVERIFY(!m_controller->selectCustomMask()); // no selection yet
        selectRectangle(QRectF(10, 5, 30, 20));
        QVERIFY(m_controller->selectCustomMask());
        const QStringList masks = QDir(m_window->folder).entryList({QStringLiteral("*_l.png")}, QDir::Files);
        QCOMPARE(masks.size(), 1);
        const QImage mask(m_window->folder + masks.first());
        // The region starts at (10, 5), but the mask has just its 30 by 20 size, with its own
        // origin; (15, 10) is its middle.
        QCOMPARE(mask.size(), QSize(30, 20));
        QCOMPARE(qGray(mask.pixel(15, 10)), 255);
        QCOMPARE(QJsonDocument::fromJson(m_window->listText.toUtf8()).object().value("list").toArray().size(), 1);
        QCOMPARE(m_window->added, 1);
    }

    // A shape becomes the selection, which is saved as a mask and dropped;
    // the steps run in this order.
    void shapeBecomesAMask()
    {
        m_window->loggedOn = true;
        // Stands in for the window's own create_mask work: it makes the region and saves it while
        // the controller is still inside that call.
        m_window->onCreateMask = [this] {
            selectRectangle(QRectF(0, 0, 12, 12));
            // A failed QVERIFY returns from the lambda only, so the checks after the controller's
            // call still run.
            QVERIFY(m_controller->selectCustomMask());
        };
        m_controller->createCustomMaskByShapeOrBezierpen();
        // The mask is saved during create_mask, so cancel, which drops the selection, has to come
        // after it.
        QCOMPARE(m_window->imageSelect,
                 (QStringList{QStringLiteral("from shape"), QStringLiteral("create_mask"), QStringLiteral("cancel")}));
        QCOMPARE(QDir(m_window->folder).entryList({QStringLiteral("*_l.png")}, QDir::Files).size(), 1);
    }

    // The mask an online request sends: the alpha of the selected content,
    // named in the online-process record; no list entry.
    void maskForAnOnlineRequest()
    {
        QImage picture(40, 20, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        // Only the left 20 of the 40 columns become opaque, so the pixels at x 5 and x 35 tell
        // content from empty space.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x)
                picture.setPixelColor(x, y, Qt::blue);
        // The picture passed in isn't enough: the mask needs something selected on the page, so
        // the call fails and the record stays empty.
        QVERIFY(!m_controller->saveMaskFile(picture)); // nothing selected: no mask
        QVERIFY(m_window->record.isEmpty());
        CKVRootObject *layer = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        QVERIFY(layer);
        QVERIFY(m_window->page->addObject(layer, QPointF(0, 0), false));
        // Selected on the page itself; the window's selected field stays null in this test and
        // plays no part.
        m_window->page->selectObject(layer);
        QVERIFY(m_controller->saveMaskFile(picture));
        const QString path = m_window->record.value(QStringLiteral("MaskFile")).toString();
        // The record holds the full path, whereas a list entry holds a bare file name.
        QVERIFY(path.startsWith(m_window->folder) && path.endsWith(QLatin1String("_l.png")));
        QCOMPARE(m_window->record.value(QStringLiteral("bMask")), QVariant(true));
        const QImage mask(path);
        QCOMPARE(mask.size(), QSize(40, 20));
        QCOMPARE(qGray(mask.pixel(5, 5)), 255);
        QCOMPARE(qGray(mask.pixel(35, 5)), 0);
        QCOMPARE(m_window->saves, 0);
    }

    // The selected object's preview is kept as "test.png"; without an object nothing.
    void objectPreviewKept()
    {
        QVERIFY(!m_controller->getObjectMaskData());
        CKVRootObject *layer = m_framework->createImageObject(OT_IMAGE, filled(1200, 300, Qt::green), -1, true);
        QVERIFY(layer);
        QVERIFY(m_window->page->addObject(layer, QPointF(0, 0), false));
        // Here the window's selectedObject() is what counts; nothing is selected on the page.
        m_window->selected = layer;
        QVERIFY(m_controller->getObjectMaskData());
        const QImage kept(m_window->folder + QStringLiteral("test.png"));
        // The width of 1200 comes down to 1000, so the height of 300 becomes 300 * 1000 / 1200 =
        // 250. The pixel checked next is the middle one.
        QCOMPARE(kept.size(), QSize(1000, 250));
        QCOMPARE(QColor(kept.pixel(500, 125)), QColor(Qt::green));
    }

    void dialogStartsEmpty()
    {
        // A leftover source is put in first, so the null check proves that showing the dialog
        // clears it.
        m_window->source = filled(3, 3, Qt::red);
        m_controller->showCustomMaskDialog();
        QVERIFY(m_window->source.isNull());
        QCOMPARE(m_window->dialogs, QStringList{QStringLiteral("KvShowCustomMaskDialog.qml?picResource=edit")});
    }

private:
    // The page's image selection made a rectangle, as the selection tools do.
    void selectRectangle(const QRectF &rect)
    {
        IKvPage *page = m_window->page;
        // Has to come before getSelectionObject, whose result the check below requires.
        page->onSelectionToolWithoutSelection();
        CKVRootObject *selection = page->getSelectionObject();
        // On failure QVERIFY leaves this helper only, and the calling test goes on without a
        // selection.
        QVERIFY(selection);
        // The corners go round the rectangle, so the outline doesn't cross itself. For (10, 5, 30,
        // 20) they are (10, 5), (40, 5), (40, 25) and (10, 25).
        const QVariantList points{rect.topLeft(), rect.topRight(), rect.bottomRight(), rect.bottomLeft()};
        QByteArray bytes;
        {
            // The inner block ends the stream's life before bytes is handed to the selection.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << QVariantMap{{QStringLiteral("type"), QStringLiteral("create_selection")},
                               {QStringLiteral("points"), points}};
        }
        selection->SetSpecialProperty(203, bytes, false);
    }

    // The framework points to it from initTestCase to cleanupTestCase, so it belongs to the suite
    // and not to a single test.
    PictureFactory m_factory;
    std::unique_ptr<vmctest::TempFolder> m_temp;
    std::unique_ptr<FakeCustomMaskWindow> m_window;
    // Declared last and so destroyed first, ahead of the window it points to and the folder it
    // writes to.
    std::unique_ptr<CCustomMaskController> m_controller;
};

VMC_TEST_CLASS(TestCustomMaskController)
#include "tst_custommaskcontroller.moc"
