// Effect panels on a real window: the focus-blur panel opens at the top right
// with its handles on the picture, and dragging an outer handle reshapes the
// region; the radial-blur panel's centre follows a drag on the canvas; confirm
// keeps the effect and undo takes it back.

#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "imaging/ImageEffectWorker.h"
#include "imaging/ImageWorker.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/ToolParamBlock.h>
#include <kvobjects/GmicFilter.h>
#include <kvobjects/ImageObject.h>

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QQuickWidget>
#include <QtTest>

namespace {

// Handles pending events first, so that the latest repaint is on screen before the whole root
// window is captured. If import is missing or fails, there is no picture and the test goes on.
void screenshot(const QString &name)
{
    QCoreApplication::processEvents();
    const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                               ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                               : QDir::tempPath();
    const QString shot = QDir(folder).filePath(name);
    if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
        qInfo("screenshot: %s", qPrintable(shot));
}

} // namespace

// Both tests work on the picture opened and selected in initTestCase. The focus-blur test ends
// with an undo, so the radial-blur test starts from the original pixels. The radial-blur test
// replaces the document and sets m_picture to null, so a test added after it has to find its
// picture again.
class TestMainWindowXvfbEffects : public QObject
{
    Q_OBJECT

    QPoint screenAt(const QPointF &objectPoint)
    {
        // Takes a point in the picture's own size and scales it into the client rectangle. With a
        // size of 480 by 360 shown in a rectangle of 240 by 180, the point (240, 180) lands 120
        // right of and 90 below the rectangle's corner.
        const QRectF client = m_picture->getClientRect();
        const QSizeF size = m_picture->getSize();
        const QPointF item(client.left() + objectPoint.x() * client.width() / size.width(),
                           client.top() + objectPoint.y() * client.height() / size.height());
        auto *graphics = dynamic_cast<QGraphicsItem *>(m_picture);
        CKVGraphicsView *view = m_window->currentGraphicsView();
        // mapFromScene gives viewport coordinates, so the viewport, not the view, has to map them
        // to the screen.
        return view->viewport()->mapToGlobal(view->mapFromScene(graphics->mapToScene(item)));
    }

    bool drag(const QPointF &from, const QPointF &to)
    {
        // Both ends are fixed before the button goes down, so a picture or handle that changes
        // during the drag does not bend the path.
        const QPoint a = screenAt(from), b = screenAt(to);
        QStringList steps{QStringLiteral("mousemove"), QString::number(a.x()), QString::number(a.y()),
                          QStringLiteral("mousedown"), QStringLiteral("1")};
        // Six even moves with the button held make this a drag and not a jump. For a distance of
        // 60 pixels they are 10 apart, and the last one lands exactly on the end point.
        for (int i = 1; i <= 6; ++i) {
            const QPoint p = a + (b - a) * i / 6;
            steps << QStringLiteral("mousemove") << QString::number(p.x()) << QString::number(p.y());
        }
        steps << QStringLiteral("mouseup") << QStringLiteral("1");
        // The whole gesture is one xdotool run, so press, moves and release stay together.
        return mwtest::xdotool(steps);
    }

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        // Installed on the application, the filter lets the window see events meant for other
        // objects too. Qt drops it when the window is deleted.
        qApp->installEventFilter(m_window);
        // A picture with detail, so that blur shows.
        QImage photo(480, 360, QImage::Format_RGB32);
        QPainter p(&photo);
        // A checkerboard of 40 by 30 squares, 12 pixels each. The parity of (x + y) / 12 picks the
        // colour: (0, 0) gives 0 and blue, (12, 0) gives 1 and red, so neighbours always differ
        // and there are edges everywhere for a blur to soften.
        for (int y = 0; y < 360; y += 12)
            for (int x = 0; x < 480; x += 12)
                p.fillRect(x, y, 12, 12, ((x + y) / 12) % 2 ? QColor(230, 60, 40) : QColor(30, 160, 220));
        // Painting must be finished before the image is written to disk.
        p.end();
        const QString path = m_folder.file(QStringLiteral("photo.png"));
        QVERIFY(photo.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_window->resize(1600, 1000);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->setPageIndex(1);
        m_window->activateWindow();
        // The mouse events come from outside the program, so the window must really be the active
        // one before the tests begin.
        QTRY_VERIFY(m_window->isActiveWindow());
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                m_picture = dynamic_cast<CImageObject *>(obj);
        }
        QVERIFY(m_picture);
        page->selectObject(m_picture);
        m_window->setCurrentObject(m_picture);
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void focusBlurHandles()
    {
        // Kept as the reference for the confirm, undo and redo checks below.
        const QImage before = m_picture->getImage();
        m_window->showSpecialEffectWithAnchorPoint(QStringLiteral("e-d-3"));
        QQuickWidget *panel = m_window->dialogView(QStringLiteral("KvObjectSettingEffectFocusBlur.qml"));
        QVERIFY(panel);
        // rootObject can be used only once the QML source has loaded.
        QTRY_VERIFY(panel->status() == QQuickWidget::Ready);
        // The panel sits at the top right of the window.
        QVERIFY(panel->parentWidget()->geometry().right() <= m_window->width());
        // Together with the check above: the panel's left edge is in the right half and its right
        // edge does not leave the window.
        QVERIFY(panel->parentWidget()->geometry().left() > m_window->width() / 2);
        // The panel's first preview makes the handles.
        QTRY_VERIFY(m_picture->getObjectData()->focusBlur != nullptr);
        FocusBlurHandleRecord *record = m_picture->getObjectData()->focusBlur;
        // Copied as a number, because the record is changed in place when the handles move.
        // Entries 10 and 11 are used as the x and y of the outer left handle.
        const int leftBefore = record->points[10];
        screenshot(QStringLiteral("velmoracode-focus-blur.png"));
        // Outer left handle dragged outwards (the panel covers the right one): the
        // panel reshapes the region and previews, which moves the handles.
        QVERIFY(drag(QPointF(record->points[10], record->points[11]), QPointF(record->points[10] - 40, record->points[11])));
        // The drag aims 40 to the left but only more than 10 is asked for, as the panel recomputes
        // the handles. A handle that starts at 100 has to end below 90.
        QTRY_VERIFY_WITH_TIMEOUT(record->points[10] < leftBefore - 10, 5000);
        screenshot(QStringLiteral("velmoracode-focus-blur-dragged.png"));
        QMetaObject::invokeMethod(panel->rootObject(), "requestConfirm");
        // Either outcome counts as closed: the view is gone, or it is still there but hidden.
        QTRY_VERIFY(!m_window->dialogView(QStringLiteral("KvObjectSettingEffectFocusBlur.qml"))
                    || !m_window->dialogView(QStringLiteral("KvObjectSettingEffectFocusBlur.qml"))->isVisible());
        QTRY_VERIFY(m_picture->getImage() != before);
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("eventTransparent")), QStringLiteral("enable"));
        m_window->undo();
        // Images of different formats never compare equal, so both sides are brought to RGB32
        // first.
        QTRY_COMPARE(m_picture->getImage().convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
        m_window->redo();
        // Redo has to bring the effect back; the undo after it leaves the original pixels for the
        // next test.
        QTRY_VERIFY(m_picture->getImage() != before);
        m_window->undo();
    }

    void radialBlurCentre()
    {
        // Skips this test alone; the focus-blur test does not ask for the filter.
        if (!GmicFilter::isCommandAvailable(QStringLiteral("fx_blur_angular")))
            QSKIP("the G'MIC library is not installed");
        m_window->showSpecialEffectWithAnchorPoint(QStringLiteral("e-d-4"));
        QQuickWidget *panel = m_window->dialogView(QStringLiteral("KvObjectRadialBlur.qml"));
        QVERIFY(panel);
        QTRY_VERIFY(panel->status() == QQuickWidget::Ready);
        // A reference into the framework's parameter block, not a copy, so the later reads of its
        // name see what the panel has since written.
        ToolParamBlock::GmicPainter &painter = m_framework->getToolParamBlock().gmic;
        QTRY_COMPARE(painter.name, QStringLiteral("fx_blur_angular"));
        // The centre starts in the middle of the picture: half of 480 is 240 and half of 360 is
        // 180.
        QCOMPARE(QPointF(painter.centreX, painter.centreY), QPointF(240, 180));
        QVERIFY(drag(QPointF(240, 180), QPointF(120, 90)));
        // The panel holds the centre in percent: 120 of 480 and 90 of 360 are both 25. A margin of
        // 2 allows for the rounding to whole screen pixels.
        QTRY_VERIFY(std::abs(panel->rootObject()->property("centreX").toDouble() - 25) < 2);
        QTRY_VERIFY(std::abs(panel->rootObject()->property("centreY").toDouble() - 25) < 2);
        screenshot(QStringLiteral("velmoracode-radial-blur.png"));
        const QImage before = m_picture->getImage();
        QMetaObject::invokeMethod(panel->rootObject(), "requestConfirm");
        QTRY_VERIFY_WITH_TIMEOUT(m_picture->getImage() != before, 20000);
        // Confirming also clears the filter's name in the parameter block, so no filter stays set
        // there.
        QVERIFY(painter.name.isEmpty());
        screenshot(QStringLiteral("velmoracode-radial-blur-confirmed.png"));

        // Saved as .qwd and opened again, the blurred pixels remain.
        const QImage blurred = m_picture->getImage().convertToFormat(QImage::Format_RGB32);
        const QString target = m_folder.file(QStringLiteral("blurred.qwd"));
        // Stands in for the file dialog: it returns the path and sets the chosen file type through
        // the pointer. It captures the local path by reference, so it is removed right after the
        // save.
        CKVMainWindow::setSaveFileDialogHook([&](const QString &, const QString &, const QString &, QString *selected) {
            *selected = QStringLiteral("Brumelle File (*.qwd)");
            return target;
        });
        QVERIFY(m_window->doSaveAsDocument());
        CKVMainWindow::setSaveFileDialogHook({});
        QVERIFY(QFile::exists(target));
        // The pointer leads into the document that is about to be closed, so it is cleared before
        // it can dangle.
        m_picture = nullptr;
        QCOMPARE(m_window->closeDocument(0), 0);
        QCOMPARE(m_window->openDocumentImpl(target, false, false, 0, QString()), 1);
        CKVRootObject *again = nullptr;
        for (CKVRootObject *obj : m_window->documentAt(0)->getCurrentPage()->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                again = obj;
        }
        QVERIFY(again);
        // Every pixel must match, so any loss on the way through the file would fail here.
        QCOMPARE(again->getImage().convertToFormat(QImage::Format_RGB32), blurred);
        screenshot(QStringLiteral("velmoracode-radial-blur-reopened.png"));
    }

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    vmctest::TempFolder m_folder;
    CKVMainWindow *m_window = nullptr;
    // Not owned: the object belongs to the page of the open document and is good only while that
    // document stays open.
    CImageObject *m_picture = nullptr;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbEffects)
#include "tst_mainwindow_xvfb_effects.moc"
