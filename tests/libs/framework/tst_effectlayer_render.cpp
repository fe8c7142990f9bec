/*
 * Checks the pixels of adjustment layers at two levels. The first tests call EffectLayerRender
 * directly on small generated pictures and compare the result with the convert tool, with the
 * untouched picture or with a second route through the code. The others put a layer on a 200 x 100
 * page with makePage and addLayer and read single pixels from the page image, a view-like surface,
 * a thumbnail or a reopened file. Inversion is the usual effect there, because each expected
 * colour is simply 255 minus the one below.
 */
#include "ArchiveTestSupport.h"
#include "ObjectTestKind.h"
#include "TestFixtures.h"
#include "TestMain.h"

#include "framework/EffectLayerParams.h"
#include "framework/EffectLayerRender.h"
#include "framework/LayerStyleRender.h"
#include "framework/framework.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using fwtest::TestShapeObject;

namespace {

// A small photo-like picture: colour ramps across, a grey ramp down the last rows.
QImage samplePhoto()
{
    QImage image(64, 48, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (y >= 40)
                image.setPixel(x, y, qRgb(x * 4, x * 4, x * 4));
            else
                image.setPixel(x, y, qRgb(x * 4, y * 6, 255 - ((x + y) * 3 % 256)));
        }
    }
    return image;
}

QImage greyRamp()
{
    // Each row holds every 8-bit grey level once. With equal channels the weights used to turn
    // colour into brightness make no difference, so two tools can be compared on the threshold
    // alone.
    QImage image(256, 4, QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 256; ++x)
            image.setPixel(x, y, qRgb(x, x, x));
    return image;
}

// Gives the largest difference in one colour channel over all pixels. Alpha is not compared.
int maxDifference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size())
        return 256;
    const QImage left = a.convertToFormat(QImage::Format_ARGB32);
    const QImage right = b.convertToFormat(QImage::Format_ARGB32);
    int worst = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x) {
            const QRgb p = left.pixel(x, y);
            const QRgb q = right.pixel(x, y);
            worst = qMax(worst, qAbs(qRed(p) - qRed(q)));
            worst = qMax(worst, qAbs(qGreen(p) - qGreen(q)));
            worst = qMax(worst, qAbs(qBlue(p) - qBlue(q)));
        }
    }
    return worst;
}

QString json(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

CPageBgProp colourFill(const QColor &colour)
{
    CPageBgProp fill;
    fill.m_bPageBackground = true;
    // colour.name() gives #rrggbb, so an alpha value in the colour is dropped.
    fill.setData(1, {{QStringLiteral("color"), colour.name()}});
    return fill;
}

const QString kInvert = QStringLiteral("{\"effecttype\":1007}");

// The test shape in one colour of its own, counting how often it is drawn.
class CountingShape : public TestShapeObject
{
public:
    QColor colour = Qt::red;
    // Counts the scene's own drawing as well as any drawing a layer does to build what lies below
    // it; the view test depends on that sum.
    int draws = 0;

    void setColour(const QColor &c)
    {
        colour = c;
        // Setting the field alone tells nobody; this call announces that the shape looks different
        // now.
        update();
    }
    void OnQPainterDraw(QPainter *painter) override
    {
        ++draws;
        painter->fillRect(m_objRect, colour);
    }
};

// The page as a view shows it: painted into a surface that cannot be read back.
QImage viewShot(IKvPage *page)
{
    QPixmap surface(200, 100);
    // Grey is not among the colours the tests expect, so a spot left unpainted shows up as a
    // mismatch.
    surface.fill(Qt::gray);
    {
        // The inner block ends the painter before the surface is converted.
        QPainter painter(&surface);
        // The target has the size of the page from makePage, so surface pixels and page
        // coordinates are the same.
        page->getScene()->render(&painter, QRectF(0, 0, 200, 100), page->getRect());
    }
    return surface.toImage();
}

} // namespace

// The adjustment layers' pixels: the kernels against an independent tool, the
// layer on a page (above, in a group, hidden), refused parameters, a saved document.
class EffectLayerRenderTest : public QObject
{
    Q_OBJECT

    CKVRootObject *addLayer(IKvPage *page, const QString &params)
    {
        CKVRootObject *layer = GetFramework()->createObject(OT_EFFECTLAYER, -1, true, nullptr);
        // Callers check for null with QVERIFY before they use the layer.
        if (!layer)
            return nullptr;
        layer->setOtherParams(QStringLiteral("effectlayer_params"), params);
        // Added without an undo step and on top of what the page already holds, so the layer acts
        // on objects added earlier and not on later ones.
        page->addObject(layer, QPointF(0, 0), false, false);
        return layer;
    }

    // A 200 x 100 green page with the test shape (red | blue) at 20, 20.
    IKvPage *makePage()
    {
        IDocument *doc = GetFramework()->newDocument(0, QString());
        GetFramework()->setCurrentDocument(doc);
        // With this size an image of the page at full scale has one pixel per page unit, which
        // lets the tests read colours by page coordinates.
        doc->setSize(QSizeF(200, 100));
        IKvPage *page = doc->getCurrentPage();
        page->setBackground(colourFill(QColor(0, 255, 0)));
        page->addObject(new TestShapeObject, QPointF(20, 20), false, false);
        return page;
    }

private slots:
    void agreesWithConvert_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QStringList>("convertArgs");
        QTest::addColumn<bool>("grey");
        // Entry 0 of each array acts on all three colour channels. 51 and 204 are 20% and 80% of
        // 255, so 51 maps to 0 and 204 to 255. The middle becomes 0.5 to the power 1 / 1.5 = 0.63,
        // about 161.
        const QString levels = QStringLiteral(
            "{\"effecttype\":1000,\"low_input\":[51,0,0,0,0],\"high_input\":[204,255,255,255,255],"
            "\"gamma\":[1.5,1,1,1,1]}");
        QTest::newRow("level") << levels << QStringList{QStringLiteral("-level"), QStringLiteral("20%,80%,1.5")}
                               << false;
        QTest::newRow("+level")
            << QStringLiteral("{\"effecttype\":1000,\"low_output\":[51,0,0,0,0],\"high_output\":[204,255,255,255,255]}")
            << QStringList{QStringLiteral("+level"), QStringLiteral("20%,80%")} << false;
        QTest::newRow("negate") << kInvert << QStringList{QStringLiteral("-negate")} << false;
        // 50% of 255 is 127.5, so 127 turns black and 128 turns white in both tools.
        QTest::newRow("threshold") << QStringLiteral("{\"effecttype\":1011,\"level\":128}")
                                   << QStringList{QStringLiteral("-threshold"), QStringLiteral("50%")} << true;
        // +dither switches dithering off, leaving the plain four levels 0, 85, 170 and 255 to
        // compare.
        QTest::newRow("posterize") << QStringLiteral("{\"effecttype\":1010,\"level\":4}")
                                   << QStringList{QStringLiteral("+dither"), QStringLiteral("-posterize"),
                                                  QStringLiteral("4")}
                                   << false;
        // An exposure of 0 changes nothing, which leaves the gamma alone to be compared.
        QTest::newRow("exposure gamma") << QStringLiteral("{\"effecttype\":1013,\"exposure\":0,\"gamma\":1.8}")
                                        << QStringList{QStringLiteral("-gamma"), QStringLiteral("1.8")} << false;
    }

    void agreesWithConvert()
    {
        QFETCH(QString, params);
        QFETCH(QStringList, convertArgs);
        QFETCH(bool, grey);
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (convert.isEmpty())
            QSKIP("convert is not installed");
        vmctest::TempFolder folder;
        const QImage source = grey ? greyRamp() : samplePhoto();
        const QString in = folder.file(QStringLiteral("in.png"));
        const QString out = folder.file(QStringLiteral("out.png"));
        QVERIFY(source.save(in));
        QProcess process;
        // convert applies its operators in the order given, between the input and the output.
        // PNG24: asks for plain 8-bit RGB, so the result is not stored with a palette or as grey.
        process.start(convert, QStringList{in} + convertArgs + QStringList{QStringLiteral("PNG24:") + out});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        const QImage theirs(out);
        QVERIFY(!theirs.isNull());

        // QImage shares its pixels until one side writes, so adjusting this copy leaves source
        // alone.
        QImage ours = source;
        QVERIFY(EffectLayerRender::applyJson(ours, params));
        // One level is allowed for the different rounding of the two programs.
        QVERIFY2(maxDifference(ours, theirs) <= 1, qPrintable(QString::number(maxDifference(ours, theirs))));
    }

    void everyKindDrawsAndKeepsSize_data()
    {
        QTest::addColumn<int>("kind");
        // The loops run over the enum ranges, so a kind added inside either range is tested
        // without a new row.
        for (int kind = ELT_LEVELS; kind <= ELT_BLACK_WHITE; ++kind)
            QTest::addRow("%d", kind) << kind;
        for (int kind = ELT_PRESET_FIRST; kind <= ELT_PRESET_LAST; ++kind)
            QTest::addRow("%d", kind) << kind;
        QTest::addRow("snow") << int(ELT_SNOW);
    }

    void everyKindDrawsAndKeepsSize()
    {
        QFETCH(int, kind);
        // create returns an object that the caller has to delete.
        QScopedPointer<CEffectLayerParams> params(CEffectLayerParams::create(kind));
        QVERIFY(params);
        QImage image = samplePhoto();
        // A pattern fill without a texture it can read draws nothing.
        if (kind == ELT_PATTERN_FILL) {
            // Refusing has to leave the picture as it was, not half painted.
            QVERIFY(!EffectLayerRender::apply(image, *params));
            QCOMPARE(image, samplePhoto());
            return;
        }
        QVERIFY(EffectLayerRender::apply(image, *params));
        QCOMPARE(image.size(), samplePhoto().size());
        // Looks, fills and a few changing defaults alter the picture; neutral adjustments may not.
        if (kind >= ELT_PRESET_FIRST || kind == ELT_INVERT || kind == ELT_COLOR_FILL || kind == ELT_GRADIENT_FILL
            || kind == ELT_BLACK_WHITE || kind == ELT_THRESHOLD || kind == ELT_POSTERIZE)
            QVERIFY(image != samplePhoto());
    }

    // A pattern fill's file comes from the document: only a texture the layer
    // styles trust is drawn; any other local picture gives the default
    // texture, and a FIFO is never opened.
    void patternDrawsOnlyTrustedTextures_data()
    {
        // named is the file the pattern asks for, drawn the file whose pixels have to appear.
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("drawn");
        QTest::newRow("in the texture folder") << QStringLiteral("data/cyan.png") << QStringLiteral("data/cyan.png");
        QTest::newRow("elsewhere") << QStringLiteral("private/victim.png") << QStringLiteral("default.png");
        // The text of this path begins with the texture folder, yet it leads out of it, so
        // comparing the start of the string would not be enough.
        QTest::newRow("out through ..") << QStringLiteral("data/../private/victim.png") << QStringLiteral("default.png");
        QTest::newRow("a FIFO in the texture folder") << QStringLiteral("data/fifo") << QStringLiteral("default.png");
    }

    void patternDrawsOnlyTrustedTextures()
    {
        QFETCH(QString, named);
        QFETCH(QString, drawn);
        vmctest::TempFolder folder;
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("data"))));
        QVERIFY(QDir().mkpath(folder.file(QStringLiteral("private"))));
        for (const auto &[name, colour] : {std::pair{QStringLiteral("data/cyan.png"), QColor(Qt::cyan)},
                                           std::pair{QStringLiteral("private/victim.png"), QColor(Qt::magenta)},
                                           std::pair{QStringLiteral("default.png"), QColor(Qt::darkGreen)}}) {
            QImage picture(8, 8, QImage::Format_ARGB32);
            // Each file has a colour of its own, so the result shows which one was read.
            picture.fill(colour);
            QVERIFY(picture.save(folder.file(name)));
        }
        // Opening a FIFO for reading normally blocks until someone opens it for writing. Nobody
        // does here, so an attempt to read it would hang the test.
        QCOMPARE(::mkfifo(QFile::encodeName(folder.file(QStringLiteral("data/fifo"))).constData(), 0600), 0);
        // The folder and the default picture have to be set before fill runs, since they decide
        // what it draws.
        LayerStyleRender::setTextureFolders({folder.file(QStringLiteral("data"))}, folder.file(QStringLiteral("default.png")));
        // Returns a null picture when nothing was drawn, so a refusal cannot be mistaken for a
        // white result.
        const auto fill = [](const QString &file) {
            CELPatternParams params;
            params.textureFile = file;
            QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            return EffectLayerRender::apply(image, params) ? image : QImage();
        };
        const QImage result = fill(folder.file(named));
        QVERIFY(!result.isNull());
        // The expected file goes through the same fill, so the way the texture is tiled or scaled
        // does not matter to the comparison.
        QCOMPARE(result, fill(folder.file(drawn)));
    }

    void snowTakesTheSetFilesPictures()
    {
        const QString set = QStringLiteral(VMC_TEST_DATA_DIR "/../../resources/share/defaultFilter/snow.bie");
        QVERIFY(QFile::exists(set));
        QImage withSet = samplePhoto();
        QImage plain = samplePhoto();
        QVERIFY(EffectLayerRender::apply(withSet, CELSnowFilterParams(set)));
        QVERIFY(EffectLayerRender::apply(plain, CELSnowFilterParams()));
        // The flakes from the set must differ from the plain ones; otherwise a set that is
        // silently ignored would pass.
        QVERIFY(withSet != plain);
        QVERIFY(withSet != samplePhoto());

        // A damaged set (count past the limit) falls back to plain flakes.
        vmctest::TempFolder folder;
        QFile source(set);
        QVERIFY(source.open(QIODevice::ReadOnly));
        QByteArray bytes = source.readAll();
        bytes[24] = char(200);
        const QString damaged = folder.write(QStringLiteral("bad.bie"), bytes);
        QImage fallback = samplePhoto();
        QVERIFY(EffectLayerRender::apply(fallback, CELSnowFilterParams(damaged)));
        // An exact match is possible only because the flakes fall in the same places on every run.
        QCOMPARE(fallback, plain);
    }

    void badParametersAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("not json") << QStringLiteral("{effecttype:");
        QTest::newRow("no kind") << QStringLiteral("{\"level\":3}");
        QTest::newRow("unknown kind") << QStringLiteral("{\"effecttype\":1999}");
        QTest::newRow("kind as array") << QStringLiteral("{\"effecttype\":[1007]}");
        QTest::newRow("picture-only warp") << QStringLiteral("{\"effecttype\":2101}");
    }

    void badParametersAreRefused()
    {
        QFETCH(QString, text);
        QImage image = samplePhoto();
        // A refusal is reported by the return value and leaves the picture untouched.
        QVERIFY(!EffectLayerRender::applyJson(image, text));
        QCOMPARE(image, samplePhoto());

        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage();
        CKVRootObject *layer = addLayer(page, kInvert);
        QVERIFY(layer);
        const QImage before = page->renderImage(true, true);
        // Refused text does not replace the layer's present parameters: it still returns the last
        // good text and still draws as an inversion.
        layer->setOtherParams(QStringLiteral("effectlayer_params"), text);
        QCOMPARE(layer->getOtherParams(QStringLiteral("effectlayer_params")).toString(), kInvert);
        QCOMPARE(page->renderImage(true, true), before);
    }

    void outOfRangeValuesAreClamped()
    {
        // Values past their ranges, wrong types and a curve far longer than the
        // 256 points a channel keeps are held to what the kinds take.
        QJsonArray many;
        for (int i = 0; i < 5000; ++i)
            many.append(QJsonArray{i % 256, (i * 7) % 256});
        const QString text = json({{QStringLiteral("effecttype"), 1003},
                                   {QStringLiteral("curves"), QJsonArray{many, many, many, many, many}}});
        QImage image = samplePhoto();
        QVERIFY(EffectLayerRender::applyJson(image, text));

        CELLevelParams levels;
        QVERIFY(levels.fromJson(QStringLiteral(
            "{\"effecttype\":1000,\"gamma\":[1e9,-3,\"x\"],\"low_input\":[300,-5],\"high_input\":[0]}")));
        // 1e9 is cut to the upper limit of 9.99, and below 300 is cut to 255.
        QCOMPARE(levels.gamma.value(0), 9.99);
        QCOMPARE(levels.lowInput.value(0), 255);
        image = samplePhoto();
        // A black point above the white point still draws (a step), never divides by zero.
        QVERIFY(EffectLayerRender::apply(image, levels));
    }

    void layerChangesWhatLiesBelow()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage();
        CKVRootObject *layer = addLayer(page, kInvert);
        QVERIFY(layer);
        QCOMPARE(layer->GetType(), int(OT_EFFECTLAYER));
        const QImage image = page->renderImage(true, true);
        // Green is (0, 255, 0) and inverts to (255, 0, 255). The two lines below read the red and
        // the blue half of the shape in the same way.
        QCOMPARE(image.pixelColor(5, 5), QColor(255, 0, 255));   // green page inverted
        QCOMPARE(image.pixelColor(30, 40), QColor(0, 255, 255)); // red half
        QCOMPARE(image.pixelColor(100, 40), QColor(255, 255, 0)); // blue half

        // Hidden, it changes nothing.
        layer->setVisible(false, false);
        const QImage hidden = page->renderImage(true, true);
        QCOMPARE(hidden.pixelColor(5, 5), QColor(0, 255, 0));
        QCOMPARE(hidden.pixelColor(30, 40), QColor(Qt::red));
    }

    void viewDrawingShowsTheLayer()
    {
        // A view paints into a surface it cannot read back: the layer draws what lies below it itself.
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage();
        QVERIFY(addLayer(page, kInvert));
        QPixmap surface(200, 100);
        surface.fill(Qt::gray);
        {
            QPainter painter(&surface);
            page->getScene()->render(&painter, QRectF(0, 0, 200, 100), page->getRect());
        }
        const QImage shown = surface.toImage();
        QCOMPARE(shown.pixelColor(5, 5), QColor(255, 0, 255));
        QCOMPARE(shown.pixelColor(30, 40), QColor(0, 255, 255));
        // At half scale the point (2, 2) stands for (4, 4) on the page, which is still bare
        // background.
        QCOMPARE(page->thumbnail(100, 50, true).pixelColor(2, 2), QColor(255, 0, 255));
    }

    // A view's paints draw what lies below the layer again only where something changed:
    // its colour, its place, the page, or the layer's own parameters.
    void inPlaceAgreesWithApply_data()
    {
        QTest::addColumn<QString>("params");
        // The entries differ between channels, so one table used for all of them would be noticed.
        QTest::newRow("levels") << QStringLiteral("{\"effecttype\":1000,\"low_input\":[20,0,10,0,0],\"gamma\":[1.3,1,1,0.8,1]}");
        QTest::newRow("curves") << QStringLiteral("{\"effecttype\":1003,\"curves\":[[[0,0],[128,60],[255,255]]]}");
        QTest::newRow("brightness") << QStringLiteral("{\"effecttype\":1001,\"bright\":30,\"contrast\":-20}");
        QTest::newRow("exposure") << QStringLiteral("{\"effecttype\":1013,\"exposure\":0.5,\"gamma\":1.4}");
        QTest::newRow("posterize") << QStringLiteral("{\"effecttype\":1010,\"level\":3}");
        QTest::newRow("invert") << kInvert;
    }

    // Changing a premultiplied picture where it lies gives what adjusting a straight copy
    // and drawing it back gives, translucent pixels included.
    void inPlaceAgreesWithApply()
    {
        QFETCH(QString, params);
        std::unique_ptr<CEffectLayerParams> parsed(EffectLayerRender::parse(params));
        QVERIFY(parsed);
        QImage straight = samplePhoto();
        for (int y = 0; y < straight.height(); ++y)
            for (int x = 0; x < straight.width(); ++x) {
                const QRgb p = straight.pixel(x, y);
                // Alpha runs through many values from fully transparent upwards: 0 at (0, 0), 13
                // at (1, 0), 7 at (0, 1).
                straight.setPixel(x, y, qRgba(qRed(p), qGreen(p), qBlue(p), (x * 13 + y * 7) % 256));
            }
        QImage inPlace = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // Smaller than the 64 x 48 picture. The comparison below covers the whole picture, so a
        // change outside the area fails as well.
        const QRect area(8, 4, 40, 30);
        QVERIFY(EffectLayerRender::applyInPlace(inPlace, area, *parsed));
        // Starts from the same premultiplied pixels as the other route, so both begin with the
        // same loss of precision.
        QImage expected = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage part = expected.copy(area).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(EffectLayerRender::apply(part, *parsed));
        {
            QPainter painter(&expected);
            // Source mode replaces the pixels. The default mode would blend translucent ones with
            // the old content beneath them.
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(area.topLeft(), part);
        }
        // Compared as stored (premultiplied): a faint pixel's straight colour is coarse, and the
        // converting route rounds its division a level apart from the exact one.
        int worst = 0;
        for (int y = 0; y < inPlace.height(); ++y) {
            // Reads the stored values directly; pixel() would convert them back to straight colour
            // first.
            const auto *got = reinterpret_cast<const QRgb *>(inPlace.constScanLine(y));
            const auto *want = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
            for (int x = 0; x < inPlace.width(); ++x) {
                // Alpha has to match exactly, as an adjustment changes colour only.
                QCOMPARE(qAlpha(got[x]), qAlpha(want[x]));
                worst = qMax(worst, qAbs(qRed(got[x]) - qRed(want[x])));
                worst = qMax(worst, qAbs(qGreen(got[x]) - qGreen(want[x])));
                worst = qMax(worst, qAbs(qBlue(got[x]) - qBlue(want[x])));
            }
        }
        // Two levels cover the rounding of the two routes.
        QVERIFY2(worst <= 2, qPrintable(QString::number(worst)));
        // Kinds that are not one table per channel are left to apply().
        std::unique_ptr<CEffectLayerParams> threshold(
            EffectLayerRender::parse(QStringLiteral("{\"effecttype\":1011,\"level\":100}")));
        // Threshold looks at the channels together, so it is refused here and the caller has to
        // use apply().
        QVERIFY(!EffectLayerRender::applyInPlace(inPlace, area, *threshold));
    }

    void viewKeepsWhatLiesBelowUntilItChanges()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage();
        auto *shape = new CountingShape;
        page->addObject(shape, QPointF(20, 60), false, false);
        CKVRootObject *layer = addLayer(page, kInvert);
        QVERIFY(layer);
        QCOMPARE(viewShot(page).pixelColor(30, 70), QColor(0, 255, 255));
        // Unchanged: the scene draws the shape once, the layer not again.
        int draws = shape->draws;
        QCOMPARE(viewShot(page).pixelColor(30, 70), QColor(0, 255, 255));
        // One more draw is the scene painting the shape itself. If the layer built its composite
        // again there would be two.
        QCOMPARE(shape->draws, draws + 1);

        shape->setColour(Qt::blue);
        // Blue inverted is yellow, so the kept composite did take up the new colour.
        QCOMPARE(viewShot(page).pixelColor(30, 70), QColor(255, 255, 0));
        shape->setPos(QPointF(100, 60), false);
        QImage shot = viewShot(page);
        // A move has to refresh both places: the shape's old spot shows the inverted page again,
        // and its new spot the inverted shape.
        QCOMPARE(shot.pixelColor(30, 70), QColor(255, 0, 255)); // the green page where it was
        QCOMPARE(shot.pixelColor(110, 70), QColor(255, 255, 0));
        QCOMPARE(shot.pixelColor(30, 40), QColor(0, 255, 255)); // the other shape untouched

        // New parameters adjust the kept composite again without drawing it.
        draws = shape->draws;
        layer->setOtherParams(QStringLiteral("effectlayer_params"),
                              QStringLiteral("{\"effecttype\":1011,\"level\":128}"));
        shot = viewShot(page);
        QCOMPARE(shape->draws, draws + 1);
        // Pure blue has little brightness, well below 128, so the threshold makes it black.
        QCOMPARE(shot.pixelColor(110, 70), QColor(Qt::black));
        page->setBackground(colourFill(Qt::white));
        // The page background belongs to the kept composite too. White lies above the threshold
        // and stays white, where the old green would not.
        QCOMPARE(viewShot(page).pixelColor(5, 5), QColor(Qt::white));
        layer->setVisible(false, false);
        // With the layer hidden the shape shows its own blue, not a result kept from before.
        QCOMPARE(viewShot(page).pixelColor(110, 70), QColor(Qt::blue));
    }

    // The layer list's picture of a layer: what lies below it as the layer shows it.
    void thumbnailShowsTheAdjustedContent()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage();
        CKVRootObject *layer = addLayer(page, kInvert);
        QVERIFY(layer);
        const QImage thumbnail = layer->getPreviewImage(100, 100, true, 0);
        // The requested box is square, but the 200 x 100 page keeps its proportions and becomes
        // 100 x 50.
        QCOMPARE(thumbnail.size(), QSize(100, 50));
        QCOMPARE(thumbnail.pixelColor(2, 2), QColor(255, 0, 255));
        // At half scale (15, 20) is (30, 40) on the page, in the red half of the shape.
        QCOMPARE(thumbnail.pixelColor(15, 20), QColor(0, 255, 255));
    }

    void layerBelowAnObjectLeavesItAlone()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage();
        CKVRootObject *layer = addLayer(page, kInvert);
        QVERIFY(layer);
        auto *above = new TestShapeObject;
        // Added after the layer and therefore above it. The point (160, 70) lies 10 units into its
        // red half.
        page->addObject(above, QPointF(150, 60), false, false);
        const QImage image = page->renderImage(true, true);
        QCOMPARE(image.pixelColor(5, 5), QColor(255, 0, 255));
        QCOMPARE(image.pixelColor(160, 70), QColor(Qt::red));
    }

    void layerInGroupChangesOnlyTheGroup()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage();
        CKVRootObject *shape = page->objects().constFirst();
        CKVRootObject *group = page->createGroup(nullptr, nullptr, QStringLiteral("Group 1"));
        QVERIFY(group);
        QVERIFY(page->moveObjectsInStack(group, nullptr, {shape}, false, QString(), false));
        CKVRootObject *layer = GetFramework()->createObject(OT_EFFECTLAYER, -1, true, nullptr);
        layer->setOtherParams(QStringLiteral("effectlayer_params"), kInvert);
        // The layer enters at page level first and is moved into the group afterwards; only then
        // is its effect limited to the group's content.
        page->addObject(layer, QPointF(0, 0), false, false);
        QVERIFY(page->moveObjectsInStack(group, nullptr, {layer}, false, QString(), false));
        QCOMPARE(layer->parentObject(), group);
        const QImage image = page->renderImage(true, true);
        QCOMPARE(image.pixelColor(5, 5), QColor(0, 255, 0)); // outside the group: as it was
        // The shape is in the group below the layer, so its red half is inverted.
        QCOMPARE(image.pixelColor(30, 40), QColor(0, 255, 255));
    }

    void savedAndReopened()
    {
        fwtest::FrameworkFixture fixture;
        IKvPage *page = makePage();
        // The first curve maps 255 to 128 and the other four change nothing. The key mine is no
        // setting of the curve; it is there to show that the text is kept as written.
        const QString params = QStringLiteral("{\"effecttype\":1003,\"curves\":[[[0,0],[255,128]],[[0,0],[255,255]],"
                                              "[[0,0],[255,255]],[[0,0],[255,255]],[[0,0],[255,255]]],\"mine\":7}");
        CKVRootObject *layer = addLayer(page, params);
        QVERIFY(layer);
        layer->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Curve 1"));
        const QImage before = page->renderImage(true, true);
        // The background's green falls from 255 to about 128, which shows that the layer works
        // before anything is saved.
        QVERIFY(before.pixelColor(5, 5).green() < 140); // the curve darkens

        vmctest::TempFolder folder;
        const QString path = folder.file(QStringLiteral("layer.qwd"));
        QCOMPARE(page->getDocument()->save(path), 1);
        IDocument *reopened = GetFramework()->newDocument(0, QString());
        int detail = -1;
        QImageEx picture;
        QVERIFY(reopened->load(path, true, false, detail, false, picture));
        IKvPage *again = reopened->getCurrentPage();
        CKVRootObject *copy = nullptr;
        for (CKVRootObject *obj : again->objects())
            if (obj->GetType() == OT_EFFECTLAYER)
                copy = obj;
        QVERIFY(copy);
        // The whole text is compared, so a save that rebuilt it from the parsed values and lost
        // the extra key would fail.
        QCOMPARE(copy->getOtherParams(QStringLiteral("effectlayer_params")).toString(), params);
        QCOMPARE(copy->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("Curve 1"));
        // The reopened page has to draw exactly the same pixels, with no tolerance.
        QCOMPARE(again->renderImage(true, true), before);
    }
};

VMC_TEST_CLASS(EffectLayerRenderTest)
#include "tst_effectlayer_render.moc"
