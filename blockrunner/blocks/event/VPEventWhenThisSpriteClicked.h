#pragma once

#include "blockrunner/blocks/event/VPEventPlainHat.h"

#include <QTime>

// "event_whenthisspriteclicked": fires once for each click on the object.
class CVPEventWhenThisSpriteClicked : public CVPEventPlainHat
{
    Q_OBJECT

public:
    CVPEventWhenThisSpriteClicked(CBlockrunner *engine, QObject *parent);

protected:
    bool fired() override;

private:
    QTime m_timeLastClick;
};
