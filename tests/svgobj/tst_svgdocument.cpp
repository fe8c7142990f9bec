/*
 * Exercises the SVG document from loading to export: what input is refused, how edits, reloads and
 * removals keep or end the identity of nodes, and how numbers, boxes, styles, text and decorations
 * come out. A typical test wraps a small body in a root element, loads it into a document of its
 * own, changes nodes found by id, then checks attributes, boxes or the pixels of a small white
 * image. The tests share no state and may run in any order. Limits are tested from both sides, by
 * input that must be refused and by similar input that must still load.
 */
#include "TestMain.h"

#include "SvgTestSupport.h"

#include <QtCore/QBuffer>
#include <QtCore/QElapsedTimer>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace {

// With the default viewBox a percentage of the width equals the same number of units, and a 100
// pixel image shows one unit per pixel. Passing rootAttrs replaces the viewBox, so a caller that
// adds another attribute has to repeat it.
QByteArray svgOf(const QByteArray &body, const QByteArray &rootAttrs = "viewBox='0 0 100 100'")
{
    return "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' " + rootAttrs + ">"
           + body + "</svg>";
}

// Compares the four edges rather than position and size, so a wrong width shows up at the right
// edge. A NaN in either box makes a comparison false, and the boxes then count as different.
bool near(const QRectF &a, const QRectF &b, double eps = 1e-6)
{
    return std::abs(a.left() - b.left()) < eps && std::abs(a.top() - b.top()) < eps
           && std::abs(a.right() - b.right()) < eps && std::abs(a.bottom() - b.bottom()) < eps;
}

QString rectText(const QRectF &r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// A PNG whose header claims the given size (the data after it is not needed to refuse it).
QByteArray pngHeader(quint32 width, quint32 height)
{
    // Starting from a really encoded image keeps the signature and the chunk layout valid; the
    // size fields alone are then overwritten.
    QImage tiny(1, 1, QImage::Format_RGB32);
    tiny.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tiny.save(&buffer, "PNG");
    // IHDR data starts at byte 16: width, height (big-endian); its CRC is not checked by the size probe.
    for (int i = 0; i < 4; ++i) {
        // The highest byte goes first: 100000 is 0x000186a0, so the four bytes become 00, 01, 86
        // and a0.
        png[16 + i] = char((width >> (24 - 8 * i)) & 0xff);
        png[20 + i] = char((height >> (24 - 8 * i)) & 0xff);
    }
    return png;
}

} // namespace

// QtTest runs each private slot as a test. A slot whose name ends in _data fills the table for the
// slot without that ending, which then runs once per row and fetches the columns by name and type.
class TestSvgDocument : public QObject
{
    Q_OBJECT

private slots:
    // A document that has loaded nothing already has a root, and its viewBox is empty. The 300 x
    // 150 default in viewBoxAndSize belongs to a loaded document that states no size.
    void emptyDocument()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.root());
        QCOMPARE(doc.root()->kind(), QZoSvgNode::Root);
        QCOMPARE(doc.viewBox(), QRectF(0, 0, 0, 0));
        QVERIFY(!doc.namedNode(QStringLiteral("x")));
    }

    void refusedLoadKeepsContent_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::newRow("malformed") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><rect></svg>");
        QTest::newRow("other root") << QByteArray("<html><svg/></html>");
        QTest::newRow("empty") << QByteArray();
        // The first 60 bytes end inside the xmlns:xlink value of the root tag, so the input breaks
        // off before any element is complete.
        QTest::newRow("truncated") << svgOf("<rect id='a' width='10' height='10'/>").left(60);
        // The length is given because the data contains zero bytes, at which a plain C string
        // would end.
        QTest::newRow("compressed") << QByteArray("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8);
    }

    void refusedLoadKeepsContent()
    {
        QFETCH(QByteArray, svg);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='keep' width='10' height='10'/>")));
        // The pointer and the revision are taken before the refused load. Comparing both
        // afterwards shows that the same node is still in place, not an equal one rebuilt under
        // the same id, and that a refusal does not count as a change.
        QZoSvgNode *keep = doc.namedNode(QStringLiteral("keep"));
        const quint64 revision = doc.revision();
        QVERIFY(!doc.load(svg));
        QVERIFY(!doc.lastLoadReport().ok);
        QVERIFY(!doc.lastLoadReport().error.isEmpty());
        QCOMPARE(doc.namedNode(QStringLiteral("keep")), keep);
        QVERIFY(keep->isValid());
        QCOMPARE(doc.revision(), revision);
    }

    // The loads column tells refusal from tolerance: input that would blow up when expanded is
    // refused, while odd values, cycles and outside references must load and then draw without
    // harm to the rest of the document.
    void badInput_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("loads");

        QByteArray laughs = "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>";
        // Entity a holds 10 characters and each following one names its predecessor ten times, so
        // b stands for 100 characters and j, nine steps on, for 10^10.
        for (int i = 1; i < 10; ++i)
            laughs += "<!ENTITY " + QByteArray(1, char('a' + i)) + " '" + QByteArray(1, char('a' + i - 1)).repeated(1).prepend('&').append(';').repeated(10) + "'>";
        laughs += "]><svg xmlns='http://www.w3.org/2000/svg'><text>&j;</text></svg>";
        QTest::newRow("billion laughs") << laughs << false;

        QByteArray deep = "<svg xmlns='http://www.w3.org/2000/svg'>";
        // The groups are properly closed, so the markup is well-formed and the nesting depth alone
        // is the reason to refuse it.
        deep += QByteArray("<g>").repeated(10000) + QByteArray("</g>").repeated(10000) + "</svg>";
        QTest::newRow("10000-deep nesting") << deep << false;

        // Groups a and b show each other. The load is still expected to succeed, so the endless
        // chain has to be cut where the use elements are followed.
        QTest::newRow("use cycle") << svgOf("<g id='a'><use xlink:href='#b'/></g><g id='b'><use xlink:href='#a'/></g><use xlink:href='#a'/>") << true;
        QByteArray fanOut = "<defs><rect id='l0' width='1' height='1'/>";
        // Each level shows the one below ten times, so l16 stands for 10^16 rectangles although
        // the levels hold just 160 use elements.
        for (int level = 1; level <= 16; ++level) {
            fanOut += "<g id='l" + QByteArray::number(level) + "'>";
            for (int i = 0; i < 10; ++i)
                fanOut += "<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>";
            fanOut += "</g>";
        }
        fanOut += "</defs><use id='top' xlink:href='#l16'/>";
        QTest::newRow("use fan-out") << svgOf(fanOut) << false;
        // Opacity applies to a group as a whole, so 200 nested groups ask for 200 nested layers
        // when drawn, all for one small rectangle.
        QTest::newRow("nested group opacity") << svgOf(QByteArray("<g opacity='0.9'>").repeated(200) + "<rect width='9' height='9'/>" + QByteArray("</g>").repeated(200)) << true;
        QTest::newRow("use of itself") << svgOf("<use id='u' xlink:href='#u'/>") << true;
        // A reference to something outside the document does not make the load fail. The same
        // holds for the http row and for the external entity below.
        QTest::newRow("href to a file") << svgOf("<image width='10' height='10' xlink:href='file:///etc/passwd'/><use xlink:href='/etc/passwd#x'/>") << true;
        QTest::newRow("href to http") << svgOf("<image width='10' height='10' xlink:href='http://127.0.0.1:9/x.png'/><use xlink:href='http://127.0.0.1:9/a.svg#x'/>") << true;
        QTest::newRow("external entity") << QByteArray("<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY x SYSTEM 'file:///etc/passwd'>]><svg xmlns='http://www.w3.org/2000/svg'><text>&x;</text></svg>") << true;
        // 1e308 still fits in a double, but twice that does not: the diameter of this circle
        // overflows to infinity while its radius is finite.
        QTest::newRow("1e308") << svgOf("<rect width='1e308' height='1e308'/><circle r='1e308'/><path d='M0 0 L1e308 1e308'/>") << true;
        QTest::newRow("NaN") << svgOf("<rect width='NaN' height='nan'/><g transform='scale(NaN)'><rect width='5' height='5'/></g>") << true;
        // The diagonal is about 141.4 units long and one dash with its gap takes 0.00002, which
        // would make some 7 million dashes.
        QTest::newRow("huge dash count") << svgOf("<path d='M0 0 L100 100' stroke='black' stroke-dasharray='0.00001 0.00001'/>") << true;
        QByteArray dashes = "1";
        // The list ends up with 30001 entries. SVG repeats a list of odd length to make it even,
        // so the pattern to apply has 60002.
        dashes += QByteArray(" 1").repeated(30000);
        QTest::newRow("long dash list") << svgOf("<line x2='100' y2='100' stroke='black' stroke-dasharray='" + dashes + "'/>") << true;
        // Decoded at 4 bytes a pixel this image would take 40 GB, so its size has to be judged
        // from the header before any pixel memory is set aside.
        QTest::newRow("100000 square data image") << svgOf("<image width='10' height='10' xlink:href='data:image/png;base64," + pngHeader(100000, 100000).toBase64() + "'/>") << true;
        QTest::newRow("script and handlers") << svgOf("<script>alert(1)</script><rect onclick='x()' width='5' height='5'/>") << true;
        QTest::newRow("gradient cycle") << svgOf("<linearGradient id='a' xlink:href='#b'/><linearGradient id='b' xlink:href='#a'/><rect width='5' height='5' fill='url(#a)'/>") << true;
        QTest::newRow("zero scale") << svgOf("<g transform='scale(0)'><rect width='5' height='5'/></g>") << true;
    }

    // Rows that are refused are drawn as well; the document is then still the empty one it was
    // created as.
    void badInput()
    {
        QFETCH(QByteArray, svg);
        QFETCH(bool, loads);
        QZoSvgTinyDocument doc;
        QCOMPARE(doc.load(svg), loads);
        // Whatever loaded draws within bounded work.
        QImage img = svgtest::white(64);
        QPainter p(&img);
        doc.render(&p, QRectF(0, 0, 64, 64));
        // The boxes themselves are not compared. The point is that asking for them returns, also
        // for cyclic uses, overflowing sizes and a scale of zero.
        for (QZoSvgNode *n : doc.find({}))
            n->bounds();
    }

    // Internal entities are counted over the whole document: one entity within
    // the reader's limit for a single expansion, named many times, would
    // otherwise take gigabytes.
    void entityExpansionPerDocument_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("loads");
        const auto withEntities = [](const QByteArray &entities, const QByteArray &body) -> QByteArray {
            return "<?xml version='1.0'?><!DOCTYPE svg [" + entities
                   + "]><svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>" + body + "</svg>";
        };
        // Named 300 times this makes 1,200,000 characters and is refused; named 100 times it makes
        // 400,000 and loads. The total allowed for a document therefore lies between the two.
        const QByteArray long4000 = "<!ENTITY e '" + QByteArray(4000, 'x') + "'>";
        QTest::newRow("4000 characters named 300 times in text")
            << withEntities(long4000, "<text>" + QByteArray("&e;").repeated(300) + "</text>") << false;
        // Attribute values add to the same total as text, though each of these 300 values is small
        // by itself.
        QTest::newRow("4000 characters named in 300 attributes")
            << withEntities(long4000, QByteArray("<g class='&e;'/>").repeated(300)) << false;
        // Entity f is four characters long as declared but stands for 4000, so it has to be
        // counted by what it expands to.
        QTest::newRow("an entity of entities named 300 times")
            << withEntities(long4000 + "<!ENTITY f '&e;'>", "<text>" + QByteArray("&f;").repeated(300) + "</text>")
            << false;
        // Declaring entities is no reason to refuse: ordinary files use them for namespaces and
        // colours. Rows that load need a text element with the id t, which the test reads back.
        QTest::newRow("short entities named a few times")
            << withEntities("<!ENTITY ns 'http://www.w3.org/2000/svg'><!ENTITY red '#ff0000'>",
                            "<rect id='r' width='5' height='5' fill='&red;'/><text id='t'>&ns;</text>")
            << true;
        QTest::newRow("4000 characters named 100 times")
            << withEntities(long4000, "<text id='t'>" + QByteArray("&e;").repeated(100) + "</text>") << true;
    }

    void entityExpansionPerDocument()
    {
        QFETCH(QByteArray, svg);
        QFETCH(bool, loads);
        QZoSvgTinyDocument doc;
        QCOMPARE(doc.load(svg), loads);
        const SvgLoadReport report = doc.lastLoadReport();
        if (!loads) {
            // The wording is checked too, so that a refusal for some other reason, such as a
            // syntax error in the row, does not pass as the entity limit.
            QVERIFY2(report.error.contains(QLatin1String("entities would expand")), qPrintable(report.error));
            return;
        }
        QVERIFY(doc.namedNode(QStringLiteral("t")));
        QVERIFY(!doc.namedNode(QStringLiteral("t"))->text().isEmpty());
    }

    // Levels of use elements that each show the level below fanOut times: the
    // document draws about fanOut^levels elements.
    static QByteArray useLevels(int levels, int fanOut, int shownLevel)
    {
        // The top use points at shownLevel. A value of 0 leaves the higher levels defined but
        // undrawn, so a test can tell what is counted from what is shown.
        QByteArray body = "<defs><rect id='l0' width='1' height='1'/>";
        for (int level = 1; level <= levels; ++level) {
            body += "<g id='l" + QByteArray::number(level) + "'>";
            for (int i = 0; i < fanOut; ++i)
                body += "<use xlink:href='#l" + QByteArray::number(level - 1) + "'/>";
            body += "</g>";
        }
        return svgOf(body + "</defs><use id='top' xlink:href='#l" + QByteArray::number(shownLevel) + "'/>");
    }

    void useExpansionLimit_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<bool>("loads");
        // 5 + 20 + 400 + 8000 elements drawn: an ordinary document.
        QTest::newRow("within the limit") << useLevels(3, 20, 3) << true;
        // Five levels of twenty come to 20^5, or 3.2 million rectangles, against 8000 in the row
        // that loads.
        QTest::newRow("past the limit") << useLevels(5, 20, 5) << false;
        // Two uses a level, 60 levels: 2^60 elements from 120 uses.
        QTest::newRow("doubling") << useLevels(60, 2, 60) << false;
        // Levels nobody shows still count: any node may be drawn through a later edit.
        QTest::newRow("unshown levels") << useLevels(5, 20, 0) << false;
        // Each a shows b twice and each b shows a again, so the count would grow without end
        // unless it stops at a node already being expanded. Counted that way the document is small
        // and loads.
        QTest::newRow("cycle inside a fan-out") << svgOf("<g id='a'><use xlink:href='#a'/><use xlink:href='#b'/><use xlink:href='#b'/></g>"
                                                          "<g id='b'><use xlink:href='#a'/><rect width='1' height='1'/></g>") << true;
    }

    void useExpansionLimit()
    {
        QFETCH(QByteArray, svg);
        QFETCH(bool, loads);
        QZoSvgTinyDocument doc;
        // Something is loaded first, so that the refused rows can show that the earlier content
        // survives.
        QVERIFY(doc.load(svgOf("<rect id='before' width='5' height='5'/>")));
        QCOMPARE(doc.load(svg), loads);
        const SvgLoadReport report = doc.lastLoadReport();
        QCOMPARE(report.ok, loads);
        if (!loads) {
            // The message separates this limit from other reasons to refuse, such as depth or
            // malformed markup.
            QVERIFY2(report.error.contains(QLatin1String("too complex")), qPrintable(report.error));
            QVERIFY(doc.namedNode(QStringLiteral("before")));
            return;
        }
        // The generated documents have a group l1 and the cycle row has a group a; one condition
        // serves both.
        QVERIFY(doc.namedNode(QStringLiteral("l1")) || doc.namedNode(QStringLiteral("a")));
        QImage img = svgtest::white(64);
        QPainter p(&img);
        doc.render(&p, QRectF(0, 0, 64, 64));
    }

    // An edit can build what a load refuses: drawing and bounds stay capped.
    void useFanOutBuiltByEdits()
    {
        QZoSvgTinyDocument doc;
        // The starting document shows just l0 and its levels reach 10^4 rectangles, which the load
        // accepts. The test depends on that, because it builds on from l4.
        QVERIFY(doc.load(useLevels(4, 10, 0)));
        QZoSvgNode *defs = doc.namedNode(QStringLiteral("l4"))->parentNode();
        // 11 more levels, each showing the one below ten times: 10^15 elements.
        for (int level = 5; level <= 15; ++level) {
            // The id is set while the group is still detached, and the group is inserted before
            // its uses. Each use names a level that already exists.
            QZoSvgNode *g = doc.createNode(QStringLiteral("g"));
            g->setAttribute(QStringLiteral("id"), QStringLiteral("l%1").arg(level));
            QVERIFY(doc.insertNode(defs, g));
            for (int i = 0; i < 10; ++i) {
                QZoSvgNode *use = doc.createNode(QStringLiteral("use"));
                use->setAttribute(QStringLiteral("xlink:href"), QStringLiteral("#l%1").arg(level - 1));
                QVERIFY(doc.insertNode(g, use));
            }
        }
        // The top use is turned to the highest level last, so the whole tower becomes visible
        // through a single attribute edit, with no load to check it.
        doc.namedNode(QStringLiteral("top"))->setAttribute(QStringLiteral("xlink:href"), QStringLiteral("#l15"));
        QImage img = svgtest::white(64);
        {
            // The inner block ends the painter before the image is read; the other tests that look
            // at pixels do the same.
            QPainter p(&img);
            doc.render(&p, QRectF(0, 0, 64, 64));
        }
        QVERIFY(img.pixel(0, 0) != qRgb(255, 255, 255)); // drawn as far as the cap allows
        QVERIFY(doc.namedNode(QStringLiteral("top"))->bounds().isValid());
    }

    // The style attribute read as a whole list: the last declaration of a name wins
    // (names in any case) over the presentation attribute, !important is dropped.
    void styleDeclarations_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<QColor>("fill");
        QTest::newRow("last wins, any case") << QStringLiteral("fill:#f00;FILL:#00f") << QColor(Qt::blue);
        // Qt::green is pure #00ff00 and so equals #0f0. The SVG keyword green is a darker colour
        // and would not match here.
        QTest::newRow("important") << QStringLiteral(" fill : #0f0 !important ;") << QColor(Qt::green);
        QTest::newRow("over the attribute") << QStringLiteral("stroke:none;Fill:#00f") << QColor(Qt::blue);
        // No declaration names fill, so the red of the attribute stays. The doubled semicolon
        // makes an empty declaration, which has to be passed over without losing the ones after
        // it.
        QTest::newRow("other names only") << QStringLiteral("fill-opacity:1;;stroke:#00f") << QColor(Qt::red);
        // The first name merely looks like fill and must not be taken for it, while the real fill
        // behind it must still be read.
        QTest::newRow("name beyond ASCII") << QString::fromUtf8("f\u00efll:#00f;fill:#0f0") << QColor(Qt::green);
        QTest::newRow("value beyond ASCII") << QString::fromUtf8("font-family:\u00c9cole;fill:#00f") << QColor(Qt::blue);
    }

    void styleDeclarations()
    {
        QFETCH(QString, style);
        QFETCH(QColor, fill);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='r' width='100' height='100' fill='#f00'/>")));
        QZoSvgNode *rect = doc.namedNode(QStringLiteral("r"));
        // The style is set on a live node rather than in the loaded text, so this covers the
        // reading of an edited attribute. The colour is then checked twice, as fill() reports it
        // and as it is drawn.
        rect->setAttribute(QStringLiteral("style"), style);
        QCOMPARE(rect->fill().color(), fill);
        QImage img = svgtest::white(8);
        {
            QPainter p(&img);
            doc.render(&p, QRectF(0, 0, 8, 8));
        }
        QCOMPARE(img.pixelColor(4, 4), fill);
    }

    // What a leaf works out from the document (path, bounds) follows every reload,
    // also one that changes only an ancestor or the root; the same text again keeps it.
    void reloadKeepsOrRenewsGeometry_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<QRectF>("bounds");
        // The width is a percentage so that the box depends on the root: half of a viewBox 100
        // wide is 50, and with the 200 wide one below it becomes 100 although the text of the rect
        // is unchanged.
        const QByteArray rect = "<rect id='r' x='1' y='2' width='50%' height='4'/>";
        QTest::newRow("same text") << svgOf("<g id='g'>" + rect + "</g>") << QRectF(1, 2, 50, 4);
        // The expected x is 1 + 10 = 11, because bounds are given in document coordinates with the
        // transforms of the ancestors applied.
        QTest::newRow("ancestor moved") << svgOf("<g id='g' transform='translate(10,0)'>" + rect + "</g>") << QRectF(11, 2, 50, 4);
        QTest::newRow("root viewBox") << svgOf("<g id='g'>" + rect + "</g>", "viewBox='0 0 200 100'") << QRectF(1, 2, 100, 4);
        // The circle covers 4 to 6 across and 3 to 5 down, inside the rect, so the box of the
        // group stays equal to that of the rect and one expected value serves both.
        QTest::newRow("element without id added") << svgOf("<g id='g'>" + rect + "<circle cx='5' cy='4' r='1'/></g>") << QRectF(1, 2, 50, 4);
    }

    void reloadKeepsOrRenewsGeometry()
    {
        QFETCH(QByteArray, second);
        QFETCH(QRectF, bounds);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<g id='g'><rect id='r' x='1' y='2' width='50%' height='4'/></g>")));
        QZoSvgNode *r = doc.namedNode(QStringLiteral("r"));
        // Box and shape are asked for before the second load, so that results for the old content
        // have been worked out. A stale one would then show in the comparisons after the reload.
        QCOMPARE(r->bounds(), QRectF(1, 2, 50, 4));
        QCOMPARE(r->shape().boundingRect(), QRectF(1, 2, 50, 4));
        const quint64 revision = doc.revision();
        QVERIFY(doc.load(second));
        // The revision grows even when the same text is loaded again; it counts successful loads,
        // not differences.
        QVERIFY(doc.revision() > revision);
        // The node is the same object after the reload, since its id and element name match, so
        // pointers held by a caller stay usable.
        QCOMPARE(doc.namedNode(QStringLiteral("r")), r);
        QCOMPARE(r->bounds(), bounds);
        QCOMPARE(r->shape().boundingRect(), bounds);
        QCOMPARE(doc.namedNode(QStringLiteral("g"))->bounds(), bounds);
    }

    void sizeLimits()
    {
        QByteArray big = svgOf("<desc>") ;
        big.insert(big.size() - 6, QByteArray(33 * 1024 * 1024, ' '));
        QZoSvgTinyDocument doc;
        QVERIFY(!doc.load(big));
        // One group more than the limit, placed side by side and not nested, so that the depth
        // limit plays no part in the refusal.
        QByteArray many = "<svg xmlns='http://www.w3.org/2000/svg'>" + QByteArray("<g/>").repeated(QZoSvgTinyDocument::kMaxNodes + 1) + "</svg>";
        QVERIFY(!doc.load(many));
    }

    void scriptsAndHandlersDropped()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<script>x()</script><rect id='r' onload='x()' width='5' height='5'/>")));
        QVERIFY(!doc.namedNode(QStringLiteral("r"))->hasAttribute(QStringLiteral("onload")));
        QVERIFY(!doc.toSvg(SvgWriteMode::Record).contains("script"));
        // At least two things are left out here: the script element and the onload attribute.
        QVERIFY(doc.lastLoadReport().skipped >= 2);
    }

    void idsAndIdentity()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='a' width='1' height='1'/><circle id='a' r='1'/><g id='g'><rect id='inner' width='2' height='2'/></g><rect width='3' height='3'/>")));
        QZoSvgNode *a = doc.namedNode(QStringLiteral("a"));
        QCOMPARE(a->kind(), QZoSvgNode::Rect); // the first of duplicate ids
        QZoSvgNode *inner = doc.namedNode(QStringLiteral("inner"));
        // A node without an id cannot be found by name, so a predicate picks it. The value(0)
        // gives a null pointer if nothing matches, which the next check catches.
        QZoSvgNode *anonymous = doc.find([](const QZoSvgNode *n) { return n->kind() == QZoSvgNode::Rect && !n->hasAttribute(QStringLiteral("id")); }).value(0);
        QVERIFY(anonymous);
        QZoSvgNode *root = doc.root();

        // Reload: same id and element name keep the node; the rest become tombstones.
        QVERIFY(doc.load(svgOf("<g id='g'><circle id='inner' r='4'/></g><rect id='a' width='9' height='9'/><rect width='3' height='3'/>")));
        QCOMPARE(doc.root(), root);
        QCOMPARE(doc.namedNode(QStringLiteral("a")), a);
        // The kept node has taken over the new attributes: its width was 1 and is now 9. Its new
        // place after the group does not matter for the match.
        QCOMPARE(a->numAttribute(QStringLiteral("width")), 9.0);
        QVERIFY(!inner->isValid()); // same id, other element
        // The new text contains an identical rect, but without an id there is nothing to match it
        // by, so the old node ends.
        QVERIFY(!anonymous->isValid());
        QCOMPARE(doc.namedNode(QStringLiteral("inner"))->kind(), QZoSvgNode::Circle);

        // A tombstone answers neutral values and changes nothing.
        QCOMPARE(inner->attribute(QStringLiteral("width")), QString());
        QCOMPARE(inner->numAttribute(QStringLiteral("width")), 0.0);
        QVERIFY(inner->bounds().isNull());
        QVERIFY(!inner->clone());
        QVERIFY(!inner->parentNode());
        QVERIFY(!inner->document());
        // The edits aim at what could do damage: giving a dead node the id a must not put it into
        // the index in place of the live one.
        inner->setAttribute(QStringLiteral("id"), QStringLiteral("a"));
        inner->translate(5, 5);
        inner->setFill(QBrush(Qt::red));
        QCOMPARE(doc.namedNode(QStringLiteral("a")), a);
        QVERIFY(!doc.removeNode(inner));
    }

    void reindexOnSetId()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='a' width='1' height='1'/><rect id='b' width='1' height='1'/>")));
        QZoSvgNode *a = doc.namedNode(QStringLiteral("a"));
        QZoSvgNode *b = doc.namedNode(QStringLiteral("b"));
        // Renaming a node to a taken id makes the name lead to the renamed node. This differs from
        // loading, where the first of two equal ids wins, and from addNode, which removes the
        // former holder.
        b->setAttribute(QStringLiteral("id"), QStringLiteral("a"));
        QCOMPARE(doc.namedNode(QStringLiteral("a")), b);
        QVERIFY(!doc.namedNode(QStringLiteral("b")));
        QVERIFY(a->isValid()); // still drawn, no longer found
    }

    void numAttribute_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "12.5" << 12.5;
        QTest::newRow("px") << "10px" << 10.0;
        // Absolute units follow 96 units to the inch: 25.4 mm is one inch, 12pt is 12 * 96 / 72 =
        // 16, and one pica is also 16.
        QTest::newRow("inch") << "1in" << 96.0;
        QTest::newRow("mm") << "25.4mm" << 96.0;
        QTest::newRow("cm") << "2.54cm" << 96.0;
        QTest::newRow("pt") << "12pt" << 16.0;
        QTest::newRow("pc") << "1pc" << 16.0;
        // The test uses a viewBox of 200 x 50, so that half the width, 100, cannot be confused
        // with half the height, 25.
        QTest::newRow("percent of the viewBox width") << "50%" << 100.0;
        QTest::newRow("first of a list") << "3 4 5" << 3.0;
        QTest::newRow("exponent") << "1e2" << 100.0;
        QTest::newRow("not a number") << "abc" << 0.0;
        // A value out of range reads as 0 and is not clamped to the largest one allowed. Text that
        // is not a number gives the same result.
        QTest::newRow("too large") << "1e10" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
    }

    void numAttribute()
    {
        QFETCH(QString, value);
        QFETCH(double, expected);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='r'/>", "viewBox='0 0 200 50'")));
        QZoSvgNode *r = doc.namedNode(QStringLiteral("r"));
        r->setAttribute(QStringLiteral("x"), value);
        QCOMPARE(r->numAttribute(QStringLiteral("x")), expected);
        QCOMPARE(r->numAttribute(QStringLiteral("missing")), 0.0);
        // The second argument is returned when the attribute is missing, so a caller can tell a
        // missing number from a stored 0.
        QCOMPARE(r->numAttribute(QStringLiteral("missing"), 7.0), 7.0);
    }

    void exactNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("sum") << 0.1 + 0.2;
        QTest::newRow("third") << 1.0 / 3;
        QTest::newRow("small") << 1.0e-300;
        QTest::newRow("negative") << -98765.4321012345;
    }

    void exactNumbers()
    {
        QFETCH(double, value);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='r' width='1' height='1'/>")));
        // The value is written to text by one document and read by another, so the check covers
        // the stored form and not just the number kept in memory.
        doc.namedNode(QStringLiteral("r"))->setNumAttribute(QStringLiteral("x"), value);
        QZoSvgTinyDocument again;
        QVERIFY(again.load(doc.toSvg(SvgWriteMode::Record)));
        QCOMPARE(again.namedNode(QStringLiteral("r"))->numAttribute(QStringLiteral("x")), value);
    }

    void refusedNumbers_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("too large") << 2e9;
    }

    void refusedNumbers()
    {
        QFETCH(double, value);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='r' x='5' width='1' height='1'/>")));
        QZoSvgNode *r = doc.namedNode(QStringLiteral("r"));
        // A refused number leaves the attribute as it was, down to its text. The move that follows
        // must refuse it too, otherwise one NaN would spoil the position for good.
        r->setNumAttribute(QStringLiteral("x"), value);
        QCOMPARE(r->attribute(QStringLiteral("x")), QStringLiteral("5"));
        r->translate(value, 0);
        QCOMPARE(r->numAttribute(QStringLiteral("x")), 5.0);
    }

    void viewBoxAndSize_data()
    {
        QTest::addColumn<QByteArray>("rootAttrs");
        QTest::addColumn<QRectF>("viewBox");
        QTest::addColumn<QSizeF>("size");
        QTest::newRow("both") << QByteArray("width='200' height='100' viewBox='0 0 20 10'") << QRectF(0, 0, 20, 10) << QSizeF(200, 100);
        QTest::newRow("viewBox only") << QByteArray("viewBox='5 5 40 30'") << QRectF(5, 5, 40, 30) << QSizeF(40, 30);
        // Without a viewBox the size in units takes its place: 2in is 192, and 30mm is 30 * 96 /
        // 25.4, about 113.39.
        QTest::newRow("size only") << QByteArray("width='2in' height='30mm'") << QRectF(0, 0, 192, 30 * 96 / 25.4) << QSizeF(192, 30 * 96 / 25.4);
        QTest::newRow("neither") << QByteArray() << QRectF(0, 0, 300, 150) << QSizeF(300, 150);
        // The missing height follows from the proportions of the viewBox: 50 x 25 is two to one,
        // so a width of 100 gives a height of 50.
        QTest::newRow("width and viewBox") << QByteArray("width='100' viewBox='0 0 50 25'") << QRectF(0, 0, 50, 25) << QSizeF(100, 50);
        // Percentages of the root refer to the area handed to intrinsicSize, here 800 x 600, which
        // gives 400 x 600. The viewBox is not involved.
        QTest::newRow("percent") << QByteArray("width='50%' height='100%' viewBox='0 0 1 1'") << QRectF(0, 0, 1, 1) << QSizeF(400, 600);
    }

    void viewBoxAndSize()
    {
        QFETCH(QByteArray, rootAttrs);
        QFETCH(QRectF, viewBox);
        QFETCH(QSizeF, size);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("", rootAttrs)));
        QVERIFY2(near(doc.viewBox(), viewBox), qPrintable(rectText(doc.viewBox())));
        const QSizeF got = doc.intrinsicSize(QSizeF(800, 600));
        QVERIFY(std::abs(got.width() - size.width()) < 1e-9 && std::abs(got.height() - size.height()) < 1e-9);
    }

    void setViewBoxRefusesBadSizes()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("")));
        // A negative and an infinite width are ignored and the loaded viewBox stays. Either would
        // make the scale from units to pixels useless.
        doc.setViewBox(QRectF(0, 0, -5, 5));
        doc.setViewBox(QRectF(0, 0, std::numeric_limits<double>::infinity(), 5));
        QCOMPARE(doc.viewBox(), QRectF(0, 0, 100, 100));
        doc.setViewBox(QRectF(1, 2, 3, 4));
        QCOMPARE(doc.viewBox(), QRectF(1, 2, 3, 4));
    }

    void bounds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QRectF>("bounds");
        QTest::newRow("rect") << QByteArray("<rect id='t' x='10' y='20' width='30' height='40'/>") << QRectF(10, 20, 30, 40);
        QTest::newRow("zero-size rect gives its corner") << QByteArray("<rect id='t' x='10' y='20' width='0' height='40'/>") << QRectF(10, 20, 0, 0);
        QTest::newRow("circle") << QByteArray("<circle id='t' cx='50' cy='50' r='10'/>") << QRectF(40, 40, 20, 20);
        QTest::newRow("ellipse") << QByteArray("<ellipse id='t' cx='50' cy='50' rx='10' ry='5'/>") << QRectF(40, 45, 20, 10);
        QTest::newRow("line") << QByteArray("<line id='t' x1='30' y1='5' x2='10' y2='25'/>") << QRectF(10, 5, 20, 20);
        QTest::newRow("polyline") << QByteArray("<polyline id='t' points='0,0 10,5 5,20'/>") << QRectF(0, 0, 10, 20);
        // Start and end are 20 apart and the radius is 10, so the arc is a half circle around (10,
        // 0). Its sweep takes it over the top, to y = -10.
        QTest::newRow("path with arc") << QByteArray("<path id='t' d='M0 0 A10 10 0 0 1 20 0'/>") << QRectF(0, -10, 20, 10);
        // The box follows the curve and not its control points: y is 30t(1 - t), which peaks at
        // 7.5 for t = 0.5, while the control points lie at 10.
        QTest::newRow("cubic extrema") << QByteArray("<path id='t' d='M0 0 C0 10 10 10 10 0'/>") << QRectF(0, 0, 10, 7.5);
        QTest::newRow("translated") << QByteArray("<rect id='t' x='0' y='0' width='10' height='10' transform='translate(5,7)'/>") << QRectF(5, 7, 10, 10);
        // A turn by 90 degrees takes (x, y) to (-y, x), so the 20 units of height run from -20 to
        // 0 across and the 10 units of width become the height.
        QTest::newRow("rotated 90") << QByteArray("<rect id='t' x='0' y='0' width='10' height='20' transform='rotate(90)'/>") << QRectF(-20, 0, 20, 10);
        // The outer scale also applies to the inner move: the left edge is 2 * 10 = 20 and the
        // width 2 * 5 = 10.
        QTest::newRow("nested groups") << QByteArray("<g transform='scale(2)'><g transform='translate(10,0)'><rect id='t' width='5' height='5'/></g></g>") << QRectF(20, 0, 10, 10);
        QTest::newRow("group union") << QByteArray("<g id='t'><rect x='0' y='0' width='5' height='5'/><circle cx='20' cy='20' r='2'/></g>") << QRectF(0, 0, 22, 22);
        QTest::newRow("hidden nodes count") << QByteArray("<g id='t'><rect width='5' height='5'/><rect x='50' y='50' width='5' height='5' display='none'/></g>") << QRectF(0, 0, 55, 55);
        // The viewport shows 10 units in 20, a scale of 2, so the rect of 5 becomes 10 and starts
        // at the corner of the viewport, (10, 10).
        QTest::newRow("nested viewport") << QByteArray("<svg x='10' y='10' width='20' height='20' viewBox='0 0 10 10'><rect id='t' width='5' height='5'/></svg>") << QRectF(10, 10, 10, 10);
        QTest::newRow("use") << QByteArray("<defs><rect id='src' width='4' height='6'/></defs><use id='t' xlink:href='#src' x='10' y='20'/>") << QRectF(10, 20, 4, 6);
    }

    void bounds()
    {
        QFETCH(QByteArray, body);
        QFETCH(QRectF, bounds);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf(body)));
        QZoSvgNode *t = doc.namedNode(QStringLiteral("t"));
        QVERIFY(t);
        QVERIFY2(near(t->bounds(), bounds), qPrintable(rectText(t->bounds())));
    }

    void apparatusGroups()
    {
        const QByteArray svg = svgOf("<g id='g' x='10' y='20' rotate_angle='90' rotate_x='5' rotate_y='5'><rect id='r' width='10' height='4'/></g>");
        QZoSvgTinyDocument plain;
        QVERIFY(plain.load(svg));
        // Without the option the x, y and rotate attributes on a group have no meaning, as in
        // standard SVG, and the rect stays where it is.
        QVERIFY(near(plain.namedNode(QStringLiteral("r"))->bounds(), QRectF(0, 0, 10, 4)));
        QZoSvgTinyDocument apparatus;
        SvgLoadOptions options;
        options.apparatusAttributes = true;
        QVERIFY(apparatus.load(svg, options));
        // Turned 90° about (5, 5): x in 6..10, y in 0..10; then offset by (10, 20).
        QZoSvgNode *r = apparatus.namedNode(QStringLiteral("r"));
        QVERIFY2(near(r->bounds(), QRectF(16, 20, 4, 10)), qPrintable(rectText(r->bounds())));
        // Moving the group changes its offset; moving the rect inside the turned group
        // moves it in the group's own coordinates.
        apparatus.namedNode(QStringLiteral("g"))->translate(1, 2);
        QCOMPARE(apparatus.namedNode(QStringLiteral("g"))->attribute(QStringLiteral("x")), QStringLiteral("11"));
        // The rect now spans 3 to 7 down in its own terms, which the turn maps to 3 to 7 across.
        // With the group offset at (11, 22) the box starts at 14 and 22.
        r->translate(0, 3);
        QVERIFY2(near(r->bounds(), QRectF(14, 22, 4, 10)), qPrintable(rectText(r->bounds())));
        // A turned group that also has a transform moves in its parent's terms too.
        QZoSvgTinyDocument both;
        QVERIFY(both.load(svgOf("<g id='g' x='10' y='20' rotate_angle='30' rotate_x='5' rotate_y='5' transform='scale(2)'><rect id='r' width='10' height='4'/></g>"), options));
        QZoSvgNode *turned = both.namedNode(QStringLiteral("r"));
        const QRectF before = turned->bounds();
        // The shift must come out as (3, -1) in the document. Taken inside the scale it would be
        // doubled, and taken inside the turn it would point elsewhere.
        both.namedNode(QStringLiteral("g"))->translate(3, -1);
        QVERIFY2(near(turned->bounds(), before.translated(3, -1), 1e-9), qPrintable(rectText(turned->bounds())));
        // Exported as a standard transform, drawn alike by our reader.
        const QByteArray exported = apparatus.toSvg(SvgWriteMode::Export);
        QZoSvgTinyDocument back;
        // Loaded without the apparatus option, so the position can come from the exported
        // transform alone.
        QVERIFY(back.load(exported));
        QVERIFY2(near(back.namedNode(QStringLiteral("r"))->bounds(), r->bounds()), exported.constData());
    }

    void translate_data()
    {
        // The test moves each element by (5, -10). A row names one attribute to check exactly; the
        // comparison of the boxes covers the others.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("attribute");
        QTest::addColumn<QString>("expected");
        QTest::newRow("rect") << QByteArray("<rect id='t' x='1' y='2' width='3' height='3'/>") << "x" << "6";
        QTest::newRow("circle") << QByteArray("<circle id='t' cx='1' cy='2' r='3'/>") << "cy" << "-8";
        QTest::newRow("line") << QByteArray("<line id='t' x1='1' y1='2' x2='3' y2='4'/>") << "x2" << "8";
        QTest::newRow("polygon") << QByteArray("<polygon id='t' points='0,0 1,1'/>") << "points" << "5,-10 6,-9";
        // Just the absolute start is moved. The relative segment stays as written, because it
        // follows the start by itself.
        QTest::newRow("path") << QByteArray("<path id='t' d='M1 1 l2 2'/>") << "d" << "M6,-9 l2,2";
        // An element that already has a transform is moved by changing that and not its x and y,
        // so the translation goes from (1, 1) to (6, -9).
        QTest::newRow("with transform") << QByteArray("<rect id='t' width='1' height='1' transform='translate(1,1)'/>") << "transform" << "translate(6,-9)";
        // The move is applied outside the rotation, so 5 and -10 land unchanged in the last two
        // places of the matrix. Inside it they would have been turned as well.
        QTest::newRow("rotated transform") << QByteArray("<rect id='t' width='1' height='1' transform='rotate(90)'/>") << "transform" << "matrix(0,1,-1,0,5,-10)";
        QTest::newRow("group") << QByteArray("<g id='t'><rect width='1' height='1'/></g>") << "transform" << "translate(5,-10)";
        QTest::newRow("text") << QByteArray("<text id='t' x='1' y='2'>a</text>") << "y" << "-8";
    }

    void translate()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, attribute);
        QFETCH(QString, expected);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf(body)));
        QZoSvgNode *t = doc.namedNode(QStringLiteral("t"));
        const QRectF before = t->bounds();
        t->translate(5, -10);
        QCOMPARE(t->attribute(attribute), expected);
        QVERIFY(near(t->bounds(), before.translated(5, -10), 1e-9));
    }

    void translateInTurnedParent()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<g transform='rotate(90)'><rect id='t' width='2' height='2'/></g>")));
        QZoSvgNode *t = doc.namedNode(QStringLiteral("t"));
        const QRectF before = t->bounds();
        t->translate(3, 0); // parent coordinates: +x there is +y in the document
        QVERIFY(near(t->bounds(), before.translated(0, 3), 1e-9));
    }

    void cloneAndAdd()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<g id='g'><rect id='a' width='1' height='1'/><rect id='b' width='1' height='1'/></g>")));
        QZoSvgNode *a = doc.namedNode(QStringLiteral("a"));
        // A clone starts detached and still has the id of its origin. It takes its new id from
        // addNode, so until then the name leads to the origin.
        QZoSvgNode *copy = a->clone();
        QVERIFY(copy);
        QVERIFY(!copy->isAttached());
        QCOMPARE(copy->id(), QStringLiteral("a"));
        QCOMPARE(doc.namedNode(QStringLiteral("a")), a); // a detached clone is never found
        QVERIFY(doc.addNode(copy, QStringLiteral("a2")));
        QCOMPARE(doc.namedNode(QStringLiteral("a2")), copy);
        QCOMPARE(copy->parentNode(), doc.namedNode(QStringLiteral("g")));
        // The children are now a, a2 and b: the clone goes next to its origin and not to the end,
        // which keeps it at the same height in the drawing order.
        QCOMPARE(doc.namedNode(QStringLiteral("g"))->children().indexOf(copy), 1); // right after its origin
        QVERIFY(!doc.addNode(copy, QStringLiteral("a3")));                   // already attached

        // Adding under a taken id removes the holder first: ids stay unique.
        QZoSvgNode *second = a->clone();
        QZoSvgNode *b = doc.namedNode(QStringLiteral("b"));
        QVERIFY(doc.addNode(second, QStringLiteral("b")));
        QVERIFY(!b->isValid());
        QCOMPARE(doc.namedNode(QStringLiteral("b")), second);

        // Foreign nodes are refused.
        QZoSvgTinyDocument other;
        QVERIFY(other.load(svgOf("<rect id='x'/>")));
        // This node was made by the other document, and a clone can only be added to the document
        // it comes from.
        QZoSvgNode *foreign = other.namedNode(QStringLiteral("x"))->clone();
        QVERIFY(!doc.addNode(foreign, QStringLiteral("x")));

        // Removing makes tombstones of the subtree.
        QZoSvgNode *g = doc.namedNode(QStringLiteral("g"));
        QVERIFY(doc.removeNode(g));
        // Removing the group also ends its children, so a pointer to a child has to be checked
        // with isValid after its parent is removed.
        QVERIFY(!a->isValid());
        QVERIFY(!doc.namedNode(QStringLiteral("a")));
        // The root and a null pointer are both refused with false, so a caller need not test for
        // them first.
        QVERIFY(!doc.removeNode(doc.root()));
        QVERIFY(!doc.removeNode(nullptr));
    }

    void insertKeepsDepthLimit()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("")));
        QZoSvgNode *parent = doc.root();
        // The root counts as depth 1. The loop adds one group per step until the deepest sits at
        // kMaxDepth, so a further child is the first one over the limit.
        int depth = 1;
        for (; depth < QZoSvgTinyDocument::kMaxDepth; ++depth) {
            QZoSvgNode *g = doc.createNode(QStringLiteral("g"));
            QVERIFY(doc.insertNode(parent, g));
            parent = g;
        }
        QVERIFY(!doc.insertNode(parent, doc.createNode(QStringLiteral("g"))));
        // What was built still writes and reads back.
        QZoSvgTinyDocument back;
        // Edits keep to the same depth limit as loading; if they could go deeper, a saved document
        // would be refused when opened again.
        QVERIFY(back.load(doc.toSvg(SvgWriteMode::Record)));
    }

    void insertCountsElementsOnly()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<!-- a --><rect id='a'/><!-- b --><rect id='b'/>")));
        QZoSvgNode *n = doc.createNode(QStringLiteral("circle"));
        // Position 1 means before the second element, b. The comments are kept in the document but
        // do not take up a position.
        QVERIFY(doc.insertNode(doc.root(), n, 1));
        QCOMPARE(doc.root()->children().indexOf(n), 1);
        QCOMPARE(doc.root()->children().indexOf(doc.namedNode(QStringLiteral("b"))), 2);
        QZoSvgNode *copy = doc.namedNode(QStringLiteral("b"))->clone();
        QVERIFY(doc.addNode(copy, QStringLiteral("c")));
        // The elements are now a, the circle, b and the copy, so the copy, placed right after b,
        // has index 3.
        QCOMPARE(doc.root()->children().indexOf(copy), 3);
    }

    void addAfterOriginGone()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<g><rect id='a' width='1' height='1'/></g>")));
        QZoSvgNode *copy = doc.namedNode(QStringLiteral("a"))->clone();
        QVERIFY(doc.removeNode(doc.namedNode(QStringLiteral("a"))));
        // The origin is gone, and with it the place next to it, so the clone is added under the
        // root and not in the group the origin was in.
        QVERIFY(doc.addNode(copy, QStringLiteral("a")));
        QCOMPARE(copy->parentNode(), doc.root());
    }

    void visibility_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("show");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("display");
        QTest::newRow("hide") << QByteArray("<rect id='t'/>") << false << false << "none";
        QTest::newRow("show display none") << QByteArray("<rect id='t' display='none'/>") << true << true << "";
        QTest::newRow("show visibility hidden") << QByteArray("<rect id='t' visibility='hidden'/>") << true << true << "";
        // The node is hidden by its style declaration here, which outranks the attribute. Clearing
        // the display attribute alone would leave it hidden.
        QTest::newRow("show style display none") << QByteArray("<rect id='t' style='display:none;fill:red'/>") << true << true << "";
    }

    void visibility()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, show);
        QFETCH(bool, visible);
        QFETCH(QString, display);
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf(body)));
        QZoSvgNode *t = doc.namedNode(QStringLiteral("t"));
        // Hiding writes display="none". Showing has to undo whichever means hid the node, and
        // leaves the display attribute empty.
        t->setVisible(show);
        QCOMPARE(t->isVisible(), visible);
        QCOMPARE(t->attribute(QStringLiteral("display")), display);
    }

    void fillAndStroke()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='t' width='10' height='10' style='fill:blue;stroke:green'/>")));
        QZoSvgNode *t = doc.namedNode(QStringLiteral("t"));
        QCOMPARE(t->fill().color(), QColor(Qt::blue));
        // The element gets its colours from the style attribute, so setting the fill has to deal
        // with that declaration as well, or the blue would still win.
        t->setFill(QColor(255, 0, 0, 128));
        // The colour attribute has no room for alpha. The 128 goes into fill-opacity as about
        // 0.502, and reading it back may be off by one step from rounding.
        QCOMPARE(t->attribute(QStringLiteral("fill")), QStringLiteral("#ff0000"));
        QCOMPARE(t->fill().color().red(), 255);
        QVERIFY(std::abs(t->fill().color().alpha() - 128) <= 1);
        t->setFill(QColor(Qt::red));
        // An opaque colour removes the fill-opacity left by the one before, which would otherwise
        // keep the new fill half transparent.
        QVERIFY(!t->hasAttribute(QStringLiteral("fill-opacity")));
        t->setFill(QBrush(Qt::NoBrush));
        QCOMPARE(t->fill().style(), Qt::NoBrush);
        QCOMPARE(t->attribute(QStringLiteral("fill")), QStringLiteral("none"));
        QLinearGradient g(0, 0, 1, 0);
        // In object mode the points 0 and 1 mean the edges of the shape's box, so the gradient
        // fits whatever the size of the element.
        g.setCoordinateMode(QGradient::ObjectMode);
        g.setColorAt(0, Qt::red);
        g.setColorAt(1, Qt::blue);
        t->setFill(g);
        // A gradient cannot be written into the attribute itself, so the fill refers to a gradient
        // element under a generated id.
        QVERIFY(t->attribute(QStringLiteral("fill")).startsWith(QLatin1String("url(#kvg_")));
        QVERIFY(t->fill().gradient());
        QCOMPARE(t->strokeColor(), QColor(0, 128, 0)); // the SVG keyword, not Qt's
        t->setStrokeColor(QColor(Qt::transparent));
        QCOMPARE(t->strokeColor().alpha(), 0);
        // A fully transparent stroke also reports width 0, so code that asks for the width sees
        // that there is nothing to draw.
        QCOMPARE(t->strokeWidth(), 0.0);
        // The gradient draws: left red, right blue.
        QImage img = svgtest::white(100);
        {
            QPainter p(&img);
            doc.render(&p, QRectF(0, 0, 100, 100));
        }
        // The rect is 10 pixels wide. The centre of pixel 1 lies 15 percent along, where red is
        // about 217, and that of pixel 9 lies 95 percent along, where blue is about 242. The
        // limits leave room for rounding.
        QVERIFY(img.pixelColor(1, 5).red() > 200 && img.pixelColor(9, 5).blue() > 150);
    }

    void switches()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='t'/>")));
        QZoSvgNode *t = doc.namedNode(QStringLiteral("t"));
        // The defaults differ when the attributes are missing: the first switch is off, the other
        // two are on. Switching one off therefore has to store a 0, as removing the attribute
        // would turn it on again.
        QVERIFY(!t->switchA());
        QVERIFY(t->switchB());
        QVERIFY(t->switchC());
        t->setSwitchA(true);
        t->setSwitchB(false);
        QVERIFY(t->switchA());
        QVERIFY(!t->switchB());
        QCOMPARE(t->attribute(QStringLiteral("switch_b")), QStringLiteral("0"));
    }

    void pathAndPoints()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<path id='p' d='m0 0 l10 0'/><polyline id='l' points='0,0 1,1'/>")));
        QZoSvgNode *p = doc.namedNode(QStringLiteral("p"));
        // A path that nobody has edited gives back its text as written. After setPath the text is
        // built anew with absolute commands.
        QCOMPARE(p->attribute(QStringLiteral("d")), QStringLiteral("m0 0 l10 0"));
        QPainterPath path;
        path.moveTo(1, 2);
        path.lineTo(3, 4);
        QVERIFY(p->setPath(path));
        QCOMPARE(p->attribute(QStringLiteral("d")), QStringLiteral("M1,2 L3,4"));
        QZoSvgNode *l = doc.namedNode(QStringLiteral("l"));
        // Each setter works on its own kind of element: a polyline refuses a painter path with
        // false and takes points instead.
        QVERIFY(!l->setPath(path));
        QVERIFY(l->setPoints(QPolygonF(QVector<QPointF>{QPointF(2, 3), QPointF(4.5, 6)})));
        QCOMPARE(l->attribute(QStringLiteral("points")), QStringLiteral("2,3 4.5,6"));
        QCOMPARE(l->points().size(), 2);
    }

    void textValue()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<text id='t' x='10' y='50' font-size='20'>Hello <tspan>world</tspan></text>")));
        QZoSvgNode *t = doc.namedNode(QStringLiteral("t"));
        // There is no value attribute in the markup. Reading it joins the text of the element and
        // its tspan children, and setting it replaces that content.
        QCOMPARE(t->attribute(QStringLiteral("value")), QStringLiteral("Hello world"));
        const QRectF before = t->bounds();
        QVERIFY(before.width() > 20);
        // The y of a text is its baseline, so the box reaches above 50 for the letters and below
        // it for the descent.
        QVERIFY(before.top() < 50 && before.bottom() > 50);
        t->setAttribute(QStringLiteral("value"), QStringLiteral("Hi"));
        QCOMPARE(t->attribute(QStringLiteral("value")), QStringLiteral("Hi"));
        QVERIFY(t->bounds().width() < before.width());
        // Anchored at the middle, the box straddles x.
        t->setAttribute(QStringLiteral("text-anchor"), QStringLiteral("middle"));
        QVERIFY(std::abs(t->bounds().center().x() - 10) < 1e-6);
    }

    void cssResolvedAtLoad()
    {
        QZoSvgTinyDocument doc;
        // The id rule beats the class rule for b, and the style attribute beats the class rule for
        // c. The last two selectors, a descendant and a pseudo-class, are counted as unsupported.
        QVERIFY(doc.load(svgOf("<style>.a{fill:red} #b{fill:blue} rect{stroke:black} g rect{fill:lime} :hover{fill:pink}</style><rect id='b' class='a'/><rect id='c' class='a' style='fill:green'/>")));
        QCOMPARE(doc.namedNode(QStringLiteral("b"))->fill().color(), QColor(Qt::blue));
        QCOMPARE(doc.namedNode(QStringLiteral("c"))->fill().color(), QColor(0, 128, 0));
        QCOMPARE(doc.namedNode(QStringLiteral("c"))->strokeColor(), QColor(Qt::black));
        QVERIFY(doc.lastLoadReport().unsupported >= 2);
        // The rules have been worked into the nodes at load, so writing the style element as well
        // would apply them a second time on reading.
        QVERIFY(!doc.toSvg(SvgWriteMode::Record).contains("<style"));
    }

    void hitTest()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<rect id='under' width='50' height='50' fill='red'/><rect id='over' x='25' y='25' width='50' height='50' fill='blue'/>"
                                "<line id='line' x1='0' y1='90' x2='100' y2='90' stroke='black' stroke-width='2'/>"
                                "<rect id='control_1' x='0' y='0' width='10' height='10'/><rect id='hidden' x='80' y='0' width='10' height='10' display='none'/>")));
        // Both squares cover this point; the one drawn later lies on top and is found.
        QCOMPARE(doc.hitTest(QPointF(30, 30), 0), doc.namedNode(QStringLiteral("over")));
        QCOMPARE(doc.hitTest(QPointF(10, 20), 0), doc.namedNode(QStringLiteral("under")));
        QCOMPARE(doc.hitTest(QPointF(5, 5), 0), doc.namedNode(QStringLiteral("control_1")));
        // With the flag the control point is looked through and the search goes on to what lies
        // beneath it, rather than giving no result.
        QCOMPARE(doc.hitTest(QPointF(5, 5), 0, QZoSvgTinyDocument::HitNoControlPoints), doc.namedNode(QStringLiteral("under")));
        // The stroke covers y from 89 to 91. A point at 93 is 2 away and within the tolerance of
        // 3, while one at 96 is 5 away and outside a tolerance of 1.
        QCOMPARE(doc.hitTest(QPointF(50, 93), 3), doc.namedNode(QStringLiteral("line")));
        QVERIFY(!doc.hitTest(QPointF(50, 96), 1));
        QVERIFY(!doc.hitTest(QPointF(85, 5), 0));
    }

    void cloneDocumentRendersOnWorker()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgtest::readFile(svgtest::dataPath(QStringLiteral("render/shapes.svg")))));
        // The caller owns the cloned document, hence the smart pointer. It has to outlive the
        // worker, which draws from it.
        std::unique_ptr<QZoSvgTinyDocument> copy(doc.clone());
        QCOMPARE(copy->toSvg(SvgWriteMode::Record), doc.toSvg(SvgWriteMode::Record));
        QImage fromCopy = svgtest::white(64);
        std::thread worker([&] {
            QPainter p(&fromCopy);
            copy->render(&p, QRectF(0, 0, 64, 64));
        });
        // The join has to come before the image is compared, since the worker is the one that
        // fills it.
        worker.join();
        QImage direct = svgtest::white(64);
        {
            QPainter p(&direct);
            doc.render(&p, QRectF(0, 0, 64, 64));
        }
        QCOMPARE(fromCopy, direct);
    }

    void fragmentsForTheClipboard()
    {
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(svgOf("<defs><linearGradient id='g'><stop offset='0' stop-color='red'/></linearGradient></defs><rect id='r' width='5' height='5' fill='url(#g)'/>")));
        // The rect alone is asked for, but its fill refers to a gradient, which has to travel with
        // it or the pasted rect would lose its colour.
        const QByteArray fragment = doc.toSvgFragment({doc.namedNode(QStringLiteral("r"))});
        QVERIFY(fragment.contains("linearGradient"));
        QZoSvgTinyDocument target;
        QVERIFY(target.load(svgOf("")));
        const QList<QZoSvgNode *> nodes = target.importFragment(fragment);
        QCOMPARE(nodes.size(), 2);
        // The imported nodes are detached and belong to the target document; the caller decides
        // where they go.
        for (QZoSvgNode *n : nodes)
            QVERIFY(target.insertNode(target.root(), n));
        QVERIFY(target.namedNode(QStringLiteral("r"))->fill().gradient()); // its gradient came along
        // The group is never closed, so the fragment is malformed and gives an empty list instead
        // of a partial one.
        QVERIFY(target.importFragment("<svg xmlns='http://www.w3.org/2000/svg'><g>").isEmpty());
    }

    void editorDecorations_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QPoint>("inked");
        QTest::addColumn<QPoint>("blank");
        // Arrow past the line's end; the outside stroke only outside the square; the
        // inside stroke only inside.
        QTest::newRow("end arrow") << QByteArray("<line x1='10' y1='50' x2='80' y2='50' stroke='#000' stroke-width='4' kv:marker-end='1'/>")
                                   << QPoint(71, 53) << QPoint(60, 55);
        // The line covers y from 48 to 52, so ink at (20, 55) can come from the circle alone. The
        // second point shows that the rest of the line is not thickened.
        QTest::newRow("start circle") << QByteArray("<line x1='20' y1='50' x2='90' y2='50' stroke='#000' stroke-width='4' kv:marker-start='3'/>")
                                      << QPoint(20, 55) << QPoint(50, 55);
        // The outside stroke covers x from 24 to 30 and the inside one 30 to 36. A centred stroke
        // would run from 27 to 33 and ink neither pixel 26 nor pixel 33, so it would fail both
        // rows.
        QTest::newRow("outside stroke") << QByteArray("<rect x='30' y='30' width='40' height='40' fill='none' stroke='#000' stroke-width='6' kv:stroke-align='2'/>")
                                        << QPoint(26, 50) << QPoint(33, 50);
        QTest::newRow("inside stroke") << QByteArray("<rect x='30' y='30' width='40' height='40' fill='none' stroke='#000' stroke-width='6' kv:stroke-align='0'/>")
                                       << QPoint(33, 50) << QPoint(26, 50);
    }

    void editorDecorations()
    {
        QFETCH(QByteArray, body);
        QFETCH(QPoint, inked);
        QFETCH(QPoint, blank);
        QZoSvgTinyDocument doc;
        // The rows use the kv prefix, which has to be declared on the root or the markup is not
        // namespace well-formed.
        QVERIFY(doc.load(svgOf(body, "xmlns:kv='urn:kestrova:svg' viewBox='0 0 100 100'")));
        auto draw = [](QZoSvgTinyDocument &d) {
            QImage img = svgtest::white(100);
            QPainter p(&img);
            d.render(&p, QRectF(0, 0, 100, 100));
            return img;
        };
        const QImage ours = draw(doc);
        // A limit on the grey value, since smoothing at the edge of an arrow or circle may leave
        // the pixel short of black.
        QVERIFY(qGray(ours.pixel(inked)) < 100);
        QCOMPARE(ours.pixelColor(blank), QColor(Qt::white));
        const QByteArray exported = doc.toSvg(SvgWriteMode::Export);
        // An extra check by an independent parser, made where the tool is installed. The
        // decoration tests below run either way.
        if (svgtest::haveCommand("xmllint")) {
            QProcess lint;
            lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("-")});
            QVERIFY(lint.waitForStarted(30000));
            lint.write(exported);
            // The tool reads its standard input to the end, so without closing the channel it
            // would wait until the timeout.
            lint.closeWriteChannel();
            QVERIFY(lint.waitForFinished(60000));
            QVERIFY2(lint.exitCode() == 0, exported.constData());
        }
        if (body.contains("stroke-align")) {
            // Standard markup (a clip path) that draws the same.
            QZoSvgTinyDocument back;
            QVERIFY(back.load(exported));
            QVERIFY2(svgtest::offShare(draw(back), ours) <= 0.002, exported.constData());
        } else {
            QVERIFY(exported.contains("<marker"));
        }
        const QImage commandLine = svgtest::renderCommandLine(exported, 100);
        // A null image means there was no result to compare. Another renderer smooths edges in its
        // own way, so it is allowed five times the difference granted to our own reader.
        if (!commandLine.isNull())
            QVERIFY2(svgtest::offShare(commandLine, ours) <= 0.01, exported.constData());
    }

    void recordKeepsEverything()
    {
        const QByteArray source = svgtest::readFile(svgtest::dataPath(QStringLiteral("render/comments.svg")));
        QZoSvgTinyDocument doc;
        QVERIFY(doc.load(source));
        doc.namedNode(QStringLiteral("x"));
        const QByteArray record = doc.toSvg(SvgWriteMode::Record);
        QVERIFY(record.contains("<!-- inside -->"));
        // Comments keep their text as written, and stay well-formed.
        QZoSvgTinyDocument comments;
        // Inside a comment &lt; is plain text and not an entity. Decoding it on reading or
        // escaping the lone ampersand on writing would change the comment.
        QVERIFY(comments.load(svgOf("<!-- a &lt; b & c --><rect/>")));
        const QByteArray withComment = comments.toSvg(SvgWriteMode::Record);
        QVERIFY(withComment.contains("<!-- a &lt; b & c -->"));
        QZoSvgTinyDocument reread;
        QVERIFY(reread.load(withComment));
        // Writing, reading and writing again gives the same bytes, so repeated saving does not let
        // comments drift.
        QCOMPARE(reread.toSvg(SvgWriteMode::Record), withComment);
        QVERIFY(record.contains("foo:note=\"x\""));
        QVERIFY(record.contains("<foo:thing a=\"1\"/>"));
        QVERIFY(record.contains("Title &amp; more"));
        // An attribute value with line breaks survives a round trip.
        QZoSvgNode *rect = doc.find([](const QZoSvgNode *n) { return n->kind() == QZoSvgNode::Rect; }).value(0);
        // An XML parser turns raw line breaks and tabs in an attribute into spaces, so these have
        // to be written as character references to survive. The quotes and angle brackets need
        // escaping too.
        rect->setAttribute(QStringLiteral("data-note"), QStringLiteral("a\nb\t\"c\" <&>"));
        QZoSvgTinyDocument back;
        QVERIFY(back.load(doc.toSvg(SvgWriteMode::Record)));
        QCOMPARE(back.find([](const QZoSvgNode *n) { return n->kind() == QZoSvgNode::Rect; }).value(0)->attribute(QStringLiteral("data-note")),
                 QStringLiteral("a\nb\t\"c\" <&>"));
        QCOMPARE(back.toSvg(SvgWriteMode::Record), doc.toSvg(SvgWriteMode::Record));
    }
};

VMC_TEST_CLASS(TestSvgDocument)
#include "tst_svgdocument.moc"
