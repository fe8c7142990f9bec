#include "blockrunner/blocks/music/VPMusicPlayNoteForBeats.h"

CVPMusicPlayNoteForBeats::CVPMusicPlayNoteForBeats(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
    m_bUnavailable = true;
}

void CVPMusicPlayNoteForBeats::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    m_bUnavailable = true;
}

void CVPMusicPlayNoteForBeats::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                   const QString &trackGuid)
{
    skipIfInactive(done, yield, hasValue);
}

QString CVPMusicPlayNoteForBeats::code(const QString &language)
{
    return QString();
}

void CVPMusicPlayNoteForBeats::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
