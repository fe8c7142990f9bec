/*
 * Checks when the controller deletes the models handed to it, and when it shows, hides and places
 * the portrait tips widget. QPointer guards turn null once their object is destroyed, which lets
 * the tests watch deletion without owning the models. A model replaced through setModel() has to
 * go at once, while replaced list models go with the deferred deletes, which the test flushes by
 * hand. The tips tests pass the canvas rectangle and the ratios as plain arguments, so no real
 * canvas is needed.
 */
#include "TestMain.h"

#include "ui/MainViewController.h"
#include "ui/ObjectListModel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QQuickWidget>
#include <QtTest>

namespace {

// The model has no parent, so the caller must hand it to a controller to have it deleted.
CObjectListModel *namedModel()
{
    auto *model = new CObjectListModel;
    model->initRoles(QStringLiteral("name"));
    return model;
}

// Delivers the events posted by deleteLater() to all receivers of this thread, without running an
// event loop.
void runDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestMainViewController : public QObject
{
    Q_OBJECT

private slots:
    // A published model replaced by another is deleted; the last one goes
    // with the controller.
    void modelsAreOwned()
    {
        QPointer<CObjectListModel> first = namedModel();
        QPointer<CObjectListModel> second = namedModel();
        {
            // The inner scope destroys the controller before the last check, which needs it gone.
            CMainViewController view;
            view.setModel(CMainViewController::Model::Documents, first);
            QCOMPARE(view.model(CMainViewController::Model::Documents), first.data());
            // A slot that was not filled reads as null and does not fall back to another slot's
            // model.
            QVERIFY(!view.model(CMainViewController::Model::Photos));
            view.setModel(CMainViewController::Model::Documents, second);
            // No events run between the replacement and this check, so a deletion through
            // deleteLater() would fail here.
            QVERIFY(first.isNull());
            QCOMPARE(view.model(CMainViewController::Model::Documents), second.data());
        }
        QVERIFY(second.isNull());
    }

    // A material kind added again replaces its models; the earlier ones are
    // scheduled for deletion (QML may still hold them), the current ones are
    // deleted at teardown, the class models with them.
    void kindModelsAreReplaced()
    {
        CMainViewController view;
        QPointer<CObjectListModel> classes = namedModel();
        QPointer<CObjectListModel> classTexts = namedModel();
        QPointer<CObjectListModel> aiClasses = namedModel();
        view.addClassModels(QStringLiteral("text_material"), classes, classTexts);
        view.addClassModel(QStringLiteral("ai_text"), aiClasses);
        QPointer<CObjectListModel> oldList = namedModel();
        QPointer<CObjectListModel> oldItems = namedModel();
        view.addListModels(QStringLiteral("sticker"), oldList, oldItems);
        QPointer<CObjectListModel> list = namedModel();
        QPointer<CObjectListModel> items = namedModel();
        view.addListModels(QStringLiteral("sticker"), list, items);
        QCOMPARE(view.listModel(QStringLiteral("sticker")), list.data());
        QCOMPARE(view.itemModel(QStringLiteral("sticker")), items.data());
        // The replaced model has to outlive the call itself; it goes when the deferred deletes are
        // delivered on the next line.
        QVERIFY(!oldList.isNull());
        runDeferredDeletes();
        QVERIFY(oldList.isNull());
        QVERIFY(oldItems.isNull());
        QVERIFY(!view.listModel(QStringLiteral("frame")));

        // Teardown deletes directly: the guards are checked without flushing deferred deletes
        // again.
        view.deleteListModels();
        QVERIFY(list.isNull());
        QVERIFY(items.isNull());
        QVERIFY(classes.isNull());
        QVERIFY(classTexts.isNull());
        QVERIFY(aiClasses.isNull());
        // The kind has to be forgotten along with its models, or the lookup would return a
        // dangling pointer.
        QVERIFY(!view.listModel(QStringLiteral("sticker")));
    }

    // The portrait tips sit at the canvas's top right (design lengths scaled);
    // once the user closed them they stay hidden, and hiding always works.
    void portraitTips_data()
    {
        QTest::addColumn<bool>("closedByUser");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("hasCanvas");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QRect>("geometry");
        // The geometry portraitTips() gives the widget beforehand; rows that expect it back prove
        // that the tips were not moved. In the first row the left edge 612 leaves a gap of 1099 -
        // 387 - 612 = 100 pixels at the canvas's right.
        const QRect start(1, 2, 3, 4);
        // canvas (100, 50, 1000 x 600), ratios 1 and 0.5: width 387, right edge 1099.
        QTest::newRow("shown at the canvas") << false << true << true << true << QRect(612, 60, 387, 25);
        // Without a canvas the tips are still shown, but they stay where they were.
        QTest::newRow("shown without a canvas") << false << true << false << true << start;
        QTest::newRow("hidden") << false << false << true << false << start;
        QTest::newRow("closed by the user") << true << true << true << false << start;
        // The request to hide is honoured after the user's close too and does not clear the closed
        // state.
        QTest::newRow("closed, hidden again") << true << false << true << false << start;
    }

    void portraitTips()
    {
        QFETCH(bool, closedByUser);
        QFETCH(bool, visible);
        QFETCH(bool, hasCanvas);
        QFETCH(bool, shown);
        QFETCH(QRect, geometry);
        CMainViewController view;
        QQuickWidget tips;
        tips.setGeometry(1, 2, 3, 4);
        view.setTipsView(&tips);
        if (closedByUser)
            view.closePortraitTips();
        QCOMPARE(view.portraitTipsClosedByUser(), closedByUser);
        view.setPortraitTipsVisible(visible, QRect(100, 50, 1000, 600), hasCanvas, 1.0, 0.5);
        // A widget without a parent starts out hidden, so a row expecting it shown proves that the
        // call showed it.
        QCOMPARE(!tips.isHidden(), shown);
        QCOMPARE(tips.geometry(), geometry);
    }

    // Without a tips view nothing happens.
    void noTipsView()
    {
        CMainViewController view;
        view.setPortraitTipsVisible(true, QRect(0, 0, 10, 10), true, 1.0, 1.0);
        view.closePortraitTips();
        // The user's choice is recorded even when there is no widget to hide.
        QVERIFY(view.portraitTipsClosedByUser());
    }
};

VMC_TEST_CLASS(TestMainViewController)
#include "tst_mainviewcontroller.moc"
