/*
 * Opens the canvas context menu in a series of editing states and compares its entries with an
 * expected list; further tests cover when a content-aware fill is let through and how the AI
 * entries are worded. One framework and one window serve the whole run, while init gives each test
 * row its own document, view and page, and cleanup closes that document. init also cuts the view's
 * menu signals off from the window, so that describe can trigger the entries and read their names
 * from signal spies. The menu is read by a timer callback while showContextMenu is still running.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QApplication>
#include <QDataStream>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// A page object of a given kind.
class KindObject : public CBaseObject
{
public:
    explicit KindObject(int type)
    {
        // The test objects differ in this type alone, so a difference between the picture, text
        // and animated rows can come from nothing else.
        setObjectType(type);
        // The size matters to the "beside" row of contentAwareFillChecks, whose selection starts
        // 150 units away from the page corner and so misses a 60 by 40 object put at that corner.
        m_objRect = QRectF(0, 0, 60, 40);
    }
};

} // namespace

// The canvas context menus per state, as a right click opens them: which menu
// comes up, its entries in order and which of them are enabled. An entry is
// named by what it runs (the window command, the selection action or the AI
// action); a disabled one carries a leading "!", a separator is "-" and the
// guides submenu "guides".
class TestMainWindowContextMenus : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    CZoToolController *m_tools = nullptr;
    // init replaces the document, page and view before each row and cleanup closes the document,
    // so no test may carry these pointers over.
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CKVGraphicsView *m_view = nullptr;

    // Returns null when the page refuses the object, so callers check the result before selecting
    // it. On success the object is left with the page and the caller just borrows the pointer.
    CKVRootObject *add(int type)
    {
        auto *obj = new KindObject(type);
        if (!m_page->addObject(obj, m_page->getRect().topLeft(), false, false)) {
            // A refused object still belongs to this function, so its reference is given up here.
            obj->Release();
            return nullptr;
        }
        return obj;
    }

    // What each entry of menu runs, found by running it with the window's
    // receivers cut off (so no command really starts).
    QStringList describe(QMenu *menu)
    {
        QSignalSpy commands(m_view, &CKVGraphicsView::menuCommand);
        QSignalSpy selections(m_view, &CKVGraphicsView::selectionActionRequested);
        QSignalSpy ai(m_view, &CKVGraphicsView::aiActionRequested);
        // The spies are new and empty, so the counters restart with them. A count of 5 left from
        // an earlier menu would hide the first five signals of this one.
        m_seenCommands = m_seenSelections = m_seenAi = 0;
        QStringList entries;
        for (QAction *action : menu->actions()) {
            if (action->isSeparator()) {
                entries << QStringLiteral("-");
                continue;
            }
            if (action->menu()) {
                // Submenus are listed without being triggered: the one with this object name
                // becomes "plug-ins", any other "guides".
                const bool plugins = action->menu()->objectName() == QLatin1String("pluginSubMenu");
                entries << (plugins ? QStringLiteral("plug-ins") : QStringLiteral("guides"));
                continue;
            }
            // A disabled entry runs nothing: it is enabled for the moment of the look.
            const bool enabled = action->isEnabled();
            action->setEnabled(true);
            action->trigger();
            action->setEnabled(enabled);
            const QString name = lastName(commands, selections, ai);
            // The state before the look decides the mark: a disabled entry that sent doDeleteObj
            // is listed as "!doDeleteObj".
            entries << (enabled ? name : QStringLiteral("!") + name);
        }
        return entries;
    }

    // How many signals of each spy already belong to earlier entries. A spy whose count has risen
    // above its number holds the signal of the entry just triggered.
    int m_seenCommands = 0;
    int m_seenSelections = 0;
    int m_seenAi = 0;
    // The name of the one signal the entry just sent, "?" when it sent none.
    QString lastName(const QSignalSpy &commands, const QSignalSpy &selections, const QSignalSpy &ai)
    {
        // With 3 commands seen and a count of 4, the fourth is the new one. The counter jumps to
        // the full count, so an entry that sent two commands would be named by the later one and
        // not shift the names after it.
        if (commands.count() > m_seenCommands) {
            m_seenCommands = commands.count();
            return commands.last().at(0).toString();
        }
        if (selections.count() > m_seenSelections) {
            m_seenSelections = selections.count();
            // This signal carries a map with the name under "action"; the other two carry the name
            // itself as their first argument.
            return selections.last().at(0).toMap().value(QStringLiteral("action")).toString();
        }
        if (ai.count() > m_seenAi) {
            m_seenAi = ai.count();
            return ai.last().at(0).toString();
        }
        return QStringLiteral("?");
    }

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        // The tool controller is asked from the application instance, so the instance has to be
        // started before this.
        m_tools = CKVAppInstance::GetInstance()->getToolController();
        m_window = new CKVMainWindow;
        m_window->setGeometry(0, 0, 1600, 900);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
    }

    void cleanupTestCase()
    {
        // Teardown runs against the order of initTestCase: the window goes while the program it
        // was built on is still up.
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_view = m_window->createGraphicsView(m_document);
        QVERIFY(m_view);
        // Only the menus are looked at: their commands would open dialogs.
        QObject::disconnect(m_view, &CKVGraphicsView::menuCommand, m_window, nullptr);
        // With a null method, disconnect drops all connections of this signal to the window but no
        // other receiver, and the spies that describe attaches later still work.
        QObject::disconnect(m_view, &CKVGraphicsView::selectionActionRequested, m_window, nullptr);
        QObject::disconnect(m_view, &CKVGraphicsView::aiActionRequested, m_window, nullptr);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        m_window->setPageIndex(1);
        m_tools->setToolType(CZoToolController::SELECT);
        // Rows start from operation code 91. The "selection tool" row changes it to 302, which is
        // all that sets it apart from the plain "selection" row.
        m_framework->setOperationCode(91, true, 0);
    }

    void cleanup()
    {
        // The mask type and the tool are set on the window and the tool controller, which outlive
        // the document, so a mask or eyedropper row would otherwise leak into the next one.
        m_window->setLayerMaskType(-1);
        m_tools->setToolType(CZoToolController::SELECT);
        m_page->clearSelection();
        m_framework->closeDocument(m_document);
    }

    void menuPerState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QStringList>("entries");

        // Expected disabled in all five rows without a pixel selection, also in the one where both
        // objects on the page are selected.
        const QStringList arrangeOff{"!doMenuFormatLayertop", "!doMenuFormatLayerup", "!doMenuFormatLayerdown",
                                     "!doMenuFormatLayerbottom"};
        const QStringList tail{"-", "notifyClickPicMakePicBtn", "notifyClickLineArtColorBtn", "-", "guides", "-",
                               "plug-ins"};
        // Brings a separator at both ends, so a part joined after it must not start with its own
        // unless two in a row are meant.
        const QStringList clipOff{"-", "!setObjToClipMask", "!unsetObjToClipMask", "-"};

        // The clip part ends with a separator and the tail begins with one, so two in a row are
        // expected here: describe walks the menu's actions, where both count however they are
        // drawn.
        QTest::newRow("nothing selected")
            << "none" << (arrangeOff + QStringList{"!doDeleteObj", "!lockSelectedObjects", "-", "!doMenuproConvertToImage",
                                                   "!doRasterLayerStyles"}
                          + clipOff + tail);
        QTest::newRow("one picture")
            << "picture"
            << (arrangeOff + QStringList{"doDeleteObj", "lockSelectedObjects", "-", "!doMenuproConvertToImage",
                                         "!doRasterLayerStyles"}
                + clipOff
                + QStringList{"doMergeRotationAttribute", "onReplaceImage", "showCustomMaskDialog",
                              "doShowCustomPainterDlg", "doMenuSaveAsImageFile"}
                + tail);
        // Text and animated pictures can be converted to an image, so that entry is enabled for
        // them and disabled for a plain picture.
        QTest::newRow("one text")
            << "text"
            << (arrangeOff + QStringList{"doDeleteObj", "lockSelectedObjects", "-", "doMenuproConvertToImage",
                                         "!doRasterLayerStyles"}
                + clipOff + QStringList{"doShowCustomPainterDlg", "doMenuSaveAsImageFile"} + tail);
        QTest::newRow("one animated picture")
            << "animated"
            << (arrangeOff + QStringList{"doDeleteObj", "lockSelectedObjects", "-", "doMenuproConvertToImage",
                                         "!doRasterLayerStyles"}
                + clipOff + QStringList{"onReplaceImage", "doShowCustomPainterDlg", "doMenuSaveAsImageFile"} + tail);
        QTest::newRow("two objects")
            << "two"
            << (arrangeOff + QStringList{"doDeleteObj", "lockSelectedObjects", "-", "!doMenuproConvertToImage",
                                         "!doRasterLayerStyles"}
                + clipOff + QStringList{"mergerSelectedObjects", "doShowCustomPainterDlg", "doMenuSaveAsImageFile"}
                + tail);

        const QStringList selectionHead{"duplicate", "union_copy", "reverse", "cancel", "delete", "-"};
        const QStringList selectionTail{"inpaint",
                                        "AIIntelligentErasure",
                                        "AISmartReplacement",
                                        "AIIntelligentMatting",
                                        "-",
                                        "crop",
                                        "canvs_crop",
                                        "-",
                                        "showCustomMaskDialog"};
        QTest::newRow("pixel selection, another tool") << "selection" << (selectionHead + selectionTail);
        // The "move" entry brings its own separator and sits between the two shared parts.
        QTest::newRow("pixel selection, selection tool")
            << "selection tool" << (selectionHead + QStringList{"move", "-"} + selectionTail);
        // Expects the same list as the row without a picture: a pixel selection decides the menu
        // even when an object is selected too.
        QTest::newRow("pixel selection and a picture")
            << "selection and picture" << (selectionHead + selectionTail);
        // An empty list means that no menu may open at all, which menuPerState checks apart from
        // the entries.
        QTest::newRow("eyedropper") << "eyedropper" << QStringList();
        QTest::newRow("layer mask being edited") << "mask" << QStringList();
        QTest::newRow("layer mask, pixel selection") << "mask and selection" << QStringList();
    }

    void menuPerState()
    {
        QFETCH(QString, state);
        QFETCH(QStringList, entries);
        if (state == QLatin1String("picture") || state == QLatin1String("selection and picture")) {
            CKVRootObject *picture = add(OT_IMAGE);
            QVERIFY(picture);
            m_page->selectObject(picture);
        } else if (state == QLatin1String("text")) {
            CKVRootObject *text = add(OT_TEXT);
            QVERIFY(text);
            m_page->selectObject(text);
        } else if (state == QLatin1String("animated")) {
            CKVRootObject *animated = add(OT_ANIMATED_IMAGE);
            QVERIFY(animated);
            m_page->selectObject(animated);
        } else if (state == QLatin1String("two")) {
            QVERIFY(add(OT_IMAGE));
            QVERIFY(add(OT_TEXT));
            m_page->selectAll();
            QCOMPARE(m_page->getSelectedObjects().size(), 2);
        } else if (state == QLatin1String("eyedropper")) {
            m_tools->setToolType(CZoToolController::STRAWTOOL);
        } else if (state.startsWith(QLatin1String("mask"))) {
            // The prefix also matches "mask and selection", which goes on to get its pixel
            // selection below.
            m_window->setLayerMaskType(1);
        }
        // The layer list follows the page after its refresh.
        QTRY_COMPARE(m_window->layerCount(), m_page->getAllObjects().size());
        // Matches "selection", "selection tool", "selection and picture" and "mask and selection".
        if (state.contains(QLatin1String("selection"))) {
            m_page->onSelectionToolWithoutSelection();
            // Inverting while nothing is selected yields a non-empty selection, so no mouse
            // drawing is needed; the next check makes sure of it.
            m_window->invertCanvasSelection();
            QVERIFY(!m_page->getSelectionRect().isEmpty());
            if (state == QLatin1String("selection tool"))
                m_framework->setOperationCode(302, true, 0);
        }

        // The menu a right click opens, read while it is up and then closed.
        QStringList shown;
        // Tells a menu without entries from no menu at all, since shown is empty in both cases.
        bool opened = false;
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&]() {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            // Stopped before the entries are triggered, so that a further tick cannot describe the
            // same menu again.
            watch.stop();
            opened = true;
            shown = describe(menu);
            // Closing the menu lets showContextMenu return to the test.
            menu->close();
        });
        watch.start();
        m_view->showContextMenu(m_view->mapToGlobal(QPoint(20, 20)));
        // Needed for the rows where no menu opens and the callback has not stopped the timer.
        watch.stop();
        QCOMPARE(opened, !entries.isEmpty());
        QCOMPARE(shown, entries);
    }

    // Content-aware fill wants one picture under a selection; otherwise a
    // warning says what is missing and nothing reaches the image selection.
    void contentAwareFillChecks_data()
    {
        QTest::addColumn<QString>("state");
        // Part of the message expected in the box; an empty text means that the fill has to go
        // through without one.
        QTest::addColumn<QString>("warning");
        QTest::newRow("no selection") << "none" << "No selection currently exists.";
        QTest::newRow("selection, two objects") << "two" << "requires an image object to be selected";
        QTest::newRow("selection beside the picture") << "beside" << "The current selection is empty.";
        QTest::newRow("selection over the picture") << "over" << "";
    }

    void contentAwareFillChecks()
    {
        QFETCH(QString, state);
        QFETCH(QString, warning);
        // What reached the image selection last, before the selection is made.
        m_window->setParamForImageSelect({{"type", "select"}, {"action", "cancel"}});
        CKVRootObject *picture = add(OT_IMAGE);
        QVERIFY(picture);
        m_page->onSelectionToolWithoutSelection();
        CKVRootObject *selection = m_page->getSelectionObject();
        QVERIFY(selection);
        if (state == QLatin1String("two")) {
            QVERIFY(add(OT_IMAGE));
            m_page->selectAll();
        } else {
            m_page->selectObject(picture);
        }
        if (state == QLatin1String("beside")) {
            const QPointF o = m_page->getRect().topLeft() + QPointF(150, 150);
            // The corners of a 30 by 30 square, from (150, 150) to (180, 180) measured from the
            // page's top left.
            const QVariantList points{o, o + QPointF(30, 0), o + QPointF(30, 30), o + QPointF(0, 30)};
            QByteArray bytes;
            {
                // The inner block ends the stream before the bytes are handed on.
                QDataStream out(&bytes, QIODevice::WriteOnly);
                out << QVariantMap{{"type", "create_selection"}, {"points", points}};
            }
            QVERIFY(selection->SetSpecialProperty(203, bytes, false));
        } else if (state != QLatin1String("none")) {
            m_window->invertCanvasSelection();
        }
        QString shown;
        // Set up ahead of the action, because a modal box would hold up the call below until
        // someone answers it.
        QTimer *watch = mwtest::whenModalShown([&](QWidget *box) {
            QStringList texts;
            for (QLabel *label : box->findChildren<QLabel *>())
                texts.append(label->text());
            shown = texts.join(QLatin1Char('\n'));
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        const bool applied = m_window->applyCanvasSelectionAction({{"type", "select"}, {"action", "inpaint"}});
        // With no box shown the watcher is still waiting and would catch a later test's dialog, so
        // it is removed here.
        if (shown.isEmpty())
            delete watch;
        QCOMPARE(applied, warning.isEmpty());
        QVERIFY2(warning.isEmpty() ? shown.isEmpty() : shown.contains(warning), qPrintable(shown));
        QCOMPARE(m_window->lastImageSelectParams().value("action").toString(),
                 warning.isEmpty() ? QStringLiteral("inpaint") : QStringLiteral("cancel"));
    }

    // The three AI entries of the selection menu say "AI" once.
    void aiEntriesSayAIOnce()
    {
        // The menu is built without being shown, and the test owns it.
        std::unique_ptr<QMenu> menu(m_view->buildSelectionMenu());
        QVERIFY(menu);
        int ai = 0;
        for (QAction *action : menu->actions()) {
            if (!action->text().startsWith(QLatin1String("AI ")))
                continue;
            ++ai;
            // The prefix takes three characters, so the check looks at what follows: "AI Matting"
            // passes, "AI AI Matting" fails.
            QVERIFY2(!action->text().mid(3).startsWith(QLatin1String("AI ")), qPrintable(action->text()));
        }
        // An entry that lost its prefix is skipped by the loop, so the count is what catches it.
        QCOMPARE(ai, 3);
    }
};

VMC_TEST_CLASS(TestMainWindowContextMenus)

#include "tst_mainwindow_contextmenus.moc"
