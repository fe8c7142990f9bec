// The engine object: construction, binding, loading a program, identifiers and
// run status.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/core/ParsedPrograms.h"

#include "blockrunner/blocks/BlockFactory.h"
#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockClock.h"

#include <QElapsedTimer>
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

} // namespace

CBlockrunner *CBlockrunner::liveEngineOf(CKVRootObject *owner, IKvPage *page)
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
{
    init();
}

CBlockrunner::CBlockrunner(IKvPage *page, QObject *)
    : QObject(nullptr)
    , m_bPageEngine(true)
    , m_pPage(page)
{
    init();
    if (!page)
        return;
    connectScene(page, true);
    if (IDocument *doc = page->getDocument()) {
        if (QObject *notifier = doc->getNotifier()) {
            connect(notifier, SIGNAL(currentPageChanged(int)), this,
                    SLOT(onCurrentPageChanged(int)), Qt::UniqueConnection);
            m_bDocumentConnected = true;
        }
        // The page's document is the engine's: names and values resolve through it.
        m_pDocument = doc;
    }
}

CBlockrunner::~CBlockrunner()
{
    liveEngines().removeAll(this);
    ++s_enginesChanged;
    releasePageItems();
    m_scheduler.clear();
    qDeleteAll(m_blocks.takeAll());
    qDeleteAll(m_deadBlocks);
    m_deadBlocks.clear();
}

// Both may be called while the toolkit holds its connection lock: they only
// note that the receivers are to be counted again.
void CBlockrunner::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&CBlockrunner::sendCommand))
        m_bCountReceivers = true;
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
    return m_nCommandReceivers > 1;
}

void CBlockrunner::init()
{
    liveEngines().append(this);
    ++s_enginesChanged;
    m_variables.setPage(m_pPage);
    connect(this, SIGNAL(sendCommand(QVariantMap)), this, SLOT(onRecvCommand(QVariantMap)));
    connect(m_scheduler.timer(), SIGNAL(timeout()), this, SLOT(onRunningTimeout()));
}

void CBlockrunner::connectScene(IKvPage *page, bool all)
{
    QGraphicsScene *scene = page ? page->getScene() : nullptr;
    if (!scene)
        return;
    connect(scene, SIGNAL(keyEventForVP(bool,int,bool)), this,
            SLOT(onKeyEventForVP(bool,int,bool)), Qt::UniqueConnection);
    connect(scene, SIGNAL(messageForVP(QString)), this, SLOT(onMessageForVP(QString)),
            Qt::UniqueConnection);
    connect(scene, SIGNAL(stopScriptForVP()), this, SLOT(onStopScriptForVP()),
            Qt::UniqueConnection);
    connect(scene, SIGNAL(mouseEventForVP(int,Qt::MouseButtons,QPointF)), this,
            SLOT(onMouseEventForVP(int,Qt::MouseButtons,QPointF)), Qt::UniqueConnection);
    if (!all)
        return;
    connect(scene, SIGNAL(stopSoundForVP()), this, SLOT(onStopSoundForVP()),
            Qt::UniqueConnection);
    connect(scene, SIGNAL(playingChanged(QString,bool)), this,
            SLOT(onPlayingChanged(QString,bool)), Qt::UniqueConnection);
}

void CBlockrunner::disconnectScene(IKvPage *page)
{
    QGraphicsScene *scene = page ? page->getScene() : nullptr;
    if (!scene)
        return;
    disconnect(scene, SIGNAL(keyEventForVP(bool,int,bool)), this,
               SLOT(onKeyEventForVP(bool,int,bool)));
    disconnect(scene, SIGNAL(messageForVP(QString)), this, SLOT(onMessageForVP(QString)));
    disconnect(scene, SIGNAL(stopScriptForVP()), this, SLOT(onStopScriptForVP()));
    disconnect(scene, SIGNAL(mouseEventForVP(int,Qt::MouseButtons,QPointF)), this,
               SLOT(onMouseEventForVP(int,Qt::MouseButtons,QPointF)));
}

void CBlockrunner::setBelongPage(IKvPage *page)
{
    if (page == m_pPage)
        return;
    if (m_pPage) {
        releasePageItems();
        disconnectScene(m_pPage);
        if (IDocument *doc = m_pPage->getDocument()) {
            if (QObject *notifier = doc->getNotifier())
                disconnect(notifier, SIGNAL(currentPageChanged(int)), this,
                           SLOT(onCurrentPageChanged(int)));
        }
    }
    m_pPage = page;
    m_variables.setPage(page);
    ++s_enginesChanged;
    if (!page)
        return;
    connectScene(page, false);
    if (IDocument *doc = page->getDocument()) {
        m_pDocument = doc;
        if (QObject *notifier = doc->getNotifier())
            connect(notifier, SIGNAL(currentPageChanged(int)), this,
                    SLOT(onCurrentPageChanged(int)), Qt::UniqueConnection);
    }
}

void CBlockrunner::setBelongDocument(IDocument *document)
{
    if (m_bDocumentConnected || !document)
        return;
    if (QObject *notifier = document->getNotifier())
        connect(notifier, SIGNAL(currentPageChanged(int)), this,
                SLOT(onCurrentPageChanged(int)), Qt::UniqueConnection);
    m_bDocumentConnected = true;
    m_pDocument = document;
}

// --- program ----------------------------------------------------------------------------

void CBlockrunner::dropProgram()
{
    settleMove();
    const QList<CVPBaseBlock *> blocks = m_blocks.takeAll();
    if (m_runs.anyOpen())
        m_deadBlocks += blocks;
    else
        qDeleteAll(blocks);
    m_scheduler.dropTracks(m_runs.anyOpen());
    m_calls.clear();
}

void CBlockrunner::releaseGraveyard()
{
    if (m_runs.anyOpen())
        return;
    if (m_scheduler.hasDeadTracks())
        m_scheduler.freeDeadTracks();
    if (!m_deadBlocks.isEmpty()) {
        qDeleteAll(m_deadBlocks);
        m_deadBlocks.clear();
    }
}

void CBlockrunner::parseJsonString(const QString &text)
{
    if (text.isEmpty())
        return;
    dropProgram();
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
            table.insert(key, m_mapBroadcast.contains(key) ? m_mapBroadcast.value(key)
                                                           : generateGUID());
        }
        m_mapBroadcast = table;
    }

    int made = 0;
    bool defines = false;
    for (const CParsedBlock &parsed : program->blocks) {
        if (made >= kMaxBlocks)
            break; // a larger program keeps its first blocks
        QJsonObject block = parsed.json;
        factoryCreate(block, &parsed);
        ++made;
        defines = defines || block.value(QLatin1String("opcode")).toString() ==
                                 QLatin1String("procedures_definition");
    }
    if (defines)
        m_calls.keepRecords(top.value(QLatin1String("blocks")).toArray());

    if (top.contains(QLatin1String("volume"))) {
        const QJsonValue volume = top.value(QLatin1String("volume"));
        const double d = volume.isDouble() ? volume.toDouble() : 0.5;
        m_sound.volume = (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0) ? int(d)
                                                                                        : 0;
    }
}

int CBlockrunner::factoryCreate(QJsonObject &json, const CParsedBlock *parsed)
{
    if (!json.contains(QLatin1String("id")) || !json.contains(QLatin1String("opcode")))
        return -1;
    const QString opcode = json.value(QLatin1String("opcode")).toString();
    CVPBaseBlock *block = BlockFactory::createBlock(opcode, this, nullptr);
    if (!block)
        return -1;
    block->readJson(json, parsed);
    const QString guid = block->guid();
    if (CVPBaseBlock *old = m_blocks.insert(guid, block)) {
        if (m_runs.anyOpen())
            m_deadBlocks.append(old);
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
    for (CVPBaseBlock *block : m_blocks.inOrder())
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
        return m_mapBroadcast.value(name);
    if (!m_pPage)
        return QString();
    auto *pageEngine = qobject_cast<CBlockrunner *>(m_pPage->getEngine());
    if (!pageEngine || !pageEngine->isPageEngine())
        return QString();
    return pageEngine->getBroadcastGUID(name);
}

void CBlockrunner::addComment(const QString &commentGuid, QJsonObject comment)
{
    m_jsonComments.insert(commentGuid, comment);
}

// --- run status -------------------------------------------------------------------------

void CBlockrunner::saveStatus()
{
    m_bSavedResizeMode = m_bResizeMode;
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
    m_bResizeMode = m_bSavedResizeMode;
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
    // Heard by the engine alone: its own handler, without the signal's trip.
    if (!commandsWatched()) {
        onRecvCommand(command);
        return;
    }
    emit sendCommand(command);
}


namespace {
std::function<QTime()> &clockSource()
{
    static std::function<QTime()> source;
    return source;
}
} // namespace

namespace {
// The time of day read from the system once a second and carried forward on
// the steady clock in between: reading it costs a look at the time zone file,
// and programs stamp every message and latch with it.
QTime systemTimeOfDay()
{
    constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
    thread_local QElapsedTimer sinceAnchor;
    thread_local qint64 anchorMs = -1;
    if (anchorMs < 0 || !sinceAnchor.isValid() || sinceAnchor.elapsed() >= 1000) {
        const QTime wall = QTime::currentTime();
        anchorMs = wall.msecsSinceStartOfDay();
        sinceAnchor.start();
        return wall;
    }
    return QTime::fromMSecsSinceStartOfDay(int((anchorMs + sinceAnchor.elapsed()) % kDayMs));
}
} // namespace

QTime BlockClock::now()
{
    const auto &source = clockSource();
    return source ? source() : systemTimeOfDay();
}

void BlockClock::setSource(std::function<QTime()> source)
{
    clockSource() = std::move(source);
}

int BlockClock::elapsed(const QTime &earlier, const QTime &later)
{
    if (!earlier.isValid() || !later.isValid())
        return 0;
    int ms = earlier.msecsTo(later);
    if (ms < 0)
        ms += 24 * 60 * 60 * 1000;
    return ms;
}
