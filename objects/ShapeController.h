#pragma once

#include <QVariantMap>

class IShapeHost;

// The shape panel: choosing the shape, line or arrow tool, the defaults of
// newly drawn shapes and lines, and the selected shape's attributes.
class CShapeController
{
public:
    explicit CShapeController(IShapeHost *host);

    // The panel's changes: "index" picks a tool; pen, fill and line-end keys
    // become the framework's defaults and go to the selected object as one
    // undo step.
    void setShapeParam(const QVariantMap &params);
    // The shape record of the selected shape, or of the remembered choices
    // when nothing of the kind is selected and the record is empty.
    QVariantMap getShapeParam();

    void applyShapePenWidthDefaults(int width);
    void applyLinePenWidthDefaults(int width);

private:
    IShapeHost *m_host;
};
