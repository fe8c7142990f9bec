// The thumbnails of the effect and filter lists and the blend-mode entries.

#include "TestMain.h"

#include "imaging/effects/BlendModeList.h"
#include "imaging/effects/EffectThumbnail.h"

#include <QtTest>

// Checks how a thumbnail address becomes a property request, and how blend-mode positions map to
// stored names and back. Qt Test runs a slot that has a matching _data slot once per row, and the
// columns are fetched by name, so a column and its QFETCH must agree in name and type. The request
// rows give the expected bytes as big-endian hex, which makes field order and field width part of
// what is checked. The blend slots cover pairs inside the list, positions and names outside it,
// and the lists themselves.
class TestImageEffectLists : public QObject
{
    Q_OBJECT

private slots:
    void thumbnailRequest_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("colourEffects");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("propertyId");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QByteArray>("hex");
        const QSize thumb(200, 200);
        // After the four-byte 0d come wavelen, wavefreq and wavepeak as eight-byte integers (30 is
        // 1e, 15 is 0f, 20 is 14) and mode as a four-byte one. The random key in the address
        // leaves no bytes.
        QTest::newRow("ripple e-2-4")
            << "effect?effectid=Image_Effect_ripple&wavelen=30&wavefreq=15&wavepeak=20&mode=0&random=7" << true
            << true << 202 << thumb
            << QByteArray("0000000d" "000000000000001e" "000000000000000f" "0000000000000014" "00000000");
        // %23 is decoded to # before the colour is read. The colour fills eight bytes with alpha
        // first and then blue, green and red, so #fff580 becomes ff80f5ff; depth 50 is 32 in hex.
        QTest::newRow("blur e-1-1, colour percent-encoded")
            << "effect?effectid=Image_Effect_blur&color=%23fff580&depth=50&shape=0" << true
                                    << true << 202 << thumb
                                    << QByteArray("00000003" "00000000ff80f5ff" "00000032" "00000000");
        // With colour effects off the request stays valid and keeps its size, but its property
        // number is 0 and it has no bytes.
        QTest::newRow("blur, colour effects off")
            << "effect?effectid=Image_Effect_blur&color=#fff580&depth=50&shape=3" << false << true << 0 << thumb
            << QByteArray();
        QTest::newRow("HSL, colour effects off")
            << "effect?effectid=Image_Effect_HSL&color=#fff580&mode=1&rate=50" << false << true << 0 << thumb
            << QByteArray();
        QTest::newRow("HSL f-2-6") << "effect?effectid=Image_Effect_HSL&color=#fff580&mode=0&rate=50" << true << true
                                   << 202 << thumb << QByteArray("0000001a" "00000000ff80f5ff" "00000000" "00000032");
        QTest::newRow("original is 100 x 100")
            << "effect?effectid=Image_Effect_original" << true << true << 202 << QSize(100, 100)
            << QByteArray("00000012");
        // The size comes from the page passed in by thumbnailRequest(), 640.7 by 480.2, with the
        // fractions cut off; rounding would give 641. The bytes are doubles: 1, 0.5, and 0 for the
        // unreadable x.
        QTest::newRow("contrast at the page size")
            << "effect?effectid=Image_Effect_constrast&redin=1&greenin=0.5&bluein=x" << true << true << 202
            << QSize(640, 480)
            << QByteArray("00000001" "3ff0000000000000" "3fe0000000000000" "0000000000000000");
        QTest::newRow("solarize value under param") << "effect?effectid=Image_Effect_Solarize&param=600" << true
                                                    << true << 202 << thumb << QByteArray("00000019" "00000258");
        QTest::newRow("solarize factor wins") << "effect?effectid=Image_Effect_Solarize&param=600&factor=3" << true
                                              << true << 202 << thumb << QByteArray("00000019" "00000003");
        // A string is written as its length in bytes followed by UTF-16 units: the eight
        // characters of jeje "a" take 16 bytes, hence 00000010. Each decoded quote shows up as
        // 0022.
        QTest::newRow("%22 becomes a double quote")
            << "effect?effectid=Image_Effect_GMIC_Filter&thumbnail=true&cmdline=jeje %22a%22" << true << true << 202
            << thumb
            << QByteArray("0000006b" "00000010" "006a0065006a0065002000220061" "0022");
        // These colours keep alpha, red, green, blue order in four bytes, unlike the blur and HSL
        // rows, where red and blue are swapped in an eight-byte field.
        QTest::newRow("binarization colours as rgba32")
            << "effect?effectid=Image_Effect_Binarization&threshold=0&outputcolor0=#FFfff580&outputcolor1=#FF00BFFF"
            << true << true << 202 << thumb << QByteArray("00000022" "00000000" "fffff580" "ff00bfff");
        QTest::newRow("blur more thumbnail")
            << "effect?effectid=Image_Effect_blurmore&thumbnail=true&radius=2" << true << true << 202 << thumb
            << QByteArray("0000001b" "01" "0000000000000000" "0000000000000000" "00000000" "00000000" "00000002");
        // Text that is no number counts as 0, and 1e99 is held at the largest 32-bit int,
        // 7fffffff, rather than wrapping.
        QTest::newRow("text where numbers belong")
            << "effect?effectid=Image_Effect_roll&xOffset=abc&yOffset=1e99" << true << true << 202 << thumb
            << QByteArray("00000010" "00000000" "7fffffff");
        QTest::newRow("unknown effect name") << "effect?effectid=Image_Effect_nothing&param=1" << true << false << 0
                                             << QSize() << QByteArray();
        QTest::newRow("not an effect address") << "objectList?effectid=Image_Effect_grey" << true << false << 0
                                               << QSize() << QByteArray();
    }

    void thumbnailRequest()
    {
        QFETCH(QString, id);
        QFETCH(bool, colourEffects);
        QFETCH(bool, valid);
        QFETCH(int, propertyId);
        QFETCH(QSize, size);
        QFETCH(QByteArray, hex);
        const EffectThumbnailRequest request = effectThumbnailRequest(id, colourEffects, QSizeF(640.7, 480.2));
        QCOMPARE(request.valid, valid);
        QCOMPARE(request.propertyId, propertyId);
        QCOMPARE(request.size, size);
        QCOMPARE(request.bytes.toHex(), hex);
    }

    void blendEntries_data()
    {
        QTest::addColumn<bool>("hasObject");
        QTest::addColumn<bool>("groupMixed");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("name");
        QTest::newRow("normal") << true << false << 0 << "SourceOver";
        QTest::newRow("darken is stored as Darken") << true << false << 1 << "Darken";
        QTest::newRow("burn") << true << false << 3 << "ColorBurn";
        QTest::newRow("linear dodge") << true << false << 7 << "LinearDodge";
        QTest::newRow("exclusion, last entry") << true << false << 12 << "Exclusion";
        // In a group, entry 0 means PassThrough instead of SourceOver while Darken stays at 1, so
        // positions do not shift, although nameList() gains a name at its front.
        QTest::newRow("group, pass-through first") << true << true << 0 << "PassThrough";
        QTest::newRow("group, darken") << true << true << 1 << "Darken";
    }

    // Both ways: the entry's stored name and the entry showing that name.
    void blendEntries()
    {
        QFETCH(bool, hasObject);
        QFETCH(bool, groupMixed);
        QFETCH(int, entry);
        QFETCH(QString, name);
        QCOMPARE(BlendModeList::nameOfEntry(entry, hasObject, groupMixed), name);
        QCOMPARE(BlendModeList::entryOfName(name, hasObject, groupMixed), entry);
        QVERIFY(BlendModeList::nameList(hasObject, groupMixed).contains(name));
    }

    void blendOutsideTheEntries_data()
    {
        QTest::addColumn<bool>("hasObject");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("name");
        // Position 1 is Darken when an object is selected; without one, neither the position nor
        // the name is matched.
        QTest::newRow("nothing selected") << false << 1 << "Darken";
        QTest::newRow("negative position") << true << -1 << "multiply";
        QTest::newRow("past the entries") << true << 13 << "Dissolve";
    }

    // "SourceOver" for a position no entry has; -1 for a name no entry shows.
    void blendOutsideTheEntries()
    {
        QFETCH(bool, hasObject);
        QFETCH(int, entry);
        QFETCH(QString, name);
        QCOMPARE(BlendModeList::nameOfEntry(entry, hasObject, false), QStringLiteral("SourceOver"));
        QCOMPARE(BlendModeList::entryOfName(name, hasObject, false), -1);
    }

    void blendNameListsAndDisplay()
    {
        QVERIFY(BlendModeList::nameList(false, true).isEmpty());
        QCOMPARE(BlendModeList::nameList(true, false).first(), QStringLiteral("SourceOver"));
        // The group's list is the plain one with a single extra name in front, so dropping the
        // first must leave identical lists in the same order.
        QCOMPARE(BlendModeList::nameList(true, true).mid(1), BlendModeList::nameList(true, false));
        const QVariantList display = BlendModeList::displayList();
        QCOMPARE(display.size(), BlendModeList::kDisplayCount);
        QCOMPARE(display.at(1).toMap().value(QStringLiteral("modelName")).toString(), QStringLiteral("Darken"));
        QCOMPARE(display.at(3).toMap().value(QStringLiteral("split_line")).toBool(), true);
    }
};

VMC_TEST_CLASS(TestImageEffectLists)
#include "tst_imaging_effectlists.moc"
