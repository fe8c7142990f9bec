#pragma once

#include "blockrunner/blocks/attr/VPAttrSetter.h"

// The block "attr_setto": sets the setting ATTRID of the owner object to VALUE.
class CVPAttrSetTo : public CVPAttrSetter
{
    Q_OBJECT

public:
    CVPAttrSetTo(CBlockrunner *engine, QObject *parent)
        : CVPAttrSetter(SetTo, engine, parent)
    {
    }
};
