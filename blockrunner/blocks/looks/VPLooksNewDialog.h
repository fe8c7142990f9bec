#pragma once

#include "blockrunner/blocks/looks/VPLooksSpeechBlock.h"

// The block "looks_newdialog": shows the chat dialog in which the object WHO
// says MESSAGE, and holds its script until the person has read it.
class CVPLooksNewDialog : public CVPLooksSpeechBlock
{
    Q_OBJECT

public:
    CVPLooksNewDialog(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    void reset() override;
    void stop() override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_who = CVPInput::textInput(QStringLiteral("WHO"));
    CVPInput m_message = CVPInput::textInput(QStringLiteral("MESSAGE"));
    CVPPolledRun m_asked;
};
