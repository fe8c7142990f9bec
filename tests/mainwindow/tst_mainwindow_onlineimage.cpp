/*
 * Runs the window's handling of two online image features without any service: the test itself
 * plays the service's answer or closes the page that would have sent the request. Both tests share
 * one window and the 400 x 300 picture opened in initTestCase. The beauty test edits that picture
 * and undoes the edit; the super resolution test opens its own file and closes documents from the
 * end until the count is back where it began.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QElapsedTimer>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

// The window's side of super resolution and smart beauty: the super
// resolution page ends a start-up wait when it closes without a request, and
// an accepted smart beauty result replaces the picture as one undo step.
class TestMainWindowOnlineImage : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Taken once from index 0; the later test closes only documents beyond its starting count, so
    // the pointer stays usable for the whole run.
    IDocument *m_document = nullptr;
    CKvCallback m_callback;
    QTemporaryDir m_folder;

    IKvPage *page() { return m_document->getCurrentPage(); }
    // Returns what the window reports as selected, not the object it picked, so a null means
    // either an empty page or a selection that did not reach the window.
    CKVRootObject *selectPicture()
    {
        const QList<CKVRootObject *> objects = page()->getAllObjects(true);
        if (objects.isEmpty())
            return nullptr;
        page()->selectObject(objects.first());
        return m_window->getSelectedObject();
    }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QImage canvas(400, 300, QImage::Format_RGB32);
        canvas.fill(QColor(200, 160, 140));
        const QString path = m_folder.filePath("portrait.png");
        QVERIFY(canvas.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_document = m_window->documentAt(0);
        QVERIFY(m_document);
    }

    void cleanupTestCase()
    {
        delete m_window;
        // The callback is a member of this object, so it is detached before the program is
        // stopped, and after the window that may still use it is gone.
        m_framework->setObjectCallback(nullptr);
        mwtest::stopProgram();
    }

    void acceptedBeautyIsOneUndoStep()
    {
        CKVRootObject *picture = selectPicture();
        QVERIFY(picture);
        m_window->doOpenSmartBeautyWindow(0);
        QVERIFY(m_window->dialogContainer(QStringLiteral("KvOpenSmartBeautyDialog.qml")));
        const QString original = m_document->getProperty(QStringLiteral("BeautyOriginal")).toString();
        QCOMPARE(QImageReader(original).size(), QSize(400, 300));
        QCOMPARE(m_document->getProperty(QStringLiteral("BeautyOriginalFileW")).toInt(), 400);

        // The service answered at half the size: brought back before the dialog hears of it.
        QImage answer(200, 150, QImage::Format_RGB32);
        answer.fill(QColor(230, 190, 170));
        const QString result = m_folder.filePath("retouched.jpg");
        QVERIFY(answer.save(result));
        QSignalSpy replied(m_window, &CKVMainWindow::replyRetouchSkin);
        // Called directly in place of a network reply, which is why the spy can be checked on the
        // next line without waiting.
        m_window->onReplyRetouchSkin(0, QJsonObject{{"message", ""}, {"strResultFile", result}});
        QCOMPARE(replied.size(), 1);
        QCOMPARE(replied.at(0).at(2).toString(), result);
        // The same file is read again: 200 x 150 on disk has become 400 x 300 under an unchanged
        // path.
        QCOMPARE(QImageReader(result).size(), QSize(400, 300));
        QCOMPARE(m_document->getProperty(QStringLiteral("BeautyEffectFile")).toString(), result);

        const int steps = page()->undoStack()->count();
        m_window->replaceObjectImage(result);
        QCOMPARE(page()->undoStack()->count(), steps + 1);
        m_window->closeDialog(QStringLiteral("KvOpenSmartBeautyDialog.qml"));
        page()->undoStack()->undo();
        // Undo keeps the undone command in the stack, so count() would still be steps + 1; index()
        // is what moves back.
        QCOMPARE(page()->undoStack()->index(), steps);
    }

    // The start-up action opens the picture and the super resolution page for
    // it; the page closed without a request ends the wait at once.
    void superResolutionPageClosedEndsTheWait()
    {
        const QString picture = m_folder.filePath("small.png");
        QImage image(120, 90, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QVERIFY(image.save(picture));
        const int before = m_window->documentCount();
        const QString page = QStringLiteral("KvObjectSettingOnlineSuperPoints.qml");
        bool shown = false;
        QTimer closer;
        closer.setInterval(10);
        // processArgumentAction returns only after the wait is over, so the page has to be closed
        // from a timer running in its event loop.
        connect(&closer, &QTimer::timeout, this, [&] {
            if (!m_window->dialogContainer(page))
                return;
            shown = true;
            closer.stop();
            m_window->closeDialog(page, {{"modal_result", "cancel"}});
        });
        // Polling for the page starts only once a message box has been answered with Return.
        mwtest::whenModalShown([&](QWidget *box) {
            QTest::keyClick(box, Qt::Key_Return);
            closer.start();
        });
        QElapsedTimer took;
        took.start();
        QVERIFY(m_window->processArgumentAction({QStringLiteral("SuperResolution"), picture}));
        QVERIFY(shown);
        QVERIFY(!m_window->isProcessArgumentWait());
        QVERIFY(took.elapsed() < 60000);
        while (m_window->documentCount() > before) {
            m_window->documentAt(m_window->documentCount() - 1)->setModified(false);
            // Checking the result also keeps a refused close from repeating this loop forever.
            QCOMPARE(m_window->closeDocument(m_window->documentCount() - 1), 0);
        }
    }
};

VMC_TEST_CLASS(TestMainWindowOnlineImage)
#include "tst_mainwindow_onlineimage.moc"
