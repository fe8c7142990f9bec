#pragma once

#include "blockrunner/blocks/video/VideoSupport.h"

// The reporters of the chosen video: its volume (0 without one) or its playing
// position (empty without one). A row each: what the engine reads of the video
// and the program line.
class CVPVideoReporter : public CVPVideoBlock
{
    Q_OBJECT

public:
    struct Kind
    {
        QVariant (*read)(CBlockrunner &engine, const QString &video);
        QVariant none;      // without an engine
        const char *python; // %1 the module, %2 the video
    };

    CVPVideoReporter(CBlockrunner *engine, QObject *parent, const Kind &kind);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;

    // The family's table.
    static const Kind kVolume, kProgress;

private:
    const Kind &m_kind;
};
