/*
 * Checks the shortcut table from both sides: the rows it puts into a list model and the bindings
 * it answers key presses from. A load reads the user file, falls back to or merges with the
 * built-in defaults, fills the model and the bindings, and may write the user file back. The tests
 * prepare that file, load it, then compare rows, bindings and the file on disk. Key text parsing
 * and an older comma-separated file format are tested through static functions that need no load.
 */
#include "TestMain.h"
#include "TestFixtures.h"

#include "ui/ObjectListModel.h"
#include "util/ShortCutKeyManage.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QtTest>

// Lets a QVariant hold a ShortCutKey. Qt requires the macro at global scope, so it stands before
// the anonymous namespace.
Q_DECLARE_METATYPE(ShortCutKey)

namespace {

// A file that cannot be opened, broken JSON and a top-level array all come back as an empty
// object, so the callers' comparisons fail instead of reading nonsense.
QJsonObject readJson(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// A null version leaves the member out, whereas an empty string that is not null is still written.
QByteArray table(const QString &version, const QJsonArray &list)
{
    QJsonObject root{{QStringLiteral("list"), list}};
    if (!version.isNull())
        root.insert(QStringLiteral("version"), version);
    return QJsonDocument(root).toJson();
}

// The name only matters where whole objects are compared; other tests leave it at the placeholder.
QJsonObject entry(const QString &function, const QString &key, const QString &name = QStringLiteral("N"))
{
    return QJsonObject{{QStringLiteral("function"), function}, {QStringLiteral("key"), key},
                       {QStringLiteral("name"), name}};
}

// Plain ints, because the data columns are declared as int. Combining the Qt enumerators directly
// would give a flags type that does not match those columns.
const int kCtrl = Qt::ControlModifier;
const int kAlt = Qt::AltModifier;
const int kShift = Qt::ShiftModifier;

} // namespace

class TestShortCutKeys : public QObject
{
    Q_OBJECT

private:
    // Both pointers are valid from init() to cleanup() and are owned by this class.
    vmctest::TempFolder *m_temp = nullptr;
    CObjectListModel *m_model = nullptr;
    // Only a path: no file exists there until a test writes one or a load saves the defaults.
    QString m_user;

private slots:
    // Runs before each test function and again for each data row, so no row sees a user file left
    // by the one before.
    void init()
    {
        m_temp = new vmctest::TempFolder;
        m_model = new CObjectListModel;
        // The roles have to be set before a load fills the model.
        m_model->initRoles(QStringLiteral("function,key,display_command"));
        m_user = m_temp->file(QStringLiteral("shortcutkey-v2.json"));
    }

    // The manager in each test is a local object, so it is already gone when the model it filled
    // is deleted.
    void cleanup()
    {
        delete m_model;
        delete m_temp;
    }

    // The defaults are a compressed resource, read like a plain file.
    void defaultsAreACompressedResource()
    {
        QFileInfo info(QStringLiteral(":/data/shortcutkeydata.json"));
        // Checked on its own first, so that a missing resource is not reported as one with the
        // wrong compression.
        QVERIFY(info.exists());
        QResource resource(QStringLiteral(":/data/shortcutkeydata.json"));
        QCOMPARE(resource.compressionAlgorithm(), QResource::ZlibCompression);
    }

    // A first start lists the 44 defaults in order and writes them as the user file.
    void firstStartWritesTheDefaults()
    {
        CShortCutKeyManage keys;
        // Loading succeeds although the user file does not exist yet.
        QVERIFY(keys.loadShortCutKeys(m_model, m_user));
        QCOMPARE(m_model->length(), 44);
        QCOMPARE(keys.version(), QStringLiteral("240321"));
        // The rows in the order of the defaults, by function id.
        const QList<int> order{0,  1,  2,  4,  5,  8,  9,  6,  7,  10, 23, 12, 13, 15, 16, 17, 19, 20, 21, 22, 24, 25,
                               26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 43, 44, 45, 46, 47, 48};
        // The ids are neither sorted nor without gaps: row 10 holds id 23, and 3, 11, 14, 18 and
        // 42 do not occur. That leaves 44 of the 49 ids from 0 to 48.
        for (int i = 0; i < order.size(); ++i)
            QCOMPARE(CShortCutKeyManage::getFunctionId(m_model->get(i, QStringLiteral("function")).toString()),
                     order.at(i));
        QCOMPARE(m_model->get(43, QStringLiteral("function")).toString(), QStringLiteral("FUNC_DOWN_BROWSE_MODE"));
        QCOMPARE(m_model->get(10, QStringLiteral("key")).toString(), QStringLiteral("Alt+Ctrl+;"));
        // The display text is the stored name behind the prefix IDS_SHORTCUTS_. The bare name
        // stays available as "original", which is not among the roles given to initRoles().
        QCOMPARE(m_model->get(0, QStringLiteral("display_command")).toString(), QStringLiteral("IDS_SHORTCUTS_ZOOM"));
        QCOMPARE(m_model->get(0, QStringLiteral("original")).toString(), QStringLiteral("ZOOM"));

        const QJsonObject written = readJson(m_user);
        QCOMPARE(written.value(QStringLiteral("version")).toString(), QStringLiteral("240321"));
        const QJsonArray list = written.value(QStringLiteral("list")).toArray();
        QCOMPARE(list.size(), 44);
        // Compares the whole object, so the file must hold the bare name DELETE and no members
        // beyond these three.
        QCOMPARE(list.at(38).toObject(), entry(QStringLiteral("FUNC_DELETE"), QStringLiteral("Delete"),
                                               QStringLiteral("DELETE")));
        QCOMPARE(keys.bindings().size(), 44);
        // 28 is the id of FUNC_SAVE, which the merge test below binds to another key.
        QCOMPARE(keys.getFunctionByKey(Qt::Key_S, Qt::ControlModifier), 28);
    }

    // An older table keeps the user's key for FUNC_SAVE and takes every other default.
    void olderVersionIsMerged()
    {
        // The version differs from the 240321 of the defaults, which is what starts the merge.
        // FUNC_COPY is stored with an empty key on purpose.
        m_temp->write(QStringLiteral("shortcutkey-v2.json"),
                      table(QStringLiteral("230101"), {entry(QStringLiteral("FUNC_SAVE"), QStringLiteral("Alt+Shift+Ctrl+K")),
                                                       entry(QStringLiteral("FUNC_COPY"), QString())}));
        CShortCutKeyManage keys;
        keys.loadShortCutKeys(m_model, m_user);
        QCOMPARE(m_model->length(), 44);
        const int save = m_model->findIndex(QStringLiteral("function"), QStringLiteral("FUNC_SAVE"));
        QCOMPARE(m_model->get(save, QStringLiteral("key")).toString(), QStringLiteral("Alt+Shift+Ctrl+K"));
        const int copy = m_model->findIndex(QStringLiteral("function"), QStringLiteral("FUNC_COPY"));
        // An empty stored key does not override anything, so the default Ctrl+C comes back.
        QCOMPARE(m_model->get(copy, QStringLiteral("key")).toString(), QStringLiteral("Ctrl+C"));
        QCOMPARE(keys.getFunctionByKey(Qt::Key_K, Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier), 28);
        // The default key of FUNC_SAVE must be gone: the user's key replaces it and is not added
        // beside it.
        QCOMPARE(keys.getFunctionByKey(Qt::Key_S, Qt::ControlModifier), -1);

        // The merged table is saved under the current version, so the next load takes it without
        // merging again.
        const QJsonObject written = readJson(m_user);
        QCOMPARE(written.value(QStringLiteral("version")).toString(), QStringLiteral("240321"));
        QCOMPARE(written.value(QStringLiteral("list")).toArray().size(), 44);
    }

    // A table of the current version is taken as it is: unknown functions show
    // a row and bind nothing; rows that are not objects are skipped; a shared
    // key goes to the lower id.
    void currentVersionIsTakenAsItIs()
    {
        // Five list items give four rows, because the number 7 is skipped, and three bindings,
        // because FUNC_NOT_THERE has no id. FUNC_PASTE stands before FUNC_COPY with the same key,
        // so the test can tell order from id.
        const QByteArray bytes = table(QStringLiteral("240321"),
                                       {entry(QStringLiteral("FUNC_NOT_THERE"), QStringLiteral("Ctrl+K")),
                                        QJsonValue(7), entry(QStringLiteral("FUNC_PASTE"), QStringLiteral("Ctrl+M")),
                                        entry(QStringLiteral("FUNC_COPY"), QStringLiteral("Ctrl+M")),
                                        entry(QStringLiteral("FUNC_CUT"), QStringLiteral("ctrl+x"))});
        m_temp->write(QStringLiteral("shortcutkey-v2.json"), bytes);
        CShortCutKeyManage keys;
        keys.loadShortCutKeys(m_model, m_user);
        QCOMPARE(m_model->length(), 4);
        QCOMPARE(m_model->get(0, QStringLiteral("function")).toString(), QStringLiteral("FUNC_NOT_THERE"));
        QCOMPARE(keys.bindings().size(), 3);
        QCOMPARE(keys.getFunctionByKey(Qt::Key_K, Qt::ControlModifier), -1);
        QCOMPARE(keys.getFunctionByKey(Qt::Key_M, Qt::ControlModifier), 4);
        // Lower case is no key at all, and a binding without a key never matches.
        QCOMPARE(keys.bindings().value(17).key, 0);
        // "ctrl+x" parses to key 0 with no modifiers, exactly what is asked for here. A plain
        // comparison would match it, so the lookup has to refuse key 0.
        QCOMPARE(keys.getFunctionByKey(0, Qt::NoModifier), -1);
        // Not rewritten: the file was of the current version.
        QFile file(m_user);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    void badUserFileGivesTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not json") << QByteArray("{ this is not json");
        QTest::newRow("array") << QByteArray("[1, 2]");
        QTest::newRow("empty") << QByteArray();
        // This row carries the current version, so it is taken as it stands, and a list that is
        // not an array counts as an empty one.
        QTest::newRow("list not array") << QByteArray("{\"version\":\"240321\",\"list\":{}}");
    }

    void badUserFileGivesTheDefaults()
    {
        QFETCH(QByteArray, bytes);
        m_temp->write(QStringLiteral("shortcutkey-v2.json"), bytes);
        CShortCutKeyManage keys;
        keys.loadShortCutKeys(m_model, m_user);
        // Recognises that one data row by its bytes; it expects no rows where the others expect
        // all 44.
        const bool sameVersionEmptyList = bytes.contains("\"list\":{}");
        QCOMPARE(m_model->length(), sameVersionEmptyList ? 0 : 44);
        // The defaults are also written over the unusable file.
        if (!sameVersionEmptyList)
            QCOMPARE(readJson(m_user).value(QStringLiteral("list")).toArray().size(), 44);
    }

    void parseKeySequence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::newRow("Alt+Ctrl+;") << "Alt+Ctrl+;" << (kCtrl | kAlt) << 0x3b;
        // The second plus is the key itself and not another separator.
        QTest::newRow("Ctrl++") << "Ctrl++" << kCtrl << int(Qt::Key_Plus);
        // Enter in the text means Key_Return. Qt reports the keypad's Enter as Key_Enter, a
        // different code.
        QTest::newRow("Ctrl+Enter") << "Ctrl+Enter" << kCtrl << int(Qt::Key_Return);
        // F10 and F3 have to be read as whole names, while F alone is the letter.
        QTest::newRow("F10") << "F10" << 0 << int(Qt::Key_F10);
        QTest::newRow("F3") << "F3" << 0 << int(Qt::Key_F3);
        QTest::newRow("F") << "F" << 0 << int('F');
        // With Shift the bracket becomes the shifted character, 0x7b for "{", because that is the
        // code a key press brings. Without Shift it stays 0x5b, and a letter such as Z has the
        // same code either way.
        QTest::newRow("Shift+Ctrl+[") << "Shift+Ctrl+[" << (kShift | kCtrl) << 0x7b;
        QTest::newRow("Ctrl+[") << "Ctrl+[" << kCtrl << 0x5b;
        QTest::newRow("Shift+Ctrl+Z") << "Shift+Ctrl+Z" << (kShift | kCtrl) << int('Z');
        // The macOS names are accepted as well: Cmd stands for Ctrl and Option for Alt.
        QTest::newRow("Cmd+Option+1") << "Cmd+Option+1" << (kCtrl | kAlt) << int('1');
        QTest::newRow("Delete") << "Delete" << 0 << int(Qt::Key_Delete);
        // Names are case-sensitive. One unknown name voids the whole text, giving neither key nor
        // modifiers.
        QTest::newRow("lower case") << "ctrl+s" << 0 << 0;
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("Ctrl+-") << "Ctrl+-" << kCtrl << 0x2d;
    }

    void parseKeySequence()
    {
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(int, key);
        const ShortCutKey parsed = CShortCutKeyManage::parseKeySequence(text);
        QCOMPARE(parsed.modifiers, modifiers);
        QCOMPARE(parsed.key, key);
    }

    void keyPressFindsItsFunction_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("function");
        // The keypad flag is ignored for plus and minus, and plus also finds the function bound to
        // the equals key.
        QTest::newRow("keypad plus is Ctrl+=") << int(Qt::Key_Plus) << (kCtrl | int(Qt::KeypadModifier)) << 21;
        QTest::newRow("keypad minus") << int(Qt::Key_Minus) << (kCtrl | int(Qt::KeypadModifier)) << 22;
        QTest::newRow("Ctrl+Enter") << int(Qt::Key_Return) << kCtrl << 44;
        QTest::newRow("keypad Enter, live modifiers") << int(Qt::Key_Enter) << kCtrl << 44;
        // For Enter the flag is not ignored: Ctrl alone finds 44, Ctrl with the keypad flag finds
        // nothing.
        QTest::newRow("keypad Enter keeps its flag") << int(Qt::Key_Enter) << (kCtrl | int(Qt::KeypadModifier)) << -1;
        QTest::newRow("shifted bracket") << int(Qt::Key_BraceLeft) << (kCtrl | kShift) << 32;
        QTest::newRow("Alt+Ctrl+;") << int(Qt::Key_Semicolon) << (kCtrl | kAlt) << 23;
        QTest::newRow("unbound") << int(Qt::Key_K) << kCtrl << -1;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 48;
    }

    void keyPressFindsItsFunction()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, function);
        CShortCutKeyManage keys;
        // No user file has been written, so the lookups run against the defaults.
        keys.loadShortCutKeys(m_model, m_user);
        QCOMPARE(keys.getFunctionByKey(key, Qt::KeyboardModifiers(modifiers)), function);
        // The overload that takes an event must give the same answer as the one with separate
        // arguments.
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(keys.getFunctionByKey(&event), function);
    }

    void reassignTakesEffectAtOnce()
    {
        CShortCutKeyManage keys;
        keys.loadShortCutKeys(m_model, m_user);
        keys.recordShortCutKey(QStringLiteral("Ctrl+K"), QStringLiteral("FUNC_DOWN_BROWSE_MODE"));
        QCOMPARE(keys.getFunctionByKey(Qt::Key_K, Qt::ControlModifier), 48);
        // The function moved to the new key, so its old key is free and no second binding is left
        // behind.
        QCOMPARE(keys.getFunctionByKey(Qt::Key_Down, Qt::NoModifier), -1);
        // No binding for these: nothing changes.
        keys.recordShortCutKey(QStringLiteral("Ctrl+Y"), QStringLiteral("FUNC_BROWSE"));
        keys.recordShortCutKey(QStringLiteral("Ctrl+Y"), QStringLiteral("FUNC_NONE"));
        QCOMPARE(keys.getFunctionByKey(Qt::Key_Y, Qt::ControlModifier), -1);
        // FUNC_BROWSE is a known name with id 3, but the defaults have no row for it. Recording a
        // key therefore needs an existing binding, not just a valid id.
        QCOMPARE(CShortCutKeyManage::getFunctionId(QStringLiteral("FUNC_BROWSE")), 3);
        QCOMPARE(CShortCutKeyManage::getFunctionId(QStringLiteral("func_save")), -1);
    }

    // A file that cannot be written is reported and the rows stay.
    void saveFailureIsReported()
    {
        CShortCutKeyManage keys;
        keys.loadShortCutKeys(m_model, m_user);
        // Has to come before the call it covers; the test also fails if the warning never appears.
        QTest::ignoreMessage(QtWarningMsg, "Couldn't open save file.");
        QVERIFY(!keys.saveShortCutKeys(m_temp->file(QStringLiteral("missing/folder/x.json")), m_model));
        QCOMPARE(m_model->length(), 44);
    }

    void legacyFileIsReadAndRewritten()
    {
        // Each line is an id, a key and a rest, separated by commas. The sample also has a
        // repeated id 3, a line without commas and an id that is not a number.
        const QString path = m_temp->write(QStringLiteral("shortcutkeydata.txt"),
                                           "3,Ctrl+B,rest\nno commas here\n12,Ctrl+Q,x,y\n3,Ctrl+E,more\nx7,Ctrl+W,z\n");
        // With two lines for id 3, reading returns the first one.
        QCOMPARE(CShortCutKeyManage::readShortCutKeysData(path, 3), QStringLiteral("Ctrl+B"));
        QCOMPARE(CShortCutKeyManage::readShortCutKeysData(path, 12), QStringLiteral("Ctrl+Q"));
        QCOMPARE(CShortCutKeyManage::readShortCutKeysData(path, 99), QString());
        QVERIFY(CShortCutKeyManage::changeShortCutKeysData(path, 3, QStringLiteral("Shift+Ctrl+K")));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Writing changes both lines with id 3 and replaces only the key field. The rest of those
        // lines and the lines that do not match stay byte for byte.
        QCOMPARE(file.readAll(), QByteArray("3,Shift+Ctrl+K,rest\nno commas here\n12,Ctrl+Q,x,y\n3,Shift+Ctrl+K,more\n"
                                            "x7,Ctrl+W,z\n"));
        const QString missing = m_temp->file(QStringLiteral("none.txt"));
        QCOMPARE(CShortCutKeyManage::readShortCutKeysData(missing, 3), QString());
        QVERIFY(!CShortCutKeyManage::changeShortCutKeysData(missing, 3, QStringLiteral("Ctrl+B")));
        // A failed change must not leave a new file behind.
        QVERIFY(!QFile::exists(missing));
    }
};

VMC_TEST_CLASS(TestShortCutKeys)
#include "tst_shortcutkeys.moc"
