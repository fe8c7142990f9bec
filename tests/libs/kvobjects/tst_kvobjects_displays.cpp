/*
 * Drives the bubble, list, variable and timer displays through the numbered properties that block
 * programs use. A value goes in as a QDataStream buffer through putProperty and comes back through
 * getProperty, or through askProperty when the object needs a request first. The save tests write
 * a record, load it into a second object and compare the two by the same properties. The damage
 * tests append hand-made values to genuine base data, so that only the kind's own part of the
 * record is wrong.
 */
#include "TestMain.h"

#include "RecordTestSupport.h"

#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"
#include "kvobjects/ProgramDisplays.h"
#include "kvobjects/kvobjects.h"

#include <QBuffer>
#include <QDataStream>
#include <QtTest>

#include <memory>

namespace {

using kvtest::ObjectPtr;
using kvtest::loaded;
using kvtest::saved;

// The type of the value decides the bytes the object reads, so callers spell it out, as in
// qint32(0) or QVariant(QStringList). The result is the object's own answer: false means it
// refused the value.
template <typename T>
bool putProperty(CKVRootObject *obj, int id, const T &value)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << value;
    }
    QDataStream in(bytes);
    return obj->SetSpecialProperty(id, in, false);
}

// A plain get: the answer is read back from the same buffer.
template <typename T>
T getProperty(CKVRootObject *obj, int id)
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The object's return value is not looked at; an answer it did not write reads back as the
        // default of T, such as 0 or an empty string.
        obj->GetSpecialProperty(id, out);
    }
    QDataStream in(bytes);
    T value{};
    in >> value;
    return value;
}

// A get after a request: one read-write stream, rewound before the object reads
// the request and before the answer is read.
template <typename T, typename R>
T askProperty(CKVRootObject *obj, int id, const R &requestValue)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    stream << requestValue;
    buffer.seek(0);
    obj->GetSpecialProperty(id, stream);
    // The answer is read from position 0, so the object must write it over the request. One
    // written behind the request would leave the request's own bytes to be read here.
    buffer.seek(0);
    T value{};
    stream >> value;
    return value;
}

// The record after base data, as a kind writes it.
QByteArray withValues(CKVRootObject *blank, const QVariantMap &values)
{
    // Base data comes from a real object of the same kind, so a refusal or a default can only stem
    // from the values behind it.
    QByteArray base;
    {
        QBuffer buffer(&base);
        buffer.open(QIODevice::WriteOnly);
        QDataStream out(&buffer);
        blank->SaveBaseData(out);
    }
    QByteArray bytes = base;
    QBuffer buffer(&bytes);
    // Append starts at the end of the base data; WriteOnly alone would start at the front and
    // write over it.
    buffer.open(QIODevice::Append);
    QDataStream out(&buffer);
    out << quint16(1) << values;
    return bytes;
}

} // namespace

// The objects block programs show: bubble, list, variable and timer displays.
class TestKvObjectsDisplays : public QObject
{
    Q_OBJECT

private slots:
    void bubbleTakesKindTextAndAnchor()
    {
        ObjectPtr bubble(createObject_vptalkthinkchart(0, 1, true));
        QVERIFY(bubble);
        QCOMPARE(bubble->GetType(), int(OT_BUBBLE));
        // The second argument of the create function is the kind: made with 1, the bubble answers
        // 1 until property 5001 changes it.
        QCOMPARE(getProperty<qint32>(bubble.get(), 5001), 1);
        QVERIFY(putProperty(bubble.get(), 5001, qint32(0)));
        QVERIFY(putProperty(bubble.get(), 5002, QStringLiteral("Hello")));
        QVERIFY(putProperty(bubble.get(), 5003, QRectF(100, 200, 50, 40)));
        QCOMPARE(getProperty<qint32>(bubble.get(), 5001), 0);
        QCOMPARE(getProperty<QString>(bubble.get(), 5002), QStringLiteral("Hello"));
        QCOMPARE(getProperty<QRectF>(bubble.get(), 5003), QRectF(100, 200, 50, 40));
        // It stands above the speaker's right side.
        const QRectF box = bubble->GetGraphicsItemPtr()->sceneBoundingRect();
        // The anchor spans x 100 to 150 with its top at y 200. The bubble's lower edge may pass
        // that top by half a pixel at most, and its left edge falls inside the anchor's width.
        QVERIFY(box.bottom() <= 200.5);
        QVERIFY(box.left() > 100 && box.left() < 150);

        // Shown first, so that the hide command has something to change.
        bubble->setVisible(true, false);
        bubble->execCommand(QStringLiteral("vpHideTalkThink"));
        QVERIFY(!bubble->isVisible());
    }

    void bubbleTextIsBounded()
    {
        ObjectPtr bubble(createObject_vptalkthinkchart(0, 0, true));
        // Text that is too long is accepted and cut to kMaxText, not refused, and the bubble's
        // height stays bounded with it.
        QVERIFY(putProperty(bubble.get(), 5002, QString(20000, QLatin1Char('x'))));
        QCOMPARE(getProperty<QString>(bubble.get(), 5002).size(), CVPDisplayObject::kMaxText);
        QVERIFY(bubble->getSize().height() < 400);
    }

    void listAnswersItsQueries_data()
    {
        QTest::addColumn<qint32>("index");
        QTest::addColumn<QString>("item");
        QTest::newRow("first") << 0 << "apple";
        QTest::newRow("last") << 2 << "cherry";
        // An index outside 0 to 2 answers an empty string, however far off it is.
        QTest::newRow("negative") << -1 << "";
        QTest::newRow("past the end") << 3 << "";
        QTest::newRow("far past the end") << 1000000 << "";
    }

    void listAnswersItsQueries()
    {
        QFETCH(qint32, index);
        QFETCH(QString, item);
        ObjectPtr list(createObject_vplist(0, -1, true));
        QVERIFY(list);
        QCOMPARE(list->GetType(), int(OT_VP_LIST));
        // Items go in as a QVariant holding a string list, while a plain get of the same property
        // answers them as one string joined by spaces.
        QVERIFY(putProperty(list.get(), 5009, QVariant(QStringList{"apple", "banana", "cherry"})));
        QCOMPARE(getProperty<QString>(list.get(), 5009), QStringLiteral("apple banana cherry"));
        QCOMPARE(getProperty<qint32>(list.get(), 5012), 3);
        // The extra parentheses keep the comma between the template arguments from splitting the
        // macro's arguments.
        QCOMPARE((askProperty<QString, qint32>(list.get(), 5010, index)), item);
        QCOMPARE((askProperty<qint32, QString>(list.get(), 5011, QStringLiteral("banana"))), 1);
        // An item that is not in the list has index -1; positions count from 0, so banana is 1.
        QCOMPARE((askProperty<qint32, QString>(list.get(), 5011, QStringLiteral("plum"))), -1);
        QCOMPARE((askProperty<bool, QString>(list.get(), 5013, QStringLiteral("cherry"))), true);
        QCOMPARE((askProperty<bool, QString>(list.get(), 5013, QStringLiteral("plum"))), false);
    }

    void listRefusesWrongTypedItems()
    {
        ObjectPtr list(createObject_vplist(0, -1, true));
        // The value reads as a valid QVariant, but a number is no list: the setter answers false
        // and the list stays empty.
        QVERIFY(!putProperty(list.get(), 5009, QVariant(42)));
        QCOMPARE(getProperty<qint32>(list.get(), 5012), 0);
    }

    void variableKeepsItsValue()
    {
        ObjectPtr variable(createObject_vpparameter(0, -1, true));
        QVERIFY(variable);
        QCOMPARE(variable->GetType(), int(OT_VP_VARIABLE));
        QVERIFY(putProperty(variable.get(), 5003, QStringLiteral("42")));
        QCOMPARE(getProperty<QString>(variable.get(), 5003), QStringLiteral("42"));
    }

    void timerShowsZeroWithoutPage()
    {
        ObjectPtr timer(createObject_vptimer(0, -1, true));
        QVERIFY(timer);
        QCOMPARE(timer->GetType(), int(OT_VP_TIMER));
        // The cast relies on the type check above; shownText belongs to the timer class, not to
        // the root object.
        QCOMPARE(static_cast<CVPTimerDisplay *>(timer.get())->shownText(), QStringLiteral("0.00"));
    }

    // Saved and reopened: name, scope, owner and values come back.
    void kindsSurviveSaveAndReopen()
    {
        ObjectPtr list(createObject_vplist(0, -1, true));
        // Quotes in the name, and a space, an empty string and a backslash in the items, would
        // come back changed from a text form that did not escape or delimit them.
        list->setOtherParams(QStringLiteral("vp_name"), QStringLiteral("fruit \"list\""));
        list->setOtherParams(QStringLiteral("vp_scope_page"), false);
        list->setOtherParams(QStringLiteral("vp_owner"), QStringLiteral("owner-guid"));
        putProperty(list.get(), 5009, QVariant(QStringList{"a b", "", "c\\d"}));
        ObjectPtr list2(createObject_vplist(0, -1, false));
        QVERIFY(loaded(list2.get(), saved(list.get())));
        QCOMPARE(list2->getOtherParams(QStringLiteral("vp_name")).toString(),
                 QStringLiteral("fruit \"list\""));
        QCOMPARE(list2->getOtherParams(QStringLiteral("vp_scope_page")).toBool(), false);
        QCOMPARE(list2->getOtherParams(QStringLiteral("vp_owner")).toString(),
                 QStringLiteral("owner-guid"));
        QCOMPARE(static_cast<CVPListDisplay *>(list2.get())->items(),
                 QStringList({"a b", "", "c\\d"}));

        ObjectPtr variable(createObject_vpparameter(0, -1, true));
        variable->setOtherParams(QStringLiteral("vp_name"), QStringLiteral("score"));
        // True here and false for the list above, so a fixed default cannot pass both checks.
        variable->setOtherParams(QStringLiteral("vp_scope_page"), true);
        putProperty(variable.get(), 5003, QStringLiteral("7"));
        ObjectPtr variable2(createObject_vpparameter(0, -1, false));
        QVERIFY(loaded(variable2.get(), saved(variable.get())));
        QCOMPARE(getProperty<QString>(variable2.get(), 5003), QStringLiteral("7"));
        QCOMPARE(variable2->getOtherParams(QStringLiteral("vp_scope_page")).toBool(), true);

        ObjectPtr bubble(createObject_vptalkthinkchart(0, 1, true));
        putProperty(bubble.get(), 5002, QStringLiteral("Hmm"));
        putProperty(bubble.get(), 5003, QRectF(10, 300, 20, 20));
        // Created with kind 0 while the saved bubble has kind 1, so the 1 read below can only come
        // from the record.
        ObjectPtr bubble2(createObject_vptalkthinkchart(0, 0, false));
        QVERIFY(loaded(bubble2.get(), saved(bubble.get())));
        QCOMPARE(getProperty<qint32>(bubble2.get(), 5001), 1);
        QCOMPARE(getProperty<QString>(bubble2.get(), 5002), QStringLiteral("Hmm"));
        QCOMPARE(getProperty<QRectF>(bubble2.get(), 5003), QRectF(10, 300, 20, 20));

        ObjectPtr timer(createObject_vptimer(0, -1, true));
        timer->setPos(QPointF(40, 50), false);
        ObjectPtr timer2(createObject_vptimer(0, -1, false));
        QVERIFY(loaded(timer2.get(), saved(timer.get())));
        QCOMPARE(timer2->getPos(), QPointF(40, 50));
    }

    // Records with fields missing or of another type load with defaults.
    void damagedRecordsLoadDefaults_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariantMap>("values");
        QTest::newRow("list, no items") << int(OT_VP_LIST) << QVariantMap();
        QTest::newRow("list, items a number") << int(OT_VP_LIST) << QVariantMap{{"items", 5}};
        // QVariant would turn a one-item string list into the string x. The empty result expected
        // below means the stored type is checked, not merely whether it converts.
        QTest::newRow("variable, value a list")
            << int(OT_VP_VARIABLE) << QVariantMap{{"value", QStringList{"x"}}};
        // The number 3 would also convert to text, yet the text must come out empty and the kind
        // 0.
        QTest::newRow("bubble, all wrong")
            << int(OT_BUBBLE)
            << QVariantMap{{"kind", "think"}, {"text", 3}, {"anchor", QStringLiteral("r")}};
    }

    void damagedRecordsLoadDefaults()
    {
        QFETCH(int, type);
        QFETCH(QVariantMap, values);
        // Called for both the object that supplies base data and those that load, so all are of
        // one kind; types without a case of their own become bubbles.
        auto make = [type]() -> CKVRootObject * {
            switch (type) {
            case OT_VP_LIST:
                return createObject_vplist(0, -1, false);
            case OT_VP_VARIABLE:
                return createObject_vpparameter(0, -1, false);
            default:
                return createObject_vptalkthinkchart(0, 0, false);
            }
        };
        ObjectPtr blank(make());
        ObjectPtr obj(make());
        QVERIFY(loaded(obj.get(), withValues(blank.get(), values)));
        if (type == OT_VP_LIST)
            QCOMPARE(getProperty<qint32>(obj.get(), 5012), 0);
        else if (type == OT_VP_VARIABLE)
            QVERIFY(getProperty<QString>(obj.get(), 5003).isEmpty());
        else {
            QCOMPARE(getProperty<qint32>(obj.get(), 5001), 0);
            QVERIFY(getProperty<QString>(obj.get(), 5002).isEmpty());
        }
        // A cut record is refused, never half read.
        const QByteArray whole = saved(obj.get());
        ObjectPtr other(make());
        // Three bytes off the end leave the record's last part incomplete, so load must answer
        // false instead of filling in defaults.
        QVERIFY(!loaded(other.get(), whole.left(whole.size() - 3)));
    }
};

VMC_TEST_CLASS(TestKvObjectsDisplays)
#include "tst_kvobjects_displays.moc"
