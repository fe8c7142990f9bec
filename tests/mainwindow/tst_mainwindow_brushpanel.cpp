/*
 * Tests the edit page's brush panel and foreground swatch against a real window, painter engine
 * and settings. initTestCase() opens one picture, puts two brush presets in place and looks up
 * both QML items; the tests share all of this without a reset in between. Each test first sets the
 * tool or colour it depends on, then calls a QML function or window method and compares the
 * panel's properties with the settings, the engine and the window. Where QML reacts through
 * bindings, the checks wait and retry.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <kvpainter/IKvControllerApi.h>

#include <QDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QtTest>

namespace {

using mwtest::findItem;

} // namespace

// The edit page's brush panel and the foreground colour swatch of its tool bar.
class TestMainWindowBrushPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        QVERIFY(m_folder.isValid());
        // A plain picture is enough: it gives the page an object that can be selected and a canvas
        // for the painter.
        QImage picture(240, 180, QImage::Format_RGB32);
        picture.fill(QColor(250, 250, 250));
        const QString path = m_folder.file(QStringLiteral("canvas.png"));
        QVERIFY(picture.save(path));
        QCOMPARE(m_window->openDocumentImpl(path, false, false, 0, QString()), 1);
        m_window->resize(1200, 800);
        m_window->show();
        m_engine = m_framework->getPainterEngine();
        QVERIFY(m_engine);
        QVERIFY(m_window->isPainterResourceLoaded());
        // The catalogue's presets come from the program's share folder.
        const QString share = CKVAppSetting::GetInstance()->getSharePath() + QLatin1Char('/');
        const QString shipped = vmctest::binDir() + QStringLiteral("/share/");
        // These two files back the rows of chooseACatalogueBrush_data(); a new row there needs its
        // preset listed here too.
        for (const char *preset : {"defaultpresets/spraybrush.kpp", "presets/1.2.7.Basic_6_Airbrush.kpp"}) {
            const QString name = QLatin1String(preset);
            QVERIFY2(QFileInfo::exists(shipped + name), qPrintable(shipped + name));
            // QFile::copy() does not create missing folders, so the target folder is made first.
            QDir().mkpath(QFileInfo(share + name).absolutePath());
            // QFile::copy() also refuses to overwrite, so a preset left by an earlier run is kept
            // instead of failing the test.
            if (!QFileInfo::exists(share + name))
                QVERIFY(QFile::copy(shipped + name, share + name));
        }
        // The edit page has to be the current one before its items are looked up.
        m_window->setPageIndex(1);
        QQuickItem *root = m_window->mainView()->rootObject();
        QVERIFY(root);
        // The assignment sits inside the retried condition, so the search repeats until the item
        // exists and the pointer found is kept for all tests.
        QTRY_VERIFY((m_panel = root->findChild<QQuickItem *>(QStringLiteral("painterBrushPanel"))));
        QTRY_VERIFY((m_swatch = root->findChild<QQuickItem *>(
                         QStringLiteral("foregroundColorSwatch"))));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    // The panel shows while the brush or the eraser is the tool, with the
    // catalogues of that mode.
    void panelFollowsTheTool_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<int>("catalogues");
        QTest::newRow("brush") << int(CZoToolController::NEWGRAFFITI) << true << 16;
        QTest::newRow("eraser") << int(CZoToolController::ERASEBRUSH) << true << 13;
        // The -1 is only a filler: the test returns before it compares catalogues when the panel
        // is hidden.
        QTest::newRow("select") << int(CZoToolController::SELECT) << false << -1;
    }

    void panelFollowsTheTool()
    {
        // Selects everything on the page so that a picture is selected. Without that, the effect
        // button could be hidden for a reason unrelated to the tool.
        if (IKvPage *page = m_window->getCurrentPage()) {
            for (CKVRootObject *obj : page->getAllObjects())
                page->selectObject(obj);
        }
        QVERIFY(m_window->getSelectedObject());
        QFETCH(int, tool);
        QFETCH(bool, shown);
        QFETCH(int, catalogues);
        m_tools->setToolType(tool, QVariantMap(), true);
        QTRY_COMPARE(m_panel->isVisible(), shown);
        // The effect and filter buttons of a selected picture make room for it.
        QQuickItem *effects = findItem(m_window->mainView()->rootObject(), QStringLiteral("openEffectList"));
        QVERIFY(effects);
        QTRY_COMPARE(effects->isVisible(), !shown);
        if (!shown)
            return;
        const QVariantList listed = m_panel->property("catalogs").toList();
        QCOMPARE(listed.size(), catalogues);
        // The panel has to list exactly what the settings return. The last argument is true for
        // the eraser, which is why the two modes differ, with 16 and 13 catalogues.
        QCOMPARE(listed, CKVAppSetting::GetInstance()->get_painter_param(QStringLiteral("catalog"), QString(),
                                                                          tool == CZoToolController::ERASEBRUSH));
    }

    // A click on a brush of a catalogue loads its preset into the painter and
    // keeps it as the current brush; "custom" offers the new-brush button.
    void chooseACatalogueBrush_data()
    {
        QTest::addColumn<QString>("catalogue");
        QTest::addColumn<QString>("brush");
        QTest::newRow("spray") << "effect" << "spraybrush";
        // The item's name is shorter than its file name, "1.2.7.Basic_6_Airbrush.kpp", so the test
        // compares files through the item's "file_path" and not through the name.
        QTest::newRow("airbrush") << "basic" << "Basic_6_Airbrush";
    }

    void chooseACatalogueBrush()
    {
        QFETCH(QString, catalogue);
        QFETCH(QString, brush);
        m_tools->setToolType(CZoToolController::NEWGRAFFITI, QVariantMap(), true);
        QTRY_VERIFY(m_panel->isVisible());
        const QVariantList catalogues = m_panel->property("catalogs").toList();
        // The position is looked up by name so that the test does not depend on the catalogue
        // order; -1 means not found.
        int catalogueIndex = -1;
        for (int i = 0; i < catalogues.size(); ++i) {
            if (catalogues.at(i).toMap().value(QStringLiteral("name")).toString() == catalogue)
                catalogueIndex = i;
        }
        QVERIFY(catalogueIndex >= 0);
        // Functions written in QML take their arguments as QVariant, and invokeMethod() returns
        // false if the panel has no such function.
        QVERIFY(QMetaObject::invokeMethod(m_panel, "showCatalog", Q_ARG(QVariant, catalogueIndex)));
        QVERIFY(!m_panel->property("customCatalog").toBool());
        // Read only after showCatalog(), because the items belong to the catalogue being shown.
        const QVariantList items = m_panel->property("items").toList();
        int itemIndex = -1;
        for (int i = 0; i < items.size(); ++i) {
            if (items.at(i).toMap().value(QStringLiteral("name")).toString() == brush)
                itemIndex = i;
        }
        QVERIFY(itemIndex >= 0);
        // The item's visual may be created later than the list entry, so this waits for it before
        // choosing.
        QTRY_VERIFY(findItem(m_panel, QStringLiteral("painterItem_") + brush));
        QVERIFY(QMetaObject::invokeMethod(m_panel, "choose", Q_ARG(QVariant, itemIndex)));
        const QString kpp = m_engine->getBrushParams().value(QStringLiteral("kpp_file")).toString();
        // Canonical paths make different spellings of one file compare equal. A file must exist to
        // have one, which the copying in initTestCase() provides.
        QCOMPARE(QFileInfo(kpp).canonicalFilePath(),
                 QFileInfo(items.at(itemIndex).toMap().value(QStringLiteral("file_path")).toString()).canonicalFilePath());
        // The choice has to be stored as well: the settings keep the catalogue and item positions,
        // and the panel marks the same item.
        const QVariantMap current = CKVAppSetting::GetInstance()->get_painter_current_param(false);
        QCOMPARE(current.value(QStringLiteral("catalog")).toInt(), catalogueIndex);
        QCOMPARE(current.value(QStringLiteral("item")).toInt(), itemIndex);
        QCOMPARE(m_panel->property("itemIndex").toInt(), itemIndex);
    }

    void customCatalogueOffersANewBrush()
    {
        m_tools->setToolType(CZoToolController::NEWGRAFFITI, QVariantMap(), true);
        QTRY_VERIFY(m_panel->isVisible());
        QQuickItem *add = findItem(m_panel, QStringLiteral("addCustomPainter"));
        QVERIFY(add);
        // "custom" is the last catalogue, so with 16 brush catalogues its index is 15.
        const int custom = m_panel->property("catalogs").toList().size() - 1;
        QVERIFY(QMetaObject::invokeMethod(m_panel, "showCatalog", Q_ARG(QVariant, custom)));
        QVERIFY(m_panel->property("customCatalog").toBool());
        QVERIFY(add->isVisible());
        // Going back to the first catalogue shows that the button depends on the catalogue and
        // does not stay once shown.
        QVERIFY(QMetaObject::invokeMethod(m_panel, "showCatalog", Q_ARG(QVariant, 0)));
        QVERIFY(!add->isVisible());
    }

    // The swatch opens the colour dialog beside the tool bar with the
    // foreground colour and the eyedropper on the canvas.
    void swatchOpensTheColourDialog()
    {
        const QString dialog = QStringLiteral("KvObjectPhotoColorSelectionDialog.qml");
        // A known colour is set first, because the dialog's address is expected to carry it.
        CKVAppSetting::GetInstance()->setForegroundColor(QColor(0x12, 0x34, 0x56));
        QTRY_COMPARE(m_swatch->property("color").value<QColor>(), QColor(0x12, 0x34, 0x56));
        // Attached before the click so that the page change it causes is recorded.
        QSignalSpy pages(m_window, &CKVMainWindow::settingPageChanged);
        // Raises the swatch's signal directly, so no mouse position or event is involved.
        QVERIFY(QMetaObject::invokeMethod(m_swatch, "clicked"));
        QTRY_VERIFY(m_window->dialogView(dialog));
        QVERIFY(m_window->isLeftStrawTool());
        QVERIFY(m_tools->isToolType(CZoToolController::STRAWTOOL));
        QCOMPARE(m_tools->getToolParams().value(QStringLiteral("opkey")).toString(), QStringLiteral("foregroundcolor"));
        QVERIFY(!pages.isEmpty());
        // Only the end of the last address is compared. The colour is written with its alpha
        // first, so 0x12, 0x34, 0x56 at full opacity becomes "#ff123456"; case is ignored because
        // hex digits may be written either way.
        QVERIFY2(pages.last().at(0).toString().endsWith(
                     QLatin1String("&optype=color&opkey=foregroundcolor&opColor=#ff123456"), Qt::CaseInsensitive),
                 qPrintable(pages.last().at(0).toString()));
        // The window is shared, so the dialog is closed to keep it out of the next test.
        m_window->closeDialog(dialog);
    }

    // The colour chosen for the foreground becomes the foreground, the pen and
    // the brush colour; colours for other panels leave them alone.
    void chosenColourPaints_data()
    {
        QTest::addColumn<QString>("opkey");
        QTest::addColumn<bool>("applied");
        QTest::newRow("foreground") << "foregroundcolor" << true;
        QTest::newRow("fill") << "fillcolor" << false;
    }

    void chosenColourPaints()
    {
        QFETCH(QString, opkey);
        QFETCH(bool, applied);
        // The same starting colour goes to the foreground, the pen and the brush, so a place that
        // wrongly changes, or wrongly stays, shows up against one expected value.
        const QColor before(0x10, 0x20, 0x30);
        CKVAppSetting::GetInstance()->setForegroundColor(before);
        m_window->setPenParameter({{QStringLiteral("pen_color"), before}});
        m_window->setParamForPainter(QStringLiteral("color"), before);
        const QColor chosen(0x20, 0xa0, 0x40);
        // Reports the colour as if a picker had chosen it. Only the key "foregroundcolor" is
        // expected to reach the three places; "fillcolor" must leave all of them at the starting
        // colour.
        m_window->notifyColorPicker(opkey, chosen);
        const QColor expected = applied ? chosen : before;
        QCOMPARE(CKVAppSetting::GetInstance()->getForegroundColor(), expected);
        QCOMPARE(m_window->currentPenColor(), expected);
        QCOMPARE(m_engine->getBrushParams().value(QStringLiteral("color")).value<QColor>(), expected);
        // The swatch follows through QML, so this check retries, while the values above are read
        // at once.
        QTRY_COMPARE(m_swatch->property("color").value<QColor>(), expected);
    }

private:
    vmctest::TempFolder m_folder;
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    IKvControllerApi *m_engine = nullptr;
    QQuickItem *m_panel = nullptr;
    QQuickItem *m_swatch = nullptr;
};

VMC_TEST_CLASS(TestMainWindowBrushPanel)
#include "tst_mainwindow_brushpanel.moc"
