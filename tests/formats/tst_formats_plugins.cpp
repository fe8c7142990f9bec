/*
 * Tests the chain behind the plug-in menus: the manager that scans a folder and runs modules, the
 * front that turns its results into models and menus, and the host that loads the modules. A fake
 * host decides for each file name whether it loads and what it answers, and counts the runs. The
 * tests first create the plug-ins, then a manager or front, whose constructor scans the folder,
 * and then run something and look at message boxes, picture, undo stack and recent list.
 * Destroying the manager writes the recent list, so several tests use inner blocks to time that.
 */
#include "TestMain.h"

#include "FakePspiHost.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"

#include "formats/Kv3rdPlugins.h"
#include "formats/PsdPluginHost.h"
#include "formats/PsdPluginManager.h"
#include "ui/ObjectListModel.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <kvobjects/kvobjects.h>

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUndoStack>
#include <QUrl>
#include <QtTest>

#include <memory>

namespace {

// Both texts are compared character for character with the boxes the manager shows, so they have
// to change together with it.
const QString kSelectPicture = QStringLiteral("Please select a image!");
const QString kCannotLoad = QStringLiteral("Can't load this plugin!");

// Opens file URLs in place of the desktop: records them, answers `succeed`.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // The handler is registered for the whole process and calls the slot by the name "open". The
    // destructor takes it away again, so the catcher works exactly as long as its block lasts.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// Every pixel different, 8-bit colours with alpha 255.
QImage patternImage(int w, int h, QImage::Format format)
{
    QImage image(w, h, QImage::Format_ARGB32);
    // Red grows by 20 with x, green by 30 with y, and blue by 7 with their sum: pixel (3, 2) is
    // 60, 60, 35. Swapped channels, a shifted row or a wrong stride therefore show up in a
    // comparison.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(x * 20 % 256, y * 30 % 256, (x + y) * 7 % 256, 255));
    return image.convertToFormat(format);
}

// Turns a menu into comparable strings: a separator becomes "---", a disabled entry gets "(off) "
// in front, and an enabled one keeps its plain text.
QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() ? QStringLiteral("---")
                                           : (action->isEnabled() ? QString() : QStringLiteral("(off) ")) + action->text());
    return texts;
}

// Looks at direct children only, so the submenu inside "Plug-ins" has to be reached in two steps.
// Gives null when the name is not there.
QMenu *childMenu(const QMenu *menu, const QString &name)
{
    return menu->findChild<QMenu *>(name, Qt::FindDirectChildrenOnly);
}

} // namespace

// The host, the manager and the front over a folder of test plug-ins and a
// page with pictures.
class TestPsdPlugins : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. The folder is only named here, not created; plugin() or the manager
    // makes it. No manager is created either, so a test can still add plug-ins before the first
    // scan.
    void init()
    {
        m_fixture.reset(new fwtest::FrameworkFixture);
        // The framework creates objects through this callback. Text is offered besides pictures so
        // that selectionDecides can select something that is not a picture.
        m_fixture->callback.creator = [](int type, unsigned kind, bool isNew, IKvPage *page) -> CKVRootObject * {
            if (type == OT_IMAGE)
                return createObject_image(0, int(kind), isNew, page);
            return type == OT_TEXT ? createObject_text(0, int(kind), isNew) : nullptr;
        };
        m_folder.reset(new vmctest::TempFolder);
        m_pluginFolder = m_folder->file(QStringLiteral("Plug_ins"));
        CPsdPluginManager::setPluginFolder(m_pluginFolder);
        // An earlier manager wrote this list when it was destroyed. Left in place, it would give
        // the next test recent entries, and recentListFile expects to start without the file.
        QFile::remove(CPsdPluginManager::getRecentListPath());
        m_host.reset(new FakePspiHost);
        m_document = GetFramework()->newDocument(0, QString());
        m_window.page = m_document->getPage(0);
        // The test object lives through all the tests, so boxes from the previous one would
        // otherwise be counted again.
        m_window.boxes.clear();
    }

    // The plug-in folder is a static setting and has to be put back, or it would still point into
    // the temporary folder after that is gone. Managers and fronts are locals of the tests and
    // have been destroyed by now.
    void cleanup()
    {
        m_host.reset();
        m_fixture.reset();
        CPsdPluginManager::setPluginFolder(QString());
        m_folder.reset();
    }

    void scanFindsWhatTheHostLoads();
    void folderCreatedOrRefused();
    void runs_data();
    void runs();
    void selectionDecides();
    void picturesAreHandedAs32Bit();
    void recentListOrder();
    void recentListFile();
    void recentListBadInput_data();
    void recentListBadInput();
    void documentCallback();
    void frontModels();
    void frontMenus();
    void manageRescans();
    void productHostLoadsNothing();

private:
    // Sets up both halves of a test plug-in: the behaviour, filed in the fake host under the bare
    // file name, and a file for the scan to find. "sub/FILTER.8BF" is thus known to the host as
    // FILTER.8BF, so two plug-ins of the same file name would share one entry. Call it before the
    // manager scans. The result is the absolute path, the form the manager uses as its key.
    QString plugin(const QString &relative, const QByteArray &name, FakePspiHost::Behaviour behaviour,
                   const QString &output = QString())
    {
        m_host->add(QFileInfo(relative).fileName(), name, behaviour, output);
        return QFileInfo(m_folder->write(QStringLiteral("Plug_ins/") + relative, "MZ module")).absoluteFilePath();
    }

    // Adds the picture without selecting it, which is left to the test. It leaves no undo step:
    // picturesAreHandedAs32Bit counts exactly one after a filter has run. Gives null when the
    // object cannot be created or added.
    CKVRootObject *addPicture(const QImage &image)
    {
        CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, image, -1, true, m_window.page);
        if (obj && !m_window.page->addObject(obj, QPointF(0, 0), false, false))
            return nullptr;
        return obj;
    }

    CKVRootObject *addText()
    {
        CKVRootObject *obj = createObject_text(0, -1, true);
        if (obj && !m_window.page->addObject(obj, QPointF(0, 0), false, false))
            return nullptr;
        return obj;
    }

    std::unique_ptr<fwtest::FrameworkFixture> m_fixture;
    std::unique_ptr<vmctest::TempFolder> m_folder;
    std::unique_ptr<FakePspiHost> m_host;
    QString m_pluginFolder;
    IDocument *m_document = nullptr;
    FakePluginWindow m_window;
};

// Both suffixes in any case, subfolders included; links, other files and
// modules that do not load are left out.
void TestPsdPlugins::scanFindsWhatTheHostLoads()
{
    const QString filter = plugin(QStringLiteral("sub/FILTER.8BF"), "Upper filter", FakePspiHost::Invert);
    const QString exporter = plugin(QStringLiteral("b.8be"), "Exporter", FakePspiHost::WriteFile);
    // The scan does ask the host to load this one, as the check on loads below shows, and leaves
    // it out because the loading fails.
    const QString broken = plugin(QStringLiteral("broken.8bf"), "Broken", FakePspiHost::NoLoad);
    m_folder->write(QStringLiteral("Plug_ins/readme.txt"), "text");
    // Known to the host as a plug-in that works, so it can be missing from the result only because
    // the scan does not follow links. One link points at the file itself, the other at its folder.
    m_host->add(QStringLiteral("outside.8bf"), "Outside", FakePspiHost::Invert);
    const QString outside = m_folder->write(QStringLiteral("elsewhere/outside.8bf"), "MZ");
    QVERIFY(QFile::link(outside, m_pluginFolder + QStringLiteral("/outside.8bf")));
    QVERIFY(QFile::link(QFileInfo(outside).absolutePath(), m_pluginFolder + QStringLiteral("/linked")));

    CPsdPluginManager manager(&m_window);
    // The constructor has already scanned. The map's keys are the absolute paths, so one
    // comparison covers both which plug-ins were found and where.
    QCOMPARE(manager.getPluginsOfKind(PluginInfo::Filter).keys(), QStringList{filter});
    const PluginInfo info = manager.getPluginsOfKind(PluginInfo::Filter).value(filter);
    QCOMPARE(info.name, QStringLiteral("Upper filter"));
    QCOMPARE(info.typeText, QStringLiteral("Test"));
    QCOMPARE(info.paramText, QStringLiteral("param-Upper filter"));
    QCOMPARE(manager.getPluginsOfKind(PluginInfo::Export).keys(), QStringList{exporter});
    QVERIFY(m_host->loads.contains(broken));
    // Not being listed is not enough: the host must not even have been asked to load a linked
    // module.
    for (const QString &path : qAsConst(m_host->loads))
        QVERIFY2(!path.contains(QLatin1String("outside")), qPrintable(path));
    QCOMPARE(manager.unsupportedCount(), 0);

    // Created after the manager, so the scan in the constructor is not counted and one signal
    // belongs to one call.
    QSignalSpy scanned(&manager, &CPsdPluginManager::pluginInfosLoaded);
    manager.loadPluginInfos();
    QCOMPARE(scanned.count(), 1);
    // The broken module is offered nowhere, not even after a run was asked for.
    manager.doLoadKvPlugin(broken);
    QCOMPARE(m_host->runs, 0);
    // A run that did not happen leaves no trace in the recent list either.
    QVERIFY(manager.getRecentPlugins(PluginInfo::Filter).isEmpty());
}

void TestPsdPlugins::folderCreatedOrRefused()
{
    // Confirms that init has only named the folder, so that its existence below is the manager's
    // work.
    QVERIFY(!QFileInfo::exists(m_pluginFolder));
    {
        CPsdPluginManager manager(&m_window);
        QVERIFY(QFileInfo(m_pluginFolder).isDir());
    }
    // The folder has to go before a plain file can take its name.
    QVERIFY(QDir(m_pluginFolder).removeRecursively());
    m_folder->write(QStringLiteral("Plug_ins"), "a file in the way");
    CPsdPluginManager manager(&m_window);
    // With a file in the way the manager starts with no plug-ins, and the file keeps its content.
    QVERIFY(manager.getPluginsOfKind(PluginInfo::Filter).isEmpty());
    QCOMPARE(vmctest::readBytes(m_pluginFolder), QByteArray("a file in the way"));
    // The product's folder is beside the program.
    CPsdPluginManager::setPluginFolder(QString());
    QCOMPARE(CPsdPluginManager::getPluginFolder(), QCoreApplication::applicationDirPath() + QStringLiteral("/Plug_ins"));
}

// The columns after the kind say what one run leaves behind: a message box, an entry in the recent
// list, a changed picture, and how often the host was really called. Answer 0 means done and 5
// cancelled. A cancelled filter stays silent while a cancelled export shows the box, yet both
// count as recently used.
void TestPsdPlugins::runs_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<bool>("exportPlugin");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("recent");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("runs");
    QTest::newRow("filter 0") << int(FakePspiHost::Invert) << false << QString() << true << true << 1;
    QTest::newRow("filter 5") << int(FakePspiHost::Cancel) << false << QString() << true << false << 1;
    QTest::newRow("filter fails") << int(FakePspiHost::Fail) << false << kCannotLoad << false << false << 1;
    // The answered picture must have the size of the one handed over. An empty or differently
    // sized one is treated like a failure, with the box and without touching the picture.
    QTest::newRow("filter answers 0 x 0") << int(FakePspiHost::ZeroSize) << false << kCannotLoad << false << false << 1;
    QTest::newRow("filter answers another size") << int(FakePspiHost::WrongSize) << false << kCannotLoad << false
                                                 << false << 1;
    // The module is refused before it is started, hence 0 runs against 1 for a filter that starts
    // and fails.
    QTest::newRow("filter does not load") << int(FakePspiHost::NoLoad) << false << kCannotLoad << false << false << 0;
    QTest::newRow("export 0") << int(FakePspiHost::WriteFile) << true << QString() << true << false << 1;
    QTest::newRow("export 5") << int(FakePspiHost::Cancel) << true << kCannotLoad << true << false << 1;
    QTest::newRow("export fails") << int(FakePspiHost::Fail) << true << kCannotLoad << false << false << 1;
    // The module loaded at the scan and no longer does: nothing runs.
    QTest::newRow("export does not load") << int(FakePspiHost::NoLoad) << true << kCannotLoad << false << false << 0;
}

void TestPsdPlugins::runs()
{
    QFETCH(int, behaviour);
    QFETCH(bool, exportPlugin);
    QFETCH(QString, box);
    QFETCH(bool, recent);
    QFETCH(bool, changed);
    QFETCH(int, runs);
    const QString output = m_folder->file(QStringLiteral("exported.png"));
    // Registered as a plug-in that loads whatever the row says, so that the scan accepts it.
    const QString path = plugin(exportPlugin ? QStringLiteral("run.8be") : QStringLiteral("run.8bf"), "Run",
                                FakePspiHost::Invert, output);
    const QImage before = patternImage(12, 8, QImage::Format_ARGB32);
    CKVRootObject *picture = addPicture(before);
    QVERIFY(picture);
    m_window.page->selectObject(picture);
    // Taken before the run, so that only a step added by the filter counts.
    const int steps = m_window.page->undoStack()->count();

    CPsdPluginManager manager(&m_window);
    // The row's behaviour is set after the scan in the constructor. Set earlier, the rows that do
    // not load would be dropped by the scan and never reach the run they are meant to test.
    m_host->plugins[QFileInfo(path).fileName()].behaviour = FakePspiHost::Behaviour(behaviour);
    manager.doLoadKvPlugin(path);

    QCOMPARE(m_window.boxes, box.isEmpty() ? QStringList() : QStringList{box});
    QCOMPARE(m_host->runs, runs);
    // The last values in the host mean something only when it was called; the rows with 0 runs
    // have none to compare.
    if (runs) {
        QCOMPARE(m_host->lastExport, exportPlugin);
        // The plug-in receives the native handle of the application's window.
        QCOMPARE(m_host->lastWindow, quintptr(m_window.widget.winId()));
    }
    QCOMPARE(manager.recentList(), recent ? QStringList{path} : QStringList());
    // InvertRgb turns the colours round and leaves alpha at 255. Both sides are brought to ARGB32
    // because comparing images also compares their formats.
    QImage expected = before;
    if (changed)
        expected.invertPixels(QImage::InvertRgb);
    QCOMPARE(picture->getImage().convertToFormat(QImage::Format_ARGB32), expected);
    // A changed picture costs exactly one undo step; a cancelled or failed run costs none.
    QCOMPARE(m_window.page->undoStack()->count(), steps + (changed ? 1 : 0));
    // PNG keeps pixels without loss, so the exported file can be compared exactly with the picture
    // handed over.
    if (behaviour == FakePspiHost::WriteFile)
        QCOMPARE(QImage(output).convertToFormat(QImage::Format_ARGB32), before);
}

// Only the first selected object is filtered, and only when it is a picture.
void TestPsdPlugins::selectionDecides()
{
    // Both plug-ins work, so a run that does not happen below is due to the selection alone.
    const QString filter = plugin(QStringLiteral("invert.8bf"), "Invert", FakePspiHost::Invert);
    const QString exporter = plugin(QStringLiteral("save.8be"), "Save", FakePspiHost::WriteFile,
                                    m_folder->file(QStringLiteral("out.png")));
    const QImage image = patternImage(6, 6, QImage::Format_ARGB32);
    CKVRootObject *first = addPicture(image);
    CKVRootObject *second = addPicture(image);
    CKVRootObject *text = addText();
    QVERIFY(first && second && text);
    CPsdPluginManager manager(&m_window);

    m_window.page->selectObject(first);
    // The second argument adds to the selection and keeps the first picture in front, which the
    // next check confirms before anything is run.
    m_window.page->selectObject(second, true);
    QCOMPARE(m_window.page->getSelectedObjects().value(0), first);
    manager.doLoadKvPlugin(filter);
    QVERIFY(m_window.boxes.isEmpty());
    QVERIFY(first->getImage().convertToFormat(QImage::Format_ARGB32) != image);
    QCOMPARE(second->getImage().convertToFormat(QImage::Format_ARGB32), image);

    // Without the second argument the text replaces the selection of both pictures. The count is
    // set back because the filter has already run once.
    m_window.page->selectObject(text);
    m_host->runs = 0;
    manager.doLoadKvPlugin(filter);
    QCOMPARE(m_window.boxes, QStringList{kSelectPicture});
    manager.doLoadKvPlugin(exporter); // export plug-ins stay silent
    QCOMPARE(m_window.boxes, QStringList{kSelectPicture});
    QCOMPARE(m_host->runs, 0);

    // Without a page the filter does nothing at all: no run and no further box, so the list still
    // holds the one from the text.
    m_window.page = nullptr;
    manager.doLoadKvPlugin(filter);
    QCOMPARE(m_window.boxes.size(), 1);
    QCOMPARE(m_host->runs, 0);
}

// A 24-bit picture reaches the host as 32-bit ARGB and comes back 32-bit.
void TestPsdPlugins::picturesAreHandedAs32Bit()
{
    const QString filter = plugin(QStringLiteral("invert.8bf"), "Invert", FakePspiHost::Invert);
    // A row of ten pixels takes 32 bytes in this format, 30 plus padding, while the host must see
    // 10 * 4 = 40. Handing over the original buffer would fail both the stride check and the
    // comparison of pixels.
    const QImage rgb = patternImage(10, 7, QImage::Format_RGB888);
    CKVRootObject *picture = addPicture(rgb);
    QVERIFY(picture);
    m_window.page->selectObject(picture);
    CPsdPluginManager manager(&m_window);
    manager.doLoadKvPlugin(filter);
    QVERIFY(m_window.boxes.isEmpty());
    QCOMPARE(m_host->handedStride, 10 * 4);
    QCOMPARE(m_host->handed, rgb.convertToFormat(QImage::Format_ARGB32));
    QImage expected = rgb.convertToFormat(QImage::Format_ARGB32);
    expected.invertPixels(QImage::InvertRgb);
    // The picture is not turned back to 24 bits after the filter.
    QCOMPARE(picture->getImage().depth(), 32);
    QCOMPARE(picture->getImage().convertToFormat(QImage::Format_ARGB32), expected);
    // Conversion and filtering together make a single step, so one undo brings back the original.
    QCOMPARE(m_window.page->undoStack()->count(), 1);
}

void TestPsdPlugins::recentListOrder()
{
    // Cancelling is enough here, since a cancelled filter enters the recent list and the picture
    // stays as it is.
    const QString a = plugin(QStringLiteral("a.8bf"), "A", FakePspiHost::Cancel);
    const QString b = plugin(QStringLiteral("b.8bf"), "B", FakePspiHost::Cancel);
    CKVRootObject *picture = addPicture(patternImage(4, 4, QImage::Format_ARGB32));
    m_window.page->selectObject(picture);
    CPsdPluginManager manager(&m_window);
    // Running the same plug-in twice must not list it twice.
    manager.doLoadKvPlugin(a);
    manager.doLoadKvPlugin(a);
    QCOMPARE(manager.recentList(), QStringList{a});
    manager.doLoadKvPlugin(b);
    // The list itself has the newest first, unlike the map below, which is sorted by its keys.
    QCOMPARE(manager.recentList(), (QStringList{b, a}));
    // Offered in path order, not in the order of use.
    QCOMPARE(manager.getRecentPlugins(PluginInfo::Filter).keys(), (QStringList{a, b}));
    QVERIFY(manager.getRecentPlugins(PluginInfo::Export).isEmpty());
}

// First start: no file, an empty list, and at exit an empty array that jq reads.
void TestPsdPlugins::recentListFile()
{
    const QString path = CPsdPluginManager::getRecentListPath();
    QVERIFY(!QFileInfo::exists(path));
    // Has to be announced before the manager is created, which prints the message on finding no
    // file. Qt Test also fails the test if the announced message never comes.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("Error: cannot open file"));
    {
        // The end of this block destroys the manager, and that is what writes the file checked
        // next.
        CPsdPluginManager manager(&m_window);
        QVERIFY(manager.recentList().isEmpty());
    }
    QVERIFY(QFileInfo::exists(path));
    // Skipping leaves the function here, so without jq the second half does not run either.
    if (QStandardPaths::findExecutable(QStringLiteral("jq")).isEmpty())
        QSKIP("jq is not installed");
    // jq reads the file as an independent parser. With -c it prints the value on one line, so an
    // empty list comes out as plain [].
    QProcess jq;
    jq.start(QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral(".recent_plugins"), path});
    QVERIFY(jq.waitForFinished(30000));
    QCOMPARE(jq.exitCode(), 0);
    QCOMPARE(jq.readAllStandardOutput().trimmed(), QByteArray("[]"));

    // A path whose plug-in is gone stays in the file and is not offered.
    const QString filter = plugin(QStringLiteral("kept.8bf"), "Kept", FakePspiHost::Cancel);
    // A path inside the plug-in folder for which no file is ever made.
    const QString gone = m_pluginFolder + QStringLiteral("/gone.8bf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Written by hand with the missing plug-in first, so that both its presence and its place can
    // be followed through loading and saving.
    file.write(QJsonDocument(QJsonObject{{"recent_plugins", QJsonArray{gone, filter}}}).toJson());
    file.close();
    {
        CPsdPluginManager manager(&m_window);
        QCOMPARE(manager.recentList(), (QStringList{gone, filter}));
        QCOMPARE(manager.getRecentPlugins(PluginInfo::Filter).keys(), QStringList{filter});
        // Asking for the missing plug-in neither reaches the host nor changes the list, as the
        // file shows after the block.
        manager.doLoadKvPlugin(gone);
        QCOMPARE(m_host->runs, 0);
    }
    // By now the manager has been destroyed and has written the file again, so this reads its own
    // output and not the bytes written above.
    jq.start(QStringLiteral("jq"), {QStringLiteral("-c"), QStringLiteral(".recent_plugins"), path});
    QVERIFY(jq.waitForFinished(30000));
    QCOMPARE(jq.readAllStandardOutput().trimmed(),
             QJsonDocument(QJsonArray{gone, filter}).toJson(QJsonDocument::Compact));
}

void TestPsdPlugins::recentListBadInput_data()
{
    QTest::addColumn<QByteArray>("content");
    // Four ways to be unreadable: no JSON, JSON whose root is not an object, the right key with
    // entries that are not strings, and no bytes at all.
    QTest::newRow("not JSON") << QByteArray("recent: a.8bf");
    QTest::newRow("an array") << QByteArray("[\"a.8bf\"]");
    QTest::newRow("numbers") << QByteArray("{\"recent_plugins\": [1, 2]}");
    QTest::newRow("empty") << QByteArray();
}

// A list that cannot be read is empty and the file keeps its bytes until the next save.
void TestPsdPlugins::recentListBadInput()
{
    QFETCH(QByteArray, content);
    const QString path = CPsdPluginManager::getRecentListPath();
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    // Held by pointer so that the file can be looked at after loading and before the destructor
    // saves over it.
    auto manager = std::make_unique<CPsdPluginManager>(&m_window);
    QVERIFY(manager->recentList().isEmpty());
    QCOMPARE(vmctest::readBytes(path), content);
    // Destroying the manager replaces the bad content with a valid, empty list.
    manager.reset();
    QCOMPARE(QJsonDocument::fromJson(vmctest::readBytes(path)).object().value("recent_plugins").toArray(),
             QJsonArray());
}

void TestPsdPlugins::documentCallback()
{
    {
        CPsdPluginManager manager(&m_window);
        // The callback exists as long as a manager does: it is there inside this block and null
        // after it.
        IKvPluginCallback *callback = pspiPlugInCallback();
        QVERIFY(callback);
        KvPluginDocumentInfo info;
        m_document->setPath(QStringLiteral("/tmp/picture.qwd"));
        m_document->setModified(true);
        // The callback reports on the framework's current document, so the document must be made
        // current, not just created.
        GetFramework()->setCurrentDocument(m_document);
        QVERIFY(callback->getDocumentInfo(info));
        QCOMPARE(info.path, QStringLiteral("/tmp/picture.qwd"));
        QVERIFY(info.modified);
    }
    QCOMPARE(pspiPlugInCallback(), nullptr);
    CKvPluginCallback alone;
    // Filled beforehand to show that a refused call leaves the caller's values alone.
    KvPluginDocumentInfo untouched{QStringLiteral("kept"), true};
    // Ends the framework in the middle of the test, so there is no document to report. m_document
    // must not be used from here on; cleanup merely resets the empty pointer again.
    m_fixture.reset();
    QVERIFY(!alone.getDocumentInfo(untouched));
    QCOMPARE(untouched.path, QStringLiteral("kept"));
}

void TestPsdPlugins::frontModels()
{
    // Created in the order b, a so that a model in order of creation would fail the comparison
    // with path order below.
    const QString filterB = plugin(QStringLiteral("b.8bf"), "Filter B", FakePspiHost::Cancel);
    const QString filterA = plugin(QStringLiteral("a.8bf"), "Filter A", FakePspiHost::Cancel);
    const QString exporter = plugin(QStringLiteral("e.8be"), "Export E", FakePspiHost::Cancel);
    CKVRootObject *picture = addPicture(patternImage(4, 4, QImage::Format_ARGB32));
    m_window.page->selectObject(picture);
    CKv3rdPlugins front(&m_window);
    QVERIFY(front.isSupportPlugins());
    // Running fills the recent list. Both plug-ins answer as cancelled, which counts as used, and
    // leave the picture alone.
    front.usePlugin({{"plugin_path", filterB}});
    front.usePlugin({{"plugin_path", exporter}});
    front.usePlugin({{"plugin_name", "Filter A"}}); // no path: nothing runs
    QCOMPARE(m_host->runs, 2);

    // Called without a type, this fills the model for filters, as the first comparison below
    // shows.
    front.getPluginModel(QStringLiteral("allPlugins"));
    front.getPluginModel(QStringLiteral("recentUse"), QStringLiteral("Filter"));
    front.getPluginModel(QStringLiteral("allPlugins"), QStringLiteral("Export"));
    front.getPluginModel(QStringLiteral("recentUse"), QStringLiteral("Export"));
    // Reads the paths from the model as it stands, without refilling it. A model that does not
    // exist gives an empty list.
    auto paths = [&front](const char *mode, const char *type) {
        QStringList list;
        CObjectListModel *model = front.model(QLatin1String(mode), QLatin1String(type));
        for (int row = 0; model && row < model->rowCount(); ++row)
            list.append(model->get(row, QStringLiteral("plugin_path")).toString());
        return list;
    };
    QCOMPARE(paths("allPlugins", "Filter"), (QStringList{filterA, filterB}));
    // One recent list holds both kinds, but the models split it: the exporter was used last and
    // still does not appear among the filters.
    QCOMPARE(paths("recentUse", "Filter"), QStringList{filterB});
    QCOMPARE(paths("allPlugins", "Export"), QStringList{exporter});
    QCOMPARE(paths("recentUse", "Export"), QStringList{exporter});
    const QVariantMap row = front.model("allPlugins", "Filter")->get(0);
    QCOMPARE(row.value("plugin_name").toString(), QStringLiteral("Filter A"));
    QCOMPARE(row.value("plugin_type").toString(), QStringLiteral("Test"));
    QCOMPARE(row.value("plugin_param").toString(), QStringLiteral("param-Filter A"));
    // An unknown mode fills and empties nothing.
    front.getPluginModel(QStringLiteral("other"), QStringLiteral("Filter"));
    // Both filters are still there after the call with the unknown mode.
    QCOMPARE(paths("allPlugins", "Filter").size(), 2);
    // The number picks the kind: 2 gives the filters, and 1, used in frontMenus, the export
    // plug-ins.
    QCOMPARE(front.getPluginNames(QStringLiteral("allPlugins"), 2), (QStringList{"Filter A", "Filter B"}));
    QCOMPARE(front.getPluginPaths(QStringLiteral("allPlugins"), 2), (QStringList{filterA, filterB}));
    QVERIFY(front.getPluginNames(QStringLiteral("other"), 2).isEmpty());

    m_host->runs = 0;
    // Rows count from 0 in the list of filters, which holds two. Row 1 runs, while 2 lies past the
    // end and -1 before the start, so a single run is counted.
    front.slot_allPluginClick(1);
    front.slot_allPluginClick(2);
    front.slot_allPluginClick(-1);
    QCOMPARE(m_host->runs, 1);
}

void TestPsdPlugins::frontMenus()
{
    const QString a = plugin(QStringLiteral("a.8be"), "A", FakePspiHost::Cancel);
    const QString b = plugin(QStringLiteral("b.8be"),
                             "B with a name much too long for the menu that shows it", FakePspiHost::Cancel);
    const QString filter = plugin(QStringLiteral("f.8bf"), "Invert", FakePspiHost::Invert);
    CKVRootObject *picture = addPicture(patternImage(4, 4, QImage::Format_ARGB32));
    m_window.page->selectObject(picture);
    CKv3rdPlugins front(&m_window);

    QMenu empty;
    // This menu offers the export plug-ins, and 150 is the width in pixels to which their names
    // are shortened. Nothing has been used yet, so a disabled "None" fills the recent part.
    front.createPluginMenu(&empty, 150);
    QCOMPARE(actionTexts(&empty), (QStringList{"(off) Recently used", "(off) None", "---", "All plug-ins", "---",
                                               "Manage plug-ins"}));
    QCOMPARE(actionTexts(childMenu(&empty, "allPluginsMenu")), (QStringList{"A", empty.fontMetrics().elidedText(
                                                                                     front.getPluginNames("allPlugins", 1).value(1), Qt::ElideRight, 150)}));
    // Makes sure the name really was cut. Without it the comparison above would also pass if the
    // name fitted and nothing had been shortened.
    QVERIFY(actionTexts(childMenu(&empty, "allPluginsMenu")).value(1).endsWith(QChar(0x2026)));

    // Used B, then A: listed by path.
    front.usePlugin({{"plugin_path", b}});
    front.usePlugin({{"plugin_path", a}});
    QMenu used;
    // Wide enough for the long name to appear whole.
    front.createPluginMenu(&used, 1000);
    QCOMPARE(actionTexts(&used).mid(0, 3),
             (QStringList{"(off) Recently used", "A", "B with a name much too long for the menu that shows it"}));
    // An entry carries the path of its plug-in as object name, since the shown text may be
    // shortened and need not be unique.
    QCOMPARE(used.actions().at(1)->objectName(), a);

    // The canvas menu's submenu of filters; an entry runs its plug-in.
    QMenu canvas;
    // Something already in the menu, to show that the submenu is added after it behind a
    // separator.
    canvas.addAction(QStringLiteral("Copy"));
    front.createPluginSubMenu(&canvas, 225);
    QCOMPARE(actionTexts(&canvas), (QStringList{"Copy", "---", "Plug-ins"}));
    QMenu *plugins = childMenu(&canvas, "pluginSubMenu");
    // Two export plug-ins have been used by now, yet this menu shows "None", because its recent
    // part lists filters only.
    QCOMPARE(actionTexts(plugins), (QStringList{"(off) Recently used", "(off) None", "---", "All plug-ins", "---",
                                                "Manage plug-ins"}));
    QMenu *all = childMenu(plugins, "allPluginsMenu");
    QCOMPARE(all->actions().size(), 1);
    const QImage before = picture->getImage();
    m_host->runs = 0;
    // Triggers the action directly, so the menu never has to be opened.
    all->actions().first()->trigger();
    QCOMPARE(m_host->runs, 1);
    QVERIFY(picture->getImage() != before);
    // The newest use comes first, ahead of the two export plug-ins run earlier.
    QCOMPARE(front.manager()->recentList().first(), filter);
}

// "Manage plug-ins" opens the folder; what the user copied there shows at the next menu.
void TestPsdPlugins::manageRescans()
{
    // Created while the folder holds no plug-ins, so whatever shows up later comes from a second
    // scan.
    CKv3rdPlugins front(&m_window);
    {
        UrlCatcher catcher;
        QMenu menu;
        front.createPluginSubMenu(&menu, 225);
        QMenu *plugins = childMenu(&menu, "pluginSubMenu");
        // "Manage plug-ins" is the last entry of the submenu, as frontMenus checks.
        plugins->actions().last()->trigger();
        QCOMPARE(catcher.opened, QList<QUrl>{QUrl::fromLocalFile(m_pluginFolder)});
        // Opening the folder does not scan at once. It leaves a mark, and the next menu to be
        // built does the work.
        QVERIFY(front.rescanPending());
    }
    const QString added = plugin(QStringLiteral("new.8bf"), "New filter", FakePspiHost::Invert);
    QMenu menu;
    // Building the menu carries out the pending scan and clears the mark, so the new plug-in is
    // listed in this very menu.
    front.createPluginSubMenu(&menu, 225);
    QVERIFY(!front.rescanPending());
    QCOMPARE(actionTexts(childMenu(childMenu(&menu, "pluginSubMenu"), "allPluginsMenu")), QStringList{"New filter"});
    // The model has been filled along with the menu; no separate call to getPluginModel was
    // needed.
    CObjectListModel *all = front.model("allPlugins", "Filter");
    QCOMPARE(all->rowCount(), 1);
    QCOMPARE(all->get(0, "plugin_path").toString(), added);

    // A folder that cannot be opened: the box, and no rescan asked.
    struct Refuser : QObject
    {
    } refuser;
    // The receiver has no method called "missing", so the call cannot be delivered and opening the
    // folder counts as failed.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &refuser, "missing");
    // The failed call makes Qt print a warning, which is expected here and has to be announced
    // before it happens.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".*"));
    const bool opened = front.openPluginFolder();
    // Taken away before the possible skip, which leaves the function at once and would otherwise
    // keep a handler pointing at a destroyed local object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    if (opened)
        QSKIP("this desktop answers every handler call with success");
    QCOMPARE(m_window.boxes, QStringList{"Open failure"});
    QVERIFY(!front.rescanPending());
}

// Without a driver the host loads nothing: the menus keep their form, and a
// Windows module in the folder adds one line and one log line.
void TestPsdPlugins::productHostLoadsNothing()
{
    // Removes the fake host that init installed, so the program's own host answers from here on.
    m_host.reset();
    const QString log = m_folder->file(QStringLiteral("KVLog.txt"));
    // The log has to be open before a front is created, because the line checked at the end is
    // written during the scan.
    initLogFile(log);
    {
        CKv3rdPlugins front(&m_window);
        QMenu menu;
        front.createPluginMenu(&menu, 150);
        QCOMPARE(actionTexts(&menu), (QStringList{"(off) Recently used", "(off) None", "---", "All plug-ins", "---",
                                                  "Manage plug-ins"}));
        // An empty folder gives no note, so the form of the menu is unchanged.
        QVERIFY(front.unsupportedPluginsNote().isEmpty());
    }
    // The leading MZ marks a Windows module, and the subfolder shows that the whole tree is
    // searched for such files.
    m_folder->write(QStringLiteral("Plug_ins/Windows/sharpen.8bf"), "MZ\x90");
    {
        // A new front, because the one above scanned the folder before the module was there.
        CKv3rdPlugins front(&m_window);
        const QString note = QStringLiteral("(off) Windows plug-ins can't run here");
        QMenu menu;
        front.createPluginMenu(&menu, 150);
        QCOMPARE(actionTexts(&menu), (QStringList{"(off) Recently used", "(off) None", "---", "All plug-ins", note,
                                                  "---", "Manage plug-ins"}));
        QVERIFY(childMenu(&menu, "allPluginsMenu")->actions().isEmpty());
        // The menu line is short; the details are in its tool tip.
        const QAction *line = menu.findChild<QAction *>(QStringLiteral("unsupportedPlugins"));
        QVERIFY(line && line->toolTip().contains(QLatin1String("Windows modules")));
        QMenu canvas;
        front.createPluginSubMenu(&canvas, 225);
        QVERIFY(actionTexts(childMenu(&canvas, "pluginSubMenu")).contains(note));
        front.manager()->loadPluginInfos(); // a second scan says nothing new
    }
    // Closed before it is read, so that the lines are in the file.
    closeLogFile();
    const QStringList lines = vmctest::readText(log).split('\n').filter(QStringLiteral("cannot run on this system"));
    // The module was scanned twice, by the constructor and by the call above, but must be reported
    // once.
    QCOMPARE(lines.size(), 1);
    QVERIFY(lines.first().contains(QStringLiteral("1 Windows plug-in module(s)")));
}

// UrlCatcher and TestPsdPlugins are Q_OBJECT classes defined in a .cpp, so the generated moc code
// has to be included below, after both definitions; without it the program does not link.
VMC_TEST_CLASS(TestPsdPlugins)

#include "tst_formats_plugins.moc"
