// Animated GIF geometry through the gifsicle program: the argument vectors,
// and real runs whose files gifsicle --info reads back.

#include "TestFixtures.h"
#include "TestMain.h"

#include <gifsicle/Gifsicle.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Checks the argument lists built for gifsicle and the real runs that use them. The vector tests
// compare lists without starting a program, while the geometry and failure tests prepare a
// temporary folder, call the library and then look at both its answer and the files left there.
// Helpers run the outside tools and turn the text of gifsicle --info into a frame count and a
// screen size, so results are not judged by the library itself. initTestCase must pass first,
// because the helpers only give empty text when a tool is absent.
QString run(const QString &name, const QStringList &args)
{
    const QString tool = QStandardPaths::findExecutable(name);
    if (tool.isEmpty())
        return QString();
    QProcess process;
    // Both streams are read as one, so the caller can search the text whichever stream the tool
    // printed it on.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, args);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAll());
}

// Three frames of 40 × 30, made by ImageMagick.
QString makeAnimation(const vmctest::TempFolder &folder, const QString &name)
{
    // The path is returned whether or not convert succeeded, so a test that depends on the picture
    // has to check it.
    const QString path = folder.file(name);
    run(QStringLiteral("convert"), {QStringLiteral("-size"), QStringLiteral("40x30"), QStringLiteral("xc:red"),
                                    QStringLiteral("xc:blue"), QStringLiteral("xc:green"), QStringLiteral("-loop"),
                                    QStringLiteral("0"), path});
    return path;
}

// "3 images" and the logical screen gifsicle reads.
struct GifInfo
{
    // Both fields keep these defaults when the text does not match: 0 frames and an invalid size,
    // which equal none of the values the tests expect.
    int frames = 0;
    QSize screen;
};

GifInfo info(const QString &path)
{
    const QString text = run(QStringLiteral("gifsicle"), {QStringLiteral("--info"), path});
    GifInfo result;
    // The optional s also accepts the singular, as in "1 image".
    const QRegularExpressionMatch frames = QRegularExpression(QStringLiteral("(\\d+) images?")).match(text);
    if (frames.hasMatch())
        result.frames = frames.captured(1).toInt();
    const QRegularExpressionMatch screen = QRegularExpression(QStringLiteral("logical screen (\\d+)x(\\d+)")).match(text);
    if (screen.hasMatch())
        result.screen = QSize(screen.captured(1).toInt(), screen.captured(2).toInt());
    return result;
}

// Files left in a folder besides the expected ones (temporary names included).
QStringList entries(const QString &folder)
{
    // Hidden files are listed so that a temporary name starting with a dot is seen too, and
    // sorting by name lets the list be compared with a literal one.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

class TestGifsicle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A failure here, unlike a skip, is reported as an error, and Qt Test then runs none of
        // the test functions.
        if (QStandardPaths::findExecutable(QStringLiteral("gifsicle")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("convert")).isEmpty())
            QFAIL("gifsicle and ImageMagick's convert are needed (tools/debian-packages.txt)");
    }

    void vectors_data()
    {
        QTest::addColumn<QStringList>("vector");
        QTest::addColumn<QStringList>("expected");
        const QString i = QStringLiteral("/in/a.gif");
        // The space shows that a path stays a single argument and gets no quotes.
        const QString o = QStringLiteral("/out/a b.gif");
        // Expected in this order after the size text of every scale and resize row; the crop and
        // rotate rows have none of these.
        const QStringList box = {QStringLiteral("--resize-method"), QStringLiteral("box"),
                                 QStringLiteral("--same-transparent"), QStringLiteral("--same-background")};
        // Crop text is the left and top corner, then width by height: QRect(10, 20, 300, 200)
        // becomes 10,20+300x200.
        QTest::newRow("crop") << gifsicleCropArguments(i, o, QRect(0, 0, 100, 50))
                              << QStringList{"gifsicle", "--crop", "0,0+100x50", i, "-o", o};
        QTest::newRow("crop placed") << gifsicleCropArguments(i, o, QRect(10, 20, 300, 200))
                                     << QStringList{"gifsicle", "--crop", "10,20+300x200", i, "-o", o};
        QTest::newRow("scale half") << gifsicleScaleArguments(i, o, 0.5, 0.5)
                                    << (QStringList{"gifsicle", "--scale", "0.5x0.5"} + box + QStringList{i, "-o", o});
        // A whole factor is written without a decimal part, so 2 gives "2" and not "2.0".
        QTest::newRow("scale 2 by 1.5") << gifsicleScaleArguments(i, o, 2, 1.5)
                                        << (QStringList{"gifsicle", "--scale", "2x1.5"} + box + QStringList{i, "-o", o});
        QTest::newRow("scale 1.25") << gifsicleScaleArguments(i, o, 1.25, 0.1)
                                    << (QStringList{"gifsicle", "--scale", "1.25x0.1"} + box + QStringList{i, "-o", o});
        QTest::newRow("resize") << gifsicleResizeArguments(i, o, 640, 480)
                                << (QStringList{"gifsicle", "--resize", "640x480"} + box + QStringList{i, "-o", o});
        // Only whole quarter turns count and the rest is dropped: 135 holds one, giving 90, and
        // 200 holds two, giving 180.
        QTest::newRow("rotate 135") << gifsicleRotateArguments(i, o, 135)
                                    << QStringList{"gifsicle", "--rotate-90", i, "-o", o};
        QTest::newRow("rotate 200") << gifsicleRotateArguments(i, o, 200)
                                    << QStringList{"gifsicle", "--rotate-180", i, "-o", o};
        // Negative angles wrap round the circle: -90 + 360 = 270.
        QTest::newRow("rotate -90") << gifsicleRotateArguments(i, o, -90)
                                    << QStringList{"gifsicle", "--rotate-270", i, "-o", o};
        QTest::newRow("rotate -180") << gifsicleRotateArguments(i, o, -180)
                                     << QStringList{"gifsicle", "--rotate-180", i, "-o", o};
        // More than a full circle wraps as well: 450 - 360 = 90.
        QTest::newRow("rotate 450") << gifsicleRotateArguments(i, o, 450)
                                    << QStringList{"gifsicle", "--rotate-90", i, "-o", o};
        // With no quarter turn left there is nothing to run, so the vector is empty;
        // rotateByNothingCopies checks what happens to the file then.
        QTest::newRow("rotate 45 copies") << gifsicleRotateArguments(i, o, 45) << QStringList();
        QTest::newRow("rotate 360 copies") << gifsicleRotateArguments(i, o, 360) << QStringList();
        // A name that begins with a dash is never read as an option.
        QTest::newRow("dash names") << gifsicleCropArguments(QStringLiteral("-i.gif"), QStringLiteral("--o.gif"),
                                                             QRect(1, 2, 3, 4))
                                    << QStringList{"gifsicle", "--crop", "1,2+3x4", "./-i.gif", "-o", "./--o.gif"};
    }
    void vectors()
    {
        QFETCH(QStringList, vector);
        QFETCH(QStringList, expected);
        QCOMPARE(vector, expected);
    }

    // The scale text has a point whatever the user's locale.
    void scaleTextIgnoresTheLocale()
    {
        // A default-constructed QLocale takes the current default, which is what has to be put
        // back. German would write 0.5 as "0,5".
        const QLocale before;
        QLocale::setDefault(QLocale(QLocale::German));
        const QStringList vector = gifsicleScaleArguments(QStringLiteral("a.gif"), QStringLiteral("b.gif"), 0.5, 1.25);
        // Restored before the comparison, because a failing QCOMPARE returns at once and would
        // leave German set for the later tests.
        QLocale::setDefault(before);
        QCOMPARE(vector.at(2), QStringLiteral("0.5x1.25"));
    }

    void geometry_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QSize>("screen");
        // Sizes follow from the 40 × 30 input: the crop takes its rectangle's size, half scale
        // gives 20 × 15, the resize gives exactly what was asked, and a quarter turn swaps the
        // sides to 30 × 40.
        QTest::newRow("crop") << "crop" << QSize(20, 10);
        QTest::newRow("scale") << "scale" << QSize(20, 15);
        QTest::newRow("resize") << "resize" << QSize(16, 12);
        QTest::newRow("rotate") << "rotate" << QSize(30, 40);
    }
    // Every frame goes through, and only the finished file is left.
    void geometry()
    {
        QFETCH(QString, operation);
        QFETCH(QSize, screen);
        vmctest::TempFolder folder;
        const QString input = makeAnimation(folder, QStringLiteral("anim.gif"));
        // Checked before the library is called, so that a failed convert shows up here and not as
        // a wrong result later.
        QCOMPARE(info(input).frames, 3);
        const QString output = folder.file(QStringLiteral("out put.gif"));
        bool ok = false;
        if (operation == QLatin1String("crop"))
            ok = gifsicleCrop({input}, {output}, QRect(5, 5, 20, 10));
        else if (operation == QLatin1String("scale"))
            ok = gifsicleScale({input}, {output}, 0.5, 0.5);
        else if (operation == QLatin1String("resize"))
            ok = gifsicleResize({input}, {output}, 16, 12);
        else
            ok = gifsicleRotate({input}, {output}, 90);
        QVERIFY(ok);
        const GifInfo written = info(output);
        QCOMPARE(written.frames, 3);
        QCOMPARE(written.screen, screen);
        // The input must still be there as well, and any leftover temporary file in this folder
        // would make the list longer.
        QCOMPARE(entries(folder.path()), (QStringList{"anim.gif", "out put.gif"}));
    }

    void rotateByNothingCopies()
    {
        vmctest::TempFolder folder;
        const QString input = makeAnimation(folder, QStringLiteral("anim.gif"));
        const QString output = folder.file(QStringLiteral("copy.gif"));
        QVERIFY(gifsicleRotate({input}, {output}, 45));
        // Equal bytes, not just equal pixels, show that the file was copied as it stood.
        QCOMPARE(vmctest::readBytes(output), vmctest::readBytes(input));
        // A plain copy never replaces a file.
        QVERIFY(!gifsicleRotate({input}, {output}, 0));
    }

    void failures_data()
    {
        QTest::addColumn<QString>("inputKind");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("not a GIF") << "text" << QRect(0, 0, 10, 10);
        // This kind matches neither branch in failures(), so no input file is made.
        QTest::newRow("missing input") << "missing" << QRect(0, 0, 10, 10);
        // gifsicle writes a file for this and ends with status 1.
        QTest::newRow("crop off the picture") << "gif" << QRect(50, 50, 10, 10);
        // The picture is valid in this row and the next, so the empty or negative rectangle is the
        // only reason to refuse.
        QTest::newRow("no width") << "gif" << QRect(0, 0, 0, 10);
        QTest::newRow("negative height") << "gif" << QRect(0, 0, 10, -5);
    }
    // A failed run answers false and leaves no output and no partial file.
    void failures()
    {
        QFETCH(QString, inputKind);
        QFETCH(QRect, rect);
        vmctest::TempFolder folder;
        QString input = folder.file(QStringLiteral("in.gif"));
        if (inputKind == QLatin1String("gif"))
            makeAnimation(folder, QStringLiteral("in.gif"));
        else if (inputKind == QLatin1String("text"))
            folder.write(QStringLiteral("in.gif"), "not a picture at all");
        // Taken after the input is written, so a difference later can only come from the crop; for
        // the missing input this list is empty.
        const QStringList before = entries(folder.path());
        QVERIFY(!gifsicleCrop({input}, {folder.file(QStringLiteral("out.gif"))}, rect));
        QCOMPARE(entries(folder.path()), before);
    }

    // A failed run keeps a file already at the output as it was.
    void failureKeepsTheOldOutput()
    {
        vmctest::TempFolder folder;
        // The GIF signature is present but no picture data follows, so the name and first bytes
        // alone would look right.
        const QString input = folder.write(QStringLiteral("in.gif"), "GIF89a but nothing after");
        const QString output = folder.write(QStringLiteral("out.gif"), "old");
        QVERIFY(!gifsicleScale({input}, {output}, 0.5, 0.5));
        QCOMPARE(vmctest::readBytes(output), QByteArray("old"));
    }

    void listsMustPair()
    {
        // Empty lists are refused rather than counted as a success with nothing to do; lists of
        // unequal length are refused whichever is shorter.
        QVERIFY(!gifsicleScale({}, {}, 0.5, 0.5));
        QVERIFY(!gifsicleCrop({QStringLiteral("a.gif")}, {}, QRect(0, 0, 1, 1)));
        QVERIFY(!gifsicleResize({QStringLiteral("a.gif")}, {QStringLiteral("b.gif"), QStringLiteral("c.gif")}, 1, 1));
        QVERIFY(!gifsicleRotate({}, {}, 90));
    }

    void missingProgram()
    {
        vmctest::TempFolder folder;
        QString error;
        // The first entry of the vector is the program to start, so an unknown name there tests a
        // failed start. It must give both a non-zero status and a message.
        QVERIFY(runGifsicle({QStringLiteral("no-such-gifsicle-program"), QStringLiteral("a.gif"), QStringLiteral("-o"),
                             folder.file(QStringLiteral("b.gif"))},
                            &error)
                != 0);
        QVERIFY(!error.isEmpty());
        QVERIFY(entries(folder.path()).isEmpty());
    }

    // A run past the time limit is killed and counts as failed.
    void timeLimit()
    {
        vmctest::TempFolder folder;
        const int before = gifsicleTimeLimit();
        // The limit must run out before the sleep does, or sh would end by itself with status 0.
        // It is shared by later runs, so the old value is set again before any check can return
        // early.
        setGifsicleTimeLimit(300);
        QString error;
        // sh -c 'sleep 30' -o <output>: $0 and $1 are the last two entries.
        const int status = runGifsicle({QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("sleep 30"),
                                        QStringLiteral("-o"), folder.file(QStringLiteral("b.gif"))},
                                       &error);
        setGifsicleTimeLimit(before);
        QVERIFY(status != 0);
        QVERIFY2(error.contains(QStringLiteral("time limit")), qPrintable(error));
        QVERIFY(entries(folder.path()).isEmpty());
    }
};

VMC_TEST_CLASS(TestGifsicle)
#include "tst_gifsicle.moc"
