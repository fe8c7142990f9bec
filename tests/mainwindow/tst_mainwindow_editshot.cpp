/*
 * Drives the real main window with a document of two generated pictures and checks that the QML
 * scene and the canvas view agree. The framework is configured first, then the window is shown,
 * and the document, its pictures and its view follow, because each step uses the one before. One
 * Ctrl+wheel event sent to the canvas viewport is then traced from the framework's zoom to the
 * text of the zoom box. At the end the canvas is painted over the rendered scene for an optional
 * screenshot, and the two marks are searched for by colour.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/FrameworkStart.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDir>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

namespace {

// The ellipse fills 200 x 140 of the 320 x 220 picture, a patch large enough for the coarse colour
// search at the end of the test.
QImage picture(const QColor &fill, const QColor &mark)
{
    QImage image(320, 220, QImage::Format_ARGB32);
    image.fill(fill);
    QPainter painter(&image);
    painter.setBrush(mark);
    painter.drawEllipse(QRect(60, 40, 200, 140));
    return image;
}

// Without the environment variable nothing is written and the test goes on. A QVERIFY in a helper
// returns from the helper alone, so a failed save marks the test as failed but the caller still
// runs on.
void saveShot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QVERIFY(image.save(folder + QLatin1Char('/') + name));
}

// Gives null while the scene has no root or no such item, which lets the QTRY checks poll it.
// Callers that use the result directly must have waited for the item first.
QQuickItem *findItem(QQuickWidget *view, const char *name)
{
    return view->rootObject() ? view->rootObject()->findChild<QQuickItem *>(QLatin1String(name)) : nullptr;
}

} // namespace

// The edit page of the real window: tool bar and zoom box around a document of
// two pictures, one of them selected, after one Ctrl+wheel step.
class TestMainWindowEditShot : public QObject
{
    Q_OBJECT

private slots:
    void editPageWithTwoPictures()
    {
        mwtest::QmlMessageCatcher catcher;
        mwtest::startInstance();
        mwtest::registerQmlTypesOnce();
        CKVAppSetting::setInstallationFolder(vmctest::binDir());
        CKVAppSetting::GetInstance();
        IFramework *framework = CreateFramework(0);
        QVERIFY(configureFramework(framework, 1920, 1080, 96, 96));

        auto *window = new CKVMainWindow;
        window->resize(1280, 800);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QImage home;
        QTRY_VERIFY_WITH_TIMEOUT(!(home = window->grab().toImage()).isNull(), 20000);
        window->setPageIndex(1);

        IDocument *document = framework->newDocument(0, QString());
        framework->setCurrentDocument(document);
        IKvPage *page = document->getPage(0);
        page->setRect(QRectF(0, 0, 800, 600));
        CKVRootObject *first = framework->createImageObject(OT_IMAGE, picture(Qt::white, QColor(40, 120, 220)), -1,
                                                            true, page);
        CKVRootObject *second = framework->createImageObject(OT_IMAGE, picture(QColor(250, 230, 180), Qt::red), -1,
                                                             true, page);
        QVERIFY(first && second);
        QVERIFY(page->addObject(first, QPointF(40, 60), false, false));
        QVERIFY(page->addObject(second, QPointF(420, 300), false, false));

        CKVGraphicsView *view = window->createGraphicsView(document);
        view->show();
        window->changeViewZoom(-20, false);
        page->selectObject(second);

        QQuickWidget *main = window->mainView();
        QTRY_VERIFY_WITH_TIMEOUT(findItem(main, "toolPalette") && findItem(main, "zoomBox"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(findItem(main, "zoomBox")->isVisible(), 20000);
        QCOMPARE(findItem(main, "toolPalette")->property("tools").toList().size(), 20);
        QVERIFY(!findItem(main, "undoButton")->isEnabled());
        QVERIFY(!findItem(main, "redoButton")->isEnabled());

        const float before = framework->getZoom();
        // Connected after the changeViewZoom call above, so the count of one belongs to the wheel
        // step.
        QSignalSpy zoomed(window, &CKVMainWindow::updateViewZoomRate);
        QWidget *port = view->viewport();
        const QPointF at(port->width() / 2, port->height() / 2);
        QWheelEvent wheel(at, QPointF(port->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, 120), Qt::NoButton,
                          Qt::ControlModifier, Qt::NoScrollPhase, false);
        // sendEvent delivers before it returns, so the signal count and the new zoom can be
        // checked at once; the QML text may follow later and is polled.
        QCoreApplication::sendEvent(port, &wheel);
        QCOMPARE(zoomed.count(), 1);
        QVERIFY(framework->getZoom() > before);
        const QString text = zoomed.at(0).at(0).toString();
        QTRY_COMPARE_WITH_TIMEOUT(findItem(main, "zoomBox")->property("displayText").toString(), text, 20000);

        // The QML scene rendered now, with the canvas view laid over it where the window put it.
        QImage shot;
        // Retries while the frame is null or still equals the home page picture taken before the
        // page change.
        QTRY_VERIFY_WITH_TIMEOUT(!(shot = main->grabFramebuffer()).isNull() && shot != home, 20000);
        shot = shot.convertToFormat(QImage::Format_ARGB32);
        {
            QPainter painter(&shot);
            // Both origins are mapped to the window, so their difference is the canvas position
            // inside the main view.
            const QPoint origin = view->mapTo(window, QPoint()) - main->mapTo(window, QPoint());
            painter.drawPixmap(origin, view->grab());
        }
        saveShot(shot, QStringLiteral("mainwindow-edit-document.png"));
        // The canvas shows both pictures: their marks are on screen.
        const QImage canvas = view->grab().toImage();
        bool blue = false;
        bool red = false;
        // Every third pixel each way is enough for marks of this size. The red limits also keep
        // out the second picture's ground: (250, 230, 180) passes on red but fails on green.
        for (int y = 0; y < canvas.height(); y += 3) {
            for (int x = 0; x < canvas.width(); x += 3) {
                const QColor c = canvas.pixelColor(x, y);
                blue = blue || (c.blue() > 180 && c.red() < 80);
                red = red || (c.red() > 200 && c.green() < 60 && c.blue() < 60);
            }
        }
        QVERIFY(blue);
        QVERIFY(red);

        // Checked last, so that messages from the whole run count, from start to the final grab.
        QVERIFY2(window->qmlWarnings().isEmpty(), qPrintable(window->qmlWarnings().join('\n')));
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));
        delete window;
        mwtest::stopProgram();
    }
};

VMC_XVFB_TEST_CLASS(TestMainWindowEditShot)
#include "tst_mainwindow_editshot.moc"
