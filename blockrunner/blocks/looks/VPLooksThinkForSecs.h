#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The block "looks_thinkforsecs": shows MESSAGE in its object's thought bubble for
// SECS seconds, holding its script meanwhile.
class CVPLooksThinkForSecs : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksThinkForSecs(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    void stop() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_message = CVPInput::textInput(QStringLiteral("MESSAGE"));
    CVPInput m_secs =
        CVPInput::numberInput(QStringLiteral("SECS"), 0, QString(), CVPInput::Untested);
    CVPTimedRun m_run;
};
