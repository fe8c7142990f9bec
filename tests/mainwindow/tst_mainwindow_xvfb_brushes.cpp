/*
 * Drives a shown main window with real mouse and keyboard events sent by xdotool, then checks what
 * reached the dialogs, the painting engine and the pixels of the picture. One window, framework
 * and callback are made in initTestCase and shared by both tests, which Qt Test runs in the order
 * they are declared. The first test turns an image file into a named brush and strokes with it;
 * the second types a colour into the colour dialog and reads it back from a signal. Clicks need
 * screen coordinates, so each target must be visible and laid out before its position is taken.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/CustomPainterController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/CustomPainterDlg.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDir>
#include <QGraphicsItem>
#include <QLineEdit>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

// A custom brush made as a user makes one: a picture file, the name typed in
// the naming dialog, then a stroke with it across the picture.
class TestMainWindowXvfbBrushes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A skip in initTestCase keeps the test functions of this class from running, so a machine
        // without the tool reports a skip, not failures.
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        QVERIFY(mwtest::startPictureWindow(m_framework, &m_callback, m_window, m_folder));
    }

    void cleanupTestCase()
    {
        // The window goes before the program it runs on is stopped. If setup ended early the
        // pointer is still null and delete does nothing.
        delete m_window;
        mwtest::stopProgram();
    }

    void customBrushNamedAndPainted()
    {
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible() && view->viewport()->width() > 50);
        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        CKVRootObject *picture = nullptr;
        // Without a break, the last image object on the page is the one kept.
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                picture = obj;
        }
        QVERIFY(picture);

        // A round tip with transparent corners.
        QImage tip(40, 40, QImage::Format_ARGB32);
        // A QImage made from a size starts with undefined pixels, so the corners would hold
        // garbage without this fill.
        tip.fill(Qt::transparent);
        {
            // The inner scope ends the painter, which must let go of the image before it is saved.
            QPainter painter(&tip);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setBrush(Qt::black);
            painter.setPen(Qt::NoPen);
            // The circle spans 4 to 36 on both axes of the 40 by 40 image, which leaves a clear
            // margin of 4 pixels.
            painter.drawEllipse(QRectF(4, 4, 32, 32));
        }
        const QString tipPath = m_folder.file(QStringLiteral("leaf.png"));
        QVERIFY(tip.save(tipPath));

        bool typed = false;
        QString shownName;
        // Set up before the dialog opens, because the call that shows it returns only after it is
        // closed. A failed check in here leaves just this lambda, not the test; the guard timer
        // below then ends the dialog.
        mwtest::whenModalShown([&](QWidget *modal) {
            auto *dialog = qobject_cast<CCustomPainterDlg *>(modal);
            if (!dialog)
                return;
            // Read before any key is sent, so it holds the name the dialog proposes by itself.
            shownName = dialog->painterName();
            // A click in the name field gives the dialog the keyboard, as it would a user.
            QTRY_VERIFY(dialog->isVisible() && dialog->nameEdit()->isVisible());
            const QPoint field = dialog->nameEdit()->mapToGlobal(dialog->nameEdit()->rect().center());
            typed = mwtest::xdotool({QStringLiteral("mousemove"), QString::number(field.x()), QString::number(field.y()),
                                     QStringLiteral("click"), QStringLiteral("1")});
            // Keys go to whichever window has the focus, so both the field and the dialog must be
            // active before typing.
            QTRY_VERIFY(dialog->nameEdit()->hasFocus() && QApplication::activeWindow() == dialog);
            // Ctrl+A selects the proposed name, so the typed text replaces it instead of being
            // added to it.
            typed = typed
                    && mwtest::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"),
                                        QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("round tip")});
            // Return is sent only once the whole name has arrived; an earlier one could confirm
            // half of it.
            QTRY_COMPARE(dialog->painterName(), QStringLiteral("round tip"));
            typed = typed && mwtest::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
        });
        // Cancels a naming dialog still open after 20 seconds, so that a failed step cannot hang
        // the run. If the dialog has already closed, the cast gives null and nothing happens;
        // leaving the test destroys the timer and its connection.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] {
            if (auto *dialog = qobject_cast<CCustomPainterDlg *>(QApplication::activeModalWidget()))
                dialog->OnButtonCancel();
        });
        guard.start(20000);
        QVERIFY(view->doShowCustomPainterDlg(tipPath));
        QVERIFY(typed);
        QCOMPARE(shownName, QStringLiteral("custom painter1"));
        CCustomPainterController catalogue;
        // The comparison is with the whole list, so it also proves that this is the only custom
        // brush in the catalogue.
        QCOMPARE(catalogue.getCustomPainterItems().toMap().value(QStringLiteral("custom")).toMap()
                     .value(QStringLiteral("name")).toStringList(),
                 QStringList{QStringLiteral("round tip")});
        // The engine's callback selects the new brush and switches to painting.
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        QTRY_VERIFY_WITH_TIMEOUT(tools->isToolType(CZoToolController::NEWGRAFFITI), 10000);
        IKvControllerApi *engine = m_framework->getPainterEngine();
        const QString kpp = catalogue.getCustomPainterItems().toMap().value(QStringLiteral("custom")).toMap()
                                .value(QStringLiteral("kpp")).toStringList().value(0);
        // Only the end of the path is compared, so the folder in front of the brush file does not
        // matter.
        QVERIFY(engine->getBrushParams().value(QStringLiteral("current_kpp_file")).toString().endsWith(kpp));
        page->selectObject(picture);
        m_window->setParamForPainter(QStringLiteral("color"), QColor(0, 0, 200));
        m_window->setParamForPainter(QStringLiteral("radius"), 16);

        // The client rectangle is in the item's own coordinates and the drag needs scene ones. The
        // stroke runs along the middle row from one quarter to three quarters of the width: on a
        // picture 400 wide, from 100 to 300.
        const QRectF area = dynamic_cast<QGraphicsItem *>(picture)->mapRectToScene(picture->getClientRect());
        const QPointF from(area.left() + area.width() / 4, area.center().y());
        const QPointF to(area.left() + area.width() * 3 / 4, area.center().y());
        QVERIFY(mwtest::xdotoolDrag(view, from, to, 12));

        // The middle of the stroke, taken relative to the picture's corner so that it can index
        // pixels.
        const QPoint middle = ((from + to) / 2 - area.topLeft()).toPoint();
        // Bare background (240, 240, 240) fails, as 240 is not above 280. Full paint (0, 0, 200)
        // passes with 200 against 40, and so does an even blend of the two, (120, 120, 220), with
        // 220 against 160.
        QTRY_VERIFY_WITH_TIMEOUT(picture->getImage().pixelColor(middle).blue() > picture->getImage().pixelColor(middle).red() + 40,
                                 5000);
        QTRY_VERIFY(!engine->isBusy());
        // The corner lies far from the stroke and must keep the background colour, so paint
        // spilling over the whole picture would fail here.
        QCOMPARE(picture->getImage().pixelColor(5, 5), QColor(240, 240, 240));

        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                                   ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                                   : QDir::tempPath();
        const QString shot = QDir(folder).filePath(QStringLiteral("velmoracode-custom-brush.png"));
        // A missing or failing import command gives a non-zero result and only costs the
        // screenshot, not the test.
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
            qInfo("screenshot: %s", qPrintable(shot));
        // Leaves painting mode, so the next test on the same window does not start with the brush
        // active.
        tools->setToolType(CZoToolController::SELECT);
    }

    // A colour typed into the colour dialog reaches the panel that asked.
    void colourTypedInTheDialog()
    {
        const QString name = QStringLiteral("KvObjectPhotoColorSelectionDialog.qml");
        // A spy records only what is emitted after it is made, so it comes before the dialog
        // opens.
        QSignalSpy synced(m_window, &CKVMainWindow::syncSuckerColor);
        m_window->showColorSelectionDialogQml(QStringLiteral("pencolor"),
                                              QStringLiteral("optype=color&opkey=pencolor&opColor=#ff00ff00"), false);
        QQuickWidget *view = m_window->dialogView(name);
        QVERIFY(view);
        QTRY_VERIFY(view->isVisible());
        QQuickItem *field = view->rootObject()->findChild<QQuickItem *>(QStringLiteral("colorText"));
        QVERIFY(field);
        // Until the layout gives the field a width, its centre would fall on its corner and the
        // click could miss.
        QTRY_VERIFY(field->width() > 10);
        const QPointF centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2));
        const QPoint at = view->mapToGlobal(centre.toPoint());
        QVERIFY(mwtest::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                 QStringLiteral("click"), QStringLiteral("1")}));
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"),
                                 QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("#FF0000C8")}));
        // The text is in alpha, red, green, blue order: FF is opaque and C8 is 200, which is why
        // QColor(0, 0, 200) is expected below.
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("#FF0000C8"));
        QCoreApplication::processEvents();
        const QString folder = qEnvironmentVariableIsSet("VMC_SCREENSHOT_DIR")
                                   ? QString::fromLocal8Bit(qgetenv("VMC_SCREENSHOT_DIR"))
                                   : QDir::tempPath();
        const QString shot = QDir(folder).filePath(QStringLiteral("velmoracode-colour-dialog.png"));
        if (QProcess::execute(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), shot}) == 0)
            qInfo("screenshot: %s", qPrintable(shot));
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        // One confirmation must give exactly one signal; its second argument carries the colour.
        QTRY_COMPARE(synced.count(), 1);
        QCOMPARE(synced.at(0).at(1).value<QColor>(), QColor(0, 0, 200));
        QTRY_VERIFY(!m_window->dialogView(name));
    }

private:
    IFramework *m_framework = nullptr;
    // Handed to the program by address during setup, so it is a member that lives as long as the
    // whole run.
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbBrushes)

#include "tst_mainwindow_xvfb_brushes.moc"
