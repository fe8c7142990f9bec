#pragma once

#include "blockrunner/blocks/looks/VPLooksPopupBlock.h"

// The block "looks_askandwait": asks QUESTION and holds its script until the
// person has typed an answer.
class CVPLooksAskAndWait : public CVPLooksPopupBlock
{
    Q_OBJECT

public:
    CVPLooksAskAndWait(CBlockrunner *engine, QObject *parent);

    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    bool popupFields(QVariantMap &fields, bool &done, bool &yield, bool &hasValue,
                     const QString &trackGuid) override;

private:
    CVPInput m_question = CVPInput::textInput(QStringLiteral("QUESTION"));
};
