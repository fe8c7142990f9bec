/*
 * Reads the instrument choice when the block is parsed, resolves it on each run and sends its
 * number in one command. No state passes from one run to the next.
 */
#include "blockrunner/blocks/music/VPMusicSetInstrument.h"

CVPMusicSetInstrument::CVPMusicSetInstrument(CBlockrunner *engine, QObject *parent)
    : CVPMusicBlock(engine, parent)
{
}

void CVPMusicSetInstrument::parseJsonObject(QJsonObject &block)
{
    CVPMusicBlock::parseJsonObject(block);
    m_instrument.parse(m_mapInputs, m_mapFields);
}

void CVPMusicSetInstrument::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    int instrument = 0;
    if (!evaluateChoice(m_instrument, instrument, done, yield, hasValue, trackGuid))
        return;
    send(QStringLiteral("music_setInstrument"), {{QStringLiteral("INSTRUMENT"), instrument}});
    finished(done, yield, hasValue);
}

QString CVPMusicSetInstrument::code(const QString &language)
{
    // The line takes the stored display text, so a reporter's answer shows only in the command
    // that run() sends.
    return pythonLine(language, QStringLiteral("%1.music_set_instrument('%2')"),
                      {PythonText::quoted(m_instrument.display)});
}
