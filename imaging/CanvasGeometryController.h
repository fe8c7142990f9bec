#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QSizeF>
#include <QVariantMap>

class CKVRootObject;
class ICanvasGeometryPageHost;
class ICanvasGeometryWindowHost;
class IKvPage;
class QWidget;

// Canvas size, image size, crop and rotation of the current page: the steps
// QML asks for (each one undo step of the page), the bodies the page-adjust
// and canvas-rotation steps replay, and the cutter with its dim overlay.
// Sizes or scales that are not numbers, not above 0, or a page over 2^31
// bytes of pixels are refused. The window comes through the two hosts.
class CCanvasGeometryController : public QObject
{
    Q_OBJECT

public:
    CCanvasGeometryController(ICanvasGeometryPageHost *page, ICanvasGeometryWindowHost *window,
                              QObject *parent = nullptr);
    ~CCanvasGeometryController() override;

    // ---- canvas size and image size ----
    void adjustCanvasPosAndSize(int xOffset, int yOffset, double widthScale, double heightScale, int width,
                                int height);
    // The panel passes the old page width and height as the two scales.
    void adjustImageSize(double widthScale, double heightScale, int width, int height, int oldratio, int newratio);
    QSizeF getCanvasSize();
    QVariantMap getCanvasPara();

    // ---- what the page steps replay ----
    void adjustCanvasPosAndSizeImpl(int xOffset, int yOffset, int width, int height);
    void adjustPageSize(double oldWidth, double oldHeight, int newWidth, int newHeight, int oldRatio, int newRatio);
    void adjustSliceObject(int width, int height);
    void adjustSlicesToCanvas(bool keep, const QRectF &canvas);
    void restoreSliceObject(const QByteArray &slices);
    void setSvgObjectGeometry(CKVRootObject *object, bool redo, const QSizeF &size, const QPointF &first,
                              const QPointF &second);
    // Applies a crop: the page takes width x height and every object moves by the offset.
    void doCutCanvasImpl(int xOffset, int yOffset, int width, int height);
    void doCutCanvasScale(int oldWidth, int oldHeight, int newWidth, int newHeight);
    void rotateCanvasImpl(bool mirror, bool flip, int angle);

    // ---- the cutter ----
    void setCutCanvasOriginalSize();
    void doSetCutterVisable(bool visible);
    void doUpdateCutterSize(bool lockRatio, bool centre, int width, int height);
    void doLockCutterScale(bool lockSize, bool lockScale);
    void doKeepOriginalScale(bool lockRatio, bool centre, bool original, int width, int height);
    void doCutCanvas(bool lockSize, int width, int height);
    void doCutCanvasForObject();
    void canvasCropImageScale(float rate, int width, int height);
    void canvasCropImageScaleCancel();
    void setTabAddObject(bool add) { m_tabAddObject = add; }
    bool getTabAddObject() const { return m_tabAddObject; }

    // ---- rotation ----
    void rotateCanvas(bool mirror, bool flip, int angle);

    // The page size taken when the cutter was last shown (the crop zoom scales it).
    QSize cropPageSize() const { return m_cropPageSize; }
    QWidget *dimOverlay() const { return m_dimOverlay; }

private:
    void showCutter(IKvPage *page);
    void hideCutter(IKvPage *page);
    void takeItemFlags(IKvPage *page, bool visible);

    ICanvasGeometryPageHost *m_page;
    ICanvasGeometryWindowHost *m_window;
    QSize m_cropPageSize;
    QVariantMap m_cutterAttributes;
    QPointer<QWidget> m_dimOverlay;
    bool m_tabAddObject = true;
    // Each object's item flags the cutter took, by object key, given back when it goes.
    QHash<QString, int> m_savedItemFlags;
};
