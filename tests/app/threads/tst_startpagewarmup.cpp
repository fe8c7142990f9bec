// The start page's warm-up on the global thread pool: the image plug-ins are
// listed there while the page shows, and the page goes before or after it ends.

#include "TestMain.h"
#include "TestFixtures.h"
#include "tst_settingfixture.h"

#include "app/StartPageDlg.h"

#include <QImageReader>
#include <QLabel>
#include <QThreadPool>
#include <QtTest>

#include <memory>

class TestStartPageWarmUp : public QObject
{
    Q_OBJECT

private slots:
    // The warm-up runs beside this thread's first pictures read with their
    // format guessed (as Qt's style icons and the window's QML images are), and
    // the page is closed and deleted without waiting for it.
    void warmUpBesideTheFirstPictures()
    {
        settingtest::StoreFixture store;
        store.store();
        vmctest::TempFolder files;
        const QString path = files.file(QStringLiteral("first.picture"));
        QImage dot(16, 12, QImage::Format_RGB32);
        dot.fill(Qt::darkCyan);
        QVERIFY(dot.save(path, "PNG"));

        auto page = std::make_unique<CStartPageDlg>();
        page->showSplash();
        QVERIFY(page->isVisible());
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("startPageProgress"))->text(), QStringLiteral("init ..."));
        const QImage guessed(path);
        QCOMPARE(guessed.size(), dot.size());
        QCOMPARE(guessed.pixelColor(3, 3), QColor(Qt::darkCyan));
        QVERIFY(QImageReader::supportedImageFormats().contains("png"));
        page->finish(nullptr);
        page.reset();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
    }
};

VMC_TEST_CLASS(TestStartPageWarmUp)
#include "tst_startpagewarmup.moc"
