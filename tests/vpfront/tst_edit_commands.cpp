/*
 * Checks that program edits can be undone and redone through the framework's undo stack, for
 * pages, objects and documents alike. Edits arrive either through the controller's
 * updateBlockData, which works on the selected object, or as commands pushed directly with an
 * owner reference, the new text and the old text. The tests then compare the stored program text,
 * the stack's index and the notices sent. They also cover an owner that has been removed, several
 * commands grouped into one step, and reports that arrive during a selection change.
 */
#include "TestMain.h"
#include "VPFixture.h"

#include "vpfront/commands/VPJsonCommand.h"
#include "vpfront/commands/VariableModifyCommand.h"
#include "vpfront/VPOwner.h"

#include <framework/UndoRedo.h>

#include <QtTest>

using vptest::j;
using vptest::records;

// Program edits on the framework's undo stack.
class TestEditCommands : public QObject
{
    Q_OBJECT

private slots:
    void undoRestoresTheExactText()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        // Stored by someone else, with spacing and key order of its own.
        const QString original = QStringLiteral("{ \"volume\": 100, \"blocks\": [ {\"id\": \"a\"} ] }");
        // Writing the program back from parsed data could change spacing or key order, so this
        // text shows whether undo puts back the stored string itself.
        cat->setOtherParams("vpjson", original);
        f.select(cat);
        CUndoRedo *undo = CUndoRedo::GetInstance();
        f.vp.updateBlockData(records("[{'id':'b'}]"), {}, true);
        const QString first = vpjson::programOf(cat);
        f.vp.updateBlockData(records("[{'id':'a','x':'4'}]"), {}, true);
        const QString second = vpjson::programOf(cat);
        // Without this check the comparisons below would also pass if the edits had changed
        // nothing.
        QVERIFY(first != original && second != first);
        undo->undo();
        QCOMPARE(vpjson::programOf(cat), first);
        undo->undo();
        QCOMPARE(vpjson::programOf(cat), original);
        // Two edits made two steps, so two redos are needed to get from the original back to the
        // second text.
        undo->redo();
        undo->redo();
        QCOMPARE(vpjson::programOf(cat), second);
    }

    // A command names its owner by GUID: after the object is gone it does nothing.
    void ownerGoneMeanwhile()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        const vpowner::Ref ref = vpowner::of(f.doc, f.page, cat);
        auto *command = new CVPJsonCommand<CKVRootObject>(ref, "{\"blocks\":[]}", QString());
        // Pushing already applies the command, so the new text is in place without a separate
        // redo.
        CUndoRedo::GetInstance()->push(command);
        QCOMPARE(vpjson::programOf(cat), QStringLiteral("{\"blocks\":[]}"));
        f.page->removeObjects({cat}, false);
        QVERIFY(!vpowner::object(ref));
        // There is no program left to compare. The test passes if both calls look up the owner,
        // find nothing and return without using the removed object.
        command->undo();
        command->redo();
    }

    void severalOwnersAreOneStep()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        CUndoRedo *undo = CUndoRedo::GetInstance();
        // The index is taken before the group because only its difference counts: three pushes
        // between beginUndoGroup and endUndoGroup must raise it by 1.
        const int before = undo->index();
        GetFramework()->beginUndoGroup(QStringLiteral("IDS_VP_DELETE_MSG"));
        undo->push(new CVPJsonCommand<IKvPage>(vpowner::of(f.doc, f.page), "{\"p\":1}", QString()));
        undo->push(new CVPJsonCommand<CKVRootObject>(vpowner::of(f.doc, f.page, cat), "{\"o\":1}", QString()));
        undo->push(new CVPJsonCommand<IDocument>(vpowner::of(f.doc), "{\"d\":1}", QString()));
        GetFramework()->endUndoGroup();
        QCOMPARE(undo->index(), before + 1);
        QCOMPARE(vpjson::programOf(f.doc), QStringLiteral("{\"d\":1}"));
        undo->undo();
        // All three commands were given an empty old text, so a single undo must leave each owner
        // without a program.
        QCOMPARE(f.pageProgram(), QString());
        QCOMPARE(vpjson::programOf(cat), QString());
        QCOMPARE(vpjson::programOf(f.doc), QString());
    }

    // While the panel is rebuilt for a new owner, its reports push nothing.
    void nothingPushedWhileTheSelectionRefreshes()
    {
        vptest::Fixture f;
        CKVRootObject *cat = f.addShape("cat");
        cat->setOtherParams("vpjson", j("{'blocks':[{'id':'a','x':'1'}]}"));
        f.select(cat);
        CUndoRedo *undo = CUndoRedo::GetInstance();
        const int before = undo->index();
        // The panel rebuilds, reports its geometry once (which refreshes again)
        // and then reports a block.
        connect(&f.vp, &CKVVPController::switchRoleObject, &f.vp, [&f]() {
            // Runs inside objectSelectChanged, while the refresh is still going on. The second
            // report changes x from 1 to 2 and would normally make an undo step.
            f.vp.initBlockData(records("[{'id':'a','x':'1'}]"));
            f.vp.updateBlockData(records("[{'id':'a','x':'2'}]"), {}, true);
        });
        f.vp.objectSelectChanged();
        QCOMPARE(undo->index(), before);
        QVERIFY(f.window.calls.isEmpty());
        // Nothing stored either: the rebuild reports what is already there.
        QCOMPARE(vpjson::programOf(cat), vptest::program("{'blocks':[{'id':'a','x':'1','y':null,'w':null,'h':null}]}"));
    }

    void variableEditNotifiesBothWays()
    {
        vptest::Fixture f;
        vptest::NoticeLog log(f.doc);
        const QVariantMap oldRecord{{"name", "score"}, {"icon", 1}, {"defaultvalue", "0"}};
        const QVariantMap newRecord{{"name", "points"}, {"icon", 2}, {"defaultvalue", "5"}};
        // Both texts are prepared beforehand, since the command swaps whole programs; the two
        // records serve the notice that goes with the swap.
        const QString oldText = vpjson::appendScopeRecord(QString(), oldRecord, nullptr, true);
        const QString newText = vpjson::replaceScopeRecord(oldText, "score", newRecord, true);
        vpjson::setProgram(f.doc, oldText);
        CUndoRedo *undo = CUndoRedo::GetInstance();
        undo->push(new CVariableModifyCommand<IDocument>(vpowner::of(f.doc), newText, oldText, oldRecord, newRecord,
                                                         true, false, QString()));
        QCOMPARE(vpjson::programOf(f.doc), newText);
        undo->undo();
        QCOMPARE(vpjson::programOf(f.doc), oldText);
        // A notice names the old variable first, then the new name, icon and default value. Undo
        // exchanges the roles: "score,points,2,5" becomes "points,score,1,0", so listeners can
        // follow a rename in both directions.
        QCOMPARE(log.notices(), (QStringList{"variableChanged:score,points,2,5,,false,",
                                           "variableChanged:points,score,1,0,,false,"}));
    }
};

VMC_TEST_CLASS(TestEditCommands)
#include "tst_edit_commands.moc"
