// The shortcut table the settings page edits: what the header bars show, the
// check of a new key, recording and saving.

#include "canvas/KeyCommandController.h"

#include "canvas/KeyCommandHost.h"
#include "ui/ObjectListModel.h"
#include "util/KVTranslator.h"
#include "util/ShortCutKeyManage.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonParseError>

namespace shortcuttext {

// Texts the settings page may not bind: fixed keys of the editor.
const QStringList &reservedKeyTexts()
{
    // The list is built on the first call and shared afterwards. judgmentRepetition compares whole
    // strings, so an entry must use the spelling updateShortcutDisplay produces, with Shift before
    // Ctrl, or it would never match.
    static const QStringList texts = {
        QStringLiteral("Ctrl+T"), QStringLiteral("Ctrl+M"), QStringLiteral("Ctrl+L"),
        QStringLiteral("Ctrl+U"), QStringLiteral("Ctrl+E"), QStringLiteral("Ctrl+G"),
        QStringLiteral("Ctrl+W"), QStringLiteral("Ctrl+B"), QStringLiteral("Shift+Ctrl+G"),
        QStringLiteral("Shift+Ctrl+N"),
    };
    return texts;
}

// The digit on the same key of a US layout for the shifted symbols.
QChar digitOfShiftedSymbol(int key)
{
    // The asterisk is left out because the keypad has one too; updateShortcutDisplay tells the two
    // apart by the keypad modifier and adds the 8 itself.
    switch (key) {
    case Qt::Key_Exclam: return QLatin1Char('1');
    case Qt::Key_At: return QLatin1Char('2');
    case Qt::Key_NumberSign: return QLatin1Char('3');
    case Qt::Key_Dollar: return QLatin1Char('4');
    case Qt::Key_Percent: return QLatin1Char('5');
    case Qt::Key_AsciiCircum: return QLatin1Char('6');
    case Qt::Key_Ampersand: return QLatin1Char('7');
    case Qt::Key_ParenLeft: return QLatin1Char('9');
    case Qt::Key_ParenRight: return QLatin1Char('0');
    default: return QChar();
    }
}

// The unshifted character of a shifted punctuation key; null for others.
QChar unshiftedCharacter(int key)
{
    // Plus is missing for the same reason as the asterisk above: its text depends on the keypad
    // modifier, which this function is not given.
    switch (key) {
    case Qt::Key_QuoteDbl: return QLatin1Char('\'');
    case Qt::Key_Colon: return QLatin1Char(';');
    case Qt::Key_Less: return QLatin1Char(',');
    case Qt::Key_Greater: return QLatin1Char('.');
    case Qt::Key_Question: return QLatin1Char('/');
    case Qt::Key_Underscore: return QLatin1Char('-');
    case Qt::Key_BraceLeft: return QLatin1Char('[');
    case Qt::Key_BraceRight: return QLatin1Char(']');
    default: return QChar();
    }
}

// True for keys whose Qt code equals the code of the character they print, which is what lets
// updateShortcutDisplay turn the key straight into a QChar.
bool isPlainCharacterKey(int key)
{
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
        return true;
    switch (key) {
    case Qt::Key_Apostrophe:
    case Qt::Key_Comma:
    case Qt::Key_Minus:
    case Qt::Key_Period:
    case Qt::Key_Slash:
    case Qt::Key_Semicolon:
    case Qt::Key_Equal:
    case Qt::Key_BracketLeft:
    case Qt::Key_BracketRight:
        return true;
    default:
        return false;
    }
}

} // namespace shortcuttext

using namespace shortcuttext;

CShortCutKeyManage *CKeyCommandController::shortCutKeys() const
{
    return m_shortCutKeys.get();
}

void CKeyCommandController::loadShortCutKeys(CObjectListModel *model)
{
    // Only the pointer is kept, so the list has to outlive its use here. Looking up, checking,
    // recording and saving all work on it.
    m_shortcutModel = model;
    m_shortCutKeys->loadShortCutKeys(model);
}

CObjectListModel *CKeyCommandController::shortcutListModel() const
{
    return m_shortcutModel;
}

QString CKeyCommandController::getShortCutKeyData(const QString &function) const
{
    CObjectListModel *model = m_shortcutModel;
    QString key;
    bool found = false;
    // The scan does not stop at a match, so the last row with this function wins. A row whose key
    // is empty still returns the brackets; only a missing row or a missing list gives the empty
    // string.
    for (int row = 0; model && row < model->rowCount(); ++row) {
        const QVariantMap entry = model->get(row);
        if (entry.value(QStringLiteral("function")).toString() == function) {
            key = entry.value(QStringLiteral("key")).toString();
            found = true;
        }
    }
    return found ? QStringLiteral(" ( ") + key + QStringLiteral(" )") : QString();
}

bool CKeyCommandController::checkShortcutExist(const QString &keytext) const
{
    CObjectListModel *model = m_shortcutModel;
    for (int row = 0; model && row < model->rowCount(); ++row) {
        // The match is exact and case-sensitive. The row being edited is not exempt, so entering
        // the key it already has counts as taken.
        if (model->get(row, QStringLiteral("key")).toString() == keytext)
            return true;
    }
    return false;
}

int CKeyCommandController::judgmentRepetition(const QString &keytext)
{
    // The table is checked before the fixed keys, and neither check changes anything; recording a
    // key is a separate call.
    if (!checkShortcutExist(keytext) && !reservedKeyTexts().contains(keytext))
        return 0;
    m_host->showInformationBox(CKVTranslator::GetInstance()->getString(
        QStringLiteral("IDS_MSGBOX_WARN_NOTE"), QStringLiteral("The key has already been used.")));
    return 1;
}

QString CKeyCommandController::updateShortcutDisplay(int key, int modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    const bool keypad = modifiers & Qt::KeypadModifier;
    // Prefixes are put in front from the inside out, so the order is Alt, Shift, Ctrl whatever was
    // pressed first. One fixed order is needed because keys are compared as text.
    const auto withPrefixes = [&](const QString &base) {
        QString text = QStringLiteral("Ctrl+") + base;
        if (shift)
            text.prepend(QStringLiteral("Shift+"));
        if (alt)
            text.prepend(QStringLiteral("Alt+"));
        return text;
    };

    // Function keys are the one group accepted without Ctrl. Key_F5 with Shift and Ctrl gives
    // number 5 and the text "Shift+Ctrl+F5".
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        QString text = QStringLiteral("F") + QString::number(key - Qt::Key_F1 + 1);
        if (ctrl)
            text.prepend(QStringLiteral("Ctrl+"));
        if (shift)
            text.prepend(QStringLiteral("Shift+"));
        if (alt)
            text.prepend(QStringLiteral("Alt+"));
        return text;
    }
    if (!ctrl)
        return QString();
    if (isPlainCharacterKey(key))
        return withPrefixes(QChar(key));
    // With Shift held, Qt reports the symbol and not the key's base character: Ctrl+Shift+/
    // arrives as Key_Question and becomes "Shift+Ctrl+/".
    if (const QChar base = unshiftedCharacter(key); !base.isNull())
        return withPrefixes(base);
    // The keypad plus is a key of its own and keeps its sign; on the main block it is the shifted
    // equals key, so Ctrl+Shift+= gives "Shift+Ctrl+=".
    if (key == Qt::Key_Plus)
        return withPrefixes(keypad ? QStringLiteral("+") : QStringLiteral("="));
    // This has to come before the digit step, which would turn the keypad asterisk into an 8.
    if (key == Qt::Key_Asterisk && keypad)
        return withPrefixes(QStringLiteral("*"));
    QChar digit = digitOfShiftedSymbol(key);
    if (key == Qt::Key_Asterisk)
        digit = QLatin1Char('8');
    if (!digit.isNull()) {
        // Shift is written without testing its flag, because on a US layout these symbols need it.
        // Key_At with Ctrl and Alt gives "Alt+Shift+Ctrl+2".
        const QString text = QStringLiteral("Shift+Ctrl+") + digit;
        return alt ? QStringLiteral("Alt+") + text : text;
    }
    return QString();
}

void CKeyCommandController::recordShortCutKey(int textnum, const QString &keytext)
{
    CObjectListModel *model = m_shortcutModel;
    // Without a list or with a row out of range nothing changes and nothing is saved.
    if (!model || textnum < 0 || textnum >= model->rowCount())
        return;
    // The whole row is read and only its key replaced, so the row handed back keeps its other
    // fields. Duplicates are not looked for here; judgmentRepetition does that.
    QVariantMap row = model->get(textnum);
    row.insert(QStringLiteral("key"), keytext);
    model->modifyItem(textnum, row);
    // The manager is told by function name, not by row number. The list has to be changed first,
    // since the save that follows writes from the list.
    m_shortCutKeys->recordShortCutKey(keytext, row.value(QStringLiteral("function")).toString());
    saveShortCutKeysData();
}

void CKeyCommandController::saveShortCutKeysData()
{
    m_shortCutKeys->saveShortCutKeys(CShortCutKeyManage::userFilePath(), m_shortcutModel);
}

QString CKeyCommandController::readShortCutKeysData(int num)
{
    const QString path = CShortCutKeyManage::legacyFilePath();
    // A missing file gives the same empty string as a blank entry would, so callers cannot tell
    // the two apart by the result.
    if (!QFileInfo::exists(path)) {
        qDebug() << "not exist shortcutkeydata.txt";
        return QString();
    }
    return CShortCutKeyManage::readShortCutKeysData(path, num);
}

void CKeyCommandController::changeShortCutKeysData(int textnum, const QString &keytext)
{
    const QString path = CShortCutKeyManage::legacyFilePath();
    if (!QFileInfo::exists(path)) {
        qDebug() << "not exist shortcutkeydata.txt";
        return;
    }
    CShortCutKeyManage::changeShortCutKeysData(path, textnum, keytext);
}

QJsonDocument CKeyCommandController::readJson(const QString &strJson)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(strJson.toUtf8(), &error);
    // Malformed text ends in a null document, which callers can test with isNull().
    if (error.error != QJsonParseError::NoError) {
        qDebug() << "json error:" << error.error;
        return QJsonDocument();
    }
    return document;
}
