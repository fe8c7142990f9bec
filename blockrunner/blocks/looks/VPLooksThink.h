#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The block "looks_think": shows MESSAGE in its object's thought bubble until
// another bubble, a hide or a stop.
class CVPLooksThink : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksThink(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void stop() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_message = CVPInput::textInput(QStringLiteral("MESSAGE"));
};
