#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsItem>
#include <QtTest>

class TestMainWindowXvfbScribble : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        QVERIFY(mwtest::startPictureWindow(m_framework, &m_callback, m_window, m_folder));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // A drag with the pen leaves one freehand scribble along the drag.
    void penDragDrawsAScribble()
    {
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible() && view->viewport()->width() > 50);
        page->clearSelection();
        m_window->setPenParameter({{"type", "pen"}, {"pen_color", "#ffc00000"}, {"pen_width", 6}});
        QCOMPARE(m_framework->getOperationCode(), 100);

        const QRectF area = page->getRect();
        const QPointF from(area.left() + area.width() / 4, area.center().y());
        const QPointF to(area.left() + area.width() * 3 / 4, area.center().y() + area.height() / 8);
        QVERIFY(mwtest::xdotoolDrag(view, from, to, 10));

        auto scribble = [&]() -> CKVRootObject * {
            for (CKVRootObject *obj : page->getAllObjects()) {
                if (obj->GetType() == OT_SCRIBBLE && obj->isCreateFinished())
                    return obj;
            }
            return nullptr;
        };
        QTRY_VERIFY_WITH_TIMEOUT(scribble() != nullptr, 5000);
        CKVRootObject *obj = scribble();
        const QRectF drawn = dynamic_cast<QGraphicsItem *>(obj)->mapRectToScene(obj->getClientRect());
        QVERIFY2(drawn.width() > (to.x() - from.x()) * 0.6, qPrintable(QString::number(drawn.width())));
        QCOMPARE(obj->getMyPen().color(), QColor(0xc0, 0, 0));
        m_framework->setOperationCode(91, true, 0);
    }

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbScribble)

#include "tst_mainwindow_xvfb_scribble.moc"
