// The import and export buttons of the presets that the crop and watermark
// pages share, driven in the page itself against the batch manager.

#include "TestFixtures.h"
#include "TestMain.h"

#include "BatchFixture.h"

#include "batch/BatchPreset.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QtTest>

using namespace batchtest;

namespace presetpage {

// The window as the preset control sees it: batchProcess, the file dialog
// with scripted answers, the message box and the preset signals.
class FakeWindow : public QObject
{
    Q_OBJECT

public:
    // Keeps the batch manager as a plain pointer without owning it, so the manager has to outlive
    // this window; cleanup() releases the window before the fixture for that reason.
    explicit FakeWindow(CBatchProcess *batch) : m_batch(batch)
    {
        // Signals are connected to signals, so what the presets emit is emitted again by this
        // object. The page sees only appMainWindow and would hear nothing from the manager without
        // these links.
        CBatchPresets *presets = batch->presets();
        connect(presets, &CBatchPresets::updatePresetModel, this, &FakeWindow::updatePresetModel);
        connect(presets, &CBatchPresets::switchPreset, this, &FakeWindow::switchPreset);
        connect(presets, &CBatchPresets::notifyPresetSave, this, &FakeWindow::notifyPresetSave);
        connect(presets, &CBatchPresets::notifyWatermarkPreset, this, &FakeWindow::notifyWatermarkPreset);
        connect(presets, &CBatchPresets::notifyCropPreset, this, &FakeWindow::notifyCropPreset);
    }

    QStringList answers;   // the dialog's answers, in turn ("" is a cancel)
    QStringList asked;     // the dialog types asked for
    QStringList boxes;

    Q_INVOKABLE bool batchProcess(const QVariantMap &map) { return m_batch->batchProcess(map); }
    // An empty list of answers acts like a cancel, so one click too many does not hang. The
    // request is noted before the answer is taken, which lets a test count dialogs even when they
    // are cancelled.
    Q_INVOKABLE QString getFileNameOrDirForQml(const QString &type)
    {
        asked << type;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    // Keeps the text alone and returns 0 at once, so a message box never blocks a test.
    Q_INVOKABLE int showMessage(const QString &, const QString &text, const QString &, const QString &)
    {
        boxes << text;
        return 0;
    }

signals:
    void updatePresetModel(const QString &type, const QStringList &list);
    void switchPreset(int index);
    void notifyPresetSave(const QString &type, const QString &filePath);
    void notifyWatermarkPreset(const QJsonObject &para);
    void notifyCropPreset(const QJsonObject &params);

private:
    CBatchProcess *m_batch;
};

// The page exports what parameters() returns and stores what comes back in lastApplied, where a
// test can read it. The width of 300.5 would expose a step on the way that rounds to whole
// numbers.
const char kCropPage[] = R"(
import QtQuick 2.15
KvPageMoreBatchPreset {
    type: "crop"
    cmdType: "BatchCrop"
    property var lastApplied: null
    parameters: function() {
        return { xpos: 10, ypos: 20, width: 300.5, height: 200, preUnitType: 0, bLockScale: true,
                 alignType: "customize", fixMode: true, leftMagin: 1, rightMagin: 2, topMagin: 3, bottomMagin: 4 }
    }
    onApplied: lastApplied = values
}
)";

} // namespace presetpage

using namespace presetpage;

// Every test gets a fresh manager, window, engine and page from init(), so presets listed on one
// page do not reach the next test. Tests press the page's real buttons and then look at the
// scripted window, the page's properties and the files on disk.
class TestBatchPresetButtons : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        m_fixture = std::make_unique<Fixture>();
        m_window = std::make_unique<FakeWindow>(m_fixture->batch);
        m_engine = std::make_unique<QQmlEngine>();
        // The pages as they stand in the source tree.
        const QString qml = QStringLiteral(VMC_TEST_DATA_DIR "/../../resources/qml");
        // Import path and context property are set before create(), since the page's imports and
        // its bindings to appMainWindow are resolved while it is being built.
        m_engine->addImportPath(qml + QStringLiteral("/imports"));
        m_engine->rootContext()->setContextProperty(QStringLiteral("appMainWindow"), m_window.get());
        QQmlComponent component(m_engine.get());
        // The page comes from memory, and the URL only gives it a place: types and relative paths
        // are looked up as if it lay in the qml folder. No file of that name has to exist.
        component.setData(kCropPage, QUrl::fromLocalFile(qml + QStringLiteral("/TestPresetPage.qml")));
        // The pointer is null when the QML fails to compile or its root is no QQuickItem;
        // errorString() then tells about the first case.
        m_page.reset(qobject_cast<QQuickItem *>(component.create()));
        QVERIFY2(m_page, qPrintable(component.errorString()));
    }
    void cleanup()
    {
        // Users go before what they use: the page needs its engine, the engine's context points at
        // the window, and the window points at the manager in the fixture.
        m_page.reset();
        m_engine.reset();
        m_window.reset();
        m_fixture.reset();
    }

    void exportWritesTheSettings()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("mine.json"));
        m_window->answers = QStringList{path};
        click("batchPresetExport");
        QCOMPARE(m_window->asked, QStringList{"batch_save_present"});
        // The exported file has to pass the validity check for its own kind before its values are
        // compared one by one.
        QVERIFY(CBatchPresets::isValidPresetFile(QStringLiteral("crop"), path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonObject crop = QJsonDocument::fromJson(file.readAll()).object().value("BatchCropPreset").toObject();
        QCOMPARE(crop.value("width").toDouble(), 300.5);
        QCOMPARE(crop.value("xpos").toInt(), 10);
        QCOMPARE(crop.value("bottomMagin").toInt(), 4);
        QCOMPARE(crop.value("alignType").toString(), QString("customize"));
        QVERIFY(m_window->boxes.isEmpty());
    }

    void cancelledDialogsDoNothing_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("export") << "batchPresetExport";
        QTest::newRow("import") << "batchPresetImport";
    }
    // No answers are scripted, so the dialog returns an empty name. Exactly one request shows that
    // the button did reach the dialog.
    void cancelledDialogsDoNothing()
    {
        QFETCH(QString, button);
        const QStringList before = m_page->property("names").toStringList();
        click(button);
        QCOMPARE(m_window->asked.size(), 1);
        QVERIFY(m_window->boxes.isEmpty());
        QCOMPARE(m_page->property("names").toStringList(), before);
    }

    // An exported file imported again: listed under a free name, not chosen,
    // and applied when chosen.
    void importListsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("shared.json"));
        // One answer for the export and one for each of the two imports, all naming the same file.
        m_window->answers = QStringList{path, path, path};
        click("batchPresetExport");
        click("batchPresetImport");
        QCOMPARE(m_window->asked.mid(1), QStringList{"batch_load_present"});
        QStringList names = m_page->property("names").toStringList();
        QVERIFY2(names.contains(QStringLiteral("shared")), qPrintable(names.join(',')));
        click("batchPresetImport");
        names = m_page->property("names").toStringList();
        // The first import takes the name "shared"; the second finds it used and becomes
        // "shared(1)". The newer one is listed first, behind the entry at index 0, which stays
        // current.
        QCOMPARE(names.mid(1, 2), QStringList({"shared(1)", "shared"}));
        QCOMPARE(m_page->findChild<QObject *>(QStringLiteral("batchPresetList"))->property("currentIndex").toInt(), 0);
        QVERIFY(QFileInfo::exists(m_fixture->batch->presets()->kindFolder("crop") + QStringLiteral("shared(1).json")));

        // Chooses the preset by its name through the manager instead of the list; the values have
        // to travel back to the page, whose onApplied handler stores them.
        m_fixture->batch->batchProcess({{"presetType", 4}, {"type", "crop"}, {"fileName", "shared(1)"}});
        QCOMPARE(m_page->property("lastApplied").toMap().value("width").toDouble(), 300.5);
    }

    // A file that is no preset of the page's kind is not imported.
    void importRefusesOtherFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not JSON") << QByteArray("crop me");
        QTest::newRow("a watermark preset") << QByteArray(R"({"BatchWatermarkPreset": {"watermarkText": "x"}})");
        QTest::newRow("crop without its width") << QByteArray(
            R"({"BatchCropPreset": {"xpos": 1, "ypos": 1, "height": 2, "preUnitType": 0, "bLockScale": false, "alignType": "center"}})");
    }
    void importRefusesOtherFiles()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("other.json")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing flushes the buffered bytes, so the import reads the whole content.
        file.close();
        m_window->answers = QStringList{file.fileName()};
        click("batchPresetImport");
        // Checks both the list and the preset folder, as a refused file must not leave a copy
        // behind either.
        QVERIFY(!m_page->property("names").toStringList().contains(QStringLiteral("other")));
        QVERIFY(!QFileInfo::exists(m_fixture->batch->presets()->kindFolder("crop") + QStringLiteral("other.json")));
    }

private:
    // Emits the button's clicked signal by name, so no shown window or mouse event is needed. The
    // call is direct within one thread, and its handlers have run when it returns. A failed check
    // leaves only this helper; the calling test goes on but is marked as failed.
    void click(const QString &name)
    {
        QObject *button = m_page->findChild<QObject *>(name);
        QVERIFY2(button, qPrintable(name));
        QVERIFY(QMetaObject::invokeMethod(button, "clicked"));
    }

    // Declared in order of dependence: members are destroyed in reverse, which gives the same
    // order as cleanup().
    std::unique_ptr<Fixture> m_fixture;
    std::unique_ptr<FakeWindow> m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickItem> m_page;
};

VMC_TEST_CLASS(TestBatchPresetButtons)
#include "tst_batchpresetbuttons.moc"
