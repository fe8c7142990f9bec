/*
 * Drives a real framework instance through documents, pages and undo steps, checking which stack
 * receives a step, which notices reach the recording sink, and when the objects held by commands
 * are destroyed. The framework, the undo singleton and the sink are shared by the cases:
 * initTestCase() wires them once, and cleanup() closes the documents and empties stack and log in
 * between. Each case therefore builds its own documents and makes one current before using the
 * undo singleton, which follows the current page. Most steps come from addWithUndo().
 */
#include "FakeCallbacks.h"
#include "TestMain.h"

#include "framework/framework.h"

#include <QKeyEvent>
#include <QPointer>
#include <QUndoStack>
#include <QtTest>

namespace {

// Casts across to the QObject side of the object, so the returned QPointer turns null on
// destruction. An object that is no QObject would give null from the start, so cases verify that
// the watch is set before they test that it clears.
QPointer<QObject> watch(CKVRootObject *obj)
{
    return dynamic_cast<QObject *>(obj);
}

} // namespace

// One undo stack per page: the current page's is the active one, each page's
// commands stay on its own stack, undo groups, and the objects that commands
// own are freed with the stack.
class UndoPagesTest : public QObject
{
    Q_OBJECT

private:
    IFramework *fw = nullptr;
    fwtest::RecordingNotify sink;
    CUndoRedo *undo = nullptr;

    // The third argument of addObject() asks for an undo step; with false there, as in the layer
    // saver case, none is made. The returned pointer is for comparison only: the page or a command
    // owns the object, and callers must not delete it.
    static CKVRootObject *addWithUndo(IKvPage *page)
    {
        auto *obj = new fwtest::FakeObject(OT_LINE);
        page->addObject(obj, QPointF(), true, false);
        return obj;
    }

private slots:
    void initTestCase()
    {
        fw = CreateFramework(0);
        fw->setNotifySink(&sink);
        undo = CUndoRedo::GetInstance();
    }

    void cleanup()
    {
        // A copy of the list, so that closing documents cannot disturb the loop.
        const QList<IDocument *> docs = fw->documents();
        for (IDocument *doc : docs)
            fw->closeDocument(doc);
        // With the documents closed the scratch stack is the active one, so this empties what may
        // be left there. The log goes last because the calls above may still report to the sink.
        undo->clear();
        sink.log.clear();
    }

    void cleanupTestCase()
    {
        // Detached before the release, so that nothing reported during teardown reaches the sink.
        fw->setNotifySink(nullptr);
        ReleaseFramework();
    }

    void eachPageHasItsOwnStack()
    {
        IDocument *first = fw->newDocument(0, QString());
        // A new document already has page 0, so this makes page 1.
        first->createPage();
        IDocument *second = fw->newDocument(0, QString());
        IKvPage *a0 = first->getPage(0);
        IKvPage *a1 = first->getPage(1);
        IKvPage *b0 = second->getPage(0);

        fw->setCurrentDocument(first);
        QCOMPARE(undo->stack(), a0->undoStack());
        CKVRootObject *onA0 = addWithUndo(a0);
        // Switches the page within the current document; the active stack has to follow at once.
        fw->gotoPage(1);
        QCOMPARE(undo->stack(), a1->undoStack());
        CKVRootObject *onA1 = addWithUndo(a1);
        fw->setCurrentDocument(second);
        QCOMPARE(undo->stack(), b0->undoStack());
        CKVRootObject *onB0 = addWithUndo(b0);
        QCOMPARE(a0->undoStack()->count(), 1);
        QCOMPARE(a1->undoStack()->count(), 1);
        QCOMPARE(b0->undoStack()->count(), 1);

        // Undo acts on the current page of the current document only.
        fw->undo();
        QVERIFY(b0->objects().isEmpty());
        QCOMPARE(a0->objects(), QList<CKVRootObject *>{onA0});
        QCOMPARE(a1->objects(), QList<CKVRootObject *>{onA1});

        fw->setCurrentDocument(first); // its page 1 is still current
        QCOMPARE(undo->stack(), a1->undoStack());
        fw->undo();
        QVERIFY(a1->objects().isEmpty());
        // canUndo() asks the active stack only: page 0 still holds an undoable step, but page 1
        // has none left.
        QVERIFY(!fw->canUndo());
        fw->gotoPage(0);
        QVERIFY(fw->canUndo());
        fw->undo();
        QVERIFY(a0->objects().isEmpty());
        fw->redo();
        QCOMPARE(a0->objects(), QList<CKVRootObject *>{onA0});

        fw->setCurrentDocument(second);
        fw->redo();
        QCOMPARE(b0->objects(), QList<CKVRootObject *>{onB0});
        // Redo puts back the very same instance under its old key, not a copy. Later steps can
        // thus go on referring to the object.
        QCOMPARE(b0->findObjectByKey(onB0->getObjectKey()), onB0);
    }

    void stepsOfOtherPagesStayOnTheirStacks()
    {
        IDocument *current = fw->newDocument(0, QString());
        IDocument *other = fw->newDocument(0, QString());
        // The step below goes to the document that is not current, so its own stack must grow to 1
        // while the active one stays at 0.
        fw->setCurrentDocument(current);
        sink.log.clear();
        IKvPage *page = other->getCurrentPage();
        addWithUndo(page);
        QCOMPARE(page->undoStack()->count(), 1);
        QCOMPARE(undo->count(), 0);
        // The history shown is the current page's: nothing to report.
        QCOMPARE(sink.log.count(QStringLiteral("undoStackChanged")), 0);
        // The other document is modified, silently (the window marks the current one).
        QVERIFY(other->isModified());
        QVERIFY(!current->isModified());
        // Other notify codes are allowed here; only a modified notice would wrongly mark the
        // current document.
        for (const fwtest::RecordedCall &call : sink.log.calls())
            QVERIFY(call.name != QLatin1String("notify") || call.args.value(0).toInt() != NC_MODIFIED);
    }

    void undoAndRedoReportInOrder()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        CKVRootObject *obj = addWithUndo(page);
        // Drops the notices of the add itself, since the whole sequence of names is compared below
        // and an extra entry would fail.
        sink.log.clear();
        fw->undo();
        // The step's own notices, then the rows and the page's picture refreshed.
        QCOMPARE(sink.log.names(), (QStringList{QStringLiteral("objectListChanged"), QStringLiteral("notify"),
                                                QStringLiteral("notify"), QStringLiteral("undoStackChanged")}));
        QCOMPARE(sink.log.last(QStringLiteral("objectListChanged")), QVariantList{obj->getObjectKey()});
        QCOMPARE(sink.log.calls().at(1).args, (QVariantList{NC_OBJECT_PROPERTY, OPC_REMOVED, 0}));
        QCOMPARE(sink.log.calls().at(2).args, (QVariantList{NC_OBJECT_PROPERTY, OPC_ROW_REFRESH, 0}));
        // The arguments are the kind of change, the index and the count. Kind is 0 for a push, 1
        // for undo and 2 for redo. Undoing the only step gives index 0 of 1, hence {1, 0, 1};
        // redoing it gives {2, 1, 1}.
        QCOMPARE(sink.log.last(QStringLiteral("undoStackChanged")), (QVariantList{1, 0, 1}));
        sink.log.clear();
        fw->redo();
        QCOMPARE(sink.log.names(), (QStringList{QStringLiteral("objectAdded"), QStringLiteral("notify"),
                                                QStringLiteral("notify"), QStringLiteral("undoStackChanged")}));
        QCOMPARE(sink.log.calls().at(2).args, (QVariantList{NC_OBJECT_PROPERTY, OPC_ROW_REFRESH, 0}));
        QCOMPARE(sink.log.last(QStringLiteral("undoStackChanged")), (QVariantList{2, 1, 1}));
    }

    void emptyGroupLeavesNoStep()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        addWithUndo(page);
        sink.log.clear();

        // QUndoStack::beginMacro() alone would put an empty command on the stack. A group must
        // therefore not show there until something is pushed inside it: the single group and the
        // nested pair below would otherwise raise the count from 1 to 3.
        fw->beginUndoGroup(QStringLiteral("IDS_GROUP"));
        fw->endUndoGroup();
        fw->beginUndoGroup(QStringLiteral("IDS_OUTER"));
        fw->beginUndoGroup(QStringLiteral("IDS_INNER"));
        fw->endUndoGroup();
        fw->endUndoGroup();
        QCOMPARE(undo->count(), 1);
        QCOMPARE(undo->index(), 1);
        QVERIFY(sink.log.calls().isEmpty());
        QVERIFY(!undo->isMacroOpen());

        // A push inside nested groups makes one step under the outer name.
        fw->beginUndoGroup(QStringLiteral("IDS_OUTER"));
        fw->beginUndoGroup(QStringLiteral("IDS_INNER"));
        CKVRootObject *first = addWithUndo(page);
        // Ends the inner level only. The outer group stays open, so the next add joins the same
        // step and no stack notice is sent yet.
        fw->endUndoGroup();
        CKVRootObject *second = addWithUndo(page);
        QCOMPARE(sink.log.count(QStringLiteral("undoStackChanged")), 0);
        fw->endUndoGroup();
        QCOMPARE(undo->count(), 2);
        QCOMPARE(undo->command(1)->text(), QStringLiteral("IDS_OUTER"));
        QCOMPARE(sink.log.last(QStringLiteral("undoStackChanged")), (QVariantList{0, 2, 2}));
        fw->undo();
        QVERIFY(!page->objects().contains(first));
        QVERIFY(!page->objects().contains(second));
        // One undo takes back both grouped adds and leaves the object added before the groups.
        QCOMPARE(page->objects().size(), 1);
        fw->endUndoGroup(); // unbalanced: ignored
        // Still 2, because the undone group remains on the stack for redo.
        QCOMPARE(undo->count(), 2);
    }

    // Puts four objects under different owners: the page, an undone add step, a removal step, and
    // a pending release. Closing the document must destroy them all.
    void closingFreesWhatCommandsOwn()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *first = doc->getCurrentPage();
        // Creating a page does not make it current, so the undo below still acts on the first
        // page.
        IKvPage *second = doc->createPage();
        CKVRootObject *kept = addWithUndo(first);
        CKVRootObject *undone = addWithUndo(first);
        fw->undo(); // the undone addition's step owns the object
        CKVRootObject *removed = addWithUndo(second);
        CKVRootObject *dropped = addWithUndo(second);
        second->removeObject(removed, true);  // a removal step owns it
        second->removeObject(dropped, false); // released at the next turn
        QCOMPARE(first->objects(), QList<CKVRootObject *>{kept});
        QVERIFY(second->objects().isEmpty());
        const QList<QPointer<QObject>> watched{watch(kept), watch(undone), watch(removed),
                                               watch(dropped)};
        // Guards against a false pass: the objects must be alive before the close, including the
        // dropped one, as no event loop turn has passed.
        for (const QPointer<QObject> &object : watched)
            QVERIFY(object);

        // No events are processed between the close and the checks, so the objects must be gone
        // when closeDocument() returns, even the one whose release was pending.
        QVERIFY(fw->closeDocument(doc));
        for (const QPointer<QObject> &object : watched)
            QVERIFY(!object);
        // With no page left to follow, the singleton falls back to its scratch stack and does not
        // keep the deleted page's.
        QCOMPARE(undo->stack(), undo->scratchStack());
    }

    void discardedRedoReleasesTheObject()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        QPointer<QObject> undone = watch(addWithUndo(page));
        fw->undo();
        QVERIFY(undone);
        // A new step discards the undone one and, with it, the object it owned.
        addWithUndo(page);
        QVERIFY(!undone);

        // A removal dropped from the stack releases what it removed.
        CKVRootObject *removed = page->objects().constFirst();
        QPointer<QObject> watched = watch(removed);
        page->removeObject(removed, true);
        QVERIFY(watched);
        // Clearing deletes the commands without undoing them, so the removed object is destroyed
        // and does not return to the page.
        undo->clear();
        QVERIFY(!watched);
        QVERIFY(page->objects().isEmpty());
    }

    void undoAfterRemovalWithoutUndoIsHarmless()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        CKVRootObject *obj = addWithUndo(page);
        // Leaves the add step on the stack although its object has left the page.
        page->removeObject(obj, false);
        QTRY_VERIFY(page->findObjectByKey(obj->getObjectKey()) == nullptr);
        // Gives pending events a turn before the step is undone and redone. Redo must not bring
        // the object back either.
        QCoreApplication::processEvents();
        // The add step finds nothing to take back.
        fw->undo();
        fw->redo();
        QVERIFY(page->objects().isEmpty());
    }

    void loadingDoesNotModifyAndHoldsLayerNotices()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        doc->setLoading(1);
        addWithUndo(page);
        CKVRootObject *top = addWithUndo(page);
        page->moveObjectsInStack(nullptr, page->objects().constFirst(), {top}, false, QString(), true);
        page->moveObjectsInStack(nullptr, nullptr, {top}, false, QString(), true);
        QVERIFY(!doc->isModified());
        // The log is not cleared in this case, so the zero also covers the creation of the
        // document.
        QCOMPARE(sink.log.count(QStringLiteral("layerListChanged")), 0);
        doc->setLoading(0);
        // The two moves made while loading are folded into one notice, sent when loading ends.
        QCOMPARE(sink.log.count(QStringLiteral("layerListChanged")), 1);
        addWithUndo(page);
        QVERIFY(doc->isModified());
    }

    void suspendedUpdatesHoldLayerNotices()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        CKVRootObject *bottom = addWithUndo(page);
        CKVRootObject *top = addWithUndo(page);
        sink.log.clear();
        fw->suspendUpdate();
        // Suspensions nest: two calls need two resumes, and the first resume below must release
        // nothing.
        fw->suspendUpdate();
        // The move adds no step of its own here; the single undoStackChanged counted below belongs
        // to the removal.
        page->moveObjectsInStack(nullptr, bottom, {top}, false, QString(), true);
        page->removeObject(bottom, true);
        fw->resumeUpdate();
        QCOMPARE(sink.log.count(QStringLiteral("layerListChanged")), 0);
        QCOMPARE(sink.log.count(QStringLiteral("objectListChanged")), 0);
        fw->resumeUpdate();
        QCOMPARE(sink.log.count(QStringLiteral("layerListChanged")), 1);
        QCOMPARE(sink.log.count(QStringLiteral("objectListChanged")), 1);
        // Notices that are not layer notices were never held.
        QCOMPARE(sink.log.count(QStringLiteral("undoStackChanged")), 1);
    }

    void layerSelectionSaverBracketsLayerSteps()
    {
        // Records the order of the callbacks and, for the second one, the stack count at that
        // moment, which shows whether the step was already pushed.
        struct Saver : ILayerSelectionSaver
        {
            QStringList calls;
            void setBeforeCmdList(IKvPage *page) override { calls << QStringLiteral("before"); }
            void setAfterCmdList(IKvPage *page) override
            {
                // Called once the step is on the stack.
                calls << QStringLiteral("after %1").arg(page->undoStack()->count());
            }
        } saver;
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        page->setLayerSelectionSaver(&saver);
        CKVRootObject *obj = addWithUndo(page);
        // The nudge acts on the selection, so the object must be selected first.
        page->selectObject(obj);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
        page->keyNudgePress(&press, false);
        page->keyNudgeRelease(&release, false); // a move changes no layer
        page->removeObject(obj, true);
        page->addObject(new fwtest::FakeObject(OT_LINE), QPointF(), false, false); // no step
        // The add is step 1, the nudge step 2 and the removal step 3. The nudge makes no callback,
        // so the counts jump from 1 to 3, and the add without undo leaves no entry.
        QCOMPARE(saver.calls, (QStringList{QStringLiteral("before"), QStringLiteral("after 1"),
                                           QStringLiteral("before"), QStringLiteral("after 3")}));
        // The page keeps a pointer to this local saver and lives on until cleanup(), so it must be
        // detached before the function returns.
        page->setLayerSelectionSaver(nullptr);
        addWithUndo(page);
        QCOMPARE(saver.calls.size(), 4);
    }

    void pageBackgroundIsOneStep()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        IKvPage *page = doc->getCurrentPage();
        CPageBgProp red(page);
        red.m_bPageBackground = true;
        red.setData(FILL_COLOR, {{QStringLiteral("color"), QStringLiteral("#ff0000")}});
        QVERIFY(fw->setPageBackground(page, red, true));
        QCOMPARE(page->getBackground().fillType(), int(FILL_COLOR));
        QCOMPARE(page->getBackground().color(), QColor(Qt::red));
        QCOMPARE(undo->count(), 1);
        fw->undo();
        // Undo restores the background the page had before the step, which for a new page is no
        // fill.
        QCOMPARE(page->getBackground().fillType(), int(FILL_NONE));
        fw->redo();
        QCOMPARE(page->getBackground().color(), QColor(Qt::red));
        // Without undo: set, no step.
        QVERIFY(fw->setPageBackground(page, CPageBgProp(page), false));
        QCOMPARE(page->getBackground().fillType(), int(FILL_NONE));
        // Still the one step from before: setting without undo neither adds to the stack nor
        // clears it.
        QCOMPARE(undo->count(), 1);
    }

    void commandNameOfTheDocumentNamesTheNextStep()
    {
        IDocument *doc = fw->newDocument(0, QString());
        fw->setCurrentDocument(doc);
        doc->setCommandName(QStringLiteral("IDS_COMMAND_PAINTER"));
        addWithUndo(doc->getCurrentPage());
        addWithUndo(doc->getCurrentPage());
        QCOMPARE(undo->command(0)->text(), QStringLiteral("IDS_COMMAND_PAINTER"));
        // The name set on the document is used up by the first step; the second goes back to its
        // own text.
        QVERIFY(undo->command(1)->text() != QStringLiteral("IDS_COMMAND_PAINTER"));
    }
};

VMC_TEST_CLASS(UndoPagesTest)
#include "tst_undo_pages.moc"
