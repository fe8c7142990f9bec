// The layer panel's row menu built over a real layer panel and page with a
// small fake window: which entries show and which are enabled for each
// selection, what the window says of a layer (adjustment kind, style, text
// editing), and that the entries run the window's commands.

#include "TestMain.h"
#include "FakeDocumentHost.h"

#include "document/LayerListController.h"
#include "document/LayerListHost.h"
#include "document/LayerMenuController.h"
#include "document/LayerMenuHost.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Gives the layer panel the window it expects, with fixed answers. It offers no menu of its own
// because the tests ask CLayerMenuController for one directly.
class MenuPanelWindow : public ILayerListHost
{
public:
    QWidget *windowWidget() override { return &widget; }
    int layerMaskType() const override { return -1; }
    bool isPerspectiveWarp() const override { return false; }
    bool isWarpMode() const override { return false; }
    void setDelEnabled(bool) override {}
    QMenu *createLayerMenu(QWidget *) override { return nullptr; }

    QWidget widget;
};

// Stands in for the window on both sides of the menu: the public fields are the answers it gives,
// and the two lists record what the entries asked it to run. A test sets the fields before it
// creates the menu.
class FakeLayerMenuWindow : public ILayerMenuHost
{
public:
    CLayerListController *layerList() override { return layers; }
    QString shortcutText(const QString &function) override
    {
        // Qt menus show the text after a tab as the shortcut. Only the delete function gets one,
        // which is enough to check that the text is appended.
        return function == QLatin1String("FUNC_DELETE") ? QStringLiteral("\tDel") : QString();
    }
    void runCommand(const QString &name) override { commands << name; }
    // The object is ignored here and in the queries below, so one field answers for whichever
    // layer is selected.
    int adjustmentType(CKVRootObject *) override { return adjustment; }
    bool canCopyLayerStyle() override { return styleCopy; }
    bool canPasteLayerStyle() override { return stylePaste; }
    bool canClearLayerStyle() override { return styleClear; }
    // Kept as int so that the record can be compared with a plain list of enum values.
    void runLayerStyleCommand(LayerStyleCommand command) override { styleCommands << int(command); }
    bool hasLayerStyle(CKVRootObject *) override { return styled; }
    bool isTextEditing(CKVRootObject *) override { return textEditing; }

    CLayerListController *layers = nullptr;
    int adjustment = 0;
    bool styleCopy = false;
    bool stylePaste = false;
    bool styleClear = false;
    bool styled = false;
    bool textEditing = false;
    QStringList commands;
    QList<int> styleCommands;
};

// Serves the rows that need a type other than a picture. It has a 20 by 10 rectangle, the same
// size as the pictures from addPicture().
class MenuTestObject : public CBaseObject
{
public:
    explicit MenuTestObject(int type)
    {
        setObjectType(type);
        m_objRect = QRectF(0, 0, 20, 10);
    }
};

// The short names the table uses for the menu's entries.
const QList<QPair<QString, QString>> kEntries = {
    {"top", "IDS_BTN_TOPPING"},
    {"up", "IDS_BTN_FORWARD"},
    {"down", "IDS_BTN_BACKWORD"},
    {"bottom", "IDS_BTN_BOTTOM"},
    {"delete", "IDS_OBJLIST_DELETE"},
    {"lock", "IDS_OBJLIST_LOCK"},
    {"raster", "IDS_TEXT_RASTERIZE_LAYERS"},
    {"rasterstyles", "IDS_TEXT_RASTERIZE_LAYERS_STYLES"},
    {"merge", "IDS_OBJLIST_MERGEDIMAGES"},
    {"rotation", "IDS_OBJLIST_MERGEROTATIONATTRIBUTE"},
    {"replace", "IDS_IMAGE_replaceImg"},
    {"custommask", "IDS_OBJLIST_SETMASK"},
    {"save", "IDS_OBJLIST_SAVEASIMAGEFILE"},
    {"copystyle", "IDS_COPY_LAYERSTYLE"},
    {"pastestyle", "IDS_PASTE_LAYERSTYLE"},
    {"clearstyle", "IDS_DELETE_LAYERSTYLE"},
};

// The window and page state of one row: what it selects, given three pictures.
using MenuSetup = std::function<QList<CKVRootObject *>(IKvPage *, QList<CKVRootObject *> &, FakeLayerMenuWindow &)>;

} // namespace

// Test data columns travel through QVariant, which needs the function type declared as a metatype.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(MenuSetup)

class TestLayerMenuController : public QObject
{
    Q_OBJECT

    CKVRootObject *addPicture()
    {
        QImage picture(20, 10, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        m_page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    // Requests a rebuild of the rows and runs the event loop until it is done, so that callers do
    // not act on old rows.
    void refreshNow()
    {
        m_layers->updateAllLayers();
        QTRY_VERIFY(!m_layers->isRefreshPending());
    }

    // Brings the panel to exactly the given selection. The first refresh gives newly added objects
    // their rows, and the second lets the cleared selection settle before layers are picked. An
    // empty list skips the loop and leaves nothing selected.
    void select(const QList<CKVRootObject *> &objects)
    {
        refreshNow();
        m_page->clearSelection();
        refreshNow();
        bool first = true;
        for (CKVRootObject *obj : objects) {
            // The first layer is selected with false and later ones with true, which adds to the
            // selection: for p[0] and p[1] the calls pass false, then true.
            m_layers->selectLayer(obj, !first);
            first = false;
        }
        refreshNow();
    }

    // Short name -> enabled, for the entries the menu holds.
    QMap<QString, bool> menuState(QMenu *menu)
    {
        QMap<QString, bool> state;
        for (QAction *action : menu->actions()) {
            // Actions whose object name is not in the table, such as separators, are left out of
            // the result.
            for (const auto &entry : kEntries)
                if (action->objectName() == entry.second)
                    state.insert(entry.first, action->isEnabled());
        }
        return state;
    }

    // Looks an entry up by its full object name, not the short name from the table, and gives null
    // if the menu lacks it.
    QAction *entry(QMenu *menu, const QString &key)
    {
        for (QAction *action : menu->actions())
            if (action->objectName() == key)
                return action;
        return nullptr;
    }

private slots:
    void initTestCase() { m_framework = m_pictures.start(); }
    void cleanupTestCase() { m_pictures.stop(); }

    // Builds the chain that the menu depends on: panel window, layer panel, menu host, menu
    // controller. Each link receives a plain pointer to an earlier one, so the earlier one must
    // outlive it.
    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_page = m_document->getCurrentPage();
        m_panelWindow = std::make_unique<MenuPanelWindow>();
        m_layers = new CLayerListController;
        m_layers->setMainWindow(m_panelWindow.get());
        m_layers->setCurrentPage(m_page);
        m_host = std::make_unique<FakeLayerMenuWindow>();
        m_host->layers = m_layers;
        m_menus = std::make_unique<CLayerMenuController>(m_host.get());
    }

    // Frees each object before the one it points to: the controller before its host, the host
    // before the panel, the panel before its window.
    void cleanup()
    {
        m_menus.reset();
        m_host.reset();
        delete m_layers;
        m_layers = nullptr;
        m_panelWindow.reset();
        // The tests change the page, so the mark is cleared to let the document close as one
        // without unsaved changes.
        m_document->setModified(false);
        m_framework->closeDocument(m_document);
    }

    // Each row holds a setup function, the entries that must be present and those of them that
    // must be disabled. Setup receives three pictures in the order they were added: p[0] is the
    // bottom row, p[1] the middle and p[2] the top.
    void entriesFollowTheSelection_data()
    {
        QTest::addColumn<MenuSetup>("setup");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("disabled");

        const QStringList always = {"top", "up", "down", "bottom", "delete", "lock", "raster", "rasterstyles",
                                    "copystyle", "pastestyle", "clearstyle"};
        // The four additions appear only when a single picture is selected, apart from "save",
        // which other selections show too.
        const QStringList picture = always + QStringList{"rotation", "replace", "custommask", "save"};
        // These depend on the window's style answers, which start out false, so nearly every row
        // below expects them disabled.
        const QStringList styles = {"rasterstyles", "copystyle", "pastestyle", "clearstyle"};
        // With nothing selected the common entries are still shown, but all of them are disabled.
        QTest::newRow("none") << MenuSetup([](IKvPage *, QList<CKVRootObject *> &, FakeLayerMenuWindow &) {
            return QList<CKVRootObject *>();
        }) << always << always;
        // Two layers bring in "merge" and drop the entries meant for one picture. Stacking is
        // disabled, while delete, lock, merge and save stay usable.
        QTest::newRow("several") << MenuSetup([](IKvPage *, QList<CKVRootObject *> &p, FakeLayerMenuWindow &) {
            return QList<CKVRootObject *>{p[0], p[1]};
        }) << always + QStringList{"merge", "save"} << QStringList{"top", "up", "down", "bottom", "raster"} + styles;
        QTest::newRow("top row") << MenuSetup([](IKvPage *, QList<CKVRootObject *> &p, FakeLayerMenuWindow &) {
            return QList<CKVRootObject *>{p[2]};
        }) << picture << QStringList{"top", "up", "raster"} + styles;
        QTest::newRow("bottom row") << MenuSetup([](IKvPage *, QList<CKVRootObject *> &p, FakeLayerMenuWindow &) {
            return QList<CKVRootObject *>{p[0]};
        }) << picture << QStringList{"down", "bottom", "raster"} + styles;
        // The middle picture has neighbours on both sides, so what is disabled comes from the lock
        // alone. The four stacking entries stay enabled even for a locked layer.
        QTest::newRow("locked") << MenuSetup([](IKvPage *, QList<CKVRootObject *> &p, FakeLayerMenuWindow &) {
            p[1]->setLocked(true, false, false);
            return QList<CKVRootObject *>{p[1]};
        }) << picture << QStringList{"delete", "lock", "raster", "replace", "save"} + styles;
        QTest::newRow("styled, styles on the clipboard")
            << MenuSetup([](IKvPage *, QList<CKVRootObject *> &p, FakeLayerMenuWindow &w) {
                   // The flags map onto single entries: styled enables "rasterstyles", and the
                   // other three enable copy, paste and clear. Only "raster" is left disabled, as
                   // for the other pictures.
                   w.styled = w.styleCopy = w.stylePaste = w.styleClear = true;
                   return QList<CKVRootObject *>{p[1]};
               })
            << picture << QStringList{"raster"};
        // The tool is added last and so lies on top, but "down" and "bottom" are disabled along
        // with "top" and "up". Unlike a picture, it can be rasterized.
        QTest::newRow("math tool") << MenuSetup([](IKvPage *page, QList<CKVRootObject *> &, FakeLayerMenuWindow &) {
            auto *tool = new MenuTestObject(1300);
            page->addObject(tool, QPointF(0, 0), false, false);
            return QList<CKVRootObject *>{tool};
        }) << always + QStringList{"save"} << QStringList{"top", "up", "down", "bottom", "lock"} + styles;
        QTest::newRow("plain adjustment layer")
            << MenuSetup([](IKvPage *page, QList<CKVRootObject *> &, FakeLayerMenuWindow &w) {
                   auto *layer = new MenuTestObject(OT_EFFECTLAYER);
                   page->addObject(layer, QPointF(0, 0), false, false);
                   // This row and the next differ only in the kind reported by the window: 1004
                   // leaves "raster" enabled, 1001 disables it. For both, "save" is shown but
                   // disabled.
                   w.adjustment = 1004;
                   return QList<CKVRootObject *>{layer};
               })
            << always + QStringList{"save"} << QStringList{"top", "up", "save"} + styles;
        QTest::newRow("other adjustment layer")
            << MenuSetup([](IKvPage *page, QList<CKVRootObject *> &, FakeLayerMenuWindow &w) {
                   auto *layer = new MenuTestObject(OT_EFFECTLAYER);
                   page->addObject(layer, QPointF(0, 0), false, false);
                   w.adjustment = 1001;
                   return QList<CKVRootObject *>{layer};
               })
            << always + QStringList{"save"} << QStringList{"top", "up", "raster", "save"} + styles;
        QTest::newRow("text being edited")
            << MenuSetup([](IKvPage *page, QList<CKVRootObject *> &, FakeLayerMenuWindow &w) {
                   auto *text = new MenuTestObject(OT_TEXT);
                   page->addObject(text, QPointF(0, 0), false, false);
                   // Editing is reported by the window, not by the object. It accounts for
                   // "raster" here; "top" and "up" are disabled because the text was added last
                   // and is topmost.
                   w.textEditing = true;
                   return QList<CKVRootObject *>{text};
               })
            << always + QStringList{"save"} << QStringList{"top", "up", "raster"} + styles;
    }

    void entriesFollowTheSelection()
    {
        QFETCH(MenuSetup, setup);
        QFETCH(QStringList, present);
        QFETCH(QStringList, disabled);
        QList<CKVRootObject *> pictures;
        for (int i = 0; i < 3; ++i)
            pictures.append(addPicture());
        // Setup runs before select() begins, so locks, extra objects and window answers are in
        // place when the rows are refreshed and the menu is built.
        select(setup(m_page, pictures, *m_host));
        // The menu is created without a parent, so the test owns it and must free it.
        std::unique_ptr<QMenu> menu(m_menus->createLayerMenu(nullptr));
        QVERIFY(menu);
        const QMap<QString, bool> state = menuState(menu.get());
        QStringList shown = state.keys();
        QStringList off;
        for (auto it = state.cbegin(); it != state.cend(); ++it)
            if (!it.value())
                off.append(it.key());
        // The map yields its keys in sorted order, so the expected lists are sorted to match.
        // Joining them lets a failed comparison print both full sets.
        present.sort();
        disabled.sort();
        QCOMPARE(shown.join(QLatin1Char(' ')), present.join(QLatin1Char(' ')));
        QCOMPARE(off.join(QLatin1Char(' ')), disabled.join(QLatin1Char(' ')));
    }

    // Entries run the window's commands by name (with the shortcut shown)
    // and the layer-style commands through the window.
    void entriesRunTheWindowsCommands()
    {
        QList<CKVRootObject *> pictures{addPicture(), addPicture()};
        // The lower of the two pictures is chosen so that the entry for moving to the top is
        // enabled; triggering a disabled action does nothing.
        select({pictures[0]});
        // Set before the menu is created, since the style entries take their enabled state from
        // these answers.
        m_host->styleCopy = m_host->stylePaste = m_host->styleClear = true;
        std::unique_ptr<QMenu> menu(m_menus->createLayerMenu(nullptr));
        QAction *remove = entry(menu.get(), QStringLiteral("IDS_OBJLIST_DELETE"));
        QVERIFY(remove);
        QVERIFY(remove->text().endsWith(QStringLiteral("\tDel")));
        remove->trigger();
        entry(menu.get(), QStringLiteral("IDS_BTN_TOPPING"))->trigger();
        entry(menu.get(), QStringLiteral("IDS_OBJLIST_SAVEASIMAGEFILE"))->trigger();
        // The fake window only records names, so the delete command removes nothing and the later
        // entries still act on the same selection. The list also fixes the order of the calls.
        QCOMPARE(m_host->commands, (QStringList{"doDeleteObj", "doMenuFormatLayertop", "doMenuSaveAsImageFile"}));
        entry(menu.get(), QStringLiteral("IDS_PASTE_LAYERSTYLE"))->trigger();
        entry(menu.get(), QStringLiteral("IDS_DELETE_LAYERSTYLE"))->trigger();
        entry(menu.get(), QStringLiteral("IDS_COPY_LAYERSTYLE"))->trigger();
        // The styles are triggered as paste, clear, copy, so an entry wired to the wrong command
        // would show up as a wrong position.
        QCOMPARE(m_host->styleCommands, (QList<int>{ILayerMenuHost::PasteLayerStyle, ILayerMenuHost::DeleteLayerStyle,
                                                    ILayerMenuHost::CopyLayerStyle}));
    }

    void noMenuWithoutAPanel()
    {
        // Only the host's pointer is cleared. The panel itself stays in m_layers, and cleanup()
        // still deletes it.
        m_host->layers = nullptr;
        QVERIFY(!m_menus->createLayerMenu(nullptr));
    }

private:
    // Starts and stops the framework once for the class; m_framework is the pointer its start()
    // returned. The members below are renewed for each test.
    PictureFramework m_pictures;
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    std::unique_ptr<MenuPanelWindow> m_panelWindow;
    CLayerListController *m_layers = nullptr;
    std::unique_ptr<FakeLayerMenuWindow> m_host;
    std::unique_ptr<CLayerMenuController> m_menus;
};

VMC_TEST_CLASS(TestLayerMenuController)
#include "tst_document_layermenu.moc"
