// The engine object: construction, binding, loading a program, identifiers and
// run status.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/core/BlockrunnerPrivate.h"
#include "blockrunner/core/ParsedPrograms.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockClock.h"
#include "blockrunner/core/FrameMoves.h"
#include "blockrunner/core/SceneRelay.h"

#include <QMetaMethod>
#include "blockrunner/core/VPChatDialogWidget.h"
#include "blockrunner/core/VPResponseWidgets.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QPair>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <cmath>
#include <utility>

namespace {

// The engines alive in the process (GUI thread).
QList<CBlockrunner *> &liveEngines()
{
    static QList<CBlockrunner *> engines;
    return engines;
}

// The scene's input every engine hears; a page's engine hears its sounds too.
void linkScene(CBlockrunner *engine, IKvPage *page, bool all, bool on)
{
    CSceneRelay::link(page ? page->getScene() : nullptr, engine, all, on);
}

void linkDocument(CBlockrunner *engine, IDocument *doc, bool on)
{
    CSceneRelay::linkDocument(doc ? doc->getNotifier() : nullptr, engine, on);
}

} // namespace

CBlockrunner *CBlockrunnerPrivate::liveEngineOf(CKVRootObject *owner, IKvPage *page)
{
    for (CBlockrunner *engine : qAsConst(liveEngines())) {
        if (!engine->isPageEngine() && engine->getRootObj() == owner &&
            engine->getBelongPage() == page)
            return engine;
    }
    return nullptr;
}

CBlockrunner::CBlockrunner(CKVRootObject *object, QObject *parent)
    : QObject(parent)
    , m_pRootObject(object)
    , d(std::make_unique<CBlockrunnerPrivate>(*this))
    , m_scheduler(*d, this)
{
    CBlockrunnerPrivate::init(*this);
}

CBlockrunner::CBlockrunner(IKvPage *page, QObject *)
    : QObject(nullptr)
    , m_bPageEngine(true)
    , m_pPage(page)
    , d(std::make_unique<CBlockrunnerPrivate>(*this))
    , m_scheduler(*d, this)
{
    CBlockrunnerPrivate::init(*this);
    if (!page)
        return;
    linkScene(this, page, true, true);
    if (IDocument *doc = page->getDocument()) {
        if (doc->getNotifier()) {
            linkDocument(this, doc, true);
            d->documentConnected = true;
        }
        // The page's document is the engine's: names and values resolve through it.
        m_pDocument = doc;
    }
}

CBlockrunner::~CBlockrunner()
{
    CFrameMoves::forget(this);
    liveEngines().removeAll(this);
    ++s_enginesChanged;
    CBlockrunnerPrivate::releasePageItems(*this);
    m_scheduler.clear();
    qDeleteAll(m_blocks.takeAll());
    qDeleteAll(d->deadBlocks);
    d->deadBlocks.clear();
}

// Both may be called while the toolkit holds its connection lock: they keep
// the count or note that the receivers are to be counted again. Each made
// connection is told once, so the count (none when the engine is made) goes
// on by one; a disconnection may take several, and asks for a count. An
// engine only ever connected to (a clone's) is never counted: asking the
// toolkit costs more than a block's run. The engine's own handler is no
// receiver: it hears every command first, without a connection (see
// doSendCommand).
void CBlockrunner::connectNotify(const QMetaMethod &signal)
{
    if (!m_bCountReceivers && signal == QMetaMethod::fromSignal(&CBlockrunner::sendCommand))
        ++m_nCommandReceivers;
}

void CBlockrunner::disconnectNotify(const QMetaMethod &signal)
{
    // An invalid method stands for a disconnection of everything.
    if (!signal.isValid() || signal == QMetaMethod::fromSignal(&CBlockrunner::sendCommand))
        m_bCountReceivers = true;
}

bool CBlockrunner::countCommandReceivers() const
{
    m_nCommandReceivers = receivers(SIGNAL(sendCommand(QVariantMap)));
    m_bCountReceivers = false;
    return m_nCommandReceivers > 0;
}

namespace {

// Blocks that take something of the world when they are made (the mouse-down
// reporter the press it is to ignore, the timer reporters the document's
// timer) are made with their program, as the rest used to be.
bool madeWithProgram(const QString &opcode)
{
    return opcode == QLatin1String("sensing_mousedown") ||
           opcode.startsWith(QLatin1String("sensing_timer"));
}

// A block of a shared parsed program, made when first found.
CVPBaseBlock *makeParsedBlock(void *engine, const CParsedBlock &parsed)
{
    QJsonObject json = parsed.json;
    const QString opcode = parsed.headRead ? parsed.head.opcode
                                           : json.value(QLatin1String("opcode")).toString();
    CVPBaseBlock *block =
        BlockFactory::createBlock(opcode, static_cast<CBlockrunner *>(engine), nullptr);
    if (block)
        block->readJson(json, &parsed);
    return block;
}

} // namespace

void CBlockrunnerPrivate::init(CBlockrunner &e)
{
    e.m_blocks.setMaker(&makeParsedBlock, &e);
    liveEngines().append(&e);
    ++CBlockrunner::s_enginesChanged;
    e.m_variables.setPage(e.m_pPage);
    QObject::connect(e.m_scheduler.timer(), &QTimer::timeout, &e, &CBlockrunner::onRunningTimeout);
}

void CBlockrunner::setBelongPage(IKvPage *page)
{
    if (page == m_pPage)
        return;
    settleMove();
    if (m_pPage) {
        m_scheduler.unregisterReceivers(m_pPage);
        CBlockrunnerPrivate::releasePageItems(*this);
        linkScene(this, m_pPage, false, false);
        linkDocument(this, m_pPage->getDocument(), false);
    }
    m_pPage = page;
    m_variables.setPage(page);
    ++s_enginesChanged;
    if (!page)
        return;
    linkScene(this, page, false, true);
    if (IDocument *doc = page->getDocument()) {
        m_pDocument = doc;
        linkDocument(this, doc, true);
    }
}

void CBlockrunner::setBelongDocument(IDocument *document)
{
    if (d->documentConnected || !document)
        return;
    linkDocument(this, document, true);
    d->documentConnected = true;
    m_pDocument = document;
}

// --- program ----------------------------------------------------------------------------

void CBlockrunnerPrivate::dropProgram(CBlockrunner &e)
{
    e.settleMove();
    const QList<CVPBaseBlock *> blocks = e.m_blocks.takeAll();
    if (e.m_runs.anyOpen())
        e.d->deadBlocks += blocks;
    else
        qDeleteAll(blocks);
    e.m_scheduler.dropTracks(e.m_runs.anyOpen());
    e.m_calls.clear();
}

void CBlockrunnerPrivate::releaseGraveyard(CBlockrunner &e)
{
    if (e.m_runs.anyOpen())
        return;
    if (e.m_scheduler.hasDeadTracks())
        e.m_scheduler.freeDeadTracks();
    QList<CVPBaseBlock *> &dead = e.d->deadBlocks;
    if (!dead.isEmpty()) {
        qDeleteAll(dead);
        dead.clear();
    }
}

namespace {

// Where a program block goes as it loads: made when first found (a block
// within a script), or made with the program.
bool madeWhenFound(const CBlockHead &head)
{
    return !head.id.isEmpty() && !head.topLevel && BlockFactory::creatorOf(head.opcode) &&
           !madeWithProgram(head.opcode);
}

// A list block: the engine's holds on lists are found for its object, once.
bool namesList(const QString &opcode)
{
    return opcode.startsWith(QLatin1String("data_")) && opcode.contains(QLatin1String("list"));
}

// The load plan of `program`: kept for every engine that loads it. Only a
// program whose blocks (up to the limit) all have GUIDs of their own has one:
// its blocks go where they go whatever order they are put in.
QSharedPointer<const CParsedLoad> planLoad(const CParsedProgram &program)
{
    auto load = QSharedPointer<CParsedLoad>::create();
    QSet<QString> seen;
    int made = 0;
    bool reusable = true;
    for (const CParsedBlock &parsed : program.blocks) {
        if (made >= CBlockrunner::kMaxBlocks)
            break;
        ++made;
        CBlockHead read;
        const CBlockHead &head = parsed.headRead ? parsed.head : (read = CBlockHead::read(parsed.json));
        if (head.id.isEmpty() || seen.contains(head.id))
            return QSharedPointer<const CParsedLoad>::create();
        seen.insert(head.id);
        load->defines = load->defines || head.opcode == QLatin1String("procedures_definition");
        reusable = reusable && !madeWithProgram(head.opcode) && !namesList(head.opcode);
        if (madeWhenFound(head))
            load->unmade.insert(head.id, &parsed);
        else
            load->made.append(&parsed);
    }
    load->planned = true;
    load->reusable = reusable;
    return load;
}

} // namespace

void CBlockrunnerPrivate::loadBlocks(CBlockrunner &e,
                                     const QSharedPointer<const CParsedProgram> &program)
{
    if (!program->load)
        program->load = planLoad(*program);
    const CParsedLoad &load = *program->load;
    e.d->reusable = load.planned && load.reusable;
    if (load.planned) {
        e.m_blocks.addUnmade(load.unmade, program);
        for (const CParsedBlock *parsed : load.made) {
            QJsonObject block = parsed->json;
            e.factoryCreate(block, parsed);
        }
        if (load.defines)
            e.m_calls.keepRecords(program);
        return;
    }
    int made = 0;
    bool defines = false;
    for (const CParsedBlock &parsed : program->blocks) {
        if (made >= CBlockrunner::kMaxBlocks)
            break; // a larger program keeps its first blocks
        ++made;
        const QJsonObject &json = parsed.json;
        CBlockHead read;
        const CBlockHead &head = parsed.headRead ? parsed.head : (read = CBlockHead::read(json));
        defines = defines || head.opcode == QLatin1String("procedures_definition");
        // A block within a script is made when first found (see CBlockTable).
        if (madeWhenFound(head) && !e.m_blocks.isMade(head.id)) {
            e.m_blocks.addUnmade(head.id, parsed, program);
            continue;
        }
        QJsonObject block = json;
        e.factoryCreate(block, &parsed);
    }
    if (defines)
        e.m_calls.keepRecords(program);
}

void CBlockrunner::parseJsonString(const QString &text)
{
    if (text.isEmpty())
        return;
    CBlockrunnerPrivate::dropProgram(*this);
    if (text.size() > kMaxProgramBytes)
        return;
    // A clone's program is its original's text: parsed once for both.
    const QSharedPointer<const CParsedProgram> program = CParsedPrograms::parse(text);
    if (!program)
        return;
    const QJsonObject &top = program->top;

    if (m_bPageEngine && top.contains(QLatin1String("broadcasts"))) {
        QMap<QString, QString> table;
        const QJsonArray broadcasts = top.value(QLatin1String("broadcasts")).toArray();
        for (const QJsonValue &element : broadcasts) {
            const QJsonValue name = element.toObject().value(QLatin1String("name"));
            const QString key = name.isString() ? name.toString() : QString();
            table.insert(key, d->broadcasts.contains(key) ? d->broadcasts.value(key)
                                                           : generateGUID());
        }
        d->broadcasts = table;
    }

    CBlockrunnerPrivate::loadBlocks(*this, program);

    if (top.contains(QLatin1String("volume"))) {
        const QJsonValue volume = top.value(QLatin1String("volume"));
        const double d = volume.isDouble() ? volume.toDouble() : 0.5;
        m_sound.volume = (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0) ? int(d)
                                                                                        : 0;
    }
    d->startSound = m_sound;
}

bool CBlockrunnerPrivate::park(CBlockrunner &e)
{
    if (e.m_bPageEngine || !e.isClone() || !e.d->reusable)
        return false;
    // Silent from now on, as an engine that goes: no ticks, no input, no page.
    // Its object stays its owner while a run of its own may still be on the
    // stack (the object goes later, once the run is over).
    e.resetRunningBlock();
    leavePageParked(e);
    CFrameMoves::forget(&e);
    dropFirstTurn(e); // the clone's first turn goes with it
    e.m_move = CPendingMove();
    e.d->parked = true;
    // Whoever heard the clone's engine hears none of the next clone's (a
    // signal nobody hears has nothing to disconnect; the signals' methods
    // are the class's own, the same for the process's life).
    static const QMetaMethod commands = QMetaMethod::fromSignal(&CBlockrunner::sendCommand);
    static const QMetaMethod states = QMetaMethod::fromSignal(&CBlockrunner::vpRunningStateChanged);
    if (e.isSignalConnected(commands))
        QObject::disconnect(&e, &CBlockrunner::sendCommand, nullptr, nullptr);
    if (e.isSignalConnected(states))
        QObject::disconnect(&e, &CBlockrunner::vpRunningStateChanged, nullptr, nullptr);
    e.m_nCommandReceivers = 0;
    e.m_bCountReceivers = false;
    return true;
}

void CBlockrunnerPrivate::leavePageParked(CBlockrunner &e)
{
    // As setBelongPage(nullptr) leaves the page, but for the links to the
    // page's scene and document: kept, quiet, for the page the engine only
    // ever comes back to (see reuse).
    IKvPage *page = e.m_pPage;
    if (!page)
        return;
    e.settleMove();
    e.m_scheduler.unregisterReceivers(page);
    releasePageItems(e);
    IDocument *doc = page->getDocument();
    CSceneRelay::quiet(page->getScene(), false, &e, false, true);
    CSceneRelay::quiet(doc ? doc->getNotifier() : nullptr, true, &e, false, true);
    e.d->parkedOn = page;
    e.m_pPage = nullptr;
    e.m_variables.setPage(nullptr);
    ++CBlockrunner::s_enginesChanged;
}

void CBlockrunnerPrivate::dropParkedLinks(CBlockrunner &e)
{
    IKvPage *page = std::exchange(e.d->parkedOn, nullptr);
    if (!page)
        return;
    IDocument *doc = page->getDocument();
    linkScene(&e, page, false, false);
    linkDocument(&e, doc, false);
}

bool CBlockrunnerPrivate::reuse(CBlockrunner &e, CKVRootObject *owner)
{
    if (!owner || !e.d->parked || e.m_pPage || e.m_runs.anyOpen())
        return false;
    e.d->parked = false;
    releaseGraveyard(e);
    // Everything a run leaves in an engine, as a new engine of the program has it.
    e.m_pRootObject = owner;
    e.m_scheduler.restart();
    e.reinitBlocks();
    e.m_sound = e.d->startSound;
    e.m_pen = CBlockPenState();
    e.m_popups = CBlockPopupState();
    e.m_bBGAnimated = false;
    e.m_bResizeMode = true;
    e.d->savedResizeMode = true;
    e.m_variables.rebind();
    ++CBlockrunner::s_enginesChanged;
    // Its owner's page: back on the page it was parked on, heard again as a
    // new engine that joins now is (after every engine there), its
    // document's as before.
    IKvPage *page = owner->getBelongPage();
    if (!page || page != e.d->parkedOn) {
        dropParkedLinks(e);
        e.setBelongPage(page);
        return true;
    }
    e.d->parkedOn = nullptr;
    IDocument *doc = page->getDocument();
    CSceneRelay::quiet(page->getScene(), false, &e, false, false);
    if (doc) {
        CSceneRelay::quiet(doc->getNotifier(), true, &e, false, false);
        e.m_pDocument = doc;
    }
    e.m_pPage = page;
    e.m_variables.setPage(page);
    return true;
}

int CBlockrunner::factoryCreate(QJsonObject &json, const CParsedBlock *parsed)
{
    // A shared parsed block's head tells what its JSON holds.
    const CBlockHead *head =
        parsed && parsed->headRead && json == parsed->json ? &parsed->head : nullptr;
    constexpr quint32 kNeeded = CBlockHead::Id | CBlockHead::Opcode;
    if (head ? (head->has & kNeeded) != kNeeded
             : !json.contains(QLatin1String("id")) || !json.contains(QLatin1String("opcode")))
        return -1;
    const QString opcode = head ? head->opcode : json.value(QLatin1String("opcode")).toString();
    CVPBaseBlock *block = BlockFactory::createBlock(opcode, this, nullptr);
    if (!block)
        return -1;
    block->readJson(json, parsed);
    const QString guid = block->guid();
    if (CVPBaseBlock *old = m_blocks.insert(guid, block)) {
        if (m_runs.anyOpen())
            d->deadBlocks.append(old);
        else
            delete old;
    }
    if (!block->isTopLevel())
        return -1;
    // The hats of events that come again take their script up again after its end.
    static const QStringList rearming{
        QStringLiteral("event_whenkeypressed"), QStringLiteral("event_whenthisspriteclicked"),
        QStringLiteral("event_whenbroadcastreceived"), QStringLiteral("event_whenswitchpage")};
    return m_scheduler.addTrack(guid, rearming.contains(block->opcode()));
}

void CBlockrunner::reinitBlocks()
{
    // A block's reset may make another (a change of the table): each block
    // of the table as it stood resets.
    const QList<CVPBaseBlock *> blocks = m_blocks.inOrder();
    for (CVPBaseBlock *block : blocks)
        block->reset();
    m_calls.endAll();
}

QString CBlockrunner::generateGUID() const
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString CBlockrunner::getGUIDByName(const QString &name, bool isList)
{
    if (!m_pDocument)
        return QString();
    const QString owner = m_pRootObject ? m_pRootObject->getObjectGUID() : QString();
    return m_pDocument->getVarOrListId(owner, name, isList);
}

QString CBlockrunner::getBroadcastGUID(const QString &name)
{
    if (m_bPageEngine)
        return d->broadcasts.value(name);
    if (!m_pPage)
        return QString();
    auto *pageEngine = qobject_cast<CBlockrunner *>(m_pPage->getEngine());
    if (!pageEngine || !pageEngine->isPageEngine())
        return QString();
    return pageEngine->getBroadcastGUID(name);
}

void CBlockrunner::addComment(const QString &commentGuid, QJsonObject comment)
{
    d->comments.insert(commentGuid, comment);
}

QMap<QString, QString> CBlockrunner::getBroadcast() const
{
    return d->broadcasts;
}

QJsonObject CBlockrunner::getComment() const
{
    return d->comments;
}

// --- run status -------------------------------------------------------------------------

void CBlockrunner::saveStatus()
{
    d->savedResizeMode = m_bResizeMode;
}

void CBlockrunner::restoreStatus()
{
    if (m_pRootObject) {
        const double degree = m_pRootObject->getVPRotateDegree();
        if (m_pRootObject->getVPRotateType() == 0 && degree > 90 && degree < 270) {
            const bool mirrored =
                m_pRootObject->GetType() == 3 ? true : !m_pRootObject->isMirror();
            m_pRootObject->setMirror(mirrored, false);
        }
        m_pen.size = 1;
        m_pen.colour = QColor(QStringLiteral("#000000"));
        m_pen.type.clear();
    }
    m_bResizeMode = d->savedResizeMode;
    if (!m_pPage)
        return;
    if (!m_bPageEngine) {
        if (CKVRootObject *bubble = talkThinkObject())
            m_pPage->removeObject(bubble, false);
        m_popups.talkThinkObj = nullptr;
        m_popups.talkThinkGuid.clear();
        return;
    }
    for (QGraphicsProxyWidget *item : {m_popups.chatItem, m_popups.textItem, m_popups.optionItem}) {
        if (item && item->isVisible())
            item->setVisible(false);
    }
    resetVPParameter();
}

void CBlockrunner::resetVPParameter()
{
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    if (!doc)
        return;
    doc->setNamedValue(QStringLiteral("ChatDialogFinish"), true);
    doc->setNamedValue(QStringLiteral("TextResponseFinish"), true);
    doc->setNamedValue(QStringLiteral("TextResponseContent"), QString());
    doc->setNamedValue(QStringLiteral("OptionResponseFinish"), true);
    doc->setNamedValue(QStringLiteral("OptionResponseContent"), QString());
    doc->setNamedValue(QStringLiteral("OptionResponseCount"), 0);
}

// --- commands ---------------------------------------------------------------------------

void CBlockrunner::doSendCommand(QVariantMap &command)
{
    // The engine's own handler first, then whoever watches its commands.
    const bool watched = commandsWatched();
    onRecvCommand(command);
    if (watched)
        emit sendCommand(command);
}

