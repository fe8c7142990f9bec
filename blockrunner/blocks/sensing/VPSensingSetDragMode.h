#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The block "sensing_setdragmode": lets the person drag the owner while the
// program runs ("draggable") or not (any other text).
class CVPSensingSetDragMode : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingSetDragMode(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    bool draggable() const { return m_mode.literalText == QLatin1String("draggable"); }

    CVPInput m_mode = CVPInput::fieldInput(QStringLiteral("DRAG_MODE"));
};
