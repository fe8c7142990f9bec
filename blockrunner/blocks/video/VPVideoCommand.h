#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The commands on the chosen video that are done at once: play it, stop it, or
// set the position (h:m:s, m:s or s) where it starts or stops playing. A row
// each: the command, whether it carries the position, and the program line.
class CVPVideoCommand : public CVPVideoBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *command;
        bool positioned;    // the input PROGRESS goes with the command
        const char *python; // %1 the module, %2 the video, %3 the position
    };

    CVPVideoCommand(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

    // The family's table.
    static const Kind kPlay, kStopOne, kStartAt, kStopAt;

private:
    const Kind &m_kind;
    CVPInput m_position = CVPInput::textInput(QStringLiteral("PROGRESS"));
};
