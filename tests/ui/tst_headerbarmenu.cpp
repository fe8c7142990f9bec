/*
 * Drives CKvHeaderBarMenuControl through a fake host that stands in for the application window and
 * logs each request as a short string. A test fills the host with shortcuts, records or rows,
 * builds the menu or calls a slot, then compares the log or the menu's actions with what it
 * expects. The cases cover entry order, shortcuts, icons, the recent files submenu, clearing the
 * records and the order in which documents close. Entries are addressed by their position without
 * separators, so adding or moving a menu entry means renumbering the indexes used here. Log order
 * matters too, since whole lists are compared.
 */
#include "TestFixtures.h"
#include "TestMain.h"

#include "ui/KvHeaderBarMenuControl.h"
#include "util/KVAppSetting.h"

#include <QAction>
#include <QJsonObject>
#include <QMenu>
#include <QWidget>
#include <QtTest>

namespace {

// Records what the menu asks of the window.
class FakeHost final : public IKvHeaderBarMenuHost
{
public:
    // A real widget, so menuWindow() can hand out a valid pointer for as long as the host lives.
    QWidget window;
    // Function name to key text. Functions absent from the map get a null string from
    // shortcutKeyData().
    QMap<QString, QString> shortcuts;
    // Oldest record first: the tests append, and the menu is expected to read from the end.
    QJsonArray records;
    // Open documents in tab order, each with a "name" and a "modify" value. closeDocument()
    // removes rows, so what remains after a test tells which documents stayed open.
    QList<QVariantMap> rows;
    QStringList calls;
    // Returned by showMessage() as the user's answer; 0 stands for yes, as the rows of
    // clearRecordsOnlyOnYes_data() show.
    int messageAnswer = 0;
    // The document whose closing the user refuses. closeDocument() answers 1 for it and keeps its
    // row.
    QString cancelAtName;
    // The answer of checkUpdateFileRecords(), independent of whether the file is really on disk.
    bool fileExists = true;

    QWidget *menuWindow() override { return &window; }
    // Wraps the key text in brackets, so "Ctrl+N" is handed out as " ( Ctrl+N )". The tests expect
    // a plain Ctrl+N on the action, which means the control has to strip this decoration before it
    // makes a key sequence.
    QString shortcutKeyData(const QString &function) override
    {
        return shortcuts.contains(function) ? QStringLiteral(" ( ") + shortcuts.value(function) + QStringLiteral(" )")
                                            : QString();
    }
    QJsonArray usageRecords() override { return records; }
    // Empties the records as well as logging, so a menu built afterwards would see no recent
    // files.
    void clearUsageRecords() override
    {
        calls << QStringLiteral("clear");
        records = QJsonArray();
    }
    void fillPluginMenu(QMenu *, int) override { calls << QStringLiteral("plugins"); }
    void newDocument(const QString &type) override { calls << QStringLiteral("new:") + type; }
    void openDocument(const QString &path, bool showMessage, const QString &baseName) override
    {
        // The bool is written as a number: an open without path or base name but with messages
        // reads "open::1:", one with messages off has a 0 in the middle.
        calls << QStringLiteral("open:%1:%2:%3").arg(path).arg(showMessage).arg(baseName);
    }
    bool checkUpdateFileRecords(const QString &path) override
    {
        calls << QStringLiteral("check:") + path;
        return fileExists;
    }
    int showMessage(const QString &, const QString &, const QString &type, const QString &icon) override
    {
        calls << QStringLiteral("message:%1:%2").arg(type, icon);
        return messageAnswer;
    }
    void saveDocument() override { calls << QStringLiteral("save"); }
    void saveAsDocument() override { calls << QStringLiteral("saveAs"); }
    void printDocument() override { calls << QStringLiteral("print"); }
    void uploadToCloudSpace() override { calls << QStringLiteral("cloud"); }
    void shareDocument() override { calls << QStringLiteral("share"); }
    void uploadToAlbum() override { calls << QStringLiteral("album"); }
    void showFileInfo() override { calls << QStringLiteral("info"); }
    void showSettings() override { calls << QStringLiteral("settings"); }
    void exportSlices() override { calls << QStringLiteral("slices"); }
    void closeCurrentDocument() override { calls << QStringLiteral("closeCurrent"); }
    QList<QVariantMap> openDocumentRows() override { return rows; }
    void switchDocument(int index) override { calls << QStringLiteral("switch:%1").arg(index); }
    // Logs the attempt before deciding, so a refused close also appears in the log. A successful
    // one removes the row and shifts later documents down by one index; a caller walking through
    // the rows has to allow for that.
    int closeDocument(int index) override
    {
        // Read before the row goes away, because the same index then belongs to the next document
        // or to none.
        const QString name = rows.at(index).value(QStringLiteral("name")).toString();
        calls << QStringLiteral("close:") + name;
        if (name == cancelAtName)
            return 1;
        rows.removeAt(index);
        return 0;
    }
};

// Returns the actions in menu order without separators, so index i means the i-th entry a user
// could pick. An entry that opens a submenu counts as one.
QList<QAction *> entries(QMenu *menu)
{
    QList<QAction *> list;
    for (QAction *action : menu->actions()) {
        if (!action->isSeparator())
            list << action;
    }
    return list;
}

// Finds a submenu by object name, at any depth below the menu. Gives null if there is none, and
// the callers pass the result on unchecked.
QMenu *childMenu(QMenu *menu, const char *name)
{
    return menu->findChild<QMenu *>(QLatin1String(name));
}

} // namespace

class TestHeaderBarMenu : public QObject
{
    Q_OBJECT

private slots:
    void entriesWithShortcuts()
    {
        // Declared ahead of the control, which holds a pointer to it, so the host is destroyed
        // last.
        FakeHost host;
        // Four functions only. Any other shortcut that turns up in the expected list below must
        // come from the control itself.
        host.shortcuts = {{QStringLiteral("FUNC_NEW_CANVAS"), QStringLiteral("Ctrl+N")},
                          {QStringLiteral("FUNC_OPEN"), QStringLiteral("Ctrl+O")},
                          {QStringLiteral("FUNC_SAVE"), QStringLiteral("Ctrl+S")},
                          {QStringLiteral("FUNC_SAVE_AS_FILE"), QStringLiteral("Ctrl+Shift+S")}};
        CKvHeaderBarMenuControl control(&host);
        // The caller owns the menu. It deletes itself only when closed, and the test doesn't close
        // it, so the scoped pointer has to free it.
        QScopedPointer<QMenu> menu(control.buildMenu());
        QVERIFY(menu->testAttribute(Qt::WA_DeleteOnClose));
        const QList<QAction *> items = entries(menu.data());
        QCOMPARE(items.size(), 16);
        // One shortcut per entry, in menu order, with an empty string where there is none. Entries
        // 0, 2, 4 and 5 take theirs from the host; 10, 13 and 14 have keys the host was not asked
        // to supply in this setup.
        const QStringList expected = {QStringLiteral("Ctrl+N"),      QString(),
                                      QStringLiteral("Ctrl+O"),      QString(),
                                      QStringLiteral("Ctrl+S"),      QStringLiteral("Ctrl+Shift+S"),
                                      QString(),                     QString(),
                                      QString(),                     QString(),
                                      QStringLiteral("Ctrl+Alt+Shift+I"), QString(),
                                      QString(),
                                      QStringLiteral("Ctrl+Alt+Shift+S"), QStringLiteral("Ctrl+W"),
                                      QString()};
        for (int i = 0; i < items.size(); ++i) {
            // Portable text keeps the comparison independent of platform and language, where
            // native text could name the keys differently.
            QCOMPARE(items.at(i)->shortcut().toString(QKeySequence::PortableText), expected.at(i));
            QVERIFY(items.at(i)->isEnabled());
        }
        // Texts come from the translator, English where the language has none.
        QCOMPARE(items.first()->text(), QStringLiteral("New"));
        QCOMPARE(items.last()->text(), QStringLiteral("Close all"));
        // Five separators split the groups as the menu shows them.
        QCOMPARE(menu->actions().size() - items.size(), 5);
        // Entries 3 and 12 open submenus: recent files and plugins. They are matched by pointer
        // against the named child menus.
        QCOMPARE(items.at(3)->menu(), childMenu(menu.data(), "recentMenu"));
        QCOMPARE(items.at(7)->text(), QStringLiteral("Share"));
        QCOMPARE(items.at(8)->text(), QStringLiteral("Upload to album"));
        QCOMPARE(items.at(11)->text(), QStringLiteral("Settings"));
        QCOMPARE(items.at(12)->menu(), childMenu(menu.data(), "pluginMenu"));
        // Building the menu is enough to have the plugin submenu filled; it need not be opened.
        QVERIFY(host.calls.contains(QStringLiteral("plugins")));
        QCOMPARE(menu->style()->pixelMetric(QStyle::PM_SmallIconSize), 14);

        // Each entry reaches its command.
        host.calls.clear();
        // Leaves out 3 and 12, which only open submenus, and 15, which closes all documents and
        // has its own test in closeAllOrder(). The log was cleared just before, since building had
        // already written "plugins" to it.
        for (int i : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14})
            items.at(i)->trigger();
        // The order follows the trigger loop. Blank and template documents share one host call and
        // differ in the type passed: nothing or "template".
        QCOMPARE(host.calls, QStringList({QStringLiteral("new:"), QStringLiteral("new:template"),
                                          QStringLiteral("open::1:"), QStringLiteral("save"),
                                          QStringLiteral("saveAs"), QStringLiteral("cloud"),
                                          QStringLiteral("share"), QStringLiteral("album"), QStringLiteral("print"),
                                          QStringLiteral("info"),
                                          QStringLiteral("settings"), QStringLiteral("slices"), QStringLiteral("closeCurrent")}));
    }

    // The skin folder is a "file:///" URL; the icons are read from its local path.
    void iconsFromTheSkinFolder()
    {
        vmctest::TempFolder skin;
        QDir().mkpath(skin.file(QStringLiteral("top_icon")));
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='8' height='8'>"
                               "<rect width='8' height='8' fill='red'/></svg>";
        // Icons exist for the first and the last entry only, which leaves the second to show the
        // case of a missing file.
        for (const char *name : {"image_new.svg", "image_closeall.svg"})
            skin.write(QStringLiteral("top_icon/") + QLatin1String(name), svg);
        CKVAppSetting *setting = CKVAppSetting::GetInstance();
        // The settings object is shared by the whole process, so the old path is kept to be put
        // back.
        const QString saved = setting->getFullSkinPath();
        // The slash has to be added by hand, as the folder's own path is used as a prefix for the
        // icon names.
        setting->setFullSkinPath(QUrl::fromLocalFile(skin.path() + QLatin1Char('/')).toString());
        FakeHost host;
        CKvHeaderBarMenuControl control(&host);
        QScopedPointer<QMenu> menu(control.buildMenu());
        // Restored right after building and ahead of the checks: a failing QVERIFY returns from
        // the function at once and would otherwise leave the temporary folder set for later tests.
        setting->setFullSkinPath(saved);
        const QList<QAction *> items = entries(menu.data());
        QVERIFY(!items.first()->icon().isNull());
        QVERIFY(!items.last()->icon().isNull());
        // A missing icon file leaves the entry without icon.
        QVERIFY(items.at(1)->icon().isNull());
    }

    void recentWithoutRecords()
    {
        FakeHost host;
        CKvHeaderBarMenuControl control(&host);
        QScopedPointer<QMenu> menu(control.buildMenu());
        const QList<QAction *> items = entries(childMenu(menu.data(), "recentMenu"));
        // Without records the submenu still has two entries, a disabled placeholder and the
        // disabled clear entry, so it never opens empty.
        QCOMPARE(items.size(), 2);
        QVERIFY(!items.at(0)->isEnabled());
        QCOMPARE(items.at(1)->objectName(), QStringLiteral("clearRecord"));
        QVERIFY(!items.at(1)->isEnabled());
    }

    // Of the 25 newest existing files, native documents are left out; missing
    // files are passed over without counting.
    void recentListsNewestExistingFiles()
    {
        vmctest::TempFolder folder;
        FakeHost host;
        // Records run from p00 to p26, then gone.png, then d0 to d2. Read from the newest: three
        // .qwd files use up three of the 25 places, gone.png uses none, and p26 down to p05 fill
        // the other 22.
        for (int i = 0; i < 27; ++i) {
            // The number is padded to two digits, so 5 gives p05.png. The files are really
            // written, because the list keeps only those that exist.
            host.records.append(QJsonObject{
                {QStringLiteral("file"), folder.write(QStringLiteral("p%1.png").arg(i, 2, 10, QLatin1Char('0')), "x")}});
        }
        // Only the path is made here, no file, so this record points at nothing.
        host.records.append(QJsonObject{{QStringLiteral("file"), folder.file(QStringLiteral("gone.png"))}});
        for (int i = 0; i < 3; ++i) {
            host.records.append(
                QJsonObject{{QStringLiteral("file"), folder.write(QStringLiteral("d%1.qwd").arg(i), "x")}});
        }
        CKvHeaderBarMenuControl control(&host);
        const QList<QVariantMap> list = control.recentFileList();
        QCOMPARE(list.size(), 22);
        QCOMPARE(list.first().value(QStringLiteral("file")).toString(), QStringLiteral("p26.png"));
        QCOMPARE(list.last().value(QStringLiteral("file")).toString(), QStringLiteral("p05.png"));
        // "file" holds the bare name for display, "path" the full path for opening.
        QCOMPARE(list.first().value(QStringLiteral("path")).toString(), folder.file(QStringLiteral("p26.png")));

        QScopedPointer<QMenu> menu(control.buildMenu());
        const QList<QAction *> items = entries(childMenu(menu.data(), "recentMenu"));
        // The 22 files plus the clear entry, which is last and enabled now that there are records.
        QCOMPARE(items.size(), 23);
        // The full path is stored as the action's object name, while the text may be shortened.
        QCOMPARE(items.at(0)->objectName(), folder.file(QStringLiteral("p26.png")));
        QVERIFY(items.last()->isEnabled());

        host.calls.clear();
        items.at(1)->trigger();
        const QString path = folder.file(QStringLiteral("p25.png"));
        // The path is checked first, then opened with messages off and the bare file name as base
        // name.
        QCOMPARE(host.calls, QStringList({QStringLiteral("check:") + path,
                                          QStringLiteral("open:%1:0:p25.png").arg(path)}));
        host.calls.clear();
        // When the host reports the file as gone, the entry must stop after the check and not try
        // to open it.
        host.fileExists = false;
        items.at(1)->trigger();
        QCOMPARE(host.calls, QStringList({QStringLiteral("check:") + path}));
    }

    void longNameElidedInTheMiddle()
    {
        vmctest::TempFolder folder;
        FakeHost host;
        // 68 characters with different ends, so the checks below can tell which part was cut out.
        const QString name = QString(60, QLatin1Char('a')) + QStringLiteral("_end.png");
        host.records.append(QJsonObject{{QStringLiteral("file"), folder.write(name, "x")}});
        CKvHeaderBarMenuControl control(&host);
        QScopedPointer<QMenu> menu(control.buildMenu());
        const QAction *entry = entries(childMenu(menu.data(), "recentMenu")).first();
        // The limit is the submenu's 150 pixels scaled to the screen.
        const int limit = int(CKVAppSetting::GetInstance()->getObjectWidthRatio() * 150.0f);
        // Measured with the submenu's own font; another font would give a width that says nothing
        // about the limit.
        const QFontMetrics metrics(childMenu(menu.data(), "recentMenu")->font());
        // U+2026 is the ellipsis. With the first letter and the last one still in place, the cut
        // must lie between them.
        QVERIFY(entry->text().contains(QChar(0x2026)));
        QVERIFY(entry->text().startsWith(QLatin1String("a")));
        QVERIFY(entry->text().endsWith(QLatin1String("g")));
        QVERIFY(metrics.horizontalAdvance(entry->text()) <= limit);
        // Shortening touches the text only. The object name keeps the whole path, or the entry
        // could no longer open its file.
        QCOMPARE(entry->objectName(), folder.file(name));
    }

    void clearRecordsOnlyOnYes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("yes") << 0 << true;
        QTest::newRow("no") << 1 << false;
        // Closing the box gives 3, neither yes nor no, and must leave the records alone. A check
        // for "not 1" instead of "is 0" would fail on this row.
        QTest::newRow("closed") << 3 << false;
    }

    void clearRecordsOnlyOnYes()
    {
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        FakeHost host;
        host.messageAnswer = answer;
        CKvHeaderBarMenuControl control(&host);
        // Called directly, without building a menu, so the log begins with the question.
        control.onClearRecord();
        QCOMPARE(host.calls.first(), QStringLiteral("message:YESNO:INFO"));
        QCOMPARE(host.calls.contains(QStringLiteral("clear")), cleared);
    }

    // Saved documents close first without a question; then the rest from the
    // last tab, until the user cancels.
    void closeAllOrder_data()
    {
        QTest::addColumn<QString>("cancelAt");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QStringList>("left");
        // "second" is unmodified and goes first. The rest are then first at 0 and third at 1, so
        // the walk from the end switches to 1 and closes third, then switches to 0 and closes
        // first.
        QTest::newRow("all close") << QString()
                                   << QStringList{"close:second", "switch:1", "close:third", "switch:0", "close:first"}
                                   << QStringList();
        // The refused close of "third" is logged too, and nothing follows it: "first" is neither
        // shown nor closed, though "second" is already gone.
        QTest::newRow("third cancelled") << QStringLiteral("third")
                                         << QStringList{"close:second", "switch:1", "close:third"}
                                         << QStringList{"first", "third"};
    }

    void closeAllOrder()
    {
        QFETCH(QString, cancelAt);
        QFETCH(QStringList, calls);
        QFETCH(QStringList, left);
        FakeHost host;
        host.cancelAtName = cancelAt;
        // A "*" in "modify" marks unsaved changes; an empty value means the document can close
        // without a question.
        host.rows = {{{"name", "first"}, {"modify", "*"}},
                     {{"name", "second"}, {"modify", ""}},
                     {{"name", "third"}, {"modify", "*"}}};
        CKvHeaderBarMenuControl control(&host);
        control.onCloseAll();
        QCOMPARE(host.calls, calls);
        QStringList names;
        for (const QVariantMap &row : host.rows)
            names << row.value(QStringLiteral("name")).toString();
        QCOMPARE(names, left);
    }
};

VMC_TEST_CLASS(TestHeaderBarMenu)
#include "tst_headerbarmenu.moc"
