/*
 * Exercises an XML reader that keeps a position in a document: findNext() steps through the
 * children of the current parent, descend() goes into the element found and rise() comes back out.
 * Most tests load one small shortcut file from a temporary folder. Misuse is reported through
 * debug messages, which a handler installed before each test collects in a global list.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "util/QXmlGet.h"

#include <QtTest>

namespace {

// The "note" element lies between the two shortcuts so that a search by name has something to pass
// over. The second key is split into two CDATA sections with a comment between them and must read
// as "Ctrl+<>".
const char kShortcuts[] =
    "<?xml version='1.0' encoding = \"UTF-8\" standalone=\"yes\"?>\n"
    "<shortcuts>\n"
    "  <shortcut><keys>Ctrl+S</keys><action>save</action></shortcut>\n"
    "  <note>skip me</note>\n"
    "  <shortcut><keys><![CDATA[Ctrl+<]]><!-- c --><![CDATA[>]]></keys><action/></shortcut>\n"
    "</shortcuts>\n";

// Collects debug messages so that the reader's misuse reports can be checked.
QStringList g_messages;
// Qt takes a plain function as message handler, so the messages go into a global. The message type
// is ignored and nothing is printed.
void collect(QtMsgType, const QMessageLogContext &, const QString &message)
{
    g_messages << message;
}

} // namespace

class TestXmlGet : public QObject
{
    Q_OBJECT

private:
    vmctest::TempFolder m_temp;
    QtMessageHandler m_previous = nullptr;

    QXmlGet loaded()
    {
        QXmlGet reader;
        const QString path = m_temp.write(QStringLiteral("shortcuts.xml"), kShortcuts);
        // QVERIFY cannot be used here, as it returns without a value from a function that has to
        // return a reader.
        if (!reader.load(path))
            qFatal("fixture does not parse");
        return reader;
    }

private slots:
    void init()
    {
        g_messages.clear();
        m_previous = qInstallMessageHandler(collect);
    }

    // Runs after a failed test as well, so the former handler always comes back.
    void cleanup() { qInstallMessageHandler(m_previous); }

    void declarationIsRead()
    {
        const QXmlGet reader = loaded();
        QCOMPARE(reader.declarationTarget(), QStringLiteral("xml"));
        QCOMPARE(reader.version(), QStringLiteral("1.0"));
        QCOMPARE(reader.encoding(), QStringLiteral("UTF-8"));
        QVERIFY(reader.standalone());
    }

    void walksChildrenAndStartsAgain()
    {
        QXmlGet reader = loaded();
        QStringList keys;
        for (int pass = 0; pass < 2; ++pass) {
            // When no match is left, findNext() returns false and goes back to the parent. The
            // second pass therefore starts again at the first shortcut.
            while (reader.findNext(QStringLiteral("shortcut"))) {
                reader.descend();
                QVERIFY(reader.findFirst(QStringLiteral("keys")));
                keys << reader.getString();
                QVERIFY(reader.findFirst(QStringLiteral("action")));
                keys << reader.getString(QStringLiteral("none"));
                // Returns to the shortcut itself, so that the next findNext() goes on with its
                // siblings instead of its children.
                QVERIFY(reader.rise());
            }
        }
        const QStringList once = {QStringLiteral("Ctrl+S"), QStringLiteral("save"), QStringLiteral("Ctrl+<>"),
                                  QStringLiteral("none")};
        QCOMPARE(keys, once + once);
        QVERIFY(g_messages.isEmpty());
    }

    void findNextWithoutMatchStaysOnParent()
    {
        QXmlGet reader = loaded();
        QVERIFY(!reader.findNext(QStringLiteral("missing")));
        QVERIFY(!reader.findFirst(QStringLiteral("missing")));
        // Still on the parent: a fresh walk finds the first match.
        QVERIFY(reader.findNext(QStringLiteral("note")));
        QCOMPARE(reader.getString(), QStringLiteral("skip me"));
    }

    void riseAtTheTopFails()
    {
        QXmlGet empty;
        QVERIFY(!empty.rise());
        QXmlGet reader = loaded();
        QVERIFY(!reader.rise());
        QCOMPARE(g_messages, QStringList({QStringLiteral("attept to rise beyond allowed node"),
                                          QStringLiteral("attept to rise beyond allowed node")}));
    }

    void descendingTwiceIsReported()
    {
        QXmlGet reader = loaded();
        QVERIFY(reader.findFirst(QStringLiteral("shortcut")));
        reader.descend();
        // No element was chosen since the first descend(), so the position is still the parent
        // itself.
        reader.descend();
        QCOMPARE(g_messages, QStringList(QStringLiteral("Descended into own parent, possibly missing a rise()")));
    }

    void unreadableAndInvalidFiles()
    {
        QXmlGet reader;
        QVERIFY(!reader.load(m_temp.file(QStringLiteral("absent.xml"))));
        QCOMPARE(g_messages.size(), 1);
        QVERIFY(g_messages.first().startsWith(QStringLiteral("Couldn't read from file:")));

        QString error;
        int line = 0;
        int column = 0;
        QVERIFY(!reader.load(m_temp.write(QStringLiteral("bad.xml"), "<a><b></a>"), &error, &line, &column));
        QVERIFY(!error.isEmpty());
        QCOMPARE(line, 1);
        // "b" was opened in the broken text, but a failed load leaves no partial document to
        // search.
        QVERIFY(!reader.findFirst(QStringLiteral("b")));
    }

    void nullDocumentIsReported()
    {
        QXmlGet reader{QDomDocument()};
        // The constructor only reports the null document. The reader can still be used: searches
        // fail and getString() gives the default.
        QCOMPARE(g_messages, QStringList(QStringLiteral("Attempt to open a QDomDocument that is null")));
        QVERIFY(!reader.findNext(QStringLiteral("x")));
        QCOMPARE(reader.getString(QStringLiteral("default")), QStringLiteral("default"));
    }
};

VMC_TEST_CLASS(TestXmlGet)
#include "tst_xmlget.moc"
