/*
 * Checks what the painter catalogue hands out: catalogues, items and blend modes, the selection
 * kept for each mode, and the custom brushes that join them. init() installs a static factory
 * whose fake controllers share m_brushes, so a test sets the brushes there and later reads which
 * calls arrived; cleanup() takes the factory out again. Lookups go through param(), with fixed
 * folders and a translation that shows its key and fallback, so whole paths and texts can be
 * compared. The last test drops the fake and asks the settings store instead.
 */
#include "TestMain.h"
#include "TestFixtures.h"
#include "tst_settingfixture.h"

#include "util/KVPainterCatalog.h"

#include <QtTest>

namespace {

// The user's brushes as a controller would keep them, shared by every
// controller the factory makes (each call makes a new one, as the store does).
struct CustomBrushes
{
    // Parallel lists: the same index in all three describes one brush. A test may shorten one of
    // them to see how uneven lists are paired.
    QStringList icons, kpps, names;
    // The calls the controllers received, as text and in order, for example "rename 0 Mine".
    QStringList calls;
};

// Holds only a reference, so the brushes must outlive the controller. The changing calls are just
// recorded: after a delete or rename the lists are as before.
class FakeController : public IKVCustomPainterCatalog
{
public:
    explicit FakeController(CustomBrushes &brushes)
        : m_b(brushes)
    {
    }
    bool isCustomCatalog() const override { return true; }
    bool isEmpty() const override { return m_b.kpps.isEmpty(); }
    // The lists sit one level down, under the key "custom", and are read afresh at each call, so a
    // change to m_brushes shows at once.
    QVariant getCustomPainterItems() const override
    {
        return QVariantMap{{QStringLiteral("custom"),
                            QVariantMap{{QStringLiteral("icon"), m_b.icons},
                                        {QStringLiteral("kpp"), m_b.kpps},
                                        {QStringLiteral("name"), m_b.names}}}};
    }
    bool addCustomPainter(const QString &name, int index, const QString &picture) override
    {
        m_b.calls << QStringLiteral("add %1 %2 %3").arg(name).arg(index).arg(picture);
        return false;
    }
    int getCustomPainterCount() const override { return m_b.kpps.size(); }
    void setCustomPainterSeq(int highest) override { m_b.calls << QStringLiteral("seq %1").arg(highest); }
    void deleteCustomPainter(int index) override { m_b.calls << QStringLiteral("delete %1").arg(index); }
    void renameCustomPainter(int index, const QString &name) override
    {
        m_b.calls << QStringLiteral("rename %1 %2").arg(index).arg(name);
    }

private:
    CustomBrushes &m_b;
};

// The skin folder is a URL while the other two are plain paths. The first and last end with a
// slash and the share folder does not, so the code that joins them has to supply "/presets/"
// itself there.
const CKVPainterCatalog::Folders kFolders{QStringLiteral("file:///skin/common/"), QStringLiteral("/opt/vmc/share"),
                                          QStringLiteral("/data/painter/custom/")};

// Returns key and fallback together, so a check sees which key was asked for as well as the text:
// "basic" style entries come out like "[IDS_Basic_1|Basic_1]".
QString translate(const QString &key, const QString &fallback)
{
    return QStringLiteral("[") + key + QStringLiteral("|") + fallback + QStringLiteral("]");
}

} // namespace

class TestPainterCatalog : public QObject
{
    Q_OBJECT

private:
    CustomBrushes m_brushes;

    QVariantList param(CKVPainterCatalog &catalog, const QString &type, const QString &key, bool erase)
    {
        return catalog.get_painter_param(type, key, erase, kFolders, translate);
    }

private slots:
    void init()
    {
        // Assigned in place, which keeps the object that the controllers refer to and clears the
        // recorded calls along with the lists.
        m_brushes = CustomBrushes();
        CKVPainterCatalog::setCustomPainterFactory(
            [this] { return std::unique_ptr<IKVCustomPainterCatalog>(new FakeController(m_brushes)); });
    }

    // The factory captures this test object, so it must not stay installed after the test.
    void cleanup() { CKVPainterCatalog::setCustomPainterFactory(nullptr); }

    // Brush mode: the 15 catalogues and "custom" last; icons paired by name.
    void brushCatalogues()
    {
        CKVPainterCatalog catalog;
        const QVariantList list = param(catalog, QStringLiteral("catalog"), QString(), false);
        QCOMPARE(list.size(), 16);
        const QVariantMap first = list.first().toMap();
        QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("recommend"));
        QCOMPARE(first.value(QStringLiteral("display_name")).toString(), QStringLiteral("[IDS_Painter_recommend|recommend]"));
        // This icon is a .png while "custom" below has an .svg, so the file type of a normal icon
        // differs between catalogues. The action icons end in _act.svg throughout.
        QCOMPARE(first.value(QStringLiteral("icon_normal")).toString(),
                 QStringLiteral("file:///skin/common/brush/icon_normal/image_brush_recommend.png"));
        QCOMPARE(first.value(QStringLiteral("icon_action")).toString(),
                 QStringLiteral("file:///skin/common/brush/icon_action/image_brush_recommend_act.svg"));
        const QVariantMap last = list.last().toMap();
        QCOMPARE(last.value(QStringLiteral("name")).toString(), QStringLiteral("custom"));
        QCOMPARE(last.value(QStringLiteral("icon_normal")).toString(),
                 QStringLiteral("file:///skin/common/brush/icon_normal/image_brush_custom.svg"));
        QCOMPARE(last.value(QStringLiteral("icon_action")).toString(),
                 QStringLiteral("file:///skin/common/brush/icon_action/image_brush_custom_act.svg"));
        // Every catalogue shows its own icon, "texture" included.
        for (const QVariant &entry : list) {
            const QVariantMap map = entry.toMap();
            const QString name = map.value(QStringLiteral("name")).toString();
            // Two catalogues have icon files that are not named after them: "markpen" uses
            // mark_pen and "effect" uses smear.
            QString stem = name == QLatin1String("markpen")  ? QStringLiteral("mark_pen")
                           : name == QLatin1String("effect") ? QStringLiteral("smear")
                                                             : name;
            // The dot after the stem makes the whole name count, so an icon whose name merely
            // starts the same does not pass. It also leaves the file type open.
            QVERIFY2(map.value(QStringLiteral("icon_normal")).toString().contains(QStringLiteral("image_brush_") + stem + '.'),
                     qPrintable(name));
            QVERIFY2(map.value(QStringLiteral("icon_action")).toString().endsWith(QStringLiteral("image_brush_") + stem
                                                                                   + QStringLiteral("_act.svg")),
                     qPrintable(name));
        }
    }

    void eraserCatalogues()
    {
        CKVPainterCatalog catalog;
        // The eraser mode has its own, shorter list: it starts with "basic" instead of
        // "recommend", and "eraser" stands at index 6.
        const QVariantList list = param(catalog, QStringLiteral("catalog"), QString(), true);
        QCOMPARE(list.size(), 13);
        QCOMPARE(list.at(0).toMap().value(QStringLiteral("icon_normal")).toString(),
                 QStringLiteral("file:///skin/common/brush/icon_normal/image_brush_basic.svg"));
        QCOMPARE(list.at(6).toMap().value(QStringLiteral("name")).toString(), QStringLiteral("eraser"));
        QCOMPARE(list.at(6).toMap().value(QStringLiteral("icon_normal")).toString(),
                 QStringLiteral("file:///skin/common/brush/icon_normal/image_brush_eraser.svg"));
    }

    void groupSizes_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<int>("count");
        // The number of items for each group in brush mode. An unknown group must give an empty
        // list and not fall back to another group.
        const QList<QPair<const char *, int>> sizes{{"recommend", 11}, {"basic", 8},        {"cartoon", 6},
                                                    {"eraser", 3},     {"markpen", 3},      {"oil_painting", 8},
                                                    {"pixel", 3},      {"propene_dry", 7},  {"seal", 17},
                                                    {"shape", 5},      {"sketch", 12},      {"texture", 17},
                                                    {"watercolour", 4}, {"adjust", 5},      {"effect", 8},
                                                    {"calligraphy", 4}, {"no such group", 0}};
        for (const auto &size : sizes)
            QTest::newRow(size.first) << QString::fromLatin1(size.first) << size.second;
    }

    void groupSizes()
    {
        QFETCH(QString, group);
        QFETCH(int, count);
        CKVPainterCatalog catalog;
        QCOMPARE(param(catalog, QStringLiteral("item"), group, false).size(), count);
    }

    void basicPresets()
    {
        CKVPainterCatalog catalog;
        // An empty key in an item lookup stands for the basic group, whose eight presets come
        // back.
        const QVariantList list = param(catalog, QStringLiteral("item"), QString(), false);
        QCOMPARE(list.size(), 8);
        const QVariantMap first = list.first().toMap();
        QCOMPARE(first.value(QStringLiteral("name")).toString(), QStringLiteral("Basic_1"));
        QCOMPARE(first.value(QStringLiteral("display_name")).toString(), QStringLiteral("[IDS_Basic_1|Basic_1]"));
        // The preview is called basic_2 although the preset is Basic_1, so a preview's file name
        // cannot be worked out from the preset's name.
        QCOMPARE(first.value(QStringLiteral("preview_path")).toString(),
                 QStringLiteral("file:///skin/common/brush/catalog/basic/basic_2_nopressure.png"));
        QCOMPARE(first.value(QStringLiteral("file_path")).toString(),
                 QStringLiteral("/opt/vmc/share/presets/1.2.2.Basic_1.kpp"));
        // Presets do not share one folder: this one lies in defaultpresets, the basic one above in
        // presets.
        const QVariantList effect = param(catalog, QStringLiteral("item"), QStringLiteral("effect"), true);
        QCOMPARE(effect.first().toMap().value(QStringLiteral("file_path")).toString(),
                 QStringLiteral("/opt/vmc/share/defaultpresets/curvebrush.kpp"));
        QCOMPARE(effect.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("curvebrush"));
        QVERIFY(param(catalog, QStringLiteral("other"), QString(), false).isEmpty());
    }

    void baseNames_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("base");
        // The extension and the leading number go, so "1.2.2.Basic_1.kpp" becomes "Basic_1".
        // Underscores are kept, and so is a dot at the very start, as the last row shows.
        QTest::newRow("numbered") << "1.2.2.Basic_1.kpp" << "Basic_1";
        QTest::newRow("plain") << "curvebrush.kpp" << "curvebrush";
        QTest::newRow("underscores") << "Shufa_langhao_cu.kpp" << "Shufa_langhao_cu";
        QTest::newRow("leading dot") << ".hidden.kpp" << ".hidden";
    }

    void baseNames()
    {
        QFETCH(QString, file);
        QFETCH(QString, base);
        QCOMPARE(CKVPainterCatalog::presetBaseName(file), base);
    }

    void blendModes()
    {
        CKVPainterCatalog catalog;
        const QVariantList list = param(catalog, QStringLiteral("composite_mode"), QString(), false);
        QCOMPARE(list.size(), 28);
        // The translation key is built from the value with underscores for spaces, while the
        // fallback text keeps the spaces.
        QCOMPARE(list.at(16).toMap().value(QStringLiteral("value")).toString(), QStringLiteral("linear light"));
        QCOMPARE(list.at(16).toMap().value(QStringLiteral("display_name")).toString(),
                 QStringLiteral("[IDS_composite_linear_light|linear light]"));
    }

    void selectionsAreKeptPerMode()
    {
        CKVPainterCatalog catalog;
        const QVariantMap start{{QStringLiteral("catalog"), 0}, {QStringLiteral("item"), 0}};
        QCOMPARE(catalog.get_painter_current_param(true), start);
        // Stored for brush mode (false). The eraser selection read next must still be the zeros
        // that a new catalogue starts with.
        catalog.set_painter_current_param({{QStringLiteral("catalog"), 3}, {QStringLiteral("item"), 2}}, false);
        QCOMPARE(catalog.get_painter_current_param(true), start);
        QCOMPARE(catalog.get_painter_current_param(false).value(QStringLiteral("catalog")).toInt(), 3);
    }

    // With no brush yet nothing is added: an add without a picture would make
    // a brush of the selection.
    void customBrushes()
    {
        CKVPainterCatalog empty;
        param(empty, QStringLiteral("catalog"), QString(), false);
        // The comparison is with the whole list: listing the catalogues passes on a highest number
        // of 0 and makes no add call.
        QCOMPARE(m_brushes.calls, QStringList({"seq 0"}));

        m_brushes = CustomBrushes();
        m_brushes.icons = QStringList{"/d/a.png", "/d/b.png", "/d/c.png"};
        m_brushes.kpps = QStringList{"custom_1.kpp", "custom_2.kpp", "custom_3.kpp"};
        m_brushes.names = QStringList{"One", "Two", "Three"};
        CKVPainterCatalog catalog;
        const QVariantList items = param(catalog, QStringLiteral("item"), QStringLiteral("custom"), false);
        QCOMPARE(items.size(), 3);
        QCOMPARE(items.at(1).toMap().value(QStringLiteral("display_name")).toString(), QStringLiteral("Two"));
        QCOMPARE(items.at(1).toMap().value(QStringLiteral("preview_path")).toString(), QStringLiteral("file:////d/b.png"));
        QCOMPARE(items.at(1).toMap().value(QStringLiteral("file_path")).toString(),
                 QStringLiteral("/data/painter/custom/custom_2.kpp"));
        // Neither -5 can be a real answer, so the checks prove that both values were written. 15
        // is the place of "custom" after the 15 other catalogues, and 2 is the index of the last
        // of three brushes.
        int catalogIndex = -5, last = -5;
        catalog.get_custom_painter_index(catalogIndex, last);
        QCOMPARE(catalogIndex, 15);
        QCOMPARE(last, 2);

        catalog.setup_custom_painter();
        catalog.setup_custom_painter();
        // Setting up again must refresh the entry, not add "custom" a second time.
        QCOMPARE(catalog.brushCatalogs().count(QStringLiteral("custom")), 1);
        // Now there are three icons and files but two names. The next setup keeps only the brushes
        // that are complete, so two items are left.
        m_brushes.names.removeLast();
        catalog.setup_custom_painter();
        QCOMPARE(param(catalog, QStringLiteral("item"), QStringLiteral("custom"), false).size(), 2);

        catalog.delete_custom_painter(1);
        catalog.rename_custom_painter(0, QStringLiteral("Mine"));
        // Searched for, not compared as a whole list, because the setups above leave calls of
        // their own in the record. The index must reach the controller unchanged.
        QVERIFY(m_brushes.calls.contains(QStringLiteral("delete 1")));
        QVERIFY(m_brushes.calls.contains(QStringLiteral("rename 0 Mine")));
    }

    // A damaged or missing description leaves only what "custom" adds.
    void badDescription()
    {
        vmctest::TempFolder temp;
        // Cut off in the middle of the array, so the text does not parse and no catalogue can be
        // read from it.
        const QString broken = temp.write(QStringLiteral("broken.json"), "{\"catalog_brush\": [");
        CKVPainterCatalog catalog(broken);
        const QVariantList list = param(catalog, QStringLiteral("catalog"), QString(), false);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().toMap().value(QStringLiteral("name")).toString(), QStringLiteral("custom"));
        QVERIFY(param(catalog, QStringLiteral("item"), QString(), false).isEmpty());

        CKVPainterCatalog missing(temp.file(QStringLiteral("none.json")));
        // Unlike the damaged file above, a missing one gives no entry at all from the lookup, not
        // even "custom". That appears only once setup_custom_painter() is called directly.
        QVERIFY(param(missing, QStringLiteral("catalog"), QString(), false).isEmpty());
        missing.setup_custom_painter();
        QCOMPARE(missing.brushCatalogs(), QStringList{QStringLiteral("custom")});
    }

    // Through the settings store: its folders and translations.
    void throughTheStore()
    {
        // Takes out the fake that init() installed, so that the store's answers do not come from
        // m_brushes.
        CKVPainterCatalog::setCustomPainterFactory(nullptr);
        settingtest::StoreFixture fixture;
        CKVAppSetting *store = fixture.store();
        const QVariantList list = store->get_painter_param(QStringLiteral("item"), QString(), false);
        QCOMPARE(list.size(), 8);
        // Joined with a slash here because the share path has none at its end; the skin path below
        // does end with one.
        QCOMPARE(list.first().toMap().value(QStringLiteral("file_path")).toString(),
                 store->getSharePath() + QStringLiteral("/presets/1.2.2.Basic_1.kpp"));
        QCOMPARE(list.first().toMap().value(QStringLiteral("preview_path")).toString(),
                 store->getCommonSkinPath() + QStringLiteral("brush/catalog/basic/basic_2_nopressure.png"));
        // The same 16 as with the fake controller, so "custom" is listed here too.
        QCOMPARE(store->get_painter_param(QStringLiteral("catalog"), QString(), false).size(), 16);
        QCOMPARE(store->getPainterCustomPath(), fixture.dataDir() + QStringLiteral("painter/custom/"));
        QVERIFY(QDir(store->getPainterCustomPath()).exists());
    }
};

VMC_TEST_CLASS(TestPainterCatalog)
#include "tst_paintercatalog.moc"
