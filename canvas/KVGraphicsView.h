#pragma once

#include <QCursor>
#include <QGraphicsView>
#include <QPinchGesture>
#include <QPixmap>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class CKVRootObject;
class CZoToolController;
class IDocument;
class IKvPage;
class ICanvasViewHost;
class IKvControllerApi;
class MouseCatcher;
struct KvCanvasHandle;
class QAction;
class QGestureEvent;
class QLabel;
class QMenu;
class QPushButton;
class QQuickWidget;
class QScrollBar;
class QTimer;
class QTouchEvent;

// The canvas view of one document. It shows the document's current page at the
// window's zoom and takes the presses of the eyedropper, the hand, the zoom
// tools and the Ctrl+wheel zoom itself; everything else goes to the page's
// scene, where the framework's objects act on the current operation code.
// Tablet, touch and native gesture input goes to the framework's painter
// engine while a painting tool may use it; pinches zoom and pan the view.
// Zooming is asked of the window through zoomRequested.
class CKVGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    explicit CKVGraphicsView(IDocument *document, QWidget *parent = nullptr);
    ~CKVGraphicsView() override;

    // Running number of the view, from 1 per process (untitled documents are numbered by it).
    int getViewNumber() const { return m_viewNumber; }
    // Shows no scene and forgets the page.
    void clearScene();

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
    // Builds the view's own scroll bars, styled by the skin, and the two
    // labels in the left third of the horizontal one (called once).
    void initScrollBars();
    // The position label (object position and size) and the document label
    // (name, size, resolution); null before initScrollBars.
    QLabel *positionLabel() const;
    QLabel *documentLabel() const;
    // Refreshes both labels for obj (null: no object) and the document's record.
    void updateInfoLabel(CKVRootObject *obj, const QVariantMap &docInfo);
    // Multiplies every pixel value written after key ("width:12px;") by ratio;
    // values of four digits or more stay as they are.
    static QString scaleStyleSheetValues(const QString &text, const QString &key, double ratio);
    // A skin style sheet read as UTF-8 and scaled for key; empty when unreadable.
    static QString loadScaledStyleSheet(const QString &path, const QString &key, double ratio);
    // The row of the single selected object (a mask as its body) in the
    // window's layer list; -1 unless exactly one object is selected.
    int getSelectedLayerIndex(ICanvasViewHost *mainWindow) const;
    // A left press while the keyboard's temporary hand is held.
    bool isHandDragPending() const { return m_handDragPending; }

    // The canvas context menus, built anew for every request (not shown): the
    // selection menu while the page holds a pixel selection, else the object
    // menu. Null while a layer mask is edited (and, for the object menu, while
    // a block program runs). Their style sheet, for the guides submenu too.
    QMenu *buildSelectionMenu();
    QMenu *buildObjectMenu();
    static QString contextMenuStyleSheet(bool objectMenu, bool guidesMenu);
    // Shows the menu a right click asks for at the global position.
    void showContextMenu(const QPoint &globalPos);

    // The tool controller whose tool decides where input goes (may be null: select).
    void setToolController(CZoToolController *tools);
    // The window, asked whether a progress page blocks presses (used while its widget lives).
    void setMainWindow(ICanvasViewHost *window);
    // The framework's operation code, 91 (select) without a framework.
    int getOperationCode() const;
    // Set just before a context menu runs: the press that closes it goes nowhere.
    void setSwallowNextPress(bool swallow) { m_swallowNextPress = swallow; }
    bool isPanning() const { return m_panning; }
    // Touch updates since the last touch begin.
    int touchUpdateCount() const { return m_touchUpdateCount; }

    // The eyedropper: the key its colour is for ("pancolor" for the pen colour)
    // and its overlay, open from startColorPicker to closeEyedropperOverlay.
    void setEyedropperKey(const QString &key) { m_eyedropperKey = key; }
    QString eyedropperKey() const { return m_eyedropperKey; }
    void startColorPicker();
    void closeEyedropperOverlay();
    MouseCatcher *eyedropperOverlay() const;
    // The straw picture of an eyedropper key, as a local path.
    static QString eyedropperCursorPath(const QString &key);

    // The document's active painter object (null without a document).
    CKVRootObject *getActivePainter() const;
    void setActivePainter(CKVRootObject *obj);
    // Ends the active painter object's stroke and forgets it.
    void finishActivePainter();
    void resetDocumentMode(int mode);
    // The page point at the middle of the stored page size becomes the page's
    // remembered centre.
    void notifyViewCenter();
    // Where the scene's top-left corner lies in the view while the large AI
    // preview is shown; (0, 0) otherwise (it cannot be shown yet).
    QPoint sceneTopLeftInView() const;
    // Keeps the framework's zoom and the cursor; restoreViewState asks the
    // window for the view's zoom again (viewZoomRestored; the window takes
    // the zoom its canvas keeps for the view) and sets the cursor.
    void saveViewState(int toolType);
    void restoreViewState(const QCursor &cursor);
    float savedZoom() const { return m_savedZoom; }
    // Hands the page picture to the painter engine when it is not in canvas
    // mode, else only asks it to look at the view.
    void syncPainterCanvas();
    // The engine lets go of the view, which gets a plain viewport; answers the engine.
    IKvControllerApi *releasePainterViewport();
    // ---- decorations over the canvas (KVGraphicsViewDecorations.cpp) ----
    // The key hint of the perspective warp: "Esc" beside the Enter text of the
    // step type (1 edit, 2 confirm, 3 transform mode; other types keep the text).
    void showPerspectiveHint(bool show, int type);
    QLabel *escapeHintLabel() const { return m_escHint; }
    QLabel *enterHintLabel() const { return m_enterHint; }
    // The "saved" button over the portrait panel, shown for three seconds.
    void showSaveButton();
    QWidget *saveButton() const;
    // The costume panel along the bottom, built on the first show (the window
    // gives it its context through portraitPanelCreated before it loads).
    void setPortraitPanelVisible(bool show);
    // Hides and releases the costume panel when there is one.
    void closePortraitPanel();
    QQuickWidget *portraitPanel() const;
    KvCanvasHandle *painterCanvasHandle() const { return m_canvasHandle; }
    void saveCursor() { m_savedCursor = viewport()->cursor(); }
    void restoreCursor() { viewport()->setCursor(m_savedCursor); }

signals:
    void scrollValueChanged();
    // The scroll bars moved: where the page's top-left corner now lies in the view.
    void notifyUpImagePos(int x, int y);
    // The view wants the zoom rate about this viewport point.
    void zoomRequested(float rate, const QPointF &viewPoint);
    void eventMouseMove(const QPoint &globalPos);
    void eventMouseRelease();
    // The eyedropper picked colour c for the key opkey.
    void colorSelect(const QString &opkey, const QColor &c);
    // A left or right button went down (true) or up over the canvas.
    void mouseButtonChanged(bool pressed, QMouseEvent *event);
    // The window should apply this zoom again without moving the view.
    void viewZoomRestored(float rate);
    // A context menu entry: the window's command of that name, the selection
    // parameters for the framework's image selection, or an AI action.
    void menuCommand(const QString &command);
    void selectionActionRequested(const QVariantMap &params);
    void aiActionRequested(const QString &action);
    // The costume panel exists but has no page yet: its context is to be filled.
    void portraitPanelCreated(QQuickWidget *panel);
    // The position label shows a selected object: the centre of its rectangle
    // in scene coordinates, each truncated to a whole number (the smallest int
    // when it lies outside the int range).
    void selectedObjectCentre(int x, int y);

public slots:
    // A context-menu action was chosen: the next press is an ordinary one.
    void slot_triggered(QAction *action);
    // A scroll bar moved (the large real-time AI preview would follow it).
    void onScrollBarValue(int value);
    // The save button's three seconds are over.
    void onSaveTimeout();
    // The selection menu's entries.
    void ctyCopy();
    void ctyMergeReplication();
    void ctyReverseSelection();
    void ctyDeselect();
    void ctyDelete();
    void ctyEditSelection();
    void ctyContentRecognitionPadding();
    void ctyImageClipping();
    void ctyCanvasCutting();
    void ctyAIIntelligentErasure();
    void ctyAISmartReplacement();
    void ctyAIIntelligentMatting();
    void applySelectionAction(const QString &action);
    // Makes a custom brush of the picture file (the selection when the path is
    // empty) after the naming dialog; true when one was made.
    bool doShowCustomPainterDlg(const QString &imgpath);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Dropped picture files are inserted at the drop point.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // Tablet, touch and native gesture events: true when the painter engine
    // or the held touch begin took them, else the base view's answer.
    bool routePainterInput(QEvent *event);
    bool painterEngineTakesInput() const;
    // The document while the framework still has it open, else null.
    IDocument *openDocument() const;
    void gestureEvent(QGestureEvent *event);
    void pinchTriggered(QPinchGesture *pinch);
    void setEyedropperCursor();
    // The slice tool starts on a press when the page has no slice object yet.
    void startSliceIfNone();
    int toolType() const;
    bool isZoomTool() const;
    // While a live filter preview is up, the window lets it follow the view.
    void refreshFilter();
    bool filterActive() const;
    // Space belongs to the window's temporary hand unless it types into a text.
    bool isTemporaryHandKey(const QKeyEvent *event) const;
    float currentScale() const;

    IDocument *m_document;
    IKvPage *m_page = nullptr;
    QPointer<CZoToolController> m_tools;
    ICanvasViewHost *m_window = nullptr;
    QPointer<QWidget> m_windowWidget;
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
    int m_viewNumber = 0;
    int m_touchUpdateCount = 0;
    // The last touch begin, held back until the first update shows it is no pinch.
    std::unique_ptr<QTouchEvent> m_storedTouchBegin;
    QCursor m_savedCursor;
    QPointer<MouseCatcher> m_eyedropperOverlay;
    QString m_eyedropperKey = QStringLiteral("pancolor");
    QPixmap m_eyedropperCursor;
    float m_savedZoom = 1.0f;
    bool m_viewStateSaved = false;
    KvCanvasHandle *m_canvasHandle = nullptr;
    bool m_handDragPending = false;
    bool m_centrePending = false;
    QScrollBar *m_hBar = nullptr;
    QScrollBar *m_vBar = nullptr;
    QLabel *m_positionLabel = nullptr;
    QLabel *m_documentLabel = nullptr;
    QLabel *m_escHint = nullptr;
    QLabel *m_enterHint = nullptr;
    QPushButton *m_saveButton = nullptr;
    QTimer *m_saveTimer = nullptr;
    QPointer<QQuickWidget> m_portraitPanel;
    void placeDecorations();
};
