/*
 * Holds the steps the music blocks share: reading a choice from the block's maps, resolving it on
 * a run and sending the command. parse() fills a CVPMusicChoice, evaluateChoice() later turns it
 * into a number without altering it, and the run() methods send their command and close with
 * finished(). An input that is not ready ends a run before any command goes out or any state
 * changes.
 */
#include "blockrunner/blocks/music/MusicSupport.h"

#include "blockrunner/blocks/BlockValue.h"
#include "blockrunner/core/Blockrunner.h"

void CVPMusicChoice::parse(const QVariantMap &inputs, const QVariantMap &fields)
{
    const QVariantMap &source = place == CVPInput::InFields ? fields : inputs;
    const auto it = source.constFind(name);
    // Without an entry the choice keeps what it held: number 0 and empty texts on a new block.
    if (it == source.constEnd())
        return;
    const QVariantMap entry = it.value().toMap();
    if (entry.contains(QStringLiteral("value"))) {
        bool ok = false;
        // Only a text that is a base 10 integer replaces the number: "38" gives 38, while "3.5" or
        // "abc" leaves the number as it was.
        const int read = BlockValue::text(entry.value(QStringLiteral("value"))).toInt(&ok, 10);
        if (ok)
            number = read;
    }
    if (entry.contains(QStringLiteral("name")))
        display = BlockValue::text(entry.value(QStringLiteral("name")));
    if (entry.contains(QStringLiteral("extern")))
        reporter = BlockValue::text(entry.value(QStringLiteral("extern")));
}

CVPMusicBlock::CVPMusicBlock(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPMusicBlock::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

bool CVPMusicBlock::evaluateChoice(const CVPMusicChoice &choice, int &number, bool &done,
                                   bool &yield, bool &hasValue, const QString &trackGuid)
{
    // The stored number is the fallback. It stands when there is no reporter, when the reporter's
    // block does not run, and when the reporter finishes without a value.
    number = choice.number;
    if (choice.reporter.isEmpty())
        return true;
    bool rDone = false, rYield = false, rHasValue = false;
    QVariant rValue;
    if (!runSubBlock(choice.reporter, rDone, rYield, rHasValue, rValue, trackGuid))
        return true;
    // The reporter's own yield and hasValue are passed up, and the caller has to return at once so
    // that they reach its caller unchanged.
    if (!rDone) {
        done = false;
        yield = rYield;
        hasValue = rHasValue;
        return false;
    }
    if (rHasValue)
        number = BlockValue::toInt(rValue);
    return true;
}

void CVPMusicBlock::finished(bool &done, bool &yield, bool &hasValue)
{
    done = true;
    yield = false;
    hasValue = false;
}

CVPMusicBeatsBlock::CVPMusicBeatsBlock(CBlockrunner *engine, QObject *parent,
                                       const QString &command, const QString &choiceKey,
                                       CVPInput::Place place, const QString &pattern)
    : CVPMusicBlock(engine, parent), m_command(command), m_pattern(pattern),
      m_choice(choiceKey, place)
{
    declare({&m_beats});
}

void CVPMusicBeatsBlock::parseJsonObject(QJsonObject &block)
{
    // The base class parses first, because the choice is then read from the input and field maps.
    CVPMusicBlock::parseJsonObject(block);
    m_choice.parse(m_mapInputs, m_mapFields);
}

void CVPMusicBeatsBlock::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    // This is the second run of a pair. It evaluates no input, and it clears the flag so that the
    // run after it starts a new pair.
    if (m_bStarted) {
        m_bStarted = false;
        send(m_command);
        finished(done, yield, hasValue);
        return;
    }
    int number = 0;
    if (!evaluateChoice(m_choice, number, done, yield, hasValue, trackGuid))
        return;
    // The beats are not part of the command, but a reporter in them still has to finish before it
    // is sent. The flag is set only after both evaluations, so a waiting run begins again from the
    // choice.
    if (!evaluate(m_beats, done, yield, hasValue, trackGuid))
        return;
    m_bStarted = true;
    // The note travels under "DRUM" as well.
    send(m_command, {{QStringLiteral("DRUM"), number}});
    finished(done, yield, hasValue);
}

void CVPMusicBeatsBlock::reset()
{
    // Without this, a block halted between its two runs would open its next start with the bare
    // command.
    m_bStarted = false;
}

QString CVPMusicBeatsBlock::code(const QString &language)
{
    return pythonLine(language, m_pattern,
                      {PythonText::quoted(m_choice.display), pythonNumber(m_beats, language)});
}

CVPMusicTempoBlock::CVPMusicTempoBlock(CBlockrunner *engine, QObject *parent, bool change)
    : CVPMusicBlock(engine, parent), m_bChange(change)
{
    declare({&m_tempo});
}

void CVPMusicTempoBlock::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                             const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // At a tempo of 60 with TEMPO 20, a change asks for 80 and a set asks for 20. The command sent
    // below carries 20 in both cases, so a listener tells them apart by the command's name.
    if (m_pEngine)
        m_pEngine->sound().setTempo(m_bChange ? m_pEngine->sound().tempo + m_tempo.number
                                           : m_tempo.number);
    // The tempo travels under "DRUM".
    send(m_bChange ? QStringLiteral("music_changeTempo") : QStringLiteral("music_setTempo"),
         {{QStringLiteral("DRUM"), m_tempo.number}});
    finished(done, yield, hasValue);
}

QString CVPMusicTempoBlock::code(const QString &language)
{
    return pythonLine(language,
                      m_bChange ? QStringLiteral("%1.music_change_tempo(%2)")
                                : QStringLiteral("%1.music_set_tempo(%2)"),
                      {pythonNumber(m_tempo, language)});
}
