/*
 * Tests the shared JSON helper, which turns a QVariant into an object with a type name under "t"
 * and the value under "v", and back. Reading is strict: a form that does not fit its type gives an
 * invalid variant, with no conversion attempted. The same helper derives a text key from an
 * image's content, and it has to give the same results when several threads use it at once.
 */
#include "TestMain.h"

#include "framework/JsonUtil.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRect>
#include <QTest>

#include <QRegularExpression>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

class JsonUtilTest : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("type");
        QImage image(3, 2, QImage::Format_ARGB32);
        image.fill(QColor(10, 20, 30, 40));
        QTest::newRow("point") << QVariant(QPoint(-3, 7)) << "point";
        QTest::newRow("pointf exact") << QVariant(QPointF(0.1 + 0.2, 1.0 / 3.0)) << "pointf";
        QTest::newRow("size") << QVariant(QSize(640, 480)) << "size";
        QTest::newRow("sizef") << QVariant(QSizeF(1.5, 2.25)) << "sizef";
        QTest::newRow("rect") << QVariant(QRect(1, 2, 3, 4)) << "rect";
        QTest::newRow("rectf") << QVariant(QRectF(0.5, -1.5, 10.125, 3)) << "rectf";
        QTest::newRow("colour with alpha") << QVariant(QColor(1, 2, 3, 4)) << "color";
        // The variant itself is valid but holds an invalid colour, and that state has to survive
        // too, without turning into black or an invalid variant.
        QTest::newRow("invalid colour") << QVariant(QColor()) << "color";
        QTest::newRow("string") << QVariant(QStringLiteral("a \"quoted\" ü")) << "string";
        QTest::newRow("int") << QVariant(-42) << "int";
        QTest::newRow("double") << QVariant(2.5e-7) << "double";
        QTest::newRow("bool") << QVariant(true) << "bool";
        // The length is given because the first byte is zero; without it the array would end there
        // and be empty.
        QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3)) << "bytes";
        QTest::newRow("image") << QVariant(image) << "image";
        QTest::newRow("list") << QVariant(QVariantList{1, QStringLiteral("x"), QVariantList{QPointF(1, 2)}}) << "list";
        QTest::newRow("map") << QVariant(QVariantMap{{QStringLiteral("c"), QColor(Qt::red)},
                                                     {QStringLiteral("m"), QVariantMap{{QStringLiteral("b"), false}}}})
                             << "map";
    }

    void roundTrip()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, type);
        IJsonUtil *util = GetJsonUtil();
        QVERIFY(util);
        const QJsonObject json = util->variantToJson(value);
        QCOMPARE(json.value(QStringLiteral("t")).toString(), type);
        // Through text, as it is stored.
        const QJsonObject reread = QJsonDocument::fromJson(QJsonDocument(json).toJson()).object();
        const QVariant back = util->jsonToVariant(reread);
        // The type is checked separately because QVariant can compare numbers across types: -42
        // read back as a double would still equal the int.
        QCOMPARE(back.userType(), value.userType());
        QCOMPARE(back, value);
    }

    // Pins the written form itself, which a round trip leaves open. A colour puts its alpha first,
    // so (0x11, 0x22, 0x33, 0x44) becomes #44112233, and a QStringList is written as an ordinary
    // list.
    void typedForms()
    {
        IJsonUtil *util = GetJsonUtil();
        QCOMPARE(util->variantToJson(QColor(0x11, 0x22, 0x33, 0x44)).value(QStringLiteral("v")).toString(),
                 QStringLiteral("#44112233"));
        QCOMPARE(util->variantToJson(QRect(1, 2, 3, 4)).value(QStringLiteral("v")).toArray(), (QJsonArray{1, 2, 3, 4}));
        QCOMPARE(util->variantToJson(QStringList{QStringLiteral("a")}).value(QStringLiteral("t")).toString(),
                 QStringLiteral("list"));
        // 1 << 40 is 1099511627776, too large for 32 bits but exact in a double, which is how JSON
        // numbers are read here.
        QCOMPARE(util->variantToJson(qlonglong(1) << 40).value(QStringLiteral("v")).toDouble(), double(qlonglong(1) << 40));
        QCOMPARE(util->jsonToVariant(util->variantToJson(qlonglong(1) << 40)), QVariant(qlonglong(1) << 40));
        // Types without a form give an empty object.
        QVERIFY(util->variantToJson(QVariant()).isEmpty());
        QVERIFY(util->variantToJson(QVariant::fromValue(static_cast<void *>(nullptr))).isEmpty());
    }

    // Each row breaks one rule: the type name, the number of elements, whole numbers where they
    // are needed, or the kind of JSON value. Nothing is converted to fit, so "12" is not an int
    // and 1 is not a bool.
    void malformedFormsAreInvalid_data()
    {
        QTest::addColumn<QString>("json");
        QTest::newRow("unknown type") << R"({"t":"pointer","v":1})";
        QTest::newRow("no type") << R"({"v":[1,2]})";
        QTest::newRow("short point") << R"({"t":"point","v":[1]})";
        QTest::newRow("fractional point") << R"({"t":"point","v":[1.5,2]})";
        QTest::newRow("text in rect") << R"({"t":"rectf","v":[1,"2",3,4]})";
        QTest::newRow("int from text") << R"({"t":"int","v":"12"})";
        QTest::newRow("fractional int") << R"({"t":"int","v":1.5})";
        QTest::newRow("bad colour") << R"({"t":"color","v":"#zz"})";
        QTest::newRow("list not array") << R"({"t":"list","v":{}})";
        QTest::newRow("map not object") << R"({"t":"map","v":[]})";
        QTest::newRow("bool from number") << R"({"t":"bool","v":1})";
        QTest::newRow("image not png") << R"({"t":"image","v":"AAAA"})";
    }

    void malformedFormsAreInvalid()
    {
        QFETCH(QString, json);
        const QVariant value = GetJsonUtil()->jsonToVariant(QJsonDocument::fromJson(json.toUtf8()).object());
        QVERIFY(!value.isValid());
    }

    // Wraps an int in 2000 lists. The object is built in memory, so the nesting limit of the JSON
    // parser plays no part and the helper has to stop by itself before recursion uses up the
    // stack.
    void deepNestingIsBounded()
    {
        QJsonObject json{{QStringLiteral("t"), QStringLiteral("int")}, {QStringLiteral("v"), 1}};
        for (int i = 0; i < 2000; ++i)
            json = QJsonObject{{QStringLiteral("t"), QStringLiteral("list")}, {QStringLiteral("v"), QJsonArray{json}}};
        QVariant value = GetJsonUtil()->jsonToVariant(json);
        int depth = 0;
        // Unwraps one list per round. The int at the centre would be a valid value, so ending on
        // an invalid one shows that reading was cut off on the way down.
        while (value.userType() == QMetaType::QVariantList && !value.toList().isEmpty()) {
            value = value.toList().first();
            ++depth;
        }
        QVERIFY(depth < 2000);
        QVERIFY(!value.isValid());
    }

    void imageKey()
    {
        IJsonUtil *util = GetJsonUtil();
        // A null image has no content to derive a key from and gives an empty string.
        QCOMPARE(util->getImageKey(QImage()), QString());

        QImage image(5, 3, QImage::Format_RGB888); // 15-byte lines, padded to 16
        image.fill(QColor(200, 100, 50));
        const QString key = util->getImageKey(image);
        QCOMPARE(key.size(), 40);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{40}$")).match(key).hasMatch());
        QCOMPARE(util->imageKey(image), key);
        QCOMPARE(util->getImageName(image), key);

        // The same pixels with different line padding give the same key.
        QByteArray buffer(3 * 20, char(0xEE));
        for (int y = 0; y < 3; ++y)
            memcpy(buffer.data() + y * 20, image.constScanLine(y), 15);
        // QImage uses this memory without copying it, so the buffer has to outlive the image.
        const QImage padded(reinterpret_cast<const uchar *>(buffer.constData()), 5, 3, 20, QImage::Format_RGB888);
        QCOMPARE(util->getImageKey(padded), key);

        // Three changes that must each alter the key: one colour channel of the last pixel by 1,
        // the same colours in another pixel format, and other dimensions.
        QImage changed = image.copy();
        changed.setPixelColor(4, 2, QColor(200, 100, 51));
        QVERIFY(util->getImageKey(changed) != key);
        QVERIFY(util->getImageKey(image.convertToFormat(QImage::Format_RGB32)) != key);
        QVERIFY(util->getImageKey(image.copy(0, 0, 3, 5)) != key);
    }

    void usableFromManyThreads()
    {
        QImage image(64, 64, QImage::Format_ARGB32);
        image.fill(Qt::green);
        const QString key = GetJsonUtil()->getImageKey(image);
        const QVariant value = QVariantMap{{QStringLiteral("p"), QPointF(1, 2)}, {QStringLiteral("i"), image}};
        // The threads count failures here and leave the check to the main thread, because a
        // QCOMPARE inside the lambda would only return from the lambda and not end the test.
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            // The lambda holds references to locals of the test, so all threads must be joined
            // before it returns. They only read the image, the key and the value; the atomic
            // counter is the one thing they write.
            threads.emplace_back([&] {
                for (int i = 0; i < 20; ++i) {
                    IJsonUtil *util = GetJsonUtil();
                    if (util->getImageKey(image) != key || util->jsonToVariant(util->variantToJson(value)) != value)
                        ++failures;
                }
            });
        }
        for (std::thread &thread : threads)
            thread.join();
        // Read after the joins, when all 8 * 20 = 160 rounds are finished and the count is final.
        QCOMPARE(failures.load(), 0);
    }
};

VMC_TEST_CLASS(JsonUtilTest)

#include "tst_values_jsonutil.moc"
