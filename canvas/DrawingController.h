#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

class CKVRootObject;
class IDrawingHost;

// The drawing tools: the art pen's pictures, the smart pen, the sign and
// shape tools, the Bezier pen, the motion-path line and the merge of freehand
// strokes drawn one after another. It keeps the shape tools' parameters; the
// window it serves answers through the host and repeats the signals as its own.
class CDrawingController : public QObject
{
    Q_OBJECT

public:
    explicit CDrawingController(IDrawingHost *host, QObject *parent = nullptr);
    ~CDrawingController() override;

    // An SVG object, an object inside one or a Bezier-pen path.
    static bool takesActiveAction(CKVRootObject *obj);

    // ---- art pen ----
    // The art pen with built-in picture 0..4.
    void selectPenArtPenType(int nType);
    // The art pen with a picture file (fitted into 128 x 128) or a ".bie" set;
    // false when nothing usable was read (the pen keeps its pictures).
    bool selectArtPenImage(const QString &path, double stampscale, int stampopacity);
    // A whole art-pen file as one stamp object on the current page (null when
    // the file does not read or there is no page).
    CKVRootObject *createArtPenImages(const QString &path, const QString &baseName);
    // The selected stamp object lays its copies out in rows ("order") or at
    // random ("random"), as one undo step; false when no stamp object is selected.
    bool setStampLayout(const QString &mode);

    // ---- smart pen, sign, shapes, Bezier pen ----
    void doSelectSmartPen();
    void doSelectShapeTool();
    // Answers the gradient applied for fill type 2 (empty otherwise).
    QVariantMap doSelectSign();
    void selectBezierPen();
    void quitBezierPenIfNeeded();

    // ---- the motion-path line and stroke merging ----
    // Starts drawing a motion path for the selected object.
    void drawLineForPath();
    void onObjectCreatedByCallback(CKVRootObject *object);
    // A shape just finished: its layer row and the page strip show it.
    void shapeCreated(CKVRootObject *shape = nullptr);
    // Merges the freehand strokes drawn just before `object` (at least `minimum`).
    bool mergeRecentStrokes(CKVRootObject *object, int minimum);

    // The shape tools' stored parameters, and whether a tool switch is under way.
    QVariantMap shapeParams() const;
    bool isToolSwitching() const;

signals:
    void toolOrObjectChanged();
    void objectSelectionChanged(const QString &kind);
    void notifyUpdatePageScene(int pageno);

private:
    IDrawingHost *m_host;
    QVariantMap m_shapeParams;
    bool m_toolSwitching = false;
};
