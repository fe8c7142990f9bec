#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The block "looks_askandwait": asks QUESTION and holds its script until the
// person has typed an answer.
class CVPLooksAskAndWait : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksAskAndWait(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    void stop() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_question = CVPInput::textInput(QStringLiteral("QUESTION"));
    CVPPolledRun m_asked;
};
