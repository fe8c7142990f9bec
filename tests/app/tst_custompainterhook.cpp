#include "TestMain.h"
#include "tst_instancefixture.h"

#include "canvas/CustomPainterController.h"
#include "util/KVAppSetting.h"
#include "util/KVPainterCatalog.h"

#include <QtTest>

// The application instance hands the brush catalogue its custom brush
// controller; without a catalogue file and a selection it lists no brush.
class TestCustomPainterHook : public QObject
{
    Q_OBJECT

private slots:
    void catalogueReachesTheController()
    {
        settingtest::InstanceFixture fixture;
        fixture.start();
        CKVAppSetting *store = CKVAppSetting::GetInstance();
        const QVariantList catalogs = store->get_painter_param(QStringLiteral("catalog"), QString(), false);
        QCOMPARE(catalogs.size(), 16);
        QCOMPARE(catalogs.last().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("custom"));
        QVERIFY(store->get_painter_param(QStringLiteral("item"), QStringLiteral("custom"), false).isEmpty());
        // Listing the catalogue makes no brush (the brush panel's own button
        // starts one), so nothing selected is turned into one.
        QVERIFY(!fixture.logText().contains(QLatin1String("custom brush not made")));
        QCOMPARE(CCustomPainterController::customPainterSeq(), 0);

        int catalogIndex = -1, last = 5;
        store->get_custom_painter_index(catalogIndex, last);
        QCOMPARE(catalogIndex, 15);
        QCOMPARE(last, -1);
        store->delete_custom_painter(0);
        store->rename_custom_painter(0, QStringLiteral("mine"));
        QVERIFY(store->get_painter_param(QStringLiteral("item"), QStringLiteral("custom"), false).isEmpty());
    }

    void missingPictureMakesNoBrush()
    {
        settingtest::InstanceFixture fixture;
        fixture.start();
        CCustomPainterController controller;
        QVERIFY(controller.isEmpty());
        QVERIFY(!controller.isCustomCatalog());
        QVERIFY(controller.getCustomPainterItems().toMap().isEmpty());
        QVERIFY(!controller.addCustomPainter(QStringLiteral("brush 1"), 1, QStringLiteral("/nonexistent/x.png")));
        QVERIFY(!QFileInfo::exists(controller.cataloguePath()));
        QCOMPARE(controller.getMaxCustomPainterNumber(), 0);
    }
};

VMC_TEST_CLASS(TestCustomPainterHook)
#include "tst_custompainterhook.moc"
