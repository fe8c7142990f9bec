/*
 * Records one batch step through the main window's command interface, then checks what the actions
 * dialog shows and how its tree answers the keyboard. Data goes from actionProcess and
 * recordBatchStep into the list model and on to the QML tree, and is read back both as visible
 * text and as model roles. The order is fixed: the step is recorded before open_window, and each
 * key press builds on the row the one before it selected.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "batch/ActionReplayManager.h"
#include "ui/ObjectListModel.h"

#include <QApplication>
#include <QDir>
#include <QQuickItem>
#include <QQuickWidget>
#include <QtTest>

namespace {

// The texts the tree's rows show, in list order (hidden rows left out).
QStringList shownTexts(QQuickItem *tree)
{
    QStringList texts;
    QQuickItem *content = tree->property("contentItem").value<QQuickItem *>();
    if (!content)
        return texts;
    QList<QQuickItem *> rows = content->childItems();
    // childItems() does not promise screen order, so sorting by y is what lets the test compare
    // positions in the returned list.
    std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    for (QQuickItem *row : rows) {
        if (!row->isVisible() || row->height() <= 0)
            continue;
        for (QQuickItem *label : row->findChildren<QQuickItem *>()) {
            // Texts of a single character are left out, so a one-glyph label cannot shift or split
            // the step's texts.
            if (label->inherits("QQuickText") && label->isVisible() && label->property("text").toString().size() > 1)
                texts << label->property("text").toString();
        }
    }
    return texts;
}

} // namespace

// The actions dialog of the real window, opened from the batch command
// "open_window", with one recorded step and its parameter rows.
class TestMainWindowActionsShot : public QObject
{
    Q_OBJECT

private slots:
    void actionsDialogShowsARecordedStep()
    {
        // Exists before the window does, so the check for messages at the end also covers the
        // loading of the QML.
        mwtest::QmlMessageCatcher catcher;
        mwtest::startInstance();
        mwtest::startProgram();
        auto *window = new CKVMainWindow;
        window->resize(1600, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        CActionReplayManager *actions = CActionReplayManager::GetInstance();
        CObjectListModel *model = actions->listModel();
        QCOMPARE(model->get(1, QStringLiteral("obj_name")).toString(), QStringLiteral("Action1"));
        // Row 0 supplies the group's name and id and row 1 the action's, so the recording is tied
        // to the Action1 entry just found in row 1.
        QVERIFY(window->actionProcess({{"cmd_type", "start_record"},
                                       {"group_name", model->get(0, QStringLiteral("obj_name"))},
                                       {"group_key", model->get(0, QStringLiteral("obj_id"))},
                                       {"action_name", QStringLiteral("Action1")},
                                       {"action_key", model->get(1, QStringLiteral("obj_id"))}}));
        actions->recordBatchStep(QStringLiteral("BatchTransform"), {{"cmdType", "BatchTransform"},
                                                                    {"destDir", QDir::tempPath()},
                                                                    {"fileFormat", "png"},
                                                                    {"quality", 90}});
        QVERIFY(window->actionProcess({{"cmd_type", "stop_record"}}));
        QVERIFY(window->actionProcess({{"cmd_type", "open_window"}}));

        QQuickWidget *view = nullptr;
        // The inner parentheses hold an assignment that is repeated on each poll, so view is set
        // once the dialog exists.
        QTRY_VERIFY_WITH_TIMEOUT((view = window->dialogView(QStringLiteral("KvActionReplay.qml"))), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(view->rootObject() && view->rootObject()->findChild<QQuickItem *>("actionTree"),
                                 20000);
        QQuickItem *tree = view->rootObject()->findChild<QQuickItem *>("actionTree");
        QTRY_COMPARE_WITH_TIMEOUT(tree->property("count").toInt(), model->length(), 20000);
        // The row count can match before the labels carry their texts, so the texts are waited for
        // separately.
        QTRY_VERIFY_WITH_TIMEOUT(shownTexts(tree).contains(QStringLiteral("Quality  :  90")), 20000);
        const QStringList texts = shownTexts(tree);
        const int step = texts.indexOf(QStringLiteral("Batch Transform"));
        // indexOf gives -1 for a text that is not shown, and -1 is greater than no index, so this
        // also fails when the step is missing.
        QVERIFY2(step > texts.indexOf(QStringLiteral("Action1")), qPrintable(texts.join('|')));
        QVERIFY2(texts.indexOf(QStringLiteral("Format  :  png")) > step, qPrintable(texts.join('|')));

        // The window's own dialog host placed it beside the batch page, on top.
        QVERIFY(window->dialogContainer(QStringLiteral("KvActionReplay.qml"))->isVisible());
        QImage shot;
        QTRY_VERIFY_WITH_TIMEOUT(!(shot = view->grabFramebuffer()).isNull(), 20000);
        const QString shots = qEnvironmentVariable("VMC_SCREENSHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            QVERIFY(shot.save(shots + QStringLiteral("/actions-dialog.png")));
            QVERIFY(window->grab().save(shots + QStringLiteral("/actions-window.png")));
        }

        // The keys: Down selects Group1, then Action1; Left closes Action1 and
        // hides its step; Space unticks it.
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QTRY_VERIFY_WITH_TIMEOUT(window->isActiveWindow(), 20000);
        view->setFocus(Qt::OtherFocusReason);
        // The comma expression asks for the focus again on each poll and then tests whether the
        // tree has it.
        QTRY_VERIFY_WITH_TIMEOUT((tree->forceActiveFocus(Qt::TabFocusReason), tree->hasActiveFocus()), 20000);
        mwtest::pressKey(view, Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(model->get(0, QStringLiteral("obj_selected")).toBool(), 20000);
        mwtest::pressKey(view, Qt::Key_Down);
        QTRY_VERIFY_WITH_TIMEOUT(model->get(1, QStringLiteral("obj_selected")).toBool(), 20000);
        // Down moves the selection rather than extending it, so Group1 must have lost it.
        QVERIFY(!model->get(0, QStringLiteral("obj_selected")).toBool());
        mwtest::pressKey(view, Qt::Key_Left);
        // Row 2 is the recorded step, the child of Action1 in row 1.
        QTRY_VERIFY_WITH_TIMEOUT(!model->get(2, QStringLiteral("obj_visible")).toBool(), 20000);
        QVERIFY(!model->get(1, QStringLiteral("obj_expand")).toBool());
        mwtest::pressKey(view, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!model->get(1, QStringLiteral("obj_checked")).toBool(), 20000);
        QVERIFY2(catcher.messages().isEmpty(), qPrintable(catcher.messages().join('\n')));

        delete window;
        mwtest::stopProgram();
    }
};

VMC_XVFB_TEST_CLASS(TestMainWindowActionsShot)
#include "tst_mainwindow_actionsshot.moc"
