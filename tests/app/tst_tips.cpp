/*
 * Checks how CKVTipsController reads a tip list, drops tips that do not apply and picks one to
 * show. The static steps loadTips, availableTips and pickTip are tested one by one, and the
 * constructor, which ends in currentTip, is tested on top of them. Lists come from the two shipped
 * resources or from files written to a temporary folder. The edition test needs a settings store
 * with a chosen language in place before the controller is built.
 */
#include "TestFixtures.h"
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "app/KVTipsController.h"
#include "util/KVAppSetting.h"

#include <QSet>
#include <QtTest>

namespace {

const QString kEnglishList = QStringLiteral(":/data/velmoracodetip_en.lst");
const QString kChineseList = QStringLiteral(":/data/velmoracodetip.lst");

// Builds the settings text for one edition. The region is a position in LanguageAll counted from
// 0, so 1 means chs, and the same number goes into both keys.
QByteArray tipsInstallation(int region)
{
    return QByteArrayLiteral("[KVSetting]\nLanguageAll=enu, chs, deu\nLanguageRegion=")
        + QByteArray::number(region) + QByteArrayLiteral("\nLanguageIndex=") + QByteArray::number(region)
        + '\n';
}

} // namespace

class TipsTest : public QObject
{
    Q_OBJECT

private slots:
    void shippedLists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("english") << kEnglishList;
        QTest::newRow("chinese") << kChineseList;
    }

    void shippedLists()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Read as raw bytes, without QIODevice::Text, so that the CR LF pairs can be counted.
        const QByteArray bytes = file.readAll();
        // CR LF between lines, none after the last, valid UTF-8.
        QCOMPARE(bytes.count("\r\n"), 17);
        // The same count as for CR LF, which proves that there is no bare LF in the list.
        QCOMPARE(bytes.count('\n'), 17);
        QVERIFY(!bytes.endsWith('\n'));
        // Invalid UTF-8 would decode to replacement characters and encode back to different bytes.
        QCOMPARE(QString::fromUtf8(bytes).toUtf8(), bytes);

        // 17 breaks with none at the end make 18 lines, hence 18 tips.
        const QStringList tips = CKVTipsController::loadTips(path);
        QCOMPARE(tips.size(), 18);
        for (const QString &tip : tips) {
            QVERIFY(!tip.trimmed().isEmpty());
            QVERIFY(!tip.contains(QLatin1Char('\r')));
        }
        // A repeated tip would make the set smaller than the list.
        QCOMPARE(QSet<QString>(tips.cbegin(), tips.cend()).size(), 18);
    }

    void englishListStartsWithZoomTip()
    {
        // value(0) gives an empty string for an empty list, so a failed load ends in a failed
        // comparison and not in an assertion.
        QCOMPARE(CKVTipsController::loadTips(kEnglishList).value(0),
                 QStringLiteral("Press Ctrl + the mouse wheel to zoom the view"));
    }

    void editionChoosesList_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<bool>("english");
        QTest::newRow("enu") << 0 << true;
        QTest::newRow("chs") << 1 << false;
        // An edition that is neither English nor Chinese gets the English list.
        QTest::newRow("deu") << 2 << true;
    }

    void editionChoosesList()
    {
        QFETCH(int, region);
        QFETCH(bool, english);
        // Must come before the controller, which is given no path and has to choose the list by
        // the edition.
        settingtest::StoreFixture fixture(tipsInstallation(region));
        QCOMPARE(fixture.store()->isEnVersion(), english);

        const CKVTipsController tips;
        const QString path = english ? kEnglishList : kChineseList;
        // The expected tips are worked out with the same filter, so this test holds whether or not
        // the filter leaves something over.
        const QStringList list = CKVTipsController::availableTips(path, CKVTipsController::loadTips(path));
        if (list.isEmpty())
            QVERIFY2(tips.currentTip().isEmpty(), qPrintable(tips.currentTip()));
        else
            QVERIFY2(list.contains(tips.currentTip()), qPrintable(tips.currentTip()));
    }

    void tipsOfFeaturesNotBuiltAreDropped_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("english") << kEnglishList;
        QTest::newRow("chinese") << kChineseList;
    }

    void tipsOfFeaturesNotBuiltAreDropped()
    {
        QFETCH(QString, path);
        // Zooming, samples, lessons, picture editing, masks, AI, brushes and
        // templates are all still to come: none of the shipped tips is shown.
        QVERIFY(CKVTipsController::availableTips(path, CKVTipsController::loadTips(path)).isEmpty());
        // A list whose tips are all dropped gives an empty tip, not the default text that an
        // unreadable list leaves.
        QVERIFY(CKVTipsController(path).currentTip().isEmpty());
    }

    void otherListsAreKeptWhole()
    {
        const QStringList tips{QStringLiteral("a"), QStringLiteral("b")};
        // The file is never opened here; the path alone tells the filter that this is not a
        // shipped list.
        QCOMPARE(CKVTipsController::availableTips(QStringLiteral("/tmp/own.lst"), tips), tips);
    }

    void sameSecondSameTip()
    {
        const QStringList tips = CKVTipsController::loadTips(kEnglishList);
        QSet<QString> seen;
        // Seconds of a day, from the first, 0, to the last, 86399.
        for (uint second : {0u, 1u, 59u, 3600u, 43210u, 86399u}) {
            const QString tip = CKVTipsController::pickTip(tips, second);
            QCOMPARE(CKVTipsController::pickTip(tips, second), tip);
            seen.insert(tip);
        }
        // Different seconds can show different tips.
        QVERIFY(seen.size() > 1);
    }

    void everyTipCanBePicked()
    {
        const QStringList tips = CKVTipsController::loadTips(kChineseList);
        QSet<QString> seen;
        // Goes through the seconds of one day and stops as soon as every tip has turned up. The
        // sizes can only meet because the tips differ from each other.
        for (uint second = 0; second < 86400 && seen.size() < tips.size(); ++second)
            seen.insert(CKVTipsController::pickTip(tips, second));
        QCOMPARE(seen.size(), tips.size());
    }

    void emptyLineIsATip()
    {
        vmctest::TempFolder folder;
        // Two breaks in a row enclose an empty line, which has to stay in the list as its second
        // tip.
        const QString path = folder.write(QStringLiteral("tips.lst"), QByteArray("first\r\n\r\nthird"));
        const QStringList tips = CKVTipsController::loadTips(path);
        QCOMPARE(tips, (QStringList{QStringLiteral("first"), QString(), QStringLiteral("third")}));

        bool pickedEmpty = false;
        // With three tips, a thousand seconds must be enough to hit the empty one.
        for (uint second = 0; second < 1000 && !pickedEmpty; ++second)
            pickedEmpty = CKVTipsController::pickTip(tips, second).isEmpty();
        QVERIFY(pickedEmpty);
    }

    void unusableListKeepsDefault_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
    }

    void unusableListKeepsDefault()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        vmctest::TempFolder folder;
        // The missing file is a path in the folder to which nothing is written.
        const QString path = exists ? folder.write(QStringLiteral("tips.lst"), content)
                                    : folder.file(QStringLiteral("none.lst"));
        QCOMPARE(CKVTipsController(path).currentTip(), QStringLiteral("info"));
    }

    void singleLineWithoutBreak()
    {
        vmctest::TempFolder folder;
        // The six bytes are the UTF-8 form of U+63D0 and U+793A. With one line in the file the
        // result does not depend on the time.
        const QString path = folder.write(QStringLiteral("one.lst"), QByteArray("only \xE6\x8F\x90\xE7\xA4\xBA"));
        QCOMPARE(CKVTipsController(path).currentTip(), QStringLiteral("only \u63D0\u793A"));
    }
};

VMC_TEST_CLASS(TipsTest)

#include "tst_tips.moc"
