/*
 * Tests the main window's shortcut keys on a real window: the text shown for a function's key, the
 * refusal of keys already taken, the recording of a new key, and the switch that turns shortcuts
 * off. One window is made once the fixture has started the instance and the program, and the test
 * functions share it, its key table and its switch. A test that changes either one puts it back at
 * its end, because the others count on Ctrl+S meaning save.
 */
#include "TestMain.h"
#include "MainWindowFixture.h"

#include "mainwindow/KVMainWindow.h"
#include "ui/KVMsgBox.h"
#include "ui/ObjectListModel.h"
#include "util/ShortCutKeyManage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

class TestMainWindowShortcuts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        mwtest::startInstance();
        mwtest::startProgram();
        m_window = new CKVMainWindow;
        m_window->show();
    }

    void cleanupTestCase()
    {
        // The window goes before the program it was built on, the reverse of the order in
        // initTestCase().
        delete m_window;
        mwtest::stopProgram();
    }

    void keyDataOfAFunction_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("text");
        // The expected text includes the leading space and the brackets. A function without a key
        // gives an empty string, not empty brackets.
        QTest::newRow("save") << "FUNC_SAVE" << " ( Ctrl+S )";
        QTest::newRow("redo with shift") << "FUNC_REDO_Z" << " ( Shift+Ctrl+Z )";
        QTest::newRow("no row") << "FUNC_BROWSE" << "";
        QTest::newRow("unknown") << "FUNC_NOTHING" << "";
    }

    void keyDataOfAFunction()
    {
        QFETCH(QString, function);
        QFETCH(QString, text);
        QCOMPARE(m_window->getShortCutKeyData(function), text);
    }

    void takenKeysAreRefusedWithAWarning_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("bound to save") << "Ctrl+S" << 1;
        QTest::newRow("reserved") << "Ctrl+T" << 1;
        QTest::newRow("reserved with shift") << "Shift+Ctrl+G" << 1;
        // This is also the key recordedKeyIsSavedAndUsedByTheNextPress() records, so it has to be
        // free in the default table.
        QTest::newRow("free") << "Alt+Shift+Ctrl+K" << 0;
        // Keys are compared as exact text: "ctrl+s" does not match the bound "Ctrl+S" and counts
        // as free.
        QTest::newRow("case matters") << "ctrl+s" << 0;
    }

    void takenKeysAreRefusedWithAWarning()
    {
        QFETCH(QString, key);
        QFETCH(int, answer);
        bool warned = false;
        // The watch is set up before the call because a modal box blocks judgmentRepetition()
        // until it is answered. QPointer turns null if the timer has already gone, so the delete
        // below works whether or not a box came up.
        QPointer<QTimer> watch = mwtest::whenModalShown([&](QWidget *box) {
            warned = true;
            static_cast<CKVMsgBox *>(box)->OnButtonOK();
        });
        QCOMPARE(m_window->judgmentRepetition(key), answer);
        QCOMPARE(warned, answer == 1);
        delete watch.data();
    }

    void recordedKeyIsSavedAndUsedByTheNextPress()
    {
        CObjectListModel *model = m_window->shortcutListModel();
        int row = -1;
        // The row is looked up by function name, so the test does not depend on the order of the
        // list. It stays -1 if the function is missing.
        for (int i = 0; i < model->rowCount(); ++i) {
            if (model->get(i, QStringLiteral("function")).toString() == QLatin1String("FUNC_SAVE"))
                row = i;
        }
        QVERIFY(row >= 0);
        const QString original = model->get(row, QStringLiteral("key")).toString();

        m_window->recordShortCutKey(row, QStringLiteral("Alt+Shift+Ctrl+K"));
        QCOMPARE(m_window->getShortCutKeyData(QStringLiteral("FUNC_SAVE")), QStringLiteral(" ( Alt+Shift+Ctrl+K )"));
        QVERIFY(m_window->checkShortcutExist(QStringLiteral("Alt+Shift+Ctrl+K")));

        // Written at once.
        QFile file(CShortCutKeyManage::userFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QJsonArray list = QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("list")).toArray();
        file.close();
        // Stays false when the file has no entry for the function, so a missing entry fails like a
        // wrong key.
        bool saved = false;
        for (const QJsonValue &entry : list) {
            const QJsonObject object = entry.toObject();
            if (object.value(QStringLiteral("function")).toString() == QLatin1String("FUNC_SAVE"))
                saved = object.value(QStringLiteral("key")).toString() == QLatin1String("Alt+Shift+Ctrl+K");
        }
        QVERIFY(saved);

        // The lookup follows: the new key means save, the old one nothing.
        CShortCutKeyManage *keys = m_window->shortCutKeyManage();
        // 28 is the number the lookup gives for save; the same number must come back for Ctrl+S
        // once the original key is restored below.
        QCOMPARE(keys->getFunctionByKey(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier), 28);
        QCOMPARE(keys->getFunctionByKey(Qt::Key_S, Qt::ControlModifier), -1);

        m_window->recordShortCutKey(row, original);
        QCOMPARE(keys->getFunctionByKey(Qt::Key_S, Qt::ControlModifier), 28);
    }

    void shortcutsAreOffWhileADialogIsVisible()
    {
        // The getter combines the switch with the dialogs: the switch stays on throughout, yet it
        // reads false while the page is up and true again after closing, without a second set
        // call.
        m_window->setShortcutEnabled(true);
        QVERIFY(m_window->getShortcutEnabled());
        m_window->showDialog(mwtest::kMessagePage, QString(), true, 0, 0, 200, 100);
        QVERIFY(m_window->hasVisibleDialog());
        QVERIFY(!m_window->getShortcutEnabled());
        m_window->closeDialog(mwtest::kMessagePage);
        QVERIFY(m_window->getShortcutEnabled());
        m_window->setShortcutEnabled(false);
        QVERIFY(!m_window->getShortcutEnabled());
        m_window->setShortcutEnabled(true);
    }

private:
    CKVMainWindow *m_window = nullptr;
};

VMC_TEST_CLASS(TestMainWindowShortcuts)
#include "tst_mainwindow_shortcuts.moc"
