/*
 * Checks the "key=value&key=value" text that passes data to the pages, on both sides: KvPageData
 * in C++ and the script PageData.js that the pages use. Each value is built and read in C++, then
 * read and built by the script in a JavaScript engine, and the two must agree. A change to the
 * format on one side therefore fails here until the other follows.
 */
#include "TestMain.h"

#include "ui/KvPageData.h"

#include <QFile>
#include <QJSEngine>
#include <QtTest>

namespace {

// The pages' own reader, run as the pages run it.
QJSValue pageDataScript(QJSEngine &engine)
{
    // Read from the program's resources, so the script must be compiled into the test.
    QFile file(QStringLiteral(":/qml/imports/Velmora/Ui/PageData.js"));
    // Gives an undefined value, on which the caller's hasProperty() check fails.
    if (!file.open(QIODevice::ReadOnly))
        return QJSValue();
    QString code = QString::fromUtf8(file.readAll());
    // This directive is QML syntax and a plain JavaScript engine would reject it. With it gone,
    // the script's functions become properties of the global object.
    code.remove(QStringLiteral(".pragma library"));
    engine.evaluate(code);
    return engine.globalObject();
}

} // namespace

class TestKvPageData : public QObject
{
    Q_OBJECT

private slots:
    void pageDataSurvivesSeparators_data()
    {
        QTest::addColumn<QString>("value");
        // Holds both separators, "&" and "=", which would split the text if they were not escaped.
        QTest::newRow("path with ampersand") << QStringLiteral("/home/ann/Tom & Jerry/a=b.png");
        // "%26" must come back as typed and not turn into "&"; "%zz" is no valid escape at all.
        QTest::newRow("percent") << QStringLiteral("100% done %26 %zz");
        QTest::newRow("hash and spaces") << QStringLiteral("#1  two");
        QTest::newRow("chinese") << QStringLiteral("图片 & 文字");
        QTest::newRow("empty") << QString(QLatin1String(""));
    }

    void pageDataSurvivesSeparators()
    {
        QFETCH(QString, value);
        // The value sits between two others, so a separator that leaks out of it would damage
        // "tail" as well.
        const QString data = KvPageData::build({{QStringLiteral("isModify"), QStringLiteral("0")},
                                                {QStringLiteral("file"), value},
                                                {QStringLiteral("tail"), QStringLiteral("x")}});
        // Asked for in capitals, though built in small letters: keys are matched without regard to
        // case.
        QCOMPARE(KvPageData::value(data, QStringLiteral("FILE")), value);
        QCOMPARE(KvPageData::value(data, QStringLiteral("tail")), QStringLiteral("x"));
        // A key that is present with an empty value must differ from a missing key, which reads as
        // null.
        QVERIFY(!KvPageData::value(data, QStringLiteral("file")).isNull());

        // The pages decode what the window built.
        QJSEngine engine;
        QJSValue script = pageDataScript(engine);
        QVERIFY(script.hasProperty(QStringLiteral("value")));
        const QJSValue read = script.property(QStringLiteral("value")).call({data, QStringLiteral("file")});
        QCOMPARE(read.toString(), value);
        // The script's build() takes an array of [key, value] arrays, here [["file", value]].
        QJSValue pair = engine.newArray(2);
        pair.setProperty(0, QStringLiteral("file"));
        pair.setProperty(1, value);
        QJSValue pairs = engine.newArray(1);
        pairs.setProperty(0, pair);
        const QJSValue built = script.property(QStringLiteral("build")).call({pairs});
        QCOMPARE(built.toString(), KvPageData::build({{QStringLiteral("file"), value}}));
    }

    void pageDataReading_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("missing");
        QTest::newRow("first match") << "a=1&A=2" << "a" << "1" << false;
        // A search for the bare text "a=" would stop inside "xa=1"; the key has to match as a
        // whole.
        QTest::newRow("key inside another") << "xa=1&a=2" << "a" << "2" << false;
        // Only the first "=" separates key from value, so "a=b=c" gives "b=c".
        QTest::newRow("equals in value") << "a=b=c" << "a" << "b=c" << false;
        // %E4 alone is not complete UTF-8, so it can't be decoded and is handed back as it stands.
        QTest::newRow("malformed escape kept") << "a=%E4&b=1" << "a" << "%E4" << false;
        QTest::newRow("missing") << "pageName=KvSetup.qml&" << "file" << "" << true;
    }

    void pageDataReading()
    {
        QFETCH(QString, data);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QFETCH(bool, missing);
        const QString value = KvPageData::value(data, key);
        // Null means the key is missing; the text is compared only when it was found.
        QCOMPARE(value.isNull(), missing);
        if (!missing)
            QCOMPARE(value, expected);
        QJSEngine engine;
        const QJSValue read = pageDataScript(engine).property(QStringLiteral("value")).call({data, key});
        QCOMPARE(read.isNull(), missing);
        if (!missing)
            QCOMPARE(read.toString(), expected);
    }
};

VMC_TEST_CLASS(TestKvPageData)
#include "tst_kvpagedata.moc"
