#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"
#include "vpfront/KVAnimatedController.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>

#include <QLabel>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

// The costume panel a canvas view lays along its bottom, and the AI entries
// of the canvas selection menu: the fill entries cannot run in this version,
// the cut-out needs a region.
class TestMainWindowAnimated : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    IDocument *m_document = nullptr;
    CKVGraphicsView *m_view = nullptr;

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->setGeometry(0, 0, 1600, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_view = m_window->createGraphicsView(m_document);
        QVERIFY(m_view);
        m_window->setPageIndex(1);
    }

    void cleanup()
    {
        m_framework->closeDocument(m_document);
    }

    // Built on the first show with the costume editor in its context, placed
    // along the bottom of the view, hidden and shown again, released by close.
    void portraitPanelAlongTheBottom()
    {
        mwtest::QmlMessageCatcher qmlMessages;
        m_view->setPortraitPanelVisible(false);
        QVERIFY(!m_view->portraitPanel());
        m_view->resize(900, 600);
        m_view->setPortraitPanelVisible(true);
        QQuickWidget *panel = m_view->portraitPanel();
        QVERIFY(panel);
        QCOMPARE(panel->status(), QQuickWidget::Ready);
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->rootContext()->contextProperty(QStringLiteral("animatedController")).value<QObject *>(),
                 static_cast<QObject *>(CKVAppInstance::GetInstance()->getAnimatedController()));
        QVERIFY(!panel->rootContext()->contextProperty(QStringLiteral("appMainWindow")).isValid());

        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const double w = setting->getObjectWidthRatio();
        const double h = setting->getObjectHeightRatio();
        QCOMPARE(panel->geometry(), QRect(int(w * 27), 600 - int(h * 131) - int(h * 27), 900 - int(w * 54), int(h * 131)));
        m_view->resize(1000, 700);
        QTRY_COMPARE(panel->geometry().bottom(), 700 - int(h * 27) - 1);
        QCOMPARE(panel->width(), 1000 - int(w * 54));

        // The costume editor's commands are offered.
        for (const char *name : {"portraitPlayButton", "portraitNewButton", "portraitExportButton"}) {
            QQuickItem *button = panel->rootObject()->findChild<QQuickItem *>(QLatin1String(name));
            QVERIFY(button);
            QVERIFY(button->isEnabled());
        }

        m_view->setPortraitPanelVisible(false);
        QVERIFY(!panel->isVisible());
        m_view->setPortraitPanelVisible(true);
        QCOMPARE(m_view->portraitPanel(), panel);
        // Nothing selected on the page: the window hides the panel.
        m_window->checkAndHideVPPortrait();
        QVERIFY(!panel->isVisible());
        m_view->closePortraitPanel();
        QVERIFY(!m_view->portraitPanel());
        QVERIFY2(qmlMessages.messages().isEmpty(), qPrintable(qmlMessages.messages().join(QLatin1Char('\n'))));
    }

    // A chosen AI entry tells the user why nothing was sent.
    void aiEntryTellsWhyNothingHappens_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("reason");
        QTest::newRow("erasure") << "AIIntelligentErasure" << "nothing was sent";
        QTest::newRow("replacement") << "AISmartReplacement" << "nothing was sent";
        QTest::newRow("matting without a region") << "AIIntelligentMatting" << "Select a larger region";
    }

    void aiEntryTellsWhyNothingHappens()
    {
        QFETCH(QString, action);
        QFETCH(QString, reason);
        QString shown;
        mwtest::whenModalShown([&](QWidget *box) {
            QStringList texts;
            for (QLabel *label : box->findChildren<QLabel *>())
                texts.append(label->text());
            shown = texts.join(QLatin1Char('\n'));
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        emit m_view->aiActionRequested(action);
        QVERIFY2(shown.contains(reason), qPrintable(shown));
    }

    // Grouping AI results needs a page; a shortcut without layers does nothing,
    // while the AI task's own call prepares an empty group for its pictures.
    void aiGroupNeedsAPage()
    {
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        const int before = page->getAllObjects().size();
        m_window->doCreateAIGCGroup(0, true);
        QCOMPARE(page->getAllObjects().size(), before);
        m_window->doCreateAIGCGroup(0, false);
        QCOMPARE(page->getAllObjects().size(), before + 1);
        m_framework->closeDocument(m_document);
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(nullptr);
        m_window->doCreateAIGCGroup(2, false);
        m_framework->setCurrentDocument(m_document);
    }
};

VMC_TEST_CLASS(TestMainWindowAnimated)

#include "tst_mainwindow_animated.moc"
