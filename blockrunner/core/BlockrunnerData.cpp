// Commands on the page and the document: pen, sound, video, variables, lists,
// timer, broadcasts, page switching and stopping; and the clone commands.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/blocks/VPBaseBlock.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>

namespace {

// Seam sound and video commands of `CBlockrunner`, for media: carried out on objects of type
// 11400 and 11401, which no kind makes yet, so they reach no object; `CPage::stopSounds` and
// `CDocument::stopAllSounds` do nothing.
constexpr int kTypeSound = 11400;
constexpr int kTypeVideo = 11401;
constexpr int kSoundPlay = 5001;
constexpr int kSoundStop = 5004;
constexpr int kMinPen = 1;
constexpr int kMaxPen = 1000;

template <typename T>
void sendTo(CKVRootObject *object, int id, const T *value)
{
    QByteArray bytes;
    if (value) {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << *value;
    }
    QDataStream in(bytes);
    object->SetSpecialProperty(id, in, false);
}

// A program number as an int: truncated, NaN as 0, and held inside int's range.
int truncatedInt(double value)
{
    if (!std::isfinite(value))
        return value > 0 ? INT_MAX : (value < 0 ? INT_MIN : 0);
    return int(std::max(double(INT_MIN), std::min(double(INT_MAX), std::trunc(value))));
}

} // namespace

QVariantMap CBlockrunner::variableScope(const QString &name) const
{
    const QString owner = m_bPageEngine ? (m_pPage ? m_pPage->getGuid() : QString())
                                        : (m_pRootObject ? m_pRootObject->getObjectGUID() : QString());
    const QString parent =
        m_bPageEngine || !m_pRootObject
            ? QString()
            : m_pRootObject->getOtherParams(QStringLiteral("vpcloneparent")).toString();
    return {{QStringLiteral("VALUE"), name},
            {QStringLiteral("BEPAGE"), m_bPageEngine},
            {QStringLiteral("OBJGUID"), owner},
            {QStringLiteral("PARENTOBJGUID"), parent}};
}

CProgramValueStore::Variable *CBlockrunner::findForWriteAgain(VariableRef &ref, const QString &name)
{
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    if (!doc)
        return nullptr;
    CProgramValueStore &store = CProgramValueStore::instance();
    if (ref.epoch != store.epoch() || !ref.forWrite || ref.page != m_pPage || !sameName(ref, name)) {
        ref.variable = store.variable(doc, variableScope(name));
        ref.display = nullptr;
        ref.forWrite = true;
        ref.page = m_pPage;
        ref.name = name;
        ref.epoch = store.epoch();
    }
    return ref.variable;
}

bool CBlockrunner::runCloneOrPenCommand(const QString &name, const QVariantMap &command)
{
    CKVRootObject *object = m_pRootObject;
    if (name == QLatin1String("control_create_clone_of")) {
        QString target = command.value(QStringLiteral("value")).toString();
        if (target == QLatin1String("_myself_"))
            target = object->getObjectGUID();
        if (m_pPage)
            m_pPage->createClone(target);
        return true;
    }
    if (name == QLatin1String("control_delete_this_clone")) {
        if (m_pPage)
            m_pPage->deleteClone(object->getObjectGUID());
        if (m_bClone)
            onStopScriptForVP();
        return true;
    }
    if (name == QLatin1String("pen_stamp")) {
        if (m_pPage)
            m_pPage->stamp(object);
        return true;
    }
    if (name == QLatin1String("pen_penDown")) {
        if (m_bBGAnimated || !m_pPage)
            return true;
        m_bPenDown = m_pPage->beginTrail(object, sceneCentre(), double(m_nPenSize),
                                         QColor(m_penColor), m_strPenType);
        return true;
    }
    if (name == QLatin1String("pen_penUp")) {
        if (m_bBGAnimated || !m_bPenDown)
            return true;
        m_bPenDown = false;
        if (m_pPage)
            m_pPage->endTrail(object, sceneCentre());
        return true;
    }
    if (name == QLatin1String("pen_setPenColorToColor")) {
        const QColor colour(command.value(QStringLiteral("value")).toString());
        // Text no colour reads as keeps the pen as it was.
        if (!colour.isValid())
            return true;
        m_penColor = colour;
        if (m_pPage)
            m_pPage->setPenColor(object, QColor(m_penColor));
        return true;
    }
    if (name == QLatin1String("pen_setPenType")) {
        m_strPenType = command.value(QStringLiteral("value")).toString();
        if (m_pPage)
            m_pPage->setPenType(object, m_strPenType);
        return true;
    }
    if (name == QLatin1String("pen_changePenSizeBy") || name == QLatin1String("pen_setPenSizeTo")) {
        const int n = truncatedInt(command.value(QStringLiteral("SIZE")).toDouble());
        const qint64 size = name == QLatin1String("pen_setPenSizeTo") ? qint64(n)
                                                                       : qint64(m_nPenSize) + n;
        m_nPenSize = int(std::max<qint64>(kMinPen, std::min<qint64>(kMaxPen, size)));
        if (m_pPage)
            m_pPage->setPenSize(object, double(m_nPenSize));
        return true;
    }
    if (name == QLatin1String("pen_changePenColorParamBy") ||
        name == QLatin1String("pen_setPenColorParamTo")) {
        const bool change = name == QLatin1String("pen_changePenColorParamBy");
        const QString param = command.value(QStringLiteral("colorParam")).toString();
        const qint64 given = command.value(QStringLiteral("value")).toInt();
        qreal h = 0, s = 0, v = 0, a = 0;
        m_penColor.getHsvF(&h, &s, &v, &a);
        const qint64 hue = qint64(h * 360);
        const qint64 sat = qint64(s * 100);
        const qint64 val = qint64(v * 100);
        const qint64 alpha = qint64(a * 255);
        if (param == QLatin1String("color")) {
            qint64 x = (change ? hue : 0) + given;
            x %= 360;
            if (x < 0)
                x += 360;
            h = x / 360.0;
        } else if (param == QLatin1String("saturation")) {
            s = std::max<qint64>(0, std::min<qint64>(100, (change ? sat : 0) + given)) / 100.0;
        } else if (param == QLatin1String("brightness")) {
            v = std::max<qint64>(0, std::min<qint64>(100, (change ? val : 0) + given)) / 100.0;
        } else if (param == QLatin1String("transparency")) {
            a = std::max<qint64>(0, std::min<qint64>(255, (change ? alpha : 0) + given)) / 255.0;
        } else {
            return true;
        }
        QColor colour;
        colour.setHsvF(h, s, v, a);
        m_penColor = colour;
        if (m_pPage)
            m_pPage->setPenColor(object, QColor(m_penColor));
        return true;
    }
    return false;
}

qint64 CBlockrunner::parseVideoPosition(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'), Qt::KeepEmptyParts);
    int hours = 0, minutes = 0, seconds = 0;
    if (parts.size() >= 3) {
        hours = parts.at(0).toInt(nullptr, 10);
        minutes = parts.at(1).toInt(nullptr, 10);
        seconds = parts.at(2).toInt(nullptr, 10);
    } else if (parts.size() == 2) {
        minutes = parts.at(0).toInt(nullptr, 10);
        seconds = parts.at(1).toInt(nullptr, 10);
    } else if (parts.size() == 1) {
        seconds = parts.at(0).toInt(nullptr, 10);
    }
    // In 64 bits: large fields must not wrap into a negative position.
    return qint64(hours) * 3600 + qint64(minutes) * 60 + qint64(seconds);
}

void CBlockrunner::runDataCommand(const QString &name, const QVariantMap &command)
{
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    auto pageEngineOrNull = [this]() -> CBlockrunner * {
        return m_pPage ? qobject_cast<CBlockrunner *>(m_pPage->getEngine()) : nullptr;
    };

    if (name == QLatin1String("pen_clear")) {
        if (m_pPage)
            m_pPage->clearPen();
        return;
    }

    // Sounds play through the page engine.
    if (name == QLatin1String("sound_play") || name == QLatin1String("sound_stop_one") ||
        name == QLatin1String("sound_setvolumeto")) {
        if (!m_bPageEngine) {
            CBlockrunner *engine = pageEngineOrNull();
            if (engine && engine != this && engine->isPageEngine())
                engine->onRecvCommand(command);
            return;
        }
        const QString guid = command.value(QStringLiteral("value")).toString();
        if (name == QLatin1String("sound_setvolumeto")) {
            m_nSoundVolume = command.value(QStringLiteral("value")).toInt();
            for (auto it = m_mapMediaPlaying.cbegin(); it != m_mapMediaPlaying.cend(); ++it) {
                CKVRootObject *sound = GetRootObjByGUID(it.key());
                if (sound && sound->GetType() == kTypeSound)
                    setIntValue(sound, QStringLiteral("idVolume"), m_nSoundVolume);
            }
            return;
        }
        CKVRootObject *sound = GetRootObjByGUID(guid);
        if (!sound || sound->GetType() != kTypeSound)
            return;
        if (name == QLatin1String("sound_play")) {
            const qint32 volume = m_nSoundVolume;
            sendTo(sound, kSoundPlay, &volume);
            m_mapMediaPlaying.insert(guid, true);
        } else {
            sendTo<qint32>(sound, kSoundStop, nullptr);
            m_mapMediaPlaying.insert(guid, false);
        }
        return;
    }
    if (name == QLatin1String("sound_stop_page")) {
        if (m_pPage)
            m_pPage->stopSounds();
        return;
    }
    if (name == QLatin1String("sound_stop")) {
        if (doc)
            doc->stopAllSounds();
        return;
    }

    if (name.startsWith(QLatin1String("video_"))) {
        const QString guid = command.value(QStringLiteral("value")).toString();
        if (guid.isEmpty())
            return;
        CKVRootObject *video = GetRootObjByGUID(guid);
        if (!video || video->GetType() != kTypeVideo)
            return;
        if (name == QLatin1String("video_play") || name == QLatin1String("video_stop_one")) {
            const bool play = name == QLatin1String("video_play");
            sendTo(video, 5003, &play);
        } else if (name == QLatin1String("video_setvolumeto")) {
            const qint32 volume = command.value(QStringLiteral("VOLUME")).toInt();
            sendTo(video, 5004, &volume);
        } else if (name == QLatin1String("video_forwardbackward")) {
            const double delta = command.value(QStringLiteral("DPROGRESS")).toDouble();
            sendTo(video, 5006, &delta);
        } else if (name == QLatin1String("video_startatprogress") ||
                   name == QLatin1String("video_stopatprogress")) {
            const qint64 at = parseVideoPosition(command.value(QStringLiteral("PROGRESS")).toString());
            sendTo(video, name == QLatin1String("video_startatprogress") ? 5007 : 5008, &at);
        } else if (name == QLatin1String("video_playback_rate")) {
            const QString rate = command.value(QStringLiteral("VIDEO_RATE")).toString();
            sendTo(video, 5009, &rate);
        }
        return;
    }

    static const QStringList listCommands{
        QStringLiteral("list_addtolist"),         QStringLiteral("list_deletealloflist"),
        QStringLiteral("list_deleteoflist"),      QStringLiteral("list_insertatlist"),
        QStringLiteral("list_replaceitemoflist"), QStringLiteral("list_hidelist"),
        QStringLiteral("list_showlist")};
    const bool isList = listCommands.contains(name);
    const QString owner = m_bPageEngine ? (m_pPage ? m_pPage->getGuid() : QString())
                                        : (m_pRootObject ? m_pRootObject->getObjectGUID() : QString());
    const QString parent =
        m_bPageEngine || !m_pRootObject
            ? QString()
            : m_pRootObject->getOtherParams(QStringLiteral("vpcloneparent")).toString();
    if (name == QLatin1String("data_setvariableto") || name == QLatin1String("data_changevariableby")) {
        VariableRef ref;
        writeVariable(ref, command.value(QStringLiteral("VALUE")).toString(),
                      name == QLatin1String("data_changevariableby"), command.value(QStringLiteral("NUM")),
                      command.value(QStringLiteral("NUM")).toDouble());
        return;
    }
    if (isList) {
        if (!doc)
            return;
        QVariantMap copy = command;
        copy.insert(QStringLiteral("BEPAGE"), m_bPageEngine);
        copy.insert(QStringLiteral("OBJGUID"), owner);
        copy.insert(QStringLiteral("PARENTOBJGUID"), parent);
        doc->listCommand(copy);
        return;
    }
    if (name == QLatin1String("data_showvariable") || name == QLatin1String("data_hidevariable")) {
        if (!m_pPage)
            return;
        CKVRootObject *display = m_pPage->findDisplayObject(
            0, command.value(QStringLiteral("VALUE")).toString(), m_bPageEngine, owner, parent);
        if (display)
            display->setShowContent(name == QLatin1String("data_showvariable"), false, false, true);
        return;
    }
    if (name == QLatin1String("sensing_timervisible") || name == QLatin1String("sensing_timeroper")) {
        if (doc)
            doc->doCommand(command);
        return;
    }
    if (name == QLatin1String("event_broadcast") || name == QLatin1String("event_broadcastandwait")) {
        if (m_pPage)
            m_pPage->broadcast(command.value(QStringLiteral("BROADCAST_OPTION")).toString(),
                               name == QLatin1String("event_broadcastandwait"));
        return;
    }
    if (name == QLatin1String("event_switchpage")) {
        if (!m_bRunning || !doc)
            return;
        const qint64 index = qint64(command.value(QStringLiteral("VALUE")).toInt()) - 1;
        if (index >= 0 && index < doc->getPageCount())
            doc->setCurrentPageIndex(int(index), true);
        return;
    }
    if (name == QLatin1String("control_stop")) {
        const QString option = command.value(QStringLiteral("value")).toString();
        const QString hat = command.value(QStringLiteral("extern")).toString();
        if (option == QLatin1String("all")) {
            if (doc) {
                QString text;
                bool flag = false;
                QVariant value;
                doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
            } else {
                onStopScriptForVP();
            }
            return;
        }
        const bool onlyThis = option == QLatin1String("this");
        // Inside a custom block's body it ends the call, not the script.
        if (onlyThis && !m_callFrames.isEmpty() && returnFromCall(hat))
            return;
        for (const TrackPtr &track : qAsConst(m_listTracks)) {
            if ((track->hatGuid == hat) != onlyThis)
                continue;
            if (CVPBaseBlock *block = getBlock(track->currentGuid))
                block->stop();
            track->finished = true;
            track->returnFrame = 0;
            if (onlyThis)
                break;
        }
        return;
    }
}
