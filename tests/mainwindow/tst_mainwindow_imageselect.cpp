/*
 * Drives CKVMainWindow's image-selection commands against a real document and checks where each
 * parameter map ends up. A map goes in through setParamForImageSelect or mergeImageSelectParams,
 * and the tests then look at the window's store, the framework's global parameters, the page's
 * selection object and the selected page object. Property 203 is the channel to the last two:
 * RecordingObject keeps the map it receives there, and readBack fetches the one the selection
 * object holds. The window and framework live for the whole class, while init() makes a new
 * document, page and selection object for each test and cleanup() closes them.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "app/KVAppInstance.h"
#include "app/KVCallback.h"
#include "canvas/KVGraphicsView.h"
#include "mainwindow/KVMainWindow.h"
#include "util/KVAppSetting.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <kvpainter/IKvPaintTarget.h>

#include <QDataStream>
#include <QApplication>
#include <QScopeGuard>
#include <QMouseEvent>
#include <QQuickWidget>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

namespace {

// A page object of a given kind that keeps the tool parameters it was handed.
class RecordingObject : public CBaseObject
{
public:
    // The caller picks the type, so one class can stand in for a picture, a text or a stamp
    // scribble. The 50 x 40 rectangle gives the object an area on the page.
    explicit RecordingObject(int type)
    {
        setObjectType(type);
        m_objRect = QRectF(0, 0, 50, 40);
    }
    bool SetSpecialProperty(int id, QDataStream &stream, bool flag) override
    {
        // Other ids keep the base class behaviour; only 203 is intercepted.
        if (id != 203)
            return CBaseObject::SetSpecialProperty(id, stream, flag);
        // The payload must be a streamed QVariantMap, the same form readBack decodes.
        stream >> received;
        ++calls;
        return true;
    }
    using CBaseObject::SetSpecialProperty;
    QVariantMap received;
    int calls = 0;
};

// Returns the map the object reports for property 203. An object that refuses the property gives
// an empty map, which callers read as "nothing was handed over".
QVariantMap readBack(CKVRootObject *object)
{
    QByteArray bytes;
    {
        // The inner scope ends the writing stream before a second stream reads the same bytes.
        QDataStream out(&bytes, QIODevice::WriteOnly);
        if (!object->GetSpecialProperty(203, out))
            return {};
    }
    QDataStream in(bytes);
    QVariantMap map;
    in >> map;
    return map;
}

} // namespace

// The image-selection parameters on a real page and selection object: what is
// stored, which named values change, what the selection object is handed, the
// messages shown, and the selection queries.
class TestMainWindowImageSelect : public QObject
{
    Q_OBJECT

private:
    IFramework *m_framework = nullptr;
    CKVMainWindow *m_window = nullptr;
    // Document, page and selection object are replaced by init() for each test, so a pointer kept
    // from an earlier test is stale.
    IDocument *m_document = nullptr;
    IKvPage *m_page = nullptr;
    CKVRootObject *m_selection = nullptr;

    // Adds a recording object at the page's top left corner and leaves it selected. Returns null
    // when the page refuses it, so callers check the result before using it.
    RecordingObject *addSelected(int type)
    {
        auto *obj = new RecordingObject(type);
        if (!m_page->addObject(obj, m_page->getRect().topLeft(), false, true))
            return nullptr;
        return obj;
    }

private slots:
    void initTestCase()
    {
        // Instance first, then program, then window; cleanupTestCase goes the other way and
        // deletes the window before the program stops.
        mwtest::startInstance();
        m_framework = mwtest::startProgram();
        m_window = new CKVMainWindow;
    }

    void cleanupTestCase()
    {
        delete m_window;
        mwtest::stopProgram();
    }

    void init()
    {
        // The order matters: the document is made current and given a graphics view before the
        // window is asked for its current page.
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        m_window->createGraphicsView(m_document);
        m_page = m_window->getCurrentPage();
        QVERIFY(m_page);
        m_page->onSelectionToolWithoutSelection();
        m_selection = m_page->getSelectionObject();
        QVERIFY(m_selection);
        // Global parameters belong to the framework and outlive the document. Without this reset,
        // the "move" left by one data row would show up in the next row, which expects an empty
        // value.
        m_framework->setGlobalParam(QStringLiteral("key_selection"), QString());
    }

    void cleanup()
    {
        // The selection is dropped while the page still exists; closing the document comes after.
        m_page->clearSelection();
        m_framework->closeDocument(m_document);
        m_window->mergeImageSelectParams({{QStringLiteral("selection"), QVariantMap()}});
    }

    void selectionParameters_data()
    {
        QTest::addColumn<QVariantMap>("params");
        QTest::addColumn<int>("selectedType"); // 0: nothing selected
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("keySelection");
        QTest::addColumn<QString>("storedAction"); // "-" nothing stored
        QTest::addColumn<QString>("reachedAction"); // "-" the selection object got nothing
        QTest::addColumn<QString>("messageType");   // "" no QML message
        const QVariantMap move{{"type", "select"}, {"action", "move"}};
        const QVariantMap reverse{{"type", "select"}, {"action", "reverse"}};
        // "move" is reported through key_selection and reaches the selection object, but the store
        // stays as it was. "reverse" below is the opposite: it is stored and leaves key_selection
        // empty.
        QTest::newRow("move") << move << 0 << true << "move" << "-" << "move" << "";
        QTest::newRow("reverse") << reverse << 0 << true << "" << "reverse" << "reverse" << "";
        // A selected picture must not change the outcome: the selection object still gets the
        // action.
        QTest::newRow("reverse beside a picture") << reverse << int(OT_IMAGE) << true << "" << "reverse" << "reverse" << "";
        // The one row that returns false. Duplicate, in the same situation, returns true and shows
        // no message.
        QTest::newRow("delete, nothing selected")
            << QVariantMap{{"type", "select"}, {"action", "delete"}} << 0 << false << "" << "-" << "-" << "warning";
        QTest::newRow("duplicate, nothing selected")
            << QVariantMap{{"type", "select"}, {"action", "duplicate"}} << 0 << true << "" << "-" << "-" << "";
        // The msgbox entry picks the form of the message: with 1 it is an "info" box, without it a
        // toast.
        QTest::newRow("create mask in a box")
            << QVariantMap{{"type", "select"}, {"action", "create_mask"}, {"msgbox", 1}} << 0 << true << "" << "-"
            << "-" << "info";
        QTest::newRow("create mask as a toast")
            << QVariantMap{{"type", "select"}, {"action", "create_mask"}} << 0 << true << "" << "-" << "-" << "toast";
    }

    void selectionParameters()
    {
        QFETCH(QVariantMap, params);
        QFETCH(int, selectedType);
        QFETCH(bool, result);
        QFETCH(QString, keySelection);
        QFETCH(QString, storedAction);
        QFETCH(QString, reachedAction);
        QFETCH(QString, messageType);
        // This call has to stay above the local variable addSelected, which hides the member
        // function for the rest of the body.
        if (selectedType)
            QVERIFY(addSelected(selectedType));
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        const bool addSelected = setting->getAddObjSelected();
        mwtest::QmlMessageCatcher catcher;
        // Taken before the call, so that a "-" row can compare the whole map and notice any
        // changed key.
        const QVariantMap storedBefore = m_window->imageSelectParams().value(QStringLiteral("selection")).toMap();
        // A custom mask from the selection asks for the login first: no user
        // logs on here, so the page is closed as soon as it shows.
        QTimer loginCloser;
        int loginsShown = 0;
        const QString loginPage = QStringLiteral("KvLoginDlg.qml");
        // The timer fires only while an event loop runs. It is started just before
        // setParamForImageSelect and stopped just after it, so a counted login proves that the
        // page was open during that call.
        connect(&loginCloser, &QTimer::timeout, m_window, [&]() {
            if (m_window->dialogView(loginPage)) {
                ++loginsShown;
                // The cancel result ends the login, and the command then carries on to its
                // message.
                m_window->closeDialog(loginPage, {{QStringLiteral("modal_result"), QStringLiteral("cancel")}});
            }
        });
        if (params.value(QStringLiteral("action")) == QLatin1String("create_mask"))
            loginCloser.start(10);
        QCOMPARE(m_window->setParamForImageSelect(params), result);
        loginCloser.stop();
        if (params.value(QStringLiteral("action")) == QLatin1String("create_mask"))
            QCOMPARE(loginsShown, 1);
        // The last parameters are kept exactly as given, even for the row that is refused.
        QCOMPARE(m_window->lastImageSelectParams(), params);
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("key_selection")), keySelection);
        const QVariantMap stored = m_window->imageSelectParams().value(QStringLiteral("selection")).toMap();
        // For a stored action only that key is compared, because the map may hold entries from
        // other calls.
        if (storedAction == QLatin1String("-"))
            QCOMPARE(stored, storedBefore);
        else
            QCOMPARE(stored.value(QStringLiteral("action")).toString(), storedAction);
        const QVariantMap reached = readBack(m_selection);
        if (reachedAction == QLatin1String("-"))
            QVERIFY(reached.isEmpty());
        else
            QCOMPARE(reached, params);
        if (!messageType.isEmpty()) {
            QCOMPARE(m_window->getMessageboxParam().value(QStringLiteral("type")).toString(), messageType);
            QQuickWidget *view = m_window->dialogView(mwtest::kMessagePage);
            QVERIFY(view);
            // The Escape is queued before waitDialogResult starts waiting, since nothing after
            // that call runs until the box is gone. A toast gets no key, so the wait has to end
            // without one.
            if (messageType != QLatin1String("toast"))
                QTimer::singleShot(20, m_window, [view]() { mwtest::pressKey(view, Qt::Key_Escape); });
            m_window->waitDialogResult(mwtest::kMessagePage);
        }
        // Whatever the action did to this application setting meanwhile, it must come out as it
        // went in.
        QCOMPARE(setting->getAddObjSelected(), addSelected);
    }

    void deleteWithATextObjectAsksToConvert()
    {
        QVERIFY(addSelected(OT_TEXT));
        bool asked = false;
        // Armed before the command, because the box opens and is answered while
        // setParamForImageSelect is still running. Escape declines the question, and the command
        // then returns false.
        mwtest::whenModalShown([&](QWidget *box) {
            asked = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QVERIFY(!m_window->setParamForImageSelect({{"type", "select"}, {"action", "delete"}}));
        QVERIFY(asked);
    }

    void pictureTakesItsToolParameters()
    {
        RecordingObject *image = addSelected(OT_IMAGE);
        QVERIFY(image);
        // A tool map goes to the selected picture itself, unchanged and with its type entry.
        const QVariantMap erase{{"type", "erase"}, {"erase_pen_size", 12}};
        QVERIFY(m_window->setParamForImageSelect(erase));
        QCOMPARE(image->received, erase);
        // Size 0 is accepted, yet the cursor keeps its name. With size 20 the name is made of the
        // tool and the size: "liquefy20".
        const QVariantMap small{{"type", "liquefy"}, {"size", 0}};
        const QString cursorBefore = m_window->currentCursorName();
        QVERIFY(m_window->setParamForImageSelect(small));
        QCOMPARE(m_window->currentCursorName(), cursorBefore);
        QVERIFY(m_window->setParamForImageSelect({{"type", "liquefy"}, {"size", 20}}));
        QCOMPARE(m_window->currentCursorName(), QStringLiteral("liquefy20"));
    }

    void fingerSwitchesToBrushes()
    {
        // Starts as "true" so that the switch to "false" can be seen. These flags are strings, not
        // booleans.
        m_framework->setGlobalParam(QStringLiteral("painter_brush_tools"), QStringLiteral("true"));
        QVERIFY(m_window->setParamForImageSelect({{"type", "graffito"}, {"pen_type", "finger"}}));
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("painter_use_brush")), QStringLiteral("true"));
        QCOMPARE(m_framework->getGlobalParam(QStringLiteral("painter_brush_tools")), QStringLiteral("false"));
    }

    void storeMergesAndReapplies()
    {
        m_window->mergeImageSelectParams({{"selection", QVariantMap{{"mode", "new"}, {"action", "reverse"}}}});
        // The merge works key by key inside "selection": mode goes from "new" to "all", while
        // action, absent from the second map, stays "reverse".
        m_window->mergeImageSelectParams({{"selection", QVariantMap{{"mode", "all"}}}});
        const QVariantMap merged = m_window->imageSelectParams().value("selection").toMap();
        QCOMPARE(merged.value("mode").toString(), QStringLiteral("all"));
        QCOMPARE(merged.value("action").toString(), QStringLiteral("reverse"));
        m_window->mergeImageSelectParams({{"selection", QVariantMap{{"type", "select"}}}});
        // Created after the merges, so the count covers the reapply alone.
        QSignalSpy operate(m_window, &CKVMainWindow::notifySelectionOperateChanged);
        m_window->reapplySelectionParams();
        QCOMPARE(operate.count(), 1);
        // The stored values are not passed on as they are. The store held mode "all" and action
        // "reverse", but the selection object reports mode "new" and no action.
        const QVariantMap reached = readBack(m_selection);
        QCOMPARE(reached.value("mode").toString(), QStringLiteral("new"));
        QCOMPARE(reached.value("action").toString(), QString());
    }

    void invertCoversThePage()
    {
        QVERIFY(m_page->getSelectionRect().isEmpty());
        m_window->invertCanvasSelection();
        // The selection rectangle has whole-number sizes and the page rectangle does not, hence
        // toSize().
        QCOMPARE(m_page->getSelectionRect().size(), m_page->getRect().size().toSize());
        QCOMPARE(readBack(m_selection).value("action").toString(), QStringLiteral("selection_invert"));
        // The answer depends on the name asked about: the same whole-page selection gives -1 for
        // this one and 1 for an empty name.
        QCOMPARE(m_window->checkImageSelectionState(QStringLiteral("AIIntelligentMatting")), -1);
        QCOMPARE(m_window->checkImageSelectionState(QString()), 1);
    }

    void selectionStateNeedsARegion()
    {
        QCOMPARE(m_window->checkImageSelectionState(QString()), 0);
        const QPointF o = m_page->getRect().topLeft();
        // A strip 20 wide and 200 high, in scene coordinates from the page's corner. It gives 4
        // below, where the whole page in invertCoversThePage gave -1.
        const QVariantList points{o, o + QPointF(20, 0), o + QPointF(20, 200), o + QPointF(0, 200)};
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << QVariantMap{{"type", "create_selection"}, {"points", points}};
        }
        QVERIFY(m_selection->SetSpecialProperty(203, bytes, false));
        QCOMPARE(m_window->checkImageSelectionState(QStringLiteral("AIIntelligentMatting")), 4);
    }

    void deleteAndDuplicateWorkOnTheSelectedPixels()
    {
        // The program's object factory makes the pictures.
        CKvCallback factory;
        m_framework->setObjectCallback(&factory);
        // Declared after the factory, so it runs first on leaving: the framework lets go of the
        // pointer while the factory still exists, even when a failed check returns early.
        const auto detach = qScopeGuard([this] { m_framework->setObjectCallback(nullptr); });
        QImage pixels(20, 20, QImage::Format_ARGB32);
        pixels.fill(Qt::blue);
        CKVRootObject *picture = m_framework->createImageObject(OT_IMAGE, pixels, -1, true, m_page);
        QVERIFY(picture);
        QVERIFY(m_page->addObject(picture, m_page->getRect().topLeft(), false, true));
        QCOMPARE(m_window->getSelectedObject(), picture);
        const QPointF o = m_page->getRect().topLeft();
        // Covers the top left 10 x 10 of the 20 x 20 picture, so pixel (5, 5) lies inside the
        // region and (15, 15) outside.
        const QVariantList points{o, o + QPointF(10, 0), o + QPointF(10, 10), o + QPointF(0, 10)};
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << QVariantMap{{"type", "create_selection"}, {"points", points}};
        }
        QVERIFY(m_selection->SetSpecialProperty(203, bytes, false));
        const int layers = m_page->getAllObjects(true).size();
        QVERIFY(m_window->setParamForImageSelect({{"type", "select"}, {"action", "duplicate"}}));
        QCOMPARE(m_page->getAllObjects(true).size(), layers + 1);
        // Selects the original again, so that the delete works on it whichever object the
        // duplicate left selected.
        m_page->selectObject(picture);
        QVERIFY(m_window->setParamForImageSelect({{"type", "select"}, {"action", "delete"}}));
        const QImage *now = dynamic_cast<IKvPaintTarget *>(picture)->paintTargetImage();
        QCOMPARE(qAlpha(now->pixel(5, 5)), 0);
        QCOMPARE(QColor(now->pixel(15, 15)), QColor(Qt::blue));
    }

    void bucketPicksItsShapeLater()
    {
        QSignalSpy panels(m_window, &CKVMainWindow::objectSelectionChanged);
        QVERIFY(m_window->doPaintBucket());
        QCOMPARE(panels.value(0).value(0).toString(), QStringLiteral("paintbucket"));
        // The panel is announced before doPaintBucket returns, but the shape arrives later, so
        // this check retries for up to five seconds.
        QTRY_COMPARE_WITH_TIMEOUT(m_selection->getActionProperty(230).toString(), QStringLiteral("bucket"), 5000);
        QCOMPARE(m_window->colorToCMYK(0, 0, 0, 1).rgba(), QColor(Qt::black).rgba());
    }

    void dragOnTheCanvasSelects()
    {
        CKVGraphicsView *view = m_window->currentGraphicsView();
        QVERIFY(view);
        // The view gets its size before scene points are mapped to it, as the mapping depends on
        // the viewport.
        view->resize(600, 400);
        view->show();
        m_window->doInsertSelection(QStringLiteral("rect"), false, QString(), false);
        QCOMPARE(m_framework->getOperationCode(), 302);
        const QPoint from = view->mapFromScene(m_page->getRect().topLeft() + QPointF(10, 10));
        const QPoint to = view->mapFromScene(m_page->getRect().topLeft() + QPointF(60, 40));
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        // Built by hand to describe a drag step: no button changes, but the left one is held.
        // sendEvent delivers it before returning, so the release comes after it.
        QMouseEvent move(QEvent::MouseMove, to, view->viewport()->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        // The drag spans 50 x 30 scene units (10 to 60 and 10 to 40); the limits of 40 and 20
        // leave room for rounding to view pixels.
        QVERIFY(m_page->getSelectionRect().width() > 40);
        QVERIFY(m_page->getSelectionRect().height() > 20);
    }

    void phantomAttributesMerge()
    {
        QVERIFY(addSelected(OT_STAMP_SCRIBBLE));
        m_window->setParamForPhantomSelect({{"spacing", 5}});
        QCOMPARE(m_window->phantomAttribute().value("spacing").toInt(), 5);
    }
};

// The moc output is included after the class because Q_OBJECT is used in a .cpp file.
VMC_TEST_CLASS(TestMainWindowImageSelect)
#include "tst_mainwindow_imageselect.moc"
