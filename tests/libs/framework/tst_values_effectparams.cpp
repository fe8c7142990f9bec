/*
 * Checks that effect layer records survive the trip to JSON text and back.
 * CEffectLayerParams::create turns a kind number into a record, fromJson fills it and reports
 * whether the text was accepted, and toJson writes it out again, so most tests compare parsed
 * objects before and after. A record that refuses a text goes back to its defaults and does not
 * hold on to earlier values. The base class also works alone as a plain carrier, and kindOf reads
 * the kind number before a record exists.
 */
#include "JsonTestSupport.h"
#include "TestMain.h"

#include "framework/EffectLayerParams.h"

#include <QJsonDocument>
#include <QTest>

#include <memory>

// Qt Test runs each private slot as a test, except those ending in _data, which supply the rows
// for the slot of the same name. Because a Q_OBJECT class is declared in a source file, its moc
// output has to be included after it.
class EffectLayerParamsTest : public QObject
{
    Q_OBJECT

private slots:
    // The defaults test borrows these rows too, so each text must name the kind given in its row
    // and be accepted by fromJson. Values must also stand in the form toJson writes, a number as a
    // number, since the result is compared without leniency.
    void roundTrip_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("json");
        // Every key of each kind with non-default values, plus a key the record does not know.
        QTest::newRow("levels") << 1000
            << js("{'effecttype':1000,'clamp_input':true,'clamp_output':true,'gamma':[1.5,0.5,1,2,9.99], 'low_input':[1,2,3,4,5],'high_input':[250,251,252,253,254],'low_output':[10,0,0,0,0], 'high_output':[200,255,255,255,255],'x_later':'kept'}");
        QTest::newRow("bright/contrast") << 1001 << js("{'effecttype':1001,'bright':0.5,'contrast':-20}");
        QTest::newRow("colour balance") << 1002
            << js("{'effecttype':1002,'cyan_shadows':1,'cyan_midtones':2,'cyan_highlights':3,'magenta_shadows':-4, 'magenta_midtones':-5,'magenta_highlights':-6,'yellow_shadows':7,'yellow_midtones':8, 'yellow_highlights':9,'preserve_luminosity':false}");
        QTest::newRow("curves") << 1003
            << js("{'effecttype':1003,'curves':[[[0,10],[128,140],[255,240]],[[0,0],[255,255]], [[0,0],[64,80],[255,255]],[[0,0],[255,255]],[[0,0],[255,200]]]}");
        // Eight hex digits with the alpha first: 80 is the alpha, ff0010 the red, green and blue.
        QTest::newRow("colour fill") << 1004 << js("{'effecttype':1004,'color':'80ff0010'}");
        // The stops are a JSON array held as text inside a string, which is why their quotes are
        // escaped; they must come back as that string and not as a nested array.
        QTest::newRow("gradient fill") << 1005
            << js("{'effecttype':1005,'angle':45,'scale':150,'opacity':80,'style':1,'colorInfos':{'stops': '[{\\'position\\':0.2,\\'color\\':\\'#00ffff\\'}]','type':1,'beginPos':'0,0','endPos':'1,1','alpha':1}}");
        QTest::newRow("hue/saturation") << 1006
            << js("{'effecttype':1006,'colorize':true,'param_data_colorize':[0,0,360,360,30,40,-10], 'param_data_0':[0,0,360,360,5,6,7],'param_data_1':[300,340,10,40,1,2,3], 'param_data_2':[15,45,75,105,0,0,1],'param_data_3':[75,105,135,165,0,2,0], 'param_data_4':[135,165,195,225,3,0,0],'param_data_5':[195,225,255,285,0,0,-4], 'param_data_6':[255,285,315,345,-5,0,0]}");
        QTest::newRow("invert") << 1007 << js("{'effecttype':1007}");
        QTest::newRow("pattern fill") << 1008
            << js("{'effecttype':1008,'textureid':3,'angle':90,'scale':50,'texturefile':'/x/t.png', 'textureInfo':{'name':'t'}}");
        QTest::newRow("equalise") << 1009 << js("{'effecttype':1009,'later':[1,2]}");
        QTest::newRow("posterize") << 1010 << js("{'effecttype':1010,'level':8}");
        QTest::newRow("threshold") << 1011 << js("{'effecttype':1011,'level':100}");
        QTest::newRow("vibrance") << 1012 << js("{'effecttype':1012,'vibrance':10,'saturation':-5}");
        QTest::newRow("exposure") << 1013 << js("{'effecttype':1013,'exposure':1.5,'gamma':2.2}");
        QTest::newRow("selective colour") << 1014
            << js("{'effecttype':1014,'id':3,'color_c':[1,2,3,4,5,6,7,8,9],'color_m':[0,0,0,0,0,0,0,0,-100], 'color_y':[100,0,0,0,0,0,0,0,0],'color_k':[0,0,0,0,50,0,0,0,0],'absolute':1}");
        QTest::newRow("shadows/highlights") << 1015 << js("{'effecttype':1015,'shadow':30,'highlight':20}");
        QTest::newRow("black and white") << 1016
            << js("{'effecttype':1016,'red':1,'yellow':2,'green':3,'cyan':4,'black':5,'magenta':-6}");
        QTest::newRow("preset") << 2005 << js("{'effecttype':2005,'preset':2005}");
        QTest::newRow("snow") << CELSnowFilterParams::Kind << js("{'effecttype':2100,'file':'/skin/snow.bie'}");
        QTest::newRow("control warp") << CELControlTransformParams::Kind
            << js("{'effecttype':2101,'points':[[1.5,2],[3,4.25]],'snapshot':[[0,0]],'mode':true}");
    }

    void roundTrip()
    {
        QFETCH(int, kind);
        QFETCH(QString, json);

        std::unique_ptr<CEffectLayerParams> params(CEffectLayerParams::create(kind));
        QVERIFY(params);
        QCOMPARE(params->effectType(), kind);
        QVERIFY(params->fromJson(json));
        // Comparing parsed objects leaves key order and spacing out of the result. Keys without a
        // field still count: x_later in the levels row has to come back.
        QCOMPARE(objectOf(params->toJson()), objectOf(json));

        // A plain record reads only the kind and writes everything back as it came.
        CEffectLayerParams plain;
        QVERIFY(plain.fromJson(json));
        QCOMPARE(plain.effectType(), kind);
        QCOMPARE(objectOf(plain.toJson()), objectOf(json));
        QCOMPARE(CEffectLayerParams::kindOf(json), kind);
    }

    void defaultsAreStableAndMalformedTextGivesDefaults_data() { roundTrip_data(); }

    // The written defaults must read back to the identical string, so here even the order of keys
    // matters. After that, each broken text must be refused and leave exactly those defaults
    // behind.
    void defaultsAreStableAndMalformedTextGivesDefaults()
    {
        QFETCH(int, kind);
        QFETCH(QString, json);
        std::unique_ptr<CEffectLayerParams> fresh(CEffectLayerParams::create(kind));
        const QString defaults = fresh->toJson();
        QCOMPARE(objectOf(defaults).value(QStringLiteral("effecttype")).toInt(), kind);

        std::unique_ptr<CEffectLayerParams> params(CEffectLayerParams::create(kind));
        QVERIFY(params->fromJson(defaults));
        QCOMPARE(params->toJson(), defaults);

        // Cut-off JSON, an array at the top level, no text at all, a JSON null, and a kind that is
        // text but not a number. Numeric text such as '1012' does pass as a kind.
        const QStringList broken = {QStringLiteral("{\"effecttype\":"), QStringLiteral("[1,2]"), QString(),
                                    QStringLiteral("null"), QStringLiteral("{\"effecttype\":\"abc\"}")};
        for (const QString &text : broken) {
            // Refilling the record before each broken text matters: otherwise it would already
            // hold its defaults, and a failed read that left old values in place would go
            // unnoticed.
            QVERIFY(params->fromJson(json));
            QVERIFY2(!params->fromJson(text), qPrintable(text));
            QCOMPARE(params->toJson(), defaults);
            QCOMPARE(params->effectType(), kind);
        }
    }

    // Pins the concrete values that stand in for keys missing from a text. The round trips compare
    // a record with its own defaults, so they would not notice if one of these numbers changed.
    void neutralDefaults()
    {
        const CELLevelParams levels;
        QCOMPARE(levels.gamma, QVector<double>(5, 1.0));
        QCOMPARE(levels.highInput, QVector<int>(5, 255));
        QCOMPARE(CELPosterizeParams().level, 4);
        QCOMPARE(CELThresholdParams().level, 128);
        QCOMPARE(CELExposureParams().gamma, 1.0);
        const CELBlackWhiteParams bw;
        QCOMPARE(QVector<double>({bw.red, bw.yellow, bw.green, bw.cyan, bw.black, bw.magenta}),
                 QVector<double>({40, 60, 40, 60, 20, 80}));
        QCOMPARE(CELPatternParams().scale, 100);
        const CELCurveParams curves;
        QCOMPARE(curves.keyNodes.size(), 5);
        QCOMPARE(curves.keyNodes.at(4), QList<QPoint>({QPoint(0, 0), QPoint(255, 255)}));
        // A text without the kind's own keys still names the kind.
        QCOMPARE(objectOf(CELReverseParams().toJson()), objectOf(js("{'effecttype':1007}")));
    }

    void lenientReadingAndClamping_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("expected");
        QTest::newRow("number as text") << js("{'effecttype':1010,'level':'12'}") << js("{'effecttype':1010,'level':12}");
        // A number outside its limits moves to the nearest one and the text is still accepted: 1
        // becomes 2 here, and 300 becomes 255 in the next row.
        QTest::newRow("below range") << js("{'effecttype':1010,'level':1}") << js("{'effecttype':1010,'level':2}");
        QTest::newRow("above range") << js("{'effecttype':1011,'level':300}") << js("{'effecttype':1011,'level':255}");
        QTest::newRow("wrong type keeps default") << js("{'effecttype':1011,'level':[1]}")
                                                  << js("{'effecttype':1011,'level':128}");
        // kindOf has to understand the text form as well, because the record is created from its
        // result. The kind is then written back as a number.
        QTest::newRow("kind as text") << js("{'effecttype':'1012','vibrance':5}")
                                      << js("{'effecttype':1012,'vibrance':5,'saturation':0}");
        // Arrays fill from the front: [5] sets the first entry and the other eight stay 0.
        QTest::newRow("short array keeps the rest") << js("{'effecttype':1014,'color_c':[5],'absolute':'1'}")
            << js("{'effecttype':1014,'id':0,'color_c':[5,0,0,0,0,0,0,0,0],'color_m':[0,0,0,0,0,0,0,0,0], 'color_y':[0,0,0,0,0,0,0,0,0],'color_k':[0,0,0,0,0,0,0,0,0],'absolute':1}");
        QTest::newRow("six-digit colour is opaque") << js("{'effecttype':1004,'color':'#102030'}")
                                                    << js("{'effecttype':1004,'color':'ff102030'}");
        // Channel 0 has a single point and becomes the identity. In channel 1, (300,-4) is clamped
        // to (255,0), the points are put in order of x, and of the two at x = 0 the first, (0,0),
        // wins over (0,9). Channels 2 to 4 are absent and keep their default line.
        QTest::newRow("curves: bad channel is identity, missing ones stay") << js("{'effecttype':1003,'curves':[[[5,5]],[[300,-4],[0,0],[0,9]]]}")
            << js("{'effecttype':1003,'curves':[[[0,0],[255,255]],[[0,0],[255,0]],[[0,0],[255,255]], [[0,0],[255,255]],[[0,0],[255,255]]]}");
        QTest::newRow("preset without its key") << js("{'effecttype':2007}") << js("{'effecttype':2007,'preset':2007}");
    }

    void lenientReadingAndClamping()
    {
        QFETCH(QString, json);
        QFETCH(QString, expected);
        std::unique_ptr<CEffectLayerParams> params(CEffectLayerParams::create(CEffectLayerParams::kindOf(json)));
        QVERIFY(params);
        QVERIFY(params->fromJson(json));
        QCOMPARE(objectOf(params->toJson()), objectOf(expected));
    }

    // A text of another kind counts as a failed read: clampInput falls back to false, and the
    // record keeps kind 1000 and does not turn into 1001.
    void otherKindIsRefused()
    {
        CELLevelParams levels;
        levels.clampInput = true;
        QVERIFY(!levels.fromJson(js("{'effecttype':1001,'bright':3}")));
        QCOMPARE(levels.effectType(), 1000);
        QVERIFY(!levels.clampInput);
        // A text without a kind is read as the record's own kind.
        QVERIFY(levels.fromJson(js("{'clamp_output':true}")));
        QVERIFY(levels.clampOutput);
        // A preset record is not tied to one number. It takes over 2011 from the text as its own
        // kind, but refuses 1999.
        CELPresetParams preset;
        QVERIFY(preset.fromJson(js("{'effecttype':2011}")));
        QCOMPARE(preset.effectType(), 2011);
        QVERIFY(!preset.fromJson(js("{'effecttype':1999}")));
    }

    void factory()
    {
        for (int kind = 1000; kind <= 1016; ++kind) {
            std::unique_ptr<CEffectLayerParams> params(CEffectLayerParams::create(kind));
            QVERIFY(params);
            QCOMPARE(params->effectType(), kind);
        }
        // Kind 0 creates the plain record, and kindOf returns 0 when it finds no kind, so
        // create(kindOf(text)) gives a record even for garbage. Null is the answer for numbers
        // such as 999 and 2012.
        std::unique_ptr<CEffectLayerParams> plain(CEffectLayerParams::create(0));
        QVERIFY(plain);
        QVERIFY(!CEffectLayerParams::create(999));
        QVERIFY(!CEffectLayerParams::create(2012));
        QCOMPARE(CEffectLayerParams::kindOf(QStringLiteral("garbage")), 0);
        QCOMPARE(CEffectLayerParams::kindOf(QStringLiteral("{}")), 0);
    }

    void controlTransformKeepsPointsExactly()
    {
        // 0.1 + 0.2 is stored as 0.30000000000000004 and 1.0 / 3.0 has no finite decimal form, so
        // both need many digits in the text to come back unchanged.
        const QList<QPointF> points = {QPointF(0.1 + 0.2, 1.0 / 3.0), QPointF(-5.5, 1e6)};
        const CELControlTransformParams written(points, {QPointF(7, 8)}, true);
        CELControlTransformParams read;
        QVERIFY(read.fromJson(written.toJson()));
        QCOMPARE(read.points, points);
        QCOMPARE(read.snapshot, QList<QPointF>({QPointF(7, 8)}));
        QVERIFY(read.mode);
    }
};

VMC_TEST_CLASS(EffectLayerParamsTest)

#include "tst_values_effectparams.moc"
