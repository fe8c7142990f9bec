#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// What the video blocks share: the video choice (a video object of the page,
// named by its guid in the field VIDEO_MENU) and its program text. Scratch has
// no video blocks: each exports as a zero wait.
class CVPVideoBlock : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPVideoBlock(CBlockrunner *engine, QObject *parent);

    void toScratch(QJsonObject &blocks) override;

protected:
    // The video object's name for the program text: the object of the guid,
    // or of the reporter's text when a reporter block is plugged in; empty
    // when no object answers.
    PythonText::Slot videoName(const QString &language) const;
    // A command naming the chosen video, with further keys.
    void sendVideo(const QString &command, const QVariantMap &keys = QVariantMap());

    CVPInput m_video = CVPInput::menuInput(QStringLiteral("VIDEO_MENU"));
};
