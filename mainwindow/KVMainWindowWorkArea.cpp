// The main UI pages and the edit page's work area, forwarded to the work-area
// controller (canvas/WorkAreaController.h), and the window's small show, hide
// and focus commands.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "canvas/CanvasInputController.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "canvas/WorkAreaController.h"
#include "mainwindow/KVMainWindowFillHost.h"
#include "objects/FillController.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"
#include "util/PlatformAPI.h"

#include <framework/IKvPage.h>

#include <QApplication>
#include <QPixmap>
#include <QQmlContext>
#include <QQuickWidget>

#include <optional>

void CKVMainWindow::setPageIndex(int index)
{
    // The window keeps no page state of its own: the calls on this page end in d->workArea, which
    // is dereferenced without a test. They are valid from the moment the private part has stored
    // its work-area controller.
    d->workArea->setPageIndex(index);
}

void CKVMainWindow::setCurrentPage(const QString &pageName)
{
    d->workArea->setCurrentPage(pageName);
}

QString CKVMainWindow::currentPageName() const
{
    return d->workArea->currentPageName();
}

void CKVMainWindow::showRulerbar(bool bShowRulerbar)
{
    d->workArea->showRulerbar(bShowRulerbar);
}

bool CKVMainWindow::isRulerShown() const
{
    return d->workArea->isRulerShown();
}

void CKVMainWindow::updateWorkArea()
{
    d->workArea->updateWorkArea();
}

void CKVMainWindow::setRightPanelCurTabId(const QString &panelSize, const QString &tabId)
{
    d->workArea->setRightPanelCurTabId(panelSize, tabId);
}

void CKVMainWindow::panelSwitchMinMax()
{
    d->workArea->panelSwitchMinMax();
}

void CKVMainWindow::setBrowserSize(const QString &rightPanelSize)
{
    d->workArea->setBrowserSize(rightPanelSize);
}

void CKVMainWindow::showMaterialListToolbar()
{
    d->workArea->showMaterialListToolbar();
}

void CKVMainWindow::hideMaterialListToolbar()
{
    d->workArea->hideMaterialListToolbar();
}

bool CKVMainWindow::isMaterialListToolbarShown() const
{
    return d->workArea->isMaterialListToolbarShown();
}

QRect CKVMainWindow::getMainWindowRect()
{
    // Widget geometry leaves out the window frame and title bar, so a caller that places something
    // against the outer edge has to add the frame itself.
    return geometry();
}

QSize CKVMainWindow::getMainWindowSize()
{
    // Same frameless area as getMainWindowRect(), without the position.
    return size();
}

void CKVMainWindow::showFocusGraphicsView()
{
    d->workArea->showFocusGraphicsView();
}

void CKVMainWindow::hideFocusGraphicsView()
{
    d->workArea->hideFocusGraphicsView();
}

void CKVMainWindow::setFocusToView()
{
    d->workArea->setFocusToView();
}

void CKVMainWindow::showHideMulti(bool)
{
}

void CKVMainWindow::posChanged(const QString &, int, int, int, int)
{
}

void CKVMainWindow::setBackground()
{
    // The picture choice belongs to the fill controller, reached through the fill host for this
    // window, not to the work area. The platform API is handed in from the application instance.
    CKVMainWindowFillHost::controllerOf(this)->chooseBackgroundPicture(CKVAppInstance::GetInstance()->getPlatformAPI());
}

void CKVMainWindow::setSliderComboBoxCustomCursor(bool hovered)
{
    // An empty optional means that this hover state asks for no cursor change, so the window then
    // keeps the cursor it has.
    if (const std::optional<QCursor> cursor = CCanvasInputController::sliderCursor(hovered))
        setCursor(*cursor);
}

void CKVMainWindow::setMousePress(bool buttonState, QMouseEvent *mouseEvent)
{
    d->workArea->setMousePress(buttonState, mouseEvent);
}

bool CKVMainWindow::isLeftButtonPressed() const
{
    return d->workArea->isLeftButtonPressed();
}

bool CKVMainWindow::isRightButtonPressed() const
{
    return d->workArea->isRightButtonPressed();
}

bool CKVMainWindow::getEditState()
{
    return d->workArea->getEditState();
}

void CKVMainWindow::forceRefreshUI()
{
    // Pending events are handled inside this call, so slots, timers and input handlers can run
    // before it returns. A caller must expect its own state to have changed afterwards and must
    // tolerate being entered again.
    QApplication::processEvents();
}

QVariantMap CKVMainWindow::getCacheParam(const QString &cacheKey)
{
    return CLocalCacheManage::GetInstance()->getLoaclCache(cacheKey);
}

bool CKVMainWindow::calcViewGeometryForWidget(QWidget *widget, QRect &viewRect, QSize &viewSize)
{
    // viewRect and viewSize are passed on as references, so what the controller writes to them
    // reaches the caller directly.
    return d->workArea->calcViewGeometryForWidget(widget, viewRect, viewSize);
}

CKVGraphicsView *CKVMainWindow::getCurrentDrawView() const
{
    return d->workArea->currentView();
}

void CKVMainWindow::updateLanguage(const QString &qmlName)
{
    // The named dialog is told to close before the QML texts are translated again.
    closeDialog(qmlName);
    d->qml->retranslate();
    initPenToolModels();
    // The signals come last, so directly connected slots run after retranslate() and
    // initPenToolModels(). Emitted earlier, they could read texts or pen models of the previous
    // language. The font signal belongs to the settings singleton and is emitted on its behalf.
    emit CKVAppSetting::GetInstance()->fontSizesChanged();
    emit notifyLanguageChanged();
    emit isEnglishSystemChanged();
}
