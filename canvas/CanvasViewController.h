#pragma once

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QVariantList>

class CKVGraphicsView;
class ICanvasZoomHost;
class IFramework;

// The canvas view's zoom: the zoom table and the fitted zooms, a free rate
// about an anchor point, the steps of the zoom keys and tools, and what
// follows a zoom (rulers, cursors, the rate shown). It keeps the nearest
// table index, the last rate and the zoom list QML shows; the window it
// serves answers through the host and repeats the signal as its own.
class CCanvasViewController : public QObject
{
    Q_OBJECT

public:
    // Indexes beyond the table: fit into the view with a margin, the whole
    // page, its width, its height.
    static constexpr int kAdjustToView = -100;
    static constexpr int kPageFull = -20;
    static constexpr int kPageWide = -19;
    static constexpr int kPageHigh = -18;

    explicit CCanvasViewController(ICanvasZoomHost *host, QObject *parent = nullptr);
    ~CCanvasViewController() override;

    // A table index (0 … 18) or one of the fitted zooms above.
    void changeViewZoom(int index);
    // A free rate (clamped to 1 %); bChangeView also scales the view about
    // curPoint (the viewport's centre when it is (0, 0)).
    void customViewZoom(float rate, bool changeView, bool fromWheel, QPointF curPoint);
    void doAdjustViewScale();
    double getViewScaleValue() const;
    QVariantList getZoomModel();
    static void getZoomRange(float *min, float *max);
    // The zoom tools: a second press goes back to the selection tool.
    void zoomIn();
    void zoomOut();
    void zoomNormal();
    void zoomByStep(bool zoomIn);
    int zoomIndex() const;
    float lastZoomRate() const;
    // The table entry nearest to rate (a tie goes to the lower one).
    static int nearestZoomIndex(float rate);
    // Centres the current view, then zooms back to its own last zoom (each
    // document's view keeps its own), or fits it when a fit chosen before the
    // window showed is still pending.
    void refreshViewZoom();
    // The zoom a view was last shown at (0 before its first zoom), and the fit
    // (a negative index) chosen for it before the window showed, made again
    // at its real size when it shows (0 when none).
    float viewZoom(const CKVGraphicsView *view) const;
    int pendingFit(const CKVGraphicsView *view) const;
    // Fits the current page into the current view at the stored page size.
    void fitPageInView();

    // The index last given to changeViewZoom (documents and the program panel
    // zoom back to it), and the index the zoom list shows.
    int lastZoomIndex() const { return m_lastZoomIndex; }
    void setLastZoomIndex(int index) { m_lastZoomIndex = index; }
    int shownZoomIndex() const { return m_shownZoomIndex; }
    void setShownZoomIndex(int index) { m_shownZoomIndex = index; }
    // The table index of 100 %.
    static constexpr int normalZoomIndex() { return 9; }

signals:
    void updateViewZoomRate(const QString &strRate, float fRate);

protected:
    // A view with a fit pending that shows (or resizes) in a shown window,
    // while current, is fitted again at its real size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct ViewZoom
    {
        float rate = 0.0f;
        int pendingFit = 0;
    };
    ViewZoom &zoomOf(CKVGraphicsView *view);

    void onViewZoomChanged(const QString &text, float rate);
    void refreshCursorAfterZoom(IFramework *framework);
    void pressZoomTool(int tool);

    ICanvasZoomHost *m_host;
    int m_zoomIndex = 9;
    float m_lastZoomRate = 1.0f;
    QVariantList m_zoomModel;
    int m_lastZoomIndex = 9;
    int m_shownZoomIndex = 9;
    // Each document's view keeps its own zoom.
    QHash<const QObject *, ViewZoom> m_viewZooms;
};
