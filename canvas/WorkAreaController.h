#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariantMap>

class CKVGraphicsView;
class IDocument;
class IWorkAreaLayoutHost;
class IWorkAreaPageHost;
class QMouseEvent;
class QWidget;

// The edit page's work area: the canvas rectangle the QML panels leave free
// (left tool bar, top bar, right panel, foot bar, rulers), the main page
// switch, the canvas views of the open documents, the floating widgets beside
// the canvas (material list tool bar, folder tree, browse page) and the mouse
// and Space state on the canvas. Lengths are in pixels of the 1920 x 1080
// design, scaled by the settings' ratios. The window it serves answers through
// the hosts and repeats the signals as its own.
class CWorkAreaController : public QObject
{
    Q_OBJECT

public:
    // The edit page's QML component.
    static const QString kEditPage;

    CWorkAreaController(IWorkAreaLayoutHost *layout, IWorkAreaPageHost *pages, QObject *parent = nullptr);
    ~CWorkAreaController() override;

    // The canvas rectangle in windowRect and its size before the rulers take
    // their share. Always true.
    bool calcViewGeometry(const QRect &windowRect, QRect &viewRect, QSize &viewSize) const;
    // The rectangle at x, y of that size less the rulers' band when they show.
    QRect getEditViewRect(int x, int y, int width, int height) const;
    bool calcViewGeometryForWidget(QWidget *widget, QRect &viewRect, QSize &viewSize) const;
    // The canvas rectangle for the window itself.
    QRect canvasRect() const;
    QVariantMap getGraphicsViewPara() const;

    // Main pages: 0 home, 1 edit, 2 puzzle, 3 browse, 4 batch.
    void setPageIndex(int index);
    // Lays the edit page out around the QML panels; other pages hide the canvas.
    void setCurrentPage(const QString &pageName);
    QString currentPageName() const;
    void updateWorkArea();
    void showRulerbar(bool show);
    bool isRulerShown() const;
    // The ruler flag alone; the layout follows at the next setCurrentPage.
    void setRulerShown(bool show);

    void setRightPanelCurTabId(const QString &panelSize, const QString &tabId);
    void panelSwitchMinMax();
    QString rightPanelTabId() const;
    // Whether the program panel was entered or left since the last call; clears it.
    bool takeProgramPanelSwitched();
    void setBrowserSize(const QString &rightPanelSize);

    void showMaterialListToolbar();
    void hideMaterialListToolbar();
    bool isMaterialListToolbarShown() const;
    // The tool bar's rectangle when it was last shown.
    QRect materialToolbarRect() const;

    // The canvas views of the open documents, in creation order (the start-up
    // view joins when the first document takes it).
    const QList<QPointer<CKVGraphicsView>> &views() const;
    // False when the view is in the list already.
    bool addView(CKVGraphicsView *view);
    void removeView(CKVGraphicsView *view);
    void clearViews();
    int addDocumentView(IDocument *document);
    void hideMyView();
    void showFocusGraphicsView();
    void hideFocusGraphicsView();
    void setFocusToView();

    // Mouse buttons held on the canvas, and Space holding the temporary hand.
    void setMousePress(bool buttonState, QMouseEvent *mouseEvent);
    bool isLeftButtonPressed() const;
    void setLeftButtonPressed(bool pressed);
    bool isRightButtonPressed() const;
    bool getSpacePressed() const;
    void setSpacePressed(bool pressed);
    bool getSpaceMoveState() const;
    void setSpaceMoveState(bool moved);
    // Raised once a document size was applied.
    bool getEditState() const;
    void setEditState(bool state);

    // The page the window shows (0 home, 1 edit, ...), read by many concerns.
    int mainPageIndex() const { return m_mainPageIndex; }
    void setMainPageIndex(int index) { m_mainPageIndex = index; }
    // The view of the current document, and the hidden start-up view that
    // stands for the canvas before the first document opens.
    CKVGraphicsView *currentView() const;
    void setCurrentView(CKVGraphicsView *view);
    CKVGraphicsView *initialView() const { return m_initialView; }
    void setInitialView(CKVGraphicsView *view) { m_initialView = view; }

signals:
    void mainPageChanged(int index);
    void backHomeShowMaterialList();
    void updateViewPageSize(int width, int height);
    void updateMaterialList(const QString &materialType);
    void notifyClickCanvas();

private:
    int scaledWidth(const char *key, int fallback) const;
    int scaledHeight(const char *key, int fallback) const;

    IWorkAreaLayoutHost *m_layout;
    IWorkAreaPageHost *m_pages;
    // Every canvas view but the start-up one, in creation order.
    QList<QPointer<CKVGraphicsView>> m_views;
    QString m_currentPageName;
    bool m_showRuler = false;
    // The right panel's current tab; whether the program panel was entered or
    // left since.
    QString m_rightPanelTabId;
    bool m_programPanelSwitched = false;
    bool m_materialToolbarShown = false;
    QRect m_materialToolbarRect;
    // The material kind shown in the tool bar.
    QString m_materialKind;
    bool m_leftButtonPressed = false;
    bool m_rightButtonPressed = false;
    bool m_spacePressed = false;
    bool m_spaceMoveState = false;
    bool m_editState = false;
    int m_mainPageIndex = 0;
    QPointer<CKVGraphicsView> m_currentView;
    CKVGraphicsView *m_initialView = nullptr;
};
