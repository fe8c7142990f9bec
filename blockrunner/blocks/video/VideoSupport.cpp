/*
 * Gives the video blocks their export as a placeholder, the video's name for program text and
 * commands that name the chosen video.
 */
#include "blockrunner/blocks/video/VideoSupport.h"

CVPVideoBlock::CVPVideoBlock(CBlockrunner *engine, QObject *parent)
    : CVPLibraryBlock(engine, parent)
{
}

void CVPVideoBlock::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}

PythonText::Slot CVPVideoBlock::videoName(const QString &language) const
{
    QString lookup = m_video.literalText;
    QString code;
    // Code from a plugged-in reporter takes precedence over the literal choice.
    if (reporterCode(m_video.reporter, language, code))
        lookup = code;
    return PythonText::quoted(objectName(lookup));
}

void CVPVideoBlock::sendVideo(const QString &command, const QVariantMap &keys)
{
    QVariantMap map = keys;
    // Inserted last, so it replaces a "value" key the caller may have passed.
    map.insert(QStringLiteral("value"), m_video.text);
    send(command, map);
}
