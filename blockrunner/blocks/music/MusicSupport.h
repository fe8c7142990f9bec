#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// A whole-number choice of a music block (a drum or instrument of a menu, a
// note number): the number as "value", its display text as "name", and a
// reporter block whose answer is read as a whole number, 0 when it is none.
struct CVPMusicChoice
{
    CVPMusicChoice(const QString &key, CVPInput::Place place) : name(key), place(place) {}

    void parse(const QVariantMap &inputs, const QVariantMap &fields);

    QString name;
    CVPInput::Place place;
    int number = 0;
    QString display;
    QString reporter;
};

// What the music blocks share. Nothing in the engine plays music: the blocks
// hand their commands to whoever listens to the engine's command signal. The
// tempo is the engine's. Scratch's music blocks live in an extension the
// export does not declare, so each music block exports as a zero wait.
class CVPMusicBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPMusicBlock(CBlockrunner *engine, QObject *parent);

    void toScratch(QJsonObject &blocks) override;

protected:
    // The choice's value on this run: its number, or its reporter's answer.
    // false when the reporter is not done (the answers are then set).
    bool evaluateChoice(const CVPMusicChoice &choice, int &number, bool &done, bool &yield,
                        bool &hasValue, const QString &trackGuid);
    static void finished(bool &done, bool &yield, bool &hasValue);
};

// "music_playDrumForBeats" and "music_playNoteForBeats": one run sends the
// choice, the next the bare command (the end of the beats for a player), in turn.
class CVPMusicBeatsBlock : public CVPMusicBlock
{
    Q_OBJECT

public:
    CVPMusicBeatsBlock(CBlockrunner *engine, QObject *parent, const QString &command,
                       const QString &choiceKey, CVPInput::Place place, const QString &pattern);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    QString code(const QString &language) override;

private:
    QString m_command;
    QString m_pattern;
    CVPMusicChoice m_choice;
    CVPInput m_beats = CVPInput::numberInput(QStringLiteral("BEATS"), 0);
    bool m_bStarted = false;
};

// "music_setTempo" and "music_changeTempo".
class CVPMusicTempoBlock : public CVPMusicBlock
{
    Q_OBJECT

public:
    CVPMusicTempoBlock(CBlockrunner *engine, QObject *parent, bool change);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

private:
    bool m_bChange;
    CVPInput m_tempo = CVPInput::numberInput(QStringLiteral("TEMPO"), 0);
};
