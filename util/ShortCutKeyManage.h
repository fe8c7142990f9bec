#pragma once

#include <QMap>
#include <QString>
#include <Qt>

class QAbstractItemModel;
class QKeyEvent;

// A key combination of the shortcut table.
struct ShortCutKey
{
    int modifiers = 0;
    int key = 0;

    bool operator==(const ShortCutKey &other) const { return modifiers == other.modifiers && key == other.key; }
};

// The keyboard shortcut table: the live bindings from function ids to key
// combinations and the rows of the settings page's shortcut list. Defaults are
// the resource ":/data/shortcutkeydata.json"; the user's table is
// "shortcutkey-v2.json" in the data folder.
//
// The list model is reached through its invokable methods (clear, append, get),
// so any list model with those works; the window hands its CObjectListModel.
class CShortCutKeyManage
{
public:
    CShortCutKeyManage() = default;
    ~CShortCutKeyManage();

    // Fills the bindings and the model's rows from the user file and the
    // defaults, and writes the user file when it was missing, unreadable or of
    // another version. False when no row was loaded.
    bool loadShortCutKeys(QAbstractItemModel *model);
    // Same, with the user file at an explicit path.
    bool loadShortCutKeys(QAbstractItemModel *model, const QString &userFilePath);
    // The function id bound to a key press, -1 when none; the held modifiers
    // are the keyboard's live state, else the event's own.
    int getFunctionByKey(const QKeyEvent *event) const;
    int getFunctionByKey(int key, Qt::KeyboardModifiers modifiers) const;
    // Replaces the binding of a function that has one; otherwise nothing.
    void recordShortCutKey(const QString &keyText, const QString &function);
    // Writes the model's rows as the user file; false (logged) when it cannot
    // be written, in which case the previous file stays.
    bool saveShortCutKeys(const QString &filePath, QAbstractItemModel *model) const;

    QString version() const { return m_version; }
    QMap<int, ShortCutKey> bindings() const { return m_bindings; }
    // The user file's path ("shortcutkey-v2.json" in the data folder).
    static QString userFilePath();

    static ShortCutKey parseKeySequence(const QString &text);
    // The id of a function name, -1 for a name outside the table.
    static int getFunctionId(const QString &function);

    // The legacy one-line-per-shortcut file "shortcutkeydata.txt": the key text
    // of the first line for a function number, "" when none or no file.
    static QString readShortCutKeysData(const QString &filePath, int num);
    // Replaces the key text of every line for that function number and writes
    // the file again; false when the file is missing or cannot be written.
    static bool changeShortCutKeysData(const QString &filePath, int num, const QString &keyText);
    static QString legacyFilePath();

private:
    QMap<int, ShortCutKey> m_bindings;
    QString m_version;
};
