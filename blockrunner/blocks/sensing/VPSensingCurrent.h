#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_current": one part of the local date or time, as a
// whole number (see SensingClock::currentField).
class CVPSensingCurrent : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingCurrent(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_menu = CVPInput::fieldInput(QStringLiteral("CURRENTMENU"));
};
