// Commands on the page and the document: pen, sound, video, variables, lists,
// timer, broadcasts, page switching and stopping; and the clone commands.

#include "blockrunner/core/Blockrunner.h"

#include "blockrunner/blocks/VPBaseBlock.h"
#include "blockrunner/core/BlockCommandTable.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDataStream>
#include <QGraphicsItem>

#include <algorithm>
#include <cmath>

namespace {

// The sound and video commands reach objects of type 11400 and 11401 through their special
// properties; a sound reports its end through the page scene's `playingChanged`.
constexpr int kTypeSound = 11400;
constexpr int kTypeVideo = 11401;
constexpr int kSoundPlay = 5001;
// Special property numbers depend on the object's type: 5004 stops a sound here, while the video
// handler sends 5004 with a volume. That is why the handlers check GetType() before they send.
constexpr int kSoundStop = 5004;
// Both pen size commands clamp to this range, so a program cannot bring the stored size to zero,
// below zero or above 1000.
constexpr int kMinPen = 1;
constexpr int kMaxPen = 1000;

// Serialises the value and hands the object a read stream over the bytes. T fixes the byte layout,
// so changing the type of a caller's variable changes what the object receives.
template <typename T>
void sendTo(CKVRootObject *object, int id, const T *value)
{
    QByteArray bytes;
    // A null value leaves the stream empty, for commands without a payload. T cannot be deduced
    // from nullptr, so such callers name it, as in sendTo<qint32>.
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
    // NaN fails both comparisons and so ends as 0, while the infinities go to the nearest end of
    // the range.
    if (!std::isfinite(value))
        return value > 0 ? INT_MAX : (value < 0 ? INT_MIN : 0);
    // The clamp comes before the cast because converting an out-of-range double to int is
    // undefined. 2.9 gives 2, -2.9 gives -2 and 1e12 gives INT_MAX.
    return int(std::max(double(INT_MIN), std::min(double(INT_MAX), std::trunc(value))));
}

} // namespace

// Shared by the clone block and createClone(). The word _myself_ selects the engine's own object;
// other text goes to the page, which has to find the target itself.
void CBlockCommandTable::cloneOf(CBlockrunner &e, const QString &target)
{
    if (!e.m_pPage)
        return;
    if (target == QLatin1String("_myself_"))
        e.m_pPage->createCloneOf(e.m_pRootObject);
    else
        e.m_pPage->createClone(target);
}

// The page is asked to delete first and the scripts stop afterwards. The engine is still used
// after deleteCloneObject, so it must outlive that call.
void CBlockCommandTable::endClone(CBlockrunner &e)
{
    if (e.m_pPage)
        e.m_pPage->deleteCloneObject(e.m_pRootObject);
    // An engine whose object is not a clone keeps its scripts running after this command.
    if (e.isClone())
        e.onStopScriptForVP();
}

// Direct entry for cloning, which does nothing on a page engine or on an engine without an object.
// Unlike the block command it settles the pending move itself before calling cloneOf.
void CBlockCommandTable::createClone(CBlockrunner &e, const QString &target)
{
    if (e.m_bPageEngine || !e.m_pRootObject)
        return;
    e.settleMove(); // the clone starts where its original stands
    cloneOf(e, target);
}

// Takes the pending move off the engine, asks the page to delete the object, and puts the move
// back only if the object is still there. A clone's scripts are stopped last.
void CBlockCommandTable::deleteThisClone(CBlockrunner &e)
{
    CKVRootObject *object = e.m_pRootObject;
    IKvPage *page = e.m_pPage;
    if (e.m_bPageEngine || !object)
        return;
    // Without a page nothing can remove the object, so its move is applied at once and endClone
    // only has the scripts left to stop.
    if (!page) {
        e.settleMove();
        endClone(e);
        return;
    }
    // A clone that goes takes its pending move with it: only an object the
    // page keeps (not a clone, or one the page does not let go) takes it.
    const CPendingMove held = e.m_move;
    // Dropped before the delete call so that the engine has no pending move during it; the copy in
    // held allows it to be restored.
    e.m_move.drop();
    const QString guid = object->getObjectGUID();
    page->deleteCloneObject(object);
    // Kept: still in the scene, or still the page's object of its GUID.
    const auto kept = [&] {
        const QGraphicsItem *item = object->GetGraphicsItemPtr();
        return (item && item->scene()) || page->objectByGUID(guid) == object;
    };
    // The tests run in this order: was there a move, is the engine still on the same page, and
    // only then does kept() look at the object and the page.
    if (held.pending() && e.m_pPage == page && kept()) {
        e.m_move = held;
        e.settleMove();
    }
    // Stopping comes after the move is settled, so a clone the page did not let go still reaches
    // its place.
    if (e.isClone())
        e.onStopScriptForVP();
}

// Registers the clone and pen commands. Pen state lives in m_pen and is updated even without a
// page; when there is a page, it is told about each change as well.
void CBlockCommandTable::addCloneAndPenCommands(Table &table)
{
    auto add = [&table](const char *name, Handler handler) {
        // The second Entry field is true for the commands added here and false for those in
        // addDataCommands, so moving a command between the two functions also changes its entry.
        table.insert(QLatin1String(name), Entry{handler, true});
    };
    add("control_create_clone_of", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        cloneOf(e, command.value(QStringLiteral("value")).toString());
    });
    add("control_delete_this_clone", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        endClone(e);
    });
    add("pen_stamp", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        if (e.m_pPage)
            e.m_pPage->stamp(e.m_pRootObject);
    });
    add("pen_penDown", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        if (e.m_bBGAnimated || !e.m_pPage)
            return;
        // The flag takes beginTrail's result instead of a plain true, so pen_penUp later ends only
        // a trail that the page reported as begun.
        e.m_pen.down = e.m_pPage->beginTrail(e.m_pRootObject, sceneCentre(e), double(e.m_pen.size),
                                             QColor(e.m_pen.colour), e.m_pen.type);
    });
    add("pen_penUp", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        if (e.m_bBGAnimated || !e.m_pen.down)
            return;
        // Cleared before the page is asked for, so the pen counts as up even when there is no
        // page, and a second pen up returns early.
        e.m_pen.down = false;
        if (e.m_pPage)
            e.m_pPage->endTrail(e.m_pRootObject, sceneCentre(e));
    });
    add("pen_setPenColorToColor", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        // QColor parses the text, so both colour names such as red and forms such as #ff0000 are
        // accepted.
        const QColor colour(command.value(QStringLiteral("value")).toString());
        // Text no colour reads as keeps the pen as it was.
        if (!colour.isValid())
            return;
        // Stored on the engine first, because a later pen down hands this colour to beginTrail.
        e.m_pen.colour = colour;
        if (e.m_pPage)
            e.m_pPage->setPenColor(e.m_pRootObject, QColor(e.m_pen.colour));
    });
    add("pen_setPenType", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        e.m_pen.type = command.value(QStringLiteral("value")).toString();
        if (e.m_pPage)
            e.m_pPage->setPenType(e.m_pRootObject, e.m_pen.type);
    });
    // Serves both size commands: setting uses the number itself, changing adds it to the current
    // size. The result is clamped before it is stored.
    const Handler penSize = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        const int n = truncatedInt(command.value(QStringLiteral("SIZE")).toDouble());
        // The sum is made in 64 bits so that a huge change cannot wrap before the clamp. Size 5
        // changed by -10 gives -5 and is stored as 1; 990 changed by 50 is stored as 1000.
        const qint64 size = name == QLatin1String("pen_setPenSizeTo") ? qint64(n)
                                                                       : qint64(e.m_pen.size) + n;
        e.m_pen.size = int(std::max<qint64>(kMinPen, std::min<qint64>(kMaxPen, size)));
        if (e.m_pPage)
            e.m_pPage->setPenSize(e.m_pRootObject, double(e.m_pen.size));
    };
    add("pen_changePenSizeBy", penSize);
    add("pen_setPenSizeTo", penSize);
    // Splits the pen colour into hue, saturation, value and alpha, replaces the one the command
    // names, and builds the colour again. Changing starts from the current component, setting
    // starts from 0.
    const Handler penParam = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        const bool change = name == QLatin1String("pen_changePenColorParamBy");
        const QString param = command.value(QStringLiteral("colorParam")).toString();
        const qint64 given = command.value(QStringLiteral("value")).toInt();
        qreal h = 0, s = 0, v = 0, a = 0;
        // Qt reports a hue of -1 for greys. That becomes -360 below, which the wrap treats like 0,
        // so changing the hue of a grey by 30 gives 30.
        e.m_pen.colour.getHsvF(&h, &s, &v, &a);
        // The components are cut to whole steps, with hue in 360, saturation and value in 100 and
        // alpha in 255, so a change starts from a whole number.
        const qint64 hue = qint64(h * 360);
        const qint64 sat = qint64(s * 100);
        const qint64 val = qint64(v * 100);
        const qint64 alpha = qint64(a * 255);
        if (param == QLatin1String("color")) {
            qint64 x = (change ? hue : 0) + given;
            // Hue goes round instead of stopping at an end: 350 changed by 30 gives 380 and then
            // 20. The remainder keeps its sign in C++, so -30 needs the added 360 to become 330.
            x %= 360;
            if (x < 0)
                x += 360;
            h = x / 360.0;
        } else if (param == QLatin1String("saturation")) {
            // Saturation and brightness stop at their ends: 90 changed by 30 gives 120, which is
            // held at 100 and stored as 1.0.
            s = std::max<qint64>(0, std::min<qint64>(100, (change ? sat : 0) + given)) / 100.0;
        } else if (param == QLatin1String("brightness")) {
            v = std::max<qint64>(0, std::min<qint64>(100, (change ? val : 0) + given)) / 100.0;
        } else if (param == QLatin1String("transparency")) {
            // The number is written as alpha on a scale of 255, so 0 is fully see-through and 255
            // is opaque.
            a = std::max<qint64>(0, std::min<qint64>(255, (change ? alpha : 0) + given)) / 255.0;
        } else {
            // An unknown parameter name leaves both the pen and the page untouched.
            return;
        }
        QColor colour;
        colour.setHsvF(h, s, v, a);
        e.m_pen.colour = colour;
        if (e.m_pPage)
            e.m_pPage->setPenColor(e.m_pRootObject, QColor(e.m_pen.colour));
    };
    add("pen_changePenColorParamBy", penParam);
    add("pen_setPenColorParamTo", penParam);
}

// Turns hours:minutes:seconds, minutes:seconds or plain seconds into seconds: 1:02:03 gives 3723,
// 2:30 gives 150 and 45 gives 45. A part that is not a number counts as 0, and parts after the
// third are ignored.
qint64 CBlockCommandTable::parseVideoPosition(const QString &text)
{
    // Empty parts are kept so that the others hold their place: 1::5 is one hour and five seconds,
    // 3605, and not one minute and five seconds.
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

// Registers the commands for sound, video, variables, lists, the timer, broadcasts, page switching
// and stopping, along with clearing the pen. Many commands share one handler, which tells them
// apart by name.
void CBlockCommandTable::addDataCommands(Table &table)
{
    auto add = [&table](const char *name, Handler handler) {
        table.insert(QLatin1String(name), Entry{handler, false});
    };
    add("pen_clear", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        if (e.m_pPage)
            e.m_pPage->clearPen();
    });

    // Sounds play through the page engine.
    const Handler sound = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        // An object engine only passes the command on to its page's engine, which holds the volume
        // and the playing map. The checks on the target keep an engine from sending the command to
        // itself or to another object engine, which would pass it on again.
        if (!e.m_bPageEngine) {
            CBlockrunner *engine =
                e.m_pPage ? qobject_cast<CBlockrunner *>(e.m_pPage->getEngine()) : nullptr;
            if (engine && engine != &e && engine->isPageEngine())
                engine->onRecvCommand(command);
            return;
        }
        const QString guid = command.value(QStringLiteral("value")).toString();
        if (name == QLatin1String("sound_setvolumeto")) {
            // For this command the value field holds the volume and not a GUID. It is stored so
            // that sounds started later get it too.
            e.m_sound.volume = command.value(QStringLiteral("value")).toInt();
            // The map also keeps sounds that have ended or been stopped, marked false, and they
            // receive the new volume as well.
            for (auto it = e.m_sound.playing.cbegin(); it != e.m_sound.playing.cend(); ++it) {
                CKVRootObject *playing = e.GetRootObjByGUID(it.key());
                if (playing && playing->GetType() == kTypeSound)
                    setIntValue(playing, QStringLiteral("idVolume"), e.m_sound.volume);
            }
            return;
        }
        CKVRootObject *object = e.GetRootObjByGUID(guid);
        if (!object || object->GetType() != kTypeSound)
            return;
        if (name == QLatin1String("sound_play")) {
            const qint32 volume = e.m_sound.volume;
            sendTo(object, kSoundPlay, &volume);
            // The entry must exist for onPlayingChanged to record the end of this sound, since it
            // ignores GUIDs that are not in the map.
            e.m_sound.playing.insert(guid, true);
        } else {
            sendTo<qint32>(object, kSoundStop, nullptr);
            // Marked false and not removed, so onStopSoundForVP and volume changes still reach
            // this sound.
            e.m_sound.playing.insert(guid, false);
        }
    };
    add("sound_play", sound);
    add("sound_stop_one", sound);
    add("sound_setvolumeto", sound);
    add("sound_stop_page", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        if (e.m_pPage)
            e.m_pPage->stopSounds();
    });
    add("sound_stop", [](CBlockrunner &e, const QString &, const QVariantMap &) {
        if (IDocument *doc = e.m_pPage ? e.m_pPage->getDocument() : nullptr)
            doc->stopAllSounds();
    });

    const Handler video = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        const QString guid = command.value(QStringLiteral("value")).toString();
        if (guid.isEmpty())
            return;
        CKVRootObject *object = e.GetRootObjByGUID(guid);
        if (!object || object->GetType() != kTypeVideo)
            return;
        // Play and stop are one property with a bool payload: true plays and false stops.
        if (name == QLatin1String("video_play") || name == QLatin1String("video_stop_one")) {
            const bool play = name == QLatin1String("video_play");
            sendTo(object, 5003, &play);
        } else if (name == QLatin1String("video_setvolumeto")) {
            const qint32 volume = command.value(QStringLiteral("VOLUME")).toInt();
            sendTo(object, 5004, &volume);
        } else if (name == QLatin1String("video_forwardbackward")) {
            const double delta = command.value(QStringLiteral("DPROGRESS")).toDouble();
            sendTo(object, 5006, &delta);
        } else if (name == QLatin1String("video_startatprogress") ||
                   name == QLatin1String("video_stopatprogress")) {
            // The position travels as a 64-bit count of seconds, the type parseVideoPosition
            // returns.
            const qint64 at =
                parseVideoPosition(command.value(QStringLiteral("PROGRESS")).toString());
            sendTo(object, name == QLatin1String("video_startatprogress") ? 5007 : 5008, &at);
        } else {
            // This branch takes whatever name is left, which is video_playback_rate in the list
            // below. A new name added to that list needs its own branch above, or it would be sent
            // as a rate. The rate goes out as text.
            const QString rate = command.value(QStringLiteral("VIDEO_RATE")).toString();
            sendTo(object, 5009, &rate);
        }
    };
    for (const char *name : {"video_play", "video_stop_one", "video_setvolumeto",
                             "video_forwardbackward", "video_startatprogress",
                             "video_stopatprogress", "video_playback_rate"})
        add(name, video);

    // Covers both setting and changing, with the flag telling write which one is meant. NUM is
    // passed twice, as the raw value and as a number, so that write has both forms.
    const Handler variable = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        CBlockVariables::Ref ref;
        e.variables().write(ref, command.value(QStringLiteral("VALUE")).toString(),
                        name == QLatin1String("data_changevariableby"),
                        command.value(QStringLiteral("NUM")),
                        command.value(QStringLiteral("NUM")).toDouble());
    };
    add("data_setvariableto", variable);
    add("data_changevariableby", variable);
    // Changes go to the engines' list store, handed to the document in batches.
    const Handler list = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        e.lists().change(name, command);
    };
    for (const char *name : {"list_addtolist", "list_deletealloflist", "list_deleteoflist",
                             "list_insertatlist", "list_replaceitemoflist"})
        add(name, list);
    const Handler showList = [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        IDocument *doc = e.m_pPage ? e.m_pPage->getDocument() : nullptr;
        if (!doc)
            return;
        // The command is const, so a copy carries the extra fields. They tell the document which
        // engine asked and replace any fields of the same names in the command.
        QVariantMap copy = command;
        copy.insert(QStringLiteral("BEPAGE"), e.m_bPageEngine);
        copy.insert(QStringLiteral("OBJGUID"), e.m_variables.owner());
        copy.insert(QStringLiteral("PARENTOBJGUID"), e.m_variables.parent());
        doc->listCommand(copy);
    };
    add("list_hidelist", showList);
    add("list_showlist", showList);
    // The name decides between showing and hiding; a variable without a display object is skipped.
    const Handler display = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        if (CKVRootObject *object = e.m_variables.displayOf(command.value(QStringLiteral("VALUE")).toString()))
            object->setShowContent(name == QLatin1String("data_showvariable"), false, false, true);
    };
    add("data_showvariable", display);
    add("data_hidevariable", display);
    const Handler timer = [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        if (IDocument *doc = e.m_pPage ? e.m_pPage->getDocument() : nullptr)
            doc->doCommand(command);
    };
    add("sensing_timervisible", timer);
    add("sensing_timeroper", timer);
    const Handler broadcast = [](CBlockrunner &e, const QString &name, const QVariantMap &command) {
        if (e.m_pPage)
            e.m_pPage->broadcast(command.value(QStringLiteral("BROADCAST_OPTION")).toString(),
                                 name == QLatin1String("event_broadcastandwait"));
    };
    add("event_broadcast", broadcast);
    add("event_broadcastandwait", broadcast);
    add("event_switchpage", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        IDocument *doc = e.m_pPage ? e.m_pPage->getDocument() : nullptr;
        if (!e.isRunning() || !doc)
            return;
        // Pages are numbered from 1 in the program and from 0 in the document, so 3 becomes index
        // 2. Text that is not a number reads as 0, becomes -1 and is ignored. The subtraction is
        // in 64 bits so that the smallest int cannot wrap.
        const qint64 index = qint64(command.value(QStringLiteral("VALUE")).toInt()) - 1;
        if (index >= 0 && index < doc->getPageCount())
            doc->setCurrentPageIndex(int(index), true);
    });
    add("control_stop", [](CBlockrunner &e, const QString &, const QVariantMap &command) {
        stopScripts(e, command.value(QStringLiteral("value")).toString(),
                    command.value(QStringLiteral("extern")).toString());
    });
}

// Handles three cases: all goes to the document, this may end just a custom block call, and any
// other option reaches the scheduler with onlyThis false. The hat tells the scheduler which script
// is asking.
void CBlockCommandTable::stopScripts(CBlockrunner &e, const QString &option, const QString &hat)
{
    if (option == QLatin1String("all")) {
        if (IDocument *doc = e.m_pPage ? e.m_pPage->getDocument() : nullptr) {
            // These three only fill runProgram's parameters; their values are not read afterwards.
            QString text;
            bool flag = false;
            QVariant value;
            doc->runProgram(0, QString(), QString(), QString(), text, flag, value);
        } else {
            // With no document to ask, the engine can stop only its own scripts.
            e.onStopScriptForVP();
        }
        return;
    }
    const bool onlyThis = option == QLatin1String("this");
    // Inside a custom block's body it ends the call, not the script.
    if (onlyThis && e.m_calls.anyUnderWay() && e.m_calls.returnFrom(hat))
        return;
    // Also reached for this when no custom block call is under way or returnFrom reports false;
    // then the script itself is stopped.
    e.m_scheduler.stopScripts(hat, onlyThis);
}
