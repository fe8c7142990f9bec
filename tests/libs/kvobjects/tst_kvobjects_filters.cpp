// The picture's G'MIC filters and focus blur: the allow list and its bad
// input, each installed filter on a small picture, the stop flag, and the
// focus region against an independent Gaussian.

#include "TestMain.h"

#include "ImageTestSupport.h"
#include "TestFixtures.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/ImageKernels.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"
#include "kvobjects/GmicFilter.h"
#include "kvobjects/ImageObject.h"

#include <QDataStream>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>

using namespace imgtest;

namespace {

// Builds the bytes of one picture command: code, id, action, then whatever params writes.
// QDataStream adds no field names, so the order and the width of each value are the format.
QByteArray command(qint32 code, const QString &id, const QString &action,
                   const std::function<void(QDataStream &)> &params)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << code << id << action;
    params(out);
    return bytes;
}

// The id is the same for every filter here; the line alone decides which one runs. The action is
// "confirm" unless a test asks for a preview or a cancel.
QByteArray gmicCommand(const QString &line, const QString &action = QStringLiteral("confirm"))
{
    return command(107, QStringLiteral("IDS_MODEL_EFFECT_ADD_NOISE"), action, [&](QDataStream &s) { s << line; });
}

// Writes the shape as a 32-bit integer and then the values as doubles. The callers give eight: the
// blur radius first, the centre next, the outer extent at index 3, the inner share of it at index
// 4 and the rotation last.
QByteArray focusCommand(qint32 shape, std::initializer_list<double> values, const QString &action = QStringLiteral("confirm"))
{
    return command(20, QStringLiteral("focus_blur"), action, [&](QDataStream &s) {
        s << shape;
        for (double v : values)
            s << v;
    });
}

// The dialogs' default lines.
struct Filter
{
    const char *tag;
    const char *line;
};
const Filter kDefaults[] = {
    {"colored lead sketch", "fx_sketchbw 3,45,180,30,1.75,0.02,0.5,0.75,0.1,0.7,3,6,0,1,4,0,0,50,50"},
    {"radial blur rotate", "fx_blur_angular 2,50,50,0,1,1,0"},
    {"radial blur scale", "fx_blur_radial 2,50,50,0,1,1,0"},
    {"linear blur", "fx_blur_linear 10,0.5,0,0,1,1,0,0,50,50"},
    {"add noise", "fx_noise 10,0,0,1,0,50,50"},
    {"tricolor poster", "fx_poster_hope 0,3,0,50,50"},
    {"spherical deformation", "fx_circle_transform 50,50,75,50,-2,-2,0,1,3,1"},
    {"polar projection", "fx_project_stereographic 0,50,50,50,75,0,0,0,0,0,\"50,50\""},
    {"halftone", "fx_halftone 0,0,0,0,5,8,8,5,0.1,0,50,50"},
    {"square lattice", "fx_imagegrid 10,10"},
};
// This line and the two after it are well formed, but missingFiltersAreRefused expects their
// commands to be absent from the library. They are therefore kept out of kDefaults, whose lines
// all have to run.
const char kBrushSmudge[] = "fx_paint_with_brush 0,\"0\",1,16,30,100,100,10,80,0.5,3,45,0,6,2,10,0,0,0,60,20,1,0,0,0,"
                            "30,15,15,15,15,15,15,1,45,0,0,50,50";
const char kReduceNoise[] = "iain_nr_2019 1,0,0,0,0.5,1,0,5,3,0,3,0,0.5,4,0";
const char kRepairDocument[] = "jeje_scandoc 3,10,90,5,0";

// A flat level has a deviation of 0, so any spread measured after a filter comes from the filter.
QImage greyPicture(int w, int h, int level)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(qRgb(level, level, level));
    return image;
}

// A picture with fine detail everywhere, so that any blur shows.
QImage checkered(int w, int h)
{
    // The colour changes every two pixels along both axes: (0,0) gives 0 + 0, even, the green;
    // (2,0) gives 1 + 0, odd, the red; (2,2) gives 1 + 1, even, the green again.
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, ((x / 2 + y / 2) % 2) ? qRgb(230, 40, 90) : qRgb(20, 200, 160));
    return image;
}

// Answers the largest difference of a single colour channel within the area; alpha is not
// compared. The area has to lie inside both pictures. QRect's bottom and right are the last row
// and column, hence the <= in the loops.
int maxDifference(const QImage &a, const QImage &b, const QRect &area)
{
    int worst = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

} // namespace

// Two ways into the filters are tested: GmicFilter directly, on a plain QImage, and the picture's
// SP_IMAGE_EFFECT command, which also has to keep the undo stack right. Tests that need the
// library skip themselves when it is missing; the checks of the line itself run everywhere.
class TestKvFilters : public QObject
{
    Q_OBJECT

    CKVRootObject *picture(const QImage &image)
    {
        CKVRootObject *obj = GetFramework()->createImageObject(OT_IMAGE, image, -1, true, m_page);
        // Adding the picture must not leave an undo step, since the tests count steps from 0. Null
        // is answered when creating or adding fails, and each caller checks it.
        if (obj && m_page->addObject(obj, QPointF(0, 0), false, false))
            return obj;
        return nullptr;
    }

    static QImage pixels(CKVRootObject *obj)
    {
        // One fixed format, because QImage's comparison also looks at the format and would call
        // equal colours in two formats different. The object has to be a CImageObject.
        return dynamic_cast<CImageObject *>(obj)->getImage().convertToFormat(QImage::Format_ARGB32);
    }

    // One command is looked up for the whole library. The lookup itself loads the interpreter if
    // nothing has done so before.
    static bool haveGmic() { return GmicFilter::isCommandAvailable(QStringLiteral("fx_noise")); }

private slots:
    void init()
    {
        // The fixture comes first, as the document is made through the framework. The new page's
        // stack is then made the active one, so that the steps of a test land where it counts
        // them.
        m_fixture.reset(new PictureFixture);
        m_page = GetFramework()->newDocument(0, QString())->getPage(0);
        CUndoRedo::GetInstance()->setActiveStack(m_page->undoStack());
    }

    void cleanup() { m_fixture.reset(); }

    void lineIsChecked_data()
    {
        QTest::addColumn<QString>("line");
        // The line as it should be handed to the interpreter; empty means that the line has to be
        // refused.
        QTest::addColumn<QString>("runLine");
        QTest::newRow("noise") << "fx_noise 10,0,0,1,0,50,50" << "fx_noise 10,0,0,1,0,50,50";
        QTest::newRow("negative and fractions") << "fx_circle_transform 50,50,75,50,-2,-2,0,1,3,1"
                                                << "fx_circle_transform 50,50,75,50,-2,-2,0,1,3,1";
        // The quoted pair is one argument in the dialog's line but two in the line that runs:
        // eleven arguments become twelve.
        QTest::newRow("quoted centre becomes two numbers")
            << "fx_project_stereographic 0,50,50,50,75,0,0,0,0,0,\"40,60\""
            << "fx_project_stereographic 0,50,50,50,75,0,0,0,0,0,40,60";
        // Quotes around a text argument stay, unlike those around a centre, so the line comes out
        // unchanged.
        QTest::newRow("quoted style kept") << QString::fromLatin1(kBrushSmudge) << QString::fromLatin1(kBrushSmudge);
        // Refused.
        QTest::newRow("option") << "-x" << "";
        QTest::newRow("output file") << "-o /tmp/x" << "";
        QTest::newRow("second command") << "fx_noise 1;rm 1,0,0,1,0,50,50" << "";
        QTest::newRow("chained command") << "fx_noise 10,0,0,1,0,50,50 o /tmp/x" << "";
        QTest::newRow("unknown name") << "blur 3" << "";
        QTest::newRow("quotes elsewhere") << "fx_noise \"10\",0,0,1,0,50,50" << "";
        QTest::newRow("word for a number") << "fx_noise ten,0,0,1,0,50,50" << "";
        QTest::newRow("substitution") << "fx_noise ${x},0,0,1,0,50,50" << "";
        // fx_noise takes exactly seven arguments: this row has six and the next one eight.
        QTest::newRow("one short") << "fx_noise 10,0,0,1,0,50" << "";
        QTest::newRow("one more") << "fx_noise 10,0,0,1,0,50,50,1" << "";
        QTest::newRow("empty argument") << "fx_noise 10,,0,1,0,50,50" << "";
        QTest::newRow("huge value") << "fx_noise 1e9,0,0,1,0,50,50" << "";
        // The name and the number of arguments are right here; the first value alone is the reason
        // to refuse.
        QTest::newRow("grid beyond 512") << "fx_imagegrid 100000,10" << "";
        QTest::newRow("quoted centre of one number") << "fx_project_stereographic 0,50,50,50,75,0,0,0,0,0,\"40\"" << "";
        QTest::newRow("no arguments") << "fx_noise" << "";
    }

    void lineIsChecked()
    {
        QFETCH(QString, line);
        QFETCH(QString, runLine);
        QString prepared;
        // The result and the output have to agree: a refused line answers false and leaves
        // prepared empty, so no half-checked text can be run by mistake.
        QCOMPARE(GmicFilter::prepareLine(line, prepared), !runLine.isEmpty());
        QCOMPARE(prepared, runLine);
    }

    void badLineLeavesThePicture_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("option") << "-x";
        QTest::newRow("output file") << "-o /tmp/x";
        QTest::newRow("second command") << "fx_noise 1;rm 1,0,0,1,0,50,50";
        // This line passes the check and fails only later, because its command is not there. The
        // picture has to come out of that as untouched as from a malformed line.
        QTest::newRow("missing filter") << QString::fromLatin1(kRepairDocument);
    }

    void badLineLeavesThePicture()
    {
        QFETCH(QString, line);
        CKVRootObject *obj = picture(checkered(16, 16));
        QVERIFY(obj);
        const QImage before = pixels(obj);
        QByteArray bytes = gmicCommand(line);
        // A refusal shows in three places: the result is false, the pixels are the same and no
        // undo step was made.
        QVERIFY(!obj->SetSpecialProperty(SP_IMAGE_EFFECT, bytes, true));
        QCOMPARE(pixels(obj), before);
        QCOMPARE(m_page->undoStack()->count(), 0);
    }

    void missingFiltersAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");
        QTest::newRow("brush smudge") << "fx_paint_with_brush" << QString::fromLatin1(kBrushSmudge);
        QTest::newRow("noise reduction") << "iain_nr_2019" << QString::fromLatin1(kReduceNoise);
        QTest::newRow("repair document") << "jeje_scandoc" << QString::fromLatin1(kRepairDocument);
    }

    void missingFiltersAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QString, line);
        QString prepared;
        QVERIFY(GmicFilter::prepareLine(line, prepared)); // the line itself is well formed
        // Separates the two reasons for a refusal: with a well-formed line, the missing command is
        // the only one left.
        QVERIFY(!GmicFilter::isCommandAvailable(name));
        QImage image = checkered(8, 8);
        QVERIFY(!GmicFilter::apply(image, line));
        // apply works on the image in place, so it is compared with a freshly built copy of the
        // input.
        QCOMPARE(image, checkered(8, 8));
    }

    void installedFilterRuns_data()
    {
        QTest::addColumn<QString>("line");
        // A line added to kDefaults is tested without further work here; its tag becomes the name
        // of the row.
        for (const Filter &f : kDefaults)
            QTest::newRow(f.tag) << QString::fromLatin1(f.line);
    }

    // Each installed filter on a 64 x 64 picture through the picture's command:
    // the size stays (the grid rounds it to whole cells), the pixels change,
    // one undo step.
    void installedFilterRuns()
    {
        if (!haveGmic())
            QSKIP("the G'MIC library is not installed");
        QFETCH(QString, line);
        CKVRootObject *obj = picture(photoLike(64, 64));
        QVERIFY(obj);
        const QImage before = pixels(obj);
        QByteArray bytes = gmicCommand(line);
        QVERIFY(obj->SetSpecialProperty(SP_IMAGE_EFFECT, bytes, true));
        const QImage after = pixels(obj);
        // Cells of 10 pixels fit six times into 64, so the grid leaves 60 x 60 and drops the
        // remaining 4 pixels.
        if (line.startsWith(QLatin1String("fx_imagegrid")))
            QCOMPARE(after.size(), QSize(60, 60));
        else
            QCOMPARE(after.size(), before.size());
        QVERIFY(after != before);
        QCOMPARE(m_page->undoStack()->count(), 1);
    }

    // Gaussian noise of amplitude 10 on a flat grey: the mean stays, the
    // deviation is the amplitude.
    void noiseKeepsTheMean()
    {
        if (!haveGmic())
            QSKIP("the G'MIC library is not installed");
        // The level 128 lies more than twelve deviations from 0 and from 255, so clipping cannot
        // shift the mean or narrow the spread.
        QImage image = greyPicture(64, 64, 128);
        QVERIFY(GmicFilter::apply(image, QStringLiteral("fx_noise 10,0,0,1,0,50,50")));
        double sum = 0, squares = 0;
        const int n = 64 * 64;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                const double v = qRed(image.pixel(x, y));
                sum += v;
                squares += v * v;
            }
        }
        const double mean = sum / n;
        // The root of the mean square minus the squared mean. Over 4096 pixels chance moves the
        // mean by about 10 / 64 = 0.16 and the deviation by about 0.11, well within the limits of
        // 2.56 and 1 below.
        const double deviation = std::sqrt(squares / n - mean * mean);
        QVERIFY2(std::abs(mean - 128) <= 128 * 0.02, qPrintable(QString::number(mean)));
        QVERIFY2(std::abs(deviation - 10) <= 10 * 0.1, qPrintable(QString::number(deviation)));
    }

    void stopFlagEndsTheRun()
    {
        if (!haveGmic())
            QSKIP("the G'MIC library is not installed");
        // Raised before the run begins, so the outcome does not depend on how fast the filter is.
        std::atomic<bool> stop{true};
        QImage image = checkered(32, 32);
        QVERIFY(!GmicFilter::apply(image, QStringLiteral("fx_blur_angular 2,50,50,0,1,1,0"), &stop));
        QCOMPARE(image, checkered(32, 32));
    }

    void previewThenCancelRestores()
    {
        if (!haveGmic())
            QSKIP("the G'MIC library is not installed");
        CKVRootObject *obj = picture(checkered(32, 32));
        QVERIFY(obj);
        const QImage before = pixels(obj);
        QByteArray preview = gmicCommand(QStringLiteral("fx_blur_angular 2,50,50,0,1,1,0"), QStringLiteral("preview"));
        // A preview succeeds without touching what getImage answers or the undo stack; the confirm
        // action is what changes both.
        QVERIFY(obj->SetSpecialProperty(SP_IMAGE_EFFECT, preview, true));
        QCOMPARE(pixels(obj), before); // previewed only
        // A cancel carries the line as well, since the command has the same layout for every
        // action.
        QByteArray cancel = gmicCommand(QStringLiteral("fx_blur_angular 2,50,50,0,1,1,0"), QStringLiteral("cancel"));
        QVERIFY(obj->SetSpecialProperty(SP_IMAGE_EFFECT, cancel, true));
        QCOMPARE(pixels(obj), before);
        QCOMPARE(m_page->undoStack()->count(), 0);
    }

    // ---- focus blur ----

    // Inside the inner boundary the picture stays; beyond the outer one it is
    // the Gaussian of sigma blurRadius / 2, measured with an independent blur.
    void focusBlurRegions_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("circle") << 0;
        QTest::newRow("square") << 1;
        QTest::newRow("diamond") << 2;
    }

    void focusBlurRegions()
    {
        QFETCH(int, shape);
        const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
        if (vips.isEmpty())
            QSKIP("vips is not installed");
        // With an outer extent of 0.5 the region is 48 pixels wide, a half-width of 24 around the
        // centre at 48; the inner boundary lies at a quarter of that, 6.
        const int side = 96;
        const QImage source = checkered(side, side);
        CKVRootObject *obj = picture(source);
        QVERIFY(obj);
        // Outer extent 0.5 of the width (a half-width of 24), inner a quarter of that.
        QByteArray bytes = focusCommand(shape, {8, 0.5, 0.5, 0.5, 0.25, 0.5, 0, 0});
        QVERIFY(obj->SetSpecialProperty(SP_IMAGE_EFFECT, bytes, true));
        const QImage after = pixels(obj);

        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.png")), out = dir.filePath(QStringLiteral("out.png"));
        // Saved without an alpha channel, so that the reference blur works on the three colours
        // only.
        QVERIFY(source.convertToFormat(QImage::Format_RGB32).save(in));
        QProcess process;
        // The sigma of 4 is half the blur radius of 8 given to the picture. Float precision keeps
        // the rounding of an integer mask out of the reference.
        process.start(vips, {QStringLiteral("gaussblur"), in, out, QStringLiteral("4"), QStringLiteral("--precision"),
                             QStringLiteral("float")});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QImage reference = QImage(out).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(reference.size(), source.size());

        // Inner half-width 6: a square of +-3 around the centre is inside for every shape.
        QCOMPARE(maxDifference(after, source, QRect(45, 45, 6, 6)), 0);
        // Corners are beyond the outer boundary; edges kept clear of the border handling.
        QVERIFY(maxDifference(after, reference, QRect(14, 14, 8, 8)) <= 2);
        // The mirror of the corner above: columns 14 to 21 become 74 to 81 of 96. Each of these
        // pixels is at least 26 from the centre along both axes, beyond 24 for all three shapes,
        // and 14 pixels, or 3.5 sigma, from the picture's edge. The 2 allows for rounding.
        QVERIFY(maxDifference(after, reference, QRect(74, 74, 8, 8)) <= 2);
    }

    void focusBlurBadValues_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<double>("value");
        // The index, among the eight values, of the one that is replaced by the bad value.
        QTest::addColumn<int>("at");
        // Comparisons with NaN are false, so a range check written as "too small or too large"
        // would let it through; it needs a row of its own.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("NaN radius") << 0 << nan << 3;
        QTest::newRow("negative blur") << 0 << -1.0 << 0;
        QTest::newRow("huge blur") << 0 << 1.0e12 << 0;
        QTest::newRow("centre beyond") << 0 << 2.0 << 1;
        QTest::newRow("infinite rotation") << 0 << std::numeric_limits<double>::infinity() << 7;
        // The value 25 at index 0 is what the test has there anyway, so in this row and the next
        // only the shape is wrong.
        QTest::newRow("shape 5") << 5 << 25.0 << 0;
        QTest::newRow("shape -1") << -1 << 25.0 << 0;
    }

    void focusBlurBadValues()
    {
        QFETCH(int, shape);
        QFETCH(double, value);
        QFETCH(int, at);
        CKVRootObject *obj = picture(checkered(16, 16));
        QVERIFY(obj);
        const QImage before = pixels(obj);
        // A set of usable values; exactly one of them is replaced, so a refusal can be traced to
        // it.
        double v[8] = {25, 0.5, 0.5, 0.75, 0.25, 0.5, 0, 0};
        v[at] = value;
        QByteArray bytes = focusCommand(shape, {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]});
        QVERIFY(!obj->SetSpecialProperty(SP_IMAGE_EFFECT, bytes, true));
        QCOMPARE(pixels(obj), before);
    }

private:
    // Smooth areas and edges: what the filters are made for.
    static QImage photoLike(int w, int h)
    {
        // At 64 x 64 red and green rise from 0 to 252 in steps of 4 without wrapping, while blue
        // jumps between 30 and 220 at the middle lines. A wider picture would add further edges
        // where the ramps start again.
        QImage image(w, h, QImage::Format_ARGB32);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.setPixel(x, y, qRgb(x * 4 % 256, y * 4 % 256, (x > w / 2) != (y > h / 2) ? 220 : 30));
        return image;
    }

    // Made anew for each test by init and dropped by cleanup, so no picture or undo step is
    // carried over.
    std::unique_ptr<PictureFixture> m_fixture;
    IKvPage *m_page = nullptr;
};

VMC_TEST_CLASS(TestKvFilters)
#include "tst_kvobjects_filters.moc"
