// The picture browser and the batch page over a real folder of pictures made
// by ImageMagick: the folder scanner's rows in the window's picture list, the
// browser's steps through them, deleting one and the batch page's picking.

#include "TestMain.h"
#include "MainWindowFixture.h"
#include "TestFixtures.h"

#include "mainwindow/KVMainWindow.h"
#include "ui/ObjectListModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Each picture as ImageMagick writes it (a QImage where ImageMagick is not installed).
void makePicture(const QString &path, int width, int height, const char *colour)
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (!convert.isEmpty()) {
        const int code = QProcess::execute(convert, {QStringLiteral("-size"), QStringLiteral("%1x%2").arg(width).arg(height),
                                                     QStringLiteral("xc:") + QLatin1String(colour), path});
        if (code == 0)
            return;
    }
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(QLatin1String(colour)));
    picture.save(path);
}

int rowOf(CObjectListModel *photos, const QString &path)
{
    return photos->findIndex(QStringLiteral("image_url"), path);
}

} // namespace

class TestMainWindowBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->resize(1400, 900);
        makePicture(m_folder.file(QStringLiteral("a_wide.png")), 1920, 1080, "green");
        makePicture(m_folder.file(QStringLiteral("b_tall.jpg")), 300, 400, "orange");
        makePicture(m_folder.file(QStringLiteral("c_square.png")), 200, 200, "purple");
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // The scan lists the tile and the three pictures, then fills in their sizes.
    void scanningAFolder()
    {
        CObjectListModel *photos = m_window->photoListModel();
        m_window->notifyFolderChanged(m_folder.path(), true, QString());
        QCOMPARE(m_window->curDirectory(), m_folder.path());
        QTRY_COMPARE_WITH_TIMEOUT(photos->rowCount(), 4, 10000);
        QCOMPARE(photos->get(0, QStringLiteral("sortId")).toInt(), -1);
        QCOMPARE(photos->get(0, QStringLiteral("image_url")).toString(), QString());
        const QString wide = m_folder.file(QStringLiteral("a_wide.png"));
        QTRY_COMPARE_WITH_TIMEOUT(photos->get(rowOf(photos, wide), QStringLiteral("image_pixel_size")).toString(),
                                  QStringLiteral("1080*1920"), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(
            photos->get(rowOf(photos, wide), QStringLiteral("thumb_url")).toString().startsWith("image://CodeImg/base64?data="),
            10000);
        QCOMPARE(m_window->userOperRecord().value(QStringLiteral("localpic")).toMap().value(QStringLiteral("curdir")).toString(),
                 m_folder.path());
    }

    // The browser opens on the first picture once the scan ends; its steps
    // wrap around; deleting a picture removes file and row.
    void browsingAndDeleting()
    {
        CObjectListModel *photos = m_window->photoListModel();
        QSignalSpy shown(m_window, &CKVMainWindow::setCurBrowserImageFileName);
        m_window->browse();
        QCOMPARE(m_window->mainPageIndex(), 3);
        QVERIFY(m_window->dialogView(QStringLiteral("KvBrowseCtrl.qml")));
        QTRY_COMPARE_WITH_TIMEOUT(m_window->browseIndex(), 1, 10000);
        QCOMPARE(shown.last().at(0).toString(), photos->get(1, QStringLiteral("image_url")).toString());
        m_window->backImage();
        QCOMPARE(m_window->browseIndex(), 3);
        m_window->forwardImage();
        QCOMPARE(m_window->browseIndex(), 1);

        const QString victim = photos->get(1, QStringLiteral("image_url")).toString();
        m_window->deleteImageFile(victim, 1);
        QVERIFY(!QFile::exists(victim));
        QCOMPARE(rowOf(photos, victim), -1);
        QCOMPARE(photos->rowCount(), 3);
        QCOMPARE(m_window->browseIndex(), 1);
        m_window->closeDialog(QStringLiteral("KvBrowseCtrl.qml"));
        m_window->setPageIndex(0);
    }

    // The batch page lists the folder without the tile; its pictures are
    // picked in order and all of them at once.
    void batchPage()
    {
        CObjectListModel *photos = m_window->photoListModel();
        m_window->more();
        QCOMPARE(m_window->mainPageIndex(), 4);
        QTRY_VERIFY_WITH_TIMEOUT(photos->rowCount() == 2 && !photos->get(0, QStringLiteral("image_url")).toString().isEmpty(),
                                 10000);
        m_window->batchProcessSelectAll();
        QCOMPARE(m_window->getSelectedImages(), QStringLiteral("2"));
        QCOMPARE(photos->get(1, QStringLiteral("sortId")).toInt(), 2);
        m_window->batchProcessImageClear();
        QCOMPARE(photos->get(1, QStringLiteral("sortId")).toInt(), 0);
        QVERIFY(m_window->batchProcessImageListIsEmpty());
        m_window->closeDialog(QString());
        m_window->setPageIndex(0);
    }

private:
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowBrowser)
#include "tst_mainwindow_browser.moc"
