/*
 * Puts a picture with a bevel and a stroke on the page and checks both effects by the colours the
 * canvas really shows. It then opens the layer-style dialog from the bevel's label, checks its
 * selected row, its place in the window and the result that Escape gives. The style travels as
 * JSON in one of the layer's parameters, and only initLayerStyle, called once the layer is on the
 * page, puts it to use.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "canvas/KVGraphicsView.h"
#include "app/KVCallback.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVTranslator.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/LayerStyleParams.h>
#include <framework/ObjectTypes.h>

#include <QGraphicsView>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

// The layer-style dialog over a picture that carries a bevel and a stroke, in
// the shown window: the canvas draws both effects and the dialog's card lies
// inside the window. Shots go to VELMORA_QML_SHOTS when it is set.
class TestMainWindowXvfbLayerStyles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Also fills m_framework and m_window, which are null until then.
        QVERIFY(mwtest::startPictureWindow(m_framework, &m_callback, m_window, m_folder));
        m_window->resize(1280, 860);
    }

    void cleanupTestCase() { mwtest::stopWindow(m_window); }

    void dialogOverABevelAndAStroke()
    {
        IKvPage *page = m_window->getCurrentPage();
        QVERIFY(page);
        QImage square(120, 120, QImage::Format_ARGB32);
        square.fill(QColor(60, 120, 200));
        CKVRootObject *layer = m_framework->createImageObject(OT_IMAGE, square, -1, true);
        CLSLayerStyleAllParams style;
        // Turns off the other effects, so that the sampled colours come from the bevel and the
        // stroke alone.
        style.hasInnerGrow = style.hasSatin = style.hasPattern = style.hasOuterGrow = false;
        style.bevel.enable = true;
        style.bevel.size = 12;
        CLSBorderLayerStyle stroke;
        stroke.enable = true;
        stroke.size = 6;
        stroke.fillColor = QStringLiteral("#ff0000");
        style.strokes.append(stroke);
        layer->setOtherParams(QStringLiteral("layerStyleData"), style.paramsToJson());
        page->addObject(layer, QPointF(180, 120), false, false);
        layer->initLayerStyle();
        page->selectObject(layer);
        // The dialog works on the selected layer, so the window has to know of the selection
        // first.
        QTRY_COMPARE(m_window->getSelectedObject(), layer);

        auto *view = qobject_cast<QGraphicsView *>(m_window->currentGraphicsView());
        QVERIFY(view);
        // The stroke lies just outside the picture, the bevel's light along its upper edge.
        const QRect box = view->mapFromScene(QRectF(180, 120, 120, 120)).boundingRect();
        // The lambda grabs the view anew at each try, so a late repaint still counts within the
        // five seconds.
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const QImage shot = view->viewport()->grab().toImage();
            // Three pixels above the edge falls within the stroke's 6 and four below it within the
            // bevel's 12, as long as the view isn't zoomed far out. The 20 to the left keeps clear
            // of the centre.
            const QColor outside = shot.pixelColor(box.center().x() - 20, box.top() - 3);
            const QColor lit = shot.pixelColor(box.center().x() - 20, box.top() + 4);
            const QColor middle = shot.pixelColor(box.center());
            // The stroke's red passes; the fill, with red 60 and green 120, doesn't. The fill's
            // lightness is (200 + 60) / 2 = 130, so the lit edge has to be above 150.
            return outside.red() > 200 && outside.green() < 60 && lit.lightness() > middle.lightness() + 20;
        }(), 5000);

        // The label is fetched through the translator, so the test also holds in another interface
        // language.
        const QString label = CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_LABEL_BEVEL_AND_EMBOSS"),
                                                                      QStringLiteral("Bevel And Emboss"));
        m_window->showPsdLayerStyle(label);
        QQuickWidget *dialog = m_window->dialogView(QStringLiteral("KvPsdLayerStyle.qml"));
        QVERIFY(dialog);
        QTRY_VERIFY(dialog->isVisible());
        // The quick button's row is selected and its page shown.
        QQuickItem *rows = dialog->rootObject()->findChild<QQuickItem *>(QStringLiteral("rows"));
        QVERIFY(rows);
        QTRY_COMPARE(rows->property("currentIndex").toInt(), 1);
        QTRY_VERIFY(!dialog->grabFramebuffer().isNull());
        QCOMPARE(dialog->status(), QQuickWidget::Ready);
        // Both rectangles are in the window's coordinates, so no part of the dialog may be cut
        // off.
        QVERIFY(QRect(QPoint(0, 0), m_window->size()).contains(dialog->geometry()));
        const QString folder = qEnvironmentVariable("VELMORA_QML_SHOTS");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
            QVERIFY(dialog->grabFramebuffer().save(folder + QStringLiteral("/layerstyle-dialog.png")));
            QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"),
                                                         folder + QStringLiteral("/layerstyle-screen.png")});
        }
        // Queued beforehand because waitDialogResult doesn't return until the dialog closes; a key
        // sent after that call would never be reached.
        QTimer::singleShot(0, m_window, [dialog] { mwtest::pressKey(dialog, Qt::Key_Escape); });
        QCOMPARE(m_window->waitDialogResult(QStringLiteral("KvPsdLayerStyle.qml")), QStringLiteral("cancel"));
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbLayerStyles)
#include "tst_mainwindow_xvfb_layerstyles.moc"
