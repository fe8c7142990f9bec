// The G'MIC interpreter and the libraries it pulls in are mapped only when a
// filter is first looked up or run; a process that runs none maps none of it.
// A class of its own: each test class runs in a fresh process.

#include "TestMain.h"

#include "kvobjects/GmicFilter.h"

#include <QFile>
#include <QtTest>

#include <cstring>
#include <link.h>

namespace {

// Whether a loaded object's file name contains `part`.
bool isMapped(const char *part)
{
    struct Search
    {
        const char *part;
        bool found;
    } search{part, false};
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name && std::strstr(info->dlpi_name, s->part))
                s->found = true;
            return 0;
        },
        &search);
    return search.found;
}

} // namespace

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
