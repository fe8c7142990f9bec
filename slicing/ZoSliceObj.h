#pragma once

#include "slicing/SliceItem.h"

#include <framework/BaseObject.h>

#include <QByteArray>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <functional>

class ISliceHost;
class QDataStream;
class QPainter;
class QMenu;
class QPainterPath;
class QWidget;

// The page's slice object. It covers the whole page (scene position (0, 0),
// rectangle (0, 0, page width, page height)) and holds the page's slices: the
// user slices the user draws and the automatic slices that fill the rest of
// the page. Only user slices are saved, loaded and kept in undo data; the
// all-slices list is rebuilt from them after every change, sorted in reading
// order (top first, then left) and numbered.
//
// With the slice tool the user draws, moves, copies (Alt), resizes (edges;
// corners with Ctrl), selects (Ctrl-click) and deletes (Delete) slices; drags
// snap to the page's centre lines and the user slices' edges. Every change is
// an undoable command on the framework's undo stack.
class CZoSliceObj : public CBaseObject
{
    Q_OBJECT

public:
    // Pointer zones, relative to the selected user slice.
    enum SliceZone {
        ZONE_NONE = 0,
        ZONE_INSIDE = 10,
        ZONE_TOP = 20,
        ZONE_BOTTOM = 21,
        ZONE_LEFT = 22,
        ZONE_RIGHT = 23,
        ZONE_TOP_LEFT = 24,
        ZONE_TOP_RIGHT = 25,
        ZONE_BOTTOM_LEFT = 26,
        ZONE_BOTTOM_RIGHT = 27,
    };

    // Bytes of one slice record in streams and undo data.
    static constexpr int kRecordBytes = 27;

    explicit CZoSliceObj(int objId = 0, bool isNew = false, QGraphicsItem *parent = nullptr);
    ~CZoSliceObj() override;

    // The host every slice object without its own asks (the slicing controller
    // of the window registers itself); null clears it.
    static void setDefaultHost(ISliceHost *host);
    static ISliceHost *defaultHost();
    // This object's own host (tests); null falls back to the default one.
    void setHost(ISliceHost *host) { m_host = host; }

    // --- framework overrides --------------------------------------------------
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    bool shapeIsClientRect() const override { return false; }
    void OnQPainterDraw(QPainter *painter) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void setSize(const QSizeF &size, bool undo = false, bool notify = true) override;
    bool getAllAttributes(QVariantMap &attributes) override;
    bool setAllAttributes(const QVariantMap &attributes, bool final) override;
    bool save(QDataStream &stream) override;
    bool load(QDataStream &stream) override;
    bool saveJson(QJsonObject &json) override;
    bool loadJson(const QJsonObject &json) override;
    void Release() override;

    // --- meta-methods (the slicing controller and QML) ------------------------
    Q_INVOKABLE QRect getCurSelectSliceRect() const;
    // Undoable replacement of the selected user slice; nothing without one.
    Q_INVOKABLE void adjustCurSelectSlice(QRect rect);
    // Removes the first selected user slice (not undoable).
    Q_INVOKABLE void deleteUserSlice(bool bMerge = true);
    Q_INVOKABLE void setAllSliceVisible(bool visible);
    Q_INVOKABLE bool getAllSliceVisible() const { return m_bAllSliceVisible; }
    Q_INVOKABLE void setAutoSliceVisible(bool visible);
    Q_INVOKABLE bool getAutoSliceVisible() const { return m_bAutoSliceVisible; }
    Q_INVOKABLE void setEqualDividePreview(QVariantMap para);
    Q_INVOKABLE void setEqualDivide(bool bDivide);
    Q_INVOKABLE void showDivideBaseReferLineMsgBox();
    Q_INVOKABLE void showExportSlicingDialog();

    // The slicing controller's dispatcher: para["type"] names the function.
    void runSliceFunction(const QVariantMap &para);

    // --- queries --------------------------------------------------------------
    bool hasCutSlice() const { return !m_listUserSlice.isEmpty(); }
    bool isNotDragging() const { return !m_bMoving; }
    CSliceItem getCurSelectSlice() const;
    // The narrowest slice of the all-slices list containing p (edges included);
    // a null rectangle when none.
    CSliceItem sliceAt(const QPointF &p) const;
    bool userSliceAt(const QPointF &p, CSliceItem &out) const;
    const SliceList &userSlices() const { return m_listUserSlice; }
    const SliceList &allSlices() const { return m_listAllSlice; }
    const SliceList &divideSlices() const { return m_listDivideSlice; }
    const QList<QLine> &snapLines() const { return m_listSnapLine; }
    bool isDividePreview() const { return m_bDividePreview; }
    // The rectangle the current drag shows (page pixels), null when none.
    QRect dragPreviewRect() const { return m_rcDragPreview; }
    int zoneAt(const QPointF &p) const;
    QSizeF objectSize() const;
    // Tolerance of snapping in page pixels at the current zoom.
    int snapTolerance() const;

    // --- bookkeeping ----------------------------------------------------------
    void setAllSelected(bool select);
    void resetSlices();
    void computeAutoSlices();
    void computeAutoSlicesFrom(const SliceList &users, SliceList &out);
    void numberSlices();
    static void sortSlices(SliceList &list);
    void syncUserSlicesFromAll();

    // The byte-array form of the user slices (page-level undo keeps it). Read:
    // an empty array changes nothing; a count of 0 empties the user slices; a
    // damaged array answers false and changes nothing.
    bool serializeSlices(QByteArray &data, bool read);
    bool streamSlices(QDataStream &stream, bool write);
    void sliceParamJson(QJsonObject &json, bool write);

    void scaleSlices(int w, int h);
    void adjustSlicesToCanvas(bool apply, QRect rect);
    void cropSlicesToRect(QRect crop);
    void setUserSlices(const SliceList &list);

    // --- editing operations ---------------------------------------------------
    void addUserSlice(const QRect &r, bool bSelect);
    void pushAddSliceCommand(const QRect &rect, bool bNotify);
    void pushMoveSliceCommand(const QRect &rect, bool bSelect);
    void deleteSelectedSlice();
    void clearAllSlices();
    void promoteToUserSlice(const CSliceItem &slice);
    void pushDivideCommand();
    void deleteUserSliceAt(int position);
    void pushReferLineCommand();
    // The page cut along the document's guides (the redo of that command).
    void applyReferLineSlices();
    // The slice under the last right-click (promotion uses it).
    void setMenuSlice(const CSliceItem &slice) { m_menuSlice = slice; }
    const CSliceItem &menuSlice() const { return m_menuSlice; }
    // The context menu at scenePos: the slice there becomes the only selected
    // one and the chosen entry runs before it returns.
    void showSliceMenu(const QPointF &scenePos);
    // The menu's entries for the slice under scenePos, built but not shown
    // (showSliceMenu shows them; tests read them).
    QMenu *buildSliceMenu(const QPointF &scenePos, QWidget *parent);

    // --- export -----------------------------------------------------------------
    // The export dialog's choice: the slices as they were when it opened,
    // selected as the user picked them.
    void setExportSlices(const SliceList &list) { m_listExportSlice = list; }
    const SliceList &exportSlicesList() const { return m_listExportSlice; }
    // Writes the slice images and the HTML page as the dialog's map says
    // ("filePath", "format", "sRGB", "output_mode", "output_slice"); a failure
    // is told to the user in one message. True when everything asked was written.
    bool exportSlices(const QVariantMap &options);
    // One slice as a one-frame GIF; false when it could not be written.
    bool saveSliceGif(const QImage &image, const QString &path);
    // The HTML page that lays the images out in a table; false when it could not be written.
    bool writeSliceHtml(const QString &filePath, const SliceList &exportList, const SliceList &exportedSlices);
    // Appends the distinct left (true) or top edges of the all-slices list, ascending.
    void collectSliceEdges(bool leftEdges, QList<int> &edges) const;
    // The two-digit-at-least number of a slice in file names ("01", "10", "100").
    static QString exportNumber(int index);

    // --- drag rectangle and snapping ------------------------------------------
    QRectF currentDragRect(QRectF &out, bool preview);
    // Snaps p onto a centre line or a user slice's edge; records the snap
    // lines unless a resize is under way.
    void snapPoint(QPointF &p, const QRect &exclude);
    void snapRect(QRectF &rc);
    void clampToCanvas(QPointF &p) const;
    static bool rectLessByRow(const QRect &a, const QRect &b);
    static bool rectLessByColumn(const QRect &a, const QRect &b);
    static bool mapPosLess(const QVariantMap &a, const QVariantMap &b);

    // --- painting helpers -----------------------------------------------------
    void drawSliceLabel(QPainter *painter, const CSliceItem &slice);
    static QImage renderLabelText(const QString &text);
    // A badge picture by file, read once at a size that stays sharp on screen; null when missing.
    static const QImage &badgePicture(const QString &path);
    void buildHandlePath(const QRect &rect, QPainterPath &path, double scale) const;
    void clearSnapLines() { m_listSnapLine.clear(); }
    static QString labelText(int index);

    // Undo data: the user-slice block (an int32 count, then 27-byte records).
    static void writeSliceBlock(QDataStream &stream, const SliceList &list);
    // Reads one block into out; false (out untouched) on a short or damaged
    // block. A count is bounded by the bytes left before anything is reserved.
    static bool readSliceBlock(QDataStream &stream, SliceList &out);
    static void writeRecord(QDataStream &stream, const CSliceItem &item);
    static bool readRecord(QDataStream &stream, CSliceItem &item);

private:
    ISliceHost *host() const;
    float currentZoom() const;
    bool sliceToolActive() const;
    void setCursorName(const QString &name);
    void emitSelectionSignals();
    void emitHasCutSliceChanged();
    void repaint();
    void rebuild();
    void mergeSplitSlices(const CSliceItem &removed);
    void takeUserBlock(QDataStream &stream);
    void pushCommand(const QString &text, const std::function<void(QDataStream &)> &writeLead,
                     const std::function<void(QDataStream &)> &redoStep,
                     const std::function<void(QDataStream &)> &writeTrail = nullptr);
    void applyDivideSlices(const SliceList &list);
    bool updateResizeRect(int zone, const QPointF &p);
    // Position in the all-slices list of the record that item stands for: its
    // index when that record has the same rectangle, else the first with it.
    int allSlicePosition(const CSliceItem &item) const;
    void updateDragFeedback();
    void setHoverCursor(const QPointF &p);
    void resetDragState();
    void handleKey(QKeyEvent *event, bool press);
    // A snap target one user slice offers: the target coordinate, the matched
    // edge segment (upper or left end first) and the offering slice.
    struct SnapCandidate
    {
        int index;
        int pos;
        QPoint a;
        QPoint b;
        QRect slice;
    };
    enum SnapSameLine { SameLineExact, SameLineLeftEdge };
    // The choice rule: nearest target, ties by slice place, segments on one
    // line joined. False when nothing was chosen.
    static bool chooseSnap(const QList<SnapCandidate> &list, double v, bool vertical, SnapSameLine sameLine,
                           int &pos, QPoint &a, QPoint &b);
    void sweep(const SliceList &users, SliceList &out, bool sorted, int passMode);

    ISliceHost *m_host = nullptr;

    SliceList m_listUserSlice;
    SliceList m_listDivideSlice;
    SliceList m_listAllSlice;
    SliceList m_listExportSlice;
    QList<QLine> m_listSnapLine;
    bool m_bMoving = false;
    bool m_bCopyDrag = false;
    CSliceItem m_menuSlice;
    bool m_bDividePreview = false;
    int m_nDragPhase = 0;
    int m_nMoveIndex = -1;
    QPointF m_ptPress;
    QPointF m_ptCurrent;
    bool m_bPressed = false;
    bool m_bAllSliceVisible = true;
    bool m_bAutoSliceVisible = true;
    bool m_bCtrlDown = false;
    bool m_bShiftDown = false;
    bool m_bAltDown = false;
    int m_nPressZone = ZONE_NONE;
    QRect m_rcPressSelect;
    bool m_bResizing = false;
    QPointF m_ptResizeFrom;
    QPointF m_ptResizeTo;
    QSizeF m_sizeOriginal;
    // What the last pointer move computed for the painting to show.
    QRect m_rcDragPreview;
    QRect m_rcResizePreview;
};
