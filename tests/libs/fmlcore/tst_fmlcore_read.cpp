// Reading and drawing formulas: the model's reading and canonical writing,
// unreadable input as error documents, what an independent MathML reader says
// of what we write, the relations of the layout, vector-only drawing, the style
// table's contract and golden renderings.

#include "TestMain.h"

#include <fmlcore/fmlcore.h>

#include "layout/Box.h"
#include "model/Document.h"
#include "style/Snapshot.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QtTest>

#ifdef FMLCORE_TEST_QWT
#include <qwt_mathml_text_engine.h>
#endif

#include <cmath>
#include <functional>

namespace {

// The blanks around the equals sign and the single quotes are spellings the canonical writer does
// not produce. loadedTextStaysVerbatim can therefore tell the kept source from a rewritten one.
const QString kDefaultFormula = QStringLiteral(
    "<math display = 'block'><mrow><msup><mi>a</mi><mn>2</mn></msup><mo>=</mo><msup><mi>b</mi><mn>2</mn></msup>"
    "<mo>+</mo><msup><mi>c</mi><mn>2</mn></msup></mrow></math>");
// The opening tag the writer gives a block formula. It is also expected where the input names no
// display, so block is the default.
const QString kNs = QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\">");
const QString kDtd = QStringLiteral("/usr/share/xml/w3c-sgml-lib/schema/dtd/REC-MathML3-20101021/mathml3.dtd");

// Hands out a reference to the project-wide table, so what one test writes stays there for the
// next until it is reset.
FS_TextStyles &table()
{
    return getProjectGlobalsStorage()->textStyles();
}

// The fonts the tests are pinned to: the 13 styles in Liberation Serif, the
// math font TeX Gyre Termes Math, black on the library's sizes.
void pinStyles()
{
    // The reset comes first because it would undo the families set below, and updateDefaults comes
    // last because edits to the table have no effect on new layouts before it.
    table().resetToLibraryDefaults();
    for (int i = 0; i < FS_TextStyles::StyleCount; ++i)
        table().getFontStyle(i).family = QStringLiteral("Liberation Serif");
    getProjectGlobalsStorage()->setMathFontFamily(QStringLiteral("TeX Gyre Termes Math"));
    table().updateDefaults();
}

QString corpusFolder()
{
    // The macro must expand to a string literal, since the compiler joins it with the folder name.
    return QStringLiteral(FMLCORE_TEST_DATA "/corpus");
}

// Sorting by name keeps the order the same on each run. A missing folder gives an empty list,
// which the minimum of 20 files in rewriteIsIdempotentOnTheCorpus turns into a failure.
QStringList corpusFiles()
{
    QStringList files;
    for (const QString &name : QDir(corpusFolder()).entryList({QStringLiteral("*.mml")}, QDir::Files, QDir::Name))
        files << QDir(corpusFolder()).filePath(name);
    return files;
}

// A file that cannot be opened reads as an empty string, with no error of its own.
QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Goes straight to the layout without a widget, using the styles in effect at the call. Callers
// must hold the returned pointer while they use boxes from findBox, which point into it.
std::shared_ptr<const fml::Layout> layoutOf(const QString &mathml)
{
    return fml::layoutDocument(fml::parseMathML(mathml), fml::StyleSnapshots::current());
}

// The first box of a tag, depth first, with its offset from the root.
const fml::Box *findBox(const fml::Box &box, const QString &tag, QPointF at, QPointF *where, int skip = 0)
{
    // A std::function, because the lambda has to call itself by name. It captures skip by
    // reference, so the count runs on through the whole tree: with skip 1, the first match sees 1
    // and lowers it to 0, and the second match is returned. A box is tested before its children,
    // so the outermost match wins. The out parameter is written on a match alone and must not be
    // null.
    std::function<const fml::Box *(const fml::Box &, QPointF)> walk = [&](const fml::Box &b, QPointF p) -> const fml::Box * {
        if (b.tag == tag && skip-- == 0) {
            *where = p;
            return &b;
        }
        // Child offsets are relative to the parent, so they are added up on the way down.
        for (const auto &c : b.children)
            if (const fml::Box *found = walk(c.box, p + c.offset))
                return found;
        return nullptr;
    };
    return walk(box, at);
}

// Ink rectangle of a box and everything in it, in root coordinates.
QRectF inkOf(const fml::Box &box, QPointF at)
{
    // Starts as a null rectangle, which uniting ignores. A glyph without an outline, such as a
    // blank, has a null rectangle too and does not pull the result towards its position.
    QRectF r;
    for (const fml::DrawOp &op : box.ops) {
        if (op.kind == fml::DrawOp::Glyphs) {
            const QVector<quint32> ids = op.run.glyphIndexes();
            const QVector<QPointF> pos = op.run.positions();
            // Measures the glyph outline, not its advance width. The outline lies around the
            // glyph's own origin, so it is moved by its place in the run, the origin of the run
            // and the place of the box.
            for (int i = 0; i < ids.size(); ++i)
                r |= op.run.rawFont().pathForGlyph(ids[i]).boundingRect().translated(pos[i] + at + op.origin);
        } else if (op.kind == fml::DrawOp::Fill) {
            r |= op.rect.translated(at);
        } else {
            r |= op.path.boundingRect().translated(at);
        }
    }
    for (const auto &c : box.children)
        r |= inkOf(c.box, at + c.offset);
    return r;
}

// Counts what a painter is asked to draw.
class RecordingEngine : public QPaintEngine
{
public:
    // Claims all features, so that QPainter passes the calls on as they are and does not emulate
    // some of them through pixmaps, which would count as pictures.
    RecordingEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    // QPainter becomes active only if this returns true.
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState &) override {}
    // The three picture calls share one counter, so a formula drawn through a bitmap shows up
    // whichever call it uses.
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override { ++pictures; }
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override { ++pictures; }
    void drawTiledPixmap(const QRectF &, const QPixmap &, const QPointF &) override { ++pictures; }
    void drawTextItem(const QPointF &, const QTextItem &) override { ++vectors; }
    void drawPath(const QPainterPath &) override { ++vectors; }
    // Counts the rectangles and not the call. The base class passes shapes without an override
    // here, such as lines and ellipses, on to the polygon and path calls, so they are counted as
    // well.
    void drawRects(const QRectF *, int count) override { vectors += count; }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override { ++vectors; }
    Type type() const override { return QPaintEngine::User; }
    int pictures = 0;
    int vectors = 0;
};

// A paint device without pixels: it answers the size and resolution questions of QPainter and
// keeps the counting engine, whose totals can be read once the painter has ended.
class RecordingDevice : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &engine; }
    // Fixed answers, 800 by 400 pixels at 96 dpi, keep the drawing independent of the screen. The
    // scaled device pixel ratio is a fixed-point number, so the ratio of 1 has to be multiplied by
    // Qt's factor.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 800;
        case PdmHeight: return 400;
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
        case PdmDepth: return 32;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return 1 * QPaintDevice::devicePixelRatioFScale();
        default: return 0;
        }
    }
    // Mutable because paintEngine() is const but has to return a pointer to a changeable engine.
    mutable RecordingEngine engine;
};

// The result of getDrawSize is ignored on purpose: for unreadable input it returns false but still
// fills in a usable size, and the error drawing is wanted too.
QImage render(const QString &mathml, double zoom)
{
    QFormulatorWidget widget;
    widget.setText(mathml);
    QSizeF size;
    widget.getDrawSize(size);
    // Rounds up so that no part of a pixel is cut off: a width of 100.2 at zoom 4 is 400.8 and
    // gives 401 pixels.
    QImage image(QSize(int(std::ceil(size.width() * zoom)), int(std::ceil(size.height() * zoom))),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(zoom, zoom);
    // The rectangle is in unzoomed formula units, since the painter already carries the zoom.
    widget.paintThis(&painter, QRectF(QPointF(), size), true, false, false);
    painter.end();
    return image;
}

QColor dominantInk(const QImage &image)
{
    // The most opaque pixel furthest from a white background.
    QColor best;
    int bestScore = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // 766 is one more than 3 * 255, so opaque white still scores 255 * 1 while a fully
            // transparent pixel scores 0. Opaque black scores 255 * 766 = 195330 and opaque red
            // 255 * 511 = 130305. In an image that is transparent throughout, nothing beats the
            // starting score of 0 and the returned colour stays invalid.
            const int score = qAlpha(p) * (766 - qRed(p) - qGreen(p) - qBlue(p));
            if (score > bestScore) {
                bestScore = score;
                best = QColor::fromRgba(p);
            }
        }
    return best;
}

// Measures first unless given the size: measuring lays out with the styles in effect.
QImage renderTransparent(QFormulatorWidget &widget, QSizeF size = QSizeF())
{
    // A default QSizeF counts as empty. A caller that passes a real size skips the measuring, and
    // with it a new layout in the current styles.
    if (size.isEmpty())
        widget.getDrawSize(size);
    // toSize() rounds to the nearest pixel and may round down, so two spare pixels keep the right
    // and bottom edges inside.
    QImage image(size.toSize() + QSize(2, 2), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    widget.paintThis(&painter, QRectF(QPointF(), size), true, false, false);
    return image;
}

} // namespace

// Checks reading and writing, mostly as text against text. There is no init() here, so styles set
// by one test remain for the following ones.
class TestFmlModel : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs an input with its canonical form. The expected text is also fed back in, so
    // it must be a form that rewriting leaves alone.
    void rewrite_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        const QString m = kNs;
        // Hexadecimal 33 is the digit 3 and decimal 960 is pi. Visible characters are written as
        // themselves, while the invisible times sign stays a numeric reference that can be seen in
        // the text.
        QTest::newRow("entities") << "<math><mi>&alpha;</mi><mo>&InvisibleTimes;</mo><mn>&#x33;</mn><mi>&#960;</mi></math>"
                                  << m + QStringLiteral("<mi>\u03B1</mi><mo>&#x2062;</mo><mn>3</mn><mi>\u03C0</mi></math>");
        // These names decode to markup characters, so the writer has to escape them again or its
        // output could not be read back.
        QTest::newRow("markup entities") << "<math><mo>&AMP;</mo><mo>&LT;</mo><mo>&GT;</mo></math>"
                                         << m + QStringLiteral("<mo>&amp;</mo><mo>&lt;</mo><mo>&gt;</mo></math>");
        QTest::newRow("prefixed namespace")
            << "<m:math xmlns:m=\"http://www.w3.org/1998/Math/MathML\"><m:mi>x</m:mi></m:math>"
            << m + QStringLiteral("<mi>x</mi></math>");
        // Blanks between elements vanish. Inside a token, runs shrink to one blank and the ends
        // are trimmed.
        QTest::newRow("whitespace collapse") << "<math>\n  <mtext>  two   words </mtext>\n</math>"
                                             << m + QStringLiteral("<mtext>two words</mtext></math>");
        // mfenced is written out as the row it stands for, with the default parentheses and one
        // comma between two children.
        QTest::newRow("mfenced") << "<math><mfenced><mi>a</mi><mi>b</mi></mfenced></math>"
                                 << m + QStringLiteral("<mrow><mo fence=\"true\" form=\"prefix\">(</mo><mi>a</mi>"
                                                       "<mo separator=\"true\">,</mo><mi>b</mi>"
                                                       "<mo fence=\"true\" form=\"postfix\">)</mo></mrow></math>");
        // A plain inner row adds no meaning and is dissolved into its parent, as is the outer one
        // into math.
        QTest::newRow("nested rows flattened") << "<math><mrow><mi>a</mi><mrow><mo>+</mo><mi>b</mi></mrow></mrow></math>"
                                               << m + QStringLiteral("<mi>a</mi><mo>+</mo><mi>b</mi></math>");
        // A row enclosed in brackets is not dissolved like the one above, because it marks which
        // content the brackets belong to.
        QTest::newRow("fence row kept") << "<math><mi>f</mi><mrow><mo>(</mo><mi>x</mi><mo>)</mo></mrow></math>"
                                        << m + QStringLiteral("<mi>f</mi><mrow><mo>(</mo><mi>x</mi><mo>)</mo></mrow></math>");
        // Neighbouring numbers are joined into one token: 1, 2 and .5 become 12.5.
        QTest::newRow("digit merge") << "<math><mn>1</mn><mn>2</mn><mn>.5</mn></math>"
                                     << m + QStringLiteral("<mn>12.5</mn></math>");
        QTest::newRow("unknown element and attribute kept")
            << "<math><mi data-x=\"1\">x</mi><mstack><mn>1</mn></mstack></math>"
            << m + QStringLiteral("<mi data-x=\"1\">x</mi><mstack><mn>1</mn></mstack></math>");
        // The double blank and the single quotes inside the annotation must survive, so its
        // content is carried over as source text and not written anew.
        QTest::newRow("annotation byte-exact")
            << "<math><semantics><mi>x</mi><annotation-xml encoding=\"x\"><a  b='1'>&amp;</a></annotation-xml></semantics></math>"
            << m + QStringLiteral("<semantics><mi>x</mi><annotation-xml encoding=\"x\"><a  b='1'>&amp;</a></annotation-xml></semantics></math>");
        // The loose letter directly in the row is dropped, while the foreign element after it
        // keeps its prefix and its namespace declaration.
        QTest::newRow("foreign element after text")
            << "<math><mrow>p<svg:g xmlns:svg=\"http://www.w3.org/2000/svg\"/><mi>x</mi></mrow></math>"
            << m + QStringLiteral("<svg:g xmlns:svg=\"http://www.w3.org/2000/svg\"/><mi>x</mi></math>");
        // What precedes the root element is not written back. The inline display must be kept and
        // not be replaced by the default.
        QTest::newRow("bom, declaration, doctype")
            << QStringLiteral("\uFEFF<?xml version=\"1.0\"?><!DOCTYPE math><math display=\"inline\"><mi>y</mi></math>")
            << QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"inline\"><mi>y</mi></math>");
        QTest::newRow("bare element") << "<mfrac><mn>1</mn><mn>2</mn></mfrac>"
                                      << m + QStringLiteral("<mfrac><mn>1</mn><mn>2</mn></mfrac></math>");
        QTest::newRow("escapes") << "<math><mo>&lt;</mo><mtext>a &amp; b</mtext><mspace width=\"1em\"/></math>"
                                 << m + QStringLiteral("<mo>&lt;</mo><mtext>a &amp; b</mtext><mspace width=\"1em\"/></math>");
        // Empty input is an empty formula and not an error.
        QTest::newRow("empty") << QString() << QStringLiteral("<math xmlns=\"http://www.w3.org/1998/Math/MathML\" display=\"block\"/>");
    }

    void rewrite()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(fml::rewriteMathML(input), expected);
        // Writing what was written changes nothing.
        QCOMPARE(fml::rewriteMathML(expected), expected);
    }

    void rewriteIsIdempotentOnTheCorpus()
    {
        const QStringList files = corpusFiles();
        // Without a minimum, a missing corpus folder would let the loop pass without checking
        // anything.
        QVERIFY(files.size() >= 20);
        for (const QString &path : files) {
            const QString once = fml::rewriteMathML(readFile(path));
            // Checked before the comparison, because an error document could also rewrite to
            // itself.
            QVERIFY2(!fml::parseMathML(once).error, qPrintable(path));
            QCOMPARE(fml::rewriteMathML(once), once);
        }
    }

    void loadedTextStaysVerbatim()
    {
        QFormulatorWidget widget;
        widget.setText(kDefaultFormula);
        QSizeF size;
        // Measuring before the comparison shows that laying out the formula leaves the source
        // alone too.
        QVERIFY(widget.getDrawSize(size));
        QCOMPARE(widget.text(), kDefaultFormula);
    }

    void unreadableInput_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("malformed") << QStringLiteral("<math><mi>x</mo></math>");
        QTest::newRow("not mathml") << QStringLiteral("<html><body>x</body></html>");
        QTest::newRow("plain text") << QStringLiteral("a + b");
        QTest::newRow("two roots") << QStringLiteral("<math/><math/>");
        // Each name stands for ten of the one before: a is 10 characters, b 100, c 1000 and d
        // 10000, so the eight references in the body would unfold to 80000 characters.
        QTest::newRow("entity bomb")
            << QStringLiteral("<?xml version=\"1.0\"?><!DOCTYPE math [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                              "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
                              "<math><mi>&d;&d;&d;&d;&d;&d;&d;&d;</mi></math>");
        QTest::newRow("unknown entity") << QStringLiteral("<!DOCTYPE mathath><mi>&a;|/mi></math>");
        QTest::newRow("unknown entity in math") << QStringLiteral("<math><mi>&nosuchname;</mi></math>");
        // The entity points to an outside file. The row demands an error document, not a formula
        // with that file's text.
        QTest::newRow("external entity")
            << QStringLiteral("<!DOCTYPE math [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><math><mi>&e;</mi></math>");
        // Reading, laying out or freeing such a tree by recursion could exhaust the stack, so the
        // depth has to be refused early.
        QTest::newRow("10000 deep") << QStringLiteral("<math>") + QStringLiteral("<mrow>").repeated(10000) + QStringLiteral("<mi>x</mi>")
                + QStringLiteral("</mrow>").repeated(10000) + QStringLiteral("</math>");
        // 5 * 1024 * 1024 is 5242880 characters in a single token, so sheer length is tried
        // without any depth.
        QTest::newRow("5 Mi characters")
            << QStringLiteral("<math><mtext>") + QString(5 * 1024 * 1024, QLatin1Char('x')) + QStringLiteral("</mtext></math>");
        // A million cells of 21 characters each make about 21 million characters. That is flat
        // markup which is large both in length and in number of elements.
        QString table = QStringLiteral("<math><mtable>");
        const QString row = QStringLiteral("<mtr>") + QStringLiteral("<mtd><mn>1</mn></mtd>").repeated(1000) + QStringLiteral("</mtr>");
        table += row.repeated(1000) + QStringLiteral("</mtable></math>");
        QTest::newRow("1000 x 1000 table") << table;
    }

    void unreadableInput()
    {
        QFETCH(QString, input);
        QElapsedTimer clock;
        // Started before the widget exists, so the limit below covers reading, measuring and
        // drawing, and the second reading inside render().
        clock.start();
        QFormulatorWidget widget;
        widget.setText(input);
        // Starts with an impossible size, so the check below fails unless getDrawSize fills it in
        // even when it returns false.
        QSizeF size(-1, -1);
        QVERIFY(!widget.getDrawSize(size));
        QVERIFY(size.width() >= 1 && size.height() >= 1 && std::isfinite(size.width()));
        // The source is kept as given.
        QCOMPARE(widget.text(), input);
        // Drawn as a "?" in the error style's colour.
        pinStyles();
        QImage image = render(input, 1);
        const QColor ink = dominantInk(image);
        // Black or grey ink has equal channels. A lead of 50 for red over blue therefore shows
        // that a coloured error style was used.
        QVERIFY(ink.red() > ink.blue() + 50);
        QVERIFY2(clock.elapsed() < 60000, "reading must end quickly");
    }

    void entityNames()
    {
        QCOMPARE(fml::entityText(QStringLiteral("alpha")), QStringLiteral("\u03B1"));
        QCOMPARE(fml::entityText(QStringLiteral("InvisibleTimes")), QStringLiteral("\u2062"));
        // This letter lies beyond U+FFFF and takes two QChars, so it is compared as one code
        // point. value(0) gives 0 for an empty text where an index would run out of range.
        QCOMPARE(fml::entityText(QStringLiteral("Afr")).toUcs4().value(0), 0x1D504u);
        QVERIFY(fml::entityText(QStringLiteral("nosuchentity")).isEmpty());
    }

    // What we write validates with an independent reader against the MathML 3 DTD.
    void corpusValidatesWithXmllint()
    {
        const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
        // Both the tool and the DTD are needed. If either is absent, the test is reported as
        // skipped, not as passed.
        if (xmllint.isEmpty() || !QFile::exists(kDtd))
            QSKIP("xmllint or the MathML 3 DTD (w3c-sgml-lib) is not installed");
        QTemporaryDir dir;
        // The DTD is named on the command line because the written text carries no doctype, and
        // --nonet keeps xmllint from fetching anything.
        QStringList args{QStringLiteral("--nonet"), QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), kDtd};
        for (const QString &path : corpusFiles()) {
            const QString target = dir.filePath(QFileInfo(path).fileName());
            // Destroyed at the end of each round, which flushes and closes the file before xmllint
            // starts after the loop. The temporary folder lives until the process has finished.
            QFile out(target);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(fml::rewriteMathML(readFile(path)).toUtf8());
            args << target;
        }
        QProcess process;
        process.start(xmllint, args);
        // Also false if xmllint could not be started.
        QVERIFY(process.waitForFinished(60000));
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().left(2000).constData());
    }

    // The qwt engine measures the same formulas within a factor 2 of our widths
    // (catches unit errors and dropped content).
    void sizesAgreeWithQwt()
    {
#ifndef FMLCORE_TEST_QWT
        QSKIP("the qwt MathML engine (libqwtmathml-qt5-dev) is not installed");
#else
        // The table is shared, and unreadableInput leaves its pinned fonts in it, so the
        // comparison starts from the library's defaults.
        table().resetToLibraryDefaults();
        table().updateDefaults();
        QwtMathMLTextEngine engine;
        const QFont font(QStringLiteral("Times New Roman"), 25);
        for (const QString &path : corpusFiles()) {
            const QString text = readFile(path);
            // The engine draws no menclose notations.
            if (text.contains(QStringLiteral("<menclose")))
                continue;
            QFormulatorWidget widget;
            widget.setText(text);
            QSizeF ours;
            QVERIFY(widget.getDrawSize(ours));
            const QSizeF theirs = engine.textSize(font, 0, text);
            // Widths only: the engine lays out fractions inline and grows neither
            // radicals nor brackets, so heights part by the nesting.
            const double w = ours.width() / theirs.width();
            // Ours 100 against 60 gives 1.67 and passes; 210 against 100 gives 2.1 and fails. The
            // message lists the heights as well, though they are not compared.
            QVERIFY2(w > 0.5 && w < 2,
                     qPrintable(QStringLiteral("%1: ours %2 x %3, qwt %4 x %5").arg(path).arg(ours.width())
                                    .arg(ours.height()).arg(theirs.width()).arg(theirs.height())));
        }
#endif
    }
};

// Checks positions and drawing with pinned fonts. Most tests look up boxes by tag and compare
// relations between them, not absolute coordinates, so small shifts in the metrics do not break
// them.
class TestFmlLayout : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and data row, so colours and sizes changed by
    // one test do not reach the next.
    void init()
    {
        pinStyles();
    }

    // Runs once after the last test. The storage outlives this class, so the pinned styles have to
    // be taken back here.
    void cleanupTestCase()
    {
        table().resetToLibraryDefaults();
        getProjectGlobalsStorage()->setMathFontFamily(QString());
        table().updateDefaults();
    }

    void mathFontIsRead()
    {
        auto snapshot = fml::StyleSnapshots::current();
        QVERIFY(snapshot && snapshot->math);
        QCOMPARE(snapshot->math->family(), QStringLiteral("TeX Gyre Termes Math"));
        QVERIFY(snapshot->math->hasMathTable());
        // The bounds fit a height given as a fraction of the em. A value left in the font's own
        // units, typically in the hundreds, would fall far outside.
        QVERIFY(snapshot->math->constants().axisHeight > 0.1 && snapshot->math->constants().axisHeight < 0.4);
    }

    void fractionCentresAndRuleOnTheAxis()
    {
        auto layout = layoutOf(QStringLiteral("<math><mfrac><mrow><mi>a</mi><mo>+</mo><mi>b</mi></mrow><mn>2</mn></mfrac>"
                                              "<mo>+</mo></math>"));
        QPointF at;
        const fml::Box *frac = findBox(layout->root, QStringLiteral("mfrac"), QPointF(), &at);
        QVERIFY(frac && frac->children.size() == 2);
        const auto &num = frac->children[0];
        const auto &den = frac->children[1];
        // Offsets mark the left edge of a child, so half its width is added before the two centres
        // are compared.
        QVERIFY(std::abs((num.offset.x() + num.box.width / 2) - (den.offset.x() + den.box.width / 2)) < 0.01);
        QCOMPARE(int(frac->ops.size()), 1);
        const QRectF rule = frac->ops.front().rect.translated(at);
        const QRectF numInk = inkOf(num.box, at + num.offset);
        const QRectF denInk = inkOf(den.box, at + den.offset);
        // y grows downwards, so the numerator's bottom has to be smaller than the top of the rule,
        // and the reverse holds for the denominator.
        QVERIFY(numInk.bottom() < rule.top());
        QVERIFY(denInk.top() > rule.bottom());
        // The rule sits on the math axis: within a pixel of the middle of "+".
        QCOMPARE(int(layout->root.children.size()), 2);
        const auto &plus = layout->root.children.back();
        QCOMPARE(plus.box.tag, QStringLiteral("mo"));
        // The sign is a direct child of the root, so its offset already is its position there. The
        // rule was moved into the same coordinates above.
        const QRectF plusInk = inkOf(plus.box, plus.offset);
        QVERIFY2(std::abs(plusInk.center().y() - rule.center().y()) <= 1.0,
                 qPrintable(QStringLiteral("%1 vs %2").arg(plusInk.center().y()).arg(rule.center().y())));
    }

    void scriptsAreRaisedLoweredAndSmaller()
    {
        auto layout = layoutOf(QStringLiteral("<math><msubsup><mi>x</mi><mi>i</mi><mn>2</mn></msubsup></math>"));
        QPointF at;
        const fml::Box *scripts = findBox(layout->root, QStringLiteral("mscripts"), QPointF(), &at);
        QVERIFY(scripts && scripts->children.size() == 3);
        // The layout stores the superscript before the subscript, although msubsup names the
        // subscript first.
        const auto &base = scripts->children[0];
        const auto &sup = scripts->children[1];
        const auto &sub = scripts->children[2];
        // Offsets are measured from the base, downwards, so a raised script has a negative y.
        QVERIFY(sup.offset.y() < 0);
        QVERIFY(sub.offset.y() > 0);
        QVERIFY(sup.box.ascent + sup.box.descent < base.box.ascent + base.box.descent);
        QVERIFY(sup.offset.x() >= base.box.width - 0.01);
        // Both rectangles leave out the position of the enclosing box, which would shift them
        // alike.
        QVERIFY(inkOf(sup.box, sup.offset).bottom() < inkOf(sub.box, sub.offset).top());
    }

    void surdCoversTheBody()
    {
        auto layout = layoutOf(QStringLiteral("<math><msqrt><mfrac><mi>a</mi><mi>b</mi></mfrac></msqrt></math>"));
        QPointF at;
        const fml::Box *root = findBox(layout->root, QStringLiteral("msqrt"), QPointF(), &at);
        QVERIFY(root);
        // The content under the root sign is taken from the end of the children, and the bar above
        // it from the first drawing operation.
        const fml::Box &body = root->children.back().box;
        QVERIFY(root->ascent > body.ascent);
        const QRectF bodyInk = inkOf(body, at + root->children.back().offset);
        const QRectF rule = root->ops.front().rect.translated(at);
        QVERIFY(rule.bottom() < bodyInk.top());
        QVERIFY(rule.width() >= body.width);
    }

    void bracketsGrowWithTheirContent()
    {
        auto small = layoutOf(QStringLiteral("<math><mrow><mo>(</mo><mi>x</mi><mo>)</mo></mrow></math>"));
        auto tall = layoutOf(QStringLiteral("<math><mrow><mo>(</mo><mfrac><mi>a</mi><mi>b</mi></mfrac><mo>)</mo></mrow></math>"));
        QPointF a, b;
        const fml::Box *smallParen = findBox(small->root, QStringLiteral("mo"), QPointF(), &a);
        const fml::Box *tallParen = findBox(tall->root, QStringLiteral("mo"), QPointF(), &b);
        QVERIFY(smallParen && tallParen);
        // The search returns the opening bracket in both formulas, as it is the first operator
        // depth first. Both are compared by ink, since the box alone would not show that the glyph
        // grew.
        QVERIFY(inkOf(*tallParen, b).height() > 1.3 * inkOf(*smallParen, a).height());
        QPointF fracAt;
        const fml::Box *frac = findBox(tall->root, QStringLiteral("mfrac"), QPointF(), &fracAt);
        // A tenth is allowed below the full height, because stretched glyphs come in steps and
        // need not match exactly.
        QVERIFY(inkOf(*tallParen, b).height() >= inkOf(*frac, fracAt).height() * 0.9);
    }

    void matrixColumnsAlign()
    {
        auto layout = layoutOf(readFile(corpusFolder() + QStringLiteral("/matrix3.mml")));
        QPointF at;
        const fml::Box *table = findBox(layout->root, QStringLiteral("mtable"), QPointF(), &at);
        QVERIFY(table);
        QCOMPARE(int(table->children.size()), 9);
        // The nine cells are stored row by row, so row r and column c is at r * 3 + c; the middle
        // of the last row is 7. The first row gives the centre of each column, and each later cell
        // is compared with it and with the baseline above.
        for (int c = 0; c < 3; ++c) {
            const double centre = table->children[size_t(c)].offset.x() + table->children[size_t(c)].box.width / 2;
            for (int r = 1; r < 3; ++r) {
                const auto &cell = table->children[size_t(r * 3 + c)];
                QVERIFY(std::abs(cell.offset.x() + cell.box.width / 2 - centre) < 0.01);
                QVERIFY(cell.offset.y() > table->children[size_t((r - 1) * 3 + c)].offset.y());
            }
        }
    }

    void displaySumIsTallerThanInline()
    {
        const QString sum = QStringLiteral("<munderover><mo>\u2211</mo><mi>i</mi><mi>n</mi></munderover><mi>x</mi>");
        auto display = layoutOf(QStringLiteral("<math display=\"block\">") + sum + QStringLiteral("</math>"));
        auto inlined = layoutOf(QStringLiteral("<math display=\"inline\">") + sum + QStringLiteral("</math>"));
        QPointF a, b;
        const fml::Box *big = findBox(display->root, QStringLiteral("mo"), QPointF(), &a);
        const fml::Box *small = findBox(inlined->root, QStringLiteral("mo"), QPointF(), &b);
        QVERIFY(big && small);
        QVERIFY(inkOf(*big, a).height() > 1.2 * inkOf(*small, b).height());
        // Inline, the limits become scripts beside the operator.
        QVERIFY(findBox(inlined->root, QStringLiteral("mscripts"), QPointF(), &b));
    }

    void sizeScalesWithThePointSize()
    {
        // Nothing stretched: stretched glyphs come in steps of the font's variants.
        const QString text = readFile(corpusFolder() + QStringLiteral("/nested_fraction.mml"));
        // Sets the four levels in fixed proportion to the point size, so that it is the sole
        // factor between two calls: 10 gives 12, 10, 7 and 5, and 20 gives 24, 20, 14 and 10.
        auto measure = [&](double pt) {
            for (int level : {FS_TextStyles::Large, FS_TextStyles::Regular, FS_TextStyles::Sub, FS_TextStyles::SubSub})
                table().setKegl(level, pt * (level == FS_TextStyles::Regular ? 1.0 : level == FS_TextStyles::Sub ? 0.7 : level == FS_TextStyles::SubSub ? 0.5 : 1.2));
            table().updateDefaults();
            auto layout = layoutOf(text);
            // Takes off the margin of 2 on each side, which does not scale. A formula 50 wide
            // would otherwise measure 54 and then 104, a ratio of 1.93 that misses the tolerance.
            return layout->drawRect.adjusted(2, 2, -2, -2).size();
        };
        const QSizeF ten = measure(10);
        const QSizeF twenty = measure(20);
        QVERIFY2(std::abs(twenty.width() / ten.width() - 2) < 0.01, qPrintable(QString::number(twenty.width() / ten.width())));
        QVERIFY2(std::abs(twenty.height() / ten.height() - 2) < 0.01, qPrintable(QString::number(twenty.height() / ten.height())));
    }

    void drawingIsVectorOnly()
    {
        for (const QString &path : corpusFiles()) {
            QFormulatorWidget widget;
            widget.setText(readFile(path));
            QSizeF size;
            QVERIFY(widget.getDrawSize(size));
            RecordingDevice device;
            {
                // The inner block ends the painter before the counters are read.
                QPainter painter(&device);
                painter.scale(3, 3);
                widget.paintThis(&painter, QRectF(QPointF(), size), true, false, false);
            }
            QCOMPARE(device.engine.pictures, 0);
            // Without this, a formula that draws nothing at all would pass the check for pictures.
            QVERIFY2(device.engine.vectors > 0, qPrintable(path));
        }
        QFormulatorWidget widget;
        widget.setText(readFile(corpusFolder() + QStringLiteral("/quadratic.mml")));
        QSizeF size;
        widget.getDrawSize(size);
        QByteArray svg;
        QBuffer buffer(&svg);
        QSvgGenerator generator;
        generator.setOutputDevice(&buffer);
        generator.setSize(size.toSize());
        {
            // The generator writes its output when the painter ends, so the block must close
            // before the bytes are examined.
            QPainter painter(&generator);
            widget.paintThis(&painter, QRectF(QPointF(), size), true, false, false);
        }
        // Glyphs may arrive as outlines or as text; both are vectors.
        QVERIFY(svg.contains("<path") || svg.contains("<text"));
        QVERIFY(!svg.contains("<image"));
    }

    void styleTableTakesEffectAtUpdateDefaults()
    {
        const QString text = QStringLiteral("<math><mi>x</mi><mo>=</mo><mn>1</mn></math>");
        for (int i = 0; i < FS_TextStyles::StyleCount; ++i)
            table().getFontStyle(i).color = Qt::red;
        table().updateDefaults();
        QFormulatorWidget red;
        red.setText(text);
        QSizeF size;
        // Fixes the layout of this widget while red is in effect. The check further down relies on
        // that, after the table has turned blue.
        red.getDrawSize(size);
        // Written but not made effective: a new widget still draws red.
        for (int i = 0; i < FS_TextStyles::StyleCount; ++i)
            table().getFontStyle(i).color = Qt::blue;
        QFormulatorWidget stillRed;
        stillRed.setText(text);
        QColor ink = dominantInk(renderTransparent(stillRed));
        // The margins leave room for antialiasing but keep red and blue well apart.
        QVERIFY(ink.red() > 200 && ink.blue() < 50);
        table().updateDefaults();
        QFormulatorWidget blue;
        blue.setText(text);
        ink = dominantInk(renderTransparent(blue));
        QVERIFY(ink.blue() > 200 && ink.red() < 50);
        // A widget draws with the styles it was measured with.
        ink = dominantInk(renderTransparent(red, size));
        QVERIFY(ink.red() > 200 && ink.blue() < 50);

        // New levels take effect with updateDefaults and recalculateSize.
        QSizeF before;
        blue.getDrawSize(before);
        table().setKegl(FS_TextStyles::Regular, 50);
        table().updateDefaults();
        // This widget was already measured, so it holds a layout in the old size. Both steps are
        // needed in this order: the first makes the level effective, the second drops the old
        // layout.
        blue.recalculateSize();
        QSizeF after;
        blue.getDrawSize(after);
        QVERIFY(after.width() > before.width() * 1.5);

        // Bad style numbers and levels are harmless.
        table().getFontStyle(99).color = Qt::green;
        table().getFontStyle(-1).family = QStringLiteral("Nothing");
        table().setKegl(7, 100);
        // NaN compares false with everything, so a plain range check can let it through; it is
        // tried separately for that reason.
        table().setKegl(FS_TextStyles::Sub, std::nan(""));
        table().updateDefaults();
        QFormulatorWidget again;
        again.setText(text);
        QVERIFY(again.getDrawSize(size));
    }

    // The QML item paints the formula into its image on the GUI thread; its
    // implicit size follows the formula and the zoom.
    void itemShowsTheFormula()
    {
        // Makes two protected members callable. The item has no window here that would schedule
        // polishing, so the test calls updatePolish itself.
        struct Probe : QFormulatorItem
        {
            using QFormulatorItem::formulaImage;
            using QFormulatorItem::updatePolish;
        } item;
        const QSizeF empty(item.implicitWidth(), item.implicitHeight());
        item.setText(readFile(corpusFolder() + QStringLiteral("/quadratic.mml")));
        QVERIFY(item.implicitWidth() > empty.width() * 3);
        // The extra 40 in height, split evenly by the centring, leaves 20 empty rows above the
        // formula.
        item.setSize(QSizeF(item.implicitWidth(), item.implicitHeight() + 40));
        item.updatePolish();
        const QImage image = item.formulaImage();
        QCOMPARE(image.size(), QSize(int(std::ceil(item.width())), int(std::ceil(item.height()))));
        const QColor ink = dominantInk(image);
        QVERIFY(ink.isValid() && ink.alpha() == 255);
        // Vertically centred in a taller item: no ink in the top 20 rows.
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < image.width(); ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
        const qreal width = item.implicitWidth();
        item.setZoom(2);
        // 16 of the width is padding that does not zoom: 116 at zoom 1 is 100 + 16 and becomes 216
        // at zoom 2.
        QCOMPARE(item.implicitWidth(), (width - 16) * 2 + 16);
    }

    // Three formulas at zoom 1 and 4 against their committed renderings;
    // FMLCORE_REGENERATE_GOLDEN=1 (tests/libs/fmlcore/regenerate-golden.sh) writes them anew.
    void goldenRenderings_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<double>("zoom");
        // Three names and two zooms give six rows, named like pythagoras@1. The zoom is part of
        // the image's file name as well.
        for (const char *name : {"pythagoras", "quadratic", "matrix3"})
            for (double zoom : {1.0, 4.0})
                QTest::newRow(qPrintable(QStringLiteral("%1@%2").arg(QLatin1String(name)).arg(zoom)))
                    << QString::fromLatin1(name) << zoom;
    }

    void goldenRenderings()
    {
        QFETCH(QString, file);
        QFETCH(double, zoom);
        const QImage image = render(readFile(corpusFolder() + QLatin1Char('/') + file + QStringLiteral(".mml")), zoom);
        const QString golden = QStringLiteral(FMLCORE_TEST_DATA "/golden/%1@%2x.png").arg(file).arg(zoom);
        if (qEnvironmentVariableIsSet("FMLCORE_REGENERATE_GOLDEN")) {
            // The run is marked as skipped after writing, so a regeneration cannot be mistaken for
            // a successful comparison.
            QVERIFY(image.save(golden));
            QSKIP("golden rendering written");
        }
        QImage expected(golden);
        QVERIFY2(!expected.isNull(), qPrintable(golden));
        expected = expected.convertToFormat(QImage::Format_ARGB32);
        // Needed before the loops, which read both images at the same coordinates.
        QCOMPARE(image.size(), expected.size());
        double total = 0;
        // Walks in blocks of 16 by 16 pixels; the inner loops cut the last ones off at the right
        // and bottom edges, so the average divides by the pixels really counted.
        for (int by = 0; by < image.height(); by += 16)
            for (int bx = 0; bx < image.width(); bx += 16) {
                double block = 0;
                int count = 0;
                for (int y = by; y < std::min(by + 16, image.height()); ++y)
                    for (int x = bx; x < std::min(bx + 16, image.width()); ++x) {
                        const QRgb a = image.pixel(x, y), b = expected.pixel(x, y);
                        const double d = (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b))
                                          + std::abs(qBlue(a) - qBlue(b))) / 3.0;
                        block += d;
                        total += d;
                        ++count;
                    }
                // Catches a local error that the total would dilute. The limit is an average of
                // 25.5: in a full block of 256 pixels, 25 that turn from white to black give 24.9
                // and pass, while 26 give 25.9 and fail.
                QVERIFY2(block / count <= 0.1 * 255, qPrintable(QStringLiteral("block at %1,%2").arg(bx).arg(by)));
            }
        // Catches small differences spread over the whole image that no block shows. In 200 by 100
        // pixels the sum may reach 40000, about 156 pixels turned from white to black.
        QVERIFY(total / (image.width() * image.height()) <= 2.0);
    }
};

// The classes with Q_OBJECT are defined in this source file and not in a header, so the generated
// moc code is included here, after their definitions.
VMC_TEST_CLASS(TestFmlModel)
VMC_TEST_CLASS(TestFmlLayout)
#include "tst_fmlcore_read.moc"
