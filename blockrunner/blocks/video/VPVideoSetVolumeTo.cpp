/*
 * Sets the chosen video's volume by sending the evaluated number as a whole number within 0..100.
 */
#include "blockrunner/blocks/video/VPVideoSetVolumeTo.h"

#include <algorithm>
#include <cmath>

CVPVideoSetVolumeTo::CVPVideoSetVolumeTo(CBlockrunner *engine, QObject *parent)
    : CVPVideoBlock(engine, parent)
{
    declare({&m_video, &m_volume});
}

void CVPVideoSetVolumeTo::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                              const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    if (!evaluateAll(done, yield, hasValue, trackGuid))
        return;
    // The fraction is cut before the limits apply: 55.9 gives 55, -3 gives 0 and 250 gives 100.
    // Limiting before the cast keeps large numbers within the range of int.
    const int volume = int(std::max(0.0, std::min(100.0, std::trunc(m_volume.number))));
    sendVideo(QStringLiteral("video_setvolumeto"), {{QStringLiteral("VOLUME"), volume}});
    finished(done, yield, hasValue);
}

QString CVPVideoSetVolumeTo::code(const QString &language)
{
    return pythonLine(language, QStringLiteral("%1.video_set_volume('%2', %3)"),
                      {videoName(language), pythonNumber(m_volume, language)});
}
