/*
 * Checks photo adjustments from the control object or dialog down to the pixels on screen, by
 * grabbing the canvas and comparing grey levels or colours. initTestCase opens a plain grey photo,
 * and all tests work on that one page in order, so the curve layer made first is still there later
 * and is hidden before the black and white test. The dialog tests find a dialog by its QML file
 * name, wait until it or its histogram is ready, and the later ones finish it through functions of
 * its QML root.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "imaging/KvAdjustLayerUIControl.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QGraphicsView>
#include <QQmlContext>
#include <QQuickWidget>
#include <QUndoStack>
#include <QtTest>

namespace {

// Mean grey of the page's middle and of its corners, as the screen shows them.
double meanLevel(QGraphicsView *view, bool corner = false)
{
    // Grabbing renders the viewport anew, so the picture shows the current scene.
    const QImage shot = view->viewport()->grab().toImage();
    const QRectF page = view->scene()->items().isEmpty() ? QRectF() : view->sceneRect();
    Q_UNUSED(page)
    const QRect pageArea = view->mapFromScene(QRectF(0, 0, 480, 360)).boundingRect();
    // With a corner at (0, 0) the sample centre is (30, 30), so the 40 by 40 area covers pixels 10
    // to 49 and keeps clear of the page's edge. The area must lie inside the viewport, since
    // pixel() needs valid coordinates.
    const QPoint at = corner ? pageArea.topLeft() + QPoint(30, 30) : pageArea.center();
    const QRect area(at.x() - 20, at.y() - 20, 40, 40);
    double sum = 0;
    // QRect's bottom() and right() are the last row and column inside, hence <=; the loops visit
    // 1600 pixels, the number divided by below.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            sum += qGray(shot.pixel(x, y));
    return sum / (area.width() * area.height());
}

} // namespace

// A curve layer on a photo in the shown window: it darkens the canvas, undo
// restores it, redo darkens again; the levels dialog opens over it. Shots are
// written to VELMORA_QML_SHOTS when it is set.
class TestMainWindowXvfbAdjustLayers : public QObject
{
    Q_OBJECT

    void shoot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("VELMORA_QML_SHOTS");
        // An unset and an empty variable both mean that nothing is written.
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            m_window->grab().save(folder + QStringLiteral("/adjust-") + name + QStringLiteral(".png"));
        }
    }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The framework is given the address of a member, so the callback lives as long as the
        // test object and outlasts the window.
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        // Installed on the application, the window sees the events of every widget before they are
        // delivered.
        qApp->installEventFilter(m_window);
        QVERIFY(m_folder.isValid());
        QVERIFY(mwtest::openPictureInActiveWindow(m_window, m_folder.filePath(QStringLiteral("photo.png")),
                                                  QColor(200, 200, 200)));
        m_window->resize(1280, 860);
        // Taken from the QML context, so the test drives the very object the panels use. A missing
        // property or another type gives null and stops the tests here.
        m_adjust = qobject_cast<CKvAdjustLayerUIControl *>(
            m_window->mainView()->rootContext()->contextProperty(QStringLiteral("adjustLayerUIControl")).value<QObject *>());
        QVERIFY(m_adjust);
    }

    void cleanupTestCase() { mwtest::stopWindow(m_window); }

    void curveLayerDarkensUndoRedo()
    {
        auto *view = qobject_cast<QGraphicsView *>(m_window->currentGraphicsView());
        QVERIFY(view);
        IKvPage *page = m_window->getCurrentPage();
        // Undo steps must land on this page's stack, because that is the one undone and redone
        // below.
        CUndoRedo::GetInstance()->setActiveStack(page->undoStack());
        // The photo is grey 200, so a mean above 190 shows that it has been painted; measuring
        // earlier could take an empty canvas as the reference.
        QTRY_VERIFY(meanLevel(view) > 190);
        const double plain = meanLevel(view);
        shoot(QStringLiteral("1-photo"));

        m_adjust->createEffectLayer({{QStringLiteral("effecttype"), int(ELT_CURVES)}});
        // The panel pulls the composite curve's middle down and lets go.
        const QString darker = QStringLiteral("{\"effecttype\":1003,\"curves\":[[[0,0],[128,60],[255,255]],"
                                              "[[0,0],[255,255]],[[0,0],[255,255]],[[0,0],[255,255]],[[0,0],[255,255]]]}");
        // The same values are sent twice, as during a drag and on release. The single undo() below
        // must bring the photo back, so the preview may not leave a step of its own that would
        // need a second one.
        m_adjust->setEffectLayerParam(darker, QStringLiteral("preview"));
        m_adjust->setEffectLayerParam(darker, QStringLiteral("confirm"));
        // From a reference of about 200 the mean has to fall below 160, far more than rounding or
        // scaling could cause.
        QTRY_VERIFY(meanLevel(view) < plain - 40);
        // The whole page is darker, its corners as its middle.
        QVERIFY(meanLevel(view, true) < plain - 40);
        shoot(QStringLiteral("2-curve"));
        page->undoStack()->undo();
        // Two levels of tolerance: from 200, anything above 198 counts as restored.
        QTRY_VERIFY(meanLevel(view) > plain - 2);
        shoot(QStringLiteral("3-undo"));
        page->undoStack()->redo();
        QTRY_VERIFY(meanLevel(view) < plain - 40);
        shoot(QStringLiteral("4-redo"));
    }

    void levelsDialogShowsTheHistogram()
    {
        IKvPage *page = m_window->getCurrentPage();
        CKVRootObject *picture = nullptr;
        // The loop does not stop at the first match, so with several images the last one in the
        // list is used.
        for (CKVRootObject *obj : page->objects())
            if (obj->GetType() == OT_IMAGE)
                picture = obj;
        QVERIFY(picture);
        page->selectObject(picture, false);
        m_window->showColorLevelDialog();
        QQuickWidget *dialog = m_window->dialogView(QStringLiteral("KvColorLevelSetting.qml"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QQuickItem *histogram = dialog->rootObject()->findChild<QQuickItem *>(QStringLiteral("histogram"));
        QVERIFY(histogram);
        // The image may load after the dialog is already visible, so its status is awaited
        // separately.
        QTRY_VERIFY(histogram->property("status").toInt() == 1); // Image.Ready
        shoot(QStringLiteral("5-levels"));
        m_window->closeDialog(QStringLiteral("KvColorLevelSetting.qml"));
    }

    void blackAndWhiteDialogPreviewsAndConfirms()
    {
        IKvPage *page = m_window->getCurrentPage();
        // Effect layers from earlier tests are hidden so that the canvas shows the picture and the
        // preview alone.
        for (CKVRootObject *obj : page->objects())
            if (obj->GetType() == OT_EFFECTLAYER)
                obj->setVisible(false, false);
        QImage colour(120, 90, QImage::Format_RGB32);
        // Red and green lie 160 apart here, so a grey result cannot be mistaken for the original.
        colour.fill(QColor(200, 40, 40));
        CKVRootObject *picture = m_framework->createImageObject(OT_IMAGE, colour, -1, true, page);
        QVERIFY(picture);
        page->addObject(picture, QPointF(10, 10), false, false);
        page->selectObject(picture, false);
        m_window->showDialog(QStringLiteral("KvObjectPhotoBlackAndWhite.qml"), QString(), true, 0, 0,
                             m_window->width(), m_window->height());
        QQuickWidget *dialog = m_window->dialogView(QStringLiteral("KvObjectPhotoBlackAndWhite.qml"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        QObject *root = dialog->rootObject();
        // The opening preview shows grey; the picture itself is unchanged until confirmed.
        auto *view = qobject_cast<QGraphicsView *>(m_window->currentGraphicsView());
        // The picture was placed at (10, 10), so this page point falls on it; it is mapped to
        // viewport pixels because the grab is read in those.
        const QPoint inside = view->mapFromScene(QPointF(40, 40));
        QTRY_VERIFY(qAbs(qRed(view->viewport()->grab().toImage().pixel(inside))
                         - qGreen(view->viewport()->grab().toImage().pixel(inside))) < 3);
        // The preview may change what is drawn, but the object's own pixels stay red until the
        // dialog is confirmed.
        QCOMPARE(picture->getImage().pixelColor(5, 5), QColor(200, 40, 40));
        shoot(QStringLiteral("6-black-and-white"));
        // Called by name, so the function in the QML root must keep this name; a mismatch shows up
        // as the timeout on the next line.
        QMetaObject::invokeMethod(root, "requestConfirm");
        QTRY_VERIFY(!dialog->isVisible());
        const QColor done = picture->getImage().pixelColor(5, 5);
        // Unlike the screen check, the stored pixel must be exactly grey, as no drawing or scaling
        // lies in between.
        QCOMPARE(done.red(), done.green());
        QCOMPARE(done.green(), done.blue());
    }

    void thresholdDialogShowsTheHistogram()
    {
        IKvPage *page = m_window->getCurrentPage();
        CKVRootObject *picture = nullptr;
        for (CKVRootObject *obj : page->objects())
            if (obj->GetType() == OT_IMAGE)
                picture = obj;
        // This selects the last image on the page; after the previous test that can be the picture
        // added there instead of the opened photo.
        page->selectObject(picture, false);
        m_window->showDialog(QStringLiteral("KvThresholdValue.qml"), QString(), true, 0, 0, m_window->width(),
                             m_window->height());
        QQuickWidget *dialog = m_window->dialogView(QStringLiteral("KvThresholdValue.qml"));
        QVERIFY(dialog);
        QQuickItem *histogram = dialog->rootObject()->findChild<QQuickItem *>(QStringLiteral("histogram"));
        QVERIFY(histogram);
        QTRY_VERIFY(histogram->property("status").toInt() == 1); // Image.Ready
        shoot(QStringLiteral("7-threshold"));
        QMetaObject::invokeMethod(dialog->rootObject(), "requestCancel");
        QTRY_VERIFY(!dialog->isVisible());
    }

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    CKvAdjustLayerUIControl *m_adjust = nullptr;
    // Holds photo.png and is deleted with its content when the test object goes.
    QTemporaryDir m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbAdjustLayers)
#include "tst_mainwindow_xvfb_adjustlayers.moc"
