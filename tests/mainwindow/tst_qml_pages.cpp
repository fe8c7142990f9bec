// Every fixed dialog page through the real dialog host: it loads without a
// warning, each control the keyboard reaches has a name and Tab reaches it,
// and Escape cancels the pages that have a Cancel.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"

#include <QApplication>
#include <QQuickItem>
#include <QQuickWidget>
#include <QQuickWindow>
#include <QtTest>

namespace {

QString accessibleName(QQuickItem *item)
{
    for (QObject *child : item->children()) {
        if (qstrcmp(child->metaObject()->className(), "QQuickAccessibleAttached") == 0)
            return child->property("name").toString();
    }
    // Buttons and check boxes speak their text.
    if (item->inherits("QQuickAbstractButton"))
        return item->property("text").toString();
    return QString();
}

bool shown(QQuickItem *item)
{
    for (QQuickItem *up = item; up; up = up->parentItem()) {
        if (!up->isVisible() || !up->isEnabled() || up->opacity() <= 0.0)
            return false;
    }
    return true;
}

void collectFocusable(QQuickItem *item, QList<QQuickItem *> &out)
{
    if (item->activeFocusOnTab() && shown(item))
        out.append(item);
    for (QQuickItem *child : item->childItems())
        collectFocusable(child, out);
}

} // namespace

class TestQmlPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->resize(1280, 800);
        m_window->show();
        QApplication::setActiveWindow(m_window);
        QVERIFY(QTest::qWaitForWindowActive(m_window));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void cleanup()
    {
        m_window->closeDialog(QString());
        QCoreApplication::processEvents();
    }

    void page_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pageData");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("hasCancel");
        QTest::newRow("eps options") << "KvOpenEPSOption.qml" << "" << true << true;
        QTest::newRow("raw options") << "KvRawImageOpen.qml" << "" << true << true;
        QTest::newRow("busy page") << "KvProgressBar.qml" << "" << false << false;
        QTest::newRow("effect settings, blur") << "KvObjectSetting.qml" << "effectid=e-1-3" << false << true;
        QTest::newRow("effect settings, ripple") << "KvObjectSetting.qml" << "effectid=e-2-4" << false << true;
        QTest::newRow("effect settings, tint") << "KvObjectSetting.qml" << "effectid=f-1-2" << false << true;
        QTest::newRow("effect list") << "KvObjectEffectPanel.qml" << "" << false << true;
        QTest::newRow("filter list") << "KvObjectFilterPanel.qml" << "" << false << true;
        QTest::newRow("canvas size and turns") << "KvCanvasAdjustProcessPanel.qml" << "" << false << true;
        QTest::newRow("crop") << "KvCanvasCuttingProcessPanel.qml" << "" << false << true;
        QTest::newRow("free warp grid") << "KvObjectPhotoTransformPanel.qml" << "type=warp" << false << true;
        QTest::newRow("control-point warp") << "KvObjectPhotoTransformPanel.qml" << "type=control_warp" << false << true;
    }

    void page()
    {
        QFETCH(QString, name);
        QFETCH(QString, pageData);
        QFETCH(bool, modal);
        QFETCH(bool, hasCancel);
        mwtest::QmlMessageCatcher catcher;
        m_window->showDialog(name, pageData, modal, 100, 100, 560, 600);
        QQuickWidget *view = m_window->dialogView(name);
        QVERIFY(view);
        QCOMPARE(view->status(), QQuickWidget::Ready);

        QList<QQuickItem *> focusable;
        collectFocusable(view->rootObject(), focusable);
        for (QQuickItem *item : qAsConst(focusable))
            QVERIFY2(!accessibleName(item).isEmpty(), qPrintable(QString::fromLatin1(item->metaObject()->className())
                                                                 + QLatin1Char(' ') + item->objectName()));

        // Tab visits every control and comes back to the first.
        if (!focusable.isEmpty()) {
            view->setFocus(Qt::OtherFocusReason);
            focusable.first()->forceActiveFocus(Qt::TabFocusReason);
            QTRY_VERIFY_WITH_TIMEOUT(view->quickWindow()->activeFocusItem(), 5000);
            QSet<QQuickItem *> visited;
            for (int i = 0; i <= focusable.size(); ++i) {
                QQuickItem *now = view->quickWindow()->activeFocusItem();
                for (QQuickItem *item : qAsConst(focusable)) {
                    if (now == item || (now && item->isAncestorOf(now)))
                        visited.insert(item);
                }
                mwtest::pressKey(view, Qt::Key_Tab);
            }
            for (QQuickItem *item : qAsConst(focusable))
                QVERIFY2(visited.contains(item), qPrintable(accessibleName(item)));
        }

        QTimer::singleShot(0, m_window, [view] { mwtest::pressKey(view, Qt::Key_Escape); });
        if (hasCancel)
            QCOMPARE(m_window->waitDialogResult(name), QStringLiteral("cancel"));
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join(QLatin1Char('\n'))));
    }

private:
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestQmlPages)
#include "tst_qml_pages.moc"
