#pragma once

#include "blockrunner/blocks/looks/VPLooksPopupBlock.h"

// The block "looks_askandchoose": asks QUESTION with up to four options and
// holds its script until the person has chosen one.
class CVPLooksAskAndChoose : public CVPLooksPopupBlock
{
    Q_OBJECT

public:
    CVPLooksAskAndChoose(CBlockrunner *engine, QObject *parent);

    void parseJsonObject(QJsonObject &block) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

protected:
    bool popupFields(QVariantMap &fields, bool &done, bool &yield, bool &hasValue,
                     const QString &trackGuid) override;

private:
    CVPInput m_question = CVPInput::textInput(QStringLiteral("QUESTION"));
    // The options the program gives, in order; absent ones leave no entry.
    QVector<CVPInput> m_options;
};
