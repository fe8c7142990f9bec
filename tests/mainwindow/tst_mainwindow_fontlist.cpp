#include "TestMain.h"
#include "FontConfigFixture.h"

#include "objects/TextFontHelper.h"
#include "ui/ObjectListModel.h"

#include <fontdatabase/FontDatabase.h>

#include <QtTest>

namespace {

struct Row
{
    QString name;
    bool selected;
    bool splitLine;
};

QList<Row> rowsOf(CObjectListModel *model)
{
    QList<Row> rows;
    for (int i = 0; i < model->length(); ++i)
        rows.append({model->get(i, QStringLiteral("font_name")).toString(),
                     model->get(i, QStringLiteral("selected")).toBool(),
                     model->get(i, QStringLiteral("split_line")).toBool()});
    return rows;
}

QStringList namesOf(const QList<Row> &rows)
{
    QStringList names;
    for (const Row &row : rows)
        names.append(row.name);
    return names;
}

} // namespace

// The font list of the text panels over a font configuration of the test's
// own: DejaVu as the system's fonts, two Liberation faces as the user's.
class TestFontList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(m_config.write());
        CTextFontHelper::instance()->setTextParamSource([this]() { return m_textParam; });
    }

    void cleanupTestCase() { CTextFontHelper::instance()->setTextParamSource({}); }

    // Before the first load there is nothing to list, whatever the database holds.
    void emptyBeforeAnyLoad()
    {
        QVERIFY(fonttest::rescan());
        CTextFontHelper::instance()->initFontList(QStringLiteral("DejaVu Sans"), false);
        QCOMPARE(CTextFontHelper::instance()->fontModel()->length(), 0);
    }

    // Group 1 holds the system folder's families, group 2 the user's; together
    // they are what fc-list finds under the same configuration.
    void groupsFollowTheConfiguration()
    {
        QVERIFY(fonttest::rescan());
        CTextFontHelper *helper = CTextFontHelper::instance();
        helper->loadFontGroups();
        const QList<QStringList> groups = helper->fontGroups();
        QCOMPARE(groups.size(), 2);
        QVERIFY(groups.at(0).contains(QStringLiteral("DejaVu Sans")));
        QCOMPARE(groups.at(1), (QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")}));
        const QSet<QString> listed = m_config.fcListFamilies();
        QVERIFY(!listed.isEmpty());
        QStringList all = groups.at(0) + groups.at(1);
        QCOMPARE(QSet<QString>(all.begin(), all.end()), listed);
        QCOMPARE(CFontDatabase::instance()->abbrFamily(QStringLiteral("Liberation Serif")),
                 QStringLiteral("LiberationSerif"));
        QCOMPARE(CFontDatabase::instance()->family(QStringLiteral("Nowhere Sans")), QString());
    }

    // Recent fonts newest first with the split line under the last of them;
    // a recent font that is not installed is nowhere; recent fonts are not
    // repeated in their groups; the current font is marked.
    void recentFontsFirst_data()
    {
        QTest::addColumn<QVariant>("recent");
        QTest::addColumn<QStringList>("head");
        QTest::newRow("three, oldest first")
            << QVariant(QStringList{QStringLiteral("DejaVu Serif"), QStringLiteral("Nowhere Sans"),
                                    QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans Mono")})
            << QStringList{QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Liberation Sans"),
                           QStringLiteral("DejaVu Serif")};
        QTest::newRow("none") << QVariant() << QStringList();
        QTest::newRow("record of another type") << QVariant(5) << QStringList();
    }

    void recentFontsFirst()
    {
        QFETCH(QVariant, recent);
        QFETCH(QStringList, head);
        m_textParam.clear();
        if (recent.isValid())
            m_textParam.insert(QStringLiteral("recent_use_font"), recent);
        QVERIFY(fonttest::rescan());
        CTextFontHelper *helper = CTextFontHelper::instance();
        helper->initFontList(QStringLiteral("Liberation Sans"), true);
        const QList<Row> rows = rowsOf(helper->fontModel());
        const QStringList names = namesOf(rows);
        QCOMPARE(names.mid(0, head.size()), head);
        QVERIFY(!names.contains(QStringLiteral("Nowhere Sans")));
        // Every installed family once, the recent ones only at the top.
        const QList<QStringList> groups = helper->fontGroups();
        QCOMPARE(names.size(), groups.at(0).size() + groups.at(1).size());
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(rows.at(i).selected, rows.at(i).name == QLatin1String("Liberation Sans"));
            if (i < head.size())
                QCOMPARE(rows.at(i).splitLine, i == head.size() - 1);
        }
        // The user's group ends with a split line unless its last name is recent.
        QCOMPARE(rows.last().name, QStringLiteral("Liberation Serif"));
        QVERIFY(rows.last().splitLine);
    }

    // Search: any case, no recent section, no split lines; the empty keyword
    // lists as the rebuild does with nothing selected.
    void search()
    {
        m_textParam = {{QStringLiteral("recent_use_font"), QStringList{QStringLiteral("DejaVu Serif")}}};
        QVERIFY(fonttest::rescan());
        CTextFontHelper *helper = CTextFontHelper::instance();
        helper->initFontList(QStringLiteral("DejaVu Serif"), true);
        const QStringList listed = namesOf(rowsOf(helper->fontModel()));

        helper->searchFont(QStringLiteral("liberation"));
        QList<Row> rows = rowsOf(helper->fontModel());
        QCOMPARE(namesOf(rows), (QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Serif")}));
        for (const Row &row : rows)
            QVERIFY(!row.selected && !row.splitLine);

        helper->searchFont(QStringLiteral("serif"));
        QCOMPARE(namesOf(rowsOf(helper->fontModel())).first(), QStringLiteral("DejaVu Serif"));

        helper->searchFont(QString());
        rows = rowsOf(helper->fontModel());
        QCOMPARE(namesOf(rows), listed);
        QCOMPARE(rows.first().name, QStringLiteral("DejaVu Serif"));
        QVERIFY(rows.first().splitLine);
        for (const Row &row : rows)
            QVERIFY(!row.selected);

        helper->searchFont(QStringLiteral("no such font"));
        QCOMPARE(helper->fontModel()->length(), 0);
    }

    void stylesAndShortNames()
    {
        QVERIFY(fonttest::rescan());
        CTextFontHelper *helper = CTextFontHelper::instance();
        QVERIFY(helper->getFontStyles(QStringLiteral("DejaVu Sans")).contains(QStringLiteral("Bold")));
        QCOMPARE(helper->getFontStyles(QStringLiteral("Nowhere Sans")), QStringList{QStringLiteral("[-]")});
        QCOMPARE(helper->getAbbrFamily(QStringLiteral("DejaVu Sans")), QStringLiteral("DejaVuSans"));
        // No short name: the name itself.
        QCOMPARE(helper->getAbbrFamily(QStringLiteral("Nowhere Sans")), QStringLiteral("Nowhere Sans"));
    }

    // A configuration without fonts: two empty groups and an empty list.
    void noFonts()
    {
        fonttest::FontConfig empty;
        QVERIFY(empty.write(true));
        QVERIFY(fonttest::rescan());
        CTextFontHelper *helper = CTextFontHelper::instance();
        helper->initFontList(QString(), true);
        QCOMPARE(helper->fontGroups(), (QList<QStringList>{QStringList(), QStringList()}));
        QCOMPARE(helper->fontModel()->length(), 0);
        helper->searchFont(QStringLiteral("a"));
        QCOMPARE(helper->fontModel()->length(), 0);
        QVERIFY(m_config.write());
        QVERIFY(fonttest::rescan());
    }

private:
    fonttest::FontConfig m_config;
    QVariantMap m_textParam;
};

VMC_TEST_CLASS(TestFontList)
#include "tst_mainwindow_fontlist.moc"
