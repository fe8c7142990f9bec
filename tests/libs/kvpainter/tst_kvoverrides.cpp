/*
 * Tests how changed brush values are stored per preset and brought back. The command
 * painter_save_md5 applies values to the brush and, when a preset is loaded, writes them to
 * preset_overrides.json in the painter folder, keyed by the MD5 of the preset's path. Loading that
 * preset again, even with a new controller on the same folder, puts the stored values over the
 * preset's own, and resetBrush() removes them. The remaining tests cover files that cannot be
 * parsed, the limit on stored presets, and a folder that cannot be written.
 */
#include "KvTestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace kvtest;

class TestKvOverrides : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_temp;
    QString m_painterName; // inside m_temp
    // Full path of the folder named above. init() replaces this, the name and the preset path
    // before each test, so they are valid only within the current one.
    QString m_painter;
    QString m_preset;

    // Relative to m_temp, as its write() takes it; overridesFile() is the full path for reading.
    QString overridesName() const { return m_painterName + QStringLiteral("/preset_overrides.json"); }
    QString overridesFile() const { return m_temp.file(overridesName()); }

    // Hashes the path text, not the file's content. A lookup only matches if the path is spelled
    // exactly as it was when the preset was loaded.
    static QString md5(const QString &path)
    {
        return QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toHex());
    }

    // A file that cannot be opened gives an empty array. Parsed as JSON that becomes an empty
    // object, so a missing file fails the format checks rather than crashing.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Builds a valid overrides file in which each key gets radius 55. Age is carried by the
    // "order" array alone, since a QJsonObject does not keep the order of insertion.
    QByteArray overridesWith(const QStringList &order) const
    {
        QJsonObject presets;
        for (const QString &key : order)
            presets.insert(key, QJsonObject{{"radius", 55}});
        return QJsonDocument(QJsonObject{{"format", "kvpainter-overrides"},
                                         {"version", 1},
                                         {"order", QJsonArray::fromStringList(order)},
                                         {"presets", presets}})
            .toJson();
    }

    // Uses the current test's folder, so a second make() within one test sees what the first
    // controller saved.
    Controller make() { return loadedController(m_painter); }

private slots:
    void init()
    {
        // A fresh painter folder per test, with its own copy of a preset.
        static int round = 0;
        // Qt Test calls init() before each data row as well, so rows get folders of their own too:
        // painter1, painter2 and so on.
        m_painterName = QStringLiteral("painter%1").arg(++round);
        m_painter = m_temp.file(m_painterName);
        // Copied to a folder beside the painter folder. The copy has a path of its own, hence a
        // key of its own, and a test may delete it without harming the fixture.
        m_preset = m_temp.write(QStringLiteral("presets%1/brush.kpp").arg(round), readAll(fixture("full.kpp")));
        QVERIFY(!m_preset.isEmpty());
    }

    void savedValuesComeBack()
    {
        {
            Controller c = make();
            loadPreset(*c, m_preset);
            // Opacity is sent as text on purpose: the file must hold the number 0.3, the value
            // after the brush has converted it.
            c->brushCommand({{"radius", 55}, {"opacity", "0.3"}, {"compositeOp", "screen"}, {"color", "red"}}, 0,
                            QStringLiteral("painter_save_md5"));
            QCOMPARE(c->getBrushParams().value("color").value<QColor>(), QColor(Qt::red));
        }
        const QJsonObject root = QJsonDocument::fromJson(readAll(overridesFile())).object();
        QCOMPARE(root.value("format").toString(), QStringLiteral("kvpainter-overrides"));
        const QJsonObject entry = root.value("presets").toObject().value(md5(m_preset)).toObject();
        // Values as the brush holds them; the colour is not part of an override.
        QCOMPARE(entry.toVariantMap(),
                 (QVariantMap{{"radius", 55.0}, {"opacity", 0.3}, {"compositeOp", "screen"}}));

        // The first controller is gone by now, so the values below can only come from the file.
        Controller again = make();
        const QVariantMap p = loadPreset(*again, m_preset);
        QCOMPARE(p.value("radius").toDouble(), 55.0);
        QCOMPARE(p.value("opacity").toDouble(), 0.3);
        QCOMPARE(p.value("compositeOp").toString(), QStringLiteral("screen"));
        // The red set earlier was not stored, so a new controller shows its default black.
        QCOMPARE(p.value("color").value<QColor>(), QColor(Qt::black));
        // Keys sent with the load still win over the stored ones.
        again->brushCommand({{"kpp_file", m_preset}, {"radius", 8}}, 1, QStringLiteral("load_kpp"));
        // Three layers meet here: the preset's own radius, the stored 55 on top, and the 8 sent
        // with the load, which wins.
        QCOMPARE(again->getBrushParams().value("radius").toDouble(), 8.0);
    }

    void resetDropsTheOverrides()
    {
        Controller c = make();
        const QVariantMap preset = loadPreset(*c, m_preset);
        c->brushCommand({{"radius", 55}, {"hardness", 0.9}}, 0, QStringLiteral("painter_save_md5"));
        // Colour, eraser mode and pressure switch are set without saving. They belong to the
        // user's session and not to the preset, so the reset below must keep them.
        c->brushCommand({{"color", "#00ff00"}, {"eraserMode", true}, {"disable_pressure", true}}, 0, "set");
        c->resetBrush();
        QVariantMap p = c->getBrushParams();
        // Compared with the values read before the save, which are the preset's own because its
        // folder started without overrides.
        QCOMPARE(p.value("radius"), preset.value("radius"));
        QCOMPARE(p.value("hardness"), preset.value("hardness"));
        QCOMPARE(p.value("color").value<QColor>(), QColor(0, 255, 0));
        QCOMPARE(p.value("eraserMode").toBool(), true);
        QCOMPARE(p.value("disable_pressure").toBool(), true);
        QCOMPARE(p.value("current_kpp_file").toString(), m_preset);

        // Gone from the file too, and the reset works without the preset file.
        QVERIFY(QFile::remove(m_preset));
        Controller again = make();
        again->brushCommand({{"radius", 70}}, 0, QStringLiteral("set"));
        again->resetBrush();
        // This controller has no preset loaded, so the reset goes back to the default radius of
        // 20.
        QCOMPARE(again->getBrushParams().value("radius").toDouble(), 20.0);
        const QJsonObject root = QJsonDocument::fromJson(readAll(overridesFile())).object();
        QVERIFY(root.value("presets").toObject().isEmpty());
    }

    void resetWithoutPresetGivesTheDefaultBrush()
    {
        Controller c = make();
        // Changes the kind as well as a number, to show that the reset covers the whole brush.
        // Only the colour is kept.
        c->brushCommand({{"radius", 70}, {"paintopid", "smudge"}, {"color", "blue"}}, 0, "set");
        c->resetBrush();
        const QVariantMap p = c->getBrushParams();
        QCOMPARE(p.value("radius").toDouble(), 20.0);
        QCOMPARE(p.value("paintopid").toString(), QStringLiteral("pixel"));
        QCOMPARE(p.value("color").value<QColor>(), QColor(Qt::blue));
    }

    void withoutPresetNothingIsKept()
    {
        Controller c = make();
        // The values still reach the brush, but with no preset there is no path to key them by, so
        // no file is created.
        c->brushCommand({{"radius", 44}}, 0, QStringLiteral("painter_save_md5"));
        QCOMPARE(c->getBrushParams().value("radius").toDouble(), 44.0);
        QVERIFY(!QFile::exists(overridesFile()));
    }

    // An unreadable overrides file counts as empty and is left as it is until the
    // user saves new values.
    void invalidFileIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Three ways to be invalid: not JSON at all, valid JSON with another format name, and the
        // right format with a key in "order" that "presets" lacks.
        QTest::newRow("garbage") << QByteArray("\x01\x02not json");
        QTest::newRow("other format") << QByteArray(R"({"format": "x", "version": 1, "order": [], "presets": {}})");
        QTest::newRow("order mismatch")
            << QByteArray(R"({"format": "kvpainter-overrides", "version": 1, "order": ["a"], "presets": {}})");
    }

    void invalidFileIsLeftAlone()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!m_temp.write(overridesName(), bytes).isEmpty());
        {
            Controller c = make();
            // 64 is the radius stored in the preset itself, so nothing was taken from the invalid
            // file.
            QCOMPARE(loadPreset(*c, m_preset).value("radius").toDouble(), 64.0);
            // Shut down explicitly so that a write on closing would show up in the byte comparison
            // below.
            c->shutdown();
        }
        QCOMPARE(readAll(overridesFile()), bytes);

        Controller c = make();
        loadPreset(*c, m_preset);
        // An explicit save replaces the invalid content with a valid file.
        c->brushCommand({{"radius", 21}}, 0, QStringLiteral("painter_save_md5"));
        QCOMPARE(QJsonDocument::fromJson(readAll(overridesFile())).object().value("format").toString(),
                 QStringLiteral("kvpainter-overrides"));
    }

    // At most 500 presets keep overrides; the oldest in "order" goes first.
    void oldestBeyondTheCapIsDropped_data()
    {
        QTest::addColumn<bool>("presetIsOldest");
        QTest::newRow("oldest") << true;
        QTest::newRow("newest") << false;
    }

    void oldestBeyondTheCapIsDropped()
    {
        QFETCH(bool, presetIsOldest);
        QStringList order;
        // 500 keys of other presets plus the tested one make 501, one above the limit, so exactly
        // one has to go.
        for (int i = 0; i < 500; ++i)
            order.append(md5(QStringLiteral("/elsewhere/%1.kpp").arg(i)));
        // At the front of the list the tested preset is the one dropped. At the end it stays, and
        // the first of the other keys goes instead.
        if (presetIsOldest)
            order.prepend(md5(m_preset));
        else
            order.append(md5(m_preset));
        QVERIFY(!m_temp.write(overridesName(), overridesWith(order)).isEmpty());
        Controller c = make();
        // 64 is the preset's own radius, seen when its override was dropped; 55 is the override
        // that survived.
        QCOMPARE(loadPreset(*c, m_preset).value("radius").toDouble(), presetIsOldest ? 64.0 : 55.0);
    }

    void writeFailureKeepsTheBrush()
    {
        // The painter folder's parent is a file, so nothing can be written below it.
        const QString blocker = m_temp.write(QStringLiteral("blocker"), "x");
        Controller c = loadedController(blocker + QStringLiteral("/painter"));
        QVERIFY(c);
        loadPreset(*c, m_preset);
        // Saving fails, yet the radius of 33 must still apply to the brush in use.
        c->brushCommand({{"radius", 33}}, 0, QStringLiteral("painter_save_md5"));
        QCOMPARE(c->getBrushParams().value("radius").toDouble(), 33.0);
    }
};

VMC_TEST_CLASS(TestKvOverrides)

#include "tst_kvoverrides.moc"
