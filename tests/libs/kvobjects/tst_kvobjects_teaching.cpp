/*
 * Checks that the teaching objects keep their kind, position and settings through a save and a
 * load, and that input they refuse leaves them as they were. A test builds an object with make,
 * feeds it JSON from settingsOf, then reads the result back through rowsOf, through the bytes of
 * saved or through the picture of drawn. Comparing saved bytes before and after is the main tool,
 * since it covers whatever the record holds. The data functions supply the rows, and the test of
 * the same name runs once for each.
 */
#include "TestMain.h"

#include "RecordTestSupport.h"

#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"
#include "kvobjects/TeachingObjects.h"
#include "kvobjects/kvobjects.h"

#include <QBuffer>
#include <QDataStream>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QtTest>

#include <memory>

namespace {

using kvtest::ObjectPtr;
using kvtest::loaded;
using kvtest::saved;

// A type without its own case ends in the default, as OT_CHEMICAL does, so a new type needs a case
// here or it is tested as a chemistry object. The caller takes the raw pointer over, in these
// tests by wrapping it in ObjectPtr.
CKVRootObject *make(int type, int kind)
{
    switch (type) {
    case OT_MATH_TOOL:
        return createObject_mathTool(0, kind, true);
    case OT_MATH_FUNCTION:
        return createObject_mathFunction(0, kind, true);
    case OT_FIRE:
        // Fire gets false where the others get true, yet the test still expects isCreateFinished
        // to hold for it.
        return createObject_fire(0, kind, false);
    case OT_CANDLE:
        return createObject_candle(0, kind, true);
    case OT_CHEMICAL_FORMULA:
        return createObject_chemicalFormula(0, kind, true);
    default:
        return createObject_chemical(0, kind, true);
    }
}

// Building the text through QJsonDocument escapes quotes, backslashes and control characters,
// which the round trip rows depend on.
QString settingsOf(const QString &id, const QString &value)
{
    const QJsonObject row{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("settings"), QJsonArray{row}}}).toJson(QJsonDocument::Compact));
}

// A refused report and a report without a settings array both give an empty array, so two equal
// results alone do not prove that there were rows.
QJsonArray rowsOf(CKVRootObject *obj)
{
    QString json;
    if (!obj->GetSettingJson(json))
        return QJsonArray();
    return QJsonDocument::fromJson(json.toUtf8()).object().value(QStringLiteral("settings")).toArray();
}

// The painter is shifted so that the client rectangle's top left corner lands on pixel (0, 0); a
// rectangle starting at (-50, -20) is moved by (50, 20). The image starts transparent, so a pixel
// with alpha was painted by the object.
QImage drawn(CKVRootObject *obj)
{
    const QRectF rect = obj->getClientRect();
    QImage image(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(-rect.topLeft());
    obj->OnQPainterDraw(&painter);
    return image;
}

const QString kFormula = QStringLiteral("idChemicalFormulaString");

} // namespace

// The teaching objects without a simulation: kind, settings and record.
class TestKvObjectsTeaching : public QObject
{
    Q_OBJECT

private slots:
    void kindsAreFramedAndKeepTheirRecord_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("subType");
        QTest::newRow("math tool") << int(OT_MATH_TOOL) << 4 << 4;
        QTest::newRow("math function") << int(OT_MATH_FUNCTION) << 23 << 23;
        // A kind of -1 has to come out as sub type 0, unlike the other rows, where the kind is
        // kept as given.
        QTest::newRow("fire, kind -1") << int(OT_FIRE) << -1 << 0;
        QTest::newRow("candle") << int(OT_CANDLE) << 0 << 0;
        QTest::newRow("chemical formula") << int(OT_CHEMICAL_FORMULA) << 0 << 0;
        QTest::newRow("chemistry object") << int(OT_CHEMICAL) << 204 << 204;
    }

    void kindsAreFramedAndKeepTheirRecord()
    {
        QFETCH(int, type);
        QFETCH(int, kind);
        QFETCH(int, subType);
        ObjectPtr obj(make(type, kind));
        QVERIFY(obj);
        QCOMPARE(obj->GetType(), type);
        QCOMPARE(obj->GetSubType(), subType);
        QVERIFY(obj->isCreateFinished());
        QVERIFY(!obj->getClientRect().isEmpty());
        // Something is drawn: the frame at least.
        const QImage picture = drawn(obj.get());
        QVERIFY(picture.pixelColor(picture.width() / 2, 1).alpha() > 0);

        // The quotes and the space make the name a harder case for the record; it is checked only
        // through the byte comparison below.
        obj->setOtherParams(QStringLiteral("object_name"), QStringLiteral("Ruler \"30 cm\""));
        obj->setPos(QPointF(40, 50), false);
        if (type == OT_CHEMICAL_FORMULA)
            QVERIFY(obj->SetSettingJson(settingsOf(kFormula, QStringLiteral("2H2+O2@B2H2O")), false, true));
        const QByteArray record = saved(obj.get());
        QVERIFY(!record.isEmpty());
        // The second object starts with kind 0, so a sub type such as 23 for the math function can
        // only have come from the record.
        ObjectPtr back(make(type, 0));
        QVERIFY(loaded(back.get(), record));
        QCOMPARE(saved(back.get()), record);
        QCOMPARE(back->getPos(), QPointF(40, 50));
        QCOMPARE(back->GetSubType(), subType);
        QCOMPARE(rowsOf(back.get()), rowsOf(obj.get()));
    }

    // The formula's one row: any text comes back as it went in.
    void formulaSettingsRoundTrip_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("reaction") << QStringLiteral("2H2+O2@B2H2O");
        QTest::newRow("quotes and backslashes") << QStringLiteral("a\"b\\c\\\"");
        QTest::newRow("control characters") << QStringLiteral("x\ny\tz\u0001");
        QTest::newRow("empty") << QString();
    }

    void formulaSettingsRoundTrip()
    {
        QFETCH(QString, value);
        ObjectPtr obj(make(OT_CHEMICAL_FORMULA, 0));
        const QJsonArray before = rowsOf(obj.get());
        // Exactly one row is expected, which lets the checks below use index 0.
        QCOMPARE(before.size(), 1);
        const QJsonObject row = before.at(0).toObject();
        QCOMPARE(row.value(QStringLiteral("id")).toString(), kFormula);
        QCOMPARE(row.value(QStringLiteral("control")).toString(), QStringLiteral("input"));
        QCOMPARE(row.value(QStringLiteral("datatype")).toString(), QStringLiteral("text"));

        QVERIFY(obj->SetSettingJson(settingsOf(kFormula, value), false, true));
        QCOMPARE(rowsOf(obj.get()).at(0).toObject().value(QStringLiteral("value")).toString(), value);
        // What the object reports is taken back unchanged.
        QString report;
        QVERIFY(obj->GetSettingJson(report));
        ObjectPtr other(make(OT_CHEMICAL_FORMULA, 0));
        QVERIFY(other->SetSettingJson(report, false, false));
        // The two objects were made separately and only the lengths of their records are compared;
        // the content is compared through the rows.
        QCOMPARE(saved(other.get()).size(), saved(obj.get()).size());
        QCOMPARE(rowsOf(other.get()), rowsOf(obj.get()));
    }

    // The rows fail at different depths: an id the object does not have, text that does not parse,
    // a missing settings key, and entries that are not objects.
    void unknownSettingsAreRefused_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("json");
        QTest::newRow("math tool, formula id") << int(OT_MATH_TOOL) << settingsOf(kFormula, QStringLiteral("x"));
        QTest::newRow("formula, other id") << int(OT_CHEMICAL_FORMULA) << settingsOf(QStringLiteral("idOther"), "x");
        QTest::newRow("not JSON") << int(OT_CHEMICAL_FORMULA) << QStringLiteral("{\"settings\":[");
        QTest::newRow("no settings") << int(OT_CHEMICAL_FORMULA) << QStringLiteral("{\"rows\":[]}");
        QTest::newRow("non-object rows") << int(OT_CHEMICAL_FORMULA) << QStringLiteral("{\"settings\":[1,\"a\",null]}");
    }

    // The refusal must come without side effects, so the record is compared as well as the return
    // value.
    void unknownSettingsAreRefused()
    {
        QFETCH(int, type);
        QFETCH(QString, json);
        ObjectPtr obj(make(type, 0));
        const QByteArray before = saved(obj.get());
        QVERIFY(!obj->SetSettingJson(json, false, true));
        QCOMPARE(saved(obj.get()), before);
    }

    // A number or a boolean value is taken as its text.
    void formulaTakesOtherValueTypesAsText()
    {
        ObjectPtr obj(make(OT_CHEMICAL_FORMULA, 0));
        QVERIFY(obj->SetSettingJson(QStringLiteral("{\"settings\":[{\"id\":\"idChemicalFormulaString\",\"value\":12}]}"),
                                    false, false));
        // The cast is unchecked and holds only while the factory returns a CTeachingStandIn for
        // this type.
        QCOMPARE(static_cast<CTeachingStandIn *>(obj.get())->settingValue(kFormula), QStringLiteral("12"));
        // A value 50 letters over the limit is accepted but cut to kMaxValue, not refused.
        const QString huge(CTeachingStandIn::kMaxValue + 50, QLatin1Char('H'));
        QVERIFY(obj->SetSettingJson(settingsOf(kFormula, huge), false, false));
        QCOMPARE(static_cast<CTeachingStandIn *>(obj.get())->settingValue(kFormula).size(),
                 CTeachingStandIn::kMaxValue);
    }

    void formulaDrawsItsReactionWithAnArrow()
    {
        QCOMPARE(CTeachingStandIn::shownFormula(QStringLiteral("2H2+O2@B2H2O")), QStringLiteral("2H2+O2 \u2192 2H2O"));
        // @S becomes an arrow just as @B does, while @T stays in the text as written.
        QCOMPARE(CTeachingStandIn::shownFormula(QStringLiteral("A@SB@Tc")), QStringLiteral("A \u2192 B@Tc"));
        ObjectPtr obj(make(OT_CHEMICAL_FORMULA, 0));
        const QImage blank = drawn(obj.get());
        QVERIFY(obj->SetSettingJson(settingsOf(kFormula, QStringLiteral("2H2+O2@B2H2O")), false, false));
        QVERIFY(drawn(obj.get()) != blank);
        // A long formula widens the object so that all of it shows.
        const qreal width = obj->getClientRect().width();
        QVERIFY(obj->SetSettingJson(settingsOf(kFormula, QString(80, QLatin1Char('C'))), false, false));
        QVERIFY(obj->getClientRect().width() > width);
    }

    // Cut, grown and foreign records are refused and the object stays as it was.
    void damagedRecordsLeaveTheObject_data()
    {
        // The number selects the branch in the test below; 5 is handled by its final else.
        QTest::addColumn<int>("damage");
        QTest::newRow("cut in the values") << 0;
        QTest::newRow("cut in the base data") << 1;
        QTest::newRow("another kind's record") << 2;
        QTest::newRow("another version") << 3;
        QTest::newRow("a huge value count") << 4;
        QTest::newRow("empty") << 5;
    }

    void damagedRecordsLeaveTheObject()
    {
        QFETCH(int, damage);
        ObjectPtr source(make(OT_CHEMICAL_FORMULA, 0));
        QVERIFY(source->SetSettingJson(settingsOf(kFormula, QStringLiteral("NaCl")), false, false));
        source->setPos(QPointF(5, 6), false);
        QByteArray record = saved(source.get());
        // Two bytes of version and four of type, so six bytes stand between the base data and the
        // map.
        const int tailSize = int(sizeof(quint16) + sizeof(qint32));
        // The settings map stands last; the version and type just before it.
        QByteArray values;
        {
            QDataStream out(&values, QIODevice::WriteOnly);
            out << QVariantMap{{kFormula, QStringLiteral("NaCl")}};
        }
        // The offset of the version. With a record of 200 bytes and a map of 60, tail is 134, the
        // type starts at 136 and the map at 140.
        const int tail = record.size() - values.size() - tailSize;
        // Proves the assumed layout before the damage relies on these offsets.
        QCOMPARE(record.mid(tail + tailSize), values);
        if (damage == 0) {
            record.chop(3);
        } else if (damage == 1) {
            record = record.left(tail / 2);
        } else if (damage == 2) {
            ObjectPtr candle(make(OT_CANDLE, 0));
            record = saved(candle.get());
        } else if (damage == 3) {
            // QDataStream writes big-endian by default, so the low byte of the version is the
            // second one.
            record[tail + 1] = char(2);
        } else if (damage == 4) {
            // Opening a byte array this way keeps its content, so after the seek only the four
            // bytes of the map's entry count are overwritten. They then claim 2147483647 entries.
            QDataStream out(&record, QIODevice::WriteOnly);
            out.device()->seek(tail + tailSize);
            out << quint32(0x7fffffff);
        } else {
            record.clear();
        }

        // The target has its own formula and position, different from the source's, so a load that
        // fails halfway would show in the comparison.
        ObjectPtr obj(make(OT_CHEMICAL_FORMULA, 0));
        QVERIFY(obj->SetSettingJson(settingsOf(kFormula, QStringLiteral("H2O")), false, false));
        obj->setPos(QPointF(70, 80), false);
        const QByteArray before = saved(obj.get());
        QVERIFY(!loaded(obj.get(), record));
        QCOMPARE(saved(obj.get()), before);
        QCOMPARE(static_cast<CTeachingStandIn *>(obj.get())->settingValue(kFormula), QStringLiteral("H2O"));
    }
};

VMC_TEST_CLASS(TestKvObjectsTeaching)
#include "tst_kvobjects_teaching.moc"
