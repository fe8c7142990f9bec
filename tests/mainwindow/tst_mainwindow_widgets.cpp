/*
 * Drives one real CKVMainWindow, built in initTestCase and kept until cleanup, through its
 * tooltip, file menu, message box and dialog pages. The file menu blocks inside showFileMenu(), so
 * a test first queues a zero-delay timer; it fires in the menu's own event loop, works on the
 * active popup, and the test goes on once the menu has closed. Tests that expect a dialog first
 * call closeDialog() with an empty name, so that a page left open earlier cannot satisfy their
 * checks. Results that arrive through the event loop are awaited with the QTRY macros.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"
#include "ui/KVTooltip.h"
#include "ui/ZqImage.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QQuickWidget>
#include <QTimer>
#include <QtTest>

// The shared widgets as the window drives them.
class TestMainWindowWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->setGeometry(0, 0, 1600, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        // The window goes before the program it was built on, the reverse of the start order.
        delete m_window;
        mwtest::stopProgram();
    }

    void tooltipShowsAndComesBackAfterClosing()
    {
        m_window->showTooltip(QPoint(40, 50), QStringLiteral("Brush"), QStringLiteral("B"), QStringLiteral("head"));
        // A QPointer turns null by itself when the widget is deleted, which is what the closing
        // step below waits for; a plain pointer would dangle.
        QPointer<CKVTooltip> tip = m_window->findChild<CKVTooltip *>();
        QVERIFY(tip);
        QVERIFY(tip->isVisible());
        QCOMPARE(tip->pos(), QPoint(40, 50));
        QCOMPARE(tip->mainLabel()->text(), QStringLiteral("Brush"));
        QCOMPARE(tip->headerLabel()->text(), QStringLiteral("head"));
        // Hiding keeps the widget alive, so the same pointer can still be asked for its state.
        m_window->hideTooltip();
        QVERIFY(tip->isHidden());

        // Closed by the user, it is gone; the next request makes a new one.
        tip->close();
        // The deletion may be deferred to the event loop, so it is awaited rather than checked at
        // once.
        QTRY_VERIFY(tip.isNull());
        // Hiding with no tooltip left must neither touch the deleted one nor spoil the next
        // request.
        m_window->hideTooltip();
        m_window->showTooltip(QPoint(5, 6), QStringLiteral("Eraser"));
        tip = m_window->findChild<CKVTooltip *>();
        QVERIFY(tip);
        QCOMPARE(tip->mainLabel()->text(), QStringLiteral("Eraser"));
        // This request gave just a position and a title, so no addition text may carry over from
        // the first tooltip.
        QVERIFY(tip->additionLabel()->text().isEmpty());
        m_window->hideTooltip();
    }

    // The menu runs modally under the header bar and is gone when it closes.
    void fileMenuRunsAndCloses()
    {
        QStringList texts;
        QPoint shownAt;
        // The lambda writes to locals by reference, which works because showFileMenu() does not
        // return before the menu closes. Without an active popup it leaves them untouched, and the
        // size check below fails.
        QTimer::singleShot(0, this, [&] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // The position has to be read while the menu is open, since the menu is gone
            // afterwards.
            shownAt = menu->pos();
            for (QAction *action : menu->actions()) {
                // Separators are not counted, so the 16 below are real entries.
                if (action->isSeparator())
                    continue;
                texts << action->text();
            }
            menu->close();
        });
        m_window->showFileMenu();
        QCOMPARE(texts.size(), 16);
        QCOMPARE(texts.first(), QStringLiteral("New"));
        // A null QPoint is (0, 0): this proves both that the timer found the menu and that it was
        // not placed at the origin.
        QVERIFY(!shownAt.isNull());

        QTRY_VERIFY(!m_window->findChild<QMenu *>());
    }

    // Menu entries of services still to come say so on screen, not only in the log.
    void serviceEntriesSaySoOnScreen_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("text");
        QTest::newRow("layer menu: AI picture from picture") << "notifyClickPicMakePicBtn"
                                                             << "AI picture from picture is not available yet.";
        QTest::newRow("layer menu: AI line art colouring") << "notifyClickLineArtColorBtn"
                                                           << "AI line art colouring is not available yet.";
    }
    void serviceEntriesSaySoOnScreen()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        // hasVisibleDialog() does not say which dialog is open, so the test must start with none
        // for the later wait to mean anything.
        m_window->closeDialog(QString());
        QVERIFY(!m_window->hasVisibleDialog());
        // The prefix selects the route: a "notify" name is run as a canvas menu command, other
        // text is looked up among the file menu's entries.
        if (entry.startsWith(QLatin1String("notify"))) {
            m_window->runCanvasMenuCommand(entry);
        } else {
            QTimer::singleShot(0, this, [&] {
                QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
                if (!menu)
                    return;
                for (QAction *action : menu->actions()) {
                    if (action->text() == entry)
                        menu->setActiveAction(action);
                }
                QTest::keyClick(menu, Qt::Key_Return);
            });
            m_window->showFileMenu();
        }
        QTRY_VERIFY(m_window->hasVisibleDialog());
        // The text is compared with the parameters the window holds for its message box, so no QML
        // item has to be searched for.
        QCOMPARE(m_window->getMessageboxParam().value(QStringLiteral("text")).toString(), text);
        // Only the message: no empty window-sized dialog layer is left behind.
        QVERIFY(!m_window->dialogContainer(QStringLiteral("KvExifInfo.qml")));
        m_window->closeDialog(QString());
    }

    // The cloud space waits behind the login page; cancelling it opens nothing.
    void cloudSpaceEntryAsksForALogin()
    {
        m_window->closeDialog(QString());
        const QString login = QStringLiteral("KvLoginDlg.qml");
        bool asked = false;
        QTimer::singleShot(0, this, [] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (action->text() == QLatin1String("Upload to cloud space"))
                    menu->setActiveAction(action);
            }
            // Return triggers the entry made active above and closes the menu, as a user's key
            // press would, which lets showFileMenu() go on.
            QTest::keyClick(menu, Qt::Key_Return);
        });
        // The login page runs in its own wait: answer it from there.
        QTimer watch;
        // The login page appears at some point after the menu closes, so it is polled for every 20
        // ms; a single shot could fire before it exists.
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget *page = m_window->dialogContainer(login);
            if (!page || !page->isVisible())
                return;
            asked = true;
            // Stopped before the page is answered, so that a later tick cannot answer it a second
            // time.
            watch.stop();
            m_window->closeDialog(login, {{QStringLiteral("modal_result"), QStringLiteral("cancel")}});
        });
        watch.start();
        m_window->showFileMenu();
        // A menu without the entry, or a page that never shows, leaves the flag false and ends
        // here as a timeout.
        QTRY_VERIFY(asked);
        QTRY_VERIFY(!m_window->hasVisibleDialog());
    }

    // File info, Settings, Print, Share and Upload to album open their pages over the window.
    void fileMenuOpensPages_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("page");
        // The first value must equal the action's text exactly; the second is the QML file name
        // under which the window finds the dialog.
        QTest::newRow("file info") << "File info" << "KvExifInfo.qml";
        QTest::newRow("settings") << "Settings" << "KvSetup.qml";
        QTest::newRow("print") << "Print" << "KvPrint.qml";
        QTest::newRow("share") << "Share" << "KvShareImage.qml";
        QTest::newRow("upload to album") << "Upload to album" << "KvUploadToAlbum.qml";
    }
    void fileMenuOpensPages()
    {
        QFETCH(QString, entry);
        QFETCH(QString, page);
        m_window->closeDialog(QString());
        QTimer::singleShot(0, this, [&] {
            QMenu *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction *action : menu->actions()) {
                if (action->text() == entry)
                    menu->setActiveAction(action);
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        m_window->showFileMenu();
        // The view is awaited on its own because the next line dereferences it.
        QTRY_VERIFY(m_window->dialogView(page));
        // Ready means that the QML file was loaded and instantiated; a page with a QML error ends
        // in Error and fails here.
        QTRY_COMPARE(m_window->dialogView(page)->status(), QQuickWidget::Ready);
        QVERIFY(m_window->dialogContainer(page)->isVisible());
        m_window->closeDialog(QString());
    }

    // Image views read through the window's loader, which knows the "CodeImg" rows too.
    void imageViewUsesTheWindowLoader()
    {
        ZqImage item;
        item.setSource(QStringLiteral("qrc:/images/no-such-picture.png"));
        // A source that cannot be read must give a null image, not a leftover or placeholder
        // picture.
        QVERIFY(item.image().isNull());
        QImage picture(12, 8, QImage::Format_ARGB32);
        picture.fill(Qt::green);
        const QString path = QDir(QDir::tempPath()).filePath(QStringLiteral("zqimage-window.png"));
        QVERIFY(picture.save(path));
        // The source is passed as text, so the local path is turned into a file URL first; the 12
        // by 8 size then shows that this very file was read.
        item.setSource(QUrl::fromLocalFile(path).toString());
        QCOMPARE(item.image().size(), QSize(12, 8));
        QFile::remove(path);
    }

private:
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowWidgets)
#include "tst_mainwindow_widgets.moc"
