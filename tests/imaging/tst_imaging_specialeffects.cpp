// The effect dialogs' tables and commands: which page an effect id opens, the
// focus-blur handle record and command, and the road of a stylize request.

#include "TestMain.h"

#include "imaging/effects/SpecialEffects.h"

#include <framework/KVRootObject.h>

#include <QDataStream>
#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>

using namespace SpecialEffects;

namespace {

// A complete valid set of parameters. Each row that changes it touches a single key, so a
// different result can be put down to that key. Positions are fractions of the object: x 0.5 is
// 500 on a width of 1000.
QVariantMap defaults()
{
    return {{"doFlag", "preview"}, {"shape_type", 0},   {"blur_radius", 25}, {"x", 0.5},
            {"y", 0.5},            {"radius", 0.75},    {"softness", 0.25},  {"midpoint", 0.5},
            {"aspect_ratio", 0.0}, {"rotation", 0.0}};
}

using Points = QVector<QPoint>;

} // namespace

class TestImagingSpecialEffects : public QObject
{
    Q_OBJECT

private slots:
    void dialogTable_data()
    {
        QTest::addColumn<QString>("eid");
        QTest::addColumn<QString>("page");
        QTest::addColumn<qint64>("threshold");
        QTest::newRow("frosted glass") << "e-9-2" << "KvObjectFrostedGlass.qml" << qint64(0);
        QTest::newRow("brush smudge") << "e-h-1" << "KvObjectBrushSmudge.qml" << qint64(3240000);
        QTest::newRow("coloured pencil") << "e-h-2" << "KvObjectColoredPencil.qml" << qint64(4000000);
        QTest::newRow("poster") << "e-k-1" << "KvObjectTricolorPoster.qml" << qint64(2560000);
        QTest::newRow("halftone") << "e-l-1" << "KvObjectHalftone.qml" << qint64(4000000);
        QTest::newRow("polar projection") << "e-j-2" << "KvObjectStereographicProjection.qml" << qint64(0);
        QTest::newRow("repair document") << "e-o-1" << "KvObjectRepairDocument.qml" << qint64(0);
        // This id has its page in anchorPointPanel(), so the dialog table answers it like an
        // unknown one, with an empty page and threshold 0.
        QTest::newRow("a panel id") << "e-d-4" << "" << qint64(0);
        QTest::newRow("unknown") << "e-z-9" << "" << qint64(0);
        QTest::newRow("empty") << "" << "" << qint64(0);
    }

    void dialogTable()
    {
        QFETCH(QString, eid);
        QFETCH(QString, page);
        QFETCH(qint64, threshold);
        const DialogEntry entry = specialEffectDialog(eid);
        QCOMPARE(entry.page, page);
        QCOMPARE(entry.askThreshold, threshold);
    }

    void panelGeometry_data()
    {
        QTest::addColumn<QString>("eid");
        QTest::addColumn<double>("wr");
        QTest::addColumn<double>("hr");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("radial blur") << "e-d-4" << 1.0 << 1.0 << "KvObjectRadialBlur.qml" << QRect(1200, 88, 360, 270);
        QTest::newRow("circle transform") << "e-j-1" << 1.0 << 1.0 << "KvObjectCircleTransform.qml"
                                          << QRect(1160, 88, 400, 350);
        QTest::newRow("focus blur, truncated") << "e-d-3" << 1.33 << 0.75 << "KvObjectSettingEffectFocusBlur.qml"
                                               << QRect(862, 72, 558, 405);
        QTest::newRow("e-d-7 has none") << "e-d-7" << 1.0 << 1.0 << "" << QRect();
    }

    void panelGeometry()
    {
        QFETCH(QString, eid);
        QFETCH(double, wr);
        QFETCH(double, hr);
        QFETCH(QString, page);
        QFETCH(QRect, geometry);
        const PanelEntry panel = anchorPointPanel(eid, 1920, wr, hr);
        QCOMPARE(panel.page, page);
        // An empty page means there is no panel, so the geometry is left unchecked and the empty
        // rectangle in such a row is only filler.
        if (!page.isEmpty())
            QCOMPARE(panel.geometry, geometry);
    }

    // The handle points of an object of 1000 x 800.
    void handles_data()
    {
        QTest::addColumn<QVariantMap>("change");
        QTest::addColumn<Points>("points");
        // Points are listed as top, left, bottom and right of the inner ring, then the same four
        // of the outer ring. The value none stands for a handle the shape does not have.
        const QPoint c(500, 400), none(kNoHandle, kNoHandle);
        // The outer distance is 0.75 x 500 = 375, so the top handle sits at 400 - 375 = 25. The
        // inner distance is softness times that, 0.25 x 375 = 93.75, cut to 93 before it is
        // applied: 400 - 93 = 307 and 400 + 93 = 493.
        QTest::newRow("defaults") << QVariantMap()
                                  << Points{{500, 307}, {407, 400}, {500, 493}, {593, 400},
                                            {500, 25},  {125, 400}, {500, 775}, {875, 400}};
        QTest::newRow("radius 0: all on the centre") << QVariantMap{{"radius", 0}} << Points(8, c);
        QTest::newRow("softness 0: inner on the centre")
            << QVariantMap{{"softness", 0}} << Points{c, c, c, c, {500, 25}, {125, 400}, {500, 775}, {875, 400}};
        // A negative aspect ratio takes from the width, a positive one from the height; at -1 or 1
        // the handles on that axis fall onto the centre.
        QTest::newRow("aspect -1: no outer width")
            << QVariantMap{{"aspect_ratio", -1}}
            << Points{{500, 307}, c, {500, 493}, c, {500, 25}, c, {500, 775}, c};
        QTest::newRow("aspect 1: no outer height")
            << QVariantMap{{"aspect_ratio", 1}}
            << Points{c, {407, 400}, c, {593, 400}, c, {125, 400}, c, {875, 400}};
        // A band has no handles along its own direction: the horizontal one keeps top and bottom,
        // the vertical one left and right.
        QTest::newRow("horizontal band")
            << QVariantMap{{"shape_type", 3}}
            << Points{{500, 307}, none, {500, 493}, none, {500, 25}, none, {500, 775}, none};
        QTest::newRow("vertical band")
            << QVariantMap{{"shape_type", 4}}
            << Points{none, {407, 400}, none, {593, 400}, none, {125, 400}, none, {875, 400}};
        // Handles turn clockwise on the screen, where y grows downwards: the inner top one moves
        // from (500, 307) to (593, 400). It keeps its index, so index 0 is no longer the topmost
        // point.
        QTest::newRow("turned 90 degrees")
            << QVariantMap{{"rotation", 90}}
            << Points{{593, 400}, {500, 307}, {407, 400}, {500, 493}, {875, 400}, {500, 25}, {125, 400}, {500, 775}};
    }

    void handles()
    {
        QFETCH(QVariantMap, change);
        QFETCH(Points, points);
        QVariantMap map = defaults();
        for (auto it = change.cbegin(); it != change.cend(); ++it)
            map.insert(it.key(), it.value());
        FocusBlurParams params;
        QVERIFY(readFocusBlurParams(map, params));
        FocusBlurHandleRecord record;
        // A known pattern in every byte shows afterwards which ones were left alone; in zeroed
        // memory a stray write of 0 would go unseen.
        std::memset(&record, 0xAB, sizeof record);
        computeFocusBlurHandles(1000, 800, params, record);
        for (int i = 0; i < 8; ++i) {
            QCOMPARE(QPoint(record.points[2 * i], record.points[2 * i + 1]), points[i]);
        }
        // The framework's bytes are left alone.
        QCOMPARE(record.frameworkFlag, quint8(0xAB));
        QCOMPARE(record.reserved[26], quint8(0xAB));
    }

    // The record as the framework reads it: little-endian at fixed offsets.
    void recordLayout()
    {
        FocusBlurParams params;
        QVERIFY(readFocusBlurParams(defaults(), params));
        // Values other than 0 keep these two fields from passing as memory that was never written.
        params.shape = 2;
        params.rotation = -30.5;
        FocusBlurHandleRecord record{};
        computeFocusBlurHandles(1000, 800, params, record);
        QByteArray bytes(reinterpret_cast<const char *>(&record), int(sizeof record));
        // The last double starts at byte 144 and takes 8, so 152 leaves no room for padding at the
        // end. Adding or reordering fields would move the offsets the framework reads.
        QCOMPARE(bytes.size(), 152);
        auto i32 = [&](int at) { qint32 v; std::memcpy(&v, bytes.constData() + at, 4); return qFromLittleEndian(v); };
        auto f64 = [&](int at) { double v; std::memcpy(&v, bytes.constData() + at, 8); return v; };
        QCOMPARE(i32(92), 2);
        // Fractions are stored times 5000: x 0.5 gives 2500 and radius 0.75 gives 3750. The
        // rotation is stored as it is.
        QCOMPARE(f64(96), 2500.0);   // x
        QCOMPARE(f64(104), 2500.0);  // y
        QCOMPARE(f64(112), 3750.0);  // radius
        QCOMPARE(f64(120), 1250.0);  // softness
        QCOMPARE(f64(128), 2500.0);  // midpoint
        QCOMPARE(f64(136), 0.0);     // aspect ratio
        QCOMPARE(f64(144), -30.5);   // rotation, unscaled
        QCOMPARE(quint8(bytes.at(64)), quint8(0));
    }

    // Each row spoils one key of a valid set. 1.0e300 is finite, so testing for NaN and infinity
    // alone is not enough, and shape 1.5 must be refused, not rounded to a valid shape.
    void badParameters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("NaN radius") << "radius" << QVariant(std::numeric_limits<double>::quiet_NaN());
        QTest::newRow("negative blur") << "blur_radius" << QVariant(-1.0);
        QTest::newRow("huge radius") << "radius" << QVariant(1.0e300);
        QTest::newRow("infinite x") << "x" << QVariant(std::numeric_limits<double>::infinity());
        QTest::newRow("word") << "softness" << QVariant(QStringLiteral("soft"));
        QTest::newRow("shape 7") << "shape_type" << QVariant(7);
        QTest::newRow("shape 1.5") << "shape_type" << QVariant(1.5);
    }

    void badParameters()
    {
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QVariantMap map = defaults();
        map.insert(key, value);
        FocusBlurParams params;
        QVERIFY(!readFocusBlurParams(map, params));
    }

    // A missing key is accepted and reads as 0, whereas a key with an unusable value makes the
    // whole read fail.
    void missingKeysReadAsZero()
    {
        FocusBlurParams params;
        QVERIFY(readFocusBlurParams({{"doFlag", "preview"}}, params));
        QCOMPARE(params.radius, 0.0);
        QCOMPARE(params.blurRadius, 0.0);
    }

    void focusBlurCommandBytes()
    {
        FocusBlurParams params;
        QVERIFY(readFocusBlurParams(defaults(), params));
        QDataStream in(focusBlurCommand(QStringLiteral("preview"), params));
        qint32 code = 0, shape = -1;
        QString id, action;
        in >> code >> id >> action >> shape;
        QCOMPARE(code, 20);
        QCOMPARE(id, QStringLiteral("focus_blur"));
        QCOMPARE(action, QStringLiteral("preview"));
        QCOMPARE(shape, 0);
        double v[8];
        for (double &x : v)
            in >> x;
        // The order is blur radius, x, y, radius, softness, midpoint, aspect ratio, rotation. The
        // command carries the plain fractions, not the values times 5000 of the handle record.
        QCOMPARE(QVector<double>(v, v + 8), (QVector<double>{25, 0.5, 0.5, 0.75, 0.25, 0.5, 0, 0}));
        // Extra bytes behind the known fields would change none of the values above, so only this
        // check finds them.
        QVERIFY(in.atEnd());
    }

    // stylizeRoute() returns a route and may also rewrite the action, so each row states both.
    void stylizeRoutes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("route");
        QTest::addColumn<QString>("sent");
        const int offline = int(StylizeRoute::Offline), online = int(StylizeRoute::Online),
                  nothing = int(StylizeRoute::Nothing), ignore = int(StylizeRoute::Ignore);
        // Type 9 needs a picture, and without a path the action becomes cancel. Offline the
        // request still takes its route with that cancel; online, as in the last row, the route is
        // Nothing.
        QTest::newRow("custom without a picture") << 9 << "" << "preview" << false << offline << "cancel";
        QTest::newRow("built-in preview") << 3 << "" << "preview" << false << offline << "preview";
        // A negative type is ignored and its action stays as it was.
        QTest::newRow("negative type") << -1 << "" << "confirm" << false << ignore << "confirm";
        QTest::newRow("online confirm") << 2 << "" << "confirm" << true << online << "confirm";
        QTest::newRow("online preview uploads nothing") << 2 << "" << "preview" << true << nothing << "preview";
        QTest::newRow("online cancel uploads nothing") << 2 << "" << "cancel" << true << nothing << "cancel";
        QTest::newRow("online custom without a picture") << 9 << "" << "confirm" << true << nothing << "cancel";
    }

    void stylizeRoutes()
    {
        QFETCH(int, type);
        QFETCH(QString, path);
        QFETCH(QString, action);
        QFETCH(bool, online);
        QFETCH(int, route);
        QFETCH(QString, sent);
        QCOMPARE(int(stylizeRoute(type, path, action, online, false)), route);
        // The call above takes action by reference, so this compares what it left there, not what
        // the row put in.
        QCOMPARE(action, sent);
    }

    void stylizeCommandBytes()
    {
        QDataStream in(stylizeCommand(QStringLiteral("confirm"), 9, true, QStringLiteral("/p/s.png"), 100, 0, false,
                                      4096, 4096));
        // The stream has no field names, so the reader must take the fields in exactly this order
        // and with these types. As in the focus blur command, the code, the effect's name and the
        // action come first.
        qint32 code = 0, type = 0, mix = 0, colour = 0, w = 0, h = 0;
        QString id, action, path;
        bool custom = false, background = true;
        in >> code >> id >> action >> type >> custom >> path >> mix >> colour >> background >> w >> h;
        QCOMPARE(code, 20);
        QCOMPARE(id, QStringLiteral("image_stylize"));
        QCOMPARE(type, 9);
        QVERIFY(custom);
        QCOMPARE(path, QStringLiteral("/p/s.png"));
        QCOMPARE(mix, 100);
        QVERIFY(!background);
        QCOMPARE(QSize(w, h), QSize(4096, 4096));
        QVERIFY(in.atEnd());
    }
};

VMC_TEST_CLASS(TestImagingSpecialEffects)
#include "tst_imaging_specialeffects.moc"
