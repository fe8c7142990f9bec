/*
 * Compares our reading and writing of text layers with that of ag-psd, run under node through
 * text.js. The script makes a sample document or prints what ag-psd finds in a file as JSON, and
 * the tests hold this against the parser's textInfo, its raw runs and the textRuns maps. Other
 * tests send text through CZoPsdSaver and back, or check the typed style and paragraph properties
 * directly. Tests that depend on the sample document are skipped when node or ag-psd is absent;
 * those that make their own text still run and leave out the comparison.
 */
#include "LayerFixture.h"
#include "TestMain.h"

#include "zopsdutil/zopsdutil.h"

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

// The first argument is the verb and the second the file: "write" creates the sample document,
// "read" prints a summary of each text layer, and "runs" prints the style and paragraph runs.
QByteArray textScript(const QStringList &args)
{
    return layerfixture::jsScript(QStringLiteral("text.js"), args);
}

bool textPeerAvailable()
{
    return layerfixture::agPsdAvailable();
}

// The numbers are Qt's alignment flags, where 2 is right and 4 is horizontally centred; other
// values count as left. The engine's own justification, used in the typed runs below, is numbered
// differently: 1 is right and 2 is centre.
QString justificationName(int alignment)
{
    switch (alignment) {
    case 2:
        return QStringLiteral("right");
    case 4:
        return QStringLiteral("center");
    default:
        return QStringLiteral("left");
    }
}

} // namespace

class PsdTextPeersTest : public QObject
{
    Q_OBJECT

private slots:
    // ag-psd's text layers read by us as ag-psd reads them: text, direction,
    // warp, and per run the length, font, size, faux styles and colour.
    void peerTextLayersAreRead()
    {
        if (!textPeerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("text.psd"));
        textScript({QStringLiteral("write"), file});
        const QJsonArray theirs = QJsonDocument::fromJson(textScript({QStringLiteral("read"), file})).array();
        // Guards the test itself: if the script failed, its output would parse to an empty array
        // and the loops below would check nothing.
        QCOMPARE(theirs.size(), 4);

        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        QVERIFY(parser.hasTextLayer());
        QList<PSDLayerRecord *> texts;
        for (PSDLayerRecord *r : parser.getLayerInfo())
            if (r->isTextLayer)
                texts.append(r);
        // Layers are matched by position from here on, so the counts must agree before
        // theirs.at(i) is used.
        QCOMPARE(texts.size(), theirs.size());
        const double resolution = parser.getResolution().x();
        // Indexed by warpStyle, with 0 for none. Styles from 1 up are all taken as "arc", which
        // keeps the index inside the two names.
        static const char *const warps[] = {"none", "arc"};
        for (int i = 0; i < texts.size(); ++i) {
            const PSDLayerRecord &r = *texts[i];
            const QJsonObject t = theirs.at(i).toObject();
            QCOMPARE(r.name, t.value("name").toString());
            QString text = r.textInfo.text;
            // Photoshop ends paragraphs with "\r", while ag-psd hands out "\n"; the text is
            // brought to one form before comparing.
            text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
            QCOMPARE(text, t.value("text").toString());
            QCOMPARE(r.textInfo.orientationKey == QLatin1String("Vrtc") ? QStringLiteral("vertical") : QStringLiteral("horizontal"),
                     t.value("orientation").toString());
            QCOMPARE(QString::fromLatin1(warps[qMin(1, r.textInfo.warpStyle)]), t.value("warp").toString());
            const QJsonArray transform = t.value("transform").toArray();
            for (int k = 0; k < 6; ++k)
                QCOMPARE(r.textInfo.transform[k], transform.at(k).toDouble());

            const QList<PsdTextRun> runs = r.layerData()->textRuns;
            const QJsonArray theirRuns = t.value("runs").toArray();
            QCOMPARE(runs.size(), theirRuns.size());
            // ag-psd leaves out the "\r" the engine text ends with; our last
            // run keeps it.
            int theirLength = 0;
            for (const QJsonValue &run : theirRuns)
                theirLength += run.toObject().value("length").toInt();
            // If ag-psd's lengths add up to just the visible text, the closing "\r" was left out
            // and our last run is one longer. For a text of 5 characters, lengths adding up to 5
            // mean our runs cover 6; if they add up to 6, both sides count it and nothing is
            // added.
            const int endsWithout = theirLength == t.value("text").toString().size() ? 1 : 0;
            for (int k = 0; k < runs.size(); ++k) {
                const QJsonObject run = theirRuns.at(k).toObject();
                QCOMPARE(runs[k].text.size(), run.value("length").toInt() + (k == runs.size() - 1 ? endsWithout : 0));
                QCOMPARE(runs[k].font, run.value("font").toString());
                // Our size is in hundredths of an inch and ag-psd's in pixels: at 72 pixels per
                // inch, a size of 50 is 50 * 72 / 100 = 36 pixels.
                QCOMPARE(runs[k].size * resolution / 100.0, run.value("fontSize").toDouble());
                // The flag is a set of bits: 1 for bold, 2 for italic and 4 for underline, so a
                // run may have several at once.
                QCOMPARE(bool(runs[k].flag & 1), run.value("fauxBold").toBool());
                QCOMPARE(bool(runs[k].flag & 2), run.value("fauxItalic").toBool());
                QCOMPARE(bool(runs[k].flag & 4), run.value("underline").toBool());
                const QJsonArray c = run.value("color").toArray();
                QCOMPARE(runs[k].color, QColor(c.at(0).toInt(), c.at(1).toInt(), c.at(2).toInt()));
            }

            // The program's runs: every piece has the 28 keys, its paragraph's
            // alignment, and the pieces put the text back together.
            const QJsonArray paragraphs = t.value("paragraphs").toArray();
            QString joined;
            int lastParagraph = 0;
            // Pieces are split at paragraph ends and do not carry the break themselves. A newline
            // is put in whenever the paragraph number changes; starting from 0 keeps one from
            // appearing before the first paragraph.
            for (const QVariantMap &piece : r.textRuns) {
                QCOMPARE(piece.size(), 28);
                const int paragraph = piece.value(QStringLiteral("paragraphListId")).toInt();
                if (paragraph != lastParagraph)
                    joined += QLatin1Char('\n');
                lastParagraph = paragraph;
                joined += piece.value(QStringLiteral("text")).toString();
                // Alignment is compared only for layers where ag-psd lists paragraphs; without a
                // list there is nothing to hold it against.
                if (!paragraphs.isEmpty())
                    QCOMPARE(justificationName(piece.value(QStringLiteral("textalignment")).toInt()),
                             paragraphs.at(paragraph).toObject().value("justification").toString());
            }
            QCOMPARE(joined, t.value("text").toString());
        }
        // The first run of the first layer, as the program reads it.
        const QVariantMap first = texts[0]->textRuns.value(0);
        QCOMPARE(first.value(QStringLiteral("font_family")).toString(), QStringLiteral("Arial"));
        QCOMPARE(first.value(QStringLiteral("font_style")).toString(), QStringLiteral("BoldMT"));
        // The document holds 36 pixels, and the program wants points: at 72 pixels per inch it
        // stays 36, at 144 it would be 18.
        QCOMPARE(first.value(QStringLiteral("font_pointsize")).toDouble(), 36.0 * 72.0 / resolution);
        QCOMPARE(first.value(QStringLiteral("pen_color")).toString(), QStringLiteral("#0080ff"));
        QCOMPARE(first.value(QStringLiteral("font_bold")).toBool(), true);
    }

    // ag-psd's text layers through our reader and our writer read in ag-psd
    // as the originals do, and in our reader with the same runs.
    void ourTextReadByPeer()
    {
        if (!textPeerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString original = dir.filePath(QStringLiteral("text.psd"));
        textScript({QStringLiteral("write"), original});
        const QString copy = dir.filePath(QStringLiteral("ours.psd"));
        {
            // The scope ends the parser and the saver before the copy is read again, so what is
            // compared comes from the files.
            CZoPsdParser parser;
            QVERIFY(parser.openPsd(original));
            // Pixels have to be read before getLayerImage() and compositeImage are used below.
            parser.startReadData(true);
            const QList<PSDLayerRecord *> records = parser.getLayerInfo();
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(120, 100, 4, 8, 3));
            // The parser lists records from the bottom up and the saver takes them from the top
            // down, so the list is walked backwards to keep the stacking order.
            for (int i = records.size() - 1; i >= 0; --i) {
                const PSDLayerRecord &r = *records[i];
                QImageEx *image = parser.getLayerImage(r.layerKey);
                // A layer without pixels gives a null image; an empty one is passed in its place,
                // so the record is made all the same.
                PSDLayerRecord *w = saver.addImageLayer(r.name, QPoint(r.left, r.top), image ? *image : QImageEx());
                QVERIFY(w);
                // The text is set on the record after the layer has been added. It must be there
                // before save(), which writes the text data from it.
                w->isTextLayer = r.isTextLayer;
                w->textInfo = r.textInfo;
            }
            saver.addCompositeLayer(*parser.compositeImage);
            QCOMPARE(saver.save(copy), 1);
        }
        const QJsonArray before = QJsonDocument::fromJson(textScript({QStringLiteral("read"), original})).array();
        const QJsonArray after = QJsonDocument::fromJson(textScript({QStringLiteral("read"), copy})).array();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            // Made for the failure message alone: the first line is our copy, the second the
            // original.
            const QByteArray both = QJsonDocument(after.at(i).toObject()).toJson(QJsonDocument::Compact) + "\n"
                                    + QJsonDocument(before.at(i).toObject()).toJson(QJsonDocument::Compact);
            QVERIFY2(after.at(i) == before.at(i), both.constData());
        }
        CZoPsdParser a;
        CZoPsdParser b;
        QVERIFY(a.openPsd(original));
        QVERIFY(b.openPsd(copy));
        const QList<PSDLayerRecord *> ra = a.getLayerInfo();
        const QList<PSDLayerRecord *> rb = b.getLayerInfo();
        QCOMPARE(rb.size(), ra.size());
        for (int i = 0; i < ra.size(); ++i) {
            QCOMPARE(rb[i]->isTextLayer, ra[i]->isTextLayer);
            // Compares the complete maps, so a change in any key of any piece shows up, including
            // those ag-psd does not report.
            QCOMPARE(rb[i]->textRuns, ra[i]->textRuns);
            QCOMPARE(rb[i]->textInfo.warpStyle, ra[i]->textInfo.warpStyle);
        }
    }

    // A text layer made without engine data gets a tree of one run, the text
    // given (its line breaks as paragraph ends) and the line-breaking sets.
    void textWrittenFromScratch()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.psd"));
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(40, 30, 4, 8, 3));
            // The layer has no pixels, just text: an empty image must still give a record that can
            // be saved.
            PSDLayerRecord *w = saver.addImageLayer(QStringLiteral("words"), QPoint(2, 3), QImageEx());
            w->isTextLayer = true;
            // Parentheses and the backslash have a meaning of their own in the engine's string
            // syntax and must be escaped. The emoji lies outside the 16-bit range and takes two
            // UTF-16 units.
            w->textInfo.text = QStringLiteral("Hi (you)\nthere \\ \U0001F600");
            w->textInfo.transform[4] = 2;
            w->textInfo.transform[5] = 20;
            QCOMPARE(saver.save(path), 1);
        }
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path));
        const PSDLayerRecord &r = *parser.getLayerInfo().value(0);
        QVERIFY(r.isTextLayer);
        QCOMPARE(r.textInfo.text, QStringLiteral("Hi (you)\rthere \\ \U0001F600"));
        // The engine keeps one paragraph end more than the text shown, after the last paragraph.
        // Run lengths count that character too.
        QCOMPARE(r.textInfo.engineText, r.textInfo.text + QLatin1Char('\r'));
        QCOMPARE(r.textInfo.transform[5], 20.0);
        QStringList kinsoku;
        // Collects the names in file order, so the comparison below checks their order as well as
        // their presence.
        for (const QVariant &set : zoDescriptorValue(r.textInfo.engineData, QStringLiteral("ResourceDict/KinsokuSet")).toList())
            kinsoku.append(set.toMap().value(QStringLiteral("Name")).toString());
        QCOMPARE(kinsoku, (QStringList{QStringLiteral("PhotoshopKinsokuHard"), QStringLiteral("PhotoshopKinsokuSoft")}));
        // The engine data holds a single style run, but the program's pieces are also cut at
        // paragraph ends, so the two lines give two.
        QCOMPARE(r.textRuns.size(), 2); // one per paragraph
        QCOMPARE(r.textRuns[1].value(QStringLiteral("text")).toString(), QStringLiteral("there \\ \U0001F600"));
        // The checks above need only our own reader, so the peer is an extra here and its absence
        // does not skip the test.
        if (textPeerAvailable()) {
            const QJsonArray peer = QJsonDocument::fromJson(textScript({QStringLiteral("read"), path})).array();
            QCOMPARE(peer.size(), 1);
            const QJsonObject t = peer.at(0).toObject();
            QCOMPARE(t.value("text").toString(), QStringLiteral("Hi (you)\nthere \\ \U0001F600"));
            const QJsonArray runs = t.value("runs").toArray();
            QCOMPARE(runs.size(), 1);
            QCOMPARE(runs.at(0).toObject().value("fontSize").toDouble(), 12.0);
            // The single run covers everything: 8 units for the first line, its "\r", 10 for the
            // second line with the emoji as two, and the closing "\r", 20 in all.
            QCOMPARE(runs.at(0).toObject().value("length").toInt(), r.textInfo.engineText.size());
        }
    }

    // ag-psd's runs come out typed: each run's properties over the normal
    // sheet, lengths as the engine gives them.
    void typedRunsAreRead()
    {
        if (!textPeerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("text.psd"));
        textScript({QStringLiteral("write"), file});
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        const PSDLayerRecord *two = nullptr;
        // The layer is looked up by name, so its place in the sample document does not matter.
        for (const PSDLayerRecord *r : parser.getLayerInfo())
            if (r->name == QLatin1String("two paragraphs"))
                two = r;
        QVERIFY(two);
        const ZO_TextRecord &t = two->textInfo;
        // entries and lengths are parallel lists: run i applies to the next lengths[i] characters.
        // They must be equally long to be read together.
        QCOMPARE(t.styleRuns.entries.size(), t.styleRuns.lengths.size());
        QVERIFY(t.styleRuns.entries.size() >= 3);
        int sum = 0;
        for (int l : t.styleRuns.lengths)
            sum += l;
        // The lengths have to cover the engine text without gaps, the closing "\r" included;
        // otherwise later runs would apply to the wrong characters.
        QCOMPARE(sum, t.engineText.size());
        const ZO_StyleProps &bold = t.styleRuns.entries[0].properties;
        QCOMPARE(bold.fontSize, 36.0);
        QVERIFY(bold.fauxBold);
        // Colour parts run from 0 to 1 here. The middle green is stored as a fraction, so it is
        // scaled and rounded before comparing, while 1.0 for blue is exact.
        QCOMPARE(qRound(bold.fillColor.green * 255), 128);
        QCOMPARE(bold.fillColor.blue, 1.0);
        QVERIFY(t.styleRuns.entries[1].properties.underline);
        QVERIFY(t.styleRuns.entries[2].properties.fauxItalic);
        QCOMPARE(t.paragraphRuns.entries.size(), 2);
        // Engine numbering: 2 is centred and 1 is right aligned.
        QCOMPARE(t.paragraphRuns.entries[0].properties.justification, 2);
        QCOMPARE(t.paragraphRuns.entries[0].properties.firstLineIndent, 6.0);
        QCOMPARE(t.paragraphRuns.entries[0].properties.spaceBefore, 2.0);
        QCOMPARE(t.paragraphRuns.entries[1].properties.justification, 1);
    }

    // A text layer made from typed runs alone (as the exporter makes them):
    // every field of every run is written, we read the same runs back, and
    // ag-psd reads the values set.
    void typedRunsAreWrittenInFull()
    {
        ZO_TextRecord t;
        t.text = QStringLiteral("Big words\rsmall");
        ZO_ParagraphRun centred;
        centred.properties.justification = 2;
        centred.properties.firstLineIndent = 5;
        centred.properties.spaceBefore = 3;
        ZO_ParagraphRun right;
        right.properties.justification = 1;
        right.properties.startIndent = 4;
        right.properties.endIndent = 2;
        right.properties.autoHyphenate = false;
        t.paragraphRuns.entries = {centred, right};
        // The text has 9 characters, a "\r" and 5 more, which is 15, and the closing "\r" makes
        // 16. The first paragraph takes its break along, 9 + 1 = 10, and the second gets 5 + 1 =
        // 6.
        t.paragraphRuns.lengths = {10, 6};
        ZO_StyleRun big;
        big.properties.fontSize = 30;
        big.properties.fauxItalic = true;
        big.properties.tracking = 50;
        // A fixed leading goes together with the automatic one switched off, so both are set here
        // and both are looked for in the file.
        big.properties.autoLeading = false;
        big.properties.leading = 40;
        // The parts are type, alpha, red, green, blue, so this is opaque red; the stroke colour
        // below is opaque blue.
        big.properties.fillColor = ZO_TextColor{1, 1, 1, 0, 0};
        ZO_StyleRun small;
        small.properties.fontSize = 14;
        small.properties.strikethrough = true;
        small.properties.baselineShift = 3;
        small.properties.horizontalScale = 1.5;
        small.properties.strokeFlag = true;
        small.properties.strokeColor = ZO_TextColor{1, 1, 0, 0, 1};
        t.styleRuns.entries = {big, small};
        // Also adds up to 16, but is cut elsewhere: 4 covers "Big " and 12 runs across the
        // paragraph break. Style runs and paragraph runs are independent of each other.
        t.styleRuns.lengths = {4, 12};

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("typed.psd"));
        {
            CZoPsdSaver saver;
            QVERIFY(saver.newPsd(200, 100, 4, 8, 3));
            PSDLayerRecord *w = saver.addImageLayer(QStringLiteral("typed"), QPoint(0, 0), QImageEx());
            w->isTextLayer = true;
            // Only text and the two run lists are filled in; the record has no engine data, so the
            // saver has to build the tree from the typed runs.
            w->textInfo = t;
            QCOMPARE(saver.save(path), 1);
        }
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(path));
        const ZO_TextRecord &back = parser.getLayerInfo().value(0)->textInfo;
        QCOMPARE(back.styleRuns.lengths, t.styleRuns.lengths);
        QCOMPARE(back.paragraphRuns.lengths, t.paragraphRuns.lengths);
        QCOMPARE(back.styleRuns.entries.size(), 2);
        QCOMPARE(back.paragraphRuns.entries.size(), 2);
        for (int i = 0; i < 2; ++i) {
            // Compares the whole property sets, so fields left at their defaults must survive the
            // trip too.
            QVERIFY(back.styleRuns.entries[i].properties == t.styleRuns.entries[i].properties);
            QVERIFY(back.paragraphRuns.entries[i].properties == t.paragraphRuns.entries[i].properties);
        }
        // Every key of both sheets is in the file, not only those set.
        const QVariantMap written = zoDescriptorValue(back.engineData.value(QStringLiteral("EngineDict")).toMap()
                                                          .value(QStringLiteral("StyleRun")).toMap()
                                                          .value(QStringLiteral("RunArray")).toList().value(1),
                                                      QStringLiteral("StyleSheet/StyleSheetData")).toMap();
        // A default sheet supplies the list of keys. The second run is a good one to check because
        // tracking and leading, among others, were never set on it.
        for (const QString &key : ZO_StyleProps().toEngine().keys())
            QVERIFY2(written.contains(key), qPrintable(key));

        // Returns instead of skipping: the checks of our own reader have been made by now and
        // should count as passed.
        if (!textPeerAvailable())
            return;
        const QJsonArray peer = QJsonDocument::fromJson(textScript({QStringLiteral("runs"), path})).array();
        QCOMPARE(peer.size(), 1);
        const QJsonObject layer = peer.at(0).toObject();
        const QJsonArray styles = layer.value("styleRuns").toArray();
        QCOMPARE(styles.size(), 2);
        const QJsonObject s0 = styles.at(0).toObject().value("style").toObject();
        const QJsonObject s1 = styles.at(1).toObject().value("style").toObject();
        QCOMPARE(s0.value("fontSize").toDouble(), 30.0);
        QCOMPARE(s0.value("fauxItalic").toBool(), true);
        QCOMPARE(s0.value("tracking").toDouble(), 50.0);
        QCOMPARE(s0.value("leading").toDouble(), 40.0);
        // The fallback is true, so a missing key fails the check; with a fallback of false it
        // would look like the value expected.
        QCOMPARE(s0.value("autoLeading").toBool(true), false);
        // ag-psd gives colour parts from 0 to 255, so our 1 for red appears as 255.
        QCOMPARE(s0.value("fillColor").toObject().value("r").toDouble(), 255.0);
        QCOMPARE(s1.value("strikethrough").toBool(), true);
        QCOMPARE(s1.value("baselineShift").toDouble(), 3.0);
        QCOMPARE(s1.value("horizontalScale").toDouble(), 1.5);
        QCOMPARE(s1.value("strokeFlag").toBool(), true);
        QCOMPARE(s1.value("strokeColor").toObject().value("b").toDouble(), 255.0);
        const QJsonArray paragraphs = layer.value("paragraphStyleRuns").toArray();
        QCOMPARE(paragraphs.size(), 2);
        const QJsonObject p0 = paragraphs.at(0).toObject().value("style").toObject();
        const QJsonObject p1 = paragraphs.at(1).toObject().value("style").toObject();
        QCOMPARE(p0.value("justification").toString(), QStringLiteral("center"));
        QCOMPARE(p0.value("firstLineIndent").toDouble(), 5.0);
        QCOMPARE(p0.value("spaceBefore").toDouble(), 3.0);
        QCOMPARE(p1.value("justification").toString(), QStringLiteral("right"));
        QCOMPARE(p1.value("startIndent").toDouble(), 4.0);
        QCOMPARE(p1.value("endIndent").toDouble(), 2.0);
        QCOMPARE(p1.value("autoHyphenate").toBool(true), false);
    }

    // A sheet's keys of another type, arrays of the wrong size and colours
    // without four numbers keep the base value; huge integers are clamped.
    void typedFieldsRefuseWrongTypes_data()
    {
        // Rows whose value is refused expect the base values: size 12, tracking 0, no faux bold
        // and red 0.
        QTest::addColumn<QVariantMap>("style");
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<int>("tracking");
        QTest::addColumn<bool>("fauxBold");
        QTest::addColumn<double>("red");
        // The four numbers are alpha, red, green and blue, so the second 1.0 is the red looked
        // for.
        QVariantMap red{{QStringLiteral("Type"), 1}, {QStringLiteral("Values"), QVariantList{1.0, 1.0, 0.0, 0.0}}};
        QTest::newRow("all good") << QVariantMap{{"FontSize", 20.0}, {"Tracking", 5}, {"FauxBold", true}, {"FillColor", red}}
                                  << 20.0 << 5 << true << 1.0;
        // QVariant would turn the text "20" into a number on request, so the reader has to look at
        // the type first and not just convert.
        QTest::newRow("size as text") << QVariantMap{{"FontSize", QStringLiteral("20")}} << 12.0 << 0 << false << 0.0;
        QTest::newRow("bold as number") << QVariantMap{{"FauxBold", 1}} << 12.0 << 0 << false << 0.0;
        // A number too large for an int is still a number, so it is clamped to the largest int,
        // 2147483647, and not refused. Infinity in the next row has no sensible limit and falls
        // back to 12.
        QTest::newRow("tracking past an int") << QVariantMap{{"Tracking", 1e12}} << 12.0 << 2147483647 << false << 0.0;
        QTest::newRow("size not finite") << QVariantMap{{"FontSize", qInf()}} << 12.0 << 0 << false << 0.0;
        // The second of the three numbers is 1.0. Had the short list been read as far as it goes,
        // red would be 1, so 0 shows that it was refused as a whole.
        QTest::newRow("colour of three") << QVariantMap{{"FillColor", QVariantMap{{"Values", QVariantList{1.0, 1.0, 0.0}}}}}
                                         << 12.0 << 0 << false << 0.0;
        QTest::newRow("colour of text") << QVariantMap{{"FillColor", QVariantMap{{"Values", QVariantList{"a", "b", "c", "d"}}}}}
                                        << 12.0 << 0 << false << 0.0;
    }
    void typedFieldsRefuseWrongTypes()
    {
        QFETCH(QVariantMap, style);
        QFETCH(double, fontSize);
        QFETCH(int, tracking);
        QFETCH(bool, fauxBold);
        QFETCH(double, red);
        const ZO_StyleProps s = ZO_StyleProps::fromEngine(style);
        QCOMPARE(s.fontSize, fontSize);
        QCOMPARE(s.tracking, tracking);
        QCOMPARE(s.fauxBold, fauxBold);
        QCOMPARE(s.fillColor.red, red);
        // Does not depend on the row. Two word spacings are too few, so the list is refused as a
        // whole and the first stays at 0.8 instead of becoming 0.5; the text for Zone leaves 36.
        const ZO_ParagraphProps p = ZO_ParagraphProps::fromEngine({{"WordSpacing", QVariantList{0.5, 1.0}}, {"Zone", QStringLiteral("x")}});
        QCOMPARE(p.wordSpacing[0], 0.8);
        QCOMPARE(p.zone, 36.0);
    }

    // The program's font-name resolver replaces the default split.
    void fontNameResolverIsUsed()
    {
        if (!textPeerAvailable())
            QSKIP("node or ag-psd is not installed");
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("text.psd"));
        textScript({QStringLiteral("write"), file});
        // The resolver is static and so applies to every parser, not just the one below. It gets
        // the font name and returns the family and the style.
        CZoPsdParser::setFontNameResolver([](const QString &name) -> QPair<QString, QString> {
            // The outer QString turns the sum into a string at once, even where Qt's string
            // builder makes "+" return a helper type.
            return {QString(QStringLiteral("family of ") + name), QStringLiteral("Regular")};
        });
        CZoPsdParser parser;
        QVERIFY(parser.openPsd(file));
        const QList<PSDLayerRecord *> records = parser.getLayerInfo();
        // Put back as soon as the records are read, ahead of the checks below. Left in place, it
        // would change the font families that other tests expect.
        CZoPsdParser::setFontNameResolver(nullptr);
        QVERIFY(!records.isEmpty());
        // The last record is the topmost layer. If it has no runs, value(0) gives an empty map and
        // the comparisons fail without a crash.
        const QVariantMap first = records.last()->textRuns.value(0);
        QVERIFY(records.last()->isTextLayer);
        QCOMPARE(first.value(QStringLiteral("font_style")).toString(), QStringLiteral("Regular"));
        QVERIFY(first.value(QStringLiteral("font_family")).toString().startsWith(QLatin1String("family of ")));
    }
};

VMC_TEST_CLASS(PsdTextPeersTest)
#include "tst_psdtextpeers.moc"
