/*
 * Runs toLocalPath over a table of inputs and compares the results with the expected paths: file
 * URLs, a resource URL and plain text that must pass through unchanged.
 */
#include "TestMain.h"

#include "util/LocalPath.h"

#include <QtTest>

class TestLocalPath : public QObject
{
    Q_OBJECT

private slots:
    void toLocalPath_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("path");
        QTest::newRow("file url") << "file:///home/ann/skin/" << "/home/ann/skin/";
        QTest::newRow("escaped") << "file:///home/ann/my%20skin/a.svg" << "/home/ann/my skin/a.svg";
        QTest::newRow("localhost") << "file://localhost/tmp/x.svg" << "/tmp/x.svg";
        QTest::newRow("upper-case scheme") << "FILE:///tmp/x.svg" << "/tmp/x.svg";
        // A host other than localhost is not on this machine, so the result is empty, not the path
        // with its host dropped.
        QTest::newRow("remote host") << "file://server/share/x.svg" << "";
        QTest::newRow("resource") << "qrc:///qml/KvMain.qml" << ":/qml/KvMain.qml";
        QTest::newRow("plain path") << "/home/ann/a.png" << "/home/ann/a.png";
        QTest::newRow("relative path") << "skin/a.png" << "skin/a.png";
        // Only a leading scheme is a URL: the text is not cut anywhere.
        QTest::newRow("url further on") << "/tmp/file:///x" << "/tmp/file:///x";
        QTest::newRow("short") << "file" << "file";
        QTest::newRow("empty") << "" << "";
    }

    void toLocalPath()
    {
        QFETCH(QString, input);
        QFETCH(QString, path);
        // The leading :: is needed: inside the class the plain name finds the slot, which takes no
        // arguments.
        QCOMPARE(::toLocalPath(input), path);
    }
};

VMC_TEST_CLASS(TestLocalPath)
#include "tst_localpath.moc"
