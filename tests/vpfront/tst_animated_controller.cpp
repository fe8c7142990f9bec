// The costume editor over a real animated image on a page: the panel's
// commands, editing a costume in a document and saving it back, the play
// settings and the GIF export.

#include "EngineFixture.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "vpfront/AnimatedEditorHost.h"
#include "vpfront/KVAnimatedController.h"
#include "vpfront/VPAnimatedRequests.h"

#include <kvobjects/AnimatedImage.h>
#include <kvobjects/kvobjects.h>

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

namespace {

QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

class FakeEditorHost : public IAnimatedEditorHost
{
public:
    QWidget widget;
    QStringList calls;
    int answer = 0;
    QString chosenFile;
    QImage editedPicture;

    QWidget *windowWidget() override { return &widget; }
    int showMsgBox(const QString &, const QString &text, int, int) override
    {
        calls << QStringLiteral("ask ") + text;
        return answer;
    }
    QString chooseOpenFile(const QString &, const QString &, const QString &) override { return chosenFile; }
    QString curDirectory() const override { return QString(); }
    void setCurrentDir(const QString &folder) override { calls << QStringLiteral("folder ") + folder; }
    void initAnimatedPortraitDocument(const QImage &picture) override
    {
        editedPicture = picture;
        calls << QStringLiteral("document %1x%2").arg(picture.width()).arg(picture.height());
    }
    void showHideMulti(bool show) override { calls << QStringLiteral("multi %1").arg(show); }
    void setPortraitEditTipsVisible(bool visible) override { calls << QStringLiteral("tips %1").arg(visible); }
    void savePainter() override { calls << QStringLiteral("savePainter"); }
    bool saveCurrentDocument() override
    {
        calls << QStringLiteral("save");
        return true;
    }
    int closeDocument(int index) override
    {
        calls << QStringLiteral("close %1").arg(index);
        return 0;
    }
    void showDialog(const QString &qmlName) override { calls << QStringLiteral("dialog ") + qmlName; }
    void costumeNamesChanged() override { calls << QStringLiteral("names"); }
    void setAppSaveDir(const QString &path) override { calls << QStringLiteral("saveDir ") + path; }
    void closeDialog(const QString &qmlName) override { calls << QStringLiteral("closeDialog ") + qmlName; }
    void showMessage(const QString &, const QString &text) override { calls << QStringLiteral("message ") + text; }
};

QStringList listNames(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &entry : list)
        out << entry.toMap().value(QStringLiteral("name")).toString();
    return out;
}

QStringList urls(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &entry : list)
        out << entry.toMap().value(QStringLiteral("thumbnailurl")).toString().section(QLatin1Char('='), 1);
    return out;
}

} // namespace

class TestAnimatedController : public QObject
{
    Q_OBJECT

    struct Scene
    {
        enginetest::PageFixture page;
        CKVAnimatedImage *object = nullptr;
        FakeEditorHost host;
        CKVAnimatedController controller;
    };

    // An animated image of the costumes "a", "b", "c" (red, green, blue; 40 x 30) on the page, selected.
    static std::unique_ptr<Scene> scene()
    {
        auto s = std::make_unique<Scene>();
        s->object = static_cast<CKVAnimatedImage *>(createObject_animatedImage(0, -1, true));
        s->object->loadFromImage(filled(40, 30, Qt::red));
        auto rename = [&](int i, const QString &name) {
            vpanimated::sendCommand(s->object, vpanimated::RenameCostume,
                                    [&](QDataStream &out) { out << qint32(i) << name; });
        };
        rename(0, QStringLiteral("a"));
        for (const QColor &colour : {QColor(Qt::green), QColor(Qt::blue)}) {
            QImage picture = filled(40, 30, colour);
            const int at = s->object->costumeCount();
            vpanimated::exchange(s->object, vpanimated::AddBlankCostume,
                                 [at](QDataStream &out) { out << qint32(at - 1); }, nullptr);
            vpanimated::exchange(
                s->object, vpanimated::CostumePicture, [&](QDataStream &out) { out << false << qint32(at) << picture; },
                nullptr, true);
        }
        rename(1, QStringLiteral("b"));
        vpanimated::sendCommand(s->object, vpanimated::ShowCostume, [](QDataStream &out) { out << qint32(0); });
        rename(2, QStringLiteral("c"));
        s->page.page->addObject(s->object, QPointF(0, 0), false, false);
        s->controller.setHost(&s->host);
        s->controller.setRootObject(s->object);
        s->controller.loadPortraitList();
        return s;
    }

private slots:
    void listAndIndex()
    {
        auto s = scene();
        QCOMPARE(listNames(s->controller.animatedPortraitList()), (QStringList{"a", "b", "c"}));
        QCOMPARE(urls(s->controller.animatedPortraitList()), (QStringList{"0", "1", "2"}));
        QCOMPARE(QColor(s->controller.getPortraitThumbnail(1).pixel(0, 0)), QColor(Qt::green));
        QVERIFY(s->controller.getPortraitThumbnail(3).isNull());
        QSignalSpy index(&s->controller, &CKVAnimatedController::animatedPortraitIndexChanged);
        s->controller.loadPortraitList(); // notifies although it already was -1
        QCOMPARE(index.count(), 1);
        QCOMPARE(s->controller.animatedPortraitIndex(), -1);
        // Another kind of object leaves no root object: nothing is sent any more.
        fwtest::FakeObject other(OT_SOUND);
        s->controller.setRootObject(&other);
        s->controller.gotoAnimatedPortrait(2);
        QCOMPARE(s->object->currentIndex(), 0);
        s->controller.setRootObject(s->object);
        s->controller.gotoAnimatedPortrait(2);
        QCOMPARE(s->object->currentIndex(), 2);
    }

    void editorOperations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("located");
        QTest::newRow("delete the last of three") << "delete 2" << QStringList{"a", "b"} << 1;
        QTest::newRow("delete past the end") << "delete 3" << QStringList{"a", "b", "c"} << 2;
        QTest::newRow("delete answered No") << "refuse 0" << QStringList{"a", "b", "c"} << -2;
        QTest::newRow("move onto itself") << "move 1 1" << QStringList{"a", "b", "c"} << -2;
        QTest::newRow("move first") << "move 2 0" << QStringList{"c", "a", "b"} << 0;
        QTest::newRow("copy") << "copy 0" << QStringList{"a", "a2", "b", "c"} << 1;
        QTest::newRow("rename") << "rename 1" << QStringList{"a", "sky", "c"} << -2;
        QTest::newRow("new from file") << "file" << QStringList{"a", "b", "c", "pic"} << 3;
    }
    void editorOperations()
    {
        QFETCH(QString, operation);
        QFETCH(QStringList, expected);
        QFETCH(int, located);
        auto s = scene();
        vmctest::TempFolder folder;
        QSignalSpy list(&s->controller, &CKVAnimatedController::animatedPortraitListChanged);
        QSignalSpy locate(&s->controller, &CKVAnimatedController::locateCertainPortrait);
        const QStringList words = operation.split(QLatin1Char(' '));
        const int n = words.value(1).toInt();
        if (words.first() == QLatin1String("delete")) {
            s->controller.delAnimatedPortrait(n);
        } else if (words.first() == QLatin1String("refuse")) {
            s->host.answer = 1;
            s->controller.delAnimatedPortrait(n);
        } else if (words.first() == QLatin1String("move")) {
            s->controller.moveAnimatedPortrait(n, words.value(2).toInt());
        } else if (words.first() == QLatin1String("copy")) {
            s->controller.copyAnimatedPortrait(n);
        } else if (words.first() == QLatin1String("rename")) {
            s->controller.editNameAnimatedPortrait(n, QStringLiteral("sky"));
            QVERIFY(s->host.calls.contains(QStringLiteral("names")));
            QCOMPARE(list.count(), 0); // the panel's field already shows the name
        } else if (words.first() == QLatin1String("file")) {
            s->host.chosenFile = folder.file(QStringLiteral("pic.png"));
            filled(12, 12, Qt::yellow).save(s->host.chosenFile);
            s->controller.setAnimatedPortraitIndex(2);
            s->controller.newAnimatedPortraitFromFile();
            QVERIFY(s->host.calls.contains(QStringLiteral("folder ") + folder.path()));
        }
        QCOMPARE(listNames(s->controller.animatedPortraitList()), expected);
        QCOMPARE(vpanimated::costumeNames(s->object), expected);
        QStringList positions;
        for (int i = 0; i < expected.size(); ++i)
            positions << QString::number(i);
        QCOMPARE(urls(s->controller.animatedPortraitList()), positions);
        if (located == -2) {
            QCOMPARE(locate.count(), 0);
        } else {
            QCOMPARE(locate.count(), 1);
            QCOMPARE(locate.first().value(0).toInt(), located);
        }
    }

    void deletingTheOnlyCostumeLocatesNone()
    {
        auto s = scene();
        s->controller.delAnimatedPortrait(0);
        s->controller.delAnimatedPortrait(0);
        QSignalSpy locate(&s->controller, &CKVAnimatedController::locateCertainPortrait);
        s->controller.delAnimatedPortrait(0);
        QVERIFY(s->controller.animatedPortraitList().isEmpty());
        QCOMPARE(locate.value(0).value(0).toInt(), -1);
    }

    // A costume edited in its document and saved back: the thumbnail shows the
    // new picture, editing ends and the chosen costume is as before.
    void editAndSaveBack()
    {
        auto s = scene();
        s->controller.setAnimatedPortraitIndex(1);
        s->controller.editAnimatedPortrait(1);
        QVERIFY(s->controller.isVPEditing());
        QCOMPARE(s->host.calls, (QStringList{"multi 0", "tips 1", "document 40x30"}));
        QCOMPARE(QColor(s->host.editedPicture.pixel(0, 0)), QColor(Qt::green));
        QImage stroked = s->host.editedPicture;
        for (int x = 0; x < 40; ++x)
            stroked.setPixel(x, 15, qRgb(0, 0, 0));
        s->controller.setAnimatedPortraitIndex(2);
        s->controller.saveEditingPortrait(stroked);
        QCOMPARE(QColor(s->controller.getPortraitThumbnail(1).pixel(5, 15)), QColor(Qt::black));
        QCOMPARE(QColor(s->object->costumes().at(1).second.pixel(5, 15)), QColor(Qt::black));
        s->controller.setIsVPEditing(false);
        QCOMPARE(s->controller.animatedPortraitIndex(), 1);
        QVERIFY(s->host.calls.endsWith(QStringLiteral("tips 0")));
        // Without an edited object a save changes nothing.
        s->controller.saveEditingPortrait(filled(40, 30, Qt::white));
        QCOMPARE(QColor(s->object->costumes().at(1).second.pixel(5, 15)), QColor(Qt::black));
    }

    void saveAndExitGoesThroughTheWindow()
    {
        auto s = scene();
        s->controller.newAnimatedPortrait();
        QCOMPARE(s->object->costumeCount(), 4);
        QCOMPARE(s->controller.editIndex(), 3);
        s->host.calls.clear();
        s->controller.savePortraitAndExit(2);
        QCOMPARE(s->host.calls, (QStringList{"savePainter", "save", "close 2"}));
    }

    // The edited object kept by key: once it is gone, nothing is written to a stale pointer.
    void editedObjectGoneWritesNothing()
    {
        auto s = scene();
        s->controller.editAnimatedPortrait(0);
        QVERIFY(s->page.page->removeObject(s->object, false));
        QVERIFY(!s->controller.editedObject());
        QCoreApplication::processEvents(); // the page lets go of it
        s->controller.saveEditingPortrait(filled(40, 30, Qt::white)); // reaches no object
    }

    void playSettingsAndPreview()
    {
        auto s = scene();
        QString json;
        s->object->GetSettingJson(json);
        s->controller.loadObjectSettings(json);
        QVERIFY(s->controller.isLoop());
        QCOMPARE(s->controller.shiftInterval(), 100);
        s->controller.setShiftInterval(250);
        QCOMPARE(s->object->frameInterval(), 250);
        s->controller.setIsLoop(false);
        QVERIFY(!s->object->isLooping());
        s->controller.objectSettingChanged(QStringLiteral("idImagePlay"), QStringLiteral("true"));
        QVERIFY(s->controller.isPlaying());

        s->controller.portraitPlay();
        QCOMPARE(s->host.calls.last(), QStringLiteral("dialog KvAnimatedPortraitPlay.qml"));
        QCOMPARE(s->controller.getExportPortraitInfo().value("interval").toInt(), 250);
        QCOMPARE(s->controller.animatedPortraitIndex(), 0);
        QCOMPARE(s->controller.previewNext(1), 2);
        QCOMPARE(s->controller.previewNext(2), -1);
        QCOMPARE(s->controller.previewPrev(0), 2);
        QCOMPARE(QColor(s->controller.getPortraitImage(2).pixel(1, 1)), QColor(Qt::blue));
        QVERIFY(s->controller.getPortraitImage(3).isNull());
    }

    // The export: gifsicle lists the frames with their delays and the loop count
    // (the object's count less one); a cancel leaves no file.
    void gifExport()
    {
        auto s = scene();
        vmctest::TempFolder folder;
        s->object->SetSettingJson(R"({"settings":[{"id":"idShiftInterval","value":"-1"}]})", false, false);
        s->controller.exportAnimatedPortrait();
        QCOMPARE(s->host.calls.last(), QStringLiteral("dialog KvExportPortrait.qml"));
        const QVariantMap info = s->controller.getExportPortraitInfo();
        QCOMPARE(info.value("resolution").toString(), QStringLiteral("40*30"));
        QCOMPARE(info.value("interval").toInt(), 100);
        QCOMPARE(info.value("duration").toString(), QStringLiteral("00:00:00"));

        QSignalSpy progress(&s->controller, &CKVAnimatedController::exportProgress);
        QVariantMap parameters;
        parameters.insert(QStringLiteral("filename"), QStringLiteral("costumes"));
        parameters.insert(QStringLiteral("destDir"), QString(QUrl::fromLocalFile(folder.path()).toString() + QLatin1Char('/')));
        parameters.insert(QStringLiteral("noSet"), true);
        parameters.insert(QStringLiteral("color"), QStringLiteral("transparent"));
        QVERIFY(s->controller.portraitExport(parameters));
        const QString path = folder.file(QStringLiteral("costumes.gif"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(progress.last().value(0).toInt(), 100);
        QVERIFY(s->host.calls.contains(QStringLiteral("saveDir ") + path));
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
        if (!tool.isEmpty()) {
            QProcess gifsicle;
            gifsicle.start(tool, {QStringLiteral("--info"), path});
            QVERIFY(gifsicle.waitForFinished(30000));
            const QString text = QString::fromUtf8(gifsicle.readAllStandardOutput());
            QVERIFY2(text.contains(QLatin1String("3 images")), qPrintable(text));
            QCOMPARE(text.count(QLatin1String("delay 0.10s")), 3);
            QVERIFY2(text.contains(QLatin1String("loop forever")), qPrintable(text)); // count 0 → 0
            QVERIFY2(text.contains(QLatin1String("logical screen 40x30")), qPrintable(text));
        }

        // Cancelled on the first report: no file, and no message.
        s->host.calls.clear();
        connect(&s->controller, &CKVAnimatedController::exportProgress, &s->controller,
                [&s](int percent) {
                    if (percent > 0)
                        s->controller.cancelGifExport();
                });
        QVERIFY(!s->controller.portraitExport(QVariantMap{{QStringLiteral("filename"), QStringLiteral("again.GIF")}, {QStringLiteral("destDir"), folder.path()}}));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("again.GIF"))));
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"costumes.gif"});
        for (const QString &call : qAsConst(s->host.calls))
            QVERIFY(!call.startsWith(QLatin1String("message")));
    }
};

VMC_TEST_CLASS(TestAnimatedController)
#include "tst_animated_controller.moc"
