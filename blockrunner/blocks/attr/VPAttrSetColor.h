#pragma once

#include "blockrunner/blocks/attr/VPAttrSetter.h"

// The block "attr_setcolor": sets the setting ATTRID of the owner object to COLOR.
class CVPAttrSetColor : public CVPAttrSetter
{
    Q_OBJECT

public:
    CVPAttrSetColor(CBlockrunner *engine, QObject *parent)
        : CVPAttrSetter(SetColor, engine, parent)
    {
    }
};
