#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_distanceto": the distance from the owner's centre (the
// scene origin on a page's engine) to the mouse ("_mouse_") or to the object of
// a GUID (to the origin when no such object is on the page).
class CVPSensingDistanceTo : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingDistanceTo(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    CVPInput m_target = CVPInput::menuInput(QStringLiteral("DISTANCETOMENU"));
};
