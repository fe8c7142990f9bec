/*
 * Drives the framework through its public interface, one area per test slot, and checks return
 * values and the calls that reach recording fakes. QtTest creates the singleton before each slot
 * and releases it after, so settings made on the framework belong to one slot. A slot usually
 * plugs a local fake in as notify sink, object factory or localizer, calls the framework, then
 * compares what the fake logged. Two helper functions sweep the document and page interfaces; they
 * assert nothing, so their check is that each call returns without crashing. Undo tests push
 * straight onto the CUndoRedo singleton, which the framework's own undo and redo calls also act
 * on.
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QBuffer>
#include <QClipboard>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QtTest>

namespace {

// Calls every IDocument operation once.
void callEveryDocumentOperation(IDocument &doc)
{
    doc.getGuid();
    doc.getKey();
    // Setters here are mostly fed the value their own getter just returned, so the sweep runs both
    // without moving the document to a new state that later calls would depend on.
    doc.setPath(doc.getPath());
    doc.setModified(doc.isModified());
    doc.setIdentity(doc.getIdentity());
    doc.setSize(doc.getSize());
    doc.setDpi(doc.getDpi());
    doc.setResolution(doc.getResolution());
    doc.setColorMode(doc.getColorMode());
    doc.setInitialColorMode(doc.getInitialColorMode());
    doc.setIccProfile(doc.getIccProfile());
    doc.getProfileColorMode();
    doc.getPageCount();
    doc.pageCount();
    doc.getPage(0);
    doc.pageAt(0);
    doc.pages();
    doc.getCurrentPageIndex();
    doc.currentPageIndex();
    doc.setCurrentPageIndex(0, false);
    doc.getCurrentPage();
    // The new page goes in at index 0 and is the source for the duplicate below. The caller asks
    // for getCurrentPage() after this sweep and needs a non-null answer, so the create, insert,
    // move and remove calls together must leave a current page.
    IKvPage *page = doc.createPage(0);
    doc.insertPage(1, nullptr);
    doc.duplicatePage(page);
    doc.movePage(0, 0);
    doc.removePage(1);
    doc.setProperty(QStringLiteral("docName"), doc.getProperty(QStringLiteral("docName")));
    doc.SetNamedProperty(QStringLiteral("docDpi"), doc.GetNamedProperty(QStringLiteral("docDpi")));
    doc.setNamedParam(QStringLiteral("isOnline"), doc.getNamedParam(QStringLiteral("isOnline")));
    doc.setNamedValue(QStringLiteral("exif_object"), doc.getNamedValue(QStringLiteral("exif_object")));
    doc.setProperty2(QStringLiteral("ChatDialogFinish"), doc.getProperty2(QStringLiteral("ChatDialogFinish")));
    doc.getNotifier();
    doc.attachView(nullptr);
    doc.setDocumentMode(doc.getDocumentMode());
    doc.setActivePainter(doc.getActivePainter());
    doc.setCommandName(QStringLiteral("IDS_COMMAND_PAINTER"));
    QJsonObject json;
    QList<QImage> images;
    QImage image;
    doc.exchangeImages(json, images, QStringLiteral("image_stamps"), true);
    doc.exchangeImage(json, image, QStringLiteral("image"), true);
    QByteArray bytes;
    // The stream is opened for reading and writing over a local buffer, so the image exchange
    // works in memory and touches no file.
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    doc.exchangeImage(stream, image, true);
    doc.getGuideManager();
    QList<QVariantMap> guides;
    doc.getGuides(guides);
    int detail = 0;
    QImageEx picture;
    // The path does not exist, so this exercises the failing branch of load(); the save below
    // names a directory that does not exist for the same reason.
    doc.load(QStringLiteral("/nonexistent.qwd"), true, false, detail, false, picture);
    doc.save(QStringLiteral("/nonexistent/x.qwd"));
    doc.refresh();
    // The argument has the opposite sense of the getter: a document that is not blocked passes
    // true here.
    doc.setUpdateState(!doc.isUpdateBlocked());
    doc.isRefreshBlocked();
    doc.setLoading(doc.isLoading());
    doc.isKeepExtension();
    doc.setRestored(doc.isRestored());
    QString text;
    bool flag = false;
    QVariant value;
    doc.runProgram(PROGRAM_RUN_STOP, QString(), QString(), QString(), text, flag, value);
    doc.getVarOrListId(QString(), QStringLiteral("v"), false);
    doc.doCommand(QVariantMap());
    doc.variableCommand(QVariantMap());
    doc.listCommand(QVariantMap());
    doc.stopAllSounds();
    // The names chain through the three calls: v is added, renamed to w, and then w is removed.
    // The list calls below do the same with l and m, so a reordering would change or remove a name
    // that was not announced.
    doc.variableAdded(QStringLiteral("v"), 0, QString(), QString(), true, QString());
    doc.variableChanged(QStringLiteral("v"), QStringLiteral("w"), 0, QString(), QString(), true, QString());
    doc.variableRemoved(QStringLiteral("w"), true, QString());
    doc.listAdded(QStringLiteral("l"), QString(), QStringList(), true, QString());
    doc.listChanged(QStringLiteral("l"), QStringLiteral("m"), QString(), QStringList(), true, QString());
    doc.listRemoved(QStringLiteral("m"), true, QString());
    doc.timerBlockAdded();
    // The show calls run in life-cycle order: prepare, begin, leave a page, end. The index -1 is
    // not a valid page position, so pageLeave() has to cope with it.
    doc.showPrepare();
    doc.showBegin();
    doc.pageLeave(-1);
    doc.showEnd();
}

// Calls every IKvPage operation once.
void callEveryPageOperation(IKvPage &page)
{
    page.getGuid();
    page.pageGUID();
    page.getDocument();
    page.getScene();
    page.scene();
    page.setRect(page.getRect());
    page.getSize();
    // The rectangle starts at negative coordinates, so the scene origin lies inside it and not at
    // its corner.
    page.setSceneRect(QRectF(-10, -10, 30, 30));
    page.setCenterPoint(page.getCenterPoint());
    page.setNamedProperty(QStringLiteral("pageDpi"), page.getNamedProperty(QStringLiteral("pageDpi")));
    page.prepare();
    page.updateLayerOrder();
    page.updateThumbnails();
    page.setCompositeImage(QImage());
    page.refresh();
    page.undoStack();
    page.setLayerSelectionSaver(nullptr);
    // From here on most object arguments are null and most lists empty. Each operation has to
    // treat that as nothing to do, because no scene object is prepared for them.
    page.addObject(nullptr, QPointF());
    page.insertObject(-1, nullptr, nullptr, false, false, false);
    page.removeObject(nullptr, false);
    page.removeObjects({}, false);
    page.deleteObjects({});
    page.afterDelete({});
    page.replaceObject(nullptr, nullptr);
    page.getAllObjects();
    page.objects();
    page.getObjectsNewestFirst();
    page.getObjectList();
    page.getBrotherObjects(nullptr);
    page.objectByGUID(QString());
    page.findObjectByGuid(QString());
    page.findObjectByKey(QString());
    page.findObjectById(QString());
    page.objectsAt(QPointF());
    page.moveObjectsInStack(nullptr, nullptr, {}, false, QString(), false);
    page.moveObjects(nullptr, nullptr, {}, false, QString(), false);
    page.bringToFront(nullptr);
    page.sendToBack(nullptr);
    page.createGroup(nullptr, nullptr, QStringLiteral("g"));
    page.createEmptyGroup(QStringLiteral("g"));
    // Both variables are passed to the two-argument getInsertTarget(); target is used again
    // further down for getFeedbackState().
    int position = -1;
    CKVRootObject *target = nullptr;
    page.getInsertTarget();
    page.getInsertTarget(position, target);
    page.setInsertTarget(nullptr, nullptr);
    page.placeAtInsertTarget(nullptr, false, false, false);
    page.setCurrentLayer(page.getCurrentLayer());
    page.align(nullptr, QStringLiteral("left"));
    page.align(nullptr, 0);
    page.multiAlign(QStringLiteral("left"), nullptr);
    page.scale(nullptr, 0, 100);
    page.canMerge({});
    CKVRootObject *out = nullptr;
    page.merge({}, {}, 0, false, out, false);
    page.rasterise({}, 0, false);
    page.convertToImage({}, {}, 0, false, out, false);
    page.createBlankImage(Qt::transparent, QStringLiteral("b"), false, false);
    page.fill(true, QStringLiteral("cancel"), QVariantMap());
    page.objectFill(nullptr, QStringLiteral("cancel"), QVariantMap());
    page.getSelectedObjects();
    page.selectedObjects();
    QList<CKVRootObject *> objs;
    QList<QGraphicsItem *> items;
    page.getSelection(objs, items);
    page.selectObject(nullptr);
    page.selectAll();
    page.clearSelection();
    page.setSelectedRect(0, 0, 1, 1, false);
    page.getSelectionObject();
    page.getSelectionRect();
    page.hasSelectionRegion();
    page.getSelectionMask();
    bool on = false;
    int mode = 0;
    QColor colour;
    // The highlight is set before it is read back, but the values are not compared; only the call
    // itself is exercised.
    page.setSelectionHighlight(false, 0, Qt::red);
    page.getSelectionHighlight(on, mode, colour);
    page.onSelectionToolWithoutSelection();
    page.render(QRectF(0, 0, 1, 1), Qt::white, 0);
    page.renderImage(true, false);
    // This 1x1 image is shared: renderInto() draws into it here, and getBackgroundImage() and
    // maskImage() receive it later, so its content after this point is not fixed.
    QImage image(1, 1, QImage::Format_ARGB32);
    page.renderInto(image, Qt::white, 0, false, QRectF(0, 0, 1, 1));
    QRect rect;
    page.renderObjects(Qt::white, 0, {}, {}, rect, false);
    page.renderSelection(Qt::white, false, {}, {});
    page.objectImage(nullptr, false, false);
    page.thumbnail(8, 8, true);
    page.thumbnail(QSize(8, 8), false);
    page.getColorAt(QPoint());
    page.notifyColorPickStart();
    page.setBackground(page.getBackground());
    page.setBackgroundImage(QString());
    page.getBackgroundImage(image);
    page.setCutterObject(page.getCutterObject());
    page.setCutterVisible(page.isCutterVisible());
    page.setSliceObject(page.getSliceObject());
    page.setEditingObject(page.getEditingObject(), false);
    page.preparePainterLayer(nullptr);
    page.updatePainterRect(QRect());
    page.beginHandDrag();
    page.endHandDrag();
    page.keyNudgePress(nullptr, false);
    page.keyNudgeRelease(nullptr, false);
    // Declared together because getFeedbackState() takes all three flags at once, along with the
    // target pointer from above.
    bool resizing = false, rotating = false, moving = false;
    page.setFeedbackState(false, false, false, nullptr);
    page.getFeedbackState(resizing, rotating, moving, target);
    page.getHandleSubstitute();
    page.createMask(nullptr, QStringLiteral("blank"));
    page.addMaskImage(nullptr, QString());
    page.maskImage(nullptr, false, image, rect);
    page.canBeClipMask(nullptr);
    page.makeClipMask(nullptr, false);
    page.releaseClipMask(nullptr);
    page.clipMaskSet(nullptr);
    page.mayBeClip(nullptr);
    // The mask edit is begun on a null object, so currentMaskEdit() and endMaskEdit() also have to
    // work when no edit was really opened.
    page.beginMaskEdit(nullptr, 0);
    page.currentMaskEdit();
    page.endMaskEdit();
    page.editMaskParams(QVariantMap());
    page.linkedObjects(nullptr, false);
    page.channelList();
    // The page may answer null for the channel info, so the visibility call is made only when
    // there is an object to receive it.
    if (CZoPageChannalInfo *info = page.getChannelInfo())
        info->setChannalVisible(1, true, QString());
    QImageEx channel;
    page.getColorChannelImage(channel, 0, 1);
    page.createChannelObject(QImage(), QStringLiteral("alpha1"), 0, Qt::red, 50);
    page.addChannel(QImage(), QStringLiteral("alpha1"), 0, Qt::red, 50);
    page.channelUpdate(nullptr, false);
    page.getChannelObject(QString());
    page.setChannelObjectVisible(nullptr, false);
    page.setChannelObjectOptions(nullptr, QString(), 0, Qt::red, 50);
    page.selectChannelObject(nullptr, false, 0);
    page.appendChannel(QVariantMap());
    page.deleteSelectedChannels();
    page.saveSelectionAsChannel(QStringLiteral("Alpha 1"));
    page.loadableChannelCount();
    page.loadChannelAsSelection();
    page.commitChannelList({}, QString(), false, true, QString());
    page.mergeSpotChannels();
    page.getEngine();
    // The same message and handler names are used for registering and finishing, so
    // checkMessageAllDone() is asked about a message whose one registered receiver has reported
    // back.
    page.registerReceiver(QStringLiteral("m"), QStringLiteral("h"));
    page.receiverFinished(QStringLiteral("m"), QStringLiteral("h"));
    page.checkMessageAllDone(QStringLiteral("m"));
    bool hasValue = false;
    QVariant value;
    page.directRunNotice(QString(), hasValue, value);
    page.broadcast(QStringLiteral("m"), false);
    page.createClone(QString());
    page.deleteClone(QString());
    page.touchColor(nullptr, Qt::red);
    page.colorTouchColor(nullptr, Qt::red, Qt::blue);
    page.findDisplayObject(0, QStringLiteral("v"), true, QString(), QString());
    page.timerElapsed();
    page.clearPen();
    page.stamp(nullptr);
    // Begin, extend and end are called in the order of a real trail, but with a null object, so
    // none of the three may rely on an object being there.
    page.beginTrail(nullptr, QPointF(), 1, Qt::red, QString());
    page.extendTrail(nullptr, QPointF());
    page.endTrail(nullptr, QPointF());
    page.setPenColor(nullptr, Qt::red);
    page.setPenSize(nullptr, 1);
    page.setPenType(nullptr, QStringLiteral("normal"));
    page.stopSounds();
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::ReadWrite);
    page.exportProgram(PROGRAM_EXPORT_TEXT, stream);
    page.showEnter(true);
    page.holdFrameClock(false);
    page.frameStep();
}

} // namespace

// Every IFramework operation once on the stage-1 singleton: real answers where
// the stage makes them real, empty answers everywhere else.
class FrameworkOperationsTest : public QObject
{
    Q_OBJECT

private:
    // Set by init() for each slot and not usable after cleanup(), which releases the singleton it
    // points to.
    IFramework *fw = nullptr;

private slots:
    // QtTest calls this before each test slot, so a slot can rely on starting values such as zoom
    // 1.0 and OP_SELECT.
    void init() { fw = CreateFramework(0); }
    // QtTest calls this after each slot, even a failed one.
    void cleanup()
    {
        ReleaseFramework();
        // The localize manager is a separate singleton that outlives the slot, while the fake
        // installed in it is a local of the test. Without this reset the manager would keep a
        // pointer to a destroyed object.
        CKVLocalizeManager::GetInstance()->setLocalizeInterface(nullptr);
    }

    // Covers the small settings and hooks in sequence on one framework, so later checks build on
    // earlier state, for example the suspend calls.
    void servicesAndHooks()
    {
        QVERIFY(fw->getAppSetting() == nullptr);
        fw->setAppSetting(nullptr);
        QVERIFY(fw->getAppSetting() == nullptr);

        fwtest::RecordingNotify sink;
        // Both getters must return the one sink that was set, and setting null must clear it for
        // both.
        fw->setNotifySink(&sink);
        QCOMPARE(fw->getNotifySink(), static_cast<IFrameworkNotify *>(&sink));
        QCOMPARE(fw->getNotify(), static_cast<IFrameworkNotify *>(&sink));
        fw->setNotifySink(nullptr);
        QVERIFY(fw->getNotify() == nullptr);

        // A property that was never set comes back as an invalid QVariant, which a caller can tell
        // apart from a stored zero.
        QVERIFY(!fw->getNamedProperty(QStringLiteral("dotsPerInch")).isValid());
        fw->setNamedProperty(QStringLiteral("dotsPerInch"), 96.0);
        QCOMPARE(fw->getNamedProperty(QStringLiteral("dotsPerInch")).toDouble(), 96.0);

        fw->setSkinPath(QStringLiteral("/skin/"));
        QCOMPARE(fw->getSkinPath(), QStringLiteral("/skin/"));
        fw->setResourcePath(QStringLiteral("res_clone_icon"), QStringLiteral("/skin/clone.png"));
        QCOMPARE(fw->getResourceFile(QStringLiteral("res_clone_icon")), QStringLiteral("/skin/clone.png"));
        // A resource name without a registered path gives an empty string; the skin path is not
        // used to make one up.
        QVERIFY(fw->getResourceFile(QStringLiteral("res_rotate_icon")).isEmpty());

        QGraphicsView view;
        fw->setView(&view);
        QCOMPARE(fw->getView(), &view);
        // Closing the main window must make the framework drop the view, although the view itself
        // still exists here.
        fw->onMainWindowClosing();
        QVERIFY(fw->getView() == nullptr);
        {
            // The view is destroyed at the end of this block and nobody calls setView(nullptr), so
            // the framework has to notice the destruction itself rather than return a dangling
            // pointer.
            QGraphicsView shortLived;
            fw->setView(&shortLived);
        }
        QVERIFY(fw->getView() == nullptr);

        // The map starts with a stale entry to show that getStartupMap() empties its output even
        // when it returns false.
        QVariantMap map{{QStringLiteral("stale"), true}};
        QVERIFY(!fw->getStartupMap(map));
        QVERIFY(map.isEmpty());
        int a = 0, b = 0;
        fw->getScribbleMarginUnits(a, b);
        QCOMPARE(a, 1);
        QCOMPARE(b, 1);

        QVERIFY(fw->isEnabled());
        fw->setEnabled(false);
        QVERIFY(!fw->isEnabled());

        QVERIFY(!fw->isUpdatesSuspended());
        // Two suspensions are made through two different calls. One resumeUpdate() takes back only
        // one of them, so updates stay suspended until setUpdatesSuspended(false).
        fw->suspendUpdate();
        fw->setUpdatesSuspended(true);
        fw->resumeUpdate();
        QVERIFY(fw->isUpdatesSuspended());
        fw->setUpdatesSuspended(false);
        QVERIFY(!fw->isUpdatesSuspended());
        fw->resumeUpdate(); // an extra resume does not go below zero
        fw->suspendUpdate();
        // Had the extra resume taken a count to -1, the suspend after it would only have reached 0
        // and this check would fail.
        QVERIFY(fw->isUpdatesSuspended());

        fw->reportMouseScenePos(QPointF(3, 4));
        QCOMPARE(fw->getMouseScenePos(), QPointF(3, 4));
        QVERIFY(!fw->isUndoRedoRunning());

        // Commands see the framework executing them.
        struct Probe : CWbUndoCmd
        {
            // One entry per undo() or redo() call, in call order, holding what the framework
            // reported while the command was running.
            QList<bool> seen;
            void undo() override { seen.append(GetFramework()->isUndoRedoRunning()); }
            void redo() override { seen.append(GetFramework()->isUndoRedoRunning()); }
        };
        auto *probe = new Probe;
        CUndoRedo::GetInstance()->push(probe);
        fw->undo();
        // The first entry comes from push(), which runs redo() at once and does not pass through
        // the framework, hence false. The second comes from fw->undo(), which raises the flag
        // around the command, hence true. The command is read after being undone, so the stack
        // must still hold it.
        QCOMPARE(probe->seen, (QList<bool>{false, true}));
    }

    // Checks the three cases in turn: no localizer gives the default text, a known key gives the
    // localizer's text, and an unknown key falls back to the default again.
    void translateGoesThroughTheLocalizeManager()
    {
        QCOMPARE(fw->translate(QStringLiteral("IDS_OK"), QStringLiteral("OK")), QStringLiteral("OK"));
        fwtest::FakeLocalize localize;
        localize.texts.insert(QStringLiteral("IDS_OK"), QStringLiteral("Fine"));
        CKVLocalizeManager::GetInstance()->setLocalizeInterface(&localize);
        QCOMPARE(fw->translate(QStringLiteral("IDS_OK"), QStringLiteral("OK")), QStringLiteral("Fine"));
        QCOMPARE(fw->translate(QStringLiteral("IDS_NONE"), QStringLiteral("d")), QStringLiteral("d"));
    }

    void objectFromItemWalksParents()
    {
        // Builds a chain of three items. A lookup from grandChild has to climb two parents before
        // it reaches the item that belongs to an object.
        auto *obj = new fwtest::FakeObject(OT_LINE);
        auto *child = new QGraphicsRectItem(obj->GetGraphicsItemPtr());
        auto *grandChild = new QGraphicsRectItem(child);
        QCOMPARE(fw->objectFromItem(grandChild), static_cast<CKVRootObject *>(obj));
        QCOMPARE(fw->objectFromItem(obj), static_cast<CKVRootObject *>(obj));
        // An item with no object among its ancestors must end the climb with null, and a null item
        // must not start it.
        QGraphicsRectItem loose;
        QVERIFY(fw->objectFromItem(&loose) == nullptr);
        QVERIFY(fw->objectFromItem(nullptr) == nullptr);
        // The object was never added to a page, so it has none; a null object gives the same
        // answer.
        QVERIFY(fw->pageOfObject(obj) == nullptr);
        QVERIFY(fw->pageOfObject(nullptr) == nullptr);
        // The two rectangles are children of the object's graphics item, and QGraphicsItem deletes
        // its children, so they are not deleted here.
        obj->Release();
    }

    // The order matters: the document is created and made current, swept, and then its current
    // page is swept before the document is closed.
    void everyDocumentAndPageOperationRuns()
    {
        IDocument *doc = fw->newDocument(0, QString());
        QVERIFY(doc);
        QVERIFY(!fw->closeDocument(nullptr));
        fw->setCurrentDocument(doc);
        QCOMPARE(fw->getCurrentDocument(), doc);
        QCOMPARE(fw->currentDocument(), doc);
        QCOMPARE(fw->documents(), QList<IDocument *>{doc});
        callEveryDocumentOperation(*doc);
        // The next line dereferences this pointer, so the slot must stop here if the document
        // sweep left no current page.
        QVERIFY(doc->getCurrentPage());
        callEveryPageOperation(*doc->getCurrentPage());
        // Closing the current document must also clear the current pointer and take the document
        // out of the list, as the next two checks show.
        QVERIFY(fw->closeDocument(doc));
        QVERIFY(fw->getCurrentDocument() == nullptr);
        QVERIFY(fw->documents().isEmpty());

        // Without a current document navigation does nothing.
        QVERIFY(!fw->hasNextPage());
        QVERIFY(!fw->hasPrevPage());
        fw->nextPage();
        fw->prevPage();
        fw->gotoPage(0);
        fw->deletePage(0);
        fw->movePage(0, 1);
        fw->movePages({0}, 1);
        QVERIFY(fw->getCurrentDocument() == nullptr);
    }

    void toolsAndParameters()
    {
        fwtest::RecordingNotify sink;
        fw->setNotifySink(&sink);

        QCOMPARE(fw->getOperationCode(), int(OP_SELECT));
        fw->setOperationCode(OP_SELECTION);
        QCOMPARE(fw->getOperationCode(), int(OP_SELECTION));
        fw->setOperationCode(OP_HAND, false, nullptr);
        QCOMPARE(fw->getOperationCode(), int(OP_HAND));
        fw->setOperationCode(OP_TEXT, true, false);
        // Three codes were set but only two notices are expected, the last one for OP_TEXT. The
        // call for OP_HAND passed false as its second argument, yet the code itself still changed.
        QCOMPARE(sink.log.count(QStringLiteral("notify")), 2);
        QCOMPARE(sink.log.last(QStringLiteral("notify")),
                 (QVariantList{int(NC_OPERATION_CODE_CHANGED), int(OP_TEXT), 0}));

        QVERIFY(fw->getGlobalParam(QLatin1String(GlobalParam::WarpState)).isEmpty());
        fw->setGlobalParam(QLatin1String(GlobalParam::WarpState), QStringLiteral("show"));
        QCOMPARE(fw->getGlobalParam(QLatin1String(GlobalParam::WarpState)), QStringLiteral("show"));

        fw->setToolParams({{QStringLiteral("type"), QStringLiteral("select")},
                           {QStringLiteral("pen_width"), 3}});
        // With one argument the new map is merged into the old one: pen_width goes from 3 to 5
        // while type keeps the value select.
        fw->setToolParams({{QStringLiteral("pen_width"), 5}});
        QCOMPARE(fw->getToolParams().value(QStringLiteral("type")).toString(), QStringLiteral("select"));
        QCOMPARE(fw->getToolParams().value(QStringLiteral("pen_width")).toInt(), 5);
        // With false as second argument the map replaces the old one, so type and pen_width are
        // gone and point_flag is the only key left.
        fw->setToolParams({{QStringLiteral("point_flag"), true}}, false);
        QCOMPARE(fw->getToolParams().keys(), QStringList{QStringLiteral("point_flag")});

        // The block is handed out by reference, so editing it in place changes the framework's
        // copy, as the second call confirms.
        fw->getToolParamBlock().warp.controlPoints = {QPointF(1, 2)};
        QCOMPARE(fw->getToolParamBlock().warp.controlPoints.size(), 1);

        // A pen colour that was never set is an invalid QColor. Colours and widths are stored
        // under the operation code given as the last argument.
        QVERIFY(!fw->getPenColor(OP_PEN).isValid());
        fw->setPenColor(Qt::red, OP_PEN);
        fw->setPenWidth(7, OP_ART_PEN);
        fw->setPenWidth(0, OP_ART_PEN); // not a width
        QCOMPARE(fw->getPenColor(OP_PEN), QColor(Qt::red));
        // The width of 0 was ignored and did not reset the value, so the earlier 7 is still there.
        QCOMPARE(fw->getPenWidth(OP_ART_PEN), 7);
        fw->setArtPenImages({QImage(2, 2, QImage::Format_ARGB32)});
        QCOMPARE(fw->getArtPenImages().size(), 1);

        QVERIFY(!fw->isPainterReady());
        QVERIFY(fw->getPainterEngine() == nullptr);
        // Setting a null controller is allowed and must not make the painter count as ready.
        fw->setBrushController(nullptr);
        QVERIFY(!fw->isPainterReady());
    }

    void defaultSpecialPropertiesGoToTheFactory()
    {
        QByteArray bytes;
        {
            // The inner block ends the writing stream before the bytes are read. They hold one
            // qint32, which QDataStream writes as four bytes, big-endian by default: 401 becomes
            // 00 00 01 91.
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << qint32(401);
        }
        QDataStream in(bytes);
        QVERIFY(!fw->setDefaultSpecialProperty(OT_CHEMICAL, 5001, in, false)); // no factory yet

        fwtest::RecordingCallback factory;
        fw->setObjectCallback(&factory);
        // A fresh stream is needed because a reader moves its position, and the log below expects
        // the factory to receive all the bytes from the start.
        QDataStream again(bytes);
        QVERIFY(fw->setDefaultSpecialProperty(OT_CHEMICAL, 5001, again, false));
        QCOMPARE(factory.log.last(QStringLiteral("setDefaultSpecialProperty")),
                 (QVariantList{int(OT_CHEMICAL), 5001, bytes}));

        QDataStream own(bytes);
        // OT_GROUP is refused even though a factory is now set. The count staying at 1 shows that
        // the factory was not asked.
        QVERIFY(!fw->setDefaultSpecialProperty(OT_GROUP, 1, own, false));
        QCOMPARE(factory.log.count(QStringLiteral("setDefaultSpecialProperty")), 1);
    }

    void createObjectUsesTheFactoryForOutsideKinds()
    {
        QVERIFY(fw->createObject(OT_LINE) == nullptr); // no factory: null

        fwtest::RecordingNotify sink;
        fwtest::RecordingCallback factory;
        // Gives the factory the same sink as the framework, so a creation reported twice would
        // show up as a count of 2 below.
        factory.sink = &sink;
        fw->setNotifySink(&sink);
        fw->setObjectCallback(&factory);

        CKVRootObject *line = fw->createObject(OT_LINE, 3, true);
        QVERIFY(line != nullptr);
        QCOMPARE(line->GetType(), int(OT_LINE));
        QCOMPARE(line->GetSubType(), 3);
        // The factory was called with false as its last value, and the object comes back not yet
        // finished.
        QVERIFY(!line->isCreateFinished());
        QCOMPARE(factory.log.last(QStringLiteral("createObject")),
                 (QVariantList{int(OT_LINE), 3u, true, false}));
        // The factory reports; the framework never repeats it.
        QCOMPARE(sink.log.count(QStringLiteral("objectCreatedByCallback")), 1);
        // The caller holds the object that createObject() returns and has to release it.
        line->Release();

        // The kind is fixed to OT_BUBBLE by the helper; the argument only chooses the subtype.
        CKVRootObject *bubble = fw->createBubbleObject(ST_BUBBLE_THINK);
        QVERIFY(bubble != nullptr);
        QCOMPARE(bubble->GetType(), int(OT_BUBBLE));
        QCOMPARE(bubble->GetSubType(), int(ST_BUBBLE_THINK));
        bubble->Release();

        // Emptying the log lets the check further down prove that none of the calls in between
        // reached the factory, including the two that return null.
        factory.log.clear();
        QVERIFY(fw->createObject(OT_SELECTION) == nullptr);
        QVERIFY(fw->createObject(OT_PLACEHOLDER) == nullptr);
        // The framework makes its own kinds without asking the factory.
        CKVRootObject *layer = fw->createObject(OT_EFFECTLAYER, ELT_LEVELS);
        QVERIFY(layer && layer->GetType() == OT_EFFECTLAYER);
        layer->Release();
        CKVRootObject *group = fw->createObject(OT_GROUP);
        QVERIFY(group && group->GetType() == OT_GROUP);
        group->Release();
        QVERIFY(factory.log.calls().isEmpty());

        // A factory without a creator produces no object, and createObject() has to pass that on
        // as null.
        factory.creator = nullptr;
        QVERIFY(fw->createObject(OT_SOUND) == nullptr);
    }

    void imagesAndClipboard()
    {
        // This factory's kinds take no pixels: the object is released, nothing answered.
        QImage picture(4, 3, QImage::Format_ARGB32);
        // An opaque colour makes the later pixel comparison exact, because no alpha is involved.
        picture.fill(Qt::green);
        QVERIFY(fw->createImageObject(OT_IMAGE, picture) == nullptr);
        QVERIFY(fw->createImageObject(OT_IMAGE, QImageEx(picture)) == nullptr);
        QVERIFY(fw->createImageObject(OT_IMAGE, QStringLiteral("/nonexistent.png")) == nullptr);

        QVERIFY(!fw->copyObjects({}));
        // The list starts with one entry to show that pasting clears the output list even when
        // nothing is pasted.
        QList<CKVRootObject *> pasted{nullptr};
        QCOMPARE(fw->pasteObjects(nullptr, QPointF(), pasted), 0);
        QVERIFY(pasted.isEmpty());
        QCOMPARE(fw->paste(nullptr, QVariant(QPointF()), pasted), 0);

        // A null image is refused, so it cannot replace what is on the clipboard.
        QVERIFY(!fw->copyImage(QImage()));
        QVERIFY(fw->copyImage(picture));
        QImage fromClipboard;
        QVERIFY(getClipbordImage(fromClipboard));
        QCOMPARE(fromClipboard.size(), picture.size());
        QCOMPARE(fromClipboard.pixelColor(1, 1), QColor(Qt::green));

        // Text replaces the picture on the clipboard. The next call must fail and also reset
        // fromClipboard, which still holds the 4x3 image from before.
        QGuiApplication::clipboard()->setText(QStringLiteral("no picture"));
        QVERIFY(!getClipboardImage(fromClipboard));
        QVERIFY(fromClipboard.isNull());

        // Both file helpers get an output that already holds something, to show that a failed read
        // leaves it empty rather than stale.
        QImage preview(1, 1, QImage::Format_RGB32);
        QVERIFY(!getBrumellePreviewImage(preview, QStringLiteral("/nonexistent.qwd")));
        QVERIFY(preview.isNull());
        QByteArray identity("stale");
        QVERIFY(getGuidFromDocument(identity, QStringLiteral("/nonexistent.qwd")).isEmpty());
        QVERIFY(identity.isEmpty());
    }

    void objectEditsDelegateToTheObjects()
    {
        fwtest::RecordingNotify sink;
        fw->setNotifySink(&sink);
        // The object lives on the stack, so it is not released like the ones made by the factory.
        fwtest::FakeObject obj(OT_TEXT);

        fw->mirror(&obj);
        fw->flip(&obj);
        QVERIFY(obj.isMirror());
        QVERIFY(obj.isFlip());
        // mirror() toggles, so the second call returns the object to its unmirrored state while
        // flip stays set.
        fw->mirror(&obj);
        QVERIFY(!obj.isMirror());
        fw->mirror(nullptr);
        fw->flip(nullptr);

        // The null entry must be skipped without stopping the rest of the list from being locked.
        fw->lockObjects({&obj, nullptr}, true);
        QVERIFY(obj.isLocked());

        fw->previewChanged(&obj);
        QCOMPARE(sink.log.last(QStringLiteral("objectPropertyNotice")),
                 (QVariantList{obj.getObjectKey(), int(PN_PREVIEW), QString()}));
        fw->previewChanged(nullptr);
        // The count covers the whole slot. The null object added no notice, and neither did the
        // mirror, flip and lock calls before it.
        QCOMPARE(sink.log.count(QStringLiteral("objectPropertyNotice")), 1);

        QVERIFY(!fw->setPageBackground(nullptr, CPageBgProp(), true));
    }

    void progressGoesToTheSink()
    {
        // Without a sink nobody can cancel, so the answer is to go on and long work is not
        // stopped.
        QCOMPARE(fw->reportProgress(0, 0, PROGRESS_NOTICE_START), int(PROGRESS_STATE_GO_ON));
        fwtest::RecordingNotify sink;
        sink.progressAnswer = PROGRESS_STATE_CANCELLED;
        fw->setNotifySink(&sink);
        // The sink's answer is returned unchanged, which is how a cancel reaches the code doing
        // the work.
        QCOMPARE(fw->reportProgress(7, 40, PROGRESS_NOTICE_REPORT), int(PROGRESS_STATE_CANCELLED));
        QCOMPARE(sink.log.last(QStringLiteral("progressNotice")),
                 (QVariantList{7, 40, int(PROGRESS_NOTICE_REPORT)}));
    }

    void undoGoesThroughTheFacadeAndReachesTheSink()
    {
        fwtest::RecordingNotify sink;
        fw->setNotifySink(&sink);
        QVERIFY(fw->start(true, true));
        // The undo stack is a singleton that other slots push to as well, so it is emptied before
        // any count is compared.
        CUndoRedo::GetInstance()->clear();
        QVERIFY(!fw->canUndo());
        QVERIFY(!fw->canRedo());

        auto *cmd = new CWbUndoCmd;
        cmd->setText(QStringLiteral("IDS_COMMAND_TEST"));
        CUndoRedo::GetInstance()->push(cmd);
        QVERIFY(fw->canUndo());
        // The two numbers are the commands currently applied and the total held: 1 of 1 after the
        // push, 0 of 1 after the undo, 1 of 1 after the redo.
        QCOMPARE(sink.log.last(QStringLiteral("undoStackChanged")),
                 (QVariantList{int(UNDO_CHANGE_PUSH), 1, 1}));
        fw->undo();
        QVERIFY(fw->canRedo());
        QCOMPARE(sink.log.last(QStringLiteral("undoStackChanged")),
                 (QVariantList{int(UNDO_CHANGE_UNDO), 0, 1}));
        fw->redo();
        QCOMPARE(sink.log.last(QStringLiteral("undoStackChanged")),
                 (QVariantList{int(UNDO_CHANGE_REDO), 1, 1}));
        QCOMPARE(sink.log.count(QStringLiteral("undoStackChanged")), 3); // one notice per change
        QVERIFY(!fw->isUndoRedoRunning());

        // Commands see the framework executing them.
        struct Probe : CWbUndoCmd
        {
            QList<bool> seen;
            void undo() override { seen.append(GetFramework()->isUndoRedoRunning()); }
            void redo() override { seen.append(GetFramework()->isUndoRedoRunning()); }
        };
        auto *probe = new Probe;
        CUndoRedo::GetInstance()->push(probe);
        fw->undo();
        QCOMPARE(probe->seen, (QList<bool>{false, true}));

        // At this point the stack holds the first command, applied, and the probe, undone. Pushing
        // drops the undone probe, and the two grouped commands count as one entry, so the total is
        // 1 + 1 = 2 and not 3. The probe pointer must not be used after this.
        fw->beginUndoGroup(QStringLiteral("IDS_GROUP"));
        CUndoRedo::GetInstance()->push(new CWbUndoCmd);
        CUndoRedo::GetInstance()->push(new CWbUndoCmd);
        fw->endUndoGroup();
        QCOMPARE(CUndoRedo::GetInstance()->count(), 2);
        CUndoRedo::GetInstance()->clear();
    }

    void zoomAndPinch()
    {
        QCOMPARE(fw->getZoom(), 1.0f);
        fw->setZoom(2.5f, true);
        QCOMPARE(fw->getZoom(), 2.5f);
        // Zero and NaN are not usable zoom factors, so both are ignored and 2.5 stays. NaN needs
        // its own case because every ordered comparison with it is false.
        fw->setZoom(0, false);
        fw->setZoom(std::numeric_limits<float>::quiet_NaN(), false);
        QCOMPARE(fw->getZoom(), 2.5f);
        // The canvas variant takes two further values but changes the same zoom that getZoom()
        // returns.
        fw->setCanvasZoom(0.5f, 10, 10);
        QCOMPARE(fw->getZoom(), 0.5f);
        fw->notifyZoomChanging();
        fw->beginPinch();
        fw->endPinch();
        // This second call has no open pinch to end and must be harmless.
        fw->endPinch();
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file; it has to
// come after the class so that moc's code sees the full definition.
VMC_TEST_CLASS(FrameworkOperationsTest)
#include "tst_framework_operations.moc"
