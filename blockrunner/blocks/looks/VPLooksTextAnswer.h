#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The reporter "looks_textanswer": the last answer typed into a question.
class CVPLooksTextAnswer : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksTextAnswer(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;
};
