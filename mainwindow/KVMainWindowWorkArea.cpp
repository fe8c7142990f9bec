// The main UI pages and the edit page's work area: page switches, the canvas
// layout around the QML panels, the floating tool bars beside the canvas and
// the window's small show, hide and focus commands.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "ai/ZoRTAIController.h"
#include "app/KVAppInstance.h"
#include "canvas/KVGraphicsView.h"
#include "canvas/LocalCacheManage.h"
#include "document/LayerListController.h"
#include "ui/DrawPanel.h"
#include "ui/KVTooltip.h"
#include "ui/MaterialListToolbar.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"
#include "util/LocalPath.h"
#include "util/PlatformAPI.h"
#include "viewer/MainWindow.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QApplication>
#include <QMouseEvent>
#include <QNetworkConfigurationManager>
#include <QPixmap>
#include <QQmlContext>
#include <QQuickWidget>
#include <QTimer>

namespace {

const QString kEditPage = QStringLiteral("KvImageCombine");

// Bearer management is deprecated in Qt 5.15, with no successor before Qt 6;
// the window's own watcher (made at construction) answers.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
bool networkOnline(QWidget *window)
{
    auto *watcher = window->findChild<QNetworkConfigurationManager *>(QString(), Qt::FindDirectChildrenOnly);
    return watcher && watcher->isOnline();
}
QT_WARNING_POP

int scaled(float ratio, float designPixels)
{
    return int(ratio * designPixels);
}

void fitDialog(QWidget *container, QWidget *view, const QRect &rect)
{
    if (container)
        container->setGeometry(rect);
    if (view)
        view->setGeometry(0, 0, rect.width(), rect.height());
}

} // namespace

void CKVMainWindow::setPageIndex(int index)
{
    if (index < 0 || index > 4)
        return;
    if (d->records->layerMaskType() != -1) {
        // The layer list leaves mask editing with its mask commands; the window's state follows now.
        setLayerMaskEditState(-1);
        setLayerMaskType(-1);
    }
    CZoRTAIController *realTimeAI = CKVAppInstance::GetInstance()->getRTAIController();
    if (index == 0) {
        hideMaterialListToolbar();
        // Without the partner home page there is no window to hide when offline.
        if (CKVAppSetting::GetInstance()->isOnlineMode() && networkOnline(this))
            upHomeSallowenSystem();
        if (QWidget *tree = d->construct.folderTree)
            tree->deleteLater();
    } else if (index == 1) {
        if (realTimeAI)
            realTimeAI->showHideAigcAllDialg(true, false, false);
        emit backHomeShowMaterialList();
    }
    if (index != 1) {
        hideMaterialListToolbar();
        if (realTimeAI)
            realTimeAI->showHideAigcAllDialg(false, false, false);
    }
    const bool changed = index != d->ui.mainPageIndex;
    d->ui.mainPageIndex = index;
    if (CKVGraphicsView *view = d->services.currentView) {
        if (index == 0) {
            view->resetDocumentMode(0);
        } else if (CKVRootObject *selected = getSelectedObject(); selected && !selected->isEmpty()) {
            IFramework *framework = d->services.framework;
            const int op = framework ? framework->getOperationCode() : 0;
            view->resetDocumentMode(op == kOpBrush || op == kOpEraser ? 0 : 1);
        }
    }
    // The rulers show only while the editing page is in force: they read the
    // page from the layout state.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QVariantMap layout = setting->getLayoutState();
    layout.insert(QStringLiteral("showRuler"), d->ui.showRuler);
    layout.insert(QStringLiteral("pageName"), index == 1 ? kEditPage
                                              : index == 0 ? QStringLiteral("KvHome")
                                                           : QStringLiteral("KvPagePlaceholder"));
    setting->setLayoutState(layout);
    refreshRulers();
    if (changed)
        emit mainPageChanged(index);
}

void CKVMainWindow::setCurrentPage(const QString &pageName)
{
    d->canvas.currentPageName = pageName;
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    QVariantMap layout = setting->getLayoutState();
    layout.insert(QStringLiteral("showRuler"), d->ui.showRuler);
    layout.insert(QStringLiteral("pageName"), pageName);
    setting->setLayoutState(layout);
    refreshRulers();
    const float wr = setting->getObjectWidthRatio();
    const int rp = scaled(wr, float(setting->getWorkArea().value(QStringLiteral("rightPanelWidth"), 360).toInt()));
    const QRect window = geometry();
    CKVGraphicsView *view = d->services.currentView;
    if (!view)
        return;
    if (pageName == kEditPage) {
        QRect rect;
        QSize size;
        calcViewGeometry(window, rect, size);
        view->setGeometry(rect);
        view->show();
        if (d->ui.cursorName == QLatin1String("init"))
            doSelectObject();
        emit updateViewPageSize(size.width(), size.height());
    } else {
        view->hide();
    }
    d->layerList->setCurrentPage(getCurrentPage());
    if (QWidget *tree = d->construct.folderTree; tree && !isDialogFlagSet(DialogFlag::PageMorePage))
        tree->setGeometry(window.width() - rp - tree->width(), tree->y(), tree->width(), tree->height());
    if (isDialogFlagSet(DialogFlag::BrowsePage)) {
        QWidget *container = dialogContainer(QStringLiteral("KvBrowseCtrl.qml"));
        const int width = container ? container->width() : 0;
        fitDialog(container, dialogView(QStringLiteral("KvBrowseCtrl.qml")),
                  QRect(window.width() - width, 0, width, window.height()));
    } else if (isDialogFlagSet(DialogFlag::PuzzlePage)) {
        fitDialog(dialogContainer(QStringLiteral("PuzzleMain.qml")), dialogView(QStringLiteral("PuzzleMain.qml")),
                  QRect(0, 0, window.width(), window.height()));
    } else if (isDialogFlagSet(DialogFlag::PageMorePage)) {
        fitDialog(dialogContainer(QStringLiteral("KvPageMoreMain.qml")),
                  dialogView(QStringLiteral("KvPageMoreMain.qml")), QRect(0, 0, window.width(), window.height()));
    } else {
        for (const QString &name :
             {QStringLiteral("KvObjectPhotoBrightness.qml"), QStringLiteral("KvObjectPhotoGradientSelection.qml")}) {
            if (QWidget *container = dialogContainer(name))
                container->move(window.width() - container->width(), container->y());
        }
    }
}

QString CKVMainWindow::currentPageName() const
{
    return d->canvas.currentPageName;
}

void CKVMainWindow::showRulerbar(bool bShowRulerbar)
{
    d->ui.showRuler = bShowRulerbar;
    if (d->ui.mainPageIndex == 1)
        setCurrentPage(kEditPage);
}

bool CKVMainWindow::isRulerShown() const
{
    return d->ui.showRuler;
}

void CKVMainWindow::updateWorkArea()
{
    setCurrentPage(kEditPage);
    if (CKVGraphicsView *view = d->services.currentView)
        view->centerScrollBars(false);
    QTimer::singleShot(500, this, [] {
        CZoRTAIController *realTimeAI = CKVAppInstance::GetInstance()->getRTAIController();
        if (realTimeAI && realTimeAI->getLargeWindowShow())
            emit realTimeAI->notifyInitImagePos();
    });
}

void CKVMainWindow::setRightPanelCurTabId(const QString &panelSize, const QString &tabId)
{
    const QString program = QStringLiteral("programObject");
    const bool switched = d->canvas.rightPanelTabId != tabId && (d->canvas.rightPanelTabId == program || tabId == program);
    d->canvas.programPanelSwitched = switched;
    d->canvas.rightPanelTabId = tabId;
    if (switched)
        CKVAppSetting::GetInstance()->setRightPanelSize(panelSize, tabId);
}

void CKVMainWindow::panelSwitchMinMax()
{
    d->canvas.programPanelSwitched = d->canvas.rightPanelTabId == QLatin1String("programObject");
}

void CKVMainWindow::setBrowserSize(const QString &rightPanelSize)
{
    const double wr = CKVAppSetting::GetInstance()->getObjectWidthRatio();
    const int width = int(wr * (rightPanelSize == QLatin1String("max") ? 360.0 : 52.0));
    const QSize window = size();
    const QString browse = QStringLiteral("KvBrowseCtrl.qml");
    fitDialog(dialogContainer(browse), dialogView(browse),
              QRect(window.width() - width, 0, width, window.height()));
    if (d->services.imageViewer)
        d->services.imageViewer->resize(window.width() - width, window.height());
}

void CKVMainWindow::showMaterialListToolbar()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float wr = setting->getObjectWidthRatio();
    const float hr = setting->getObjectHeightRatio();
    const QVariantMap area = setting->getWorkArea();
    QRect rect;
    QSize size;
    calcViewGeometry(geometry(), rect, size);
    MaterialListToolbar *toolbar = d->construct.materialToolbar;
    if (!toolbar)
        d->construct.materialToolbar = toolbar = MaterialListToolbar::GetInstance(this);
    toolbar->setFixedHeight(int(float(rect.height()) - 32.0f * hr));
    toolbar->setFixedWidth(int(70.0f * wr));
    toolbar->show();
    toolbar->raise();
    d->canvas.materialToolbarRect = toolbar->geometry();
    const int x = int(float(width()) - area.value(QStringLiteral("rightPanelWidth"), 360).toFloat() * wr - 70.0f * wr);
    const int y = int(area.value(QStringLiteral("y_offset"), 16).toFloat() * hr
                      + area.value(QStringLiteral("top"), 80).toFloat() * hr + 26.0f * hr);
    toolbar->move(mapToGlobal(QPoint(x, y)));
    d->canvas.materialToolbarShown = true;
    if (d->canvas.rightPanelTabId == QLatin1String("addObject")
        && d->canvas.materialKind == QLatin1String("eduObject"))
        emit updateMaterialList(d->canvas.materialKind);
}

void CKVMainWindow::hideMaterialListToolbar()
{
    if (MaterialListToolbar *toolbar = d->construct.materialToolbar)
        toolbar->hide();
    d->canvas.materialToolbarShown = false;
}

bool CKVMainWindow::isMaterialListToolbarShown() const
{
    return d->canvas.materialToolbarShown;
}

QRect CKVMainWindow::getMainWindowRect()
{
    return geometry();
}

QSize CKVMainWindow::getMainWindowSize()
{
    return size();
}

void CKVMainWindow::showFocusGraphicsView()
{
    if (CKVGraphicsView *view = d->services.currentView; view && view->isHidden())
        view->show();
}

void CKVMainWindow::hideFocusGraphicsView()
{
    if (CKVGraphicsView *view = d->services.currentView; view && view->isVisible())
        view->hide();
}

void CKVMainWindow::setFocusToView()
{
    if (CKVGraphicsView *view = d->services.currentView)
        view->setFocus(Qt::OtherFocusReason);
}

void CKVMainWindow::showHideMulti(bool)
{
}

void CKVMainWindow::posChanged(const QString &, int, int, int, int)
{
}

void CKVMainWindow::setBackground()
{
    CPlatformAPI *platform = CKVAppInstance::GetInstance()->getPlatformAPI();
    if (!platform)
        return;
    QPointer<CKVMainWindow> self(this);
    platform->GetImageByDialog(0, [self](bool chosen, const QString &path) {
        if (!self || !chosen || path.isEmpty())
            return;
        if (IKvPage *page = self->getCurrentPage())
            page->setBackgroundImage(path);
    });
}

void CKVMainWindow::setSliderComboBoxCustomCursor(bool hovered)
{
    if (!hovered) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const QString path =
        toLocalPath(CKVAppSetting::GetInstance()->getCommonSkinPath()) + QStringLiteral("cursor/cursor_slidding.svg");
    const QPixmap picture(path);
    if (picture.isNull())
        return;
    setCursor(QCursor(picture.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), -1, -1));
}

void CKVMainWindow::setMousePress(bool buttonState, QMouseEvent *mouseEvent)
{
    if (!mouseEvent)
        return;
    if (mouseEvent->button() == Qt::LeftButton)
        d->canvas.leftButtonPressed = buttonState;
    else if (mouseEvent->button() == Qt::RightButton)
        d->canvas.rightButtonPressed = buttonState;
    if (buttonState)
        emit notifyClickCanvas();
}

bool CKVMainWindow::isLeftButtonPressed() const
{
    return d->canvas.leftButtonPressed;
}

bool CKVMainWindow::isRightButtonPressed() const
{
    return d->canvas.rightButtonPressed;
}

bool CKVMainWindow::getEditState()
{
    return d->canvas.editState;
}

void CKVMainWindow::forceRefreshUI()
{
    QApplication::processEvents();
}

QVariantMap CKVMainWindow::getCacheParam(const QString &cacheKey)
{
    return CLocalCacheManage::GetInstance()->getLoaclCache(cacheKey);
}

bool CKVMainWindow::calcViewGeometryForWidget(QWidget *widget, QRect &viewRect, QSize &viewSize)
{
    return calcViewGeometry(widget ? widget->rect() : QRect(), viewRect, viewSize);
}

CKVGraphicsView *CKVMainWindow::getCurrentDrawView() const
{
    return d->services.currentView;
}

void CKVMainWindow::updateLanguage(const QString &qmlName)
{
    closeDialog(qmlName);
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    CKVTranslator *translator = CKVTranslator::GetInstance();
    translator->SetLanguage(setting->getLanguageIndex());
    if (QQuickWidget *view = d->qml.mainView)
        view->rootContext()->setContextProperty(QStringLiteral("appTranslator"), translator);
    initPenToolModels();
    emit setting->fontSizesChanged();
    emit notifyLanguageChanged();
    emit isEnglishSystemChanged();
}
