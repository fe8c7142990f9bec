/*
 * Backs the QML formula panels and the math editor dialog: it mirrors the selected object's type
 * and text, hands out palette lists built once in the constructor, and moves MathML between the
 * bound editor item, files and the host. The selected type, set by updateFromObject and by
 * controlInit, decides what the list getters and the click handlers answer. An editor session
 * starts with controlInit, goes on with palette clicks or an import, and ends in createContent or
 * saveContent, which read the item's text before letting the item go. Host and item may each be
 * null, so the calls on them are guarded.
 */
#include "objects/edu/KVEduController.h"

#include "objects/edu/EduFormulaHost.h"
#include "objects/edu/EduObjectController.h"
#include "objects/edu/FormulaPalettes.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <fmlcore/QFormulatorEditItem.h>
#include <framework/KVRootObject.h>
#include <hutils/hutils.h>

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QMetaObject>
#include <QTextCodec>
#include <QTextStream>

// The same text as CEqscribes::kDefaultFormula, so the dialog and a new object start alike. It is
// read with fromLatin1 and must stay plain ASCII.
const char CKVEduController::kDefaultFormula[] =
    "<math display = 'block'><mrow><msup><mi>a</mi><mn>2</mn></msup><mo>=</mo><msup><mi>b</mi><mn>2</mn></msup>"
    "<mo>+</mo><msup><mi>c</mi><mn>2</mn></msup></mrow></math>";

namespace {

// Palette labels live in the language files: looked up with an empty default.
QString paletteLabel(const QString &key)
{
    return CKVTranslator::GetInstance()->getString(key, QString());
}

// doButtonClicked reads the "content" key back out of this map, so the key must be the same in
// both places.
QVariantMap paletteButton(const QString &label, const QString &icon, const QString &content)
{
    return {{QStringLiteral("label"), label}, {QStringLiteral("icon"), icon}, {QStringLiteral("content"), content}};
}

} // namespace

// Labels are translated here and stored; the lists are not rebuilt afterwards.
CKVEduController::CKVEduController(QObject *parent)
    : QObject(parent)
{
    QFormulatorItem::initFormulatorCore();
    StartUpFDE(FmlDrawEngine_QPainter);

    const QString skin = CKVAppSetting::GetInstance()->getCommonSkinPath();
    const QString chemistryFolder = skin + QStringLiteral("items/chemistryformula/");
    for (const FormulaPalettes::ChemistryButton &row : FormulaPalettes::chemistryFormulaButtons())
        m_chemistryButtons.append(paletteButton(paletteLabel(QString::fromLatin1(row.labelKey)), chemistryFolder + QString::fromLatin1(row.iconFile),
                                         QString::fromUtf8(row.content)));

    const QString mathFolder = skin + QStringLiteral("items/eqscribe/");
    for (int group = 0; group < FormulaPalettes::kMathGroupCount; ++group) {
        // Label keys and contents count groups from 0 but the image files count from 1: group 0
        // takes IDS_MATH_FORMULA_SYMBOL_GROUP_0, content "0" and image_math_1_nor.svg.
        QVariantMap entry = paletteButton(
            paletteLabel(QStringLiteral("IDS_MATH_FORMULA_SYMBOL_GROUP_%1").arg(group)), mathFolder + QStringLiteral("image_math_%1_nor.svg").arg(group + 1), QString::number(group));
        entry.insert(QStringLiteral("iconactive"),
                     QString(mathFolder + QStringLiteral("image_math_%1.svg").arg(group + 1)));
        m_symbolGroups.append(entry);

        QVariantList symbols;
        for (const FormulaPalettes::MathSymbol &symbol : FormulaPalettes::mathSymbols(group))
            symbols.append(paletteButton(paletteLabel(QStringLiteral("IDS_MATH_FORMULA_SYMBOL_") + symbol.itemId),
                                         mathFolder + QStringLiteral("subbtn/%1.svg").arg(symbol.itemId), symbol.content));
        // Appended once per group, so an index into m_symbolGroups also finds that group's symbols
        // here; getSubButtonList relies on it.
        m_symbolLists.append(symbols);
    }
}

CKVEduController::~CKVEduController() = default;

void CKVEduController::setHost(IEduFormulaHost *host)
{
    // A plain pointer that does not clear itself as m_item does, hence the call with null before
    // the host is destroyed.
    m_host = host;
}

// ---- the selected object ----

void CKVEduController::updateFromObject(int objectType, const QVariantMap &firstSetting, CKVRootObject *object)
{
    const QString id = firstSetting.value(QStringLiteral("id")).toString();
    if (objectType == kChemistryObjectType) {
        m_selectedType = ChemistryFormula;
        // Only a row with the expected id replaces the text; with another id, or an empty map, the
        // earlier text stays.
        if (id == QLatin1String("idChemicalFormulaString")) {
            m_chemistryText = firstSetting.value(QStringLiteral("value")).toString();
            emit chemistryFormulaStringChanged();
        }
    } else if (objectType == kMathObjectType) {
        m_selectedType = MathFormula;
        if (id == QLatin1String("idEqscribeString"))
            m_mathText = firstSetting.value(QStringLiteral("value")).toString();
    } else {
        m_selectedType = NoFormula;
        // Dropping the object empties the key below, so selectedObject answers null for objects
        // that are not formulas.
        object = nullptr;
    }
    m_objectKey = object ? object->getObjectKey() : QString();
    // Type and key are already set, so a handler that reads the properties back gets the new
    // selection. The signals also go out when the type is unchanged, as when one math object
    // follows another.
    emit selectedEduObjectTypeChanged();
    emit buttonListChanged();
    if (m_selectedType == MathFormula)
        emit subButtonListChanged();
}

CKVRootObject *CKVEduController::selectedObject() const
{
    // Looked up afresh on each call; callers should not keep the pointer past their own use.
    return m_host && !m_objectKey.isEmpty() ? m_host->findObjectByKey(m_objectKey) : nullptr;
}

// ---- properties ----

void CKVEduController::setChemistryFormulaString(const QString &text)
{
    if (m_host)
        m_host->setEduObjValue(QStringLiteral("idChemicalFormulaString"), text, QStringLiteral("eduobj"));
}

QVariantList CKVEduController::getButtonList() const
{
    // One property serves both panels: chemistry entries carry text to insert, math entries are
    // groups whose content is only the group number.
    switch (m_selectedType) {
    case ChemistryFormula:
        return m_chemistryButtons;
    case MathFormula:
        return m_symbolGroups;
    default:
        return {};
    }
}

QVariantList CKVEduController::getSubButtonList() const
{
    // setButtonIndex stores whatever it is given, so the range is checked here: an index of -1, or
    // one past the last group, gives an empty list.
    if (m_selectedType != MathFormula || m_buttonIndex < 0 || m_buttonIndex >= m_symbolLists.size())
        return {};
    return m_symbolLists.at(m_buttonIndex);
}

void CKVEduController::setButtonIndex(int index)
{
    if (index == m_buttonIndex)
        return;
    m_buttonIndex = index;
    emit buttonIndexChanged();
    if (m_selectedType == MathFormula)
        emit subButtonListChanged();
}

bool CKVEduController::isModified() const
{
    return m_item && m_item->property("modified").toBool();
}

// ---- palettes ----

void CKVEduController::doButtonClicked(int nIndex)
{
    // The controller does not edit the chemistry text itself; it emits the content and leaves the
    // insertion to the receiver of insertContent.
    if (m_selectedType != ChemistryFormula || nIndex < 0 || nIndex >= m_chemistryButtons.size())
        return;
    emit insertContent(m_chemistryButtons.at(nIndex).toMap().value(QStringLiteral("content")).toString());
}

// A content the formula library refuses (a limit, an unknown command) changes
// nothing.
void CKVEduController::doSubButtonClicked(const QString &strContent)
{
    if (m_selectedType != MathFormula || !m_item)
        return;
    // Both kinds of palette entry arrive as one string: characters are unwrapped by characterOf
    // and inserted as plain text, the rest go on unchanged as nodes.
    if (FormulaPalettes::isCharacter(strContent))
        insertIntoItem("insertSimpleText", FormulaPalettes::characterOf(strContent));
    else
        insertIntoItem("insertNewNode", strContent);
}

// ---- the editor item ----

void CKVEduController::controlInit(QObject *pObject, bool bCreating)
{
    // An object of another class casts to null, and bindItem then lets go of the item bound
    // before.
    bindItem(qobject_cast<QFormulatorEditItem *>(pObject));
    if (m_item) {
        if (bCreating) {
            setItemText(QString::fromLatin1(kDefaultFormula));
        } else if (CKVRootObject *object = selectedObject()) {
            QByteArray buffer;
            QDataStream stream(&buffer, QIODevice::ReadWrite);
            if (object->GetSpecialProperty(kMathMLProperty, stream)) {
                // GetSpecialProperty has written into this same stream and left the buffer at its
                // end; without the seek the read below would find nothing.
                stream.device()->seek(0);
                QString mathml;
                stream >> mathml;
                // saveContent compares the item's text with this value to decide whether anything
                // changed.
                m_mathText = mathml;
                setItemText(mathml);
            }
        }
        callItem("editSelectAll");
        // Comes after the text is set, so that loading it is not left behind as a user's edit or
        // an undo step.
        markItemLoaded();
    }
    // A new formula has no selected math object behind it, yet getSubButtonList and
    // doSubButtonClicked work only for this type, so it is set whatever was selected.
    m_selectedType = MathFormula;
    emit selectedEduObjectTypeChanged();
    emit buttonListChanged();
    emit subButtonListChanged();
}

void CKVEduController::createContent()
{
    if (!m_item)
        return;
    // The text must be read before releaseItem, since itemText answers an empty string once no
    // item is bound.
    if (m_host)
        m_host->insertFormulaObject(CEduObjectController::settingJson(QStringLiteral("idEqscribeString"), itemText()));
    releaseItem();
}

void CKVEduController::saveContent()
{
    if (!m_item)
        return;
    const QString text = itemText();
    // Closing the editor without an edit sends nothing to the object; the item is released either
    // way, so a second call returns at the top.
    if (text != m_mathText) {
        m_mathText = text;
        if (m_host)
            m_host->setEduObjValue(QStringLiteral("idEqscribeString"), m_mathText, QStringLiteral("eduobj"));
    }
    releaseItem();
}

void CKVEduController::doClear()
{
    callItem("Clear");
}

void CKVEduController::doCopy()
{
    callItem("editCopy");
}

void CKVEduController::doPaste()
{
    callItem("editPaste");
}

// Passes the item's own copy signal on to QML; doCopy goes the other way, from QML to the item.
void CKVEduController::onDoCopy()
{
    emit copyEvent();
}

void CKVEduController::onDoPaste()
{
    emit pasteEvent();
}

// ---- files ----

void CKVEduController::setImportFile(const QString &strFilePath)
{
    if (!m_item)
        return;
    QFile file(strFilePath);
    if (!file.open(QIODevice::ReadOnly)) {
        tellUser("IDS_MATH_FORMULA_IMPORT_FAILED", "The formula file could not be read.",
                 strFilePath + QStringLiteral(": ") + file.errorString());
        return;
    }
    // The limit is inclusive: 12 582 912 bytes still pass, one more is refused before anything is
    // read.
    if (file.size() > kMaxImportBytes) {
        tellUser("IDS_MATH_FORMULA_IMPORT_TOO_LARGE", "The formula file is too large to import.", strFilePath);
        return;
    }
    // The read is bounded as well, because the file can grow after the size check.
    const QByteArray bytes = file.read(kMaxImportBytes + 1);
    file.close();
    // Bytes that are not UTF-8 become replacement characters; the editor shows
    // what it cannot read as an error formula that keeps the text.
    const QString mathml = QTextCodec::codecForName("UTF-8")->toUnicode(bytes);
    // The import starts a fresh undo history and counts as unmodified, but m_mathText is left
    // alone, so saveContent still sees a differing text as a change.
    callItem("Clear");
    setItemText(mathml);
    markItemLoaded();
}

void CKVEduController::setExportFile(const QString &strFilePath)
{
    QFile file(strFilePath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        tellUser("IDS_MATH_FORMULA_EXPORT_FAILED", "The formula could not be saved to this file.",
                 strFilePath + QStringLiteral(": ") + file.errorString());
        return;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    out << m_mathText;
    // Both buffers are emptied before the checks below, since a full disk may show only when the
    // bytes are really written.
    out.flush();
    file.close();
    if (out.status() != QTextStream::Ok || file.error() != QFileDevice::NoError)
        tellUser("IDS_MATH_FORMULA_EXPORT_FAILED", "The formula could not be saved to this file.",
                 strFilePath + QStringLiteral(": ") + file.errorString());
}

// ---- helpers ----

void CKVEduController::bindItem(QFormulatorEditItem *item)
{
    // Binding the same item again keeps its connections; a different one first cuts the old
    // item's, so its copy and paste no longer arrive here.
    if (m_item && m_item != item)
        releaseItem();
    m_item = item;
    if (!item)
        return;
    // Unique: the dialog binds again each time it shows.
    connect(item, &QFormulatorEditItem::copyEvent, this, &CKVEduController::onDoCopy, Qt::UniqueConnection);
    connect(item, &QFormulatorEditItem::pasteEvent, this, &CKVEduController::onDoPaste, Qt::UniqueConnection);
}

void CKVEduController::releaseItem()
{
    if (m_item) {
        disconnect(m_item, &QFormulatorEditItem::copyEvent, this, &CKVEduController::onDoCopy);
        disconnect(m_item, &QFormulatorEditItem::pasteEvent, this, &CKVEduController::onDoPaste);
    }
    m_item = nullptr;
}

// The item's operations go by name through its meta-object, as QML calls
// them, so the most derived declaration answers.
bool CKVEduController::insertIntoItem(const char *method, const QString &text)
{
    // True needs three things: a bound item, a method of this name and signature found by
    // invokeMethod, and its own answer of true. The direct connection is required, as a queued
    // call cannot return a value.
    bool done = false;
    return m_item
           && QMetaObject::invokeMethod(m_item, method, Qt::DirectConnection, Q_RETURN_ARG(bool, done),
                                        Q_ARG(QString, text))
           && done;
}

void CKVEduController::setItemText(const QString &mathml)
{
    if (m_item)
        QMetaObject::invokeMethod(m_item, "setText", Qt::DirectConnection, Q_ARG(QString, mathml));
}

// What the item shows now is its clean state, with no history to undo.
void CKVEduController::markItemLoaded()
{
    if (!m_item)
        return;
    QMetaObject::invokeMethod(m_item, "setModified", Qt::DirectConnection, Q_ARG(bool, false));
    callItem("clearUndoRedo");
}

void CKVEduController::callItem(const char *method)
{
    if (m_item)
        QMetaObject::invokeMethod(m_item, method, Qt::DirectConnection);
}

QString CKVEduController::itemText() const
{
    QString text;
    if (m_item)
        QMetaObject::invokeMethod(m_item, "text", Qt::DirectConnection, Q_RETURN_ARG(QString, text));
    return text;
}

void CKVEduController::tellUser(const char *key, const char *english, const QString &detail)
{
    // The log gets the English text with the detail, such as the path and system error; the user
    // sees the translated text alone.
    writeLog(QStringLiteral("CKVEduController: %1 %2").arg(QString::fromLatin1(english), detail));
    const QString text = CKVTranslator::GetInstance()->getString(QString::fromLatin1(key), QString::fromLatin1(english));
    emit notice(text);
    // With no editor open nobody shows the notice: the window does.
    if (!m_item && m_host)
        m_host->showToast(text);
}
