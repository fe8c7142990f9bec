/*
 * Lays out the main window's work area: the canvas rectangle between the side panels, the dialogs
 * docked over it and the floating material toolbar. Sizes come from a map of design values scaled
 * by the layout host's width and height ratios, and the page host supplies the view, page index
 * and selection. setPageIndex switches the main page, while setCurrentPage does the actual placing
 * and is run again when the rulers or the work area change. The class also keeps the list of
 * document views and simple input flags for other code to read.
 */
#include "canvas/WorkAreaController.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/WorkAreaHost.h"

#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

// The page name that makes setCurrentPage show the canvas; other names hide it.
const QString CWorkAreaController::kEditPage = QStringLiteral("KvImageCombine");

namespace {

// The fallback applies only when the key is absent. A stored 0 is kept, and a value that cannot be
// converted gives 0.
int workAreaValue(const QVariantMap &area, const char *key, int fallback)
{
    const QVariant value = area.value(QLatin1String(key));
    return value.isValid() ? value.toInt() : fallback;
}

// The container takes rect, while the view is placed from 0,0 because it is meant to fill the
// container. Either may be null and is then skipped.
void fitDialog(QWidget *container, QWidget *view, const QRect &rect)
{
    if (container)
        container->setGeometry(rect);
    if (view)
        view->setGeometry(0, 0, rect.width(), rect.height());
}

} // namespace

// The layout host is used unchecked throughout. The page host may be null for the geometry
// calculations, but the page and view methods need it.
CWorkAreaController::CWorkAreaController(IWorkAreaLayoutHost *layout, IWorkAreaPageHost *pages, QObject *parent)
    : QObject(parent)
    , m_layout(layout)
    , m_pages(pages)
{
}

CWorkAreaController::~CWorkAreaController() = default;

int CWorkAreaController::scaledWidth(const char *key, int fallback) const
{
    // The product is cut, not rounded: a value of 50 at ratio 1.25 gives 62.
    return int(m_layout->widthRatio() * float(workAreaValue(m_layout->workArea(), key, fallback)));
}

int CWorkAreaController::scaledHeight(const char *key, int fallback) const
{
    return int(m_layout->heightRatio() * float(workAreaValue(m_layout->workArea(), key, fallback)));
}

// Only the width and height of windowRect count, so its position has no effect. With the fallbacks
// at ratio 1, a 1920 x 1080 window gives a viewSize of 1512 x 1000 and a viewRect of the same size
// at 48,80. viewSize keeps the full area even when rulers or the large window shrink viewRect.
bool CWorkAreaController::calcViewGeometry(const QRect &windowRect, QRect &viewRect, QSize &viewSize) const
{
    const int rp = scaledWidth("rightPanelWidth", 360);
    const int fb = scaledHeight("footBarHeight", 0);
    const int l = scaledWidth("left", 48);
    const int t = scaledHeight("top", 80);
    const int width = windowRect.width() - rp - l;
    const int height = windowRect.height() - fb - t;
    viewSize = QSize(width, height);
    if (m_pages && m_pages->realTimeAILargeWindowShown()) {
        // The canvas keeps the left half; the large window's result view the right one.
        const int dx = m_showRuler ? scaledWidth("x_offset", 16) : 0;
        // For a width of 1512 and an offset of 16, half is 740 with rulers and 748 without.
        const int half = m_showRuler ? width / 2 - dx : (width - scaledWidth("x_offset", 16)) / 2;
        // getEditViewRect takes dx off the width again when rulers show, so it is added first: 756
        // goes in and 740 comes out.
        viewRect = getEditViewRect(l, t, half + dx, height);
        return true;
    }
    viewRect = getEditViewRect(l, t, width, height);
    return true;
}

// Rulers take their strip from the left and top, so the right and bottom edges stay put: 48,80
// with 1512 x 1000 becomes 64,96 with 1496 x 984.
QRect CWorkAreaController::getEditViewRect(int x, int y, int width, int height) const
{
    int dx = 0;
    int dy = 0;
    if (m_showRuler) {
        dx = scaledWidth("x_offset", 16);
        dy = scaledHeight("y_offset", 16);
    }
    return QRect(x + dx, y + dy, width - dx, height - dy);
}

bool CWorkAreaController::calcViewGeometryForWidget(QWidget *widget, QRect &viewRect, QSize &viewSize) const
{
    return calcViewGeometry(widget ? widget->rect() : QRect(), viewRect, viewSize);
}

QRect CWorkAreaController::canvasRect() const
{
    QRect rect;
    QSize size;
    calcViewGeometry(m_layout->windowGeometry(), rect, size);
    return rect;
}

QVariantMap CWorkAreaController::getGraphicsViewPara() const
{
    const QRect rect = canvasRect();
    return {{QStringLiteral("width"), rect.width()}, {QStringLiteral("height"), rect.height()}};
}

// Accepts 0 to 4 and ignores the rest: 0 is home, 1 the editing page, the others share a
// placeholder name. Choosing the current page again repeats all the steps except mainPageChanged.
void CWorkAreaController::setPageIndex(int index)
{
    if (index < 0 || index > 4)
        return;
    m_pages->leaveMaskEditing();
    if (index == 0) {
        hideMaterialListToolbar();
        m_pages->reloadPartnerHomePage();
        m_layout->closeFolderTree();
    } else if (index == 1) {
        m_pages->showRealTimeAIWindows(true);
        emit backHomeShowMaterialList();
    }
    if (index != 1) {
        hideMaterialListToolbar();
        m_pages->showRealTimeAIWindows(false);
    }
    if (index != 0)
        m_pages->hidePartnerHomePage();
    // Compared before setMainPageIndex overwrites the old index; the signal itself waits until the
    // view and rulers are updated.
    const bool changed = index != m_pages->mainPageIndex();
    m_pages->setMainPageIndex(index);
    if (CKVGraphicsView *view = m_pages->currentView()) {
        // Home resets the mode to 0. Elsewhere a selected object gives 1, or 0 while painting;
        // with no selection the mode is left alone.
        if (index == 0)
            view->resetDocumentMode(0);
        else if (m_pages->hasSelectedObject())
            view->resetDocumentMode(m_pages->isPaintingOperation() ? 0 : 1);
    }
    // The rulers show only while the editing page is in force: they read the
    // page from the layout state.
    m_layout->storeRulerState(m_showRuler, index == 1   ? kEditPage
                                           : index == 0 ? QStringLiteral("KvHome")
                                                        : QStringLiteral("KvPagePlaceholder"));
    m_layout->refreshRulers();
    if (changed)
        emit mainPageChanged(index);
}

// Also serves as the general re-layout, so it must bear being called again for the same page. The
// name and ruler state are stored even when there is no view; the steps after the view check are
// then skipped.
void CWorkAreaController::setCurrentPage(const QString &pageName)
{
    m_currentPageName = pageName;
    m_layout->storeRulerState(m_showRuler, pageName);
    m_layout->refreshRulers();
    const float wr = m_layout->widthRatio();
    const int rp =
        int(wr * float(m_layout->workArea().value(QStringLiteral("rightPanelWidth"), 360).toInt()));
    const QRect window = m_layout->windowGeometry();
    CKVGraphicsView *view = m_pages->currentView();
    if (!view)
        return;
    if (pageName == kEditPage) {
        QRect rect;
        QSize size;
        calcViewGeometry(window, rect, size);
        view->setGeometry(rect);
        view->show();
        // "init" marks a view whose cursor no tool has set yet, so the select tool is started; a
        // cursor already chosen survives a re-layout.
        if (m_pages->cursorName() == QLatin1String("init"))
            m_pages->doSelectObject();
        // Passes the full area, not the rectangle reduced by the rulers.
        emit updateViewPageSize(size.width(), size.height());
    } else {
        view->hide();
    }
    m_pages->attachLayerListToCurrentPage();
    // Docks the folder tree against the right panel, keeping its own size and y: in a 1920 window
    // with a 360 panel, a 300 wide tree goes to x 1260.
    if (QWidget *tree = m_layout->folderTree(); tree && !m_layout->isPageOpen(WorkAreaPage::PageMore))
        tree->setGeometry(window.width() - rp - tree->width(), tree->y(), tree->width(), tree->height());
    // The first open page in this order is the one laid out. Browse keeps its width at the right
    // edge, and the other two fill the window.
    if (m_layout->isPageOpen(WorkAreaPage::Browse)) {
        QWidget *container = m_layout->dialogContainer(QStringLiteral("KvBrowseCtrl.qml"));
        const int width = container ? container->width() : 0;
        fitDialog(container, m_layout->dialogView(QStringLiteral("KvBrowseCtrl.qml")),
                  QRect(window.width() - width, 0, width, window.height()));
    } else if (m_layout->isPageOpen(WorkAreaPage::Puzzle)) {
        fitDialog(m_layout->dialogContainer(QStringLiteral("PuzzleMain.qml")),
                  m_layout->dialogView(QStringLiteral("PuzzleMain.qml")), QRect(0, 0, window.width(), window.height()));
    } else if (m_layout->isPageOpen(WorkAreaPage::PageMore)) {
        fitDialog(m_layout->dialogContainer(QStringLiteral("KvPageMoreMain.qml")),
                  m_layout->dialogView(QStringLiteral("KvPageMoreMain.qml")),
                  QRect(0, 0, window.width(), window.height()));
    } else {
        // With none of those pages open, these panels are just moved to the right edge; their size
        // and y stay.
        for (const QString &name :
             {QStringLiteral("KvObjectPhotoBrightness.qml"), QStringLiteral("KvObjectPhotoGradientSelection.qml")}) {
            if (QWidget *container = m_layout->dialogContainer(name))
                container->move(window.width() - container->width(), container->y());
        }
    }
}

QString CWorkAreaController::currentPageName() const
{
    return m_currentPageName;
}

void CWorkAreaController::updateWorkArea()
{
    setCurrentPage(kEditPage);
    if (CKVGraphicsView *view = m_pages->currentView())
        view->centerScrollBars(false);
    // Passing this as the context drops the pending call if the controller is destroyed within the
    // half second.
    QTimer::singleShot(500, this, [this] { m_pages->notifyRealTimeAIImagePos(); });
}

void CWorkAreaController::showRulerbar(bool show)
{
    m_showRuler = show;
    // Off the editing page just the flag changes, and the next layout picks it up. setRulerShown
    // leaves the layout alone on every page.
    if (m_pages->mainPageIndex() == 1)
        setCurrentPage(kEditPage);
}

bool CWorkAreaController::isRulerShown() const
{
    return m_showRuler;
}

void CWorkAreaController::setRulerShown(bool show)
{
    m_showRuler = show;
}

void CWorkAreaController::setRightPanelCurTabId(const QString &panelSize, const QString &tabId)
{
    const QString program = QStringLiteral("programObject");
    // Counts only a change into or out of the program tab, and must be worked out before the
    // stored id is replaced. Going from "addObject" to "programObject" is true; between two other
    // tabs it is false, which also clears an earlier flag.
    const bool switched = m_rightPanelTabId != tabId && (m_rightPanelTabId == program || tabId == program);
    m_programPanelSwitched = switched;
    m_rightPanelTabId = tabId;
    if (switched)
        m_layout->storeRightPanelSize(panelSize, tabId);
}

// On the program tab a size change raises the same flag as a tab switch; on other tabs it clears
// it.
void CWorkAreaController::panelSwitchMinMax()
{
    m_programPanelSwitched = m_rightPanelTabId == QLatin1String("programObject");
}

QString CWorkAreaController::rightPanelTabId() const
{
    return m_rightPanelTabId;
}

// Reading clears the flag, so one switch is reported to one caller.
bool CWorkAreaController::takeProgramPanelSwitched()
{
    const bool switched = m_programPanelSwitched;
    m_programPanelSwitched = false;
    return switched;
}

void CWorkAreaController::setBrowserSize(const QString &rightPanelSize)
{
    const double wr = m_layout->widthRatio();
    // "max" means the wide panel and any other text the narrow one: at ratio 1.5 they are 540 and
    // 78. The image viewer below gets the remaining width.
    const int width = int(wr * (rightPanelSize == QLatin1String("max") ? 360.0 : 52.0));
    const QSize window = m_layout->windowGeometry().size();
    const QString browse = QStringLiteral("KvBrowseCtrl.qml");
    fitDialog(m_layout->dialogContainer(browse), m_layout->dialogView(browse),
              QRect(window.width() - width, 0, width, window.height()));
    if (QWidget *viewer = m_layout->imageViewer())
        viewer->resize(window.width() - width, window.height());
}

void CWorkAreaController::showMaterialListToolbar()
{
    const float wr = m_layout->widthRatio();
    const float hr = m_layout->heightRatio();
    const QVariantMap area = m_layout->workArea();
    const QRect rect = canvasRect();
    QWidget *toolbar = m_layout->materialToolbar(true);
    if (!toolbar)
        return;
    // The toolbar is a little shorter than the canvas: at ratio 1 a canvas 1000 high gives 968.
    toolbar->setFixedHeight(int(float(rect.height()) - 32.0f * hr));
    toolbar->setFixedWidth(int(70.0f * wr));
    toolbar->show();
    toolbar->raise();
    m_materialToolbarRect = toolbar->geometry();
    // Puts the toolbar just left of the right panel: 1920 - 360 - 70 gives x 1490 at ratio 1.
    const int x = int(float(m_layout->windowGeometry().width())
                      - area.value(QStringLiteral("rightPanelWidth"), 360).toFloat() * wr - 70.0f * wr);
    // The ruler offset is counted whether or not rulers show: 16 + 80 + 26 gives y 122 at ratio 1.
    const int y = int(area.value(QStringLiteral("y_offset"), 16).toFloat() * hr
                      + area.value(QStringLiteral("top"), 80).toFloat() * hr + 26.0f * hr);
    // x and y are relative to the window, so they are turned into screen coordinates before the
    // move.
    toolbar->move(m_layout->mapToGlobal(QPoint(x, y)));
    m_materialToolbarShown = true;
    if (m_rightPanelTabId == QLatin1String("addObject") && m_materialKind == QLatin1String("eduObject"))
        emit updateMaterialList(m_materialKind);
}

// The flag is cleared even when there is no toolbar to hide.
void CWorkAreaController::hideMaterialListToolbar()
{
    if (QWidget *toolbar = m_layout->materialToolbar(false))
        toolbar->hide();
    m_materialToolbarShown = false;
}

bool CWorkAreaController::isMaterialListToolbarShown() const
{
    return m_materialToolbarShown;
}

QRect CWorkAreaController::materialToolbarRect() const
{
    return m_materialToolbarRect;
}

// An entry turns null when its view is deleted elsewhere but stays in the list, so callers must
// test each pointer.
const QList<QPointer<CKVGraphicsView>> &CWorkAreaController::views() const
{
    return m_views;
}

// Returns false for null or a view already listed, which keeps the indexes unique.
bool CWorkAreaController::addView(CKVGraphicsView *view)
{
    if (!view || m_views.contains(view))
        return false;
    m_views.append(view);
    return true;
}

void CWorkAreaController::removeView(CKVGraphicsView *view)
{
    m_views.removeAll(view);
}

// Empties the list without deleting the views, since QPointer does not own them.
void CWorkAreaController::clearViews()
{
    m_views.clear();
}

int CWorkAreaController::addDocumentView(IDocument *document)
{
    if (CKVGraphicsView *current = m_pages->currentView()) {
        current->hide();
        // Saved before the reset below changes the view's mode.
        current->saveViewState(m_pages->currentToolType());
        current->resetDocumentMode(0);
    }
    CKVGraphicsView *view = m_pages->createGraphicsView(document);
    if (!view)
        return -1;
    view->show();
    // The new view is not added here: the index is -1 unless creating it also registered it
    // through addView.
    return m_views.indexOf(view);
}

void CWorkAreaController::hideMyView()
{
    for (const QPointer<CKVGraphicsView> &view : qAsConst(m_views)) {
        if (view)
            view->hide();
    }
    if (CKVGraphicsView *initial = m_pages->initialView())
        initial->hide();
    m_pages->showProgramTitle();
}

// isHidden is true for a view hidden explicitly, not for one whose parent is merely hidden.
void CWorkAreaController::showFocusGraphicsView()
{
    if (CKVGraphicsView *view = m_pages->currentView(); view && view->isHidden())
        view->show();
}

// isVisible also depends on the parents, so nothing happens while the window itself is hidden.
void CWorkAreaController::hideFocusGraphicsView()
{
    if (CKVGraphicsView *view = m_pages->currentView(); view && view->isVisible())
        view->hide();
}

void CWorkAreaController::setFocusToView()
{
    if (CKVGraphicsView *view = m_pages->currentView())
        view->setFocus(Qt::OtherFocusReason);
}

// Tracks the left and right buttons, but a press of any button emits notifyClickCanvas; a release
// does not. A null event is ignored.
void CWorkAreaController::setMousePress(bool buttonState, QMouseEvent *mouseEvent)
{
    if (!mouseEvent)
        return;
    if (mouseEvent->button() == Qt::LeftButton)
        m_leftButtonPressed = buttonState;
    else if (mouseEvent->button() == Qt::RightButton)
        m_rightButtonPressed = buttonState;
    if (buttonState)
        emit notifyClickCanvas();
}

bool CWorkAreaController::isLeftButtonPressed() const
{
    return m_leftButtonPressed;
}

void CWorkAreaController::setLeftButtonPressed(bool pressed)
{
    m_leftButtonPressed = pressed;
}

bool CWorkAreaController::isRightButtonPressed() const
{
    return m_rightButtonPressed;
}

bool CWorkAreaController::getSpacePressed() const
{
    return m_spacePressed;
}

void CWorkAreaController::setSpacePressed(bool pressed)
{
    m_spacePressed = pressed;
}

bool CWorkAreaController::getSpaceMoveState() const
{
    return m_spaceMoveState;
}

void CWorkAreaController::setSpaceMoveState(bool moved)
{
    m_spaceMoveState = moved;
}

bool CWorkAreaController::getEditState() const
{
    return m_editState;
}

void CWorkAreaController::setEditState(bool state)
{
    m_editState = state;
}

CKVGraphicsView *CWorkAreaController::currentView() const
{
    return m_currentView;
}

// Only stores the pointer. The layout and focus methods above ask the page host for the current
// view instead of reading this member.
void CWorkAreaController::setCurrentView(CKVGraphicsView *view)
{
    m_currentView = view;
}
