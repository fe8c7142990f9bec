/*
 * Checks which steps are taken to open a downloaded resource, by entry mode, class and file
 * suffix. A recording target stands in for the program: its fields answer the questions that
 * bridgeresource::open() asks, and its actions add one line of text each to a list. The tests
 * compare that list as a whole, so a missing, additional or misplaced step fails. A table covers
 * the modes and suffixes, a second test the warp that may have to end first.
 */
#include "TestMain.h"

#include "web/bridge/BridgeResource.h"

#include <QStringList>
#include <QtTest>

namespace {

// Records each step as text.
class FakeTarget : public IResourceTarget
{
public:
    QString mode;
    QString classId;
    bool warp = false;
    bool moving = false;
    QStringList steps;

    // The four questions are answered from the fields and leave no trace in the steps, so how
    // often they are asked doesn't matter.
    QString entryMode() override { return mode; }
    QString partnerClassId() override { return classId; }
    bool isWarpMode() override { return warp; }
    bool isSpaceMoving() override { return moving; }
    void closeWarp() override { steps << QStringLiteral("closeWarp"); }
    void openDocumentFromWeb(const QString &, const QString &baseName) override
    {
        // The path is dropped here and in the other actions that take one; the tables see the base
        // name alone.
        steps << QStringLiteral("fromWeb ") + baseName;
    }
    void openDocument(const QString &, const QString &baseName) override { steps << QStringLiteral("open ") + baseName; }
    void createArtPenImages(const QString &, const QString &baseName) override
    {
        steps << QStringLiteral("artPen ") + baseName;
    }
    bool loadImage(const QString &, const QString &type, const QString &baseName) override
    {
        steps << QStringLiteral("load %1 %2").arg(type, baseName);
        // Loading succeeds every time, so the rows describe the steps after a picture that could
        // be loaded.
        return true;
    }
    void hidePartnerSearchDialog() override { steps << QStringLiteral("hideSearch"); }
    void newDocument(const QVariantMap &info) override
    {
        // Gives for example "new 800x1200@72 white". A key missing from the map would show up as 0
        // or as an empty colour.
        steps << QStringLiteral("new %1x%2@%3 %4")
                     .arg(info.value(QStringLiteral("docWidth")).toInt())
                     .arg(info.value(QStringLiteral("docHeight")).toInt())
                     .arg(info.value(QStringLiteral("docRatio")).toInt())
                     .arg(info.value(QStringLiteral("docBgColor")).toString());
    }
    void changeViewZoom(int step) override { steps << QStringLiteral("zoom %1").arg(step); }
    void closeNewImage() override { steps << QStringLiteral("closeNew"); }
};

} // namespace

class TestBridgeResource : public QObject
{
    Q_OBJECT

private slots:
    void rules_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("classType");
        QTest::addColumn<QStringList>("steps");
        // The sprite needs a document to lie on, so one is made first, then the picture is loaded
        // and the view zoomed out.
        QTest::newRow("home sprite") << "home" << "" << "a.png" << "Sprites"
                                     << QStringList{"new 800x1200@72 white", "load Sprites tree", "zoom -20"};
        QTest::newRow("home document") << "home" << "" << "a.qvt" << "template" << QStringList{"fromWeb tree"};
        QTest::newRow("home eps") << "home" << "" << "a.eps" << "image" << QStringList{"fromWeb tree"};
        QTest::newRow("home art pen") << "home" << "" << "a.bie" << "pen"
                                      << QStringList{"new 1280x720@300 white", "artPen tree", "closeNew"};
        QTest::newRow("home picture") << "home" << "" << "a.png" << "image" << QStringList{"open tree", "closeNew"};
        // The suffix in capitals isn't taken for a document: the file goes the way of the picture
        // in the row above.
        QTest::newRow("home suffix case counts") << "home" << "" << "a.QWD" << "x" << QStringList{"open tree", "closeNew"};
        // The name "tree" is passed in here too, but the document is opened with an empty one.
        QTest::newRow("search document") << "resources" << "Bg" << "a.qwd" << "x" << QStringList{"fromWeb ", "hideSearch"};
        QTest::newRow("search art pen") << "resources" << "Bg" << "a.bie" << "x" << QStringList{"artPen tree", "hideSearch"};
        // The search dialog is hidden both before and after loading, unlike for a plain picture.
        QTest::newRow("search eps") << "resources" << "Bg" << "a.eps" << "x"
                                    << QStringList{"hideSearch", "load image tree", "hideSearch"};
        QTest::newRow("search picture") << "resources" << "Bg" << "a.png" << "sticker"
                                        << QStringList{"load sticker tree", "hideSearch"};
        // The class id outweighs the mode: the steps are those of a picture opened from the home
        // page, and the search dialog is left alone.
        QTest::newRow("search recommended") << "resources" << "Recommend" << "a.png" << "image"
                                            << QStringList{"open tree", "closeNew"};
        QTest::newRow("other mode") << "" << "" << "a.png" << "image" << QStringList();
    }
    void rules()
    {
        QFETCH(QString, mode);
        QFETCH(QString, classId);
        QFETCH(QString, path);
        QFETCH(QString, classType);
        QFETCH(QStringList, steps);
        FakeTarget target;
        target.mode = mode;
        target.classId = classId;
        // No file "a.png" exists: the target doesn't touch the path, so its text is enough to
        // choose the steps.
        bridgeresource::open(target, path, classType, QStringLiteral("tree"));
        QCOMPARE(target.steps, steps);
    }

    // A "magic" resource ends a warp first, unless the canvas is being moved.
    void warpComesFirst()
    {
        FakeTarget target;
        target.mode = QStringLiteral("home");
        target.warp = true;
        bridgeresource::open(target, QStringLiteral("a.png"), QStringLiteral("magic"), QString());
        // Just the first step matters here; the steps of the home picture follow it.
        QCOMPARE(target.steps.first(), QStringLiteral("closeWarp"));
        target.steps.clear();
        // The warp is still on, yet nothing is recorded: while the canvas is moved the resource
        // isn't opened either.
        target.moving = true;
        bridgeresource::open(target, QStringLiteral("a.png"), QStringLiteral("magic"), QString());
        QCOMPARE(target.steps, QStringList());
        // Another class is opened with the same two flags set, so they hold back nothing but
        // "magic". The empty name leaves "open " with its trailing space.
        bridgeresource::open(target, QStringLiteral("a.png"), QStringLiteral("image"), QString());
        QCOMPARE(target.steps, (QStringList{QStringLiteral("open "), QStringLiteral("closeNew")}));
    }
};

VMC_TEST_CLASS(TestBridgeResource)
#include "tst_bridgeresource.moc"
