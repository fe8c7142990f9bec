/*
 * Checks how a drop's URLs turn into opened files or a single message. init() installs a host made
 * of two lambdas that record instead of acting, and the tests compare those records with the count
 * returned by openDroppedFiles and the text key it writes. Files are created in a temporary
 * folder, so existence on disk is real while the contents are just one byte.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "ui/WebFileDrop.h"

#include <QDir>
#include <QtTest>

class TestWebFileDrop : public QObject
{
    Q_OBJECT

private:
    QStringList m_messages;
    QStringList m_opened;

private slots:
    // Qt Test runs this before every test function and every data row, so the records never carry
    // over from one row to the next.
    void init()
    {
        m_messages.clear();
        m_opened.clear();
        // Only the file name is kept, because the temporary folder's path is not known to the
        // rows.
        CWebFileDrop::setHost({[this](const QString &, const QString &text) { m_messages << text; },
                               [this](const QString &path) { m_opened << QFileInfo(path).fileName(); }});
    }

    // The lambdas capture this, and the host is held statically; replacing it keeps it from
    // calling into a destroyed test object.
    void cleanup() { CWebFileDrop::setHost({}); }

    // Rows: the dropped names (a trailing "/" makes a folder, "~" a missing
    // file, "http:" a web link), what opens, whether a drag is accepted and
    // the message's text key.
    void drop_data()
    {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("message");
        const QString none;
        const QString unsupported = QStringLiteral("IDS_BATCH_FORMAT_NOT_SUPPORTED");
        QTest::newRow("one picture") << QStringList{"a.png"} << QStringList{"a.png"} << true << none;
        QTest::newRow("folder and file") << QStringList{"sub/", "b.jpg"} << QStringList{"b.jpg"} << true << none;
        QTest::newRow("only a folder") << QStringList{"sub/"} << QStringList() << false << none;
        QTest::newRow("missing and web") << QStringList{"~gone.png", "http:x"} << QStringList() << false << none;
        // One supported file is enough for the whole drop to open, unsupported ones included and
        // in the order dropped.
        QTest::newRow("one of three supported") << QStringList{"n.txt", "c.png", "m.doc"}
                                                << QStringList{"n.txt", "c.png", "m.doc"} << true << none;
        // A drag is accepted for existing local files whatever their format; the refusal comes at
        // the drop, as a message.
        QTest::newRow("only unsupported") << QStringList{"n.txt", "m.doc"} << QStringList() << true << unsupported;
    }

    void drop()
    {
        QFETCH(QStringList, dropped);
        QFETCH(QStringList, opened);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        vmctest::TempFolder folder;
        QList<QUrl> urls;
        for (const QString &name : dropped) {
            if (name.startsWith(QLatin1String("http:"))) {
                // The address ends in .png, so a picture suffix alone does not make a URL count as
                // a local file.
                urls << QUrl(QStringLiteral("http://example.invalid/x.png"));
            } else if (name.endsWith(QLatin1Char('/'))) {
                QDir().mkpath(folder.file(name));
                urls << QUrl::fromLocalFile(folder.file(name));
            } else if (name.startsWith(QLatin1Char('~'))) {
                // The path is built but no file is written, so "~gone.png" becomes a local URL to
                // a missing gone.png.
                urls << QUrl::fromLocalFile(folder.file(name.mid(1)));
            } else {
                urls << QUrl::fromLocalFile(folder.write(name, "x"));
            }
        }
        QCOMPARE(CWebFileDrop::hasLocalFile(urls), accepted);
        QString key;
        QCOMPARE(CWebFileDrop::openDroppedFiles(urls, &key), opened.size());
        QCOMPARE(m_opened, opened);
        QCOMPARE(key, message);
        // The host is told exactly when a key is returned, and just once per drop.
        QCOMPARE(m_messages.size(), message.isEmpty() ? 0 : 1);
    }

    void twentyOpenTwentyOneDoNot()
    {
        vmctest::TempFolder folder;
        QList<QUrl> urls;
        for (int i = 0; i < 21; ++i)
            urls << QUrl::fromLocalFile(folder.write(QStringLiteral("p%1.png").arg(i), "x"));
        QString key;
        QCOMPARE(CWebFileDrop::openDroppedFiles(urls, &key), 0);
        QCOMPARE(key, QStringLiteral("IDS_HOME_SELECT_MANY_FILES"));
        QVERIFY(m_opened.isEmpty());
        QCOMPARE(m_messages.size(), 1);
        // Taking p20.png away leaves p0 to p19, the largest drop that opens. The refused call
        // opened nothing, so m_opened still starts empty here.
        urls.removeLast();
        QCOMPARE(CWebFileDrop::openDroppedFiles(urls), 20);
        QCOMPARE(m_opened.size(), 20);
        QCOMPARE(m_opened.first(), QStringLiteral("p0.png"));
        QCOMPARE(m_opened.last(), QStringLiteral("p19.png"));
    }
};

VMC_TEST_CLASS(TestWebFileDrop)
#include "tst_webfiledrop.moc"
