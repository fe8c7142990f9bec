// The apparatus layer of the SVG library, on a test apparatus: the drag's
// clamps, canvas fitting on a turned and mirrored object, property items and
// their undo, playback, and fitting to content.

#include "TestMain.h"

#include "LabrigTestSupport.h"

#include "plugins/labrig/base/Attribute.h"

#include <svgobj/SVGBaseUndoCmd.h>

#include <QtTest>

using labrigtest::Harness;

namespace {

// Controls with every kind of limit, a turned group and content far below y 1000.
class TestApparatus : public CBasic
{
public:
    // With flag C set, pen width and style join the property items. propertyItemsAndUndo relies on
    // that for its list of four ids.
    explicit TestApparatus(CSVGObj *owner) : CBasic(owner) { m_bOptionC = true; }

    // The tests find these nodes by id and depend on their numbers. control_1 has limits on both
    // sides in a group turned by 30 degrees, control_2 just an upper x, control_3 none, and
    // control_4 an x range whose start, 300, lies beyond its end, 280.
    QString getSVG() override
    {
        return QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 400 1400\">"
            "<rect id=\"body\" x=\"10\" y=\"1200\" width=\"300\" height=\"100\" fill=\"#808080\" stroke=\"#000000\"/>"
            "<g id=\"arm\" rotate_x=\"50\" rotate_y=\"1250\" rotate_angle=\"30\">"
            "<rect id=\"control_1\" x=\"100\" y=\"1240\" width=\"10\" height=\"10\" x_from=\"20\" x_to=\"200\" "
            "y_from=\"1200\" y_to=\"1300\"/></g>"
            "<rect id=\"control_2\" x=\"100\" y=\"1220\" width=\"10\" height=\"10\" x_to=\"150\"/>"
            "<rect id=\"control_3\" x=\"200\" y=\"1220\" width=\"10\" height=\"10\"/>"
            "<rect id=\"control_4\" x=\"250\" y=\"1220\" width=\"10\" height=\"10\" x_from=\"300\" x_to=\"280\" "
            "y_from=\"0\" y_to=\"2000\"/>"
            "</svg>");
    }
    int svgTypeId() const override { return 9001; }
    // Records how the layer calls it and moves nothing itself. With shrinkLimit set, a move of
    // control_1 also lowers its upper x limit from 200 to 150 while the drag is still running.
    bool updateSVG(QZoSvgNode *node, QPointF delta, bool fit) override
    {
        ++updates;
        lastDelta = delta;
        // Limits rewritten mid-drag are read on the next move.
        if (node && node->id() == QLatin1String("control_1") && shrinkLimit)
            node->setNumAttribute(QStringLiteral("x_to"), 150);
        return true;
    }
    // Only the body counts as content, so controls lying outside it do not widen the fitted
    // canvas.
    void getContentBounds(QPointF &min, QPointF &max) override { widenBy(min, max, QStringLiteral("body")); }

    int updates = 0;
    QPointF lastDelta;
    bool shrinkLimit = false;
};

// A thin drawing sized by its control points alone (flags D and E).
class WireApparatus : public CSVGBase
{
public:
    explicit WireApparatus(CSVGObj *owner) : CSVGBase(owner)
    {
        m_bOptionD = true;
        m_bOptionE = true;
    }
    // A horizontal line of width 2 at y 50 covers y 49 to 51. The outline test in flags picks one
    // point on it and one well above.
    QString getSVG() override
    {
        return QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 200 100\">"
                              "<line id=\"wire\" x1=\"0\" y1=\"50\" x2=\"200\" y2=\"50\" stroke=\"#000\" stroke-width=\"2\"/>"
                              "</svg>");
    }
    int svgTypeId() const override { return 9003; }
};

class TestObject : public CWBLabrig
{
public:
    // Type 999 has no apparatus of its own, as typeTable shows, so the constructor can put in a
    // test one. Both branches keep the same order: attach the apparatus, load its drawing, then
    // take the default size.
    explicit TestObject(bool wire = false) : CWBLabrig(999, true)
    {
        if (wire) {
            auto *apparatus = new WireApparatus(this);
            setSvgBase(apparatus, apparatus->svgTypeId());
            apparatus->loadSVG(true);
            setSize2(getDefaultSize(), false);
            return;
        }
        auto *apparatus = new TestApparatus(this);
        setSvgBase(apparatus, apparatus->svgTypeId());
        apparatus->loadSVG(true);
        setSize2(getDefaultSize(), false);
    }
    // An unchecked cast: it holds for objects built without wire and until replaceApparatus has
    // swapped the apparatus.
    TestApparatus *apparatus() const { return static_cast<TestApparatus *>(svgBase()); }
    void replaceApparatus(int type) { createSVG(type, true); }
};

} // namespace

// Tests get their object from addObject, which also empties the notice list and the undo stack, so
// the counts they check come from their own actions. The shared CSVGBase code is driven through
// the small apparatus above, whose limits and content are known exactly.
class TestLabrigLayer : public QObject
{
    Q_OBJECT

private slots:
    void init() { m_h = std::make_unique<Harness>(); }
    void cleanup() { m_h.reset(); }

    void dragClamps_data()
    {
        QTest::addColumn<int>("control");
        QTest::addColumn<QPointF>("by");
        QTest::addColumn<QPointF>("at");
        QTest::newRow("two-sided, inside") << 1 << QPointF(30, 20) << QPointF(130, 1260);
        QTest::newRow("two-sided, past both ends") << 1 << QPointF(500, -500) << QPointF(200, 1200);
        QTest::newRow("one-sided x, y fixed") << 2 << QPointF(200, 40) << QPointF(150, 1220);
        // A side without a limit is still bounded at 1e9: 100 - 5e9 ends at -1e9. An axis with no
        // limits at all does not move, and neither does one whose range is inverted, as in the
        // last row, where y still goes from 1220 to 1260.
        QTest::newRow("one-sided x, far left") << 2 << QPointF(-5e9, 0) << QPointF(-1e9, 1220);
        QTest::newRow("no limits: fixed") << 3 << QPointF(40, 40) << QPointF(200, 1220);
        QTest::newRow("inverted x frozen, y free") << 4 << QPointF(40, 40) << QPointF(250, 1260);
    }
    void dragClamps()
    {
        QFETCH(int, control);
        QFETCH(QPointF, by);
        QFETCH(QPointF, at);
        TestObject *obj = addObject();
        // Expected positions are in the node's own coordinates, but a drag is given in document
        // coordinates. For control_1 the offset is therefore mapped through the group's transform,
        // and the image of the origin is subtracted so that the turn remains and the shift drops
        // out.
        QZoSvgNode *node = Harness::node(obj, QStringLiteral("control_%1").arg(control));
        // The pointer moves in the node's parent coordinates: undo the arm's turn for control 1.
        const QPointF docBy = control == 1 ? node->parentNode()->documentTransform().map(by)
                                                 - node->parentNode()->documentTransform().map(QPointF())
                                           : by;
        Harness::drag(obj, control, docBy);
        QVERIFY2(qAbs(node->numAttribute("x") - at.x()) < 1e-6 && qAbs(node->numAttribute("y") - at.y()) < 1e-6,
                 qPrintable(QStringLiteral("at %1, %2").arg(node->numAttribute("x")).arg(node->numAttribute("y"))));
    }

    void limitsRewrittenMidDrag()
    {
        TestObject *obj = addObject();
        obj->apparatus()->shrinkLimit = true;
        // Along the turned arm, 80 units come to 80 * cos 30, about 69.3, so x would reach 169.3
        // and pass under the old limit of 200. Staying at 150 or less shows that the limit is read
        // anew between the eight moves.
        Harness::drag(obj, 1, QPointF(80, 0), true, 8);
        QVERIFY(Harness::num(obj, "control_1", "x") <= 150 + 1e-9);
    }

    void clickWithoutMovement()
    {
        TestObject *obj = addObject();
        Harness::drag(obj, 3, QPointF(0, 0));
        // A press and release in place still reaches updateSVG once, with a zero distance, yet
        // leaves no undo step because nothing changed.
        QCOMPARE(obj->apparatus()->updates, 1);
        QCOMPARE(obj->apparatus()->lastDelta, QPointF(0, 0));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
    }

    // Every document point stays on its page point when the canvas is fitted.
    void adjustKeepsPagePoints_data()
    {
        QTest::addColumn<double>("angle");
        QTest::addColumn<bool>("mirror");
        QTest::newRow("plain") << 0.0 << false;
        QTest::newRow("turned") << 33.0 << false;
        QTest::newRow("turned and mirrored") << -71.0 << true;
    }
    void adjustKeepsPagePoints()
    {
        QFETCH(double, angle);
        QFETCH(bool, mirror);
        TestObject *obj = addObject();
        // The canvas is 400 by 1400, so this size scales x by 2 and y by 0.5. Mixing up the two
        // factors would show, above all once the object is turned.
        obj->setSize(QSizeF(800, 700), false, false); // not uniformly scaled
        obj->setRotate(angle, QPointF(), false);
        obj->setMirror(mirror, false);
        const QList<QPointF> points{{10, 1200}, {310, 1300}, {123.5, 1250.25}};
        QList<QPointF> before;
        for (const QPointF &p : points)
            before << obj->mapToParent(obj->docToItem(p));
        // The first argument is the new top left corner and the next two change the size: 400 + 70
        // = 470 and 1400 - 90 = 1310. With the last argument true, the object's size and position
        // have to make up for the change.
        obj->svgBase()->adjustSvgPosition(QPointF(-25, 40), 70, -90, true);
        QCOMPARE(obj->svgBase()->document()->viewBox(), QRectF(-25, 40, 470, 1310));
        for (int i = 0; i < points.size(); ++i) {
            const QPointF now = obj->mapToParent(obj->docToItem(points.at(i)));
            QVERIFY2((now - before.at(i)).manhattanLength() < 1e-9, qPrintable(QString::number(i)));
        }
        // Without fit only the canvas changes.
        const QSizeF size = obj->getSize();
        obj->svgBase()->adjustSvgPosition(QPointF(5, 5), 1, 1, false);
        QCOMPARE(obj->getSize(), size);
    }

    // Fitting to content starts above every coordinate: content below y 1000
    // is fitted to its own top.
    void fitBelowThousand()
    {
        TestObject *obj = addObject();
        obj->apparatus()->fitToContent(false);
        // The result is exactly the body's rectangle. A search for the smallest y that started at
        // 1000 would leave the top at 1000 and make the height 300.
        QCOMPARE(obj->svgBase()->document()->viewBox(), QRectF(10, 1200, 300, 100));
    }

    void propertyItemsAndUndo()
    {
        TestObject *obj = addObject();
        CSVGBase *base = obj->svgBase();
        // Flags: pen colour (B), width and style (C), fill (A from CBasic).
        QStringList ids;
        for (CSVGPropItem *item : base->propItems())
            ids << QString::number(item->propId());
        QCOMPARE(ids, QStringList({"5002", "5003", "5004", "5005"}));
        QByteArray colour;
        {
            QDataStream out(&colour, QIODevice::WriteOnly);
            out << QColor(Qt::red);
        }
        QDataStream in(colour);
        QVERIFY(base->SetAttribute(5002, in, false, true));
        QCOMPARE(CUndoRedo::GetInstance()->count(), 1);
        QCOMPARE(base->getPenColor(), QColor(Qt::red));
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(base->getPenColor(), QColor(Qt::black));
        CUndoRedo::GetInstance()->redo();
        QCOMPARE(base->getPenColor(), QColor(Qt::red));
        // After the apparatus is replaced the step does nothing.
        obj->replaceApparatus(100);
        // The step was recorded for the test apparatus, which the object no longer has. Undo must
        // leave the new board in place.
        CUndoRedo::GetInstance()->undo();
        QCOMPARE(obj->svgBase()->svgTypeId(), 100);
    }

    void playback()
    {
        TestObject *obj = addObject();
        CSVGBase *base = obj->svgBase();
        QByteArray width;
        QDataStream(&width, QIODevice::WriteOnly) << 3.5;
        QDataStream replay(width);
        // 1003 is the id under which the pen width is recorded, as opposed to the item ids from
        // 5002 on. An unknown id has to return false, and it gets a stream of its own because this
        // one has been read to its end.
        QVERIFY(base->DoPlaybackActionEx(1003, replay));
        QCOMPARE(base->getPenWidth(), 3.5);
        QDataStream unknown(width);
        QVERIFY(!base->DoPlaybackActionEx(4711, unknown));
        QByteArray saved;
        {
            QDataStream out(&saved, QIODevice::WriteOnly);
            obj->SavePropertyForPlayback(out);
        }
        TestObject *other = addObject();
        QDataStream in(saved);
        other->LoadPropertyForPlayback(in);
        QCOMPARE(other->svgBase()->getPenWidth(), 3.5);
        // addObject emptied the stack when the second object was made, so this count covers
        // loading the properties into it.
        QCOMPARE(CUndoRedo::GetInstance()->count(), 0);
    }

    void itemExtras_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<int>("choices");
        QTest::addColumn<int>("first");
        // The bytes hold a count, the value of the first choice and then the labels. The number of
        // labels is passed separately so that a row can announce three and deliver two.
        const auto make = [](qint32 count, qint32 first, int labels) {
            QByteArray bytes;
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << count << first;
            for (int i = 0; i < labels; ++i)
                out << QStringLiteral("IDS_%1").arg(i);
            return bytes;
        };
        QTest::newRow("good") << make(3, 7, 3) << 3 << 7;
        QTest::newRow("short") << make(3, 7, 2) << 0 << 0;
        QTest::newRow("count 0") << make(0, 7, 0) << 0 << 0;
        // Counts from 1 to 64 are accepted. Outside that range, or when labels are missing, the
        // item has no choices and its first value is 0, not the 7 that was in the bytes.
        QTest::newRow("count 65") << make(65, 0, 65) << 0 << 0;
        QTest::newRow("count 64") << make(64, 1, 64) << 64 << 1;
    }
    void itemExtras()
    {
        QFETCH(QByteArray, extra);
        QFETCH(int, choices);
        QFETCH(int, first);
        CSVGPropItem item(5100, "IDS_X", 1101, DT_INT, &extra, true);
        QCOMPARE(item.choices().size(), choices);
        QCOMPARE(item.firstChoiceValue(), first);
        // The same bytes given to a colour item yield no choices, even in the rows where they are
        // well formed.
        CSVGPropItem colour(5100, "IDS_X", 1101, DT_COLOR, &extra, true);
        QVERIFY(colour.choices().isEmpty());
    }

    // Flag D: the outline is the stroked drawing; flag E: no resize handles.
    void flags()
    {
        auto *wire = new TestObject(true);
        m_h->page->addObject(wire, QPointF(100, 100), false, false);
        const QPainterPath outline = wire->svgBase()->getOutlinePath();
        QVERIFY(outline.contains(QPointF(100, 50)));
        QVERIFY(!outline.contains(QPointF(100, 20)));
        TestObject *plain = addObject();
        const QRectF client = plain->getClientRect();
        m_h->page->selectObject(plain);
        // The ordinary object shows that the corner does hit a resize handle when it is selected.
        // Without this the check on the wire could pass because the point was wrong.
        QCOMPARE(plain->HitTestHandle(client.bottomRight()), int(CObjAction::ACT_RESIZE_BOTTOM_RIGHT));
        m_h->page->selectObject(wire);
        QVERIFY(wire->HitTestHandle(wire->getClientRect().bottomRight()) != CObjAction::ACT_RESIZE_BOTTOM_RIGHT);
    }

    void notifySettingsForm()
    {
        CSVGBase::notifySettings(QJsonArray{QJsonObject{{"id", "idX"}, {"value", "3"}}});
        QCOMPARE(m_h->sink.notices.size(), 1);
        QCOMPARE(m_h->sink.notices.first().param, 0);
        QCOMPARE(m_h->sink.notices.first().extra, -1);
        // The array passed in is wrapped in an object under "settings" and written with toJson's
        // default indentation, so line breaks and spaces are part of what is compared.
        QCOMPARE(m_h->sink.notices.first().text,
                 QString::fromUtf8(QJsonDocument(QJsonObject{{"settings", QJsonArray{QJsonObject{{"id", "idX"}, {"value", "3"}}}}})
                                       .toJson()));
    }

    void textHelpers()
    {
        // The second argument selects which path commands give their numbers, and without it the
        // list is empty. In "3.5e1-4" the minus starts a new number without a separator, hence 35
        // and -4.
        QCOMPARE(CSVGBase::parseNumbersList(QStringLiteral("M10,20 L 3.5e1-4 Z")), QList<double>());
        QCOMPARE(CSVGBase::parseNumbersList(QStringLiteral("M10,20 L 3.5e1-4 Z"), 1), QList<double>({10, 20}));
        QCOMPARE(CSVGBase::parseNumbersList(QStringLiteral("M10,20 L 3.5e1-4 Z"), 8), QList<double>({35, -4}));
        QCOMPARE(CSVGBase::numbersToString({0.1, 2, -3.25}), QStringLiteral("0.1,2,-3.25"));
        // Text the path helpers cannot apply their change to comes back unchanged.
        QCOMPARE(CSVGBase::changePathBeginPoint(QStringLiteral("L1,1"), 2, 2), QStringLiteral("L1,1"));
        QCOMPARE(CSVGBase::changePathHeight(QStringLiteral("not a path"), 2, 0), QStringLiteral("not a path"));
    }

private:
    // Clears after adding, so that anything sent or recorded while the object was built and placed
    // is gone before the test starts to count.
    TestObject *addObject()
    {
        auto *obj = new TestObject;
        m_h->page->addObject(obj, QPointF(100, 100), false, false);
        m_h->sink.notices.clear();
        CUndoRedo::GetInstance()->clear();
        return obj;
    }

    std::unique_ptr<Harness> m_h;
};

VMC_TEST_CLASS(TestLabrigLayer)
#include "tst_labrig_layer.moc"
