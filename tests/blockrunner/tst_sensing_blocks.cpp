/*
 * Runs sensing blocks from small JSON programs on a real page and compares what they do and
 * return, together with their Python and Scratch forms. The table in blocks_data covers one block
 * per row through checkBlockRow; the later tests handle state that a single run cannot show, such
 * as latched keys, reported presses and elapsed time. init() replaces the block clock and the date
 * source with fixed ones and builds a new page before each row, and cleanup() takes them away
 * again. Time therefore moves only when a test sets it. The probe block 'r' serves as a reporter
 * whose value overrides a block's own field.
 */
#include "LibraryHarness.h"
#include "TestMain.h"

#include "blockrunner/blocks/sensing/SensingClock.h"
#include "blockrunner/core/BlockClock.h"

#include "Page.h"
#include "framework/PageBgProp.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

namespace librarytest {

namespace {

// Builds the Scratch form of a block whose choice sits in a separate menu block: 'b' points to
// 'menu' through its input, and 'menu' names 'b' as its parent. The input name is used twice, as
// the input of 'b' and as the field of 'menu'. With a reporter in the slot, the caller passes
// "[3,'r','menu']" as first and "null" as parent, because the menu is then no longer plugged in.
// The single arg() call fills the places in one pass, so a percent sign in an argument is not
// expanded again.
QString menuBlock(const QString &opcode, const QString &input, const QString &menu, const QString &text,
                  const QString &first = "[1,'menu']", const QString &parent = "'b'")
{
    return QString("{'b':{'opcode':'%1','inputs':{'%2':%5},'fields':{}},"
                   "'menu':{'opcode':'%3','parent':%6,'fields':{'%2':%4}}}")
        .arg(opcode, input, menu, text, first, parent);
}

} // namespace

// The sensing, timer, date and drag-mode blocks on a real page and engine. The
// owner is 100 x 50 at (100, 100), centred on (150, 125); the mouse is at
// (153, 129); the page is green.
class TestSensingBlocks : public QObject
{
    Q_OBJECT

private:
    // Rebuilt for each test and data row, so engines and objects do not carry over.
    std::unique_ptr<OwnerPage> f;

    // Sets the block clock to noon plus ms and leaves it there until the next call. The lambda
    // holds its own copy of the time because it outlives this method.
    void at(int ms)
    {
        const QTime t = QTime(12, 0).addMSecs(ms);
        BlockClock::setSource([t] { return t; });
    }

private slots:
    // Qt Test calls this before each test function and again before each data row. The clocks are
    // in place before the page is built.
    void init()
    {
        probe::install();
        at(0);
        // 31 March 2024 is a Sunday and the last day of its month; the date rows below derive
        // their values from this moment.
        SensingClock::setSource([] { return QDateTime(QDate(2024, 3, 31), QTime(13, 45, 30)); });
        f = std::make_unique<OwnerPage>();
        CPageBgProp fill;
        fill.m_nFillType = CPageBgProp::FillColor;
        fill.setColor(QColor(0, 255, 0));
        f->page.page->setBackground(fill);
        // The mouse is 3 right of and 4 below the owner's centre, which makes the distance a round
        // 5.
        GetFramework()->reportMouseScenePos(QPointF(153, 129));
    }
    // The page goes first, while the probe and the fixed clocks are still installed. The program
    // clock is reset here too, because timerReading installs one that refers to its own local
    // variable.
    void cleanup()
    {
        f.reset();
        SensingClock::setSource(nullptr);
        BlockClock::setSource(nullptr);
        CPage::setProgramClock(nullptr);
        probe::uninstall();
    }

    void blocks_data()
    {
        // A row gives the engine to use, the program, the commands expected, the outcomes ("done",
        // with "value" for a block that returns one), the value itself, the Python text and the
        // Scratch form.
        blockColumns();
        const QString value = ",{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':%1},'NAME':{'value':'r'}}}]";
        // Takes the closing bracket off the one-block program and appends the probe block 'r',
        // whose text brings the bracket back. The tested block refers to it by 'extern':'r'.
        auto withReporter = [&](const QString &opcode, const QString &entries, const QString &reported) -> QString {
            QString text = single(opcode, entries);
            text.chop(1);
            return text + value.arg(reported);
        };
        const QString touching = "sensing_touchingobject";
        const QString tmenu = "sensing_touchingobjectmenu";
        QTest::newRow("touching mouse")
            << "shape" << single(touching, "'fields':{'TOUCHINGOBJECTMENU':{'value':'_mouse_'}}") << "[]"
            << "done,value" << QVariant(true) << "Ferrow.if_touching_object('mouse')"
            << menuBlock(touching, "TOUCHINGOBJECTMENU", tmenu, "['_mouse_',null]");
        QTest::newRow("touching edge")
            << "shape" << single(touching, "'fields':{'TOUCHINGOBJECTMENU':{'value':'_edge_'}}") << "[]"
            << "done,value" << QVariant(false) << "Ferrow.if_touching_object('edge')"
            << menuBlock(touching, "TOUCHINGOBJECTMENU", tmenu, "['_edge_',null]");
        // Scratch has no such choice in this menu, so "_others_" is expected there as "_mouse_".
        QTest::newRow("touching others")
            << "shape" << single(touching, "'fields':{'TOUCHINGOBJECTMENU':{'value':'_others_'}}") << "[]"
            << "done,value" << QVariant(false) << "Ferrow.if_touching_object('others')"
            << menuBlock(touching, "TOUCHINGOBJECTMENU", tmenu, "['_mouse_',null]");
        // An unknown object gives false and not an error. Python keeps the raw name, while the
        // Scratch menu holds null.
        QTest::newRow("touching an object not on the page")
            << "shape" << single(touching, "'fields':{'TOUCHINGOBJECTMENU':{'value':'gone'}}") << "[]"
            << "done,value" << QVariant(false) << "Ferrow.if_touching_object('gone')"
            << menuBlock(touching, "TOUCHINGOBJECTMENU", tmenu, "[null]");
        // The block's own field says "_edge_", which is false for this owner, so true can only
        // come from the reporter's "_mouse_". Python nests the reporter's call in the quotes, with
        // its inner quotes escaped.
        QTest::newRow("touching mouse from reporter")
            << "shape" << withReporter(touching, "'fields':{'TOUCHINGOBJECTMENU':{'value':'_edge_','extern':'r'}}", "'_mouse_'")
            << "[]" << "done,value" << QVariant(true) << "Ferrow.if_touching_object('Ferrow.probe(\\'r\\')')"
            << "{'b':{'opcode':'sensing_touchingobject','inputs':{'TOUCHINGOBJECTMENU':[3,'r','menu']},'fields':{}},"
               "'menu':{'opcode':'sensing_touchingobjectmenu','parent':null,'x':0,'y':0,'fields':{'TOUCHINGOBJECTMENU':['_edge_',null]}}}";
        // The mouse is where it was in the first row; the answer is false because the page's
        // engine has no object to test.
        QTest::newRow("touching on the page's engine")
            << "page" << single(touching, "'fields':{'TOUCHINGOBJECTMENU':{'value':'_mouse_'}}") << "[]"
            << "done,value" << QVariant(false) << "Ferrow.if_touching_object('mouse')"
            << menuBlock(touching, "TOUCHINGOBJECTMENU", tmenu, "['_mouse_',null]");
        QTest::newRow("touching colour")
            << "shape" << single("sensing_touchingcolor", "'inputs':{'COLOR':{'value':'#00ff00'}}") << "[]"
            << "done,value" << QVariant(true) << "Ferrow.if_touching_color('#00ff00')"
            << plain("sensing_touchingcolor", "{'COLOR':[1,[9,'#00ff00']]}");
        // 4278255360 is 0xFF00FF00. Without the top byte it is 0x00FF00, the page's green. The
        // block's own #000000 is not that green, so a match shows that the reporter was used.
        QTest::newRow("touching colour number, top byte dropped")
            << "shape" << withReporter("sensing_touchingcolor", "'inputs':{'COLOR':{'value':'#000000','extern':'r'}}", "4278255360")
            << "[]" << "done,value" << QVariant(true) << "Ferrow.if_touching_color('Ferrow.probe(\\'r\\')')"
            << plain("sensing_touchingcolor", "{'COLOR':[3,'r',[9,'#000000']]}");
        QTest::newRow("touching colour on the page's engine")
            << "page" << single("sensing_touchingcolor", "'inputs':{'COLOR':{'value':'#00ff00'}}") << "[]"
            << "done,value" << QVariant(false) << "Ferrow.if_touching_color('#00ff00')"
            << plain("sensing_touchingcolor", "{'COLOR':[1,[9,'#00ff00']]}");
        QTest::newRow("own red touches green")
            << "shape" << single("sensing_coloristouchingcolor", "'inputs':{'COLOR':{'value':'#ff0000'},'COLOR2':{'value':'#00ff00'}}")
            << "[]" << "done,value" << QVariant(true) << "Ferrow.if_touching_color('#ff0000', '#00ff00')"
            << plain("sensing_coloristouchingcolor", "{'COLOR':[1,[9,'#ff0000']],'COLOR2':[1,[9,'#00ff00']]}");
        // 255 is 0x0000FF, blue, which is not under the owner. The block's own #00ff00 would have
        // given true, as in the row above.
        QTest::newRow("second colour from reporter")
            << "shape" << withReporter("sensing_coloristouchingcolor",
                                       "'inputs':{'COLOR':{'value':'#ff0000'},'COLOR2':{'value':'#00ff00','extern':'r'}}", "255")
            << "[]" << "done,value" << QVariant(false) << "Ferrow.if_touching_color('#ff0000', 'Ferrow.probe(\\'r\\')')"
            << plain("sensing_coloristouchingcolor", "{'COLOR':[1,[9,'#ff0000']],'COLOR2':[3,'r',[9,'#00ff00']]}");
        QTest::newRow("distance to mouse")
            << "shape" << single("sensing_distanceto", "'fields':{'DISTANCETOMENU':{'value':'_mouse_'}}") << "[]"
            << "done,value" << QVariant(5.0) << "Ferrow.value_distance_to('mouse')"
            << menuBlock("sensing_distanceto", "DISTANCETOMENU", "sensing_distancetomenu", "['_mouse_',null]");
        // A missing target is measured as the point (0, 0): from the centre (150, 125) that is the
        // square root of 38125, about 195.26.
        QTest::newRow("distance to an object not on the page")
            << "shape" << single("sensing_distanceto", "'fields':{'DISTANCETOMENU':{'value':'gone'}}") << "[]"
            << "done,value" << QVariant(std::hypot(150.0, 125.0)) << "Ferrow.value_distance_to('gone')"
            << menuBlock("sensing_distanceto", "DISTANCETOMENU", "sensing_distancetomenu", "[null]");
        // The page's engine has no owner, so the distance starts at (0, 0) and ends at the mouse.
        QTest::newRow("distance from the page's origin")
            << "page" << single("sensing_distanceto", "'fields':{'DISTANCETOMENU':{'value':'_mouse_'}}") << "[]"
            << "done,value" << QVariant(std::hypot(153.0, 129.0)) << "Ferrow.value_distance_to('mouse')"
            << menuBlock("sensing_distanceto", "DISTANCETOMENU", "sensing_distancetomenu", "['_mouse_',null]");
        QTest::newRow("key space")
            << "shape" << single("sensing_keypressed", "'fields':{'KEY_OPTION':{'value':'space'}}") << "[]"
            << "done,value" << QVariant(false) << "Ferrow.if_key_pressed('space')"
            << menuBlock("sensing_keypressed", "KEY_OPTION", "sensing_keyoptions", "['space',null]");
        // The key is called "left" in the program but "left arrow" in Scratch, so the export has
        // to translate it.
        QTest::newRow("key left")
            << "shape" << single("sensing_keypressed", "'fields':{'KEY_OPTION':{'value':'left'}}") << "[]"
            << "done,value" << QVariant(false) << "Ferrow.if_key_pressed('left')"
            << menuBlock("sensing_keypressed", "KEY_OPTION", "sensing_keyoptions", "['left arrow',null]");
        // "any" becomes an empty key name in Python.
        QTest::newRow("key any")
            << "shape" << single("sensing_keypressed", "'fields':{'KEY_OPTION':{'value':'any'}}") << "[]"
            << "done,value" << QVariant(false) << "Ferrow.if_key_pressed('')"
            << menuBlock("sensing_keypressed", "KEY_OPTION", "sensing_keyoptions", "['any',null]");
        QTest::newRow("mouse down") << "shape" << single("sensing_mousedown") << "[]" << "done,value"
                                    << QVariant(false) << "Ferrow.if_mouse_pressed()" << plain("sensing_mousedown");
        QTest::newRow("mouse x") << "shape" << single("sensing_mousex") << "[]" << "done,value"
                                 << QVariant(153.0) << "Ferrow.value_mouse_pos_x()" << plain("sensing_mousex");
        QTest::newRow("mouse y") << "page" << single("sensing_mousey") << "[]" << "done,value"
                                 << QVariant(129.0) << "Ferrow.value_mouse_pos_y()" << plain("sensing_mousey");
        // The reading is text with two decimals, not a number, so zero is "0.00".
        QTest::newRow("timer") << "shape" << single("sensing_timer") << "[]" << "done,value" << QVariant("0.00")
                               << "Ferrow.value_timer_elapsed()" << plain("sensing_timer");
        // Of the timer actions only reset has a Scratch block of its own here, sensing_resettimer;
        // the others expect scratchWait().
        QTest::newRow("timer start")
            << "shape" << single("sensing_timeroper", "'fields':{'TIMER_OPER':{'value':'start'}}")
            << "[{'command':'sensing_timeroper','TIMER_OPER':'start'}]" << "done" << QVariant()
            << "Ferrow.start_timer()" << scratchWait();
        QTest::newRow("timer reset")
            << "shape" << single("sensing_timeroper", "'fields':{'TIMER_OPER':{'value':'reset'}}")
            << "[{'command':'sensing_timeroper','TIMER_OPER':'reset'}]" << "done" << QVariant()
            << "Ferrow.reset_timer()" << plain("sensing_resettimer");
        QTest::newRow("timer stop")
            << "page" << single("sensing_timeroper", "'fields':{'TIMER_OPER':{'value':'stop'}}")
            << "[{'command':'sensing_timeroper','TIMER_OPER':'stop'}]" << "done" << QVariant()
            << "Ferrow.stop_timer()" << scratchWait();
        // Pause still sends its command when run, but it produces no Python text.
        QTest::newRow("timer pause")
            << "shape" << single("sensing_timeroper", "'fields':{'TIMER_OPER':{'value':'pause'}}")
            << "[{'command':'sensing_timeroper','TIMER_OPER':'pause'}]" << "done" << QVariant() << "" << scratchWait();
        QTest::newRow("timer shown")
            << "page" << single("sensing_timervisible", "'fields':{'VISIBLE':{'value':'true'}}")
            << "[{'command':'sensing_timervisible','VISIBLE':'true'}]" << "done" << QVariant()
            << "Ferrow.show_timer()" << scratchWait();
        // The word "no" reaches the command unchanged and is exported as hiding.
        QTest::newRow("timer hidden")
            << "shape" << single("sensing_timervisible", "'fields':{'VISIBLE':{'value':'no'}}")
            << "[{'command':'sensing_timervisible','VISIBLE':'no'}]" << "done" << QVariant()
            << "Ferrow.hide_timer()" << scratchWait();
        QTest::newRow("year") << "shape" << single("sensing_current", "'fields':{'CURRENTMENU':{'value':'year'}}")
                              << "[]" << "done,value" << QVariant(2024) << "Ferrow.value_current_datetime('year')"
                              << plain("sensing_current", "{}", "{'CURRENTMENU':['YEAR',null]}");
        // Weekdays run from Monday as 1 to Sunday as 7.
        QTest::newRow("sunday") << "shape" << single("sensing_current", "'fields':{'CURRENTMENU':{'value':'dayofweek'}}")
                                << "[]" << "done,value" << QVariant(7) << "Ferrow.value_current_datetime('dayofweek')"
                                << plain("sensing_current", "{}", "{'CURRENTMENU':['DAYOFWEEK',null]}");
        QTest::newRow("minute") << "shape" << single("sensing_current", "'fields':{'CURRENTMENU':{'value':'minute'}}")
                                << "[]" << "done,value" << QVariant(45) << "Ferrow.value_current_datetime('minute')"
                                << plain("sensing_current", "{}", "{'CURRENTMENU':['MINUTE',null]}");
        // The clock's other fields of 2024-03-31 13:45:30.
        for (const auto &field : {std::make_pair("month", 3), std::make_pair("date", 31),
                                  std::make_pair("hour", 13), std::make_pair("second", 30)}) {
            const QString menu = field.first;
            QTest::newRow(field.first)
                << "shape" << single("sensing_current", "'fields':{'CURRENTMENU':{'value':'" + menu + "'}}")
                << "[]" << "done,value" << QVariant(field.second)
                << "Ferrow.value_current_datetime('" + menu + "')"
                << plain("sensing_current", "{}", "{'CURRENTMENU':['" + menu.toUpper() + "',null]}");
        }
        // "week" is not a field the clock knows: the value is 0 and the Scratch menu entry is
        // empty, but Python still gets the word.
        QTest::newRow("week") << "shape" << single("sensing_current", "'fields':{'CURRENTMENU':{'value':'week'}}")
                              << "[]" << "done,value" << QVariant(0) << "Ferrow.value_current_datetime('week')"
                              << plain("sensing_current", "{}", "{'CURRENTMENU':['',null]}");
        // 24 years of 365 days plus 6 leap days make 8766; 31 days of January, 29 of February and
        // 30 more up to 31 March bring it to 8856.
        QTest::newRow("days since 2000") << "shape" << single("sensing_dayssince2000") << "[]" << "done,value"
                                         << QVariant(qint64(8856)) << "Ferrow.value_days_since_2000()"
                                         << plain("sensing_dayssince2000");
        QTest::newRow("draggable")
            << "shape" << single("sensing_setdragmode", "'fields':{'DRAG_MODE':{'value':'draggable'}}")
            << "[{'command':'sensing_setdragmode','value':true}]" << "done" << QVariant()
            << "Ferrow.set_draggable(True)" << plain("sensing_setdragmode", "{}", "{'DRAG_MODE':['draggable',null]}");
        // The comparison is case-sensitive, so "Draggable" with a capital turns dragging off.
        QTest::newRow("not draggable")
            << "shape" << single("sensing_setdragmode", "'fields':{'DRAG_MODE':{'value':'Draggable'}}")
            << "[{'command':'sensing_setdragmode','value':false}]" << "done" << QVariant()
            << "Ferrow.set_draggable(False)" << plain("sensing_setdragmode", "{}", "{'DRAG_MODE':['Draggable',null]}");
        // A disabled block finishes without a value, and its exported text is still complete. The
        // final replace() adds a position to the menu block, which has no parent here and so
        // stands on its own.
        QTest::newRow("disabled")
            << "shape" << withReporter("sensing_distanceto", "'disabled':true,'fields':{'DISTANCETOMENU':{'value':'_mouse_','extern':'r'}}", "'x'")
            << "[]" << "done" << QVariant() << "Ferrow.value_distance_to('Ferrow.probe(\\'r\\')')"
            << menuBlock("sensing_distanceto", "DISTANCETOMENU", "sensing_distancetomenu", "['_mouse_',null]",
                         "[3,'r','menu']", "null")
                   .replace("'parent':null", "'parent':null,'x':0,'y':0");
    }

    // Two rows need more than the table can hold. For the disabled block the probe must not have
    // run, which shows that its inputs are not evaluated either. For the draggable one the command
    // must have changed the owner itself.
    void blocks()
    {
        checkBlockRow(*f);
        if (QString(QTest::currentDataTag()) == "disabled")
            QVERIFY(probe::runs().isEmpty());
        if (QString(QTest::currentDataTag()) == "draggable")
            QVERIFY(f->owner->isVPDraggable());
    }

    void touchingObjects_data()
    {
        QTest::addColumn<QString>("target"); // "other": the other object's GUID
        QTest::addColumn<QString>("other");  // its kind
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<bool>("touching");
        // The owner covers x 100 to 200 and y 100 to 150, so (180, 110) falls inside it and (300,
        // 300) well outside.
        QTest::newRow("overlapping object") << "other" << "shape" << QPointF(180, 110) << true;
        QTest::newRow("object apart") << "other" << "shape" << QPointF(300, 300) << false;
        QTest::newRow("hidden object") << "other" << "hidden" << QPointF(180, 110) << false;
        // The target is the id "original", and the object matches only through its vpcloneparent
        // entry, set in the test.
        QTest::newRow("clone of the object") << "original" << "clone" << QPointF(180, 110) << true;
        QTest::newRow("others: a sprite") << "_others_" << "sprite" << QPointF(180, 110) << true;
        // "_others_" counts sprites alone: at the same place a background and a plain shape both
        // give false.
        QTest::newRow("others: a background") << "_others_" << "background" << QPointF(180, 110) << false;
        QTest::newRow("others: not a sprite") << "_others_" << "shape" << QPointF(180, 110) << false;
    }

    void touchingObjects()
    {
        QFETCH(QString, target);
        QFETCH(QString, other);
        QFETCH(QPointF, at);
        QFETCH(bool, touching);
        CBlockrunner *engine = f->engineFor("shape");
        fwtest::TestShapeObject *object = nullptr;
        if (other == "sprite" || other == "background") {
            auto *sprite = new CostumeObject;
            sprite->background = other == "background" ? 1 : 0;
            object = sprite;
        } else {
            object = new fwtest::TestShapeObject;
        }
        f->page.page->addObject(object, at, false, false);
        if (other == "hidden")
            object->setShowContent(false, false, false, true);
        if (other == "clone")
            object->setOtherParams("vpcloneparent", "original");
        // The GUID exists only once the object has been created, so the table holds the word
        // "other" and it is swapped here.
        if (target == "other")
            target = object->getObjectGUID();
        engine->parseJsonString(programText(
            QString("[{'id':'b','opcode':'sensing_touchingobject','fields':{'TOUCHINGOBJECTMENU':{'value':'%1'}}}]")
                .arg(target)));
        QCOMPARE(runOnce(engine).value, QVariant(touching));
        // True just for the rows that target the object by GUID. The Python text must then show
        // the object's name, "Ball", in place of the GUID.
        if (target == object->getObjectGUID()) {
            object->setOtherParams("object_name", "Ball");
            QCOMPARE(python(engine), QString("Ferrow.if_touching_object('Ball')"));
        }
    }

    // Key pressed reads the engine's key latch: a key while it is latched, "any"
    // once per change of the latch.
    void keyLatch()
    {
        // The program holds one block per case: 'a' and 'any' read their own field, 'via' has the
        // field "a" but takes "left" from the reporter, and 'arrow' uses the Scratch spelling.
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            "[{'id':'a','opcode':'sensing_keypressed','fields':{'KEY_OPTION':{'value':'a'}}},"
            "{'id':'any','opcode':'sensing_keypressed','fields':{'KEY_OPTION':{'value':'any'}}},"
            "{'id':'arrow','opcode':'sensing_keypressed','fields':{'KEY_OPTION':{'value':'left arrow'}}},"
            "{'id':'via','opcode':'sensing_keypressed','fields':{'KEY_OPTION':{'value':'a','extern':'r'}}},"
            "{'id':'r','opcode':'probe_value','fields':{'VALUE':{'value':'left'}}}]"));
        engine->startTrigger();
        auto pressed = [&](const QString &id) { return runOnce(engine, id).value.toBool(); };
        // Nothing is latched yet, so "any" is false.
        QVERIFY(!pressed("any"));
        engine->onKeyEventForVP(false, Qt::Key_A, false);
        // Asking for a named key does not use it up, so the second run is true as well. "any" is
        // used up by its first run.
        QVERIFY(pressed("a"));
        QVERIFY(pressed("a"));
        QVERIFY(pressed("any"));
        QVERIFY(!pressed("any"));
        // The A key is latched and the field says "a", yet the result is false: the reporter's
        // "left" decides.
        QVERIFY(!pressed("via"));
        at(30);
        engine->onKeyEventForVP(false, Qt::Key_Left, false);
        // The new key changed the latch, so "any" answers once more although A is still held in
        // it.
        QVERIFY(pressed("any"));
        QVERIFY(pressed("via"));
        // Programs must use "left"; the Scratch name "left arrow" does not match the latched key.
        QVERIFY(!pressed("arrow"));
        at(100); // "a" expires at the end of this slice, "left" stays
        engine->process();
        QVERIFY(!pressed("a"));
        // Losing "a" is a change of the latch too, and since "left" remains, "any" is true once
        // again.
        QVERIFY(pressed("any"));
        QVERIFY(!pressed("any"));
        // 170 ms after the left key, it has expired as well. The latch changed again, but an empty
        // latch makes "any" false.
        at(200);
        engine->process();
        QVERIFY(!pressed("via"));
        QVERIFY(!pressed("any"));
    }

    // Each mouse-down block reports each press once, also after a stop.
    void mousePressReportedOnce()
    {
        // Two identical blocks, to show that the record of a reported press is kept per block and
        // not per engine.
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText("[{'id':'m1','opcode':'sensing_mousedown'},"
                                            "{'id':'m2','opcode':'sensing_mousedown'}]"));
        engine->startTrigger();
        auto down = [&](const QString &id) { return runOnce(engine, id).value.toBool(); };
        at(5);
        engine->onMouseEventForVP(0, Qt::LeftButton, QPointF(1, 1));
        QVERIFY(down("m1"));
        QVERIFY(!down("m1"));
        // m1 has already reported this press; m2 still has it to report.
        QVERIFY(down("m2"));
        engine->onStopScriptForVP();
        engine->startTrigger();
        // Stopping and restarting must not make m1 report the old press a second time.
        QVERIFY(!down("m1"));
        at(8);
        engine->onMouseEventForVP(0, Qt::LeftButton, QPointF(1, 1));
        QVERIFY(down("m1"));
        at(9);
        // m2 was not asked after the press at 8 ms. Once the button is released that press is gone
        // for it, so it answers false.
        engine->onMouseEventForVP(2, Qt::NoButton, QPointF(1, 1)); // a release is no press
        QVERIFY(!down("m2"));
    }

    void timerReading_data()
    {
        QTest::addColumn<qint64>("elapsed");
        QTest::addColumn<QString>("text");
        // Elapsed time is in milliseconds: 3142 is 3.142 s and reads "3.14", while 12500 keeps its
        // trailing zero as "12.50".
        QTest::newRow("3.14159") << qint64(3142) << "3.14";
        QTest::newRow("12.5") << qint64(12500) << "12.50";
    }

    void timerReading()
    {
        QFETCH(qint64, elapsed);
        QFETCH(QString, text);
        qint64 now = 0;
        // The clock reads now by reference, so assigning to the variable moves the program's time
        // without waiting.
        CPage::setProgramClock([&now] { return now; });
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            "[{'id':'b','opcode':'sensing_timer'},"
            "{'id':'s','opcode':'sensing_timeroper','fields':{'TIMER_OPER':{'value':'start'}}}]"));
        // The timer has to start while now is still 0; the later assignment then is the elapsed
        // time.
        runOnce(engine, "s");
        now = elapsed;
        QCOMPARE(runOnce(engine).value, QVariant(text));
    }

    // Days since 2000 and the weekday, against Python's own calendar, on both
    // sides of 1 January 2000.
    void datesAgreeWithPython()
    {
        const QString python = QStandardPaths::findExecutable("python3");
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        // Chosen for the edges: the two days around the base date, leap days in 2000 and 1600, 1
        // March 1900 after a February without one, and the years 1 and 9999, the limits of
        // Python's date type.
        const QList<QDate> dates{QDate(1999, 12, 31), QDate(2000, 1, 1), QDate(2000, 1, 2),
                                 QDate(2000, 2, 29), QDate(2000, 3, 1),  QDate(1970, 1, 1),
                                 QDate(1900, 3, 1),  QDate(1600, 2, 29), QDate(2024, 3, 31),
                                 QDate(2100, 12, 31), QDate(9999, 12, 31), QDate(1, 1, 1)};
        CBlockrunner *engine = f->engineFor("shape");
        engine->parseJsonString(programText(
            "[{'id':'d','opcode':'sensing_dayssince2000'},"
            "{'id':'w','opcode':'sensing_current','fields':{'CURRENTMENU':{'value':'dayofweek'}}}]"));
        QStringList ours, args;
        for (const QDate &date : dates) {
            // One second before midnight, so a count that rounded up to the next day would show.
            SensingClock::setSource([date] { return QDateTime(date, QTime(23, 59, 59)); });
            // The same "days weekday" layout as the Python script prints, so the two lists can be
            // compared line by line.
            ours << QString("%1 %2").arg(runOnce(engine, "d").value.toLongLong()).arg(runOnce(engine, "w").value.toInt());
            args << date.toString(Qt::ISODate);
        }
        QProcess run;
        // One Python process handles the whole list, taking the dates as arguments and printing
        // one line for each in the same order.
        run.start(python, QStringList{"-c",
                                      "import sys, datetime\n"
                                      "base = datetime.date(2000, 1, 1)\n"
                                      "for a in sys.argv[1:]:\n"
                                      "    d = datetime.date.fromisoformat(a)\n"
                                      "    print((d - base).days, d.isoweekday())\n"} +
                              args);
        QVERIFY(run.waitForFinished(60000));
        QCOMPARE(run.exitCode(), 0);
        // Without trimmed() the last newline would add an empty entry to the split list.
        QCOMPARE(ours, QString::fromUtf8(run.readAllStandardOutput()).trimmed().split('\n'));
        // Two results are also fixed as literals: 31 December 1999 is day -1 and a Friday, and 1
        // January 2000 is day 0 and a Saturday. The count must therefore go negative before the
        // base date.
        QCOMPARE(ours.at(0), QString("-1 5"));
        QCOMPARE(ours.at(1), QString("0 6"));
    }
};

VMC_TEST_CLASS(TestSensingBlocks)
} // namespace librarytest

#include "tst_sensing_blocks.moc"
