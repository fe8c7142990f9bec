#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IKvPage.h>

#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

// The edit page's listeners of the online features that asked for a picture:
// once it is opened, the feature takes over on it, after the load is done.
class TestMainWindowOnlineFollowUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        QVERIFY(m_folder.isValid());
        QImage picture(240, 180, QImage::Format_RGB32);
        picture.fill(QColor(30, 30, 30));
        const QString path = m_folder.file(QStringLiteral("seal.png"));
        QVERIFY(picture.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_window->resize(1400, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->setPageIndex(1);
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        QTRY_VERIFY((m_followUp = root->findChild<QQuickItem *>(QStringLiteral("onlineFollowUp"))));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // The seal opens the black-and-white settings on the picture; the cut-out
    // and the sky ask for their online mask (nothing is selected here, so no
    // picture leaves); super resolution leaves its page to the start-up action
    // that asked for it, smart beauty opens on the selected picture.
    void featureTakesOver_data()
    {
        QTest::addColumn<QString>("feature");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("page"); // the page shown, "" none
        QTest::newRow("seal") << "BuckleSeal" << "binarization" << "KvBinarizationSetting.qml";
        QTest::newRow("figure") << "BuckleFigure" << "ai_main_body" << "";
        QTest::newRow("sky") << "SplitTheSky" << "ai_sky_seg" << "";
        QTest::newRow("super resolution") << "SuperResolution" << "super_points" << "";
        // Nothing is selected here, so the beauty page stays closed.
        QTest::newRow("smart beauty") << "SmartBeauty" << "smart_beauty" << "";
    }
    void featureTakesOver()
    {
        QFETCH(QString, feature);
        QFETCH(QString, step);
        QFETCH(QString, page);
        if (IKvPage *current = m_window->getCurrentPage())
            current->clearSelection();
        m_followUp->setProperty("lastStep", QString());
        if (feature == QLatin1String("BuckleSeal"))
            emit m_window->notifyShowBinarization();
        else if (feature == QLatin1String("SuperResolution"))
            emit m_window->notifyShowOnlineSuperPoints();
        else if (feature == QLatin1String("SmartBeauty"))
            emit m_window->notifyShowSmartBeauty();
        else
            emit m_window->notifyShowOnlineCutout(feature);
        // Nothing runs inside the emit: the load that emits it finishes first.
        QCOMPARE(m_followUp->property("lastStep").toString(), QString());
        QTRY_COMPARE(m_followUp->property("lastStep").toString(), step);
        if (!page.isEmpty()) {
            QTRY_VERIFY(m_window->dialogView(page));
            m_window->closeDialog(page, {{QStringLiteral("modal_result"), QStringLiteral("cancel")}});
        }
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    QQuickItem *m_followUp = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowOnlineFollowUp)
#include "tst_mainwindow_onlinefollowup.moc"
