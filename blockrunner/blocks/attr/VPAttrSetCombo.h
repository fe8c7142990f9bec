#pragma once

#include "blockrunner/blocks/attr/VPAttrSetter.h"

// The block "attr_setcombo": sets the setting ATTRID of the owner object to COMBOVALUE.
class CVPAttrSetCombo : public CVPAttrSetter
{
    Q_OBJECT

public:
    CVPAttrSetCombo(CBlockrunner *engine, QObject *parent)
        : CVPAttrSetter(SetCombo, engine, parent)
    {
    }
};
