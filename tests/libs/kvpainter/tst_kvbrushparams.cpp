/*
 * Checks the brush parameter map of a controller: what it holds at the start, how written values
 * are converted, limited or ignored, and whether a brush can be saved and put back. The tests
 * write through brushCommand, whose last argument names the action, and read the result with
 * getBrushParams. Each test function run makes a fresh controller, so values set in one table row
 * do not reach the next. The data functions hold the rules as rows, and the functions of the same
 * name without "_data" apply them.
 */
#include "KvTestSupport.h"

#include <limits>

using namespace kvtest;

class TestKvBrushParams : public QObject
{
    Q_OBJECT

private:
    // The folder is a member, so it outlives the controllers, which are locals of the test
    // functions.
    vmctest::TempFolder m_temp;

    Controller make() { return loadedController(m_temp.file(QStringLiteral("painter"))); }

private slots:
    void defaults()
    {
        Controller c = make();
        QVERIFY(c);
        const QVariantMap p = c->getBrushParams();
        const QVariantMap expected = {
            {"radius", 20.0},          {"opacity", 1.0},          {"flow", 1.0},
            {"spacing", 0.1},          {"hardness", 0.8},         {"color", QColor(Qt::black)},
            {"eraserMode", false},     {"preserve_alpha", false}, {"disable_pressure", false},
            {"clone_interrupt", false}, {"clone_source", false},  {"compositeOp", "normal"},
            {"paintopid", "pixel"},    {"Filter/id", ""},         {"kpp_file", ""},
            {"current_kpp_file", ""},  {"preset_name", ""},
            {"filterconfig", QVariantMap{{"horizRadius", 10}, {"vertRadius", 10}, {"halfSize", 11.0},
                                         {"amount", 3.5}, {"threshold", 0}, {"lightnessOnly", false}}}};
        // The keys of a QVariantMap come out sorted, so this comparison finds both missing and
        // extra parameters. The loop after it then names the key whose value is wrong.
        QCOMPARE(p.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(sameValue(p.value(it.key()), it.value()), qPrintable(it.key()));
    }

    // A row gives the parameters set beforehand, the key, the value written to it and what must be
    // read back. An empty first map means that the defaults apply.
    void set_data()
    {
        QTest::addColumn<QVariantMap>("before");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("expected");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        const QVariantMap none;

        // Whatever type is written, the radius reads back as a double; sameValue would reject an
        // int 35 here.
        QTest::newRow("radius int") << none << "radius" << QVariant(35) << QVariant(35.0);
        QTest::newRow("radius text") << none << "radius" << QVariant("42.5") << QVariant(42.5);
        QTest::newRow("radius spaced text") << none << "radius" << QVariant(" 12 ") << QVariant(12.0);
        // Numbers out of range are moved to the nearest limit, 0.5 or 3000, and not refused.
        QTest::newRow("radius below") << none << "radius" << QVariant(0.1) << QVariant(0.5);
        QTest::newRow("radius above") << none << "radius" << QVariant(5000) << QVariant(3000.0);
        QTest::newRow("radius NaN") << none << "radius" << QVariant(nan) << QVariant(20.0);
        // Infinity is not treated as a very large number: the result is the old 20 and not the
        // limit of 3000. NaN is ignored in the same way.
        QTest::newRow("radius inf text") << none << "radius" << QVariant("inf") << QVariant(20.0);
        // A bool is no number here. Converted, it would give a radius of 1, but the old 20 stays.
        QTest::newRow("radius bool") << none << "radius" << QVariant(true) << QVariant(20.0);
        QTest::newRow("radius list") << none << "radius" << QVariant(QVariantList{1}) << QVariant(20.0);
        QTest::newRow("radius word") << none << "radius" << QVariant("big") << QVariant(20.0);

        QTest::newRow("color QColor") << none << "color" << QVariant(QColor(Qt::red)) << QVariant(QColor(Qt::red));
        // With eight digits the first pair is the alpha: 0x80 is 128, so this is red at about half
        // opacity.
        QTest::newRow("color #AARRGGBB") << none << "color" << QVariant("#80ff0000") << QVariant(QColor(255, 0, 0, 128));
        QTest::newRow("color #RRGGBB") << none << "color" << QVariant("#00ff00") << QVariant(QColor(0, 255, 0));
        QTest::newRow("color svg name") << none << "color" << QVariant("steelblue") << QVariant(QColor(70, 130, 180));
        // Text that names no colour leaves the current one in place; black is the default from the
        // first test.
        QTest::newRow("color invalid") << none << "color" << QVariant("notacolor") << QVariant(QColor(Qt::black));
        QTest::newRow("color number") << none << "color" << QVariant(42) << QVariant(QColor(Qt::black));

        QTest::newRow("opacity") << none << "opacity" << QVariant(0.5) << QVariant(0.5);
        QTest::newRow("opacity text") << none << "opacity" << QVariant("0.25") << QVariant(0.25);
        QTest::newRow("opacity below") << none << "opacity" << QVariant(-1) << QVariant(0.0);
        QTest::newRow("opacity above") << none << "opacity" << QVariant(2) << QVariant(1.0);
        QTest::newRow("opacity inf") << none << "opacity" << QVariant(inf) << QVariant(1.0);
        // Flow stops at 0.01 and cannot become zero, unlike opacity, which goes down to 0.0.
        QTest::newRow("flow zero") << none << "flow" << QVariant(0) << QVariant(0.01);
        QTest::newRow("flow") << none << "flow" << QVariant(0.5) << QVariant(0.5);
        // Together with the next row this fixes the range of spacing at 0.02 to 10.
        QTest::newRow("spacing below") << none << "spacing" << QVariant(0.001) << QVariant(0.02);
        QTest::newRow("spacing above") << none << "spacing" << QVariant(50) << QVariant(10.0);
        QTest::newRow("hardness above") << none << "hardness" << QVariant(1.5) << QVariant(1.0);
        QTest::newRow("hardness text") << none << "hardness" << QVariant("0.3") << QVariant(0.3);

        QTest::newRow("eraser bool") << none << "eraserMode" << QVariant(true) << QVariant(true);
        // Letter case does not matter in the text form of a bool, as the row with "False" also
        // shows.
        QTest::newRow("eraser TRUE") << none << "eraserMode" << QVariant("TRUE") << QVariant(true);
        QTest::newRow("eraser text 1") << none << "eraserMode" << QVariant("1") << QVariant(true);
        QTest::newRow("eraser number") << none << "eraserMode" << QVariant(2) << QVariant(true);
        // Starts from true because the default is already false; otherwise a value that was
        // ignored would look like one that was applied.
        QTest::newRow("eraser False") << QVariantMap{{"eraserMode", true}} << "eraserMode" << QVariant("False")
                                      << QVariant(false);
        QTest::newRow("eraser zero") << QVariantMap{{"eraserMode", true}} << "eraserMode" << QVariant(0.0)
                                     << QVariant(false);
        QTest::newRow("eraser yes") << QVariantMap{{"eraserMode", true}} << "eraserMode" << QVariant("yes")
                                    << QVariant(true);
        QTest::newRow("eraser NaN") << QVariantMap{{"eraserMode", true}} << "eraserMode" << QVariant(nan)
                                    << QVariant(true);
        QTest::newRow("preserve alpha") << none << "preserve_alpha" << QVariant("true") << QVariant(true);
        QTest::newRow("disable pressure") << none << "disable_pressure" << QVariant(1) << QVariant(true);
        QTest::newRow("clone interrupt") << none << "clone_interrupt" << QVariant("true") << QVariant(true);

        QTest::newRow("composite") << none << "compositeOp" << QVariant("multiply") << QVariant("multiply");
        QTest::newRow("composite spaced") << none << "compositeOp" << QVariant("darker color")
                                          << QVariant("darker color");
        // Starts from "multiply" to tell two outcomes apart: an unknown name falls back to
        // "normal", while a value that is not text, two rows on, keeps "multiply".
        QTest::newRow("composite unknown") << QVariantMap{{"compositeOp", "multiply"}} << "compositeOp"
                                           << QVariant("plus") << QVariant("normal");
        // The names are compared exactly, so a capital letter is enough to make one unknown.
        QTest::newRow("composite wrong case") << QVariantMap{{"compositeOp", "multiply"}} << "compositeOp"
                                              << QVariant("Multiply") << QVariant("normal");
        QTest::newRow("composite number") << QVariantMap{{"compositeOp", "multiply"}} << "compositeOp"
                                          << QVariant(5) << QVariant("multiply");
        QTest::newRow("kind") << none << "paintopid" << QVariant("smudge") << QVariant("smudge");
        // An unknown kind also falls back, to "pixel", and does not keep the "clone" set before
        // it.
        QTest::newRow("kind unknown") << QVariantMap{{"paintopid", "clone"}} << "paintopid" << QVariant("airbrush")
                                      << QVariant("pixel");
        QTest::newRow("filter id") << none << "Filter/id" << QVariant("unsharp") << QVariant("unsharp");
        QTest::newRow("filter id number") << QVariantMap{{"Filter/id", "unsharp"}} << "Filter/id" << QVariant(3)
                                          << QVariant("unsharp");
    }

    void set()
    {
        QFETCH(QVariantMap, before);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        QFETCH(QVariant, expected);
        Controller c = make();
        // Two calls on purpose: the first builds the starting state, the second writes the one
        // value under test over it.
        c->brushCommand(before, 0, QStringLiteral("set"));
        c->brushCommand({{key, value}}, 0, QString());
        const QVariant actual = c->getBrushParams().value(key);
        QVERIFY2(sameValue(actual, expected), qPrintable(describe(actual)));
    }

    void readOnlyAndUnknownKeysIgnored()
    {
        // The whole map is compared before and after. This shows that the four read-only keys keep
        // their values and that "bogus" does not turn up as a new one.
        Controller c = make();
        const QVariantMap before = c->getBrushParams();
        c->brushCommand({{"kpp_file", "/x.kpp"},
                         {"current_kpp_file", "/y.kpp"},
                         {"preset_name", "n"},
                         {"clone_source", true},
                         {"bogus", 1}},
                        0, QStringLiteral("set"));
        QCOMPARE(c->getBrushParams(), before);
    }

    void filterConfig_data()
    {
        QTest::addColumn<QVariantMap>("config");
        QTest::addColumn<QVariantMap>("expected");
        // Builds a complete configuration, so that each row also states what must stay unchanged.
        const auto cfg = [](int h, int v, double half, double amount, int threshold, bool lightness) {
            return QVariantMap{{"horizRadius", h},   {"vertRadius", v},         {"halfSize", half},
                               {"amount", amount}, {"threshold", threshold}, {"lightnessOnly", lightness}};
        };
        // A partial map is merged into the current configuration: the horizontal radius becomes 4
        // and the other five values keep their defaults.
        QTest::newRow("partial keeps the rest") << QVariantMap{{"horizRadius", 4}} << cfg(4, 10, 11.0, 3.5, 0, false);
        // Each value is limited on its own: 500 becomes 100, -2 becomes 0, 0.1 becomes 0.5, 99
        // becomes 10 and 300 becomes 255.
        QTest::newRow("clamped") << QVariantMap{{"horizRadius", 500}, {"vertRadius", -2}, {"halfSize", 0.1},
                                                {"amount", 99}, {"threshold", 300}}
                                 << cfg(100, 0, 0.5, 10.0, 255, false);
        // With the aspect locked the vertical radius follows the horizontal one, so the 2 is
        // replaced by 7. The lock itself is not among the expected keys.
        QTest::newRow("lock aspect") << QVariantMap{{"horizRadius", 7}, {"vertRadius", 2}, {"lockAspect", true}}
                                     << cfg(7, 7, 11.0, 3.5, 0, false);
        // Text is read as a number and rounded to the nearest whole one: "12.6" gives 13, where
        // cutting it off would give 12.
        QTest::newRow("text values") << QVariantMap{{"threshold", "12.6"}, {"lightnessOnly", "true"}}
                                     << cfg(10, 10, 11.0, 3.5, 13, true);
        // Values that cannot be read as numbers are skipped, and the old ones stay.
        QTest::newRow("unusable values") << QVariantMap{{"amount", "much"}, {"horizRadius", QVariantList{}}}
                                         << cfg(10, 10, 11.0, 3.5, 0, false);
    }

    void filterConfig()
    {
        QFETCH(QVariantMap, config);
        QFETCH(QVariantMap, expected);
        Controller c = make();
        c->brushCommand({{"filterconfig", config}}, 0, QStringLiteral("set"));
        const QVariantMap actual = c->getBrushParams().value("filterconfig").toMap();
        // Comparing the keys first makes sure that an input such as lockAspect is not stored along
        // with the configuration.
        QCOMPARE(actual.keys(), expected.keys());
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(sameValue(actual.value(it.key()), it.value()), qPrintable(it.key()));
    }

    // The rows pair the eraser with two reasons for needing an image, because it affects them
    // differently: the filter brush still needs one while erasing, whereas preserving alpha no
    // longer does.
    void needsExistingImage_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<bool>("needed");
        QTest::newRow("default") << QVariantMap{} << false;
        QTest::newRow("smudge") << QVariantMap{{"paintopid", "smudge"}} << true;
        QTest::newRow("clone") << QVariantMap{{"paintopid", "clone"}} << true;
        QTest::newRow("filter") << QVariantMap{{"paintopid", "filter"}} << true;
        QTest::newRow("filter eraser") << QVariantMap{{"paintopid", "filter"}, {"eraserMode", true}} << true;
        QTest::newRow("preserve alpha") << QVariantMap{{"preserve_alpha", true}} << true;
        QTest::newRow("preserve alpha eraser") << QVariantMap{{"preserve_alpha", true}, {"eraserMode", true}} << false;
        QTest::newRow("eraser") << QVariantMap{{"eraserMode", true}} << false;
    }

    void needsExistingImage()
    {
        QFETCH(QVariantMap, params);
        QFETCH(bool, needed);
        Controller c = make();
        c->brushCommand(params, 0, QStringLiteral("set"));
        QCOMPARE(c->needsExistingImage(), needed);
    }

    void cloneInterruptActionAppliesOnlyItsKey()
    {
        Controller c = make();
        // The radius is sent along to show that this action picks out its own key. The 99 must be
        // dropped, leaving the default of 20.
        c->brushCommand({{"clone_interrupt", true}, {"radius", 99}}, 0, QStringLiteral("clone_interrupt"));
        const QVariantMap p = c->getBrushParams();
        QCOMPARE(p.value("clone_interrupt").toBool(), true);
        QCOMPARE(p.value("radius").toDouble(), 20.0);
    }

    void unknownActionIgnored()
    {
        Controller c = make();
        const QVariantMap before = c->getBrushParams();
        // The capital letter makes this a different name from "set", so nothing in the map may be
        // applied.
        c->brushCommand({{"radius", 99}}, 0, QStringLiteral("Set"));
        QCOMPARE(c->getBrushParams(), before);
    }

    // The main window lends the engine to a retouch pen and later restores the
    // brush from the read-back map: "load_kpp" of its "kpp_file", then "set".
    void readBackRestoresTheBrush_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::newRow("whole map") << QStringList();
        QTest::newRow("without composite and alpha") << QStringList{"compositeOp", "preserve_alpha"};
    }

    // Runs the whole exchange: set up a brush, save its map, let another user change the engine,
    // then restore. The final map must equal the saved one, apart from the dropped keys, which
    // must come back at their defaults.
    void readBackRestoresTheBrush()
    {
        QFETCH(QStringList, dropped);
        Controller c = make();
        // A preset is loaded first so that the saved map has a "kpp_file" to restore from.
        loadPreset(*c, fixture("full.kpp"));
        c->brushCommand({{"radius", 77},
                         {"color", "#336699"},
                         {"opacity", 0.6},
                         {"spacing", 0.5},
                         {"compositeOp", "screen"},
                         {"disable_pressure", true},
                         {"filterconfig", QVariantMap{{"amount", 1.25}}}},
                        0, QStringLiteral("set"));
        QVariantMap saved = c->getBrushParams();
        // Copied before the keys are dropped, so it still describes the complete brush.
        QVariantMap expected = saved;
        for (const QString &key : dropped)
            saved.remove(key);

        // An adjust pen borrows the engine with a preset and values of its own.
        c->brushCommand({{"kpp_file", fixture("minimal.kpp")}}, 0, QStringLiteral("load_kpp"));
        // Changes the two keys that a row may drop, among others. If the restore failed to reset
        // them, "dodge" and true would remain and show up in the comparison.
        c->brushCommand({{"radius", 5}, {"compositeOp", "dodge"}, {"preserve_alpha", true}, {"color", "red"}}, 0,
                        QStringLiteral("set"));

        // The brush comes back as the main window restores it.
        c->brushCommand({{"kpp_file", saved.value("kpp_file")}}, 0, QStringLiteral("load_kpp"));
        QVariantMap rest = saved;
        // "set" leaves alone the keys it is not given, so the dropped ones are written explicitly
        // as "normal" and false, both in what is sent and in what is expected.
        if (!dropped.isEmpty()) {
            rest.insert("compositeOp", "normal");
            rest.insert("preserve_alpha", false);
            expected.insert("compositeOp", "normal");
            expected.insert("preserve_alpha", false);
        }
        // Comes after the load so that the saved values, such as the radius of 77, win over those
        // of the preset. The preset's path and name in this map are ignored by "set"; they are
        // back because of the load.
        c->brushCommand(rest, 0, QStringLiteral("set"));
        QCOMPARE(c->getBrushParams(), expected);
    }
};

// Q_OBJECT is used in a .cpp file here, so the moc output has to be included below, after the
// class.
VMC_TEST_CLASS(TestKvBrushParams)

#include "tst_kvbrushparams.moc"
