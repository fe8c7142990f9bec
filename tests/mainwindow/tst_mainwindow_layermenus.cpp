/*
 * Checks which entries the layer menus offer and which are enabled, and what choosing a layer does
 * to the selection. init() opens a small picture as a document and empties its page; each test
 * then builds its own layers, and cleanup() closes the document. The layer list catches up with
 * the page through a refresh that may still be pending, so the tests call refreshNow() between
 * changing the page and reading the list. The row menu is built and read without being shown,
 * while the popup menus are read and closed by a timer as they stand open.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVCallback.h"
#include "document/KvChooseLayer.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindow.h"

#include <framework/BaseObject.h>
#include <framework/EffectLayerParams.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <util/KVAppSetting.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QImage>
#include <QQmlContext>
#include <QQuickWidget>
#include <QUndoStack>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A plain page object of a given type.
class LayerMenuTestObject : public CBaseObject
{
public:
    explicit LayerMenuTestObject(int type)
    {
        // The type is what the menu rows vary; the size matches the pictures from addPicture().
        setObjectType(type);
        m_objRect = QRectF(0, 0, 20, 10);
    }
};

// The short names the table uses for the layer menu's entries.
const QList<QPair<QString, QString>> kLayerMenuEntries = {
    {"top", "IDS_BTN_TOPPING"},
    {"up", "IDS_BTN_FORWARD"},
    {"down", "IDS_BTN_BACKWORD"},
    {"bottom", "IDS_BTN_BOTTOM"},
    {"delete", "IDS_OBJLIST_DELETE"},
    {"lock", "IDS_OBJLIST_LOCK"},
    {"raster", "IDS_TEXT_RASTERIZE_LAYERS"},
    {"merge", "IDS_OBJLIST_MERGEDIMAGES"},
    {"rotation", "IDS_OBJLIST_MERGEROTATIONATTRIBUTE"},
    {"replace", "IDS_IMAGE_replaceImg"},
    {"custommask", "IDS_OBJLIST_SETMASK"},
    {"save", "IDS_OBJLIST_SAVEASIMAGEFILE"},
};

// Adds the layer above what the page already holds, so after three pictures it is the top row.
// Only the JSON of the parameters goes to the layer; the parameter object itself is freed on
// return.
CKVRootObject *adjustmentLayer(IKvPage *page, int kind)
{
    CKVRootObject *layer = GetFramework()->createObject(OT_EFFECTLAYER, kind, true, page);
    std::unique_ptr<CEffectLayerParams> params(CEffectLayerParams::create(kind));
    layer->setOtherParams(QStringLiteral("effectlayer_params"), params->toJson());
    page->addObject(layer, QPointF(0, 0), false, false);
    return layer;
}

using LayerMenuSetup = std::function<QList<CKVRootObject *>(IKvPage *, QList<CKVRootObject *> &pictures)>;

} // namespace

// Lets the setup functions travel through the test table, which stores its cells by metatype. It
// has to stand at global scope, after the alias.
Q_DECLARE_METATYPE(LayerMenuSetup)

// The layer panel's menus: the row menu over selections, the mask menu and the
// canvas menu's layer chooser.
class TestMainWindowLayerMenus : public QObject
{
    Q_OBJECT

    CKVRootObject *addPicture(const QString &name)
    {
        // The pictures share one place and size, so they differ only in name and stacking: each
        // new one lies on top of the last.
        QImage picture(20, 10, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        CKVRootObject *obj = m_framework->createImageObject(OT_IMAGE, picture, -1, true);
        obj->setOtherParams(QStringLiteral("object_name"), name);
        m_page->addObject(obj, QPointF(0, 0), false, false);
        return obj;
    }

    // The refresh may end later than the call, so this runs the event loop until nothing is
    // pending. Reading rows or the selection earlier could show the old state.
    void refreshNow()
    {
        m_layers->updateAllLayers();
        QTRY_VERIFY(!m_layers->isRefreshPending());
    }

    // The first layer replaces the selection and the others add to it; an empty list leaves
    // nothing selected. The refreshes before and between make the list know new objects and the
    // cleared selection before selectLayer() is called.
    void select(const QList<CKVRootObject *> &objects)
    {
        refreshNow();
        m_page->clearSelection();
        refreshNow();
        bool first = true;
        for (CKVRootObject *obj : objects) {
            m_layers->selectLayer(obj, !first);
            first = false;
        }
        refreshNow();
    }

    // Short name -> enabled, for the entries the menu holds.
    QMap<QString, bool> menuState()
    {
        // The menu belongs to this function and is deleted once it has been read.
        std::unique_ptr<QMenu> menu(m_window->createLayerMenu(nullptr));
        QMap<QString, bool> state;
        // An empty map then fails the comparison with the expected entries.
        if (!menu)
            return state;
        for (QAction *action : menu->actions()) {
            // Matched by object name, so the shown text plays no part. An action that is not in
            // the table is passed over: a new menu entry needs a line there before the tests can
            // see it.
            for (const auto &entry : kLayerMenuEntries)
                if (action->objectName() == entry.second)
                    state.insert(entry.first, action->isEnabled());
        }
        return state;
    }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_framework->setObjectCallback(&m_callback);
        m_window = new CKVMainWindow;
        m_layers = m_window->layerListController();
        QVERIFY(m_layers);
        QVERIFY(m_folder.isValid());
        QImage picture(16, 12, QImage::Format_ARGB32);
        picture.fill(Qt::cyan);
        // init() opens this file before each test, so a failed save has to stop the run here.
        QVERIFY(picture.save(m_folder.file(QStringLiteral("base.png")), "PNG"));
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        QCOMPARE(m_window->openDocumentImpl(m_folder.file(QStringLiteral("base.png")), false, false, 0, QString()), 1);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        // The opened picture's own layer would be one more row and would shift what counts as top
        // and bottom.
        QVERIFY(m_page->removeObjects(m_page->getAllObjects(true), false));
        m_page->undoStack()->clear();
        refreshNow();
    }

    void cleanup()
    {
        // Closing index 0 moves the next document up, so the loop ends when none is left. The
        // modified mark is dropped first, so each one closes as unchanged.
        while (m_window->documentCount() > 0) {
            m_window->documentAt(0)->setModified(false);
            m_window->closeDocument(0);
        }
    }

    // Each setup gets the page and the pictures p1 to p3, bottom to top, and returns the objects
    // to select. "present" is the full set of known entries the menu must hold, "disabled" those
    // of them that are greyed.
    void layerMenuFollowsTheSelection_data()
    {
        QTest::addColumn<LayerMenuSetup>("setup");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("disabled");

        const QStringList picture = {"top", "up", "down", "bottom", "delete", "lock", "raster",
                                     "rotation", "replace", "custommask", "save"};
        // The picture entries without rotation, replace and custommask.
        const QStringList plain = {"top", "up", "down", "bottom", "delete", "lock", "raster", "save"};
        // With no selection the menu still appears, but with each entry greyed. The explicit
        // LayerMenuSetup is needed because a bare lambda has a type of its own, which would not
        // match the column's.
        QTest::newRow("none") << LayerMenuSetup([](IKvPage *, QList<CKVRootObject *> &) { return QList<CKVRootObject *>(); })
                              << QStringList{"top", "up", "down", "bottom", "delete", "lock", "raster"}
                              << QStringList{"top", "up", "down", "bottom", "delete", "lock", "raster"};
        // Two layers bring in merge and drop the three entries for a single picture. The moves are
        // off even though p3 lies above both.
        QTest::newRow("several")
            << LayerMenuSetup([](IKvPage *, QList<CKVRootObject *> &p) { return QList<CKVRootObject *>{p[0], p[1]}; })
            << QStringList{"top", "up", "down", "bottom", "delete", "lock", "raster", "merge", "save"}
            << QStringList{"top", "up", "down", "bottom", "raster"};
        QTest::newRow("top row") << LayerMenuSetup([](IKvPage *, QList<CKVRootObject *> &p) { return QList<CKVRootObject *>{p[2]}; })
                                 << picture << QStringList{"top", "up", "raster"};
        QTest::newRow("bottom row")
            << LayerMenuSetup([](IKvPage *, QList<CKVRootObject *> &p) { return QList<CKVRootObject *>{p[0]}; }) << picture
            << QStringList{"down", "bottom", "raster"};
        // p2 lies in the middle, so its place greys none of the moves. What is off here beyond
        // raster comes from the lock.
        QTest::newRow("locked") << LayerMenuSetup([](IKvPage *, QList<CKVRootObject *> &p) {
            p[1]->setLocked(true, false, false);
            return QList<CKVRootObject *>{p[1]};
        }) << picture << QStringList{"delete", "lock", "raster", "replace", "save"};
        // The place is judged within the group: p1 and p2 are its members and p3 stays outside, so
        // the first child cannot go down and, in the next row, the last cannot go up.
        QTest::newRow("first group member") << LayerMenuSetup([](IKvPage *page, QList<CKVRootObject *> &p) {
            CKVRootObject *group = page->createEmptyGroup(QStringLiteral("g"));
            page->moveObjectsInStack(group, nullptr, {p[0], p[1]}, false, QString(), false);
            return QList<CKVRootObject *>{group->getChildObjects(3).first()};
        }) << picture << QStringList{"down", "bottom", "raster"};
        QTest::newRow("last group member") << LayerMenuSetup([](IKvPage *page, QList<CKVRootObject *> &p) {
            CKVRootObject *group = page->createEmptyGroup(QStringLiteral("g"));
            page->moveObjectsInStack(group, nullptr, {p[0], p[1]}, false, QString(), false);
            return QList<CKVRootObject *>{group->getChildObjects(3).last()};
        }) << picture << QStringList{"top", "up", "raster"};
        // Top row again, so top and up are off. Unlike a picture or the levels layer below, this
        // one can be rasterized.
        QTest::newRow("colour fill layer") << LayerMenuSetup([](IKvPage *page, QList<CKVRootObject *> &) {
            CKVRootObject *layer = adjustmentLayer(page, ELT_COLOR_FILL);
            return QList<CKVRootObject *>{layer};
        }) << plain << QStringList{"top", "up", "save"};
        QTest::newRow("levels layer") << LayerMenuSetup([](IKvPage *page, QList<CKVRootObject *> &) {
            CKVRootObject *layer = adjustmentLayer(page, ELT_LEVELS);
            return QList<CKVRootObject *>{layer};
        }) << plain << QStringList{"top", "up", "raster", "save"};
        // Down and bottom are off although three pictures lie beneath, so the object's type
        // decides here, not its place.
        QTest::newRow("math tool") << LayerMenuSetup([](IKvPage *page, QList<CKVRootObject *> &) {
            CKVRootObject *tool = new LayerMenuTestObject(1300);
            page->addObject(tool, QPointF(0, 0), false, false);
            return QList<CKVRootObject *>{tool};
        }) << plain << QStringList{"top", "up", "down", "bottom", "lock"};
        // As the math tool, but save is off too.
        QTest::newRow("timer display") << LayerMenuSetup([](IKvPage *page, QList<CKVRootObject *> &) {
            CKVRootObject *timer = new LayerMenuTestObject(OT_VP_TIMER);
            page->addObject(timer, QPointF(0, 0), false, false);
            return QList<CKVRootObject *>{timer};
        }) << plain << QStringList{"top", "up", "down", "bottom", "lock", "save"};
    }

    void layerMenuFollowsTheSelection()
    {
        QFETCH(LayerMenuSetup, setup);
        QFETCH(QStringList, present);
        QFETCH(QStringList, disabled);
        QList<CKVRootObject *> pictures;
        for (const char *name : {"p1", "p2", "p3"})
            pictures.append(addPicture(QLatin1String(name)));
        // The setup runs first, so the refresh inside select() already covers the layers it adds,
        // moves or locks.
        select(setup(m_page, pictures));
        const QMap<QString, bool> state = menuState();
        QStringList shown = state.keys();
        QStringList off;
        for (auto it = state.cbegin(); it != state.cend(); ++it)
            if (!it.value())
                off.append(it.key());
        // Sorted because the map gives its keys in alphabetical order, while the table lists them
        // in menu order. Joined into one string, a mismatch prints the whole lists.
        present.sort();
        disabled.sort();
        QCOMPARE(shown.join(QLatin1Char(' ')), present.join(QLatin1Char(' ')));
        QCOMPARE(off.join(QLatin1Char(' ')), disabled.join(QLatin1Char(' ')));
    }

    void singleLayerCannotMove()
    {
        CKVRootObject *only = addPicture(QStringLiteral("only"));
        select({only});
        const QMap<QString, bool> state = menuState();
        // A lone layer is top and bottom at once. value() gives false for a missing entry as well,
        // so greyed and left out both pass.
        for (const char *name : {"top", "up", "down", "bottom"})
            QVERIFY2(!state.value(QLatin1String(name)), name);
    }

    void rightClickSelectsTheRowAndShowsTheMenu()
    {
        CKVRootObject *a = addPicture(QStringLiteral("a"));
        CKVRootObject *b = addPicture(QStringLiteral("b"));
        select({b});
        QStringList names;
        QTimer watch;
        watch.setInterval(10);
        // popupLayerMenu() returns only once the menu has closed, so the timer is set up
        // beforehand and fires while the menu is open. A tick that finds no menu yet leaves the
        // work to the next one.
        connect(&watch, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            watch.stop();
            for (QAction *action : menu->actions())
                names << action->objectName();
            menu->close();
        });
        watch.start();
        m_layers->popupLayerMenu(m_layers->indexOfLayer(a));
        QVERIFY(names.contains(QStringLiteral("IDS_OBJLIST_DELETE")));
        // b was selected before, so the click must replace the selection and not add to it.
        QCOMPARE(m_layers->selectedLayers(), QList<CKVRootObject *>{a});
    }

    // Only a pixel mask is ever made, so just kind 0 with the mask enabled offers to switch it
    // off. The texts must match the menu letter for letter, spelling included.
    void maskMenuNamesTheSwitch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("fourth");
        QTest::newRow("pixel in force") << 0 << true << "disenable mask";
        QTest::newRow("pixel off") << 0 << false << "enable mask";
        QTest::newRow("no vector mask") << 1 << true << "enable mask";
        QTest::newRow("other kind") << 2 << true << "enable mask";
    }

    void maskMenuNamesTheSwitch()
    {
        QFETCH(int, kind);
        QFETCH(bool, enabled);
        QFETCH(QString, fourth);
        CKVRootObject *obj = addPicture(QStringLiteral("masked"));
        refreshNow();
        QVERIFY(m_page->createMask(obj, QStringLiteral("blank")));
        // Applies to the pixel mask whatever the row's kind is; the kind only goes to the menu
        // call.
        obj->setEnableMaskObject(MASK_PIXEL, enabled, false);
        refreshNow();
        QStringList texts;
        QString style;
        QTimer watch;
        watch.setInterval(10);
        connect(&watch, &QTimer::timeout, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            watch.stop();
            for (QAction *action : menu->actions())
                texts << action->text();
            style = menu->styleSheet();
            menu->close();
        });
        watch.start();
        m_layers->popupMaskMenu(m_layers->indexOfLayer(obj), kind);
        // Checked before at(3), which needs at least four entries.
        QCOMPARE(texts.size(), 5);
        QCOMPARE(texts.at(3), fourth);
        QVERIFY(style.contains(QStringLiteral("background:#292929")));
        QVERIFY(style.contains(QStringLiteral("margin:0px 4px")));
    }

    void chooserListsTheLayersUnderThePoint()
    {
        CKVRootObject *outer = m_page->createEmptyGroup(QStringLiteral("outer"));
        CKVRootObject *inner = m_page->createEmptyGroup(QStringLiteral("inner"));
        CKVRootObject *deep = addPicture(QStringLiteral("deep"));
        CKVRootObject *wide = addPicture(QString(200, QLatin1Char('w')));
        // Builds outer > inner > deep, so "deep" lies two groups down.
        QVERIFY(m_page->moveObjectsInStack(inner, nullptr, {deep}, false, QString(), false));
        QVERIFY(m_page->moveObjectsInStack(outer, nullptr, {inner}, false, QString(), false));
        select({wide});
        QMenu menu;
        // The point lies inside the 20 by 10 pictures at the origin, so both of them are hit.
        m_window->addLayerChooser(&menu, QPointF(5, 5));
        QCOMPARE(menu.actions().size(), 1);
        QMenu *sub = menu.actions().first()->menu();
        QVERIFY(sub);
        QCOMPARE(sub->title(), QStringLiteral("current pos layer"));
        QAction *deepEntry = nullptr;
        QAction *wideEntry = nullptr;
        for (QAction *action : sub->actions()) {
            // Trimmed because nested layers are indented. The long name is matched by its first
            // letter, as its end is cut off.
            if (action->text().trimmed() == QLatin1String("deep"))
                deepEntry = action;
            else if (action->text().startsWith(QLatin1Char('w')))
                wideEntry = action;
        }
        QVERIFY(deepEntry);
        // Exactly four spaces before the name, for two levels of groups.
        QVERIFY(deepEntry->text().startsWith(QStringLiteral("    d")));
        QVERIFY(wideEntry);
        // The name of 200 letters is shortened, and the character 0x2026 is the ellipsis that
        // marks the cut.
        QVERIFY(wideEntry->text().endsWith(QChar(0x2026)));
        // The selected layer stays; another becomes the single selection.
        wideEntry->trigger();
        QCOMPARE(m_layers->selectedLayers(), QList<CKVRootObject *>{wide});
        deepEntry->trigger();
        refreshNow();
        QCOMPARE(m_layers->selectedLayers(), QList<CKVRootObject *>{deep});
        // Nothing under the point: no submenu.
        QMenu empty;
        // Far outside the pictures.
        m_window->addLayerChooser(&empty, QPointF(500, 500));
        QVERIFY(empty.actions().isEmpty());
    }

private:
    CKvCallback m_callback;
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CLayerListController *m_layers = nullptr;
    // Set anew by init(), since cleanup() closes the document it belongs to; do not keep it from
    // one test to the next.
    IKvPage *m_page = nullptr;
    // Holds base.png, so it has to last for the whole run.
    vmctest::TempFolder m_folder;
};

VMC_TEST_CLASS(TestMainWindowLayerMenus)
#include "tst_mainwindow_layermenus.moc"
