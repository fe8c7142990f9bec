#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "attr_setto": sets the setting ATTRID of the engine's own page object to
// VALUE, as text. A page's program has no object and sets nothing.
class CVPAttrSetTo : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPAttrSetTo(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_value = CVPInput::textInput(QStringLiteral("VALUE"));
    CVPInput m_attrId = CVPInput::fieldInput(QStringLiteral("ATTRID"), CVPInput::InInputs);
    CVPInput m_title = CVPInput::fieldInput(QStringLiteral("TITLE"), CVPInput::InInputs);
};
