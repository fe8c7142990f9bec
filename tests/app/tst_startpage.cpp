/*
 * Builds the start page against a made-up installation and checks what its labels show.
 * StartPageFixture writes the settings for one region and, when asked, a plain coloured picture
 * for each artwork name, then points the settings store at that folder. A page built afterwards is
 * read back through its child labels: places are recomputed from the store's width ratio, and
 * pictures are recognised by the colour at their centre. The fixture has to come before the page,
 * which takes its edition and pictures from that store.
 */
#include "TestFixtures.h"
#include "TestMain.h"
#include "tst_settingfixture.h"

#include "app/KVTipsController.h"
#include "app/StartPageDlg.h"
#include "util/KVAppSetting.h"

#include <QLabel>
#include <QtTest>

namespace {

// One number fills both the region and the index key: 0 is expected to give the English edition, 1
// the Chinese one.
QByteArray installation(int region)
{
    return QByteArrayLiteral("[KVSetting]\nLanguageAll=enu, chs\nLanguageRegion=") + QByteArray::number(region)
        + QByteArrayLiteral("\nLanguageIndex=") + QByteArray::number(region) + '\n';
}

// Each artwork file gets its own colour, so a label shows which file it took.
const QList<QPair<QString, QColor>> &artwork()
{
    static const QList<QPair<QString, QColor>> files{
        {QStringLiteral("startup_bg_en.png"), QColor(200, 10, 10)},
        {QStringLiteral("velmoracode_startup.png"), QColor(10, 200, 10)},
        {QStringLiteral("startup_logo_en.png"), QColor(10, 10, 200)},
        {QStringLiteral("startup_logo_velmora.png"), QColor(200, 200, 10)},
        {QStringLiteral("startup_tarnwick_en.png"), QColor(10, 200, 200)},
        {QStringLiteral("startup_tarnwick.png"), QColor(200, 10, 200)},
        {QStringLiteral("startup_tooltip.png"), QColor(90, 90, 90)},
    };
    return files;
}

// An unlisted name gives an invalid colour, and so does shownColour() for a label without a
// picture. The two would compare equal, so callers must pass a name from artwork().
QColor colourOf(const QString &file)
{
    for (const auto &entry : artwork()) {
        if (entry.first == file)
            return entry.second;
    }
    return QColor();
}

QColor shownColour(const QLabel *label)
{
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    return pixmap.isNull() ? QColor() : pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

class StartPageFixture : public settingtest::StoreFixture
{
public:
    StartPageFixture(int region, bool withArtwork)
        : settingtest::StoreFixture(installation(region))
    {
        const QString skin = file(QStringLiteral("skin/common"));
        QDir().mkpath(skin);
        if (withArtwork) {
            for (const auto &entry : artwork()) {
                // Much smaller than the background label and of another shape, so layout() can
                // tell a stretched picture from an unscaled or merely enlarged one.
                QImage image(40, 30, QImage::Format_RGB32);
                image.fill(entry.second);
                image.save(skin + QLatin1Char('/') + entry.first);
            }
        }
        store()->setCommonSkinPath(QStringLiteral("file://") + skin + QLatin1Char('/'));
    }
};

// Searches nested children too and returns null for an unknown name. Callers use the result
// unchecked, so each name must be an object name the page sets.
QLabel *label(const CStartPageDlg &page, const char *name)
{
    return page.findChild<QLabel *>(QString::fromLatin1(name));
}

} // namespace

class StartPageTest : public QObject
{
    Q_OBJECT

private slots:
    void layout_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<bool>("english");
        QTest::newRow("english edition") << 0 << true;
        QTest::newRow("chinese edition") << 1 << false;
    }

    void layout()
    {
        QFETCH(int, region);
        QFETCH(bool, english);
        StartPageFixture fixture(region, true);
        CKVAppSetting *settings = fixture.store();
        QCOMPARE(settings->isEnVersion(), english);

        const CStartPageDlg page;
        const float r = settings->getObjectWidthRatio();
        // Offsets are scaled and cut to whole pixels one by one, then added. At a ratio of 1.25
        // the logo's top is int(57.5) + int(72.5) = 129, while scaling 46 + 58 in one step would
        // give 130.
        const int u = int(58 * r);
        QCOMPARE(page.size(), QSize(int(900 * r), int(612 * r)));
        QCOMPARE(page.pos(), QPoint(settings->getScreenWidth() / 2 - int(900 * r) / 2,
                                    settings->getScreenHeight() / 2 - int(612 * r) / 2));
        QVERIFY(page.isModal());
        QCOMPARE(page.windowModality(), Qt::ApplicationModal);
        QVERIFY(page.testAttribute(Qt::WA_TranslucentBackground));

        QCOMPARE(label(page, "startPagePanel")->geometry(), QRect(int(560 * r), u, int(340 * r), int(500 * r)));
        // The English picture stands beside the panel with the same top and height; the Chinese
        // one fills the page's full height from the top edge.
        const QRect background = english ? QRect(0, u, int(560 * r), int(500 * r))
                                         : QRect(0, 0, int(560 * r), int(612 * r));
        QCOMPARE(label(page, "startPageBackground")->geometry(), background);
        QCOMPARE(label(page, "startPageLogo")->geometry(),
                 QRect(int(590 * r), int(46 * r) + u, int(268 * r), int(33 * r)));
        QCOMPARE(label(page, "startPageMaker")->geometry(),
                 QRect(int(590 * r), int(444 * r) + u, int(140 * r), int(28 * r)));
        QCOMPARE(label(page, "startPageProgress")->geometry(),
                 QRect(int(596 * r), int(166 * r) + u, int(290 * r), int(20 * r)));
        QCOMPARE(label(page, "startPageTipBox")->geometry(),
                 QRect(int(590 * r), int(327 * r) + u, int(289 * r), int(85 * r)));
        QCOMPARE(label(page, "startPageTipText")->geometry(),
                 QRect(int(611 * r), int(363 * r) + u, int(248 * r), int(40 * r)));

        // Pictures are stretched to their labels and chosen by edition.
        const QLabel *backgroundLabel = label(page, "startPageBackground");
        QCOMPARE(backgroundLabel->pixmap(Qt::ReturnByValue).size(), background.size());
        QCOMPARE(shownColour(backgroundLabel),
                 colourOf(english ? QStringLiteral("startup_bg_en.png") : QStringLiteral("velmoracode_startup.png")));
        QCOMPARE(shownColour(label(page, "startPageLogo")),
                 colourOf(english ? QStringLiteral("startup_logo_en.png") : QStringLiteral("startup_logo_velmora.png")));
        QCOMPARE(shownColour(label(page, "startPageMaker")),
                 colourOf(english ? QStringLiteral("startup_tarnwick_en.png") : QStringLiteral("startup_tarnwick.png")));
        QCOMPARE(shownColour(label(page, "startPageTipIcon")), colourOf(QStringLiteral("startup_tooltip.png")));

        QCOMPARE(label(page, "startPageTipTitle")->text(), QStringLiteral("tooltip"));
        QVERIFY(label(page, "startPageTipText")->wordWrap());
        // Unlike the geometry, the radius keeps its fraction: a ratio of 1.25 gives 12.5px.
        QVERIFY(label(page, "startPageTipBox")->styleSheet().contains(
            QStringLiteral("border-radius:%1px").arg(double(10 * r))));
        QVERIFY(label(page, "startPageProgress")->text().isEmpty());
    }

    void tipComesFromEditionList_data()
    {
        QTest::addColumn<int>("region");
        QTest::addColumn<QString>("list");
        QTest::newRow("english") << 0 << QStringLiteral(":/data/velmoracodetip_en.lst");
        QTest::newRow("chinese") << 1 << QStringLiteral(":/data/velmoracodetip.lst");
    }

    void tipComesFromEditionList()
    {
        QFETCH(int, region);
        QFETCH(QString, list);
        StartPageFixture fixture(region, true);
        const CStartPageDlg page;
        const QString tip = label(page, "startPageTipText")->text();
        // The expected tips are loaded and filtered here from the same list, and any of them is
        // accepted, since the test does not fix which one the page picks.
        const QStringList available = CKVTipsController::availableTips(list, CKVTipsController::loadTips(list));
        if (!available.isEmpty()) {
            QVERIFY2(available.contains(tip), qPrintable(tip));
            return;
        }
        // Every shipped tip speaks of a feature that is not built yet: no tip box at all.
        QVERIFY(tip.isEmpty());
        // The page itself is not shown here, so isVisible() would be false for any of its labels;
        // isHidden() singles out those that were hidden themselves.
        for (const char *name : {"startPageTipBox", "startPageTipIcon", "startPageTipTitle", "startPageTipText"})
            QVERIFY2(label(page, name)->isHidden(), name);
    }

    // The skin folder exists but is empty. The page still gets its size and creates its labels,
    // but they stay without text, picture, style or place.
    void missingArtworkLeavesLabelsUnplaced()
    {
        StartPageFixture fixture(0, false);
        const CStartPageDlg page;
        const float r = fixture.store()->getObjectWidthRatio();
        QCOMPARE(page.size(), QSize(int(900 * r), int(612 * r)));
        const QList<QLabel *> labels = page.findChildren<QLabel *>();
        QCOMPARE(labels.size(), 14);
        for (const QLabel *each : labels) {
            QVERIFY(each->text().isEmpty());
            QVERIFY(each->pixmap(Qt::ReturnByValue).isNull());
            QVERIFY(each->styleSheet().isEmpty());
        }
        // An unplaced label keeps whatever geometry Qt gave it, so the check only rules out the
        // laid-out place.
        QVERIFY(label(page, "startPagePanel")->geometry() != QRect(int(560 * r), int(58 * r), int(340 * r), int(500 * r)));
    }

    void showSplashAndClicks()
    {
        StartPageFixture fixture(0, true);
        CStartPageDlg page;
        page.showSplash();
        QVERIFY(page.isVisible());
        QCOMPARE(label(page, "startPageProgress")->text(), QStringLiteral("init ..."));

        // A click must not hide the page as a plain splash screen would.
        QTest::mouseClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseDClick(&page, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(page.isVisible());
        // Shows that a click reached the page's own handler; otherwise staying visible would prove
        // nothing.
        QVERIFY(fixture.logText().contains(QStringLiteral("CStartPageDlg::mousePressEvent")));

        // With no window to wait for, finish() takes the page down at once.
        page.finish(nullptr);
        QVERIFY(!page.isVisible());
    }
};

VMC_TEST_CLASS(StartPageTest)

#include "tst_startpage.moc"
