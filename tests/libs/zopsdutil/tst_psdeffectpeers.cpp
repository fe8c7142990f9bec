#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs tests/js/effects.js; its standard output, or empty on failure.
QByteArray effectsScript(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("node"), QStringList{QStringLiteral(ZOPSD_JS_DIR "/effects.js")} + args);
    if (!p.waitForStarted(30000) || !p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        qWarning("%s", p.readAllStandardError().constData());
        return QByteArray();
    }
    return p.readAllStandardOutput();
}

bool effectsPeerAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("node")).isEmpty()
           && QFileInfo::exists(QStringLiteral(ZOPSD_JS_DIR "/node_modules/ag-psd/package.json"));
}

QJsonArray rgb(const QColor &c)
{
    return QJsonArray{c.red(), c.green(), c.blue()};
}

// One effect in the form effects.js prints.
QJsonObject common(const char *kind, const psd_layer_effects_base &e)
{
    return QJsonObject{{"kind", QLatin1String(kind)},
                       {"enabled", e.enabled},
                       {"blend", e.blendModeKey},
                       {"opacity", qRound(e.opacity * 10) / 10.0}};
}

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
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("effects.psd"));
        effectsScript({QStringLiteral("write"), file});
        const QJsonArray theirs = QJsonDocument::fromJson(effectsScript({QStringLiteral("read"), file})).array();
        QCOMPARE(theirs.size(), 10);
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        QCOMPARE(records.size(), theirs.size());
        for (int i = 0; i < records.size(); ++i) {
            const PSDLayerRecord &r = *records[i];
            const QJsonObject layer = theirs.at(i).toObject();
            QCOMPARE(r.name, layer.value("name").toString());
            QVERIFY2(r.layerStyle(), qPrintable(r.name));
            QVERIFY(!r.effectsDescriptor.isEmpty());
            const QJsonArray ours = effectsAsPeerJson(*r.layerStyle());
            const QJsonArray peer = layer.value("effects").toArray();
            QCOMPARE(ours.size(), peer.size());
            for (int k = 0; k < ours.size(); ++k) {
                const QJsonObject want = withoutNulls(peer.at(k).toObject());
                QJsonObject got;
                const QJsonObject all = ours.at(k).toObject();
                for (auto it = want.begin(); it != want.end(); ++it)
                    got.insert(it.key(), all.value(it.key()));
                const QByteArray both = QJsonDocument(got).toJson(QJsonDocument::Compact) + QByteArray("\n")
                                        + QJsonDocument(want).toJson(QJsonDocument::Compact);
                QVERIFY2(got == want, both.constData());
            }
        }
        // What is particular to some kinds.
        const psd_layer_effects &gradient = *records[5]->layerStyle();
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
};

VMC_TEST_CLASS(PsdEffectPeersTest)
#include "tst_psdeffectpeers.moc"
