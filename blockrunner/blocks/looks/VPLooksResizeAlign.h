#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "looks_resizealign": stores on the owner which edges stay in place
// when its size changes ("topleft" ... "center"). Scratch has no such block: it
// exports as a zero wait.
class CVPLooksResizeAlign : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPLooksResizeAlign(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_anchor = CVPInput::menuInput(QStringLiteral("RESIZE_ALIGN"));
};
