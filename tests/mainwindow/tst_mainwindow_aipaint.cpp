/*
 * Feeds hand-built JSON replies straight to the main window's handlers and checks what they leave
 * behind: files on disk, objects on the page, the text of a message box and the controller's
 * label. One window and one document, opened from a saved white picture, serve the whole class, so
 * object counts are compared with a count taken at the start of the same test.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "ai/AIGCController.h"
#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

// The window's side of AI generation: generated pictures land on the page
// under the first free "AI_<n>" name, failures are told, and cut-out results
// go to the generation controller only while it waits for one.
class TestMainWindowAIPaint : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IDocument *m_document = nullptr;
    // The entry point's object factory makes the picture objects.
    CKvCallback m_callback;
    QTemporaryDir m_folder;

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QImage canvas(400, 300, QImage::Format_RGB32);
        canvas.fill(Qt::white);
        const QString path = m_folder.filePath("canvas.png");
        QVERIFY(canvas.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_document = m_window->documentAt(0);
        QVERIFY(m_document);
    }

    void cleanupTestCase()
    {
        delete m_window;
        // The callback is a member of this object, so the framework lets go of it before the
        // program stops, but only after the window is deleted.
        m_framework->setObjectCallback(nullptr);
        mwtest::stopProgram();
    }

    void generatedPictureLandsRenamed()
    {
        QTemporaryDir folder;
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkGreen);
        // AI_0.png occupies the first name, so download.png has to end up as AI_1.png and its old
        // name has to vanish.
        QVERIFY(picture.save(folder.filePath("AI_0.png")));
        QVERIFY(picture.save(folder.filePath("download.png")));
        IKvPage *page = m_document->getCurrentPage();
        const int before = page->getAllObjects().size();
        m_window->onReplyGenerateImg(0, QJsonObject{{"strResultFile", folder.filePath("download.png")}});
        QVERIFY(QFileInfo::exists(folder.filePath("AI_1.png")));
        QVERIFY(!QFileInfo::exists(folder.filePath("download.png")));
        QCOMPARE(page->getAllObjects().size(), before + 1);
        // One undo step must take the picture off again, which also leaves the shared page as it
        // was found.
        m_framework->undo();
        QCOMPARE(page->getAllObjects().size(), before);
    }

    void failureIsTold()
    {
        QString shown;
        // Set up before the reply is delivered, since the modal box holds up that call until it is
        // closed.
        mwtest::whenModalShown([&](QWidget *box) {
            for (QLabel *label : box->findChildren<QLabel *>())
                shown += label->text();
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        m_window->onReplyGenerateImg(5, QJsonObject{{"message", "The painter is busy"}});
        QVERIFY2(shown.contains("The painter is busy"), qPrintable(shown));
    }

    // A cut-out result nobody waits for changes nothing; a failed one while
    // the controller waits only ends the wait.
    void cutOutResults()
    {
        CAIGCController *ai = CKVAppInstance::GetInstance()->getAIGCController();
        QVERIFY(ai);
        IKvPage *page = m_document->getCurrentPage();
        const int before = page->getAllObjects().size();
        m_window->onImageUserProcessResult(2, 0, QJsonObject{{"strResultFile", "/nonexistent.png"}});
        QCOMPARE(ai->mattingLabel(), QStringLiteral("init"));
        // With this label the controller counts as waiting; the -1 result must bring it back to
        // "init".
        ai->setMattingLabel(QStringLiteral("Constituency"));
        m_window->onImageUserProcessResult(2, -1, QJsonObject());
        QCOMPARE(ai->mattingLabel(), QStringLiteral("init"));
        // The count was taken ahead of both results, so this covers the unawaited success and the
        // awaited failure.
        QCOMPARE(page->getAllObjects().size(), before);
    }
};

VMC_TEST_CLASS(TestMainWindowAIPaint)

#include "tst_mainwindow_aipaint.moc"
