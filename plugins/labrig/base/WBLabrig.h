#pragma once

#include "plugins/labrig/LabrigExport.h"
#include "plugins/labrig/base/ApparatusRegistry.h"

#include <svgobj/SVGObj.h>

// The physics apparatus page object (type 10220): one apparatus, picked by its
// type number, drawn from its template, dragged by its control points.
class LABRIG_EXPORT CWBLabrig : public CSVGObj
{
    Q_OBJECT

public:
    static constexpr int kObjectType = 10220;
    static constexpr int kDefaultTypeProperty = 5001;

    explicit CWBLabrig(int type = 0, bool bNew = false, QGraphicsItem *parent = nullptr);
    ~CWBLabrig() override;

    bool CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action) override;
    void Release() override;
    int type() const override;
    QString getObjName() const override;

    static bool GetDefaultSpecialProperty(int id, QDataStream &stream);
    static bool SetDefaultSpecialProperty(int id, QDataStream &stream);

    static SVG_PHYSICAL_TYPE m_nDefaultObjectType;

protected:
    void createSVG(int type, bool bLoad) override;
};
