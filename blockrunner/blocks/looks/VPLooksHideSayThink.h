#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The block "looks_hide_saythink": hides its object's bubble.
class CVPLooksHideSayThink : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksHideSayThink(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};
