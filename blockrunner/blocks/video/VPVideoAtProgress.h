#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The blocks that set a position (h:m:s, m:s or s) of the chosen video: where
// it starts or where it stops playing. A row each: the command and the
// program line.
class CVPVideoAtProgress : public CVPVideoBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        const char *command;
        const char *python; // %1 the module, %2 the video, %3 the position
    };

    CVPVideoAtProgress(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

    // The family's table.
    static const Kind kStart, kStop;

private:
    const Kind &m_kind;
    CVPInput m_position = CVPInput::textInput(QStringLiteral("PROGRESS"));
};
