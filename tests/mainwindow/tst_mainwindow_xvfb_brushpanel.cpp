/*
 * Follows choices made with the mouse from the QML tool bar and brush panel into the settings, the
 * painting engine and finally the picture. Small helpers find items in the QML scene, turn their
 * centres into screen positions and click there through xdotool. The single test is one chain: the
 * green confirmed in the dialog must survive the choice of a spray brush and then show up in the
 * painted dots. Setup puts the spray preset into the program's share folder before the panel needs
 * it.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDir>
#include <QGraphicsItem>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

using mwtest::findItem;

// Searches depth first through the visual children and returns the first match, or null. The class
// is tested by name, so a plain label with the same text is passed over, and a match on the item
// itself ends the search before its children.
QQuickItem *findButton(QQuickItem *item, const QString &text)
{
    if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findButton(child, text))
            return found;
    }
    return nullptr;
}

QPoint centreOnScreen(QQuickWidget *view, QQuickItem *item)
{
    // Goes from item to scene, then from widget to screen, as the scene of a QQuickWidget shares
    // the widget's coordinates. An item of 40 by 20 at scene (100, 50) has its centre at (120,
    // 60); with the widget at screen (300, 200) the result is (420, 260).
    return view->mapToGlobal(item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

bool clickAt(const QPoint &at)
{
    // Move and click go in one xdotool run, so the click follows the move directly.
    return mwtest::xdotool({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("1")});
}

} // namespace

// A colour chosen through the tool bar's swatch and a spray brush picked in
// the brush panel, both with the mouse, then a stroke across the picture.
class TestMainWindowXvfbBrushPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            QSKIP("xdotool is not installed (tools/debian-packages.txt lists it)");
        QVERIFY(mwtest::startPictureWindow(m_framework, &m_callback, m_window, m_folder));
        // The spray brush is looked up only once the brush panel shows.
        const QString share = CKVAppSetting::GetInstance()->getSharePath() + QStringLiteral("/defaultpresets/");
        const QString shipped = vmctest::binDir() + QStringLiteral("/share/defaultpresets/spraybrush.kpp");
        // The path is the failure message, so a preset missing from the build is named in the log.
        QVERIFY2(QFileInfo::exists(shipped), qPrintable(shipped));
        QDir().mkpath(share);
        // QFile::copy refuses to overwrite, so a preset already in place must be left alone or the
        // check would fail.
        if (!QFileInfo::exists(share + QStringLiteral("spraybrush.kpp")))
            QVERIFY(QFile::copy(shipped, share + QStringLiteral("spraybrush.kpp")));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void colourAndSprayByMouse()
    {
        QQuickWidget *main = m_window->mainView();
        QVERIFY(main);
        QQuickItem *swatch = nullptr;
        // The assignment inside the condition is repeated on each poll, so the pointer is set as
        // soon as the item exists. The extra parentheses mark it as intended.
        QTRY_VERIFY((swatch = findItem(main->rootObject(), QStringLiteral("foregroundColorSwatch"))));
        QTRY_VERIFY(swatch->isVisible() && swatch->width() > 4);
        const QString dialogName = QStringLiteral("KvObjectPhotoColorSelectionDialog.qml");
        QVERIFY(clickAt(centreOnScreen(main, swatch)));
        QQuickWidget *dialog = nullptr;
        // The view is looked up again on each poll, and its visibility is asked only once the
        // pointer is not null.
        QTRY_VERIFY((dialog = m_window->dialogView(dialogName)) && dialog->isVisible());
        QQuickItem *field = dialog->rootObject()->findChild<QQuickItem *>(QStringLiteral("colorText"));
        QVERIFY(field);
        QTRY_VERIFY(field->width() > 10);
        // The dialog beside the tool bar shows all of its card.
        QQuickItem *confirm = findButton(dialog->rootObject(), dialog->rootObject()->property("confirmText").toString());
        QVERIFY(confirm);
        // The button's right edge in scene coordinates must lie within the widget; a card cut off
        // at the side would put it beyond the dialog's width.
        QTRY_VERIFY(confirm->mapToScene(QPointF(confirm->width(), confirm->height())).x() <= dialog->width());
        QVERIFY(clickAt(centreOnScreen(dialog, field)));
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("type"),
                                 QStringLiteral("--delay"), QStringLiteral("20"), QStringLiteral("#FF00A000")}));
        QTRY_COMPARE(field->property("text").toString(), QStringLiteral("#FF00A000"));
        QVERIFY(mwtest::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        // The dialog must be gone before the colour is read, as that shows the Return key was
        // handled.
        QTRY_VERIFY(!m_window->dialogView(dialogName));
        // A0 in the typed text is 160. The same green must be found in three places: the stored
        // settings, the window and the engine's brush.
        const QColor green(0, 160, 0);
        QCOMPARE(CKVAppSetting::GetInstance()->getForegroundColor(), green);
        QCOMPARE(m_window->currentPenColor(), green);
        IKvControllerApi *engine = m_framework->getPainterEngine();
        QCOMPARE(engine->getBrushParams().value(QStringLiteral("color")).value<QColor>(), green);

        // The brush tool shows the brush panel; the spray brush is a click away.
        CZoToolController *tools = CKVAppInstance::GetInstance()->getToolController();
        tools->setToolType(CZoToolController::NEWGRAFFITI, QVariantMap(), true);
        QVERIFY(m_window->doSelectBrush(false));
        QQuickItem *panel = nullptr;
        QTRY_VERIFY((panel = findItem(main->rootObject(), QStringLiteral("painterBrushPanel"))) && panel->isVisible());
        const QVariantList catalogues = panel->property("catalogs").toList();
        // Stays at -1 if no catalogue has this name; otherwise it is the list position that
        // showCatalog is called with.
        int effect = -1;
        for (int i = 0; i < catalogues.size(); ++i) {
            if (catalogues.at(i).toMap().value(QStringLiteral("name")) == QLatin1String("effect"))
                effect = i;
        }
        QVERIFY(effect >= 0);
        // An untyped QML function takes its parameters as QVariant, so the index has to be passed
        // as one for the call to match.
        QVERIFY(QMetaObject::invokeMethod(panel, "showCatalog", Q_ARG(QVariant, effect)));
        QQuickItem *spray = nullptr;
        QTRY_VERIFY((spray = findItem(panel, QStringLiteral("painterItem_spraybrush"))) && spray->width() > 4);
        // The spray brush is not the first of its catalogue: its place is known once the row is laid out.
        QTRY_VERIFY(!spray->position().isNull());
        QVERIFY(clickAt(centreOnScreen(main, spray)));
        QTRY_VERIFY(engine->getBrushParams().value(QStringLiteral("kpp_file")).toString().endsWith(
            QLatin1String("spraybrush.kpp")));
        // Choosing another brush must not reset the colour picked earlier.
        QCOMPARE(engine->getBrushParams().value(QStringLiteral("color")).value<QColor>(), green);

        IKvPage *page = m_window->documentAt(0)->getCurrentPage();
        CKVRootObject *picture = nullptr;
        for (CKVRootObject *obj : page->getAllObjects()) {
            if (obj->GetType() == OT_IMAGE)
                picture = obj;
        }
        QVERIFY(picture);
        page->selectObject(picture);
        CKVGraphicsView *view = m_window->currentGraphicsView();
        // The stroke covers the middle half of the picture's width at half its height, in scene
        // coordinates.
        const QRectF area = dynamic_cast<QGraphicsItem *>(picture)->mapRectToScene(picture->getClientRect());
        const QPointF from(area.left() + area.width() / 4, area.center().y());
        const QPointF to(area.left() + area.width() * 3 / 4, area.center().y());
        QVERIFY(mwtest::xdotoolDrag(view, from, to, 16));
        // The engine must be idle before the pixels are judged.
        QTRY_VERIFY(!engine->isBusy());
        // Spray dots in the foreground colour along the stroke, none at the corner.
        const auto greenDots = [picture, &area, &from, &to] {
            // Fetched anew on each call, so that repeated polling sees paint that arrives late.
            const QImage image = picture->getImage();
            int dots = 0;
            // Scene positions become pixel positions by subtracting the picture's corner.
            const int y = int(from.y() - area.top());
            for (int x = int(from.x() - area.left()); x < int(to.x() - area.left()); ++x) {
                // Looks at 13 rows, 6 above and 6 below the stroke's line, because spray scatters
                // its dots around it.
                for (int dy = -6; dy <= 6; ++dy) {
                    const QColor c = image.pixelColor(x, y + dy);
                    // Green must beat both other channels by more than 40. Background (240, 240,
                    // 240) fails, full paint (0, 160, 0) passes, and so does an even blend (120,
                    // 200, 120), with 200 against 160.
                    if (c.green() > c.red() + 40 && c.green() > c.blue() + 40)
                        ++dots;
                }
            }
            return dots;
        };
        // Where each dot lands is not fixed, so a count over the whole band is tested, not one
        // chosen pixel.
        QTRY_VERIFY_WITH_TIMEOUT(greenDots() > 10, 5000);
        QCOMPARE(picture->getImage().pixelColor(5, 5), QColor(240, 240, 240));
        tools->setToolType(CZoToolController::SELECT);
    }

private:
    IFramework *m_framework = nullptr;
    CKvCallback m_callback;
    CKVMainWindow *m_window = nullptr;
    vmctest::TempFolder m_folder;
};

VMC_XVFB_TEST_CLASS(TestMainWindowXvfbBrushPanel)

#include "tst_mainwindow_xvfb_brushpanel.moc"
