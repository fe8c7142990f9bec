#pragma once

#include "imaging/CanvasGeometry.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>

class CKVRootObject;
class IDocument;
class IFramework;
class IKvPage;

// What the canvas-geometry controller asks of the window about the page and
// its document: the current ones, the document's resolution record, the
// page's slices, the undo steps and the text scaling (imaging/ reaches none
// of them itself).
class ICanvasGeometryPageHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    virtual IDocument *currentDocument() = 0;
    // The resolution the window keeps for the document ("docRatio"), 0 when none.
    virtual int docRatio() = 0;
    virtual void setDocRatio(int ratio) = 0;
    // The page takes the size, the zoom stays.
    virtual void updateDocSize(int width, int height) = 0;

    // The page's slices; each does nothing on a page without them.
    virtual bool hasSlices(IKvPage *page) = 0;
    virtual QByteArray saveSlices(IKvPage *page) = 0;
    virtual void scaleSlices(IKvPage *page, const QSizeF &size) = 0;
    virtual void fitSlicesToCanvas(IKvPage *page, bool keep, const QRectF &canvas) = 0;
    virtual void loadSlices(IKvPage *page, const QByteArray &slices) = 0;

    // Pushes one page-adjust step (which applies it); `object` may be null.
    virtual void pushPageAdjust(const CanvasGeometry::AdjustRecord &record, int kind, const QByteArray &slices,
                                const CanvasGeometry::AdjustObject *object) = 0;
    // Pushes one canvas-rotation step (which applies it).
    virtual void pushCanvasRotation(bool mirror, bool flip, int angle, const QString &text) = 0;
    // A text object's font follows a change of resolution.
    virtual void scaleText(CKVRootObject *obj, int resolution, double sx, double sy) = 0;

protected:
    virtual ~ICanvasGeometryPageHost() = default;
};
