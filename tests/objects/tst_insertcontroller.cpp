/*
 * The tests run the insert controller on a real document, with a fake window that turns each
 * request into a line of text, so whole sequences can be compared. Placing goes through
 * addImageObject and is checked on the page, in the document information and in the command marks.
 * Files, materials and dragged thumbnails end at the request to the fake window, which loads
 * nothing itself. Online results are set key by key on the controller and finished against a
 * second fake. The main fake is shared by all tests: init() clears most of it, and the tests that
 * use the remaining fields reset those themselves.
 */
#include "TestMain.h"

#include "objects/InsertController.h"
#include "objects/InsertHost.h"
#include "objects/OnlineResultHost.h"
#include "util/KVAppSetting.h"

#include <framework/BaseObject.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPointer>
#include <QtTest>

namespace {

// A page object of a given size standing in for a picture.
class SizedObject : public CBaseObject
{
public:
    // The size is free so that a test can also make an object of 0 by 0, which the controller has
    // to refuse.
    SizedObject(qreal w, qreal h)
    {
        setObjectType(OT_IMAGE);
        m_objRect = QRectF(0, 0, w, h);
    }
};

// The window's side of an online result's finishing: every request is recorded.
class FakeOnlineResultHost : public IOnlineResultHost
{
public:
    // The crop and the mask go into one list because their order matters, not just whether they
    // were asked for.
    void cutCanvasForObject() override { calls << QStringLiteral("crop"); }
    void applyMaskToObject(const QString &path) override { calls << QStringLiteral("mask ") + path; }
    CKVRootObject *selectedObject() override { return selected; }
    void objectTurned(CKVRootObject *) override { calls << QStringLiteral("turned"); }
    QStringList calls;
    CKVRootObject *selected = nullptr;
};

// The window side: the framework's current page and view; every request is recorded.
class FakeInsertHost : public IInsertHost
{
public:
    IFramework *framework() override { return fw; }
    IFramework *adoptFramework() override { return fw; }
    IKvPage *currentPage() override { return fw ? fw->getCurrentDocument()->getCurrentPage() : nullptr; }
    QGraphicsView *currentView() override { return view; }
    CKVRootObject *findObjectByKey(const QString &key) override
    {
        IKvPage *page = currentPage();
        return page ? page->findObjectByKey(key) : nullptr;
    }
    CKVRootObject *selectedObject() override { return selected; }
    // The root is the selected object itself, so the tests never deal with an object nested in a
    // group.
    CKVRootObject *rootObject() override { return selected; }
    bool isSvgSelected() override { return false; }
    CKVRootObject *firstSelectedLayer() override { return nullptr; }
    // Only the name and the size are recorded, and no layer appears on the page. The colour and
    // flags are left out of the text.
    void createBlankLayer(const QString &name, int width, int height, const QColor &, bool, bool) override
    {
        calls.append(QStringLiteral("blank %1 %2x%3").arg(name).arg(width).arg(height));
    }
    QVariantMap docInfo() override { return doc; }
    void setDocInfoValue(const QString &key, const QVariant &value) override { doc.insert(key, value); }
    QVariantMap userOperRecord() override { return {}; }
    QVariantMap textAttributeRecord() override { return textRecord; }
    void setTextAttributeRecord(const QVariantMap &record) override { textRecord = record; }
    void setShadowAttribute(const QVariantMap &) override {}
    int mainPageIndex() override { return 0; }
    // The size is noted but the page is not touched, so a page size found by a test was set by the
    // controller itself.
    void updateDocSize(int width, int height, bool) override
    {
        calls.append(QStringLiteral("docsize %1x%2").arg(width).arg(height));
    }
    // Each side is held between 350 and 2048 on its own, without keeping the proportions: 100 by
    // 400 becomes 350 by 400.
    void clampPageSize(int &width, int &height) override
    {
        width = qBound(350, width, 2048);
        height = qBound(350, height, 2048);
    }
    void setCurrentPage(const QString &) override {}
    int currentTool() override { return 0; }
    void selectTool() override {}
    void afterToolChanged(int) override {}
    void currentToolChanged(const QString &) override {}
    void setToolCursor(const QString &, int) override {}
    void refreshTextParams() override {}
    void setCursor(const QCursor &) override {}
    QImage imageByUrl(const QString &) override { return {}; }
    // The state before the change is kept for the test to inspect, and the new parameters are
    // applied at once without an undo step.
    void applyOtherParamsUndoable(CKVRootObject *obj, const QVariantMap &params, const QVariantMap &before) override
    {
        undoBefore = before;
        obj->setOtherParams(params, false);
    }
    void loadSvg(const QString &path, const QString &fromType, const QString &, const QString &) override
    {
        calls.append(QStringLiteral("svg %1 %2").arg(path, fromType));
    }
    // Reports success although nothing is placed, so the controller goes on as after a good load.
    bool loadImage(const QString &path, const QString &, const QString &) override
    {
        calls.append(QStringLiteral("image ") + path);
        return true;
    }
    void openDocument(const QString &path) override { calls.append(QStringLiteral("open ") + path); }
    // The answer is stored and not called, like a dialog that is still open. A test can give it
    // later, more than once, or after the controller is gone.
    void chooseImageFile(const std::function<void(bool, const QString &)> &answer) override { pending = answer; }
    void downloadMaterial(const QString &classType, const QString &, const QString &, const QString &operation,
                          const QString &) override
    {
        calls.append(QStringLiteral("download %1 %2").arg(classType, operation));
    }
    bool isProgressShown() override { return false; }
    bool isWarpMode() override { return warping; }
    bool isSpaceMoving() override { return spaceMoving; }
    // Leaving the warp also clears the flag, so that a later isWarpMode() agrees with what was
    // asked.
    void closeWarp() override
    {
        calls.append(QStringLiteral("closeWarp"));
        warping = false;
    }
    // The marks have a list of their own, so tests can check the bracket around a command without
    // the other requests in between.
    void rememberSelectionBeforeCommand() override { commandMarks.append(QStringLiteral("before")); }
    void rememberSelectionAfterCommand() override { commandMarks.append(QStringLiteral("after")); }
    bool isEraserPenActive() override { return eraserPen; }
    void resumeImageEditing() override { commandMarks.append(QStringLiteral("resume")); }
    void showQmlMessage(const QString &, const QString &text, const QString &type, bool) override
    {
        messages.append(type + QLatin1Char(' ') + text);
    }
    void cacheObjectListIndexes() override {}
    void objectSelectionChanged(const QString &kind) override { selectionKinds.append(kind); }
    // Reads the flag and clears it in one step, so only the first placement after a reply sees
    // true.
    bool takeAiFillingReplied() override { return std::exchange(fillingReplied, false); }
    void tabBarSwitch(const QString &) override {}
    void shadowAttributeChanged() override {}
    void dragThumbFinished() override { ++dragFinished; }

    IFramework *fw = nullptr;
    QGraphicsView *view = nullptr;
    CKVRootObject *selected = nullptr;
    QVariantMap doc;
    QVariantMap textRecord;
    QVariantMap undoBefore;
    QStringList calls;
    QStringList messages;
    QStringList selectionKinds;
    bool fillingReplied = false;
    std::function<void(bool, const QString &)> pending;
    int dragFinished = 0;
    // The layer list's command bracket, in order.
    QStringList commandMarks;
    bool warping = false;
    bool spaceMoving = false;
    bool eraserPen = false;
};

} // namespace

// The insert controller with a fake window: placement, the stored insert
// point, the other-parameter snapshot, the material path rules and the
// release of a dragged thumbnail.
class TestInsertController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_framework = CreateFramework(0);
        m_framework->start(false, false);
        m_host.fw = m_framework;
    }

    void cleanupTestCase() { ReleaseFramework(); }

    void init()
    {
        m_document = m_framework->newDocument(0, QString());
        m_framework->setCurrentDocument(m_document);
        // The fixed page of 800 by 600 gives the expected size of a blank layer and lies around
        // the insert points used below.
        m_document->getCurrentPage()->setRect(QRectF(0, 0, 800, 600));
        m_host.calls.clear();
        m_host.messages.clear();
        m_host.doc.clear();
        // The selected object and the view of the previous test are gone by now, so these pointers
        // must be nulled before a new controller can ask for them.
        m_host.selected = nullptr;
        m_host.view = nullptr;
        m_host.commandMarks.clear();
        m_host.warping = false;
        m_host.spaceMoving = false;
        m_host.eraserPen = false;
        // The controller takes the host by reference. The host is a member that outlives every
        // controller made here.
        m_insert = std::make_unique<CInsertController>(m_host);
    }

    void cleanup()
    {
        m_insert.reset();
        // The view shows the page's scene, so it goes before the document closes. Most tests make
        // no view; the guarded pointer is then null and the delete does nothing.
        delete m_view;
        m_framework->closeDocument(m_document);
    }

    // Without a view the point stays at the origin; with one the points
    // cascade from the visible corner on the page.
    void insertPointsCascadeInTheView()
    {
        QCOMPARE(m_insert->nextInsertPoint(), QPointF(0, 0));
        IKvPage *page = m_document->getCurrentPage();
        // The view is attached to the page's scene only, and m_host.view stays null. The
        // controller must still find it for the insert point.
        m_view = new QGraphicsView(page->getScene());
        m_view->resize(400, 300);
        m_view->centerOn(QPointF(400, 300));
        const QRectF visible = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
        const QPointF first = m_insert->nextInsertPoint();
        // The corner is held at 0 or more on each axis: if the view shows an area starting at x
        // -20, the first point has x 0 and so stays on the page.
        QCOMPARE(first, QPointF(qMax(visible.x(), 0.0), qMax(visible.y(), 0.0)));
        // Each further point is 10 units to the right and down, so that objects added in a row do
        // not cover one another completely.
        QCOMPARE(m_insert->nextInsertPoint(), first + QPointF(10, 10));
    }

    // A stored point (a thumbnail dropped on the canvas) places the next
    // object once and is then forgotten.
    void storedInsertPointIsUsedOnce()
    {
        IKvPage *page = m_document->getCurrentPage();
        m_insert->setInsertPos(QPointF(120, 90));
        auto *first = new SizedObject(40, 30);
        QVERIFY(m_insert->addImageObject(first, true, QStringLiteral("image"), 300, QStringLiteral("a.png"),
                                         QString()));
        QCOMPARE(first->getPos(), QPointF(120, 90));
        // The null point means that nothing is stored. As QPointF counts (0, 0) as null, a point
        // at the origin reads the same as none.
        QVERIFY(m_insert->insertPos().isNull());
        // The object is named after the file without its suffix.
        QCOMPARE(first->getOtherParams(QStringLiteral("object_name")).toString(), QStringLiteral("a"));
        QVERIFY(page->getAllObjects().contains(first));
    }

    // A placed picture is announced as the selected picture, unless it is
    // the result of an AI filling whose reply just came (the flag is read once).
    void fillingResultIsNotAnnounced()
    {
        // The setting belongs to the whole process, so its value is kept and put back at the end.
        // It is turned on because this test is about announcing a placed picture as selected.
        const bool selected = CKVAppSetting::GetInstance()->getAddObjSelected();
        CKVAppSetting::GetInstance()->setAddObjSelected(true, false);
        m_host.selectionKinds.clear();
        m_host.fillingReplied = true;
        QVERIFY(m_insert->addImageObject(new SizedObject(40, 30), true, QStringLiteral("image"), 300,
                                         QStringLiteral("a.png"), QString()));
        QVERIFY(m_host.selectionKinds.isEmpty());
        // The first placement has to use up the flag. Otherwise the second picture, which has
        // nothing to do with the filling, would go unannounced as well.
        QVERIFY(!m_host.fillingReplied);
        QVERIFY(m_insert->addImageObject(new SizedObject(40, 30), true, QStringLiteral("image"), 300,
                                         QStringLiteral("b.png"), QString()));
        QCOMPARE(m_host.selectionKinds, QStringList{QStringLiteral("image")});
        CKVAppSetting::GetInstance()->setAddObjSelected(selected, false);
    }

    // A picture without a size is refused and the user is told which file.
    void pictureWithoutSizeIsRefused_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::newRow("inserted") << true;
        QTest::newRow("opened as a document") << false;
    }

    void pictureWithoutSizeIsRefused()
    {
        QFETCH(bool, insert);
        IKvPage *page = m_document->getCurrentPage();
        const int before = page->getAllObjects().size();
        // A refused object is not taken over by the page, so the test still owns it and deletes it
        // at the end.
        auto *empty = new SizedObject(0, 0);
        QVERIFY(!m_insert->addImageObject(empty, insert, QStringLiteral("image"), 300, QStringLiteral("z.png"),
                                          QString()));
        QCOMPARE(page->getAllObjects().size(), before);
        QCOMPARE(m_host.messages.size(), 1);
        QVERIFY(m_host.messages.first().startsWith(QLatin1String("warning")));
        QVERIFY(m_host.messages.first().endsWith(QLatin1String("z.png")));
        // No request at all means that the document size was not changed either, even in the row
        // that opens the picture as a document.
        QVERIFY(m_host.calls.isEmpty());
        // Refused or not, the layer list's command bracket is closed again.
        QCOMPARE(m_host.commandMarks, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
        delete empty;
    }

    // The first object of an opened file sizes the page; a size outside the
    // document limits is fitted and the user told.
    void openedPictureSizesThePage_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("page");
        QTest::addColumn<int>("toasts");
        // 640 by 480 lies within 350 to 2048 on both sides and is used as it is. In the next row
        // only the width of 100 is too small: it is raised to 350, the height stays 400, and one
        // message appears.
        QTest::newRow("within the limits") << QSize(640, 480) << QSize(640, 480) << 0;
        QTest::newRow("too small") << QSize(100, 400) << QSize(350, 400) << 1;
    }

    void openedPictureSizesThePage()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, page);
        QFETCH(int, toasts);
        auto *obj = new SizedObject(picture.width(), picture.height());
        // The second argument false opens the picture as a document instead of inserting it. The
        // resolution of 10 is low on purpose, so that the lower bound of 30 shows below.
        QVERIFY(m_insert->addImageObject(obj, false, QStringLiteral("image"), 10, QStringLiteral("/tmp/p.png"),
                                         QString()));
        QCOMPARE(m_document->getCurrentPage()->getRect().size().toSize(), page);
        QCOMPARE(m_host.doc.value(QStringLiteral("docWidth")).toInt(), page.width());
        // No document gets less than the lowest resolution.
        QCOMPARE(m_host.doc.value(QStringLiteral("docRatio")).toInt(), 30);
        // The size is sent once and already fitted, so the window never hears of the size outside
        // the limits.
        QCOMPARE(m_host.calls, QStringList{QStringLiteral("docsize %1x%2").arg(page.width()).arg(page.height())});
        QCOMPARE(m_host.messages.size(), toasts);
        QCOMPARE(m_host.commandMarks, (QStringList{QStringLiteral("before"), QStringLiteral("after")}));
    }

    // An erasing adjust pen takes up its picture editing after a picture
    // is placed; any other tool is left as it is.
    void erasingAdjustPenGoesOn_data()
    {
        QTest::addColumn<bool>("eraser");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("other tool") << false << QStringList{QStringLiteral("before"), QStringLiteral("after")};
        // The editing resumes only after the closing mark, so it does not become part of the
        // recorded insert command.
        QTest::newRow("erasing adjust pen")
            << true << QStringList{QStringLiteral("before"), QStringLiteral("after"), QStringLiteral("resume")};
    }

    void erasingAdjustPenGoesOn()
    {
        QFETCH(bool, eraser);
        QFETCH(QStringList, marks);
        m_host.eraserPen = eraser;
        QVERIFY(m_insert->addImageObject(new SizedObject(40, 30), true, QStringLiteral("image"), 300,
                                         QStringLiteral("a.png"), QString()));
        QCOMPARE(m_host.commandMarks, marks);
    }

    // A blank layer leaves a warp first; while the warp's canvas is moved
    // with the space key it is refused.
    void blankImageLeavesTheWarp_data()
    {
        QTest::addColumn<bool>("warping");
        QTest::addColumn<bool>("spaceMoving");
        QTest::addColumn<QStringList>("calls");
        // The layer takes the size of the page, which init() set to 800 by 600.
        const QString blank = QStringLiteral("blank Blank image 800x600");
        QTest::newRow("no warp") << false << false << QStringList{blank};
        QTest::newRow("warp: left first") << true << false << QStringList{QStringLiteral("closeWarp"), blank};
        // Refusing comes before anything else: the warp is not closed either, so the user can go
        // on moving the canvas.
        QTest::newRow("warp, canvas moving: refused") << true << true << QStringList();
    }

    void blankImageLeavesTheWarp()
    {
        QFETCH(bool, warping);
        QFETCH(bool, spaceMoving);
        QFETCH(QStringList, calls);
        m_host.warping = warping;
        m_host.spaceMoving = spaceMoving;
        m_insert->createBlankImage(Qt::white, true, false);
        QCOMPARE(m_host.calls, calls);
    }

    // A drawing is handed to the SVG loader; nothing is made here.
    void svgFileGoesToTheSvgLoader()
    {
        // The suffix is matched without regard to case, and the address is passed on as given,
        // with its file scheme. The origin handed to the loader is "local", not the "sticker" of
        // the call.
        m_insert->insertPictureFile(QStringLiteral("file:///tmp/shape.SVG"), QStringLiteral("sticker"));
        QCOMPARE(m_host.calls, QStringList{QStringLiteral("svg file:///tmp/shape.SVG local")});
    }

    // The picture dialog's late answer does nothing once the controller is gone.
    void lateDialogAnswerAfterTeardown()
    {
        m_insert->chooseAndInsert(QStringLiteral("image"));
        // The controller has asked for a file and returned, and the answer now sits in the host.
        // This must be so before the controller is destroyed, or the late answer would test
        // nothing.
        QVERIFY(m_host.pending);
        m_insert.reset();
        // The stored callback outlives the controller that made it. It has to notice that and
        // return, as any use of the controller would touch freed memory.
        m_host.pending(true, QStringLiteral("/tmp/late.svg"));
        QVERIFY(m_host.calls.isEmpty());
        m_insert = std::make_unique<CInsertController>(m_host);
        m_insert->chooseAndInsert(QStringLiteral("image"));
        // False means that the user chose nothing, and then the path is ignored even though one is
        // given. The same callback with true brings one request.
        m_host.pending(false, QStringLiteral("/tmp/late.svg"));
        QVERIFY(m_host.calls.isEmpty());
        m_host.pending(true, QStringLiteral("/tmp/late.svg"));
        QCOMPARE(m_host.calls.size(), 1);
    }

    // "startview" takes the snapshot a "confirm" records as the state to undo
    // to; a map without an action changes nothing.
    void otherParamsConfirmUndoesToTheSnapshot()
    {
        auto *obj = new SizedObject(20, 20);
        QVERIFY(m_document->getCurrentPage()->addObject(obj, QPointF(0, 0), false, false));
        // The starting value 1 must survive the preview and come back as the state to undo to.
        obj->setOtherParams(QStringLiteral("shadow"), 1);
        m_host.selected = obj;
        // A map without the action key is ignored, so 9 is not set. A map with an empty action
        // further down is applied as a preview; having the key is what makes the difference.
        m_insert->setOtherParam({{QStringLiteral("shadow"), 9}});
        QCOMPARE(obj->getOtherParams(QStringLiteral("shadow")).toInt(), 1);
        m_insert->setOtherParam({{QStringLiteral("action"), QStringLiteral("startview")}});
        m_insert->setOtherParam({{QStringLiteral("action"), QString()}, {QStringLiteral("shadow"), 2}});
        QCOMPARE(obj->getOtherParams(QStringLiteral("shadow")).toInt(), 2);
        m_insert->setOtherParam({{QStringLiteral("action"), QStringLiteral("confirm")}, {QStringLiteral("shadow"), 3}});
        QCOMPARE(obj->getOtherParams(QStringLiteral("shadow")).toInt(), 3);
        // The value moved from 1 to the preview 2 and the confirmed 3. Undo has to lead back to 1,
        // from before the preview, and the snapshot is still held after the confirm.
        QCOMPARE(m_host.undoBefore.value(QStringLiteral("shadow")).toInt(), 1);
        QCOMPARE(m_insert->editSnapshots().editSnapshot.value(QStringLiteral("shadow")).toInt(), 1);
    }

    // The origin goes to the SVG object last loaded; once forgotten, to none.
    void originGoesToTheLastSvgObject()
    {
        auto *obj = new SizedObject(20, 20);
        QVERIFY(m_document->getCurrentPage()->addObject(obj, QPointF(0, 0), false, false));
        // The controller keeps a plain pointer to this object for later calls, so it has to be
        // told when the object no longer counts.
        m_insert->setLastSvgObject(obj);
        m_insert->setObjFromType(QStringLiteral("a.svg"), QStringLiteral("local"));
        QCOMPARE(obj->getOtherParams(QStringLiteral("fromType")).toString(), QStringLiteral("local"));
        m_insert->setLastSvgObject(nullptr);
        m_insert->setObjFromType(QStringLiteral("b.svg"), QStringLiteral("open"));
        // The second call had no object to go to, so the first name is still there.
        QCOMPARE(obj->getOtherParams(QStringLiteral("objName")).toString(), QStringLiteral("a.svg"));
    }

    void materialPathStaysInTheDataFolder_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        // The result is the data folder, the kind as a subfolder and the file name, with the file
        // scheme removed. An unknown kind, the parent folder, a name with either slash and an
        // empty name all give an empty path.
        QTest::newRow("a material") << "sticker" << "s1.png" << "/data/sticker/s1.png";
        QTest::newRow("unknown kind") << "secrets" << "s1.png" << "";
        QTest::newRow("parent folder") << "sticker" << ".." << "";
        QTest::newRow("a path") << "frame" << "../../etc/passwd" << "";
        QTest::newRow("backslash") << "frame" << "..\\x.png" << "";
        QTest::newRow("empty") << "frame" << "" << "";
    }

    void materialPathStaysInTheDataFolder()
    {
        QFETCH(QString, type);
        QFETCH(QString, file);
        QFETCH(QString, expected);
        // The path is worked out from the texts alone, so the function is static and none of these
        // files has to exist.
        QCOMPARE(CInsertController::thumbnailLocalPath(QStringLiteral("file:///data/"), type, file), expected);
    }

    // The release of a dragged thumbnail: a click and a canvas drop insert,
    // a drop elsewhere opens; the parameters end with the drag.
    void thumbnailRelease_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("dragOpen");
        // The drag starts at (0, 0). A release at (2, 3) is so close that it counts as a click,
        // (150, 100) is a real drag inside the view of 400 by 300, and (-900, -900) lies outside
        // it.
        QTest::newRow("click on a picture") << "add" << QPoint(2, 3) << "image pic.png" << false;
        QTest::newRow("drop on the canvas") << "add" << QPoint(150, 100) << "image pic.png" << false;
        QTest::newRow("drop elsewhere") << "add" << QPoint(-900, -900) << "open pic.png" << true;
        // A material has to be downloaded first, so even outside the canvas it is not opened
        // directly. It only sets the flag that the result is to be opened.
        QTest::newRow("material elsewhere") << "sticker" << QPoint(-900, -900) << "download sticker " << true;
    }

    void thumbnailRelease()
    {
        QFETCH(QString, type);
        QFETCH(QPoint, at);
        QFETCH(QString, call);
        QFETCH(bool, dragOpen);
        m_view = new QGraphicsView(m_document->getCurrentPage()->getScene());
        m_view->setGeometry(0, 0, 400, 300);
        // Unlike the insert point test, this one gives the view to the host, because the
        // controller needs it to tell whether the release was on the canvas.
        m_host.view = m_view;
        // Set to false first, so that a true afterwards can only come from this release.
        m_insert->setDragOpen(false);
        // Each row gets the same map: a picture is taken from "imgUrl", while a material is named
        // by its type and "ofile".
        m_insert->setDragThumbPara({{QStringLiteral("type"), type},
                                    {QStringLiteral("imgUrl"), QStringLiteral("pic.png")},
                                    {QStringLiteral("ofile"), QStringLiteral("s.png")},
                                    {QStringLiteral("startPos"), QPointF(0, 0)}});
        m_insert->handleDragthumb(at);
        QCOMPARE(m_host.calls, QStringList{call});
        QCOMPARE(m_insert->isDragOpen(), dragOpen);
        QCOMPARE(m_host.dragFinished, 1);
        if (at == QPoint(150, 100))
            QCOMPARE(m_insert->insertPos(), m_view->mapToScene(at));
        // A second release has no parameters left: a download of nothing.
        m_host.calls.clear();
        m_insert->handleDragthumb(QPoint(-900, -900));
        // The kind and the operation are both empty now, which leaves the word and the two spaces
        // of the format. The drag's data was cleared, so the picture is not opened again.
        QCOMPARE(m_host.calls, QStringList{QStringLiteral("download  ")});
        // init() does not reset this counter, so each test that counts finished drags puts it back
        // to 0.
        m_host.dragFinished = 0;
    }

    // A material dropped during a warp ends the warp first; while the warp's
    // canvas is moved with the space key nothing is downloaded.
    void materialDropLeavesTheWarp_data()
    {
        QTest::addColumn<bool>("warping");
        QTest::addColumn<bool>("spaceMoving");
        QTest::addColumn<QStringList>("calls");
        const QString download = QStringLiteral("download sticker ");
        QTest::newRow("no warp") << false << false << QStringList{download};
        QTest::newRow("warp: left first") << true << false << QStringList{QStringLiteral("closeWarp"), download};
        QTest::newRow("warp, canvas moving: nothing") << true << true << QStringList();
    }

    void materialDropLeavesTheWarp()
    {
        QFETCH(bool, warping);
        QFETCH(bool, spaceMoving);
        QFETCH(QStringList, calls);
        m_host.warping = warping;
        m_host.spaceMoving = spaceMoving;
        m_host.dragFinished = 0;
        // No view is set here. A release at (2, 3) counts as a click, so the material is requested
        // without a canvas to hit.
        m_insert->setDragThumbPara({{QStringLiteral("type"), QStringLiteral("sticker")},
                                    {QStringLiteral("ofile"), QStringLiteral("s.png")},
                                    {QStringLiteral("startPos"), QPointF(0, 0)}});
        m_insert->handleDragthumb(QPoint(2, 3));
        QCOMPARE(m_host.calls, calls);
        // The end of the drag is reported even when the drop is refused, or the window would keep
        // believing that a thumbnail is being dragged.
        QCOMPARE(m_host.dragFinished, 1);
        m_host.dragFinished = 0;
    }

    // An added online result ("bAddFile") is finished on its object: the
    // canvas cropped for a single first result, the mask applied, the angle
    // turned unless it is whole turns; the keys it used are reset.
    void addedOnlineResultIsFinished_data()
    {
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<double>("rotation");
        const QString mask = QStringLiteral("/tmp/m_l.png");
        QTest::newRow("not an added result") << QVariantMap{{QStringLiteral("Angle"), 90}} << QStringList() << 0.0;
        QTest::newRow("90 degrees") << QVariantMap{{QStringLiteral("bAddFile"), true}, {QStringLiteral("Angle"), 90}}
                                    << QStringList{QStringLiteral("turned")} << 90.0;
        // An angle of 360 or -360 leaves the picture as it was, so the rotation stays 0 and the
        // host is not told of a turn.
        QTest::newRow("360 degrees") << QVariantMap{{QStringLiteral("bAddFile"), true}, {QStringLiteral("Angle"), 360}}
                                     << QStringList() << 0.0;
        QTest::newRow("-360 degrees")
            << QVariantMap{{QStringLiteral("bAddFile"), true}, {QStringLiteral("Angle"), -360}} << QStringList() << 0.0;
        // The crop needs both a count of one and times at 0. It comes before the mask, so the mask
        // is applied to the canvas in its final size.
        QTest::newRow("first of one result, with a mask")
            << QVariantMap{{QStringLiteral("bAddFile"), true}, {QStringLiteral("Counts"), 1},
                           {QStringLiteral("times"), 0}, {QStringLiteral("bMask"), true},
                           {QStringLiteral("MaskFile"), mask}}
            << QStringList{QStringLiteral("crop"), QStringLiteral("mask ") + mask} << 0.0;
        // With times at 1 the canvas already had its crop, and doing it again would change the
        // size once more.
        QTest::newRow("second time: no crop")
            << QVariantMap{{QStringLiteral("bAddFile"), true}, {QStringLiteral("Counts"), 1},
                           {QStringLiteral("times"), 1}}
            << QStringList() << 0.0;
    }

    void addedOnlineResultIsFinished()
    {
        QFETCH(QVariantMap, record);
        QFETCH(QStringList, calls);
        QFETCH(double, rotation);
        // The object lives on the stack and joins no page. The controller reaches it only through
        // selectedObject() of the host passed in.
        SizedObject obj(40, 20);
        FakeOnlineResultHost host;
        host.selected = &obj;
        for (auto it = record.cbegin(); it != record.cend(); ++it)
            m_insert->setOnlineProcessValue(it.key(), it.value());
        m_insert->finishAddedOnlineResult(host);
        QCOMPARE(host.calls, calls);
        QCOMPARE(obj.getRotate(), rotation);
        // An added result resets the keys it used, so the next one does not inherit its angle or
        // mask. A result that was not added is left alone, and its angle of 90 is still stored.
        if (record.value(QStringLiteral("bAddFile")).toBool()) {
            QCOMPARE(m_insert->onlineProcessValue(QStringLiteral("Angle")), QVariant(0));
            QCOMPARE(m_insert->onlineProcessValue(QStringLiteral("bMask")).toBool(), false);
            QCOMPARE(m_insert->onlineProcessValue(QStringLiteral("MaskFile")).toString(), QString());
            // The flag that marks an added result is cleared too, so a later result is not
            // finished as one by mistake.
            QVERIFY(!m_insert->getAddFileFlag());
        } else {
            QCOMPARE(m_insert->onlineProcessValue(QStringLiteral("Angle")), QVariant(90));
        }
    }

private:
    FakeInsertHost m_host;
    IFramework *m_framework = nullptr;
    IDocument *m_document = nullptr;
    // A guarded pointer turns null when the view is deleted, so the next test starts with none.
    QPointer<QGraphicsView> m_view;
    std::unique_ptr<CInsertController> m_insert;
};

VMC_TEST_CLASS(TestInsertController)
#include "tst_insertcontroller.moc"
