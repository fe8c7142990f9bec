#pragma once

#include <QCursor>
#include <QGraphicsView>
#include <QPointer>
#include <QVariantMap>

class CKVRootObject;
class CZoToolController;
class IDocument;
class IKvPage;

// The canvas view of one document. It shows the document's current page at the
// window's zoom and takes the presses of the hand, the zoom tools and the
// Ctrl+wheel zoom itself; everything else goes to the page's scene, where the
// framework's objects act on the current operation code. Zooming is asked of
// the window through zoomRequested.
class CKVGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit CKVGraphicsView(IDocument *document, QWidget *parent = nullptr);

    IDocument *document() const { return m_document; }
    void setDocument(IDocument *document) { m_document = document; }
    IKvPage *getPage() const { return m_page; }
    // Shows the page's scene (null shows nothing).
    void setPage(IKvPage *page);
    // Shows the page at the scale (sx, sy), keeping the view's translation,
    // centred on the page's remembered centre. A null page changes nothing.
    void resetMatrix(IKvPage *page, double sx, double sy);
    // Puts both scroll bars in the middle of their range; connect also makes
    // them announce their changes through scrollValueChanged.
    void centerScrollBars(bool connect);
    // The size and position readout of the selected object (not shown yet).
    void updateInfoLabel(CKVRootObject *obj, const QVariantMap &docInfo);

    // The tool controller whose tool decides where input goes (may be null: select).
    void setToolController(CZoToolController *tools);
    // The framework's operation code, 91 (select) without a framework.
    int getOperationCode() const;
    // Set just before a context menu runs: the press that closes it goes nowhere.
    void setSwallowNextPress(bool swallow) { m_swallowNextPress = swallow; }
    bool isPanning() const { return m_panning; }

signals:
    void scrollValueChanged();
    // The view wants the zoom rate about this viewport point.
    void zoomRequested(float rate, const QPointF &viewPoint);
    void eventMouseMove(const QPoint &globalPos);
    void eventMouseRelease();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int toolType() const;
    bool isZoomTool() const;
    float currentScale() const;

    IDocument *m_document;
    IKvPage *m_page = nullptr;
    QPointer<CZoToolController> m_tools;
    bool m_scrollConnected = false;
    bool m_swallowNextPress = false;
    bool m_ignoreUntilRelease = false;
    int m_zoomPressX = 0;
    int m_zoomReleaseX = 0;
    int m_zoomLastX = 0;
    bool m_panning = false;
    QPointF m_panPressPos;
    int m_panScrollX = 0;
    int m_panScrollY = 0;
};
