/*
 * Puts pen blocks through the engine of a page object and compares the outcome with expected
 * values. One table test takes a single block per row and expects the commands it gives, its
 * program line and its Scratch form; another runs a series of set and change steps and reads the
 * pen the engine is left with. The small builders at the top write a block once in the engine's
 * JSON and once in Scratch's, so a row can state both. The probe blocks are installed before the
 * page is made and removed after it is gone, because some rows take their value from a probe
 * reporter.
 */
#include "LibraryHarness.h"
#include "TestMain.h"

#include <QtTest>

namespace librarytest {

namespace {

// Builds the engine's form of a colour parameter block. The parameter's name sits in the field
// "colorParam" and the amount in the input "COLOR_PARAM", which is easily confused with Scratch,
// where an input of that same name holds the parameter.
QString colourParam(const QString &opcode, const QString &param, const QString &amount)
{
    // Both texts go in through one arg() call, so a percent sign inside the first could not be
    // taken for the place of the second.
    return single(opcode, QStringLiteral("'fields':{'colorParam':{'value':'%1'}},'inputs':{'COLOR_PARAM':{'value':'%2'}}")
                              .arg(param, amount));
}

// Builds the Scratch form expected for the block above: the amount moves to the input "VALUE", and
// the parameter's name to a menu block of its own that "COLOR_PARAM" points at. For "color" and
// "20" that gives VALUE [1,[4,'20']] and a menu whose field is ['color',null].
QString colourParamScratch(const QString &opcode, const QString &param, const QString &amount)
{
    return QStringLiteral("{'b':{'opcode':'%1','inputs':{'COLOR_PARAM':[1,'menu'],'VALUE':[1,[4,'%3']]},'fields':{}},"
                          "'menu':{'opcode':'pen_menu_colorParam','parent':'b','fields':{'colorParam':['%2',null]}}}")
        .arg(opcode, param, amount);
}

// The type is pasted into the JSON text unescaped, so a caller has to double its backslashes.
// Without a name the block carries an empty one, and the rows then expect the program line to be
// made from the type.
QString penTypeBlock(const QString &type, const QString &name = QString())
{
    return single("pen_setPenType", QStringLiteral("'fields':{'PEN_TYPE':{'value':'%1','name':'%2'}}").arg(type, name));
}

} // namespace

// The pen blocks on a real page and engine: their commands, program lines and
// Scratch blocks, and the pen they leave in the engine.
class TestPenBlocks : public QObject
{
    Q_OBJECT

private:
    // Made anew by init() for each test and each data row, so a pen changed by one row cannot
    // reach the next.
    std::unique_ptr<OwnerPage> f;

    // Runs blocks given as "set|change color|saturation|brightness|transparency
    // amount" or "set|change size amount", in order.
    static QString steps(const QStringList &lines)
    {
        // Only the JSON array is built here; the caller runs the blocks. They are not linked to
        // each other, and the line at position n gets the id "s" followed by n, which
        // penAfterBlocks() relies on to start them one by one.
        QStringList blocks;
        int n = 0;
        for (const QString &line : lines) {
            const QStringList part = line.split(' ');
            const QString id = QString("s%1").arg(n++);
            // Each line needs its three words, parted by single spaces. Any second word but "size"
            // becomes a colour parameter, which lets a row try an unknown one such as "ghost", and
            // any first word but "set" means change.
            if (part.at(1) == "size")
                blocks << QString("{'id':'%1','opcode':'%2','inputs':{'SIZE':{'value':'%3'}}}")
                              .arg(id, part.at(0) == "set" ? "pen_setPenSizeTo" : "pen_changePenSizeBy", part.at(2));
            else
                blocks << QString("{'id':'%1','opcode':'%2','fields':{'colorParam':{'value':'%3'}},"
                                  "'inputs':{'COLOR_PARAM':{'value':'%4'}}}")
                              .arg(id, part.at(0) == "set" ? "pen_setPenColorParamTo" : "pen_changePenColorParamBy",
                                   part.at(1), part.at(2));
        }
        return "[" + blocks.join(',') + "]";
    }

private slots:
    void init()
    {
        probe::install();
        f = std::make_unique<OwnerPage>();
    }
    void cleanup()
    {
        // The page goes first, so its engines are destroyed while the probe blocks are still
        // installed.
        f.reset();
        probe::uninstall();
    }

    void blocks_data()
    {
        // Qt Test needs the columns before the first row. The rows below give, in order, the
        // object, its program, the expected commands, "done", an empty result, the program line
        // and the Scratch blocks.
        blockColumns();
        // The value's place has no quotes, so a row can pass a bare number such as 16711680 or a
        // text with its own quotes such as 'nan'.
        const QString reporter = "{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':%1},'NAME':{'value':'r'}}}";
        for (const char *op : {"pen_clear", "pen_stamp", "pen_penDown", "pen_penUp"}) {
            // Dropping the four letters of "pen_" turns pen_clear into clear, but would leave
            // penDown and penUp, whose functions are called down and up; those two are therefore
            // named by hand.
            const QString name = QString(op) == "pen_penDown" ? "down" : QString(op) == "pen_penUp" ? "up" : QString(op).mid(4);
            QTest::newRow(op) << "shape" << single(op) << QString("[{'command':'%1'}]").arg(op) << "done" << QVariant()
                              << QString("Ferrow.pen_%1()").arg(name) << plain(op);
        }
        QTest::newRow("colour")
            << "shape" << single("pen_setPenColorToColor", "'inputs':{'COLOR':{'value':'#ff0000'}}")
            << "[{'command':'pen_setPenColorToColor','value':'#ff0000'}]" << "done" << QVariant()
            << "Ferrow.pen_set_color('#ff0000')" << plain("pen_setPenColorToColor", "{'COLOR':[1,[9,'#ff0000']]}");
        // A number from a reporter is read as red, green and blue packed together: 16711680 is 255
        // * 65536, hence #ff0000. It wins over the block's own #000000, which stays in the Scratch
        // input as the value beneath the reporter.
        QTest::newRow("colour from a number")
            << "shape"
            << "[{'id':'b','opcode':'pen_setPenColorToColor','inputs':{'COLOR':{'value':'#000000','extern':'r'}}}," +
                   reporter.arg("16711680") + "]"
            << "[{'command':'pen_setPenColorToColor','value':'#ff0000'}]" << "done" << QVariant()
            << "Ferrow.pen_set_color('Ferrow.probe(\\'r\\')')"
            << plain("pen_setPenColorToColor", "{'COLOR':[3,'r',[9,'#000000']]}");
        QTest::newRow("change hue")
            << "shape" << colourParam("pen_changePenColorParamBy", "color", "20")
            << "[{'command':'pen_changePenColorParamBy','colorParam':'color','value':20}]" << "done" << QVariant()
            << "Ferrow.pen_change_color_by('color', 20)" << colourParamScratch("pen_changePenColorParamBy", "color", "20");
        // The command carries a whole number while the program line and the Scratch block keep the
        // amount as written. Together with the next row this pins cutting towards zero: 2.9 gives
        // 2, and -2.9 gives -2 where rounding down would give -3.
        QTest::newRow("by 2.9")
            << "shape" << colourParam("pen_changePenColorParamBy", "saturation", "2.9")
            << "[{'command':'pen_changePenColorParamBy','colorParam':'saturation','value':2}]" << "done" << QVariant()
            << "Ferrow.pen_change_color_by('saturation', 2.9)"
            << colourParamScratch("pen_changePenColorParamBy", "saturation", "2.9");
        QTest::newRow("by -2.9")
            << "shape" << colourParam("pen_changePenColorParamBy", "color", "-2.9")
            << "[{'command':'pen_changePenColorParamBy','colorParam':'color','value':-2}]" << "done" << QVariant()
            << "Ferrow.pen_change_color_by('color', -2.9)" << colourParamScratch("pen_changePenColorParamBy", "color", "-2.9");
        // An amount too large for an int is expected as the lowest int in the command, while both
        // exports keep 1e10.
        QTest::newRow("past the int range")
            << "shape" << colourParam("pen_setPenColorParamTo", "color", "1e10")
            << "[{'command':'pen_setPenColorParamTo','colorParam':'color','value':-2147483648}]" << "done" << QVariant()
            << "Ferrow.pen_set_color_to('color', 1e10)" << colourParamScratch("pen_setPenColorParamTo", "color", "1e10");
        QTest::newRow("set brightness")
            << "shape" << colourParam("pen_setPenColorParamTo", "brightness", "40")
            << "[{'command':'pen_setPenColorParamTo','colorParam':'brightness','value':40}]" << "done" << QVariant()
            << "Ferrow.pen_set_color_to('brightness', 40)" << colourParamScratch("pen_setPenColorParamTo", "brightness", "40");
        // A text that is no number counts as 0 in the command and reaches Scratch as an empty
        // amount.
        QTest::newRow("amount no number")
            << "shape" << colourParam("pen_setPenColorParamTo", "transparency", "abc")
            << "[{'command':'pen_setPenColorParamTo','colorParam':'transparency','value':0}]" << "done" << QVariant()
            << "Ferrow.pen_set_color_to('transparency', )" << colourParamScratch("pen_setPenColorParamTo", "transparency", "");
        // Here the reporter supplies the parameter, not the amount, so "saturation" replaces the
        // field's "color". In Scratch the reporter covers the menu, which then has no parent and
        // gets a position of its own.
        QTest::newRow("parameter from reporter")
            << "shape"
            << "[{'id':'b','opcode':'pen_setPenColorParamTo','fields':{'colorParam':{'value':'color','extern':'r'}},"
               "'inputs':{'COLOR_PARAM':{'value':'5'}}}," + reporter.arg("'saturation'") + "]"
            << "[{'command':'pen_setPenColorParamTo','colorParam':'saturation','value':5}]" << "done" << QVariant()
            << "Ferrow.pen_set_color_to('Ferrow.probe(\\'r\\')', 5)"
            << "{'b':{'opcode':'pen_setPenColorParamTo','inputs':{'COLOR_PARAM':[3,'r','menu'],'VALUE':[1,[4,'5']]},'fields':{}},"
               "'menu':{'opcode':'pen_menu_colorParam','parent':null,'x':0,'y':0,'fields':{'colorParam':['color',null]}}}";
        QTest::newRow("change size")
            << "shape" << single("pen_changePenSizeBy", "'inputs':{'SIZE':{'value':'5'}}")
            << "[{'command':'pen_changePenSizeBy','SIZE':5}]" << "done" << QVariant()
            << "Ferrow.pen_change_width_by(5)" << plain("pen_changePenSizeBy", "{'SIZE':[1,[4,'5']]}");
        // Unlike the colour amounts, a size keeps its fraction in the command.
        QTest::newRow("set size 0.5")
            << "shape" << single("pen_setPenSizeTo", "'inputs':{'SIZE':{'value':'0.5'}}")
            << "[{'command':'pen_setPenSizeTo','SIZE':0.5}]" << "done" << QVariant()
            << "Ferrow.pen_set_width_to(0.5)" << plain("pen_setPenSizeTo", "{'SIZE':[1,[4,'0.5']]}");
        // When the reporter answers "nan", the size falls back to the block's own value, 3.
        QTest::newRow("size nan from reporter")
            << "shape"
            << "[{'id':'b','opcode':'pen_setPenSizeTo','inputs':{'SIZE':{'value':'3','extern':'r'}}}," + reporter.arg("'nan'") + "]"
            << "[{'command':'pen_setPenSizeTo','SIZE':3}]" << "done" << QVariant()
            << "Ferrow.pen_set_width_to(Ferrow.probe('r'))" << plain("pen_setPenSizeTo", "{'SIZE':[3,'r',[4,'3']]}");
        // A relative path is cut to its last part, so "pens/marker" selects "marker". The pen type
        // rows expect only a wait on the Scratch side.
        QTest::newRow("pen type by path") << "shape" << penTypeBlock("pens/marker")
                                          << "[{'command':'pen_setPenType','value':'marker'}]" << "done" << QVariant()
                                          << "Ferrow.pen_set_type('marker')" << scratchWait();
        // The command follows the value and the program line follows the name, so the two differ
        // here.
        QTest::newRow("pen type with name") << "shape" << penTypeBlock("pencil", "Marker")
                                            << "[{'command':'pen_setPenType','value':'pencil'}]" << "done" << QVariant()
                                            << "Ferrow.pen_set_type('Marker')" << scratchWait();
        // This row and the three after it expect no command at all, yet still a program line: a
        // refused type stops the engine's action, not the export of its text.
        QTest::newRow("absolute path") << "shape" << penTypeBlock("/etc/marker") << "[]" << "done" << QVariant()
                                       << "Ferrow.pen_set_type('marker')" << scratchWait();
        QTest::newRow("parent path") << "shape" << penTypeBlock("../pens/spray") << "[]" << "done" << QVariant()
                                     << "Ferrow.pen_set_type('spray')" << scratchWait();
        // Four backslashes in the source are two in the JSON text and one in the value. The
        // program line doubles that one again for Python, and the path is not cut at backslashes
        // as it is at slashes.
        QTest::newRow("drive path") << "shape" << penTypeBlock("C:\\\\pens\\\\spray") << "[]" << "done" << QVariant()
                                    << "Ferrow.pen_set_type('C:\\\\pens\\\\spray')" << scratchWait();
        QTest::newRow("unknown pen") << "shape" << penTypeBlock("brush.png") << "[]" << "done" << QVariant()
                                     << "Ferrow.pen_set_type('brush.png')" << scratchWait();
        // An empty type is not refused like an unknown one: the command is still given, with an
        // empty value.
        QTest::newRow("default pen") << "shape" << penTypeBlock("") << "[{'command':'pen_setPenType','value':''}]"
                                     << "done" << QVariant() << "Ferrow.pen_set_type('')" << scratchWait();
    }

    void blocks()
    {
        checkBlockRow(*f);
    }

    // What the engine's pen becomes: the hue wraps into 0..359, saturation and
    // brightness stay within 0..100, transparency (alpha) within 0..255, the
    // size within 1..1000.
    void penAfterBlocks_data()
    {
        QTest::addColumn<QStringList>("run");
        QTest::addColumn<QString>("part");
        QTest::addColumn<int>("expected");
        // A colour without saturation or brightness is grey or black, and QColor reports its hue
        // as -1. The hue rows therefore set both to 100 first.
        const QStringList vivid{"set saturation 100", "set brightness 100"};
        // 350 + 20 is 370, which wraps to 10. Two rows on, 0 - 370 has to wrap twice: -370 + 720
        // is 350.
        QTest::newRow("350 + 20") << vivid + QStringList{"set color 350", "change color 20"} << "hue" << 10;
        QTest::newRow("-30") << vivid + QStringList{"set color -30"} << "hue" << 330;
        QTest::newRow("400") << vivid + QStringList{"set color 400"} << "hue" << 40;
        QTest::newRow("0 - 370") << vivid + QStringList{"set color 0", "change color -370"} << "hue" << 350;
        QTest::newRow("saturation 150") << QStringList{"set saturation 150"} << "saturation" << 100;
        QTest::newRow("saturation -5") << QStringList{"set saturation 50", "change saturation -60"} << "saturation" << 0;
        QTest::newRow("brightness up") << QStringList{"change brightness 140"} << "brightness" << 100;
        QTest::newRow("transparency 300") << QStringList{"set transparency 300"} << "alpha" << 255;
        QTest::newRow("transparency 0") << QStringList{"set transparency 0"} << "alpha" << 0;
        // No step sets the transparency first, so 245 also shows that a new pen starts at 255,
        // fully opaque.
        QTest::newRow("transparency -10") << QStringList{"change transparency -10"} << "alpha" << 245;
        QTest::newRow("other parameter") << QStringList{"set ghost 10"} << "alpha" << 255;
        QTest::newRow("size 0.5") << QStringList{"set size 0.5"} << "size" << 1;
        QTest::newRow("size 5000") << QStringList{"set size 5000"} << "size" << 1000;
        QTest::newRow("2 - 3") << QStringList{"set size 2", "change size -3"} << "size" << 1;
        // The size is limited to 1000 here, whereas the same 1e10 as a colour amount becomes the
        // lowest int.
        QTest::newRow("size 1e10") << QStringList{"set size 1e10"} << "size" << 1000;
        QTest::newRow("size 7.9") << QStringList{"change size 7.9"} << "size" << 8;
    }

    void penAfterBlocks()
    {
        QFETCH(QStringList, run);
        QFETCH(QString, part);
        QFETCH(int, expected);
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(steps(run)));
        // Each block is run by its id, in the order of the lines, since nothing links them.
        for (int i = 0; i < run.size(); ++i)
            runOnce(engine, QString("s%1").arg(i));
        // QColor gives saturation and brightness as fractions of 1; rounding after the scaling to
        // 100 absorbs the small error of its stored form. A row's part has to be one of the keys
        // below, as value() answers 0 for an unknown one.
        const QColor colour = engine->pen().colour;
        const QMap<QString, int> parts{{"hue", colour.hsvHue()},
                                       {"saturation", qRound(colour.hsvSaturationF() * 100)},
                                       {"brightness", qRound(colour.valueF() * 100)},
                                       {"alpha", colour.alpha()},
                                       {"size", engine->pen().size}};
        QCOMPARE(parts.value(part), expected);
    }

    // A pen type that names no known pen leaves the pen as it was.
    void penTypeKeepsToKnownPens()
    {
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            "[{'id':'a','opcode':'pen_setPenType','fields':{'PEN_TYPE':{'value':'pens/spray'}}},"
            "{'id':'b','opcode':'pen_setPenType','fields':{'PEN_TYPE':{'value':'../../../tmp/spray.png'}}},"
            "{'id':'c','opcode':'pen_setPenType','fields':{'PEN_TYPE':{'value':'/pens/marker'}}}]"));
        // The first block sets a known type that is then to be kept. The third names "marker"
        // behind a leading slash, so a path merely cut to its last part would change the pen and
        // be caught.
        runOnce(engine, "a");
        QCOMPARE(engine->pen().type, QString("spray"));
        runOnce(engine, "b");
        runOnce(engine, "c");
        QCOMPARE(engine->pen().type, QString("spray"));
    }
};

VMC_TEST_CLASS(TestPenBlocks)
} // namespace librarytest

#include "tst_pen_blocks.moc"
