/*
 * Feeds replies straight into the parameter store, as the network layer would, and reads back
 * keys, switches, values and details. The store is a single instance that is not emptied between
 * tests, so the slots depend on their order: the empty state, then refused replies, then loads,
 * then a reload over what is there. Spies on the finished and icon signals show whether a reply
 * counted.
 */
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "ai/FuncParamManage.h"
#include "ui/KVFuncConfigModel.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds one record in the shape of the server's reply. The texts are read as Latin-1, so only
// plain ASCII survives unchanged.
QJsonObject entry(const char *name, const char *value, const char *instruct)
{
    return QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                       {QStringLiteral("value"), QLatin1String(value)},
                       {QStringLiteral("instruct"), QLatin1String(instruct)}};
}

} // namespace

// The server parameter store: keys and switches by parameter name, reloads,
// failures that change nothing, and readers before any load.
class TestFuncParamManage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_settings = std::make_unique<settingtest::StoreFixture>();
        m_settings->store();
        m_store = CFuncParamManage::GetInstance();
    }

    void cleanupTestCase() { m_settings.reset(); }

    // Must run first: nothing is loaded yet.
    void emptyBeforeAnyLoad()
    {
        QCOMPARE(m_store->getCount(), 0);
        QVERIFY(!m_store->getFuncEnable(QStringLiteral("aitext")));
        QVERIFY(m_store->getFuncValue(QStringLiteral("airttimer")).isEmpty());
        QVERIFY(!m_store->getFuncConfigByName(QStringLiteral("aitext")));
    }

    void failuresChangeNothing()
    {
        QSignalSpy finished(m_store, &CFuncParamManage::loadSysFuncParamFinished);
        // The record is valid, so the code -1 alone must stop it; the next call has a good code
        // and no records.
        m_store->onGetSysFuncParam(-1, QJsonArray{entry("airttimer", "5", "")});
        m_store->onGetSysFuncParam(0, QJsonArray());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(m_store->getCount(), 0);
    }

    void switchesByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("instruct");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("enabled");
        // For "aifunctions" the record is filed under its instruct text, so this row is read back
        // as "aitext"; "airttimer" and "activitie" are filed under their own name. Of the function
        // values tried, 1 and 3 switch on, while 0, 7 and text switch off.
        QTest::newRow("function on") << "aifunctions" << "1" << "aitext" << "aitext" << true;
        QTest::newRow("function level 3") << "aifunctions" << "3" << "aipoetry" << "aipoetry" << true;
        QTest::newRow("function off") << "aifunctions" << "0" << "aiclause" << "aiclause" << false;
        QTest::newRow("function 7") << "aifunctions" << "7" << "aiseven" << "aiseven" << false;
        QTest::newRow("function abc") << "aifunctions" << "abc" << "aiabc" << "aiabc" << false;
        QTest::newRow("activity without icon") << "activitie" << "" << "" << "activitie" << false;
        QTest::newRow("timer") << "airttimer" << "5" << "seconds" << "airttimer" << true;
        QTest::newRow("other name") << "somethingelse" << "x" << "y" << "" << true;
    }

    void switchesByName()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QString, instruct);
        QFETCH(QString, key);
        QFETCH(bool, enabled);
        QSignalSpy finished(m_store, &CFuncParamManage::loadSysFuncParamFinished);
        QSignalSpy icon(m_store, &CFuncParamManage::activitieIconChanged);
        // The temporary byte arrays live until the end of this whole statement, so the pointers
        // stay valid while entry() copies from them.
        m_store->onGetSysFuncParam(0, QJsonArray{entry(name.toUtf8().constData(), value.toUtf8().constData(),
                                                       instruct.toUtf8().constData())});
        QCOMPARE(finished.count(), 1);
        QCOMPARE(m_store->getFuncEnable(key), enabled);
        QCOMPARE(m_store->getFuncValue(key), value);
        QCOMPARE(m_store->getFuncDetail(key), instruct);
        QCOMPARE(icon.count(), 0);
    }

    // A reload replaces the records it names, keeps the others, and leaves
    // an earlier reader's record readable.
    void reloadReplacesByKey()
    {
        m_store->onGetSysFuncParam(0, QJsonArray{entry("aifunctions", "1", "aitext"),
                                                 entry("activitie", "https://x/icon.png", "")});
        // A plain pointer into the store, kept across the reload on purpose.
        CKVFuncConfigModel *held = m_store->getFuncConfigByName(QStringLiteral("aitext"));
        QVERIFY(held && held->enabled);
        const int count = m_store->getCount();
        // Created after the first load, so it counts only what the reload signals.
        QSignalSpy icon(m_store, &CFuncParamManage::activitieIconChanged);
        m_store->onGetSysFuncParam(0, QJsonArray{entry("aifunctions", "0", "aitext")});
        QVERIFY(!m_store->getFuncEnable(QStringLiteral("aitext")));
        QVERIFY(m_store->getFuncEnable(QStringLiteral("activitie")));
        // Replacing "aitext" under its key must not add a record.
        QCOMPARE(m_store->getCount(), count);
        QCOMPARE(held->name, QStringLiteral("aitext"));
        // The store now answers false for "aitext" while the held record still says true: a reload
        // puts a new record in place and leaves the old one unchanged and alive.
        QVERIFY(held->enabled);
        QCOMPARE(icon.count(), 0);
    }

private:
    std::unique_ptr<settingtest::StoreFixture> m_settings;
    // Not owned: this is the shared instance, so cleanup leaves it alone.
    CFuncParamManage *m_store = nullptr;
};

VMC_TEST_CLASS(TestFuncParamManage)

#include "tst_funcparammanage.moc"
