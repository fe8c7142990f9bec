#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "attr_setcolor": sets the setting ATTRID of the engine's own page object to
// COLOR, as text. A page's program has no object and sets nothing.
class CVPAttrSetColor : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPAttrSetColor(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_value = CVPInput::textInput(QStringLiteral("COLOR"));
    CVPInput m_attrId = CVPInput::fieldInput(QStringLiteral("ATTRID"), CVPInput::InInputs);
    CVPInput m_title = CVPInput::fieldInput(QStringLiteral("TITLE"), CVPInput::InInputs);
};
