/*
 * Checks that layer style parameters survive conversion to JSON and back, and that texture files
 * are copied only from configured folders. A text is parsed into one effect or a whole style,
 * written out again and compared as a JSON object, so key order and spacing play no part. The
 * effect tests share one table of sample texts, covering type numbers 1000 to 1009. The style
 * tests cover defaults, bad input, unknown keys and the list limit. The copying tests set the
 * texture folders through a static call first, then compare the files on disk with the paths the
 * style holds afterwards.
 */
#include "TestFixtures.h"
#include "JsonTestSupport.h"
#include "TestMain.h"

#include "framework/LayerStyleParams.h"
#include "framework/LayerStyleRender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <memory>

#include <sys/stat.h>

namespace {

// The value of gradient_stops is itself JSON text inside a JSON string, which is why its inner
// quotes carry a backslash. There is no opening or closing brace, because these keys are only ever
// spliced into another object.
const char kGradient[] = "'gradient_stops':'[{\\'position\\':0,\\'color\\':\\'#ff0000\\'}]','gradient_type':1, 'gradient_action':'confirm','gradient_beginPos':'0.5,0.5','gradient_endPos':'1,0.5','gradient_alpha':200";

// One effect's keys followed by the gradient keys.
QString withGradient(const char *head)
{
    // The head must be an object that is still open and already has a member: the comma and the
    // closing brace are added here. A head that ended in a brace would give malformed JSON.
    const QByteArray text = QByteArray(head) + ',' + kGradient + '}';
    return js(text.constData());
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the table for the
// slot of the same name. The test body then runs once for each row.
class LayerStyleParamsTest : public QObject
{
    Q_OBJECT

private slots:
    // The whole object is compared after the round trip, so a row has to hold every key that
    // toJson() writes for its type; one left out would come back with a default and fail. Each row
    // also switches its effect on, since the test checks the enable flag.
    void effectRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("json");
        QTest::newRow("bevel") << 1000
            << js("{'effect_type':1000,'bevel_enable':true,'bevel_style':2,'bevel_method':1,'bevel_depth':50, 'bevel_direction':1,'bevel_size':9,'bevel_angle':45,'bevel_altitude':60, 'bevel_hiliblendmode':'Overlay','bevel_hilifillcolor':'#eeeeee','bevel_hiliopacity':40, 'bevel_shadowblendmode':'Darken','bevel_shadowfillcolor':'navy','bevel_shadowopacity':30}");
        // The extra key 'later' at the end of the head has to come back out too, because the
        // comparison covers the complete object.
        QTest::newRow("stroke") << 1001
            << withGradient("{'effect_type':1001,'border_enable':true,'blend_mode':'Multiply','opacity':50, 'border_size':7,'border_style':2,'border_filltype':1,'border_fillcolor':'#123456', 'textureFile':'/t/a.png','scale':120,'angle':30,'later':true");
        QTest::newRow("inner shadow") << 1002
            << js("{'effect_type':1002,'innershadow_enable':true,'blend_mode':'Screen','opacity':20, 'innershadow_size':12,'innershadow_distance':40,'innershadow_spread':10, 'innershadow_fillcolor':'#ff00ff','innershadow_angle':90,'innershadow_noise':3}");
        QTest::newRow("inner glow") << 1003
            << withGradient("{'effect_type':1003,'inner_enable':true,'blend_mode':'Lighten','opacity':60, 'inner_noise':4,'inner_filltype':1,'inner_fillcolor':'#00ff00','inner_source':0, 'inner_spread':5,'inner_size':25");
        QTest::newRow("satin") << 1004
            << js("{'effect_type':1004,'satin_enable':true,'blend_mode':'Hue','opacity':33,'satin_fillcolor':'#101010', 'satin_angle':200,'satin_distance':7,'satin_size':9,'satin_invert':false}");
        QTest::newRow("colour overlay") << 1005
            << js("{'effect_type':1005,'coloroverlay_enable':true,'blend_mode':'Color','opacity':90, 'coloroverlay_fillcolor':'#00ff00'}");
        QTest::newRow("gradient overlay") << 1006
            << withGradient("{'effect_type':1006,'gradientoverlay_enable':true,'blend_mode':'SoftLight','opacity':70");
        QTest::newRow("pattern overlay") << 1007
            << js("{'effect_type':1007,'patternoverlay_enable':true,'blend_mode':'SourceOver','opacity':100, 'textureFile':'/t/p.png','scale':40,'angle':270}");
        QTest::newRow("outer glow") << 1008
            << withGradient("{'effect_type':1008,'outer_enable':true,'blend_mode':'Screen','opacity':80, 'outer_noise':1,'outer_filltype':1,'outer_fillcolor':'#ffff00','outer_technique':1, 'outer_spread':12,'outer_size':30");
        QTest::newRow("drop shadow") << 1009
            << js("{'effect_type':1009,'dropshadow_enable':true,'blend_mode':'Multiply','opacity':55, 'dropshadow_fillcolor':'#000000','dropshadow_angle':135,'dropshadow_distance':8, 'dropshadow_spread':2,'dropshadow_size':11,'dropshadow_noise':0}");
    }

    void effectRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QString, json);
        // create() hands back a raw pointer, and the unique_ptr deletes the effect even when a
        // failing check leaves the function early.
        std::unique_ptr<CLSLayerStyleParams> effect(CLSLayerStyleParams::create(type));
        QVERIFY(effect);
        QVERIFY(effect->fromJson(json));
        QVERIFY(effect->enable);
        QCOMPARE(objectOf(effect->toJson()), objectOf(json));

        // Through the base class, as the dialog pages exchange it.
        CEffectLayerParams *base = effect.get();
        // The effect now reads its own output. A value that changed a little on every pass, by
        // rounding or renaming for instance, would show up in this second comparison.
        QVERIFY(base->fromJson(base->toJson()));
        QCOMPARE(objectOf(base->toJson()), objectOf(json));
    }

    // The same rows serve here as valid input that moves an effect away from its defaults before
    // the bad input arrives.
    void effectDefaultsAndMalformedText_data() { effectRoundTrip_data(); }

    // A failed parse must not leave a half-read or stale effect behind: fromJson() returns false
    // and the effect is back at its defaults.
    void effectDefaultsAndMalformedText()
    {
        QFETCH(int, type);
        QFETCH(QString, json);
        std::unique_ptr<CLSLayerStyleParams> effect(CLSLayerStyleParams::create(type));
        // Taken before anything is parsed, so it is the reference for both resets below.
        const QJsonObject defaults = objectOf(effect->toJson());
        QCOMPARE(defaults.value(QStringLiteral("effect_type")).toInt(), type);
        QVERIFY(!defaults.contains(QStringLiteral("effecttype")));
        QVERIFY(!effect->enable);
        // Type 1000 is the exception because the bevel has separate blend modes and opacities for
        // highlight and shadow, such as bevel_hiliopacity and bevel_shadowopacity, in place of the
        // common pair.
        QCOMPARE(defaults.contains(QStringLiteral("blend_mode")), type != 1000);
        QCOMPARE(defaults.contains(QStringLiteral("opacity")), type != 1000);

        // Valid text goes in first. Without it the effect would still hold its defaults, and the
        // comparison after the failed parse would prove nothing.
        QVERIFY(effect->fromJson(json));
        QVERIFY(!effect->fromJson(QStringLiteral("{oops")));
        QCOMPARE(objectOf(effect->toJson()), defaults);
        QVERIFY(effect->fromJson(json));
        // This text is well-formed JSON, but 1010 matches none of the types in the table, the
        // highest being 1009. A wrong type has to reset the effect just as unreadable text does.
        QVERIFY(!effect->fromJson(js("{'effect_type':1010}")));
        QCOMPARE(objectOf(effect->toJson()), defaults);
    }

    // The stops may arrive as a real JSON array instead of a string holding one. They are stored
    // as text in both cases, and toJson() writes the string form.
    void gradientStopsGivenAsListAreReadAsText()
    {
        CLSGradientOverlayLayerStyle overlay;
        QVERIFY(overlay.fromJson(js("{'effect_type':1006,'gradient_stops':[{'position':0.5,'color':'#aabbcc'}]}")));
        QCOMPARE(QJsonDocument::fromJson(overlay.gradient.stops.toUtf8()).array().size(), 1);
        QCOMPARE(objectOf(overlay.toJson()).value(QStringLiteral("gradient_stops")).toString(), overlay.gradient.stops);
    }

    void freshStyleHoldsTheSinglesAndEmptyLists()
    {
        const CLSLayerStyleAllParams fresh;
        const QJsonObject json = objectOf(fresh.paramsToJson());
        // These five effects exist at most once in a style, so they are written as objects and not
        // as arrays. A fresh style already contains them.
        for (const char *single : {"bevel", "innerGrow", "satin", "pattern", "outerGrow"}) {
            QVERIFY2(json.value(QLatin1String(single)).isObject(), single);
            // A missing effect_type would read as 0, so the lower bound of 1000 shows that the key
            // was really written.
            QCOMPARE(json.value(QLatin1String(single)).toObject().value(QStringLiteral("effect_type")).toInt() >= 1000,
                     true);
        }
        // These effects can occur several times. An empty list is still written as an empty array,
        // so the key is present in the output of a fresh style.
        for (const char *list : {"stroke", "innerShadow", "colorOverlay", "gradientOverlay", "dropShadow"}) {
            QVERIFY2(json.value(QLatin1String(list)).isArray(), list);
            QVERIFY(json.value(QLatin1String(list)).toArray().isEmpty());
        }
        QVERIFY(json.contains(QStringLiteral("global_light_enable")));
        QVERIFY(json.contains(QStringLiteral("global_light_angle")));
    }

    void initialStyleRoundTrips()
    {
        CLSLayerStyleAllParams style;
        style.strokes.append(CLSBorderLayerStyle());
        style.innerShadows.append(CLSInnerShadowLayerStyle());
        style.colorOverlays.append(CLSColorOverlayLayerStyle());
        style.gradientOverlays.append(CLSGradientOverlayLayerStyle());
        style.dropShadows.append(CLSDropShadowLayerStyle());
        // Two drop shadows with different values make the order visible: the first stays disabled,
        // the last is enabled with distance 17, and they must not change places or be merged.
        style.dropShadows.append(CLSDropShadowLayerStyle());
        style.dropShadows.last().enable = true;
        style.dropShadows.last().distance = 17;
        style.globalLightAngle = 33;
        const QString text = style.paramsToJson();

        CLSLayerStyleAllParams read;
        QVERIFY(read.jsonToParams(text));
        QCOMPARE(read.strokes.size(), 1);
        QCOMPARE(read.dropShadows.size(), 2);
        QVERIFY(!read.dropShadows.first().enable);
        QCOMPARE(read.dropShadows.last().distance, 17);
        QCOMPARE(read.globalLightAngle, 33);
        // The text was written from a style that had all five singles, so parsing has to set all
        // five flags.
        QVERIFY(read.hasBevel && read.hasInnerGrow && read.hasSatin && read.hasPattern && read.hasOuterGrow);
        QCOMPARE(objectOf(read.paramsToJson()), objectOf(text));
    }

    // The column singles names the effects that must be present after parsing, and strokes gives
    // the expected number of list entries. The three rows marked false are texts whose top level
    // is not a JSON object.
    void parsedStyleHoldsExactlyItsText_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("singles");
        QTest::addColumn<int>("strokes");
        QTest::newRow("not JSON") << "layer style" << false << QStringList() << 0;
        QTest::newRow("empty text") << "" << false << QStringList() << 0;
        QTest::newRow("array") << "[]" << false << QStringList() << 0;
        // An empty object is valid but does not give the same result as a fresh style: the singles
        // are absent, not filled in with defaults.
        QTest::newRow("empty object") << "{}" << true << QStringList() << 0;
        QTest::newRow("one single") << js("{'satin':{'effect_type':1004,'satin_enable':true}}") << true
                                    << QStringList{QStringLiteral("satin")} << 0;
        // A single with a mismatching type, or null, is skipped without failing the parse. Here
        // the bevel key holds type 1004, which belongs to satin.
        QTest::newRow("single of the wrong type is absent") << js("{'bevel':{'effect_type':1004},'pattern':null}")
                                                            << true << QStringList() << 0;
        // Two of the five elements count: the one of type 1001, and the empty object, which names
        // no conflicting type. The drop shadow type, the number and the string are left out, and
        // the parse still succeeds.
        QTest::newRow("list elements of other types dropped")
            << js("{'stroke':[{'effect_type':1001,'border_size':4},{'effect_type':1009},7,'x',{}]}") << true
            << QStringList() << 2;
    }

    void parsedStyleHoldsExactlyItsText()
    {
        QFETCH(QString, json);
        QFETCH(bool, valid);
        QFETCH(QStringList, singles);
        QFETCH(int, strokes);
        // A newly made style writes all five singles, so finding them absent below shows that
        // jsonToParams() replaces the earlier content and does not merge into it. That holds for
        // invalid text too.
        CLSLayerStyleAllParams style;
        QCOMPARE(style.jsonToParams(json), valid);
        QCOMPARE(style.hasBevel, singles.contains(QStringLiteral("bevel")));
        QCOMPARE(style.hasSatin, singles.contains(QStringLiteral("satin")));
        QCOMPARE(style.hasPattern, singles.contains(QStringLiteral("pattern")));
        QCOMPARE(style.hasInnerGrow, singles.contains(QStringLiteral("innerGrow")));
        QCOMPARE(style.hasOuterGrow, singles.contains(QStringLiteral("outerGrow")));
        QCOMPARE(style.strokes.size(), strokes);
        QVERIFY(style.dropShadows.isEmpty());
        // The flags must also steer the output: a single that was not in the text may not reappear
        // when the style is written.
        const QJsonObject written = objectOf(style.paramsToJson());
        for (const char *single : {"bevel", "innerGrow", "satin", "pattern", "outerGrow"})
            QCOMPARE(written.contains(QLatin1String(single)), singles.contains(QLatin1String(single)));
    }

    // Keys this code does not know have to survive loading and saving, or data stored under them
    // would be lost. The sample places one at the top level, one inside a list element and one
    // inside a single.
    void unknownMembersAreKept()
    {
        const QString json = js("{'version':3,'stroke':[{'effect_type':1001,'border_enable':true,'future_key':[1]}], 'satin':{'effect_type':1004,'satin_new':'x'}}");
        CLSLayerStyleAllParams style;
        QVERIFY(style.jsonToParams(json));
        const QJsonObject written = objectOf(style.paramsToJson());
        QCOMPARE(written.value(QStringLiteral("version")).toInt(), 3);
        QCOMPARE(written.value(QStringLiteral("stroke")).toArray().at(0).toObject().value(QStringLiteral("future_key")),
                 QJsonValue(QJsonArray{1}));
        QCOMPARE(written.value(QStringLiteral("satin")).toObject().value(QStringLiteral("satin_new")).toString(),
                 QStringLiteral("x"));
    }

    // An overlong list is cut and not refused: with 500 entries the parse still returns true, but
    // no more than kMaxInstances are kept. The 500 must stay above that limit for the test to mean
    // anything.
    void listLengthIsBounded()
    {
        QJsonArray many;
        for (int i = 0; i < 500; ++i)
            many.append(QJsonObject{{QStringLiteral("effect_type"), 1009}});
        CLSLayerStyleAllParams style;
        QVERIFY(style.jsonToParams(QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("dropShadow"), many}}).toJson())));
        QCOMPARE(style.dropShadows.size(), CLSLayerStyleAllParams::kMaxInstances);
    }

    // Copying changes the style itself: each textureFile that was copied afterwards names the copy
    // in the target folder. The two sources share the name texture.png on purpose, so the copies
    // would collide if the name alone were used.
    void saveImageForCopyPasteCopiesTextures()
    {
        vmctest::TempFolder folder;
        const QString strokeTexture = folder.write(QStringLiteral("src/texture.png"), "stroke-bytes");
        const QString patternTexture = folder.write(QStringLiteral("other/texture.png"), "pattern-bytes");
        CLSLayerStyleAllParams style;
        style.strokes.append(CLSBorderLayerStyle());
        style.strokes.last().textureFile = strokeTexture;
        style.strokes.append(CLSBorderLayerStyle()); // no texture: stays empty
        style.pattern.textureFile = patternTexture;

        const QString target = folder.file(QStringLiteral("clipboard"));
        // Textures come from the folders the renderer trusts; there is no default texture here.
        LayerStyleRender::setTextureFolders({folder.file(QStringLiteral("src")), folder.file(QStringLiteral("other"))},
                                            folder.file(QStringLiteral("no-default.png")));
        QVERIFY(style.saveImageForCopyPaste(target));
        const QString copiedStroke = style.strokes.first().textureFile;
        const QString copiedPattern = style.pattern.textureFile;
        QCOMPARE(QFileInfo(copiedStroke).absolutePath(), target);
        QCOMPARE(QFileInfo(copiedPattern).absolutePath(), target);
        QVERIFY(copiedStroke != copiedPattern); // same file name, different content
        // Reading the stroke copy after the pattern was copied shows that the second copy did not
        // overwrite the first.
        QFile stroke(copiedStroke);
        QVERIFY(stroke.open(QIODevice::ReadOnly));
        QCOMPARE(stroke.readAll(), QByteArray("stroke-bytes"));
        QVERIFY(style.strokes.last().textureFile.isEmpty());
        // The written JSON must carry the new path, because that text is what the copied style is
        // read back from.
        QVERIFY(objectOf(style.paramsToJson()).value(QStringLiteral("pattern")).toObject()
                    .value(QStringLiteral("textureFile")).toString() == copiedPattern);

        // The source does not exist, and neither does the default set above, so nothing can take
        // its place and the call has to report failure.
        style.pattern.textureFile = folder.file(QStringLiteral("missing.png"));
        QVERIFY(!style.saveImageForCopyPaste(target));
    }

    // A pasted or opened style names any file: copying it would put the file
    // into a folder the renderer trusts. Only trusted regular files of bounded
    // size are copied; the others fall back to the default texture.
    void copiedTexturesAreTrustedOnly_data()
    {
        // The named path is relative to the temporary folder. The column copied holds the bytes
        // expected in the target, which tells whether the named file or the default was used.
        QTest::addColumn<QString>("named");
        QTest::addColumn<QByteArray>("copied"); // empty: nothing copied
        QTest::newRow("trusted") << QStringLiteral("src/t.png") << QByteArray("texture-bytes");
        // An ordinary readable file, but its folder is not in the list, so the default's bytes
        // must arrive and not the file's own.
        QTest::newRow("private file elsewhere") << QStringLiteral("private/key") << QByteArray("default-bytes");
        // The folder is allowed but the file is not a regular one. Opening a FIFO for reading
        // normally waits for a writer, so an ordinary open would make this row hang instead of
        // fail.
        QTest::newRow("FIFO in a trusted folder") << QStringLiteral("src/fifo") << QByteArray("default-bytes");
        // Unlike the two rows above, no default steps in for an oversized file: the call returns
        // false and the target stays empty.
        QTest::newRow("65 MiB in a trusted folder") << QStringLiteral("src/huge.png") << QByteArray();
    }

    void copiedTexturesAreTrustedOnly()
    {
        QFETCH(QString, named);
        QFETCH(QByteArray, copied);
        vmctest::TempFolder folder;
        folder.write(QStringLiteral("src/t.png"), "texture-bytes");
        folder.write(QStringLiteral("private/key"), "secret-bytes");
        const QString fallback = folder.write(QStringLiteral("share/default.png"), "default-bytes");
        QCOMPARE(::mkfifo(QFile::encodeName(folder.file(QStringLiteral("src/fifo"))).constData(), 0600), 0);
        QFile huge(folder.file(QStringLiteral("src/huge.png")));
        // 65 << 20 is 68157440 bytes. resize() sets the length without the test having to write
        // that much data.
        QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(qint64(65) << 20));
        huge.close();
        // Only src is listed. The default lies in share, outside the list, and must still be
        // usable as the fallback.
        LayerStyleRender::setTextureFolders({folder.file(QStringLiteral("src"))}, fallback);
        CLSLayerStyleAllParams style;
        style.hasPattern = true;
        style.pattern.textureFile = folder.file(named);
        const QString target = folder.file(QStringLiteral("clipboard"));
        QCOMPARE(style.saveImageForCopyPaste(target), !copied.isEmpty());
        // entryList() is also empty for a folder that does not exist, so the failing row passes
        // whether or not the target was created.
        const QStringList files = QDir(target).entryList(QDir::Files);
        if (copied.isEmpty()) {
            QVERIFY(files.isEmpty());
            return;
        }
        // Exactly one file means that the refused source was not copied next to the default.
        QCOMPARE(files.size(), 1);
        QFile copy(QDir(target).filePath(files.first()));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), copied);
        // Even when the default was used, the style has to name the copy in the target and no
        // longer the path it was given.
        QCOMPARE(style.pattern.textureFile, copy.fileName());
    }
};

VMC_TEST_CLASS(LayerStyleParamsTest)

#include "tst_values_layerstyle.moc"
