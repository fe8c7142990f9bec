/*
 * Keeps the keyboard shortcuts in two forms: a map from function id to key code and modifier bits,
 * in which key presses are looked up, and the rows of a list model, from which the user's JSON
 * file is written. Loading fills both from the user's table when its version equals that of the
 * built-in defaults, else from the defaults with the user's keys carried over. Recording a key
 * changes only the map, so the model row has to be changed separately before saving. The last
 * functions work on a comma-separated text file and touch neither form.
 */
#include "util/ShortCutKeyManage.h"

#include "util/KVAppSetting.h"
#include "util/KVLog.h"

#include <QAbstractItemModel>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QSaveFile>
#include <QVariantMap>

namespace {

// A name's position is its function id: FUNC_ZOOM_PAGE_FULL is 0 and FUNC_ORIGINAL_SIZE is 1.
// Inserting or reordering names shifts the ids that callers of getFunctionByKey receive, so a new
// name belongs at the end.
const char *const kFunctionNames[] = {
    "FUNC_ZOOM_PAGE_FULL", "FUNC_ORIGINAL_SIZE", "FUNC_SELECT_ALL", "FUNC_BROWSE", "FUNC_COPY",
    "FUNC_DESELECTED_ALL", "FUNC_REMOVE_GUIDE", "FUNC_CREATE_GUIDE", "FUNC_CUSTOM_MASKS", "FUNC_HIDE_OBJECT",
    "FUNC_HIDE_GUIDE", "FUNC_SHARE", "FUNC_QUIT", "FUNC_RULER", "FUNC_UPLOAD",
    "FUNC_PASTE", "FUNC_QUICK_COPY_PASTE", "FUNC_CUT", "FUNC_REDO", "FUNC_UNDO",
    "FUNC_REDO_Z", "FUNC_ZOOM_IN", "FUNC_ZOOM_OUT", "FUNC_LOCK_GUIDE", "FUNC_OPEN",
    "FUNC_PRINT", "FUNC_NEW_CANVAS", "FUNC_CREATE_BLANK_IMAGE", "FUNC_SAVE", "FUNC_SAVE_AS_FILE",
    "FUNC_SAVE_AS_IMAGE", "FUNC_FORMAT_LAYER_DOWN", "FUNC_FORMAT_LAYER_BOTTOM", "FUNC_FORMAT_LAYER_UP",
    "FUNC_FORMAT_LAYER_TOP", "FUNC_SHARE_PUZZLE_MODE", "FUNC_UPLOAD_PUZZLE_MODE", "FUNC_ZOOM_IN_PUZZLE_MODE",
    "FUNC_ZOOM_OUT_PUZZLE_MODE", "FUNC_PRINT_PUZZLE_MODE", "FUNC_SAVE_PUZZLE_MODE", "FUNC_SETTING_COLOR_LEVEL",
    "FUNC_COLOR_SELECTION", "FUNC_DELETE", "FUNC_MERGE_ROTATION_ATTRIBUTE", "FUNC_RIGHT_BROWSE_MODE",
    "FUNC_LEFT_BROWSE_MODE", "FUNC_UP_BROWSE_MODE", "FUNC_DOWN_BROWSE_MODE",
};

const QHash<QString, int> &functionIds()
{
    static const QHash<QString, int> ids = [] {
        QHash<QString, int> table;
        int id = 0;
        for (const char *name : kFunctionNames)
            table.insert(QString::fromLatin1(name), id++);
        return table;
    }();
    return ids;
}

// A shortcut file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxTableFile = 1 << 20;

struct Table
{
    // Set only once the file has parsed as a JSON object. An object without "list" still counts as
    // read and simply gives no rows.
    bool read = false;
    QString version;
    QJsonArray list;
};

Table readTable(const QString &path)
{
    Table table;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return table;
    if (file.size() > kMaxTableFile) {
        writeLog(QStringLiteral("shortcut table too large: %1").arg(path));
        return table;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        writeLog(QStringLiteral("shortcut table unreadable, defaults used: %1").arg(path));
        return table;
    }
    const QJsonObject root = doc.object();
    table.read = true;
    table.version = root.value(QStringLiteral("version")).toString();
    table.list = root.value(QStringLiteral("list")).toArray();
    return table;
}

bool modelClear(QAbstractItemModel *model)
{
    // The direct connection runs the call in this thread before returning, so the old rows are
    // gone before new ones are appended.
    return QMetaObject::invokeMethod(model, "clear", Qt::DirectConnection);
}

void modelAppend(QAbstractItemModel *model, const QVariantMap &row)
{
    QMetaObject::invokeMethod(model, "append", Qt::DirectConnection, Q_ARG(QVariantMap, row));
}

QVariantMap modelRow(QAbstractItemModel *model, int row)
{
    QVariantMap result;
    // If the invocation fails, result stays an empty map and the row's texts read as empty
    // strings.
    QMetaObject::invokeMethod(model, "get", Qt::DirectConnection, Q_RETURN_ARG(QVariantMap, result),
                              Q_ARG(int, row));
    return result;
}

} // namespace

CShortCutKeyManage::~CShortCutKeyManage() = default;

QString CShortCutKeyManage::userFilePath()
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("shortcutkey-v2.json");
}

QString CShortCutKeyManage::legacyFilePath()
{
    return CKVAppSetting::GetInstance()->getAppDataPath(false) + QStringLiteral("shortcutkeydata.txt");
}

bool CShortCutKeyManage::loadShortCutKeys(QAbstractItemModel *model)
{
    return loadShortCutKeys(model, userFilePath());
}

bool CShortCutKeyManage::loadShortCutKeys(QAbstractItemModel *model, const QString &userFile)
{
    // Emptied first, so that a binding absent from the new table does not survive a reload.
    m_bindings.clear();
    if (model)
        modelClear(model);

    const Table user = readTable(userFile);
    const Table defaults = readTable(QStringLiteral(":/data/shortcutkeydata.json"));
    // Taken from the defaults even when the user's rows are used, because saving writes this
    // version and the next load compares against it.
    m_version = defaults.version;

    // The versions are compared as plain text for equality, so a user table that is newer than the
    // defaults is merged just like an older one. Two missing versions count as equal.
    const bool fromUser = user.read && user.version == defaults.version;
    const QJsonArray &source = fromUser ? user.list : defaults.list;
    int rows = 0;
    for (const QJsonValue &value : source) {
        if (!value.isObject())
            continue;
        const QJsonObject entry = value.toObject();
        const QString function = entry.value(QStringLiteral("function")).toString();
        const QString name = entry.value(QStringLiteral("name")).toString();
        QString key = entry.value(QStringLiteral("key")).toString();
        if (!fromUser) {
            // A version change keeps each function's key the user chose.
            for (const QJsonValue &own : user.list) {
                const QJsonObject ownEntry = own.toObject();
                if (ownEntry.value(QStringLiteral("function")).toString() != function)
                    continue;
                const QString ownKey = ownEntry.value(QStringLiteral("key")).toString();
                // An empty user key counts as no choice, so the default stands. The search ends at
                // the first entry for the function either way.
                if (!ownKey.isEmpty())
                    key = ownKey;
                break;
            }
        }
        if (model) {
            modelAppend(model, QVariantMap{{QStringLiteral("function"), function},
                                           {QStringLiteral("key"), key},
                                           {QStringLiteral("display_command"), QString(QStringLiteral("IDS_SHORTCUTS_") + name)},
                                           {QStringLiteral("original"), name}});
        }
        ++rows;
        // A function name outside the table still has its row, which is counted and saved, but it
        // gets no binding. When a function occurs twice, the later row's key replaces the earlier
        // one in the map.
        const int id = getFunctionId(function);
        if (id != -1)
            m_bindings.insert(id, parseKeySequence(key));
    }
    // Writing the merged rows back under the current version lets the next load take the user file
    // directly. The file is built from the model's rows, so without a model nothing is saved.
    if ((!user.read || !fromUser) && model)
        saveShortCutKeys(userFile, model);
    return rows > 0;
}

ShortCutKey CShortCutKeyManage::parseKeySequence(const QString &text)
{
    ShortCutKey result;
    // These are case-sensitive substring tests, so the order of the words does not matter:
    // "Shift+Ctrl+A" and "Ctrl+Shift+A" give the same result.
    const bool control = text.contains(QLatin1String("Ctrl")) || text.contains(QLatin1String("Cmd"));
    const bool alt = text.contains(QLatin1String("Alt")) || text.contains(QLatin1String("Option"));
    const bool shift = text.contains(QLatin1String("Shift"));
    if (control)
        result.modifiers |= Qt::ControlModifier;
    if (alt)
        result.modifiers |= Qt::AltModifier;
    if (shift)
        result.modifiers |= Qt::ShiftModifier;

    int key = 0;
    if (text.contains(QLatin1String("++")))
        key = Qt::Key_Plus;
    QString rest = text;
    // The modifier words must go before the letters are searched, or the capital C of "Ctrl+1"
    // would be taken as the key in place of 1.
    for (const char *word : {"Ctrl", "Alt", "Shift", "Cmd", "Option"})
        rest.remove(QLatin1String(word));
    // Qt's codes for digits and capital letters equal their character codes, so the character
    // itself serves as the key. A letter found in the next loop overrides a digit found here.
    for (char c = '0'; c <= '9'; ++c) {
        if (rest.contains(QLatin1Char(c)))
            key = c;
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
        if (rest.contains(QLatin1Char(c)))
            key = c;
    }
    // For "F5" the loops above leave the letter F; here the 5 turns it into Key_F1 + 4, which is
    // F5.
    if (rest.contains(QLatin1Char('F'))) {
        for (char c = '1'; c <= '9'; ++c) {
            if (rest.contains(QLatin1Char(c)))
                key = Qt::Key_F1 + (c - '1');
        }
    }
    struct Named
    {
        const char *text;
        int key;
    };
    // These names override what the loops above found, and the first match wins: "F12" arrives
    // here as F2 and "Delete" as the letter D. Brackets become braces with Shift because Qt
    // usually reports the shifted character as the key.
    const Named named[] = {
        {"F10", Qt::Key_F10},
        {"F11", Qt::Key_F11},
        {"F12", Qt::Key_F12},
        {"Esc", Qt::Key_Escape},
        {"Delete", Qt::Key_Delete},
        {"Enter", Qt::Key_Return},
        {"Right", Qt::Key_Right},
        {"Left", Qt::Key_Left},
        {"Up", Qt::Key_Up},
        {"Down", Qt::Key_Down},
        {"-", Qt::Key_Minus},
        {"=", Qt::Key_Equal},
        {"[", shift ? Qt::Key_BraceLeft : Qt::Key_BracketLeft},
        {"]", shift ? Qt::Key_BraceRight : Qt::Key_BracketRight},
        {";", Qt::Key_Semicolon},
        {"'", Qt::Key_Apostrophe},
        {",", Qt::Key_Comma},
        {".", Qt::Key_Period},
        {"/", Qt::Key_Slash},
        {"*", Qt::Key_Asterisk},
    };
    for (const Named &entry : named) {
        if (rest.contains(QLatin1String(entry.text))) {
            key = entry.key;
            break;
        }
    }
    // Text without a known key leaves 0, which the lookup rejects, so such a binding is never
    // matched.
    result.key = key;
    return result;
}

int CShortCutKeyManage::getFunctionId(const QString &function)
{
    return functionIds().value(function, -1);
}

int CShortCutKeyManage::getFunctionByKey(const QKeyEvent *event) const
{
    if (!event)
        return -1;
    Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    if (modifiers == Qt::NoModifier)
        modifiers = event->modifiers();
    return getFunctionByKey(event->key(), modifiers);
}

int CShortCutKeyManage::getFunctionByKey(int key, Qt::KeyboardModifiers modifiers) const
{
    int mods = int(modifiers);
    // Keypad presses carry an extra modifier bit that parsed bindings never contain. Dropping it
    // lets Ctrl with the keypad's 0 match "Ctrl+0".
    if (key == Qt::Key_Plus || key == Qt::Key_Minus || (key >= Qt::Key_0 && key <= Qt::Key_9))
        mods &= ~int(Qt::KeypadModifier);
    if (key == Qt::Key_Plus)
        key = Qt::Key_Equal;
    else if (key == Qt::Key_Enter)
        key = Qt::Key_Return;
    if (key == 0)
        return -1;
    // Modifiers must match exactly, so Ctrl+Shift+C does not find a binding for Ctrl+C. The map is
    // walked in ascending id, so when two functions share a combination the lower id answers.
    for (auto it = m_bindings.cbegin(); it != m_bindings.cend(); ++it) {
        if (it->key == key && it->modifiers == mods)
            return it.key();
    }
    return -1;
}

void CShortCutKeyManage::recordShortCutKey(const QString &keyText, const QString &function)
{
    const int id = getFunctionId(function);
    if (id == -1 || !m_bindings.contains(id))
        return;
    // Text with no known key stores 0 here, which stops the function from answering key presses.
    m_bindings[id] = parseKeySequence(keyText);
}

bool CShortCutKeyManage::saveShortCutKeys(const QString &filePath, QAbstractItemModel *model) const
{
    QJsonArray list;
    // A null model counts as zero rows, and the file is then written with an empty list.
    const int rows = model ? model->rowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        const QVariantMap entry = modelRow(model, row);
        // The row's "original" goes back under "name", reversing the renaming done on load. The
        // display text is left out because loading rebuilds it from the name.
        list.append(QJsonObject{{QStringLiteral("function"), entry.value(QStringLiteral("function")).toString()},
                                {QStringLiteral("key"), entry.value(QStringLiteral("key")).toString()},
                                {QStringLiteral("name"), entry.value(QStringLiteral("original")).toString()}});
    }
    QJsonObject root;
    if (!m_version.isEmpty())
        root.insert(QStringLiteral("version"), m_version);
    root.insert(QStringLiteral("list"), list);

    // Written aside and renamed, so a failed write keeps the previous table.
    QSaveFile file(filePath);
    if (!file.open(QIODevice::WriteOnly)) {
        qWarning("Couldn't open save file.");
        return false;
    }
    file.write(QJsonDocument(root).toJson(QJsonDocument::Indented));
    // The commit does the rename and also fails if an earlier write failed, so the result of write
    // needs no check of its own.
    if (!file.commit()) {
        qWarning("Couldn't open save file.");
        return false;
    }
    return true;
}

namespace {

// The key text of a legacy line: between its first and last comma, or all
// after the only comma; a line without a comma has none.
bool splitLegacyLine(const QString &line, int &number, int &keyStart, int &keyEnd)
{
    const int first = line.indexOf(QLatin1Char(','));
    if (first < 0)
        return false;
    bool ok = false;
    number = line.left(first).trimmed().toInt(&ok);
    if (!ok)
        return false;
    // For "12,Ctrl+A,Copy" the first comma is at 2 and the last at 9, so the key spans 3 up to 9.
    // For "12,Ctrl+A" both are the same comma and the key runs to the line's end.
    const int last = line.lastIndexOf(QLatin1Char(','));
    keyStart = first + 1;
    keyEnd = last > first ? last : line.size();
    return true;
}

// Both legacy functions treat a file above this size as if it were missing.
constexpr qint64 kMaxLegacyFile = 256 * 1024;

} // namespace

QString CShortCutKeyManage::readShortCutKeysData(const QString &filePath, int num)
{
    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > kMaxLegacyFile) {
        qDebug("not exist shortcutkeydata.txt");
        return QString();
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        int number = 0, start = 0, end = 0;
        if (splitLegacyLine(line, number, start, end) && number == num)
            return line.section(QLatin1Char(','), 1, 1);
    }
    return QString();
}

bool CShortCutKeyManage::changeShortCutKeysData(const QString &filePath, int num, const QString &keyText)
{
    QFile file(filePath);
    if (!file.exists() || !file.open(QIODevice::ReadOnly | QIODevice::Text) || file.size() > kMaxLegacyFile) {
        qDebug("not exist shortcutkeydata.txt");
        return false;
    }
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The reading handle is released before the same path is replaced, since some platforms refuse
    // to replace an open file.
    file.close();
    for (QString &line : lines) {
        int number = 0, start = 0, end = 0;
        if (splitLegacyLine(line, number, start, end) && number == num)
            line.replace(start, end - start, keyText);
    }
    // The file is rewritten even when no line matched, so true means that it was written, not that
    // the number was found.
    QSaveFile out(filePath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    out.write(lines.join(QLatin1Char('\n')).toUtf8());
    return out.commit();
}
