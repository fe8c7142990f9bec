/*
 * Gives blocks their common behaviour: reading their JSON, writing themselves into a Scratch
 * project, and finding and running other blocks through the engine. readJson() lends a shared
 * parsed form to parseJsonObject(), so that the head, the maps and their entries need not be read
 * again for each engine. The next block and the reporters are remembered together with the block
 * table they were found in, and looked up again once the engine's table differs. Nested runs go
 * through the engine's run guard, and a refusal for lack of budget is turned into a wait. The
 * remaining virtual methods are neutral defaults for subclasses to override.
 */
#include "blockrunner/blocks/VPBaseBlock.h"

#include "blockrunner/core/Blockrunner.h"
#include "blockrunner/core/ParsedPrograms.h"

#include "framework/IDocument.h"
#include "framework/KVRootObject.h"

#include <QJsonValue>

CVPBaseBlock::CVPBaseBlock(CBlockrunner *engine, QObject *parent)
    : QObject(parent)
    , m_pEngine(engine)
{
}

CVPBaseBlock::~CVPBaseBlock() = default;

void CVPBaseBlock::parseJsonObject(QJsonObject &block)
{
    m_nNextTable = 0; // the next block may change
    // A block of a shared parsed program takes the head read with it.
    const bool shared = m_pParsed && m_pParsed->headRead && block == m_pParsed->json;
    // The shared head is used only while the JSON equals the one it was read from; a block altered
    // before this call has its head read afresh. `own` is a named local so that the reference
    // `head` stays valid on both paths.
    const CBlockHead own = shared ? CBlockHead() : CBlockHead::read(block);
    const CBlockHead &head = shared ? m_pParsed->head : own;
    const quint32 has = head.has;
    // `has` is a bit mask of the keys found. A member whose key is absent keeps its present value,
    // which is the default on a first read.
    if (has & CBlockHead::Id)
        m_strGUID = head.id;
    if (has & CBlockHead::Opcode) {
        m_strOpcode = head.opcode;
        m_bHat = CBlockScheduler::isHatOpcode(m_strOpcode);
    }
    if (has & CBlockHead::Parent)
        m_strParentGUID = head.parent;
    if (has & CBlockHead::Next)
        m_strNextGUID = head.next;
    if (has & CBlockHead::TopLevel)
        m_bTopLevel = head.topLevel;
    // Assigning the parsed map only shares its data. sharedEntries() depends on that sharing to
    // recognise the map, so a deep copy here would send each inputEntry() call down the slower
    // path.
    if (has & CBlockHead::Inputs)
        m_mapInputs = m_pParsed ? m_pParsed->inputs
                                : block.value(QLatin1String("inputs")).toObject().toVariantMap();
    if (has & CBlockHead::Fields)
        m_mapFields = m_pParsed ? m_pParsed->fields
                                : block.value(QLatin1String("fields")).toObject().toVariantMap();
    if (has & CBlockHead::X)
        m_nX = head.x;
    if (has & CBlockHead::Y)
        m_nY = head.y;
    if (has & CBlockHead::HasNote)
        m_bHasNote = head.hasNote;
    if (has & CBlockHead::Note)
        m_strNote = head.note;
    if (has & CBlockHead::NoteMinimized)
        m_bNoteMinimized = head.noteMinimized;
    if (has & CBlockHead::NoteX)
        m_nNoteX = head.noteX;
    if (has & CBlockHead::NoteY)
        m_nNoteY = head.noteY;
    if (has & CBlockHead::NoteWidth)
        m_nNoteWidth = head.noteWidth;
    if (has & CBlockHead::NoteHeight)
        m_nNoteHeight = head.noteHeight;
    if (has & CBlockHead::Disabled)
        m_bDisabled = head.disabled;
    if (has & CBlockHead::Unavailable)
        m_bUnavailable = head.unavailable;
}

const CParsedBlock *CVPBaseBlock::sharedEntries() const
{
    const CParsedBlock *parsed = m_pParsed;
    // Writing to either map detaches it from the parsed form. The entries may then no longer
    // describe this block, so null is answered and inputEntry() reads the block's own map.
    return parsed && parsed->entriesRead && m_mapInputs.isSharedWith(parsed->inputs) &&
                   m_mapFields.isSharedWith(parsed->fields)
               ? parsed
               : nullptr;
}

void CVPBaseBlock::readJson(QJsonObject &block, const CParsedBlock *parsed)
{
    m_pParsed = parsed;
    parseJsonObject(block);
    // The form is borrowed for this one call. Overrides of parseJsonObject() can use inputEntry()
    // on it, but nothing may count on it afterwards.
    m_pParsed = nullptr;
}

void CVPBaseBlock::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                       const QString &trackGuid)
{
    // A block without a run of its own finishes in one step. `value` is left as it was, so callers
    // must look at hasValue first.
    done = true;
    yield = false;
    hasValue = false;
}

void CVPBaseBlock::reset() {}

QString CVPBaseBlock::code(const QString &language)
{
    return QString();
}

bool CVPBaseBlock::usesTimer()
{
    return false;
}

bool CVPBaseBlock::exportable()
{
    return true;
}

void CVPBaseBlock::toScratch(QJsonObject &blocks) {}

void CVPBaseBlock::header(const QString &opcode, QJsonObject &block)
{
    block.insert(QStringLiteral("opcode"), opcode);
    // A link to a block the program does not hold would leave the project
    // pointing at nothing: such links are written as none.
    auto link = [this](const QString &guid) {
        // A default QJsonValue is JSON null. Without an engine no link can be checked, so both
        // links become null then too.
        return guid.isEmpty() || !m_pEngine || !m_pEngine->getBlock(guid) ? QJsonValue()
                                                                          : QJsonValue(guid);
    };
    block.insert(QStringLiteral("next"), link(m_strNextGUID));
    block.insert(QStringLiteral("parent"), link(m_strParentGUID));
    block.insert(QStringLiteral("shadow"), false);
    block.insert(QStringLiteral("topLevel"), m_bTopLevel);
    if (m_bTopLevel) {
        block.insert(QStringLiteral("x"), m_nX);
        block.insert(QStringLiteral("y"), m_nY);
    }
    if (m_bHasNote && m_pEngine) {
        // Block and comment name each other: the block holds the new id, the comment holds the
        // block's GUID as blockId. The comment goes to the engine because it is not part of the
        // block's own object.
        const QString commentId = m_pEngine->generateGUID();
        block.insert(QStringLiteral("comment"), commentId);
        QJsonObject comment{{QStringLiteral("blockId"), m_strGUID},
                            {QStringLiteral("x"), m_nNoteX},
                            {QStringLiteral("y"), m_nNoteY},
                            {QStringLiteral("width"), m_nNoteWidth},
                            {QStringLiteral("height"), m_nNoteHeight},
                            {QStringLiteral("minimized"), m_bNoteMinimized},
                            {QStringLiteral("text"), m_strNote}};
        m_pEngine->addComment(commentId, comment);
    }
}

void CVPBaseBlock::input(QJsonArray &array, const QString &externGuid, bool &exportExtern)
{
    // Set to true only at the end, for a block referred to by its id. Variable and list reporters
    // are written inside the array and need no entry of their own.
    exportExtern = false;
    // The first element is Scratch's input state: 1 for a shadow alone, 3 for a block lying over a
    // shadow. The shadow itself is not appended here.
    if (externGuid.isEmpty()) {
        array.append(1);
        return;
    }
    array.append(3);
    CVPBaseBlock *block = m_pEngine ? m_pEngine->getBlock(externGuid) : nullptr;
    if (!block)
        return;
    const bool isVariable = block->opcode() == QLatin1String("data_value");
    const bool isList = block->opcode() == QLatin1String("list_value");
    if (isVariable || isList) {
        const QString name =
            block->fields().value(isVariable ? QStringLiteral("VARIABLE") : QStringLiteral("LIST"))
                .toMap()
                .value(QStringLiteral("value"))
                .toString();
        QString id;
        if (IDocument *doc = m_pEngine->getBelongDocument()) {
            CKVRootObject *owner = m_pEngine->getRootObj();
            id = doc->getVarOrListId(owner ? owner->getObjectGUID() : QString(), name, isList);
        }
        // Scratch's compact form, 12 for a variable and 13 for a list: a reporter of the variable
        // score turns the array into [3, [12, "score", id]]. The id stays empty when the engine
        // has no document.
        array.append(QJsonArray{isVariable ? 12 : 13, name, id});
        return;
    }
    array.append(externGuid);
    exportExtern = true;
}

void CVPBaseBlock::placeholder(QJsonObject &blocks)
{
    QJsonObject block;
    // A wait of 0 seconds stands in for the block. It is stored under the block's own GUID, so
    // links from its neighbours still find it and the script stays connected.
    header(QStringLiteral("control_wait"), block);
    block.insert(QStringLiteral("inputs"),
                 QJsonObject{{QStringLiteral("DURATION"),
                              QJsonArray{1, QJsonArray{5, QStringLiteral("0")}}}});
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);
}

void CVPBaseBlock::toScratchAsPlaceholder(QJsonObject &blocks)
{
    placeholder(blocks);
    if (m_pEngine)
        m_pEngine->walk().exportBlock(m_strNextGUID, blocks);
}

CVPBaseBlock *CVPBaseBlock::findNextBlock()
{
    if (!m_pEngine)
        return nullptr;
    // A null result is remembered as well, so a script's last block costs one lookup per table.
    // Code that changes m_strNextGUID must reset m_nNextTable, as parseJsonObject() does, or the
    // old block is still answered.
    if (m_nNextTable != m_pEngine->blockTable()) {
        m_pNextBlock = m_pEngine->getBlock(m_strNextGUID);
        m_nNextTable = m_pEngine->blockTable();
    }
    return m_pNextBlock;
}

bool CVPBaseBlock::quickNumber(double &number, bool &whole, int depth, int &runs,
                               const QString &trackGuid)
{
    return false;
}

bool CVPBaseBlock::quickTruth(bool &truth, int depth, int &runs, const QString &trackGuid)
{
    return false;
}

bool CVPBaseBlock::quickText(QString &text, int depth, int &runs, const QString &trackGuid)
{
    return false;
}

bool CVPBaseBlock::layOutArithmetic(CQuickArithmetic &tree)
{
    // One such block in a tree makes CQuickArithmetic::build() fail, and the whole tree is then
    // run block by block.
    return false;
}

bool CVPBaseBlock::isDisabled()
{
    return m_bDisabled;
}

bool CVPBaseBlock::isUnavailable()
{
    return m_bUnavailable;
}

void CVPBaseBlock::stop() {}

QString CVPBaseBlock::variantToColorName(const QVariant &value)
{
    if (value.type() == QVariant::String)
        return value.toString();
    // The low 24 bits are read as red, green and blue, each padded to two hex digits: 255 gives
    // #0000ff and 16711680 gives #ff0000. Higher bits are dropped, and a value that does not
    // convert counts as 0, black.
    const quint64 n = value.toULongLong();
    return QStringLiteral("#%1%2%3")
        .arg(uint((n >> 16) & 0xff), 2, 16, QLatin1Char('0'))
        .arg(uint((n >> 8) & 0xff), 2, 16, QLatin1Char('0'))
        .arg(uint(n & 0xff), 2, 16, QLatin1Char('0'));
}

bool CVPBaseBlock::inputEntry(const QString &name, InputEntry key, QVariant &entry) const
{
    const bool value = key == InputEntry::Value;
    if (const CParsedBlock *parsed = sharedEntries()) {
        const CParsedEntry *found = CParsedEntry::find(parsed->inputEntries, name);
        // On false `entry` is left untouched, here and below, so a caller may set its default
        // beforehand.
        if (!found || !(value ? found->hasValue : found->hasExtern))
            return false;
        entry = value ? found->value : found->external;
        return true;
    }
    const auto it = m_mapInputs.constFind(name);
    if (it == m_mapInputs.constEnd())
        return false;
    // Declared outside the call because `input` is a reference that may refer to it.
    QVariantMap converted;
    const QVariantMap &input = CVPInput::mapOf(it.value(), converted);
    const auto found = input.constFind(value ? QStringLiteral("value") : QStringLiteral("extern"));
    if (found == input.constEnd())
        return false;
    entry = found.value();
    return true;
}

bool CVPBaseBlock::runSubBlock(const QString &guid, bool &done, bool &yield, bool &hasValue,
                               QVariant &value, const QString &trackGuid)
{
    // Cleared first, so that a refused run leaves no result of an earlier one behind.
    done = false;
    yield = false;
    hasValue = false;
    value = QVariant();
    if (!m_pEngine)
        return false;
    CVPBaseBlock *block = m_pEngine->getBlock(guid);
    if (!block)
        return false;
    // runNested() refuses for a spent budget, for too deep nesting and for a block already
    // running. With budget left, the last two answer false; with none left, the answer is true
    // with done false and yield true, and the caller tries again.
    return m_pEngine->runs().runNested(block, done, yield, hasValue, value, trackGuid) ||
           waitForRuns(done, yield);
}

bool CVPBaseBlock::waitForRuns(bool &done, bool &yield) const
{
    // The engine is not checked here, so callers must have one: runSubBlock() returns early
    // without it, and runReporter() gets here only with a block, which reporterOf() never answers
    // without an engine.
    if (!m_pEngine->runs().budgetSpent())
        return false;
    done = false;
    yield = true;
    return true;
}

bool CVPBaseBlock::runReporter(CVPInput &input, bool &done, bool &yield, bool &hasValue,
                               QVariant &value, const QString &trackGuid)
{
    done = false;
    yield = false;
    hasValue = false;
    value = QVariant();
    CVPBaseBlock *block = reporterOf(input);
    // An input without a reporter answers false before the budget is asked, so its caller never
    // waits for a block that does not exist.
    return block && (m_pEngine->runs().runNested(block, done, yield, hasValue, value, trackGuid) ||
                     waitForRuns(done, yield));
}

CVPBaseBlock *CVPBaseBlock::findReporter(CVPInput &input)
{
    if (!m_pEngine)
        return nullptr;
    // The result is kept in the input, so each input remembers its own reporter, null included. A
    // changed `reporter` id is noticed only once reporterTable differs from the engine's table.
    if (input.reporterTable != m_pEngine->blockTable()) {
        input.reporterBlock = m_pEngine->getBlock(input.reporter);
        input.reporterTable = m_pEngine->blockTable();
    }
    return input.reporterBlock;
}
