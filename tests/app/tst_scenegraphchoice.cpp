// The scene graph the program picks: software on platforms and machines
// without a graphics device, the user's own choice always kept.

#include "TestMain.h"

#include "app/SceneGraphChoice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Tests the choice as plain functions: platform, device, variables and the OpenGL probe all come
// in as arguments, so the rows need neither a display nor changes to the environment.
class TestSceneGraphChoice : public QObject
{
    Q_OBJECT

private slots:
    void decision_data();
    void decision();
    void renderNodeFolder();
    void platformBeforeStart_data();
    void platformBeforeStart();
    void fallBack_data();
    void fallBack();
};

void TestSceneGraphChoice::decision_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<bool>("renderNode");
    QTest::addColumn<QByteArray>("quickBackend");
    QTest::addColumn<QByteArray>("sceneDevice");
    // The expected answer; the four columns before it are passed to useSoftware() in this order.
    QTest::addColumn<bool>("software");

    // On this platform the device makes no difference: this row has one, the next has none, and
    // both expect software.
    QTest::newRow("offscreen, device present") << "offscreen" << true << QByteArray() << QByteArray() << true;
    QTest::newRow("offscreen, no device") << "offscreen" << false << QByteArray() << QByteArray() << true;
    QTest::newRow("minimal") << "minimal" << true << QByteArray() << QByteArray() << true;
    QTest::newRow("framebuffer") << "linuxfb" << true << QByteArray() << QByteArray() << true;
    QTest::newRow("case of the name") << "OffScreen" << true << QByteArray() << QByteArray() << true;
    // For xcb the device decides: false with one here, true without one in the next row.
    QTest::newRow("x11 with a device") << "xcb" << true << QByteArray() << QByteArray() << false;
    QTest::newRow("x11 without a device") << "xcb" << false << QByteArray() << QByteArray() << true;
    QTest::newRow("wayland with a device") << "wayland" << true << QByteArray() << QByteArray() << false;
    // A named backend comes before the other rules. Platform and missing device would both call
    // for software, yet the answer is false.
    QTest::newRow("user names opengl, offscreen") << "offscreen" << false << QByteArray("opengl") << QByteArray()
                                                  << false;
    QTest::newRow("user names software, with device") << "xcb" << true << QByteArray("software") << QByteArray()
                                                      << false; // left to Qt, which reads the variable itself
    // Either of the two variables is enough to keep the program from choosing.
    QTest::newRow("older variable kept") << "xcb" << false << QByteArray() << QByteArray("openvg") << false;
    // Two spaces count as unset, so the missing device decides and the answer is true.
    QTest::newRow("blank variable is no choice") << "xcb" << false << QByteArray("  ") << QByteArray() << true;
}

void TestSceneGraphChoice::decision()
{
    QFETCH(QString, platform);
    QFETCH(bool, renderNode);
    QFETCH(QByteArray, quickBackend);
    QFETCH(QByteArray, sceneDevice);
    QFETCH(bool, software);
    QCOMPARE(SceneGraphChoice::useSoftware(platform, renderNode, quickBackend, sceneDevice), software);
}

// Goes through the folder's states in order: empty, missing, with an unrelated entry, and at last
// with a render node. The order matters because the same folder is filled step by step.
void TestSceneGraphChoice::renderNodeFolder()
{
    QTemporaryDir dri;
    QVERIFY(dri.isValid());
    QVERIFY(!SceneGraphChoice::hasRenderNode(dri.path()));
    // A machine without the folder has to give a plain false.
    QVERIFY(!SceneGraphChoice::hasRenderNode(dri.filePath(QStringLiteral("missing"))));
    // Other entries of the folder are no device.
    QVERIFY(QDir(dri.path()).mkdir(QStringLiteral("by-path")));
    QVERIFY(!SceneGraphChoice::hasRenderNode(dri.path()));
    // An ordinary empty file is enough, since the entry is recognized by its name; the test needs
    // no real device.
    QFile node(dri.filePath(QStringLiteral("renderD128")));
    QVERIFY(node.open(QIODevice::WriteOnly));
    node.close();
    QVERIFY(SceneGraphChoice::hasRenderNode(dri.path()));
}

// The platform has to be known before the application object exists, so it is worked out from the
// arguments and the value of the variable alone.
void TestSceneGraphChoice::platformBeforeStart_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("platform");

    // With neither source naming one, the answer is xcb.
    QTest::newRow("nothing named") << QStringList() << QByteArray() << "xcb";
    QTest::newRow("variable") << QStringList() << QByteArray("offscreen") << "offscreen";
    // What follows the colon are options for the platform plugin and not part of its name, so
    // "offscreen:fontengine=freetype" gives "offscreen".
    QTest::newRow("variable with options") << QStringList() << QByteArray("offscreen:fontengine=freetype")
                                           << "offscreen";
    // Of a list separated by semicolons the first name is taken.
    QTest::newRow("variable lists two") << QStringList() << QByteArray("wayland;xcb") << "wayland";
    // The option is found behind a file name too, and its value beats the variable.
    QTest::newRow("argument wins") << QStringList{"file.qwd", "-platform", "minimal"} << QByteArray("xcb")
                                   << "minimal";
    QTest::newRow("argument with equals") << QStringList{"-platform=offscreen"} << QByteArray() << "offscreen";
    // The option is the last argument, so there is no value to read after it and the variable
    // decides.
    QTest::newRow("argument without its value") << QStringList{"-platform"} << QByteArray("offscreen")
                                                << "offscreen";
    // A platform's name counts only as the value of the option; alone it is just a file to open.
    QTest::newRow("a file named like the option's value") << QStringList{"minimal"} << QByteArray() << "xcb";
    QTest::newRow("blank variable") << QStringList() << QByteArray("  ") << "xcb";
}

void TestSceneGraphChoice::platformBeforeStart()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, variable);
    QFETCH(QString, platform);
    QCOMPARE(SceneGraphChoice::platformBeforeStart(arguments, variable), platform);
}

void TestSceneGraphChoice::fallBack_data()
{
    QTest::addColumn<bool>("softwareChosen");
    QTest::addColumn<QByteArray>("quickBackend");
    QTest::addColumn<QByteArray>("sceneDevice");
    QTest::addColumn<bool>("openGlContext");
    // The value fallBack() returns. The column after it tells whether the probe had to be called
    // to get there.
    QTest::addColumn<bool>("fellBack");
    QTest::addColumn<bool>("probed");

    QTest::newRow("OpenGL works") << false << QByteArray() << QByteArray() << true << false << true;
    // The one case that falls back: nothing was chosen, by program or user, and the probe reports
    // no context.
    QTest::newRow("no OpenGL context") << false << QByteArray() << QByteArray() << false << true << true;
    // openGlContext is false here, yet there is no fall back and no probe, because software is in
    // use already.
    QTest::newRow("software already chosen") << true << QByteArray() << QByteArray() << false << false << false;
    QTest::newRow("user names a backend") << false << QByteArray("opengl") << QByteArray() << false << false
                                          << false;
    QTest::newRow("user names the older variable") << false << QByteArray() << QByteArray("softwarecontext")
                                                   << false << false << false;
    QTest::newRow("blank variables are no choice") << false << QByteArray(" ") << QByteArray(" ") << false << true
                                                   << true;
}

void TestSceneGraphChoice::fallBack()
{
    QFETCH(bool, softwareChosen);
    QFETCH(QByteArray, quickBackend);
    QFETCH(QByteArray, sceneDevice);
    QFETCH(bool, openGlContext);
    QFETCH(bool, fellBack);
    QFETCH(bool, probed);
    bool asked = false;
    // Stands for the attempt to make an OpenGL context. It notes that it was called and answers
    // with the row's value.
    const auto probe = [&] {
        asked = true;
        return openGlContext;
    };
    // This comparison has to come first, since the call inside it is what may set asked.
    QCOMPARE(SceneGraphChoice::fallBack(softwareChosen, quickBackend, sceneDevice, probe), fellBack);
    // A context is made only when its answer decides.
    QCOMPARE(asked, probed);
}

VMC_TEST_CLASS(TestSceneGraphChoice)
#include "tst_scenegraphchoice.moc"
