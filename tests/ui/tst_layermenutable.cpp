/*
 * Checks the menu entry table through its static accessors, first as a whole and then at chosen
 * rows. The first test walks the indices from 0 to EntryCount - 1 and casts each to Entry, so it
 * relies on the enum running from zero without gaps. The second is data driven: rows_data()
 * supplies the expected strings and rows() compares them with what the accessors return.
 */
#include "TestMain.h"

#include "ui/LayerMenuTable.h"

#include <QSet>
#include <QtTest>

// The entry table the layer panel's menu and the canvas's object menu share.
class TestLayerMenuTable : public QObject
{
    Q_OBJECT

private slots:
    // Each entry is told apart by its key (the menus' object names) and runs
    // a command of its own; only the layer-style entries run none.
    void entriesAreDistinct()
    {
        QSet<QString> keys;
        QSet<QString> commands;
        int withoutCommand = 0;
        for (int i = 0; i < CLayerMenuTable::EntryCount; ++i) {
            const auto entry = CLayerMenuTable::Entry(i);
            const QString key = CLayerMenuTable::key(entry);
            QVERIFY2(key.startsWith(QLatin1String("IDS_")), qPrintable(key));
            QVERIFY2(!keys.contains(key), qPrintable(key));
            keys.insert(key);
            QVERIFY2(!CLayerMenuTable::text(entry).isEmpty(), qPrintable(key));
            const QString command = CLayerMenuTable::command(entry);
            if (command.isEmpty()) {
                // Counted and skipped, because a second empty string would fail the distinctness
                // check below.
                ++withoutCommand;
                continue;
            }
            QVERIFY2(!commands.contains(command), qPrintable(command));
            commands.insert(command);
        }
        // Pins the number of entries without a command, so adding another one fails here until
        // this number is raised.
        QCOMPARE(withoutCommand, 3);
        QVERIFY(CLayerMenuTable::command(CLayerMenuTable::CopyLayerStyle).isEmpty());
    }

    void rows_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("command");
        // The entry travels as int, so the enum needs no metatype registration for QFETCH.
        QTest::newRow("front") << int(CLayerMenuTable::BringToFront) << "IDS_BTN_TOPPING" << "FUNC_FORMAT_LAYER_TOP"
                               << "doMenuFormatLayertop";
        QTest::newRow("lock, no shortcut") << int(CLayerMenuTable::Lock) << "IDS_OBJLIST_LOCK" << ""
                                           << "lockSelectedObjects";
        QTest::newRow("custom mask") << int(CLayerMenuTable::CustomMask) << "IDS_OBJLIST_SETMASK" << "FUNC_CUSTOM_MASKS"
                                     << "showCustomMaskDialog";
        QTest::newRow("last") << int(CLayerMenuTable::AiLineArtColouring) << "IDS_CORVATH_AI_LINE_ART_COLOR" << ""
                              << "notifyClickLineArtColorBtn";
    }
    void rows()
    {
        QFETCH(int, entry);
        QFETCH(QString, key);
        QFETCH(QString, function);
        QFETCH(QString, command);
        const auto e = CLayerMenuTable::Entry(entry);
        QCOMPARE(CLayerMenuTable::key(e), key);
        QCOMPARE(CLayerMenuTable::function(e), function);
        // function() has to be empty exactly when the raw row holds a null pointer. A row storing
        // "" instead of nullptr would pass the comparison above but fail here.
        QCOMPARE(CLayerMenuTable::function(e).isEmpty(), CLayerMenuTable::row(e).function == nullptr);
        QCOMPARE(CLayerMenuTable::command(e), command);
    }
};

VMC_TEST_CLASS(TestLayerMenuTable)
#include "tst_layermenutable.moc"
