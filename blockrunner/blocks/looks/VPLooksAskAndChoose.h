#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The block "looks_askandchoose": asks QUESTION with up to four options and
// holds its script until the person has chosen one.
class CVPLooksAskAndChoose : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksAskAndChoose(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    void stop() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_question = CVPInput::textInput(QStringLiteral("QUESTION"));
    // The options the program gives, in order; absent ones leave no entry.
    QVector<CVPInput> m_options;
    CVPPolledRun m_asked;
};
