#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_mousedown": true once for each button press the
// engine's mouse latch holds. Each block reports a press once, also across
// stops (its memory is not reset).
class CVPSensingMouseDown : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingMouseDown(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    QTime m_lastPress;
};
