/*
 * Exports a page with media programs to a Scratch project and has an outside player load and play
 * it. MediaScript builds the program JSON: append adds a block and reporter plugs another one into
 * the newest block's input. The two scripts are joined into the program of one shape, the page is
 * written to a temporary file, and the blocks read back from it are counted. Where no player can
 * be found the test is skipped.
 */
#include "EngineFixture.h"
#include "MediaTestKinds.h"
#include "ScratchPlayer.h"
#include "TestMain.h"

#include "framework/ObjectTypes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {


// A script of program JSON under one hat, block after block.
class MediaScript
{
public:
    // The hat goes in first, so that append sees an empty array and makes it the top-level block.
    // The prefix keeps the ids of two scripts apart when their blocks end up in one array.
    MediaScript(const QString &prefix, const QString &hat) : m_prefix(prefix) { append(hat); }
    MediaScript &append(const QString &opcode, const QJsonObject &inputs = QJsonObject(),
                        const QJsonObject &fields = QJsonObject())
    {
        // The id comes from the number of entries so far, reporters included, so it stays unique:
        // after the reporter "ar8" the next block is "a9".
        const QString id = m_prefix + QString::number(m_blocks.size());
        QJsonObject b{{"id", id}, {"opcode", opcode}, {"topLevel", m_blocks.isEmpty()},
                      {"inputs", inputs}, {"fields", fields}, {"next", QJsonValue()}};
        // Just the hat has a position, written as text.
        if (m_blocks.isEmpty()) {
            b.insert("x", "10");
            b.insert("y", "10");
        } else {
            // QJsonArray and QJsonObject hand out copies. The changed entry has to be put back
            // with replace, or the link would be lost.
            QJsonObject previous = m_blocks.last().toObject();
            previous.insert("next", id);
            m_blocks.replace(m_blocks.size() - 1, previous);
            b.insert("parent", previous.value("id"));
        }
        m_blocks.append(b);
        return *this;
    }
    // A reporter plugged into the last block's input `name`.
    MediaScript &reporter(const QString &name, const QString &opcode,
                          const QJsonObject &inputs = QJsonObject(),
                          const QJsonObject &fields = QJsonObject())
    {
        // Must come straight after the append of the block it plugs into, because it takes the
        // last entry as the owner.
        const QString id = m_prefix + "r" + QString::number(m_blocks.size());
        QJsonObject owner = m_blocks.last().toObject();
        QJsonObject ownerInputs = owner.value("inputs").toObject();
        QJsonObject in = ownerInputs.value(name).toObject();
        // The literal already in the input stays beside the reporter's id. An input that was not
        // there yet gets the id alone.
        in.insert("extern", id);
        ownerInputs.insert(name, in);
        owner.insert("inputs", ownerInputs);
        m_blocks.replace(m_blocks.size() - 1, owner);
        // Added after the owner is written back, since the owner is found as the last entry.
        m_blocks.append(QJsonObject{{"id", id}, {"opcode", opcode}, {"topLevel", false},
                                    {"parent", owner.value("id")}, {"next", QJsonValue()},
                                    {"inputs", inputs}, {"fields", fields}});
        return *this;
    }
    QJsonArray blocks() const { return m_blocks; }

private:
    QString m_prefix;
    QJsonArray m_blocks;
};

// The form that inputs and fields share for a literal, numbers included: they are given as text.
QJsonObject mv(const QString &text)
{
    return QJsonObject{{"value", text}};
}

} // namespace

// The sound, video, music and translation blocks on a page exported as a
// Scratch 3 project: the independent reader accepts it and the player plays it
// to its end (the translation script is loaded but not started: it would go
// to the network).
class TestMediaScratchVm : public QObject
{
    Q_OBJECT

private slots:
    void exportedPagePlays()
    {
        QString node;
        // missingPlayer also fills in node, which play needs further down. A machine without the
        // player skips the test instead of failing it.
        if (const QString missing = scratchtest::missingPlayer(node); !missing.isEmpty())
            QSKIP(qPrintable(missing));

        enginetest::PageFixture f;
        auto *sound = new librarytest::SoundObject;
        sound->setOtherParams("object_name", "Drum");
        f.page->addObject(sound, QPointF(10, 10), false, false);
        auto *video = new librarytest::VideoObject;
        video->setOtherParams("object_name", "Clip");
        f.page->addObject(video, QPointF(10, 200), false, false);
        // The menus hold guids, so the objects must exist before the scripts are written.
        const QJsonObject soundMenu{{"SOUND_MENU", mv(sound->getObjectGUID())}};
        const QJsonObject videoMenu{{"VIDEO_MENU", mv(video->getObjectGUID())}};

        // Started by the green flag, so the player runs this script.
        MediaScript run("a", "event_whenflagclicked");
        run.append("sound_play", {}, soundMenu)
            .append("sound_playuntildone", {}, soundMenu)
            .append("sound_stop_one", {}, soundMenu)
            .append("sound_stop_page")
            .append("sound_stop")
            .append("sound_changevolumeby", {{"DVOLUME", mv("-10")}})
            .append("sound_setvolumeto", {{"VOLUME", mv("50")}})
            .reporter("VOLUME", "sound_volume")
            .append("video_play", {}, videoMenu)
            .append("video_forwardbackward", {{"DPROGRESS", mv("5")}}, videoMenu)
            .append("video_startatprogress", {{"PROGRESS", mv("0:10")}}, videoMenu)
            .append("video_playback_rate", {}, {{"VIDEO_MENU", mv(video->getObjectGUID())}, {"VIDEO_RATE", mv("2X")}})
            .append("video_setvolumeto", {{"VOLUME", mv("20")}}, videoMenu)
            .append("video_stop_one", {}, videoMenu)
            .append("music_setTempo", {{"TEMPO", mv("90")}})
            .append("music_playDrumForBeats", {{"BEATS", mv("0.25")}}, {{"DRUM", mv("1")}})
            .append("music_restForBeats", {{"BEATS", mv("0.25")}})
            .append("sound_changevolumeby", {{"DVOLUME", mv("5")}});
        // Starts on a click, which the test never makes; the script is there to be exported and
        // read.
        MediaScript words("t", "event_whenthisspriteclicked");
        words.append("looks_say", {{"MESSAGE", mv("")}})
            .reporter("MESSAGE", "translate_getTranslate", {{"WORDS", mv("hello")}},
                      {{"LANGUAGE", QJsonObject{{"value", "ja"}, {"name", "Japanese"}}}})
            .append("looks_say", {{"MESSAGE", mv("")}})
            .reporter("MESSAGE", "translate_getTranslateFrom", {{"WORDS", mv("hallo")}},
                      {{"LANGUAGE", QJsonObject{{"value", "de"}, {"name", "German"}}}});
        QJsonArray blocks = run.blocks();
        for (const QJsonValue &b : words.blocks())
            blocks.append(b);
        auto *shape = new fwtest::TestShapeObject;
        shape->setOtherParams("object_name", "Player");
        f.page->addObject(shape, QPointF(100, 100), false, false);
        // The program is set as JSON text once the shape, the sound and the video are on the page.
        shape->setOtherParams("vpjson", QString::fromUtf8(QJsonDocument(QJsonObject{{"blocks", blocks}})
                                                              .toJson(QJsonDocument::Compact)));

        // Removes the folder with the project file when the test ends, so it has to live until the
        // player is done.
        QTemporaryDir dir;
        const QString sb3 = dir.filePath("page.sb3");
        QVERIFY(scratchtest::exportSb3(f.page, sb3));
        const scratchtest::Played played = scratchtest::play(node, sb3);
        VMC_VERIFY_PLAYED(played);

        // The blocks as the reader read them: the stop blocks as stop-all, the
        // video and music blocks as zero waits within the script, the
        // translation blocks with their language menus.
        QMap<QString, int> count;
        QStringList languages;
        // The targets are the stage and the sprites. The counts run over all of them, so it does
        // not matter which one a block landed in.
        for (const QJsonValue &t : played.projectTargets()) {
            const QJsonObject targetBlocks = t.toObject().value("blocks").toObject();
            for (auto it = targetBlocks.begin(); it != targetBlocks.end(); ++it) {
                const QJsonObject b = it.value().toObject();
                ++count[b.value("opcode").toString()];
                if (b.value("opcode").toString() == "translate_menu_languages")
                    languages << b.value("fields").toObject().value("languages").toArray().at(0).toString();
            }
        }
        // One for each of sound_stop_one, sound_stop_page and sound_stop.
        QCOMPARE(count.value("sound_stopallsounds"), 3);
        // From sound_play and sound_playuntildone. The stop block for one sound loses its menu in
        // the export.
        QCOMPARE(count.value("sound_sounds_menu"), 2);
        // Six video blocks and three music blocks. A block added to either group in the script
        // raises this number.
        QCOMPARE(count.value("control_wait"), 9);
        QCOMPARE(count.value("sound_changevolumeby"), 2);
        // Both translation blocks come out under this one opcode, the one with a source language
        // too.
        QCOMPARE(count.value("translate_getTranslate"), 2);
        // The blocks are walked in the order of their keys, not of the script, so the list is
        // sorted before the comparison. "ja" is the first block's choice; the "de" of the second
        // does not appear, and its menu reads "zh-cn".
        languages.sort();
        QCOMPARE(languages, (QStringList{"ja", "zh-cn"}));
    }
};

VMC_TEST_CLASS(TestMediaScratchVm)
#include "tst_media_scratch_vm.moc"
