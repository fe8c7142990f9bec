// The page object, its type table and the apparatus of boards, balls, carts,
// rods, inclines, the lever and the belt.

#include "TestMain.h"

#include "LabrigTestSupport.h"

#include "plugins/labrig/base/Attribute.h"
#include "plugins/labrig/mechanics/Boards.h"
#include "plugins/labrig/mechanics/Inclines.h"

#include "SvgTestSupport.h"

#include <QtTest>

using labrigtest::Harness;

namespace {

constexpr double kEps = 1e-6;

} // namespace

// QtTest runs each X_data function first and then calls X once for each row it added. A test makes
// an object with the harness, changes it by a pointer drag, panel JSON or an attribute stream, and
// then compares node attributes, panel values, the notices in m_h->sink and the steps in the
// CUndoRedo singleton. Comparing Harness::record before and after is the strict check: it covers
// the whole saved state, not just the value that was changed.
class TestLabrigApparatus : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row as well, so rows do not share a page or a sink. Tests such as
    // panelUndo count undo steps and notices without clearing first, so they rely on both being
    // empty here.
    void init() { m_h = std::make_unique<Harness>(); }
    void cleanup() { m_h.reset(); }

    // Each row pairs a type number with the svgTypeId its apparatus must report. For built types
    // the two are equal.
    void typeTable_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("apparatus"); // -1: object without apparatus, -2: no object
        for (int built : {100, 101, 102, 103, 104, 105, 106, 107, 108})
            QTest::addRow("%d", built) << built << built;
        // Measuring, spring, pulley and force apparatus.
        for (int built : {109, 110, 111, 112, 113, 114, 200, 201, 202, 203, 204, 205, 206, 207, 300, 301, 302, 500, 501, 502,
                          400, 401, 402, 403, 404, 405, 406, 407, 503, 504, 505, 506, 507, 508, 509, 510, 600, 601, 602, 603, 604, 605, 606, 607, 700, 701, 702, 703, 704, 705, 706, 707, 708, 709, 710, 711, 712, 713, 714})
            QTest::addRow("%d", built) << built << built;
        // Numbers next to the runs of built types, such as 99 and 115 around 100..114, or 303 just
        // after 300..302. They still give an object, but one without an apparatus, which catches a
        // range check that is off by one.
        for (int beside : {99, 115, 199, 208, 299, 303, 399, 408, 499, 511, 599, 608, 699, 715, 999})
            QTest::addRow("%d", beside) << beside << -1;
    }
    void typeTable()
    {
        QFETCH(int, type);
        QFETCH(int, apparatus);
        CKVRootObject *made = createObject_physical(0, type, true);
        if (apparatus == -2) {
            QVERIFY(!made);
            return;
        }
        // The factory returns the base class, so the cast also proves which class was made. The
        // two type numbers and the name checked below are the same for every row; what tells a
        // ball from a board is the svgTypeId of the apparatus.
        auto *obj = dynamic_cast<CWBLabrig *>(made);
        QVERIFY(obj);
        QCOMPARE(obj->type(), 75756);
        QCOMPARE(obj->GetType(), 10220);
        QCOMPARE(obj->getObjName(), QStringLiteral("wb physical object"));
        if (apparatus < 0) {
            QVERIFY(!obj->svgBase());
            CObjAction::ACT_Def action = CObjAction::ACT_NONE;
            // Without an apparatus there is no control to grab, so a hit inside the frame may
            // report anything except a control point. The action starts as ACT_NONE, so a handler
            // that leaves it alone passes too.
            obj->CheckHitTestHandlers(obj->mapToScene(QPointF(1, 1)), action);
            QVERIFY(action != CObjAction::ACT_CONTROL_POINT);
        } else {
            QVERIFY(obj->svgBase());
            QCOMPARE(obj->svgBase()->svgTypeId(), apparatus);
            // An object with an apparatus starts at the default size of its drawing.
            QCOMPARE(obj->getSize(), obj->svgBase()->getDefaultSVGSize());
        }
        obj->Release();
    }

    void defaultObjects()
    {
        CWBLabrig plain;
        QVERIFY(!plain.svgBase());
        QCOMPARE(plain.getSize(), QSizeF(0, 0));
    }

    // The default object type is a static of CWBLabrig that is read and written through streams by
    // property id. 5001 is a known id here and 5002 is not.
    void defaultProperty()
    {
        // Writes the property into a byte array and reads it back as a qint32. The ok flag carries
        // the getter's own answer, so an unknown id can be told from a stored value.
        const auto read = [](int id, bool *ok) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            *ok = CWBLabrig::GetDefaultSpecialProperty(id, out);
            QDataStream in(bytes);
            qint32 v = -1;
            in >> v;
            return v;
        };
        bool ok = false;
        QCOMPARE(read(5001, &ok), 10000);
        QVERIFY(ok);
        QByteArray value;
        // The temporary stream ends with this statement, so the four bytes are in the array before
        // the reading stream is opened on it.
        QDataStream(&value, QIODevice::WriteOnly) << qint32(302);
        QDataStream in(value);
        QVERIFY(!physical_SetDefaultSpecialProperty(5002, in));
        // An unknown id has to be refused before anything is read. The next call takes its value
        // from this same stream and would find it empty otherwise.
        QCOMPARE(in.device()->pos(), 0);
        QVERIFY(physical_SetDefaultSpecialProperty(5001, in));
        QCOMPARE(read(5001, &ok), 302);
        read(5002, &ok);
        QVERIFY(!ok);
        // The static outlives this test, so the value 302 set above is replaced by the 10000 found
        // at the start.
        CWBLabrig::m_nDefaultObjectType = 10000;
    }

    // Offsets from the pivot with y pointing down. With the rest to the right the angle is that of
    // the vector from pivot to point, so (0, 5) gives 90. With the rest to the left it is that of
    // the reversed vector, so (-10, 0) gives 0 and (0, 5) gives -90.
    void pointAngle_data()
    {
        QTest::addColumn<QPointF>("p");
        QTest::addColumn<bool>("restRight");
        QTest::addColumn<double>("angle");
        QTest::newRow("right of, rest right") << QPointF(10, 0) << true << 0.0;
        QTest::newRow("left of, rest right") << QPointF(-10, 0) << true << 180.0;
        QTest::newRow("right below, rest right") << QPointF(5, 5) << true << 45.0;
        QTest::newRow("below, rest right") << QPointF(0, 5) << true << 90.0;
        QTest::newRow("above, rest right") << QPointF(0, -5) << true << -90.0;
        QTest::newRow("left of, rest left") << QPointF(-10, 0) << false << 0.0;
        QTest::newRow("below, rest left") << QPointF(0, 5) << false << -90.0;
        QTest::newRow("above, rest left") << QPointF(0, -5) << false << 90.0;
        QTest::newRow("right of, rest left") << QPointF(10, 0) << false << 180.0;
    }
    void pointAngle()
    {
        QFETCH(QPointF, p);
        QFETCH(bool, restRight);
        QFETCH(double, angle);
        // A pivot away from the origin makes the test fail if the function measures from (0, 0)
        // instead of from the pivot.
        const QPointF pivot(3, 4);
        QVERIFY(qAbs(::pointAngle(pivot, pivot + p, restRight ? ApparatusRest::Right : ApparatusRest::Left) - angle)
                < 1e-12);
    }
    // A point on the pivot has no direction and an infinite one has no usable angle, so both give
    // NaN. Callers have to catch it before they write an angle to a node; inclineArms drags an arm
    // onto its pivot to check that.
    void pointAngleOnThePivot()
    {
        QVERIFY(qIsNaN(::pointAngle(QPointF(1, 1), QPointF(1, 1), ApparatusRest::Right)));
        QVERIFY(qIsNaN(::pointAngle(QPointF(1, 1), QPointF(qInf(), 1), ApparatusRest::Right)));
    }

    // Percentages of the board's length range 30..1000.
    void percentages_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("text");
        QTest::newRow("low end") << 30.0 << "0";
        QTest::newRow("high end") << 1000.0 << "100";
        // Percentages are cut, not rounded: 30 + 970 * 0.999 is 999.03 and still reads 99, so 100
        // appears at the far end alone. In the same way the template's 184.5 is 154.5 / 970, or
        // 15.9 %, and reads 15.
        QTest::newRow("99.9 %") << 30 + 970 * 0.999 << "99";
        QTest::newRow("template") << 184.5 << "15";
    }
    void percentages()
    {
        QFETCH(double, x);
        QFETCH(QString, text);
        QCOMPARE(rangeValueText(x, 30, 1000), text);
    }

    // Follows a percentage from the panel back to the x of control_2. The range 30..1000 is 970
    // wide, so 50 puts the control at 30 + 485 = 515.
    void panelPositions()
    {
        CWBLabrig *board = m_h->make(100);
        QVERIFY(board->SetSettingJson(Harness::settingJson("idPosLenValue", "50"), false, false));
        QCOMPARE(Harness::num(board, "control_2", "x"), 30 + 970 * 0.5);
        // Outside the range: not clamped; the next drag starts there and is clamped.
        board->SetSettingJson(Harness::settingJson("idPosLenValue", "150"), false, false);
        QCOMPARE(Harness::num(board, "control_2", "x"), 30 + 970 * 1.5);
        QCOMPARE(Harness::setting(board, "idPosLenValue"), QStringLiteral("150"));
        // The control stands at 30 + 1455 = 1485, so ten units to the left would be 1475. The
        // drag's clamp brings that down to the upper limit, 1000.
        Harness::drag(board, 2, QPointF(-10, 0));
        QCOMPARE(Harness::num(board, "control_2", "x"), 1000.0);
        // Text that is not a number counts as 0.
        board->SetSettingJson(Harness::settingJson("idPosLenValue", "wide"), false, false);
        QCOMPARE(Harness::num(board, "control_2", "x"), 30.0);
        QVERIFY(m_h->sink.notices.size() == 1); // the drag's alone
    }

    void boardHatch()
    {
        CWBLabrig *board = m_h->make(100);
        // The cast is unchecked and relies on type 100 being built as a CFlatBoard. The type
        // passed to make above and the class named here have to change together.
        auto *apparatus = static_cast<CFlatBoard *>(board->svgBase());
        QCOMPARE(apparatus->hatchCount(), 19);
        QCOMPARE(Harness::countOf(board, "line"), 19);
        // Far more than the length of the board, so control_2 stops at its lower limit of 30. The
        // hatch then shrinks from 19 strokes to 3.
        Harness::drag(board, 2, QPointF(-2000, 0));
        QCOMPARE(Harness::num(board, "control_2", "x"), 30.0);
        QCOMPARE(Harness::num(board, "rect", "width"), 29.5);
        QCOMPARE(apparatus->hatchCount(), 3);
        QCOMPARE(Harness::countOf(board, "line"), 3);
        // Surplus strokes of a board are taken out of the document, not hidden, so a search by id
        // finds nothing. The counts from the apparatus and from the document have to agree for the
        // same reason.
        QVERIFY(!Harness::node(board, "line_4"));
    }

    // Checks who tells the panel what. Building a board and dragging its controls send notices,
    // while building types 105 to 107 sends none.
    void boardNotifications()
    {
        // Building a board reports its length once.
        Harness &h = *m_h;
        h.sink.notices.clear();
        CKVRootObject *fresh = createObject_physical(0, 100, true);
        // The one row holds 15, the cut percentage of the template length 184.5.
        QCOMPARE(h.sink.notices.size(), 1);
        QCOMPARE(labrigtest::SettingsSink::rows(h.sink.notices.first().text),
                 (QList<QPair<QString, QString>>{{"idPosLenValue", "15"}}));
        fresh->Release();
        for (int type : {105, 106, 107}) {
            h.sink.notices.clear();
            CKVRootObject *other = createObject_physical(0, type, true);
            QCOMPARE(h.sink.notices.size(), 0);
            other->Release();
        }

        CWBLabrig *board = h.make(100);
        // A user drag: a notice (100, 0, indented JSON, -1) with the panel's
        // value for each move, so the row follows the pointer.
        Harness::drag(board, 2, QPointF(100, 0), true, 1);
        QCOMPARE(h.sink.notices.size(), 1);
        h.sink.notices.clear();
        // The last argument is the number of moves the drag is split into, and each move sends its
        // own notice. The single move above gave one, these three give three.
        Harness::drag(board, 2, QPointF(-50, 0), true, 3);
        QCOMPARE(h.sink.notices.size(), 3);
        const auto notice = h.sink.notices.last();
        QCOMPARE(notice.param, 0);
        QCOMPARE(notice.extra, -1);
        // A line break inside the text shows that the JSON is sent in its indented form, which
        // notifySettings is tested for separately.
        QVERIFY(notice.text.contains(QLatin1Char('\n')));
        QCOMPARE(labrigtest::SettingsSink::rows(notice.text),
                 (QList<QPair<QString, QString>>{{"idPosLenValue", Harness::setting(board, "idPosLenValue")}}));
        // A drag that ends where it started still reports the thickness.
        h.sink.notices.clear();
        // Control 1 stands for the thickness and control 2 for the length, so the row's id changes
        // from idPosLenValue to idPosValue. A move by (0, 0) still goes through the apparatus and
        // so is reported.
        Harness::drag(board, 1, QPointF(0, 0));
        QCOMPARE(h.sink.notices.size(), 1);
        QCOMPARE(labrigtest::SettingsSink::rows(h.sink.notices.first().text).first().first, QStringLiteral("idPosValue"));
    }

    // Panel changes: no notice; one undo step with undo, none without.
    void panelUndo_data()
    {
        // The values have to read back as the same text they were set with. A length of 40 does
        // so: it becomes 30 + 388 = 418, which is 40 % again. A value that lands just under a
        // whole percentage would be cut to the one below.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        QTest::newRow("board thickness") << 100 << "idPosValue" << "8";
        QTest::newRow("board length") << 100 << "idPosLenValue" << "40";
        QTest::newRow("ball highlight") << 104 << "idsShowHighlight" << "false";
        QTest::newRow("cart length") << 105 << "idPosWidthValue" << "30";
        QTest::newRow("block height") << 106 << "idPosHeightValue" << "20";
        QTest::newRow("belt fill") << 103 << "idIfFill" << "false";
        QTest::newRow("belt colour") << 103 << "idWheelFillColor" << "#ff102030";
    }
    void panelUndo()
    {
        QFETCH(int, type);
        QFETCH(QString, id);
        QFETCH(QString, value);
        CUndoRedo *undo = CUndoRedo::GetInstance();
        CWBLabrig *obj = m_h->make(type);
        const QByteArray before = Harness::record(obj);
        const QString old = Harness::setting(obj, id);
        // The last argument asks for an undo step. Either way the panel gets no notice, since the
        // change came from the panel itself.
        QVERIFY(obj->SetSettingJson(Harness::settingJson(id, value), false, true));
        QCOMPARE(undo->count(), 1);
        QCOMPARE(m_h->sink.notices.size(), 0);
        QCOMPARE(Harness::setting(obj, id), value);
        undo->undo();
        // Comparing the whole record, not just the one setting, shows that undo also puts back the
        // nodes that were recomputed from the value.
        QCOMPARE(Harness::record(obj), before);
        QCOMPARE(Harness::setting(obj, id), old);
        // The panel hears what the step restored.
        QVERIFY(!m_h->sink.notices.isEmpty());
        QVERIFY(labrigtest::SettingsSink::rows(m_h->sink.notices.last().text).contains(qMakePair(id, old)));
        undo->redo();
        QCOMPARE(Harness::setting(obj, id), value);

        CWBLabrig *other = m_h->make(type, QPointF(600, 300));
        // The stack still holds the step redone above. Clearing it after the second object has
        // been made lets the count below speak for the change alone.
        undo->clear();
        other->SetSettingJson(Harness::settingJson(id, value), false, false);
        QCOMPARE(undo->count(), 0);
        QCOMPARE(Harness::setting(other, id), value);
    }

    // 2804, a change, 2805: exactly as before, without a notice.
    void snapshotRestore_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        QTest::newRow("board") << 100 << "idPosLenValue" << "70";
        QTest::newRow("ball") << 104 << "idsShowHighlight" << "false";
        QTest::newRow("cart") << 105 << "idPosHeightValue" << "5";
        QTest::newRow("belt") << 103 << "idWheelFillColor" << "#ff00ff00";
    }
    void snapshotRestore()
    {
        QFETCH(int, type);
        QFETCH(QString, id);
        QFETCH(QString, value);
        CWBLabrig *obj = m_h->make(type);
        const QByteArray before = Harness::record(obj);
        // Neither 2804, which takes the snapshot, nor 2805, which puts it back, needs a value
        // here, so both get an empty stream.
        QDataStream none(QByteArray{});
        QVERIFY(obj->SetAttribute(2804, none, false, false));
        obj->SetSettingJson(Harness::settingJson(id, value), false, false);
        // Guards the test itself: if the setting had no effect, the comparison after 2805 would
        // hold without anything having been restored.
        QVERIFY(Harness::record(obj) != before);
        QVERIFY(obj->SetAttribute(2805, none, false, false));
        QCOMPARE(Harness::record(obj), before);
        QCOMPARE(m_h->sink.notices.size(), 0);
    }

    // Stream and JSON round trips; a reload that is shortened keeps no orphans.
    void roundTrips_data()
    {
        // Control 0 stands for no drag. The ball uses it and is saved just as it was built, while
        // the other types are first pulled out of their template shape so that defaults alone
        // cannot pass.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("control");
        QTest::addColumn<QPointF>("by");
        QTest::newRow("board") << 100 << 2 << QPointF(400, 0);
        QTest::newRow("incline") << 101 << 1 << QPointF(150, 40);
        QTest::newRow("triangle") << 102 << 2 << QPointF(0, 30);
        QTest::newRow("belt") << 103 << 2 << QPointF(90, 0);
        QTest::newRow("ball") << 104 << 0 << QPointF();
        QTest::newRow("cart") << 105 << 1 << QPointF(60, 20);
        QTest::newRow("block") << 106 << 1 << QPointF(-30, 40);
        QTest::newRow("rod") << 107 << 1 << QPointF(-50, 60);
        QTest::newRow("lever") << 108 << 2 << QPointF(-20, -40);
    }
    void roundTrips()
    {
        QFETCH(int, type);
        QFETCH(int, control);
        QFETCH(QPointF, by);
        CWBLabrig *obj = m_h->make(type);
        if (control)
            Harness::drag(obj, control, by);
        const QByteArray bytes = Harness::record(obj);
        QString settings;
        obj->GetSettingJson(settings);

        // The reader is built for the same type but takes its content from load. It is not put on
        // the page, so the test releases it at the end.
        auto *back = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
        QDataStream in(bytes);
        QVERIFY(back->load(in));
        // Saving the loaded object again has to give the same bytes. That also catches a field
        // that is read but not kept, or written in another order.
        QCOMPARE(Harness::record(back), bytes);
        QString backSettings;
        back->GetSettingJson(backSettings);
        QCOMPARE(backSettings, settings);

        QJsonObject json;
        QVERIFY(obj->saveJson(json));
        auto *fromJson = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
        QVERIFY(fromJson->loadJson(json));
        // The JSON route is compared by the text of the drawing in its record form, as the result
        // lies in the document and not in a byte stream.
        QCOMPARE(fromJson->svgBase()->document()->toSvg(SvgWriteMode::Record),
                 obj->svgBase()->document()->toSvg(SvgWriteMode::Record));
        back->Release();
        fromJson->Release();
    }

    void reloadThenShorten_data()
    {
        // The first drag adds strokes and the second takes most of them away. For the board that
        // is 184.5 + 600 = 784.5 and then 84.5, both within 30..1000, so no clamp hides the
        // change.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("stem");
        QTest::addColumn<QPointF>("longer");
        QTest::addColumn<QPointF>("shorter");
        QTest::newRow("board") << 100 << 2 << "line" << QPointF(600, 0) << QPointF(-700, 0);
        QTest::newRow("incline right arm") << 101 << 1 << "hline" << QPointF(300, 0) << QPointF(-400, 0);
        QTest::newRow("incline left arm") << 101 << 2 << "vline" << QPointF(-300, 0) << QPointF(350, 60);
    }
    void reloadThenShorten()
    {
        QFETCH(int, type);
        QFETCH(int, control);
        QFETCH(QString, stem);
        QFETCH(QPointF, longer);
        QFETCH(QPointF, shorter);
        CWBLabrig *obj = m_h->make(type);
        Harness::drag(obj, control, longer);
        const int stored = Harness::countOf(obj, stem);
        // Makes sure the record holds clearly more strokes than the drag below will leave. A
        // template board has 19.
        QVERIFY(stored > 20);
        auto *back = static_cast<CWBLabrig *>(createObject_physical(0, type, false));
        // Unlike the readers in roundTrips this one is dragged after loading, so it is placed on
        // the page first.
        m_h->page->addObject(back, QPointF(300, 300), false, false);
        QDataStream in(Harness::record(obj));
        QVERIFY(back->load(in));
        Harness::drag(back, control, shorter);
        // The object that was not reloaded gets the same drag and serves as the reference. Strokes
        // that came from a stream have to be found and removed just like strokes the apparatus
        // added itself.
        Harness::drag(obj, control, shorter);
        QCOMPARE(Harness::countOf(back, stem), Harness::countOf(obj, stem));
        QVERIFY(Harness::countOf(back, stem) < stored);
        // No stroke beyond the count is left anywhere in the drawing.
        const QRegularExpression strokeId(QStringLiteral("^%1_\\d+$").arg(stem));
        const auto strokes = back->svgBase()->document()->find(
            [&](const QZoSvgNode *n) { return n->isAttached() && strokeId.match(n->id()).hasMatch(); });
        QCOMPARE(strokes.size(), Harness::countOf(back, stem));
    }

    void foreignRecords()
    {
        CWBLabrig *board = m_h->make(100);
        CWBLabrig *ball = m_h->make(104);
        CWBLabrig *belt = m_h->make(103);
        const QByteArray boardBytes = Harness::record(board);
        const QByteArray ballBytes = Harness::record(ball);
        // A ball's apparatus bytes inside a belt's record: the belt reads two
        // attribute records where the ball wrote one, and refuses.
        CSVGBase *apparatus = belt->svgBase();
        QByteArray ballPart;
        {
            QDataStream out(&ballPart, QIODevice::WriteOnly);
            ball->svgBase()->save(out);
        }
        const QByteArray beltBefore = Harness::record(belt);
        QDataStream wrong(ballPart);
        QVERIFY(!apparatus->load(wrong));
        // A refused load has to leave the belt as it was, byte for byte. The first attribute
        // record of the ball can be read, so nothing may be applied until the rest has been read
        // too.
        QCOMPARE(Harness::record(belt), beltBefore);
        // Cut short, at every length.
        for (int cut = 0; cut < ballBytes.size(); cut += 7) {
            QDataStream shortStream(ballBytes.left(cut));
            CKVRootObject *reader = createObject_physical(0, 104, false);
            const QByteArray fresh = Harness::record(reader);
            if (reader->load(shortStream))
                QFAIL(qPrintable(QStringLiteral("a record cut at %1 loaded").arg(cut)));
            Q_UNUSED(fresh)
            reader->Release();
        }
        Q_UNUSED(boardBytes)
    }

    // An abandoned drag leaves neither a change nor an undo step, while each finished drag leaves
    // one step.
    void escapeAndSteps()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        CWBLabrig *board = m_h->make(100);
        const QByteArray before = Harness::record(board);
        // The false leaves the button down, so the drag is still running when the escape arrives.
        Harness::drag(board, 2, QPointF(250, 0), false);
        QVERIFY(Harness::record(board) != before);
        Harness::escape(board);
        QCOMPARE(Harness::record(board), before);
        QCOMPARE(undo->count(), 0);
        QVERIFY(!board->svgBase()->isDragging());
        Harness::drag(board, 2, QPointF(250, 0));
        Harness::drag(board, 1, QPointF(0, 4));
        QCOMPARE(undo->count(), 2);
        // The steps come off in reverse order, thickness first and then length. Only both together
        // lead back to the record taken at the start.
        undo->undo();
        undo->undo();
        QCOMPARE(Harness::record(board), before);
    }

    void clampAndHandles()
    {
        // A control over the frame's handle takes the press.
        CWBLabrig *board = m_h->make(100);
        // The press is aimed at the centre of the control, taken from its bounds in the document
        // and converted to scene coordinates. The hit test has to name the control and not the
        // resize handle of the frame.
        QZoSvgNode *end = Harness::node(board, "control_2");
        CObjAction::ACT_Def action = CObjAction::ACT_NONE;
        QVERIFY(board->CheckHitTestHandlers(Harness::sceneOf(board, end->bounds().center()), action));
        QCOMPARE(int(action), int(CObjAction::ACT_CONTROL_POINT));
        // The thickness control moves only in y, within 0..10.
        Harness::drag(board, 1, QPointF(30, 50));
        // The 30 units in x are dropped and the 50 in y end at the limit of 10. The panel shows
        // that y directly, not as a percentage, and the plate is then 11 high.
        QCOMPARE(Harness::num(board, "control_1", "x"), 0.5);
        QCOMPARE(Harness::num(board, "control_1", "y"), 10.0);
        QCOMPARE(Harness::setting(board, "idPosValue"), QStringLiteral("10"));
        QCOMPARE(Harness::num(board, "rect", "height"), 11.0);
    }

    void thicknessRange()
    {
        CWBLabrig *board = m_h->make(100);
        QString json;
        board->GetSettingJson(json);
        // Relies on the thickness being the first entry of the settings array. The limit is sent
        // as text, so it is compared as a string.
        const QJsonObject entry = QJsonDocument::fromJson(json.toUtf8()).object().value("settings").toArray().at(0).toObject();
        QCOMPARE(entry.value("id").toString(), QStringLiteral("idPosValue"));
        QCOMPARE(entry.value("maxvalue").toString(), QStringLiteral("10"));
        board->SetSettingJson(Harness::settingJson("idPosValue", "8"), false, false);
        // A thickness of 8 becomes a y of 8. If it were read as a percentage of the range 0..10 it
        // would give 0.8.
        QCOMPARE(Harness::num(board, "control_1", "y"), 8.0);
        QCOMPARE(Harness::setting(board, "idPosValue"), QStringLiteral("8"));
    }

    void ballHighlight()
    {
        CWBLabrig *ball = m_h->make(104);
        QVERIFY(Harness::node(ball, "circle_2")->isVisible());
        QVERIFY(!Harness::node(ball, "circle_3")->isVisible());
        // The order matters: the highlight starts visible, "yes" hides it, "true" shows it, "0"
        // hides it and "1" shows it. Each text has to flip the state, so none can pass by doing
        // nothing. Text other than "true" and "1" counts as off, and circle_3 stays hidden
        // throughout.
        for (const char *text : {"yes", "true", "0", "1"}) {
            ball->SetSettingJson(Harness::settingJson("idsShowHighlight", text), false, false);
            const bool on = QByteArray(text) == "true" || QByteArray(text) == "1";
            QCOMPARE(Harness::node(ball, "circle_2")->isVisible(), on);
            QVERIFY(!Harness::node(ball, "circle_3")->isVisible());
        }
        // One attribute record before the library's part.
        QByteArray part;
        QDataStream out(&part, QIODevice::WriteOnly);
        ball->svgBase()->save(out);
        QDataStream in(part);
        qint32 record = 0, type = -1;
        in >> record >> type;
        // The apparatus part opens with the record id 1101 and then a property type of 0. A belt
        // expects two such records, which is what makes it refuse these bytes in foreignRecords.
        QCOMPARE(record, 1101);
        QCOMPARE(type, 0);
    }

    void cart()
    {
        CWBLabrig *cart = m_h->make(105);
        cart->SetSettingJson(Harness::settingJson("idPosWidthValue", "0"), false, false);
        // A percentage of 0 puts the control at the lower end of its range, here x 89.
        QCOMPARE(Harness::num(cart, "control_1", "x"), 89.0);
        QZoSvgNode *body = Harness::node(cart, "rect");
        QVERIFY(qAbs(body->bounds().right() - 93.5) < kEps);
        // The cart shrinks about x 65. Its width goes from 170 to 28.5, so its right edge is 65 +
        // 28.5 = 93.5. Wheels scale by the same factor: the radius 20.85 becomes about 3.495 and
        // the second wheel's centre moves from 197.85 to about 87.27.
        const double k = 28.5 / 170;
        QVERIFY(qAbs(Harness::num(cart, "circle_1", "r") - 20.85 * k) < kEps);
        QVERIFY(qAbs(Harness::num(cart, "circle_2", "cx") - (65 + (197.85 - 65) * k)) < kEps);
        // A cart keeps its five lines at any width tried here, unlike a board, whose strokes come
        // and go with the length.
        QCOMPARE(Harness::countOf(cart, "line"), 5);
        m_h->sink.notices.clear();
        Harness::drag(cart, 1, QPointF(40, 0), true, 1);
        QCOMPARE(m_h->sink.notices.size(), 1);
        QCOMPARE(labrigtest::SettingsSink::rows(m_h->sink.notices.first().text).first().first,
                 QStringLiteral("idPosWidthValue"));
        QCOMPARE(Harness::countOf(cart, "line"), 5);
    }

    void rod_data()
    {
        // Both targets lie exactly 100 from the pivot at (168.521, 5.301), one to the left and one
        // below. The width can therefore be checked with one number while the angle differs.
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<double>("angle");
        QTest::newRow("left of the pivot") << QPointF(68.521, 5.301) << 180.0;
        QTest::newRow("below the pivot") << QPointF(168.521, 105.301) << 90.0;
    }
    void rod()
    {
        QFETCH(QPointF, to);
        QFETCH(double, angle);
        CWBLabrig *rod = m_h->make(107);
        const QPointF from = Harness::node(rod, "control_1")->bounds().center();
        // Drags take a distance and not a target, so the present centre of the control is
        // subtracted.
        Harness::drag(rod, 1, to - from);
        QVERIFY(qAbs(Harness::num(rod, "bevel1", "rotate_angle") - angle) < 1e-9);
        // The length is the width of the rect inside the turned group bevel1, so it does not
        // depend on the angle.
        QVERIFY(qAbs(Harness::num(rod, "rect", "width") - 100) < 1e-9);
        QCOMPARE(m_h->sink.notices.size(), 0);
    }

    // The two arms share a pivot and turn separately: control_1 moves the right arm in bevel1 with
    // its hline strokes, control_2 the left arm in bevel2 with its vline strokes.
    void inclineArms()
    {
        CWBLabrig *incline = m_h->make(101);
        auto *bevel = static_cast<CBevel *>(incline->svgBase());
        const double left = qAbs(Harness::num(incline, "vline_main", "x2") - Harness::num(incline, "vline_main", "x1"));
        // The template's length and angle are not round numbers, so they are compared as text with
        // three decimals.
        QCOMPARE(QString::number(left, 'f', 3), QStringLiteral("104.167"));
        QCOMPARE(QString::number(Harness::num(incline, "bevel2", "rotate_angle"), 'f', 3), QStringLiteral("36.255"));
        QCOMPARE(Harness::num(incline, "bevel1", "rotate_angle"), 0.0);
        QCOMPARE(bevel->rightHatchCount(), 17);
        QCOMPARE(bevel->leftHatchCount(), 11);
        // The right arm under one step long shows no strokes; at 25 three.
        const QPointF pivot(168.521, 5.301);
        const QPointF end = Harness::node(incline, "control_1")->bounds().center();
        Harness::drag(incline, 1, pivot + QPointF(6, 0) - end);
        // With 6 units of length no stroke fits, yet hline_1 and hline_2 are hidden and stay in
        // the document, unlike surplus board strokes. These lines use the node without a null
        // check and depend on that.
        QVERIFY(!Harness::node(incline, "hline_1")->isVisible());
        QVERIFY(!Harness::node(incline, "hline_2")->isVisible());
        // The drag above moved the control, so its centre has to be read again before the next
        // distance is worked out.
        const QPointF now = Harness::node(incline, "control_1")->bounds().center();
        Harness::drag(incline, 1, pivot + QPointF(25, 0) - now);
        QCOMPARE(bevel->rightHatchCount(), 3);
        for (int k = 1; k <= 3; ++k)
            QVERIFY(Harness::node(incline, QStringLiteral("hline_%1").arg(k))->isVisible());
        QVERIFY(!Harness::node(incline, "hline_4"));
        // The left arm straight above the pivot: 90; straight below: -90.
        Harness::drag(incline, 2, pivot + QPointF(0, -80) - Harness::node(incline, "control_2")->bounds().center());
        QVERIFY(qAbs(Harness::num(incline, "bevel2", "rotate_angle") - 90) < 1e-9);
        Harness::drag(incline, 2, pivot + QPointF(0, 80) - Harness::node(incline, "control_2")->bounds().center());
        // The left arm uses the rest to the left, which is why straight down is -90 here although
        // it is 90 for the rod.
        QVERIFY(qAbs(Harness::num(incline, "bevel2", "rotate_angle") + 90) < 1e-9);
        // On the pivot the arm keeps its turn: no NaN reaches a node.
        Harness::drag(incline, 2, pivot - Harness::node(incline, "control_2")->bounds().center());
        // pointAngle gives NaN for this position, so the -90 of the previous drag has to survive.
        QVERIFY(qAbs(Harness::num(incline, "bevel2", "rotate_angle") + 90) < 1e-9);
        QCOMPARE(m_h->sink.notices.size(), 0);
    }

    void triangle()
    {
        CWBLabrig *triangle = m_h->make(102);
        const QPolygonF start = Harness::node(triangle, "triangle")->points();
        QCOMPARE(start.at(0), QPointF(4.5, 4.5));
        QCOMPARE(start.at(2), QPointF(183.832, 111.166));
        // Control 2 moves in y alone: the 40 in x are dropped and the 500 in y are clamped to
        // 106.566. The corner lies 4.5 below the control, at 111.066, which is 0.1 above the
        // lowest corner at 111.166, so the triangle keeps a little height.
        Harness::drag(triangle, 2, QPointF(40, 500));
        QCOMPARE(Harness::num(triangle, "control_2", "y"), 106.566);
        QCOMPARE(Harness::num(triangle, "control_2", "x"), 0.0);
        const QPolygonF points = Harness::node(triangle, "triangle")->points();
        QVERIFY(qAbs(points.at(0).y() - 111.066) < kEps);
        QCOMPARE(points.at(1), start.at(1));
    }

    void lever()
    {
        CWBLabrig *lever = m_h->make(108);
        const QPointF fulcrum(249.9905, 5.301);
        const QPointF end = Harness::node(lever, "control_1")->bounds().center();
        // Pulls one end straight up over the fulcrum, which gives -90 because y points down. The
        // other end has to swing below the fulcrum by the same turn.
        Harness::drag(lever, 1, fulcrum + QPointF(0, -60) - end);
        QVERIFY(qAbs(Harness::num(lever, "bevel1", "rotate_angle") + 90) < 1e-9);
        const QPointF right = Harness::node(lever, "control_1")->bounds().center();
        const QPointF left = Harness::node(lever, "control_2")->bounds().center();
        QVERIFY(qAbs(left.x() - right.x()) < 1e-9);
        QVERIFY(left.y() > fulcrum.y());
        const double beam = qAbs(Harness::num(lever, "hline_main", "x2") - Harness::num(lever, "hline_main", "x1"));
        // The Manhattan length equals the true length here because both ends have just been shown
        // to share one x. The beam itself is measured in its own unturned coordinates.
        QVERIFY(qAbs((left - right).manhattanLength() - beam) < 1e-9);
        // The fulcrum stays inside the canvas.
        QVERIFY(lever->svgBase()->document()->viewBox().contains(QPointF(255.9905, 20.301)));
    }

    // An attribute set with undo: one step, whose undo restores the value.
    void attributeUndo()
    {
        CUndoRedo *undo = CUndoRedo::GetInstance();
        CWBLabrig *belt = m_h->make(103);
        QByteArray colour;
        {
            QDataStream out(&colour, QIODevice::WriteOnly);
            out << QColor(10, 20, 30);
        }
        QDataStream in(colour);
        QVERIFY(belt->SetAttribute(Conveyerbelt::kFillColour, in, false, true));
        QCOMPARE(undo->count(), 1);
        QCOMPARE(Harness::node(belt, "circle_1")->fill().color(), QColor(10, 20, 30));
        undo->undo();
        // The panel's text has alpha first, then red, green and blue: bc, be and c0 are 188, 190
        // and 192. After redo, 10, 20 and 30 read as 0a, 14 and 1e.
        QCOMPARE(Harness::setting(belt, "idWheelFillColor"), QStringLiteral("#ffbcbec0"));
        QCOMPARE(Harness::node(belt, "circle_1")->fill().color(), QColor(188, 190, 192));
        undo->redo();
        QCOMPARE(Harness::setting(belt, "idWheelFillColor"), QStringLiteral("#ff0a141e"));
        // Playback of the record id applies without a step.
        undo->clear();
        QByteArray flag;
        {
            QDataStream out(&flag, QIODevice::WriteOnly);
            out << false;
        }
        QDataStream replay(flag);
        // Playback addresses the value by the record id used in saved data, while SetAttribute
        // above took a property id.
        QVERIFY(belt->DoPlaybackActionEx(1101, replay));
        QCOMPARE(Harness::setting(belt, "idIfFill"), QStringLiteral("false"));
        QCOMPARE(undo->count(), 0);
    }

    void belt()
    {
        CWBLabrig *belt = m_h->make(103);
        // Pushes far past the limit: the radius of the wheel stops at 2 instead of reaching zero
        // or turning negative.
        Harness::drag(belt, 1, QPointF(0, -500));
        QVERIFY(qAbs(Harness::num(belt, "circle_1", "r") - 2) < kEps);
        Harness::drag(belt, 2, QPointF(-1000, 0));
        // The second wheel stops level with the first and cannot pass it, so the belt line between
        // them shrinks to length 0 but is not reversed.
        QVERIFY(qAbs(Harness::num(belt, "circle_2", "cx") - Harness::num(belt, "circle_1", "cx")) < kEps);
        QVERIFY(qAbs(Harness::num(belt, "line_1", "x2") - Harness::num(belt, "line_1", "x1")) < kEps);
        belt->SetSettingJson(Harness::settingJson("idWheelFillColor", "#ff112233"), false, false);
        belt->SetSettingJson(Harness::settingJson("idIfFill", "false"), false, false);
        // Switching the fill off makes the wheels transparent but leaves the chosen colour in the
        // setting. Switching it on again brings back #112233, so the colour may not be read from
        // the node while the fill is off.
        QCOMPARE(Harness::node(belt, "circle_1")->fill().color().alpha(), 0);
        QCOMPARE(Harness::setting(belt, "idWheelFillColor"), QStringLiteral("#ff112233"));
        belt->SetSettingJson(Harness::settingJson("idIfFill", "true"), false, false);
        QCOMPARE(Harness::node(belt, "circle_2")->fill().color(), QColor(0x11, 0x22, 0x33));
        QCOMPARE(belt->svgBase()->getPropName(5002), QStringLiteral("IDS_SVG_PHYSICAL_COLOR"));
    }

    // What other readers make of the exported drawing is what we draw.
    void exportReadsElsewhere_data()
    {
        QTest::addColumn<int>("type");
        for (int type = 100; type <= 108; ++type)
            QTest::addRow("%d", type) << type;
    }
    void exportReadsElsewhere()
    {
        QFETCH(int, type);
        if (!svgtest::haveCommand("rsvg-convert"))
            QSKIP("rsvg-convert (librsvg2-bin) is not installed");
        CWBLabrig *obj = m_h->make(type);
        // The ball has no control to drag and is exported as built. The others are moved first, so
        // that the export is tested on changed geometry too.
        if (Harness::node(obj, "control_1"))
            Harness::drag(obj, 1, QPointF(12, 9));
        // Control points are for editing and must not show up in an exported drawing.
        QVERIFY(!obj->svgBase()->exportDrawing().contains("control_"));
        const double off = Harness::exportOffShare(obj);
        // A negative result would slip under the upper limit on the next line, so it is ruled out
        // first.
        QVERIFY(off >= 0);
        QVERIFY2(off <= 0.01, qPrintable(QString::number(off)));
    }

private:
    std::unique_ptr<Harness> m_h;
};

VMC_TEST_CLASS(TestLabrigApparatus)
#include "tst_labrig_apparatus.moc"
