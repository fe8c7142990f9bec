// The G'MIC interpreter and the libraries it pulls in are mapped only when a
// filter is first looked up or run; a process that runs none maps none of it.
// A class of its own: each test class runs in a fresh process.

#include "MappedLibraries.h"
#include "TestMain.h"

#include "kvobjects/GmicFilter.h"

#include <QFile>
#include <QtTest>

using vmctest::isMapped;

class TestKvGmicLoad : public QObject
{
    Q_OBJECT

private slots:
    void loadedOnFirstUse()
    {
        // The suite links kvobjects: its filters are there, the interpreter is not.
        QVERIFY(!GmicFilter::allowedCommands().isEmpty());
        QString prepared;
        QVERIFY(GmicFilter::prepareLine(QStringLiteral("fx_noise 10,0,0,1,0,50,50"), prepared));
        QVERIFY(!isMapped("libgmic"));
        QVERIFY(!isMapped("libkvgmic"));

        const bool available = GmicFilter::isCommandAvailable(QStringLiteral("fx_noise"));
        if (!available && !QFile::exists(QStringLiteral("/usr/include/gmic.h")))
            QSKIP("the G'MIC library is not installed");
        QVERIFY(available);
        QVERIFY(isMapped("libkvgmic"));
        QVERIFY(isMapped("libgmic"));
        QImage image(8, 8, QImage::Format_ARGB32);
        image.fill(qRgba(10, 20, 30, 255));
        QVERIFY(GmicFilter::apply(image, QStringLiteral("fx_noise 10,0,0,1,0,50,50")));
        QCOMPARE(image.size(), QSize(8, 8));
    }
};

VMC_TEST_CLASS(TestKvGmicLoad)
#include "tst_kvobjects_gmicload.moc"
