/*
 * Compares how zopsdutil and ag-psd understand adjustment and fill layers. A node script writes a
 * sample PSD and prints its own reading as JSON; settingsOf brings our records into the same form,
 * so whole objects can be compared. The peer tests cover reading, writing back and the conversion
 * to the program's CEffectLayerParams, and are skipped without node or ag-psd. The last test needs
 * neither and checks the settings written for records that were given none.
 */
#include "LayerFixture.h"
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"

#include "framework/EffectLayerParams.h"
#include "qimageex/PsdLayerData.h"
#include "qimageex/QImageEx.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

using layerfixture::filled;

namespace adjustpeers {

// With "write" and a path the script creates the sample file; with "read" it prints a JSON array
// of layers. A failed run gives empty output, which parses to an empty array, so callers compare
// the array's size before relying on its entries.
QByteArray adjustmentsScript(const QStringList &args)
{
    return layerfixture::jsScript(QStringLiteral("adjustments.js"), args);
}

bool peerAvailable()
{
    return layerfixture::agPsdAvailable();
}

double rounded(double v)
{
    // Keeps three decimals, so tiny floating-point differences don't break the exact JSON
    // comparison: 1.49996 becomes 1.5.
    return std::round(v * 1000) / 1000;
}

QJsonArray rgb(const QColor &c)
{
    // Alpha is left out, so a difference in opacity alone goes unnoticed here.
    return QJsonArray{c.red(), c.green(), c.blue()};
}

QJsonArray curvePoints(const QList<QPoint> &points)
{
    QJsonArray out;
    for (const QPoint &p : points)
        out.append(QJsonArray{p.x(), p.y()});
    return out;
}

// A record's type and settings in the form adjustments.js prints.
QJsonObject settingsOf(const PSDLayerRecord &r)
{
    QJsonObject out{{"type", r.layerType}};
    // Stands in when the record has no settings, so the cases below need no null check and a bare
    // record reports the defaults of its type. It has to outlive the switch, because a may refer
    // to it.
    const ZO_AdjustmentData neutral;
    const ZO_AdjustmentData &a = r.adjustment() ? *r.adjustment() : neutral;
    switch (r.layerType) {
    case psd_layer_type_solid_color:
        out.insert("color", rgb(a.fillColor));
        break;
    case psd_layer_type_gradient_fill: {
        QJsonArray stops;
        // Each stop becomes red, green, blue and location in one flat array.
        for (const ZO_ColorStop &s : a.gradient.colorStops)
            stops.append(QJsonArray{s.color.red(), s.color.green(), s.color.blue(), s.location});
        out.insert("style", a.gradientType);
        out.insert("angle", a.angle);
        out.insert("scale", rounded(a.scale));
        out.insert("stops", stops);
        break;
    }
    case psd_layer_type_pattern_fill:
        out.insert("pattern", a.pattern.identifier);
        out.insert("scale", rounded(a.patternScale));
        out.insert("angle", a.patternAngle);
        break;
    case psd_layer_type_brightness_contrast:
        out.insert("brightness", a.brightness);
        out.insert("contrast", a.contrast);
        break;
    case psd_layer_type_levels: {
        // The peer leaves out the neutral records at the end.
        QList<ZO_LevelRecord> levels = a.levels;
        auto neutralRecord = [](const ZO_LevelRecord &l) {
            return l.inBlack == 0 && l.inWhite == 255 && l.outBlack == 0 && l.outWhite == 255 && l.gamma == 1.0;
        };
        // Trimming stops at the last record that differs. Neutral, changed, neutral leaves two
        // entries, so the changed one keeps its position; a list of neutral records becomes empty.
        while (!levels.isEmpty() && neutralRecord(levels.last()))
            levels.removeLast();
        QJsonArray channels;
        for (const ZO_LevelRecord &l : levels)
            channels.append(QJsonArray{l.inBlack, l.inWhite, l.outBlack, l.outWhite, rounded(l.gamma)});
        out.insert("channels", channels);
        break;
    }
    case psd_layer_type_curves: {
        // The extra list takes precedence whenever it has entries; the plain one is the fallback.
        const QList<ZO_CurveChannel> &list = a.curvesExtra.isEmpty() ? a.curves : a.curvesExtra;
        QJsonArray channels;
        for (const ZO_CurveChannel &c : list) {
            // Fills gaps with empty arrays so that a curve's position equals its channel index:
            // indexes 0 and 2 give points, [], points. This relies on the list being in ascending
            // index order.
            while (channels.size() < c.index)
                channels.append(QJsonArray());
            channels.append(curvePoints(c.points));
        }
        out.insert("channels", channels);
        break;
    }
    case psd_layer_type_exposure:
        out.insert("values", QJsonArray{rounded(a.exposure[0]), rounded(a.exposure[1]), rounded(a.exposure[2])});
        break;
    case psd_layer_type_vibrance:
        out.insert("vibrance", a.vibrance);
        out.insert("saturation", a.saturation);
        break;
    case psd_layer_type_hue_saturation: {
        QJsonArray ranges;
        // Seven numbers per range: the four limits, then hue, saturation and lightness. The
        // program's rangeData is checked in the same order further down.
        for (const ZO_HueRange &h : a.hueRanges)
            ranges.append(QJsonArray{h.limits[0], h.limits[1], h.limits[2], h.limits[3], h.hue, h.saturation,
                                     h.lightness});
        out.insert("colorize", a.colorize);
        out.insert("colorization", QJsonArray{a.colorizeHue, a.colorizeSaturation, a.colorizeLightness});
        out.insert("master", QJsonArray{a.masterHue, a.masterSaturation, a.masterLightness});
        out.insert("ranges", ranges);
        break;
    }
    case psd_layer_type_color_balance: {
        QJsonArray balance;
        for (const auto &range : a.balance)
            balance.append(QJsonArray{range[0], range[1], range[2]});
        out.insert("balance", balance);
        out.insert("preserve", a.preserveLuminosity);
        break;
    }
    case psd_layer_type_black_white: {
        QJsonArray weights;
        for (int w : a.bwWeights)
            weights.append(w);
        out.insert("weights", weights);
        break;
    }
    case psd_layer_type_posterize:
        out.insert("levels", a.posterizeLevels);
        break;
    case psd_layer_type_threshold:
        out.insert("level", a.thresholdLevel);
        break;
    case psd_layer_type_selective_color: {
        QJsonArray ranges;
        // The settings hold one array per ink, the JSON one row per colour range, so this
        // transposes them into nine rows of cyan, magenta, yellow and black.
        for (int i = 0; i < 9; ++i)
            ranges.append(QJsonArray{a.selCyan[i], a.selMagenta[i], a.selYellow[i], a.selBlack[i]});
        out.insert("absolute", a.selectiveAbsolute);
        out.insert("ranges", ranges);
        break;
    }
    default:
        // Types without a case, among them the kinds kept raw, are compared by type number alone.
        break;
    }
    return out;
}

QByteArray pair(const QJsonObject &got, const QJsonObject &want)
{
    // Puts our settings on the first line and the expected ones on the second, so a failure
    // message shows them one above the other.
    return QJsonDocument(got).toJson(QJsonDocument::Compact) + QByteArray("\n")
           + QJsonDocument(want).toJson(QJsonDocument::Compact);
}

// Types read and kept raw, never written.
bool keptRaw(int type)
{
    return type == psd_layer_type_photo_filter || type == psd_layer_type_channel_mixer
           || type == psd_layer_type_color_lookup || type == psd_layer_type_gradient_map;
}

} // namespace adjustpeers

using namespace adjustpeers;

class PsdAdjustPeersTest : public QObject
{
    Q_OBJECT

private slots:
    // ag-psd's adjustment and fill layers read by us as ag-psd reads them.
    void peerAdjustmentsAreRead()
    {
        // QSKIP leaves the test and reports it as skipped, so a machine without the peer doesn't
        // fail.
        if (!peerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("adjustments.psd"));
        // The output is not looked at; if writing fails, the read that follows delivers no layers
        // and the count check stops the test.
        adjustmentsScript({QStringLiteral("write"), file});
        const QJsonArray theirs = QJsonDocument::fromJson(adjustmentsScript({QStringLiteral("read"), file})).array();
        QCOMPARE(theirs.size(), 19);
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        // The two lists are matched by index below, so their sizes must agree first. Comparing the
        // names then shows that both sides list the layers in the same order.
        QCOMPARE(records.size(), theirs.size());
        for (int i = 0; i < records.size(); ++i) {
            const QJsonObject layer = theirs.at(i).toObject();
            QCOMPARE(records[i]->name, layer.value("name").toString());
            const QJsonObject got = settingsOf(*records[i]);
            const QJsonObject want = layer.value("settings").toObject();
            // QJsonObject equality ignores the order of insertion, so settingsOf may add its keys
            // in a different order from the script.
            QVERIFY2(got == want, pair(got, want).constData());
        }
        // The kinds without a program equivalent keep their block.
        for (const PSDLayerRecord *r : records)
            if (keptRaw(r->layerType))
                QVERIFY2(r->adjustment() && !r->adjustment()->raw.isEmpty(), qPrintable(r->name));
    }

    // What we read from ag-psd's file and write again reads in ag-psd as the
    // original does; the kinds kept raw are not written.
    void ourAdjustmentsReadByPeer()
    {
        if (!peerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("adjustments.psd"));
        adjustmentsScript({QStringLiteral("write"), original});
        const QString copy = dir.filePath(QStringLiteral("ours.psd"));
        QList<QJsonObject> written;
        {
            CZoPsdParser parser;
            QVERIFY(parser.openPsd(original));
            const QList<PSDLayerRecord *> records = parser.getLayerInfo();
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(20, 20, 4, 8, 3));
            // Layers are added in the reverse of the order in which the parser lists them. Records
            // 0, 1, 2 go in as 2, 1, 0 and are read back as 0, 1, 2, which lets written be
            // compared by index.
            for (int i = records.size() - 1; i >= 0; --i) {
                const PSDLayerRecord &r = *records[i];
                PSDLayerRecord *w = saver.addEffectLayer(r.name, psd_layer_type(r.layerType));
                QVERIFY(w);
                // Assigns the values into settings created by the new record itself. A source
                // without settings leaves the new record without them too.
                if (r.adjustment())
                    *w->createAdjustmentData() = *r.adjustment();
            }
            for (const PSDLayerRecord *r : records)
                written.append(keptRaw(r->layerType) ? QJsonObject{{"type", 0}} : settingsOf(*r));
            // The flattened image has the size of the document and is supplied before the
            // composite is set and the file saved.
            saver.addCompositeLayer(filled(20, 20, qRgb(255, 255, 255)));
            saver.setCompositeData();
            QCOMPARE(saver.save(copy), 1);
        }
        const QJsonArray peer = QJsonDocument::fromJson(adjustmentsScript({QStringLiteral("read"), copy})).array();
        // One entry is expected per source record, including the kinds kept raw.
        QCOMPARE(peer.size(), written.size());
        for (int i = 0; i < peer.size(); ++i) {
            const QJsonObject got = peer.at(i).toObject().value("settings").toObject();
            QVERIFY2(got == written[i], pair(got, written[i]).constData());
        }
        // And our reader reads our file with the settings written.
        CZoPsdParser again;
        QVERIFY(again.openPsd(copy));
        const QList<PSDLayerRecord *> back = again.getLayerInfo();
        QCOMPARE(back.size(), written.size());
        for (int i = 0; i < back.size(); ++i)
            if (!keptRaw(written[i].value("type").toInt()))
                QVERIFY2(settingsOf(*back[i]) == written[i], pair(settingsOf(*back[i]), written[i]).constData());
    }

    // The settings as the program's effect-layer JSON, read by the program's
    // own records of each kind with the values of the file.
    void adjustmentsMapToProgramRecords()
    {
        if (!peerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("adjustments.psd"));
        adjustmentsScript({QStringLiteral("write"), file});
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        QMap<int, std::shared_ptr<CEffectLayerParams>> byKind;
        for (const PSDLayerRecord *r : parser.getLayerInfo()) {
            const PsdLayerData *data = r->layerData();
            QVERIFY(data);
            if (keptRaw(r->layerType)) {
                // A kind the program has no equivalent for is reported as 0 and has no parameters
                // to parse, hence the continue.
                QCOMPARE(data->adjustKind, 0);
                continue;
            }
            // The kind is held both in the layer data and in the attached data. They must agree,
            // since the number picks the class that parses the attached JSON below.
            QVERIFY2(data->attachedData && data->attachedData->adjustKind == data->adjustKind, qPrintable(r->name));
            const QString json = data->attachedData->effectLayerParams;
            // The shared_ptr takes over the new object, which then stays alive in byKind until the
            // test ends.
            std::shared_ptr<CEffectLayerParams> p(CEffectLayerParams::create(data->adjustKind));
            QVERIFY2(p && p->fromJson(json), qPrintable(r->name + QStringLiteral(": ") + json));
            QVERIFY2(p->extra.isEmpty(), qPrintable(json));
            // Only the first layer of each kind is kept, so the values expected below belong to
            // that one. Later layers of a kind have still been parsed and checked above.
            if (!byKind.contains(data->adjustKind))
                byKind.insert(data->adjustKind, p);
        }
        // Fifteen distinct kinds, the same number as are looked up below.
        QCOMPARE(byKind.size(), 15);
        // The second argument serves only to pass a type: a null CELLevelParams pointer makes the
        // cast target CELLevelParams. The result is null if the kind is absent or its object has
        // another class. The pointer is borrowed from byKind, which must outlive it.
        auto as = [&](int kind, auto *type) { return dynamic_cast<decltype(type)>(byKind.value(kind).get()); };
        const CELLevelParams *levels = as(1000, static_cast<CELLevelParams *>(nullptr));
        QVERIFY(levels);
        QCOMPARE(levels->gamma.value(0), 1.5);
        QCOMPARE(levels->lowInput.value(0), 10);
        QCOMPARE(levels->highOutput.value(0), 250);
        QCOMPARE(levels->highInput.value(1), 200);
        // The first two entries have different gammas, 1.5 and 0.8, so mixing up the channels
        // would show.
        QCOMPARE(levels->gamma.value(1), 0.8);
        const auto *bright = as(1001, static_cast<CELBrightContrastParams *>(nullptr));
        QCOMPARE(bright->bright, 40.0);
        QCOMPARE(bright->contrast, -20.0);
        const auto *balance = as(1002, static_cast<CELColorBalanceParams *>(nullptr));
        QCOMPARE(balance->cyanShadows, 10);
        QCOMPARE(balance->magentaShadows, -20);
        QCOMPARE(balance->yellowHighlights, -50);
        QVERIFY(!balance->preserveLuminosity);
        const auto *curves = as(1003, static_cast<CELCurveParams *>(nullptr));
        QCOMPARE(curves->keyNodes.value(0), (QList<QPoint>{QPoint(0, 0), QPoint(128, 160), QPoint(255, 255)}));
        QCOMPARE(curves->keyNodes.value(1), (QList<QPoint>{QPoint(0, 20), QPoint(255, 230)}));
        QCOMPARE(as(1004, static_cast<CELPureColorParams *>(nullptr))->color, QColor(10, 200, 30));
        const auto *gradient = as(1005, static_cast<CELGradiantColorParams *>(nullptr));
        QCOMPARE(gradient->style, 1); // radial
        QCOMPARE(gradient->angle, 30);
        QCOMPARE(gradient->scale, 80);
        // Compared as text, so key order and number format count too. Colours have alpha first,
        // and positions run from 0 to 1.
        QCOMPARE(gradient->colorInfos.value("stops").toString(),
                 QStringLiteral(R"([{"color":"#ffff0000","position":0},{"color":"#ff0000ff","position":1}])"));
        QCOMPARE(gradient->colorInfos.value("endPos").toString(), QStringLiteral("0.9,0.5"));
        const auto *pattern = as(1008, static_cast<CELPatternParams *>(nullptr));
        QCOMPARE(pattern->scale, 150); // 200, as far as the program goes
        QCOMPARE(pattern->angle, 15);
        QVERIFY(pattern->textureFile.isEmpty()); // the file has no patterns
        const auto *hue = as(1006, static_cast<CELHslAdjustParams *>(nullptr));
        QVERIFY(hue->colorize);
        QCOMPARE(hue->colorizeData.value(4), -160.0);
        QCOMPARE(hue->colorizeData.value(5), 40.0);
        QCOMPARE(hue->rangeData.value(0).value(4), 12.0);
        // Four limits followed by hue, saturation and lightness. The range crosses 0 degrees, from
        // 315 by way of 345 and 15 to 45, so the limits are not in ascending order.
        QCOMPARE(hue->rangeData.value(1), (QVector<double>{315, 345, 15, 45, 5, 6, 7}));
        // No values are compared for this kind; it is enough that a record of the right class was
        // made.
        QVERIFY(as(1007, static_cast<CELReverseParams *>(nullptr)));
        QCOMPARE(as(1010, static_cast<CELPosterizeParams *>(nullptr))->level, 7);
        QCOMPARE(as(1011, static_cast<CELThresholdParams *>(nullptr))->level, 99);
        QCOMPARE(as(1012, static_cast<CELSaturationParams *>(nullptr))->vibrance, 35.0);
        QCOMPARE(as(1012, static_cast<CELSaturationParams *>(nullptr))->saturation, -10.0);
        QCOMPARE(as(1013, static_cast<CELExposureParams *>(nullptr))->exposure, 1.5);
        QCOMPARE(as(1013, static_cast<CELExposureParams *>(nullptr))->gamma, 0.75);
        const auto *selective = as(1014, static_cast<CELSelectiveColorParams *>(nullptr));
        QCOMPARE(selective->absolute, 1);
        QCOMPARE(selective->colorC.value(0), 1.0);
        // Index 8 is the last of the nine colour ranges, so together with index 0 both ends of the
        // arrays are checked.
        QCOMPARE(selective->colorK.value(8), -14.0);
        const auto *bw = as(1016, static_cast<CELBlackWhiteParams *>(nullptr));
        QCOMPARE(bw->red, 10.0);
        QCOMPARE(bw->black, 50.0); // the blue weight
        QCOMPARE(bw->magenta, 60.0);
    }

    // A record given a type but no settings is written with neutral ones.
    void neutralSettingsWhenNoneGiven()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("neutral.psd"));
        const QList<int> types{psd_layer_type_levels, psd_layer_type_curves, psd_layer_type_posterize,
                               psd_layer_type_black_white, psd_layer_type_brightness_contrast};
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(8, 8, 4, 8, 3));
            // createAdjustmentData is deliberately not called: the record has a type and nothing
            // more when it is saved.
            for (int type : types)
                QVERIFY(saver.addEffectLayer(QStringLiteral("t%1").arg(type), psd_layer_type(type)));
            saver.addCompositeLayer(filled(8, 8, qRgb(255, 255, 255)));
            saver.setCompositeData();
            QCOMPARE(saver.save(path), 1);
        }
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        QCOMPARE(records.size(), types.size());
        // Never given settings of its own; its type is changed on each pass so that settingsOf
        // yields the expected form for that type.
        PSDLayerRecord neutral;
        for (int i = 0; i < records.size(); ++i) {
            // The parser lists the layers in the reverse of the order they were added: records[0]
            // is the last type, brightness and contrast, and records[4] the first, levels.
            const int type = types[types.size() - 1 - i];
            QCOMPARE(records[i]->layerType, type);
            QVERIFY(records[i]->adjustment());
            neutral.layerType = type;
            // Curves are checked directly instead of through settingsOf, because what is expected
            // is a set of explicit identity curves.
            if (type == psd_layer_type_curves) {
                // The five channels of the mask, each the identity.
                const ZO_AdjustmentData &a = *records[i]->adjustment();
                // 31 is binary 11111, one bit for each of the five curves expected next.
                QCOMPARE(a.curveChannelMask, 31u);
                QCOMPARE(a.curvesExtra.size(), 5);
                for (const ZO_CurveChannel &c : a.curvesExtra)
                    QCOMPARE(c.points, (QList<QPoint>{QPoint(0, 0), QPoint(255, 255)}));
                continue;
            }
            QVERIFY2(settingsOf(*records[i]) == settingsOf(neutral),
                     pair(settingsOf(*records[i]), settingsOf(neutral)).constData());
        }
        // records[1] is the black and white layer. The comparison above shows only that file and
        // defaults agree; this fixes one of the weights itself.
        QCOMPARE(records[1]->adjustment()->bwWeights[5], 80);
        // settingsOf drops neutral level records from the end, so the loop can't tell how many
        // were stored. The count is therefore checked on the record itself.
        QCOMPARE(records[4]->adjustment()->levels.size(), 29);
    }
};

VMC_TEST_CLASS(PsdAdjustPeersTest)
#include "tst_psdadjustpeers.moc"
