#include "blockrunner/core/SceneRelay.h"

#include "blockrunner/core/Blockrunner.h"

#include <QMetaMethod>

#include <iterator>

namespace {

const char *const kRelayName = "vmc-scene-relay";
const char *const kDocumentRelayName = "vmc-document-relay";

struct SignalPair
{
    const char *signal;
    const char *slot;
};

} // namespace

CSceneRelay::CSceneRelay(QObject *sender, bool document)
    : QObject(sender)
{
    setObjectName(QLatin1String(document ? kDocumentRelayName : kRelayName));
    // By the signals' texts: the sender's class belongs to the framework.
    static const SignalPair scenePairs[] = {
        {"keyEventForVP(bool,int,bool)", "onKeyEventForVP(bool,int,bool)"},
        {"messageForVP(QString)", "onMessageForVP(QString)"},
        {"stopScriptForVP()", "onStopScriptForVP()"},
        {"mouseEventForVP(int,Qt::MouseButtons,QPointF)", "onMouseEventForVP(int,Qt::MouseButtons,QPointF)"},
        {"stopSoundForVP()", "onStopSoundForVP()"},
        {"playingChanged(QString,bool)", "onPlayingChanged(QString,bool)"}};
    static const SignalPair documentPairs[] = {{"currentPageChanged(int)", "onCurrentPageChanged(int)"}};
    const SignalPair *begin = document ? std::begin(documentPairs) : std::begin(scenePairs);
    const SignalPair *end = document ? std::end(documentPairs) : std::end(scenePairs);
    for (const SignalPair *pair = begin; pair != end; ++pair) {
        const int from = sender->metaObject()->indexOfSignal(pair->signal);
        const int to = metaObject()->indexOfSlot(pair->slot);
        if (from >= 0 && to >= 0)
            QObject::connect(sender, sender->metaObject()->method(from), this, metaObject()->method(to));
    }
}

void CSceneRelay::link(QObject *scene, CBlockrunner *engine, bool all, bool on)
{
    linkTo(scene, false, engine, all, on);
}

void CSceneRelay::linkDocument(QObject *notifier, CBlockrunner *engine, bool on)
{
    linkTo(notifier, true, engine, false, on);
}

CSceneRelay *CSceneRelay::relayOf(QObject *sender, bool document, bool make)
{
    // The relay last linked through, of either kind: engines come and go by
    // the hundred on one page, each linking and unlinking both.
    static QPointer<CSceneRelay> lastRelay[2];
    QPointer<CSceneRelay> &last = lastRelay[document ? 1 : 0];
    CSceneRelay *relay = last && last->parent() == sender ? last.data() : nullptr;
    if (!relay) {
        relay = sender->findChild<CSceneRelay *>(
            QLatin1String(document ? kDocumentRelayName : kRelayName), Qt::FindDirectChildrenOnly);
    }
    if (!relay) {
        if (!make)
            return nullptr;
        relay = new CSceneRelay(sender, document);
    }
    if (last != relay)
        last = relay;
    return relay;
}

void CSceneRelay::linkTo(QObject *sender, bool document, CBlockrunner *engine, bool all, bool on)
{
    if (!sender || !engine)
        return;
    CSceneRelay *relay = relayOf(sender, document, on);
    if (!relay)
        return;
    if (!on) {
        if (relay->m_linked.remove(engine) == 0)
            return;
        // Its own place goes, and with it the gaps before it of engines
        // deleted while linked: a gap taken for its place would leave it
        // linked twice once it links again.
        QVector<QPointer<CBlockrunner>> &order = relay->m_order;
        for (int i = 0; i < order.size();) {
            const bool gap = order.at(i).isNull();
            if (!gap && order.at(i) != engine) {
                ++i;
                continue;
            }
            order.removeAt(i);
            if (!gap)
                break;
        }
        return;
    }
    auto it = relay->m_linked.find(engine);
    if (it != relay->m_linked.end() && (*it & Quiet)) {
        relay->rejoin(it, engine, all);
        return;
    }
    if (it != relay->m_linked.end()) {
        // Linked already, unless an engine that went unlinked stood at its address.
        for (const QPointer<CBlockrunner> &linked : qAsConst(relay->m_order)) {
            if (linked == engine) {
                *it = quint8(*it | (all ? Sounds : 0));
                return;
            }
        }
        *it = all ? Sounds : 0;
    } else {
        relay->m_linked.insert(engine, all ? Sounds : 0);
    }
    relay->m_order.append(engine);
}

void CSceneRelay::quiet(QObject *sender, bool document, CBlockrunner *engine, bool all, bool quiet)
{
    if (!sender || !engine)
        return;
    if (!quiet) {
        linkTo(sender, document, engine, all, true);
        return;
    }
    CSceneRelay *relay = relayOf(sender, document, false);
    const auto it = relay ? relay->m_linked.find(engine) : QHash<CBlockrunner *, quint8>::iterator();
    if (relay && it != relay->m_linked.end())
        *it |= Quiet;
}

void CSceneRelay::rejoin(QHash<CBlockrunner *, quint8>::iterator it, CBlockrunner *engine, bool all)
{
    // Heard again as a link made now: its place moves behind every other
    // (the gaps before it stay, as they do before every engine still linked).
    *it = all ? Sounds : 0;
    for (int i = 0; i < m_order.size(); ++i) {
        if (m_order.at(i) == engine) {
            if (i + 1 == m_order.size())
                return;
            m_order.removeAt(i);
            break;
        }
    }
    m_order.append(engine);
}

template <typename Call>
void CSceneRelay::toEach(bool all, Call call)
{
    // An engine may go, or another come, while one of them hears the signal:
    // those linked when it came and still linked hear it.
    const QVector<QPointer<CBlockrunner>> order = m_order;
    for (const QPointer<CBlockrunner> &engine : order) {
        if (!engine)
            continue;
        const auto it = m_linked.constFind(engine.data());
        if (it != m_linked.cend() && !(*it & Quiet) && (!all || (*it & Sounds)))
            call(engine.data());
    }
}

void CSceneRelay::onKeyEventForVP(bool first, int key, bool third)
{
    toEach(false, [&](CBlockrunner *e) { e->onKeyEventForVP(first, key, third); });
}

void CSceneRelay::onMessageForVP(QString name)
{
    toEach(false, [&](CBlockrunner *e) { e->onMessageForVP(name); });
}

void CSceneRelay::onStopScriptForVP()
{
    toEach(false, [](CBlockrunner *e) { e->onStopScriptForVP(); });
}

void CSceneRelay::onMouseEventForVP(int code, Qt::MouseButtons buttons, QPointF position)
{
    toEach(false, [&](CBlockrunner *e) { e->onMouseEventForVP(code, buttons, position); });
}

void CSceneRelay::onStopSoundForVP()
{
    toEach(true, [](CBlockrunner *e) { e->onStopSoundForVP(); });
}

void CSceneRelay::onPlayingChanged(const QString &guid, bool playing)
{
    toEach(true, [&](CBlockrunner *e) { e->onPlayingChanged(guid, playing); });
}

void CSceneRelay::onCurrentPageChanged(int index)
{
    toEach(false, [index](CBlockrunner *e) { e->onCurrentPageChanged(index); });
}
