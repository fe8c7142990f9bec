#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The reporter "looks_optionanswer": the text ("_content_") or the number
// ("_count_") of the option last chosen.
class CVPLooksOptionAnswer : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksOptionAnswer(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_type = CVPInput::menuInput(QStringLiteral("OPTION_TYPE"));
};
