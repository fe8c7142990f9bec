#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_keypressed": whether the engine's key latch holds the
// key named ("space", "left", "a" ...), true on every run while it does. "any"
// answers true once for each change of the latch.
class CVPSensingKeyPressed : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingKeyPressed(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_key = CVPInput::menuInput(QStringLiteral("KEY_OPTION"));
    // The latch "any" last answered true for (kept across stops).
    QMap<int, QTime> m_remembered;
};
