#pragma once

#include "blockrunner/blocks/VPLibraryBlock.h"

// The reporter "sensing_touchingobject": whether the owner touches the mouse
// pointer ("_mouse_"), an edge of the page ("_edge_"), another animated image
// ("_others_") or the object of a GUID or one of its clones. Shapes are
// compared, not bounding rectangles; hidden objects touch nothing.
class CVPSensingTouchingObject : public CVPLibraryBlock
{
    Q_OBJECT

public:
    CVPSensingTouchingObject(CBlockrunner *engine, QObject *parent);

    void run(bool &done, bool &yield, bool &hasValue, QVariant &value,
             const QString &trackGuid) override;
    QString code(const QString &language) override;
    void toScratch(QJsonObject &blocks) override;

private:
    bool touching(const QString &target) const;

    CVPInput m_target = CVPInput::menuInput(QStringLiteral("TOUCHINGOBJECTMENU"));
};
