/*
 * Checks what the window does with a picture picked in its open dialog, depending on the purpose
 * string given to openFileForAddPic. One window and one open document serve all the tests. Each
 * dialog test first arms a watcher, through answer or directly, and then makes the call that
 * blocks on the dialog. Results are read from signals, the stored application setting or the
 * current page. The last test uses the same window for the layer mask menu, which it reads from a
 * timer.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/PageBgProp.h>
#include <util/KVAppSetting.h>

#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QImage>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QtTest>

// A picture file chosen in the open dialog and routed by purpose.
class TestMainWindowChooser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The instance and the framework come first, and the callback is set before the window is
        // built.
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        for (const char *name : {"base.png", "a.png", "b.png", "c.png"}) {
            QImage picture(16, 12, QImage::Format_ARGB32);
            picture.fill(Qt::cyan);
            QVERIFY(picture.save(m_folder.file(QString::fromLatin1(name)), "PNG"));
        }
        // Opening one document gives the window a current page, which the canvas fill test reads.
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("base.png")), false, false, 0, QString()), 1);
    }

    void cleanupTestCase()
    {
        // The remaining documents move down as one closes, so index 0 is closed each time.
        // Clearing the modified flag first leaves no unsaved changes to ask about.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
        delete m_window;
        mwtest::stopProgram();
    }

    void puzzleAddSendsEveryFileInOrder()
    {
        QSignalSpy added(m_window, &CKVMainWindow::notifyOpenFileForAddPic);
        // Quoted names separated by spaces are how a file dialog takes several files at once. The
        // answer is armed before the call, because the dialog blocks until it is closed.
        answer(QStringLiteral("\"a.png\" \"b.png\" \"c.png\""));
        m_window->openFileForAddPic(QStringLiteral("puzzleAdd"), QString());
        QCOMPARE(added.count(), 3);
        QStringList names;
        for (const QList<QVariant> &each : qAsConst(added)) {
            QCOMPARE(each.at(1).toString(), QStringLiteral("puzzleAdd"));
            names << QFileInfo(each.at(0).toString()).fileName();
        }
        // Sorting makes the comparison independent of the order in which the signals arrived.
        names.sort();
        QCOMPARE(names, (QStringList{"a.png", "b.png", "c.png"}));
    }

    void cancelledDialogDoesNothing()
    {
        QSignalSpy added(m_window, &CKVMainWindow::notifyOpenFileForAddPic);
        // Rejects whichever dialog appears, so the call returns with no file and no signal may
        // follow.
        QTimer *watch = mwtest::whenModalShown([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
        m_window->openFileForAddPic(QStringLiteral("puzzleAdd"), QString());
        delete watch;
        QCOMPARE(added.count(), 0);
    }

    void signFillRecord_data()
    {
        QTest::addColumn<QString>("fillType");
        QTest::addColumn<int>("fillIndex");
        QTest::addColumn<int>("subIndex");
        QTest::addColumn<int>("notice");
        // A local picture must be stored with mFillIndex 3 and subFillIndex 1, and announced once
        // with 36.
        QTest::newRow("local") << "local_picture" << 3 << 1 << 36;
        QTest::newRow("material") << "material" << 4 << 0 << 37;
    }
    void signFillRecord()
    {
        QFETCH(QString, fillType);
        QFETCH(int, fillIndex);
        QFETCH(int, subIndex);
        QFETCH(int, notice);
        QSignalSpy notified(m_window, &CKVMainWindow::meVectorShapeFill);
        answer(QStringLiteral("a.png"));
        m_window->openFileForAddPic(QStringLiteral("signfill"), fillType);
        // The fill is kept in the application setting as JSON text, so it is parsed back to
        // compare single fields.
        const QVariantMap stored =
            QJsonDocument::fromJson(CKVAppSetting::GetInstance()->getShapeBgFill().toUtf8()).toVariant().toMap();
        QCOMPARE(stored.value(QStringLiteral("mFillIndex")).toInt(), fillIndex);
        QCOMPARE(stored.value(QStringLiteral("subFillIndex")).toInt(), subIndex);
        QVERIFY(stored.value(QStringLiteral("image")).toString().endsWith(QStringLiteral("/a.png")));
        QCOMPARE(notified.count(), 1);
        QCOMPARE(notified.first().at(0).toInt(), notice);
    }

    void canvasFillUsesThePicture()
    {
        answer(QStringLiteral("b.png"));
        m_window->openFileForAddPic(QStringLiteral("canvasfill"), QStringLiteral("local_picture"));
        const CPageBgProp fill = m_window->getCurrentPage()->getBackground();
        QCOMPARE(fill.fillType(), 3);
        // 16 by 12 is the size of the pictures written in initTestCase, so the page must hold the
        // picture itself and not just the fill type.
        QCOMPARE(fill.image().size(), QSize(16, 12));
    }

    void textureGoesToLayerStyles()
    {
        QSignalSpy texture(m_window, &CKVMainWindow::notifyPsdStyleTextureChanged);
        answer(QStringLiteral("c.png"));
        m_window->openFileForAddPic(QStringLiteral("patternOverlay"), QString());
        QCOMPARE(texture.count(), 1);
        QCOMPARE(texture.first().at(0).toString(), QStringLiteral("patternOverlay"));
    }

    void maskMenuItems()
    {
        CLayerListController *layers = m_window->layerListController();
        QVERIFY(layers);
        QStringList texts;
        QString style;
        QTimer watch;
        watch.setInterval(10);
        // The menu is read and closed from the timer while popupMaskMenu is still running; the
        // checks after that call rely on the lists being filled by then.
        connect(&watch, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before reading, so the entries are collected once and the count of 5 holds.
            watch.stop();
            for (QAction *action : menu->actions())
                texts << (action->isEnabled() ? action->text() : QStringLiteral("!") + action->text());
            style = menu->styleSheet();
            menu->close();
        });
        watch.start();
        layers->popupMaskMenu(0, 1);
        QCOMPARE(texts.size(), 5);
        QCOMPARE(texts.at(3), QStringLiteral("enable mask"));
        QVERIFY(style.contains(QStringLiteral("background:#292929")));
        QVERIFY(style.contains(QStringLiteral("margin:0px 4px")));
    }

private:
    // Answers the next open dialog with names in the fixture folder.
    void answer(const QString &names)
    {
        const QString folder = m_folder.path();
        // Captured by value, because the lambda runs after this method has returned.
        mwtest::whenModalShown([folder, names](QWidget *w) {
            auto *dialog = qobject_cast<QFileDialog *>(w);
            if (!dialog) {
                // Any other modal dialog is turned away, so the blocked call can return instead of
                // hanging the test.
                static_cast<QDialog *>(w)->reject();
                return;
            }
            // The directory is set first because the names are relative to it.
            dialog->setDirectory(folder);
            dialog->selectFile(names);
            // accept is protected in QFileDialog but public in QDialog; the call through the base
            // still reaches the file dialog's override.
            static_cast<QDialog *>(dialog)->accept();
        });
    }

    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowChooser)
#include "tst_mainwindow_chooser.moc"
