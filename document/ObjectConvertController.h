#pragma once

#include <QObject>

class CKVRootObject;
class IObjectConvertHost;

// Conversions of the selected object: to a picture, to an editable SVG path,
// and a turned picture made upright by baking the turn into its pixels; and
// the active action an object is given by the drawing tools.
class CObjectConvertController : public QObject
{
    Q_OBJECT

public:
    explicit CObjectConvertController(IObjectConvertHost &host, QObject *parent = nullptr);

    // The selected object becomes a picture (autoSelect: rasterised and
    // selected, else converted as one undo step); false when nothing was made.
    bool convertToImage(bool autoSelect);
    // The selected SVG object (or the SVG holding it) or Bezier path becomes an editable path.
    void convertToSVGPath();
    // The first selected object's turn is baked into its pixels.
    void doMergeRotationAttribute();
    // False unless obj is a picture; true when it is upright or was made so.
    bool mergeRotationAttribute(CKVRootObject *obj, bool a, bool b);
    // obj (else the page) takes the action when it takes active actions.
    void setActiveAction(int action, CKVRootObject *obj);

private:
    IObjectConvertHost &m_host;
};
