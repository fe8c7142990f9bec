#pragma once

#include <svgobj/SVGBase.h>

// The drawing of the SVG page object: a document without the apparatus'
// private attributes. The page object does the element editing itself.
class CSvgEditBase : public CSVGBase
{
public:
    static constexpr int kTypeId = 0;
    explicit CSvgEditBase(CSVGObj *owner) : CSVGBase(owner, false) {}
    int svgTypeId() const override { return kTypeId; }
};
