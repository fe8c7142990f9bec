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

#include <framework/UndoRedo.h>

#include <QGuiApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

namespace {

// A new QImage holds uninitialised memory, so the fill is what gives every pixel a known value.
// The tests later compare single pixels with exact colours.
QImage filled(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// Stands in for the window: it logs most requests in `calls`, in the order they arrive, and
// answers the questions from fields a test sets beforehand. Several tests compare the whole list,
// so a new log line or a changed text in one of these methods breaks them. The plain getters and
// the file chooser log nothing.
class FakeEditorHost : public IAnimatedEditorHost
{
public:
    QWidget widget;
    QStringList calls;
    // What every message box returns. The tests use 0 to let an operation go ahead, 1 for No and 2
    // for Cancel.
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
        // Kept so that a test can play the painter: it draws on a copy of this picture and hands
        // that to saveEditingPortrait().
        editedPicture = picture;
        calls << QStringLiteral("document %1x%2").arg(picture.width()).arg(picture.height());
    }
    // A bool given to arg() is written as a number, so the log reads "multi 0" or "multi 1"; the
    // tips line below works the same way.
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

    // The export's own cancel function, kept so that a test can call it while portraitExport() is
    // still running.
    std::function<void()> cancelExport;
    // Percentages stay out of `calls`, so the number of progress steps does not affect the
    // comparisons of that list.
    QList<int> reported;
    void showExportProgress(std::function<void()> cancel) override
    {
        calls << QStringLiteral("progress");
        cancelExport = std::move(cancel);
    }
    void reportExportProgress(int percent) override { reported << percent; }
    // Begins with the same word as the opening entry, so startingWith(calls, "progress") returns
    // both and shows that each opening was closed.
    void exportProgressFinished() override { calls << QStringLiteral("progress end"); }

    CKVRootObject *current = nullptr;
    IKvPage *page = nullptr;
    // Both an answer and a record: animatedType() returns it and announceAnimatedType() overwrites
    // it. A test that presets an unusual value can tell afterwards whether the controller
    // announced anything.
    int kind = -1;
    CKVRootObject *currentObject() override { return current; }
    IKvPage *currentPage() override { return page; }
    int animatedType() const override { return kind; }
    void announceAnimatedType(int type) override
    {
        kind = type;
        calls << QStringLiteral("kind %1").arg(type);
    }
    void deleteBindings(const QList<CKVRootObject *> &objects) override
    {
        // The names are read during the call and stored as text, so the log stays readable
        // whatever happens to the objects later.
        for (CKVRootObject *object : objects)
            calls << QStringLiteral("unbind ") + object->getOtherParams(QStringLiteral("object_name")).toString();
    }
    void animatedSettingsChanged() override { calls << QStringLiteral("settings page"); }
};

// The page makes real pictures and animated images, as the program's factory does.
void makeRealPictures(enginetest::PageFixture &page)
{
    // The previous creator is copied and captured by value. The next line replaces that same
    // member, so a lambda that called it through the fixture would call itself without end.
    auto others = page.fixture.callback.creator;
    page.fixture.callback.creator = [others](int type, unsigned kind, bool isNew, IKvPage *on) -> CKVRootObject * {
        if (type == OT_IMAGE)
            return createObject_image(0, int(kind), isNew, on);
        if (type == OT_ANIMATED_IMAGE)
            return createObject_animatedImage(0, int(kind), isNew);
        // Every other type still goes to the creator that was installed before.
        return others(type, kind, isNew, on);
    };
}

QStringList startingWith(const QStringList &calls, const QString &prefix)
{
    // Keeps the order of the calls, so the result can be compared with an expected sequence.
    QStringList out;
    for (const QString &call : calls) {
        if (call.startsWith(prefix))
            out << call;
    }
    return out;
}

QStringList listNames(const QVariantList &list)
{
    QStringList out;
    for (const QVariant &entry : list)
        out << entry.toMap().value(QStringLiteral("name")).toString();
    return out;
}

QStringList urls(const QVariantList &list)
{
    // Takes what follows the first '=' of each thumbnail address: an address ending in "=2" gives
    // "2". An address without '=' gives an empty text, which matches no expected position.
    QStringList out;
    for (const QVariant &entry : list)
        out << entry.toMap().value(QStringLiteral("thumbnailurl")).toString().section(QLatin1Char('='), 1);
    return out;
}

} // namespace

// Each slot builds its own objects, and a slot ending in _data supplies the rows for the slot of
// the same name, which runs once per row. The undo stack is one shared instance, however, so tests
// that count undo steps clear it first.
class TestAnimatedController : public QObject
{
    Q_OBJECT

    struct Scene
    {
        // Members are destroyed in reverse order: the controller goes first, while the host it
        // points to still exists, and the page goes last. Keep this order when adding members.
        enginetest::PageFixture page;
        // A plain pointer that Scene does not delete. The object is handed to the page in scene().
        CKVAnimatedImage *object = nullptr;
        FakeEditorHost host;
        CKVAnimatedController controller;
    };

    // An animated image of the costumes "a", "b", "c" (red, green, blue; 40 x 30) on the page, selected.
    static std::unique_ptr<Scene> scene()
    {
        // The controller and the host are given addresses from inside the Scene, so it has to stay
        // where it is. It lives on the heap, and returning the unique_ptr moves only the pointer.
        auto s = std::make_unique<Scene>();
        s->object = static_cast<CKVAnimatedImage *>(createObject_animatedImage(0, -1, true));
        s->object->loadFromImage(filled(40, 30, Qt::red));
        // QDataStream writes no type marks, so the receiver must read the same types in the same
        // order. That is why the position is cast to qint32 before the name follows.
        auto rename = [&](int i, const QString &name) {
            vpanimated::sendCommand(s->object, vpanimated::RenameCostume,
                                    [&](QDataStream &out) { out << qint32(i) << name; });
        };
        rename(0, QStringLiteral("a"));
        for (const QColor &colour : {QColor(Qt::green), QColor(Qt::blue)}) {
            QImage picture = filled(40, 30, colour);
            // The count before the insertion is the position of the new costume. In the first
            // round it is 1: a blank is added after position 0 and the picture is written to
            // position 1. In the second round it is 2, so the blank goes after 1 and the picture
            // to 2.
            const int at = s->object->costumeCount();
            vpanimated::exchange(s->object, vpanimated::AddBlankCostume,
                                 [at](QDataStream &out) { out << qint32(at - 1); }, nullptr);
            vpanimated::exchange(
                s->object, vpanimated::CostumePicture, [&](QDataStream &out) { out << false << qint32(at) << picture; },
                nullptr, true);
        }
        rename(1, QStringLiteral("b"));
        // Puts the object on its first costume, the starting point listAndIndex() relies on when
        // it expects currentIndex() to be 0.
        vpanimated::sendCommand(s->object, vpanimated::ShowCostume, [](QDataStream &out) { out << qint32(0); });
        rename(2, QStringLiteral("c"));
        makeRealPictures(s->page);
        s->object->setOtherParams(QStringLiteral("object_name"), QStringLiteral("dancer"));
        s->page.page->addObject(s->object, QPointF(10, 20), false, false);
        s->host.current = s->object;
        s->host.page = s->page.page;
        // The host is set before the root object, and the list is loaded last because it shows the
        // costumes of the object set just before.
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
        // With three costumes, 3 is the first position past the end; the answer is a null image.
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
        // The same call now works, which shows that the earlier silence came from the missing root
        // object and not from the position.
        s->controller.gotoAnimatedPortrait(2);
        QCOMPARE(s->object->currentIndex(), 2);
    }

    void editorOperations_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QStringList>("expected");
        // The position locateCertainPortrait should carry. -2 means that no signal is expected; -1
        // would not do for that, because it is a real value, sent when no costume is left.
        QTest::addColumn<int>("located");
        // Position 2 no longer exists after the deletion, so the new last costume, 1, is located.
        QTest::newRow("delete the last of three") << "delete 2" << QStringList{"a", "b"} << 1;
        // Nothing is deleted, yet the signal is still sent, with the last valid position.
        QTest::newRow("delete past the end") << "delete 3" << QStringList{"a", "b", "c"} << 2;
        QTest::newRow("delete answered No") << "refuse 0" << QStringList{"a", "b", "c"} << -2;
        QTest::newRow("move onto itself") << "move 1 1" << QStringList{"a", "b", "c"} << -2;
        QTest::newRow("move first") << "move 2 0" << QStringList{"c", "a", "b"} << 0;
        // The copy goes directly after its source and gets a name of its own, so "a" at 0 gives
        // "a2" at 1.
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
        // The spies are created after scene(), so signals sent while it was being set up are not
        // counted.
        QSignalSpy list(&s->controller, &CKVAnimatedController::animatedPortraitListChanged);
        QSignalSpy locate(&s->controller, &CKVAnimatedController::locateCertainPortrait);
        const QStringList words = operation.split(QLatin1Char(' '));
        // value() returns an empty string for a missing word and toInt() then gives 0, so "file",
        // which has no number, passes here without an index error.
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
            // The controller's list does take the new name, as the comparison after the branches
            // shows; only the list signal is left out.
            QVERIFY(s->host.calls.contains(QStringLiteral("names")));
            QCOMPARE(list.count(), 0); // the panel's field already shows the name
        } else if (words.first() == QLatin1String("file")) {
            s->host.chosenFile = folder.file(QStringLiteral("pic.png"));
            filled(12, 12, Qt::yellow).save(s->host.chosenFile);
            // The new costume goes after the chosen one: with 2 chosen it lands at 3, named "pic"
            // after the file without its extension.
            s->controller.setAnimatedPortraitIndex(2);
            s->controller.newAnimatedPortraitFromFile();
            QVERIFY(s->host.calls.contains(QStringLiteral("folder ") + folder.path()));
        }
        QCOMPARE(listNames(s->controller.animatedPortraitList()), expected);
        // The object is asked as well as the controller, so a list that no longer matches its
        // object would show up.
        QCOMPARE(vpanimated::costumeNames(s->object), expected);
        // Thumbnail addresses must run 0, 1, 2 and so on after every operation, including a move
        // or a deletion in front of other costumes.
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
        // Two deletions at position 0 leave only "c". The spy is created after them, so its first
        // entry belongs to the deletion of the last costume.
        s->controller.delAnimatedPortrait(0);
        s->controller.delAnimatedPortrait(0);
        QSignalSpy locate(&s->controller, &CKVAnimatedController::locateCertainPortrait);
        s->controller.delAnimatedPortrait(0);
        QVERIFY(s->controller.animatedPortraitList().isEmpty());
        // value() on a missing entry gives an empty list and then 0, so if no signal came the
        // comparison with -1 fails instead of indexing out of range.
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
        // QImage shares its data until one copy is written to, so drawing the line on `stroked`
        // leaves the host's picture as it was.
        QImage stroked = s->host.editedPicture;
        for (int x = 0; x < 40; ++x)
            stroked.setPixel(x, 15, qRgb(0, 0, 0));
        // Choosing another costume while editing must not redirect the save: the picture still
        // goes to costume 1, and the choice is back at 1 once editing ends.
        s->controller.setAnimatedPortraitIndex(2);
        s->controller.saveEditingPortrait(stroked);
        QCOMPARE(QColor(s->controller.getPortraitThumbnail(1).pixel(5, 15)), QColor(Qt::black));
        QCOMPARE(QColor(s->object->costumes().at(1).second.pixel(5, 15)), QColor(Qt::black));
        s->controller.setIsVPEditing(false);
        QCOMPARE(s->controller.animatedPortraitIndex(), 1);
        // For a string list, endsWith() compares the last entry, so hiding the tips must be the
        // final request of all.
        QVERIFY(s->host.calls.endsWith(QStringLiteral("tips 0")));
        // Without an edited object a save changes nothing.
        s->controller.saveEditingPortrait(filled(40, 30, Qt::white));
        QCOMPARE(QColor(s->object->costumes().at(1).second.pixel(5, 15)), QColor(Qt::black));
    }

    void saveAndExitGoesThroughTheWindow()
    {
        auto s = scene();
        // The new costume is added at the end, position 3, and opened for editing at once.
        s->controller.newAnimatedPortrait();
        QCOMPARE(s->object->costumeCount(), 4);
        QCOMPARE(s->controller.editIndex(), 3);
        // Drops the calls made while the editor opened, so that only the exit sequence is
        // compared.
        s->host.calls.clear();
        s->controller.savePortraitAndExit(2);
        // The order matters: the painter's work is stored first, then the document is saved, and
        // only then is it closed. The 2 is the document index given above, passed on unchanged.
        QCOMPARE(s->host.calls, (QStringList{"savePainter", "save", "close 2"}));
    }

    // The edited object kept by key: once it is gone, nothing is written to a stale pointer.
    void editedObjectGoneWritesNothing()
    {
        auto s = scene();
        s->controller.editAnimatedPortrait(0);
        QVERIFY(s->page.page->removeObject(s->object, false));
        // The controller looks the object up again instead of keeping its address, so after the
        // removal it finds none.
        QVERIFY(!s->controller.editedObject());
        QCoreApplication::processEvents(); // the page lets go of it
        // Nothing is compared afterwards; the test passes if this call returns normally.
        s->controller.saveEditingPortrait(filled(40, 30, Qt::white)); // reaches no object
    }

    void playSettingsAndPreview()
    {
        auto s = scene();
        QString json;
        // The controller's settings are filled from the object's own JSON, so the values expected
        // next are the object's defaults.
        s->object->GetSettingJson(json);
        s->controller.loadObjectSettings(json);
        QVERIFY(s->controller.isLoop());
        QCOMPARE(s->controller.shiftInterval(), 100);
        s->controller.setShiftInterval(250);
        // The setters write through to the object, and do not only change what the panel shows.
        QCOMPARE(s->object->frameInterval(), 250);
        s->controller.setIsLoop(false);
        QVERIFY(!s->object->isLooping());
        // Settings arrive here as an id and a text, so the controller has to turn "true" into a
        // bool.
        s->controller.objectSettingChanged(QStringLiteral("idImagePlay"), QStringLiteral("true"));
        QVERIFY(s->controller.isPlaying());

        s->controller.portraitPlay();
        QCOMPARE(s->host.calls.last(), QStringLiteral("dialog KvAnimatedPortraitPlay.qml"));
        QCOMPARE(s->controller.getExportPortraitInfo().value("interval").toInt(), 250);
        // The index was -1 after loadPortraitList(); opening the preview starts it at the first
        // costume.
        QCOMPARE(s->controller.animatedPortraitIndex(), 0);
        // With looping switched off above, the step after 1 is 2 and the step after the last
        // costume gives -1, while the step back from 0 goes round to 2.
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
        // The object is given an interval of -1, yet the export information below has to report
        // 100.
        s->object->SetSettingJson(R"({"settings":[{"id":"idShiftInterval","value":"-1"}]})", false, false);
        s->controller.exportAnimatedPortrait();
        QCOMPARE(s->host.calls.last(), QStringLiteral("dialog KvExportPortrait.qml"));
        const QVariantMap info = s->controller.getExportPortraitInfo();
        QCOMPARE(info.value("resolution").toString(), QStringLiteral("40*30"));
        QCOMPARE(info.value("interval").toInt(), 100);
        // Three frames of 100 ms make 300 ms, which is less than a whole second and so shows as
        // zero.
        QCOMPARE(info.value("duration").toString(), QStringLiteral("00:00:00"));

        QSignalSpy progress(&s->controller, &CKVAnimatedController::exportProgress);
        QVariantMap parameters;
        parameters.insert(QStringLiteral("filename"), QStringLiteral("costumes"));
        // The folder is given here as a file URL with a slash at the end, and further down as a
        // plain path without one. The export has to take both.
        parameters.insert(QStringLiteral("destDir"), QString(QUrl::fromLocalFile(folder.path()).toString() + QLatin1Char('/')));
        parameters.insert(QStringLiteral("noSet"), true);
        parameters.insert(QStringLiteral("color"), QStringLiteral("transparent"));
        QVERIFY(s->controller.portraitExport(parameters));
        // The name was passed without an extension, so the export adds ".gif".
        const QString path = folder.file(QStringLiteral("costumes.gif"));
        QVERIFY(QFile::exists(path));
        QCOMPARE(progress.last().value(0).toInt(), 100);
        QVERIFY(s->host.calls.contains(QStringLiteral("saveDir ") + path));
        // The tool is optional: where gifsicle is not installed, the checks of the file's contents
        // are skipped and the test still passes.
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("gifsicle"));
        if (!tool.isEmpty()) {
            QProcess gifsicle;
            gifsicle.start(tool, {QStringLiteral("--info"), path});
            QVERIFY(gifsicle.waitForFinished(30000));
            const QString text = QString::fromUtf8(gifsicle.readAllStandardOutput());
            QVERIFY2(text.contains(QLatin1String("3 images")), qPrintable(text));
            // GIF stores delays in hundredths of a second, so 100 ms becomes 10 units, which
            // gifsicle prints as 0.10s, once for each of the three frames.
            QCOMPARE(text.count(QLatin1String("delay 0.10s")), 3);
            QVERIFY2(text.contains(QLatin1String("loop forever")), qPrintable(text)); // count 0 → 0
            QVERIFY2(text.contains(QLatin1String("logical screen 40x30")), qPrintable(text));
        }

        QCOMPARE(startingWith(s->host.calls, QStringLiteral("progress")), (QStringList{"progress", "progress end"}));
        QCOMPARE(s->host.reported.first(), 0);
        QCOMPARE(s->host.reported.last(), 100);

        // Cancelled from the progress page on the first report: no file, and no message.
        s->host.calls.clear();
        // The lambda refers to the local `s`. The connection ends with the controller, which `s`
        // owns, but until then it would cancel any further export too.
        connect(&s->controller, &CKVAnimatedController::exportProgress, &s->controller,
                [&s](int percent) {
                    // The report of 0 is let through, so the export has already begun when it is
                    // cancelled.
                    if (percent > 0)
                        s->host.cancelExport();
                });
        QVERIFY(!s->controller.portraitExport(QVariantMap{{QStringLiteral("filename"), QStringLiteral("again.GIF")}, {QStringLiteral("destDir"), folder.path()}}));
        QVERIFY(!QFile::exists(folder.file(QStringLiteral("again.GIF"))));
        // The whole folder is listed, so a partial file left under any other name would be noticed
        // as well.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"costumes.gif"});
        QVERIFY(startingWith(s->host.calls, QStringLiteral("message")).isEmpty());
        // The progress page has to be closed after a cancel too, not only after a finished export.
        QVERIFY(s->host.calls.endsWith(QStringLiteral("progress end")));
    }

    void eyedropperCursorPairs()
    {
        // A bare controller without host or root object is enough for the cursor and the colour
        // lookup.
        CKVAnimatedController controller;
        QVERIFY(!QGuiApplication::overrideCursor());
        controller.setStrawCursor(true);
        // Qt keeps override cursors on a stack. If the second call pushed another one, the single
        // reset below would leave a cursor behind.
        controller.setStrawCursor(true);
        QVERIFY(QGuiApplication::overrideCursor());
        controller.setStrawCursor(false);
        QVERIFY(!QGuiApplication::overrideCursor());
        // A reset without a cursor set must do nothing.
        controller.setStrawCursor(false);
        QVERIFY(!QGuiApplication::overrideCursor());
        // Before a grab there is no colour; outside the picture the nearest edge answers.
        QVERIFY(!controller.getColorByPosition(0, 0).isValid());
        QImage grabbed = filled(4, 4, Qt::red);
        grabbed.setPixel(3, 0, qRgb(0, 0, 255));
        controller.setExportGIFImage(grabbed);
        // x = 9 is brought back to 3 and y = -5 to 0, which is the one blue pixel.
        QCOMPARE(controller.getColorByPosition(9, -5), QColor(Qt::blue));
    }

    // A picture (60 x 40, red left, blue right) named "cat" with a program,
    // turned into an animated image by the convert button or the type panel,
    // then the conversion undone in one step.
    void pictureBecomesAnimatedImage_data()
    {
        QTest::addColumn<int>("kind"); // -2: the convert button
        QTest::addColumn<QStringList>("calls");
        // The button announces no kind, while the panel rows expect the announcement between the
        // question and the unbinding.
        QTest::newRow("convert button") << -2 << QStringList{"ask ", "unbind cat"};
        QTest::newRow("role") << 0 << QStringList{"ask ", "kind 0", "unbind cat"};
        QTest::newRow("background") << 1 << QStringList{"ask ", "kind 1", "unbind cat"};
    }
    void pictureBecomesAnimatedImage()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, calls);
        enginetest::PageFixture page;
        makeRealPictures(page);
        // Two differently coloured halves reveal a cropped or mirrored picture, which a single
        // colour would hide. Columns 0 to 29 are red, 30 to 59 blue.
        QImage picture = filled(60, 40, Qt::red);
        for (int y = 0; y < 40; ++y)
            for (int x = 30; x < 60; ++x)
                picture.setPixel(x, y, qRgb(0, 0, 255));
        CKVRootObject *old = GetFramework()->createImageObject(OT_IMAGE, picture, -1, true, nullptr);
        QVERIFY(old);
        old->setOtherParams(QStringLiteral("object_name"), QStringLiteral("cat"));
        // Only stored and compared: the text has to come back unchanged when the conversion is
        // undone.
        const QString program = QStringLiteral(R"({"blocks":[],"variables":[{"name":"lives","value":"3"}]})");
        old->setOtherParams(QStringLiteral("vpjson"), program);
        QVERIFY(page.page->addObject(old, QPointF(30, 20), false, false));
        FakeEditorHost host;
        host.current = old;
        host.page = page.page;
        host.kind = 5; // unchanged by the convert button
        CKVAnimatedController controller;
        controller.setHost(&host);
        // With an empty stack, canUndo() being false after a single undo proves that the whole
        // conversion was one step.
        CUndoRedo::GetInstance()->clear();

        if (kind == -2)
            controller.convertToAnimatedImage();
        else
            controller.setAnimatedType(kind);
        QCOMPARE(host.calls, calls);
        QCOMPARE(page.page->objects().size(), 1);
        // dynamic_cast gives null for any other kind of object, so the check below fails if the
        // picture was not replaced.
        auto *made = dynamic_cast<CKVAnimatedImage *>(page.page->objects().first());
        QVERIFY(made);
        QCOMPARE(made->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("cat"));
        QCOMPARE(made->costumeCount(), 1);
        const QImage costume = made->costumes().first().second;
        QCOMPARE(costume.size(), QSize(60, 40));
        QCOMPARE(QColor(costume.pixel(5, 5)), QColor(Qt::red));
        QCOMPARE(QColor(costume.pixel(55, 5)), QColor(Qt::blue));
        QCOMPARE(made->getPos(), QPointF(30, 20));
        QCOMPARE(made->getSize(), QSizeF(60, 40));
        QCOMPARE(page.page->getSelectedObjects(), QList<CKVRootObject *>{made});
        if (kind == -2) {
            QCOMPARE(host.kind, 5);
            // The expected kind is read from a new object, so the test does not depend on a fixed
            // default number. This object never joins the page, so it has to be released here.
            auto *fresh = static_cast<CKVAnimatedImage *>(createObject_animatedImage(0, -1, true));
            QCOMPARE(vpanimated::animatedKind(made), vpanimated::animatedKind(fresh));
            fresh->Release();
        } else {
            QCOMPARE(vpanimated::animatedKind(made), kind);
        }

        // One undo puts the picture back with its program.
        GetFramework()->undo();
        // Pointers are compared: undo must bring back the same object, not a copy of it.
        QCOMPARE(page.page->objects(), QList<CKVRootObject *>{old});
        QCOMPARE(old->getOtherParams(QStringLiteral("vpjson")).toString(), program);
        QCOMPARE(old->getPos(), QPointF(30, 20));
        QVERIFY(!GetFramework()->canUndo());
        GetFramework()->redo();
        QCOMPARE(page.page->objects().size(), 1);
        // Redo puts an animated image in place again, so the page's only object is no longer the
        // old picture.
        QVERIFY(page.page->objects().first() != old);
    }

    void conversionAnsweredNoChangesNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("answer");
        QTest::newRow("convert button, No") << -2 << 1;
        QTest::newRow("role, Cancel") << 0 << 2;
        QTest::newRow("animated to picture, No") << -1 << 1;
    }
    void conversionAnsweredNoChangesNothing()
    {
        QFETCH(int, kind);
        QFETCH(int, answer);
        auto s = scene();
        CKVRootObject *old = s->object;
        // Rows for -2 and 0 start from a plain picture; the row for -1 converts the scene's own
        // animated image.
        if (kind != -1) {
            old = GetFramework()->createImageObject(OT_IMAGE, filled(20, 20, Qt::red), -1, true, nullptr);
            s->page.page->addObject(old, QPointF(0, 0), false, false);
            s->host.current = old;
        } else {
            // Only an image with a single costume leads to the question, as with several the kind
            // is just sent. The higher position goes first so that 1 is still valid, and the
            // answer is still 0 here, so both deletions go through.
            s->controller.delAnimatedPortrait(2);
            s->controller.delAnimatedPortrait(1);
        }
        const QList<CKVRootObject *> before = s->page.page->objects();
        s->host.calls.clear();
        s->host.answer = answer;
        s->host.kind = 3;
        if (kind == -2)
            s->controller.convertToAnimatedImage();
        else
            s->controller.setAnimatedType(kind);
        // The question is the only call: after No or Cancel nothing is unbound and no kind is
        // announced.
        QCOMPARE(s->host.calls.size(), 1);
        QVERIFY(s->host.calls.first().startsWith(QLatin1String("ask")));
        QCOMPARE(s->page.page->objects(), before);
        QCOMPARE(s->host.kind, 3);
    }

    // The plain kind for an animated image of one costume makes it a picture of
    // its size at its place; undone in one step.
    void animatedImageOfOneCostumeBecomesPicture()
    {
        auto s = scene();
        s->controller.delAnimatedPortrait(2);
        s->controller.delAnimatedPortrait(1);
        // The size is made different from the 40 x 30 costume, so the check below shows that the
        // picture takes the object's size and not that of its pixels.
        s->object->setSize(QSizeF(80, 60), false, false);
        CUndoRedo::GetInstance()->clear();
        s->host.calls.clear();
        s->host.kind = 0;
        s->controller.setAnimatedType(-1);
        // The kind is announced last here, after the unbinding; the conversion in the other
        // direction announces it before.
        QCOMPARE(s->host.calls, (QStringList{"ask ", "unbind dancer", "kind -1"}));
        QCOMPARE(s->page.page->objects().size(), 1);
        CKVRootObject *made = s->page.page->objects().first();
        QCOMPARE(made->GetType(), int(OT_IMAGE));
        QCOMPARE(made->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("dancer"));
        QCOMPARE(made->getSize(), QSizeF(80, 60));
        QCOMPARE(made->getPos(), QPointF(10, 20));
        QCOMPARE(QColor(made->getImage().pixel(1, 1)), QColor(Qt::red));
        GetFramework()->undo();
        QCOMPARE(s->page.page->objects(), QList<CKVRootObject *>{s->object});
        QVERIFY(!GetFramework()->canUndo());
    }

    // With several costumes the kind is only sent; the kind it already has sends nothing.
    void kindOfAnimatedImage_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("sent");
        QTest::newRow("plain with three costumes") << 0 << -1 << true;
        QTest::newRow("background") << 0 << 1 << true;
        QTest::newRow("the kind it has") << 1 << 1 << false;
    }
    void kindOfAnimatedImage()
    {
        QFETCH(int, before);
        QFETCH(int, kind);
        QFETCH(bool, sent);
        auto s = scene();
        // The starting kind is sent straight to the object, past the controller, and the host is
        // then given the same value, so both agree before the call under test.
        vpanimated::sendCommand(s->object, vpanimated::AnimatedKind, [before](QDataStream &out) { out << qint32(before) << true; });
        s->host.kind = before;
        s->host.calls.clear();
        s->controller.setAnimatedType(kind);
        QCOMPARE(s->page.page->objects(), QList<CKVRootObject *>{s->object});
        // This holds for the row that sends nothing too, because there the requested kind equals
        // the starting one.
        QCOMPARE(vpanimated::animatedKind(s->object), kind);
        const QStringList calls = sent ? QStringList{QStringLiteral("kind %1").arg(kind), "settings page"} : QStringList();
        QCOMPARE(s->host.calls, calls);
        // The settings page reloads the object's settings.
        QCOMPARE(s->controller.shiftInterval(), sent ? s->object->frameInterval() : 0);
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the code moc generates for it has to be included
// here, after the class is fully defined.
VMC_TEST_CLASS(TestAnimatedController)
#include "tst_animated_controller.moc"
