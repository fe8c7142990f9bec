#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The block "looks_say": shows MESSAGE in its object's speech bubble until
// another bubble, a hide or a stop.
class CVPLooksSay : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksSay(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void stop() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_message = CVPInput::textInput(QStringLiteral("MESSAGE"));
};
