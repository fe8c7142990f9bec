#pragma once

#include "framework/GuideManager.h"
#include "framework/ObjectTypes.h"

#include <QVector>

#include <memory>
#include <optional>

struct GuideLine
{
    int id = -1;
    int direction = GUIDE_HORIZONTAL;
    double position = 0;   // page pixels
    int unit = GUIDE_UNIT_PX;   // shown to the user only
    bool locked = false;
    bool hidden = false;
};

struct CGuideManagerPrivate
{
    QVector<GuideLine> guides;   // creation order
    int nextId = 0;
    // A drag gathers its moves into one undo step; a press or release starts a new one.
    int dragSerial = 0;
    CGuideManager::PageRectSource pageRect;
    CGuideManager::ChangeSink changed;

    int indexOf(int id) const;
    const GuideLine *find(int id) const;
    void insert(int index, const GuideLine &guide);
    void take(int id);
    void setPosition(int id, double position);
    void notify(int direction, double position) const;
};
