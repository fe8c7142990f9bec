/*
 * Checks layer effects against ag-psd, a JavaScript PSD library run through the script effects.js,
 * and against the program's own layer-style records. Files go both ways: ag-psd writes and our
 * parser reads, then our saver writes the parsed effects again and both readers look at the copy.
 * To be compared, our effect structs are turned into the JSON form the script prints. Tests that
 * need ag-psd are skipped when it is missing; those on repeated effects and on the global light
 * build their own files and drop only their last check.
 */
#include "LayerFixture.h"
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"

#include "framework/LayerStyleParams.h"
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

namespace {

// The first argument picks what the script does: write a sample file, read its layers as JSON, or
// print the document's light.
QByteArray effectsScript(const QStringList &args)
{
    return layerfixture::jsScript(QStringLiteral("effects.js"), args);
}

bool effectsPeerAvailable()
{
    return layerfixture::agPsdAvailable();
}

QJsonArray rgb(const QColor &c)
{
    return QJsonArray{c.red(), c.green(), c.blue()};
}

// One effect in the form effects.js prints.
QJsonObject common(const char *kind, const psd_layer_effects_base &e)
{
    // Opacity is in percent and rounded to one decimal, so that 49.804 becomes 49.8 and small
    // differences in storing it do not fail a comparison.
    return QJsonObject{{"kind", QLatin1String(kind)},
                       {"enabled", e.enabled},
                       {"blend", e.blendModeKey},
                       {"opacity", qRound(e.opacity * 10) / 10.0}};
}

// Covers the kinds that share colour and size. The glows have neither angle nor distance, so those
// keys are left out for them, not written as 0.
QJsonObject shadowLike(const char *kind, const psd_layer_effects_shadow_base &e, bool withDistance, bool withAngle)
{
    QJsonObject o = common(kind, e);
    o.insert("color", rgb(e.color));
    if (withAngle)
        o.insert("angle", e.angle);
    if (withDistance)
        o.insert("distance", e.distance);
    o.insert("size", e.size);
    return o;
}

// The order of the kinds is part of the result: the lists are compared index by index, so it has
// to follow the order in which effects.js prints them. Within a kind the file's order is kept.
QJsonArray effectsAsPeerJson(const psd_layer_effects &fx)
{
    QJsonArray out;
    for (const auto &e : fx.dropShadows)
        out.append(shadowLike("dropShadow", e, true, true));
    for (const auto &e : fx.innerShadows)
        out.append(shadowLike("innerShadow", e, true, true));
    for (const auto &e : fx.outerGlows)
        out.append(shadowLike("outerGlow", e, false, false));
    for (const auto &e : fx.innerGlows)
        out.append(shadowLike("innerGlow", e, false, false));
    for (const auto &e : fx.colorOverlays) {
        QJsonObject o = common("colorOverlay", e);
        o.insert("color", rgb(e.color));
        out.append(o);
    }
    for (const auto &e : fx.gradientOverlays) {
        QJsonObject o = common("gradientOverlay", e);
        o.insert("angle", e.angle);
        out.append(o);
    }
    for (const auto &e : fx.patternOverlays)
        out.append(common("patternOverlay", e));
    for (const auto &e : fx.strokes) {
        QJsonObject o = common("stroke", e);
        o.insert("color", rgb(e.color));
        o.insert("size", e.size);
        out.append(o);
    }
    // A bevel does not go through common(): it has separate blend modes and opacities for
    // highlight and shadow, so there is no single value to print.
    for (const auto &e : fx.bevels)
        out.append(QJsonObject{{"kind", "bevel"}, {"enabled", e.enabled}, {"angle", e.angle}, {"size", e.size}});
    for (const auto &e : fx.satins)
        out.append(shadowLike("satin", e, true, true));
    return out;
}

// Fields effects.js prints as null are not set by ag-psd; left out of both.
QJsonObject withoutNulls(const QJsonObject &o)
{
    QJsonObject out;
    for (auto it = o.begin(); it != o.end(); ++it)
        if (!it.value().isNull())
            out.insert(it.key(), it.value());
    return out;
}

} // namespace

class PsdEffectPeersTest : public QObject
{
    Q_OBJECT

private slots:
    // ag-psd's ten effect kinds read by us as ag-psd reads them.
    void peerEffectsAreRead()
    {
        if (!effectsPeerAvailable())
            QSKIP("node or ag-psd is not installed");
        // The file lives in a temporary directory that is removed with the test, so nothing is
        // left behind when a check fails and returns early.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("effects.psd"));
        effectsScript({QStringLiteral("write"), file});
        const QJsonArray theirs = QJsonDocument::fromJson(effectsScript({QStringLiteral("read"), file})).array();
        // The sample has ten layers, each for one kind of effect. The count is checked first
        // because an error in the script would give an empty array and the loop below would then
        // check nothing.
        QCOMPARE(theirs.size(), 10);
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        QCOMPARE(records.size(), theirs.size());
        for (int i = 0; i < records.size(); ++i) {
            const PSDLayerRecord &r = *records[i];
            const QJsonObject layer = theirs.at(i).toObject();
            // Both readers list the layers in the same order, so index i means the same layer; the
            // name confirms it.
            QCOMPARE(r.name, layer.value("name").toString());
            QVERIFY2(r.layerStyle(), qPrintable(r.name));
            QVERIFY(!r.effectsDescriptor.isEmpty());
            const QJsonArray ours = effectsAsPeerJson(*r.layerStyle());
            const QJsonArray peer = layer.value("effects").toArray();
            QCOMPARE(ours.size(), peer.size());
            for (int k = 0; k < ours.size(); ++k) {
                // Only the keys that ag-psd set are compared, so got is built from the keys of
                // want. A key our side lacks gives an undefined value, which insert() does not
                // store, so the objects differ and the check fails.
                const QJsonObject want = withoutNulls(peer.at(k).toObject());
                QJsonObject got;
                const QJsonObject all = ours.at(k).toObject();
                for (auto it = want.begin(); it != want.end(); ++it)
                    got.insert(it.key(), all.value(it.key()));
                // Puts our object and the peer's on two lines for the failure message.
                const QByteArray both = QJsonDocument(got).toJson(QJsonDocument::Compact) + QByteArray("\n")
                                        + QJsonDocument(want).toJson(QJsonDocument::Compact);
                QVERIFY2(got == want, both.constData());
            }
        }
        // What is particular to some kinds.
        const psd_layer_effects &gradient = *records[5]->layerStyle();
        // value(0) gives a default effect when the list is empty, so a missing effect fails the
        // comparison and does not read past the list. The stop at index 1 is used directly, which
        // the size check before it makes valid.
        QCOMPARE(gradient.gradientOverlays.value(0).style, 1); // radial
        QCOMPARE(gradient.gradientOverlays.value(0).scale, 80.0);
        QVERIFY(gradient.gradientOverlays.value(0).reverse);
        QCOMPARE(gradient.gradientOverlays.value(0).gradient.colorStops.size(), 2);
        QCOMPARE(gradient.gradientOverlays.value(0).gradient.colorStops[1].color, QColor(0, 0, 255));
        QCOMPARE(gradient.gradientOverlays.value(0).gradient.colorStops[1].location, 1.0);
        QCOMPARE(gradient.gradientOverlays.value(0).gradient.opacityStops.value(1).opacity, 50.0);
        QCOMPARE(records[6]->layerStyle()->patternOverlays.value(0).pattern.identifier, QStringLiteral("pattern-id-1"));
        QCOMPARE(records[6]->layerStyle()->patternOverlays.value(0).scale, 150.0);
        QCOMPARE(records[7]->layerStyle()->strokes.value(0).position, 1); // inside
        const psd_layer_effects_bevel_emboss bevel = records[8]->layerStyle()->bevels.value(0);
        QCOMPARE(bevel.style, 2);     // emboss
        QCOMPARE(bevel.technique, 1); // chisel hard
        QCOMPARE(bevel.direction, 1); // down
        QCOMPARE(bevel.depth, 250.0);
        QCOMPARE(bevel.altitude, 40.0);
        QCOMPARE(bevel.highlightOpacity, 50.0);
        QCOMPARE(bevel.shadowBlendModeKey, QStringLiteral("Mltp"));
        QCOMPARE(records[3]->layerStyle()->innerGlows.value(0).source, 0); // centre
        QCOMPARE(records[3]->layerStyle()->innerGlows.value(0).technique, 1); // precise
        QVERIFY(!records[9]->layerStyle()->satins.value(0).invert);
    }

    // The effects as the program's layer-style JSON, read by the program's
    // own records with the values of the file.
    void effectsMapToProgramStyles()
    {
        if (!effectsPeerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("effects.psd"));
        effectsScript({QStringLiteral("write"), file});
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        QCOMPARE(records.size(), 10);
        QList<CLSLayerStyleAllParams> styles;
        for (const PSDLayerRecord *r : records) {
            // The program's style is reached through two pointers, both checked here so that a
            // layer without it fails with its name.
            QVERIFY2(r->layerData() && r->layerData()->attachedData, qPrintable(r->name));
            CLSLayerStyleAllParams p;
            QVERIFY2(p.jsonToParams(r->layerData()->attachedData->layerStyleData), qPrintable(r->name));
            QVERIFY(p.extra.isEmpty());
            styles.append(p);
        }
        const CLSDropShadowLayerStyle drop = styles[0].dropShadows.value(0);
        QVERIFY(drop.enable);
        QCOMPARE(drop.blendMode, QStringLiteral("Multiply"));
        QCOMPARE(drop.opacity, 60);
        // The colours are hex forms of the file's numbers: 0a 14 1e is 10, 20, 30. Further down,
        // 0c 22 38 is 12, 34, 56 and c8 64 00 is 200, 100, 0.
        QCOMPARE(drop.fillColor, QStringLiteral("#0a141e"));
        QCOMPARE(drop.angle, 45);
        QCOMPARE(drop.distance, 7);
        QCOMPARE(drop.size, 9);
        QCOMPARE(drop.noise, 10);
        // The program's angle is kept from 0 up, so a negative one has 360 added: 360 - 30 = 330.
        QCOMPARE(styles[1].innerShadows.value(0).angle, 330); // -30
        // The outer glow is a single record with a flag, not a list, so the flag is what tells a
        // layer with a glow from one without.
        QVERIFY(styles[2].hasOuterGrow && !styles[0].hasOuterGrow);
        QCOMPARE(styles[2].outerGrow.size, 11);
        QCOMPARE(styles[2].outerGrow.blendMode, QStringLiteral("Screen"));
        QCOMPARE(styles[3].innerGrow.source, 0);
        QCOMPARE(styles[4].colorOverlays.value(0).fillColor, QStringLiteral("#0c2238"));
        QCOMPARE(styles[4].colorOverlays.value(0).blendMode, QStringLiteral("Overlay"));
        const CLSGradientParams gradient = styles[5].gradientOverlays.value(0).gradient;
        QCOMPARE(gradient.type, 1); // radial
        // Reversed: blue, half transparent, first.
        QCOMPARE(gradient.stops, QStringLiteral(R"([{"color":"#800000ff","position":0},{"color":"#ffff0000","position":1}])"));
        // A radial gradient begins at the centre, in fractions of the layer. The scale of 80
        // percent shortens the half width: 0.5 + 0.8 * 0.5 = 0.9.
        QCOMPARE(gradient.beginPos, QStringLiteral("0.5,0.5"));
        QCOMPARE(gradient.endPos, QStringLiteral("0.9,0.5"));
        QVERIFY(styles[6].hasPattern);
        QCOMPARE(styles[6].pattern.scale, 150);
        QCOMPARE(styles[7].strokes.value(0).style, 1);
        QCOMPARE(styles[7].strokes.value(0).size, 4);
        QCOMPARE(styles[7].strokes.value(0).fillColor, QStringLiteral("#c86400"));
        const CLSBevelLayerStyle bevel = styles[8].bevel;
        QCOMPARE(bevel.style, 2);
        QCOMPARE(bevel.method, 1);
        QCOMPARE(bevel.depth, 250);
        QCOMPARE(bevel.direction, 1);
        QCOMPARE(bevel.angle, 60);
        QCOMPARE(bevel.altitude, 40);
        QCOMPARE(bevel.highlightOpacity, 50);
        QVERIFY(!styles[9].satin.invert);
        QCOMPARE(styles[9].satin.angle, 19);
        // Written by us and read again, the records map to the same JSON.
        const QString copy = dir.filePath(QStringLiteral("ours.psd"));
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(20, 20, 4, 8, 3));
            // The saver takes layers from the top and the parser lists them from the bottom, so
            // going backwards keeps the order and the indices match again below.
            for (int i = records.size() - 1; i >= 0; --i) {
                // The layers get empty images, since only their styles are compared.
                PSDLayerRecord *w = saver.addImageLayer(records[i]->name, QPoint(0, 0), QImageEx());
                // addLayerStyle() must come first: layerStyle() is dereferenced right after and is
                // null for a layer without a style.
                w->addLayerStyle();
                *w->layerStyle() = *records[i]->layerStyle();
            }
            QCOMPARE(saver.save(copy), 1);
        }
        CZoPsdParser again;
        QVERIFY(again.openPsd(copy));
        const QList<PSDLayerRecord *> back = again.getLayerInfo();
        QCOMPARE(back.size(), records.size());
        // Comparing the JSON as a whole also covers fields that the single checks above do not
        // name, so a value lost in writing shows here.
        for (int i = 0; i < back.size(); ++i)
            QCOMPARE(back[i]->layerData()->attachedData->layerStyleData,
                     records[i]->layerData()->attachedData->layerStyleData);
    }

    // ag-psd's file through our reader and our writer reads in ag-psd as the
    // original does: every effect written with the values read.
    void ourEffectsReadByPeer()
    {
        if (!effectsPeerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("effects.psd"));
        effectsScript({QStringLiteral("write"), original});
        const QString copy = dir.filePath(QStringLiteral("ours.psd"));
        {
            CZoPsdParser parser;
            QVERIFY(parser.openPsd(original));
            // Reading the effects needs only openPsd(), as in the tests above. This test also
            // copies the layers' pixels and the composite, so the data is read before they are
            // asked for.
            parser.startReadData(true);
            const QList<PSDLayerRecord *> records = parser.getLayerInfo();
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(20, 20, 4, 8, 3));
            // Added from the top.
            for (int i = records.size() - 1; i >= 0; --i) {
                QImageEx *image = parser.getLayerImage(records[i]->layerKey);
                QVERIFY(image);
                // The image's own offset is passed on, so each layer keeps its place in the copy.
                PSDLayerRecord *written = saver.addImageLayer(records[i]->name, image->offset(), *image);
                QVERIFY(written);
                QVERIFY(records[i]->layerStyle());
                written->addLayerStyle();
                *written->layerStyle() = *records[i]->layerStyle();
            }
            // The composite is handed over after the last layer, followed by setCompositeData(),
            // and both come before save().
            saver.addCompositeLayer(*parser.compositeImage);
            saver.setCompositeData();
            QCOMPARE(saver.save(copy), 1);
        }
        const QByteArray theirs = effectsScript({QStringLiteral("read"), original});
        const QByteArray again = effectsScript({QStringLiteral("read"), copy});
        // Without this check, a script that failed on both files would give two empty arrays, and
        // they would compare equal.
        QVERIFY(!theirs.isEmpty());
        const QJsonArray before = QJsonDocument::fromJson(theirs).array();
        const QJsonArray after = QJsonDocument::fromJson(again).array();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            const QByteArray both = QJsonDocument(after.at(i).toObject()).toJson(QJsonDocument::Compact) + QByteArray("\n")
                                    + QJsonDocument(before.at(i).toObject()).toJson(QJsonDocument::Compact);
            // Here whole layers are compared, nulls included: both sides come from the same
            // script, so a field it leaves null has to be null in both.
            QVERIFY2(after.at(i) == before.at(i), both.constData());
        }

        // And our reader reads our file as it read the original.
        CZoPsdParser a;
        // This second comparison needs no script output. It goes through effectsAsPeerJson, so it
        // covers the fields listed there, with opacity to one decimal.
        CZoPsdParser b;
        QVERIFY(a.openPsd(original));
        QVERIFY(b.openPsd(copy));
        const QList<PSDLayerRecord *> ra = a.getLayerInfo();
        const QList<PSDLayerRecord *> rb = b.getLayerInfo();
        QCOMPARE(ra.size(), rb.size());
        for (int i = 0; i < ra.size(); ++i)
            QCOMPARE(effectsAsPeerJson(*rb[i]->layerStyle()), effectsAsPeerJson(*ra[i]->layerStyle()));
    }

    // Several effects of one kind go to the full list as well, and a
    // container or effect not present writes nothing.
    void repeatedAndAbsentEffects()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("multi.psd"));
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(8, 8, 4, 8, 3));
            QImage pixels(4, 4, QImage::Format_ARGB32);
            pixels.fill(qRgba(1, 2, 3, 255));
            PSDLayerRecord *two = saver.addImageLayer(QStringLiteral("two shadows"), QPoint(0, 0), QImageEx(pixels));
            two->addLayerStyle();
            // The first shadow uses the document's light and so sets it to 30. The second keeps
            // its own angle: if it were written as using the light too, it would read back as 30
            // and not 150.
            psd_layer_effects_drop_shadow first;
            first.angle = 30;
            psd_layer_effects_drop_shadow second;
            second.angle = 150;
            second.useGlobalLight = false;
            // Enabled and present are different things: a disabled effect is written and reads
            // back as disabled, while one that is not present is not written at all.
            second.enabled = false;
            psd_layer_effects_drop_shadow absent;
            absent.present = false;
            two->layerStyle()->dropShadows = {first, second, absent};
            PSDLayerRecord *none = saver.addImageLayer(QStringLiteral("not present"), QPoint(0, 0), QImageEx(pixels));
            none->addLayerStyle();
            // The container's flag wins over its contents: the colour overlay appended next must
            // not reach the file.
            none->layerStyle()->present = false;
            none->layerStyle()->colorOverlays.append(psd_layer_effects_color_overlay());
            PSDLayerRecord *removed = saver.addImageLayer(QStringLiteral("removed"), QPoint(0, 0), QImageEx(pixels));
            removed->addLayerStyle();
            // Adding a style and taking it away again must leave the layer as if it never had one,
            // both in memory and in the saved file.
            removed->deleteLayerStyle();
            QVERIFY(!removed->layerStyle());
            saver.addCompositeLayer(QImageEx(pixels));
            saver.setCompositeData();
            QCOMPARE(saver.save(path), 1);
        }
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        QCOMPARE(records.size(), 3);
        // The parser lists from the bottom, so the order is reversed: 0 is "removed", 1 is "not
        // present" and 2 is "two shadows".
        QVERIFY(!records[0]->layerStyle());
        QVERIFY(!records[1]->layerStyle());
        const psd_layer_effects *fx = records[2]->layerStyle();
        QVERIFY(fx);
        QCOMPARE(fx->dropShadows.size(), 2);
        QCOMPARE(fx->dropShadows[0].angle, 30.0);
        QVERIFY(fx->dropShadows[0].enabled);
        QCOMPARE(fx->dropShadows[1].angle, 150.0);
        QVERIFY(!fx->dropShadows[1].enabled);
        // The file was made by our own saver, so everything above runs without node. Only this
        // count by ag-psd depends on it.
        if (effectsPeerAvailable()) {
            const QJsonArray peer = QJsonDocument::fromJson(effectsScript({QStringLiteral("read"), path})).array();
            QCOMPARE(peer.at(2).toObject().value("effects").toArray().size(), 2);
        }
    }

    // The document's light is the angle of the first effect using it, and
    // effects using it read with that angle; without effects none is written.
    void globalLight()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("light.psd"));
        const QString plain = dir.filePath(QStringLiteral("plain.psd"));
        QImage pixels(4, 4, QImage::Format_ARGB32);
        pixels.fill(qRgba(1, 2, 3, 255));
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(8, 8, 4, 8, 3));
            PSDLayerRecord *top = saver.addImageLayer(QStringLiteral("top"), QPoint(0, 0), QImageEx(pixels));
            top->addLayerStyle();
            // The satin has its own light, so it must be passed over when the document's light is
            // chosen. The next effect that uses the light, the shadow with 45, then sets it.
            psd_layer_effects_satin own;
            own.useGlobalLight = false;
            own.angle = 19;
            psd_layer_effects_drop_shadow lit;
            lit.angle = 45;
            top->layerStyle()->satins = {own};
            top->layerStyle()->dropShadows = {lit};
            PSDLayerRecord *below = saver.addImageLayer(QStringLiteral("below"), QPoint(0, 0), QImageEx(pixels));
            below->addLayerStyle();
            // Both effects of this layer use the document's light but ask for 90 and 10. They come
            // second, so their angles are given up and both read back as 45. The bevel's altitude
            // of 40 survives and becomes the document's.
            psd_layer_effects_inner_shadow other;
            other.angle = 90;
            psd_layer_effects_bevel_emboss bevel;
            bevel.angle = 10;
            bevel.altitude = 40;
            below->layerStyle()->innerShadows = {other};
            below->layerStyle()->bevels = {bevel};
            PSDLayerRecord *bottom = saver.addImageLayer(QStringLiteral("own light"), QPoint(0, 0), QImageEx(pixels));
            bottom->addLayerStyle();
            // With its own light this shadow neither changes the document's angle nor takes it
            // over: it reads back with 30.
            psd_layer_effects_drop_shadow unlit;
            unlit.useGlobalLight = false;
            unlit.angle = 30;
            bottom->layerStyle()->dropShadows = {unlit};
            saver.addCompositeLayer(QImageEx(pixels));
            saver.setCompositeData();
            QCOMPARE(saver.save(path), 1);
            // A second document without any effects, to check that no light is written for it.
            CZoPsdSaver none;
            QVERIFY(none.newPsd(8, 8, 4, 8, 3));
            none.addImageLayer(QStringLiteral("plain"), QPoint(0, 0), QImageEx(pixels));
            QCOMPARE(none.save(plain), 1);
        }
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        QCOMPARE(records.size(), 3);
        const psd_layer_effects &below = *records[1]->layerStyle();
        const psd_layer_effects &top = *records[2]->layerStyle();
        // The program's layer style takes the switch and angle of the first
        // effect with an angle.
        const struct { int record; bool enable; int angle; } programLight[] = {{0, false, 120}, {1, true, 45}, {2, true, 45}};
        // For the layer with its own light the switch is off and the expected angle is 120,
        // neither the shadow's 30 nor the document's 45. The shadow's own angle is checked
        // separately below.
        for (const auto &row : programLight) {
            CLSLayerStyleAllParams p;
            QVERIFY(p.jsonToParams(records[row.record]->layerData()->attachedData->layerStyleData));
            QCOMPARE(p.globalLightEnable, row.enable);
            QCOMPARE(p.globalLightAngle, row.angle);
        }
        QCOMPARE(records[0]->layerStyle()->dropShadows.value(0).angle, 30.0);
        QCOMPARE(top.dropShadows.value(0).angle, 45.0);
        QCOMPARE(top.satins.value(0).angle, 19.0);
        // These two checks tell a shared light from a stored angle: 45 can only have come from the
        // other layer's shadow.
        QCOMPARE(below.innerShadows.value(0).angle, 45.0);
        QCOMPARE(below.bevels.value(0).angle, 45.0);
        QCOMPARE(below.bevels.value(0).altitude, 40.0);
        if (effectsPeerAvailable()) {
            // The extra parentheses around the expected object are needed because the commas in
            // its braces would otherwise split the macro's arguments. For the file without
            // effects, null stands for a light that is not there, which differs from an angle of
            // 0.
            QCOMPARE(QJsonDocument::fromJson(effectsScript({QStringLiteral("light"), path})).object(),
                     (QJsonObject{{"angle", 45}, {"altitude", 40}}));
            QCOMPARE(QJsonDocument::fromJson(effectsScript({QStringLiteral("light"), plain})).object(),
                     (QJsonObject{{"angle", QJsonValue::Null}, {"altitude", QJsonValue::Null}}));
        }
    }
};

// The class is declared in a .cpp file, so the moc output for Q_OBJECT has to be included at the
// end, after the full class definition.
VMC_TEST_CLASS(PsdEffectPeersTest)
#include "tst_psdeffectpeers.moc"
