/*
 * Answers the image-effect controllers by turning their host calls into calls on the main window,
 * its current page, the layer list, the tool controller and the undo stack. Requests about the
 * document look up the current page each time, so they follow the user from page to page, and
 * helpers that may be missing are checked before use. Where a change has to be made known, the
 * values are stored first and the window's signal follows. The object itself keeps nothing but the
 * window and the framework it was built with.
 */
#include "mainwindow/KVMainWindowEffectHost.h"

#include "mainwindow/KVMainWindow.h"

#include "mainwindow/KVMainWindowHelpers.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/ZoToolController.h"
#include "canvas/commands/OtherParamCommand.h"
#include "document/LayerListController.h"

#include <kvobjects/GmicFilter.h>

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/UndoRedo.h>

#include <QFileInfo>
#include <QGraphicsScene>
#include <QMetaObject>

// The window is both the QObject parent and the target of the calls, so the host is deleted with
// it. The framework is stored as given, without a check, and framework() returns the same pointer
// later.
CKVMainWindowEffectHost::CKVMainWindowEffectHost(CKVMainWindow *window, IFramework *framework)
    : QObject(window)
    , m_window(window)
    , m_framework(framework)
{
}

IFramework *CKVMainWindowEffectHost::framework()
{
    return m_framework;
}

bool CKVMainWindowEffectHost::hasCurrentPage()
{
    return m_window->getCurrentPage() != nullptr;
}

// Takes the first entry of the page's own selection list and answers null when there is no page or
// nothing is selected. selectedObject() below asks the window instead, so the two need not agree.
CKVRootObject *CKVMainWindowEffectHost::firstSelected()
{
    IKvPage *page = m_window->getCurrentPage();
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    return selected.isEmpty() ? nullptr : selected.constFirst();
}

CKVRootObject *CKVMainWindowEffectHost::selectedObject()
{
    return m_window->getSelectedObject();
}

// Schedules a repaint of the whole scene rather than painting at once. With no page, or a page
// without a scene, nothing happens.
void CKVMainWindowEffectHost::repaintPage()
{
    IKvPage *page = m_window->getCurrentPage();
    if (QGraphicsScene *scene = page ? page->getScene() : nullptr)
        scene->update();
}

int CKVMainWindowEffectHost::docColorSpace()
{
    return m_window->getDocColorSpace();
}

// Both parameters are references that the window's method can fill; the returned bool is that
// method's own result.
bool CKVMainWindowEffectHost::histogramValues(QVector<QVector<int>> &arrays, bool &isCmyk)
{
    return m_window->getHistoGramValue(arrays, isCmyk);
}

bool CKVMainWindowEffectHost::isSupportFunction(const QString &name)
{
    return m_window->isSupportFunction(name);
}

CKvChannelUIControl *CKVMainWindowEffectHost::channelControl()
{
    return m_window->channelUIControl();
}

double CKVMainWindowEffectHost::selectionPixels()
{
    return m_window->selectionInfo().value(QStringLiteral("pixels")).toDouble();
}

int CKVMainWindowEffectHost::effectCode(const QString &name)
{
    return m_window->getImageEffectType(name);
}

// Asks the filter class directly; the answer does not depend on the window or its document.
bool CKVMainWindowEffectHost::isFilterCommandAvailable(const QString &command)
{
    return GmicFilter::isCommandAvailable(command);
}

bool CKVMainWindowEffectHost::applySpecialProperty(CKVRootObject *target, int propertyId, QByteArray &bytes,
                                                   bool flag, bool confirm)
{
    return m_window->applySpecialProperty(target, propertyId, bytes, flag, confirm);
}

// Opens the page over the whole window, from 0, 0 with the current width and height, and hands it
// the page data.
void CKVMainWindowEffectHost::showPage(const QString &qmlName, const QString &pageData)
{
    m_window->showDialog(qmlName, pageData, true, 0, 0, m_window->width(), m_window->height(), true);
}

// Unlike showPage(), this passes no page data, gives false for the third argument and uses the
// caller's rectangle. QRect(10, 20, 300, 200) arrives as x 10, y 20, width 300, height 200.
void CKVMainWindowEffectHost::showPanel(const QString &qmlName, const QRect &geometry)
{
    m_window->showDialog(qmlName, QString(), false, geometry.x(), geometry.y(), geometry.width(), geometry.height(),
                         true);
}

void CKVMainWindowEffectHost::closePage(const QString &qmlName, const QVariantMap &results)
{
    m_window->closeDialog(qmlName, results);
}

int CKVMainWindowEffectHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return m_window->showMsgBox(title, text, buttons, icon);
}

int CKVMainWindowEffectHost::showMessage(const QString &title, const QString &text, const QString &buttons,
                                         const QString &icon)
{
    return m_window->showMessage(title, text, buttons, icon);
}

void CKVMainWindowEffectHost::showInformationBox(const QString &text)
{
    m_window->showInformationBox(text);
}

void CKVMainWindowEffectHost::sendOnlineStylize(const QVariantMap &parameters)
{
    m_window->doOnlineImageStylize(parameters);
}

void CKVMainWindowEffectHost::showProgressDialog(int kind)
{
    m_window->showProgressDialog(kind);
}

void CKVMainWindowEffectHost::stopProgressBar(int percent)
{
    m_window->stopProgressBar(percent);
}

bool CKVMainWindowEffectHost::isLoadingGoesOn()
{
    return m_window->isLoadingGoesOn();
}

void CKVMainWindowEffectHost::setShortcutEnabled(bool enabled)
{
    m_window->setShortcutEnabled(enabled);
}

WatermarkImageProvider *CKVMainWindowEffectHost::dialogImageProvider(const QString &providerName)
{
    return m_window->dialogImageProvider(providerName);
}

// A key that has no record gives an invalid QVariant, which callers can tell apart with isValid().
QVariant CKVMainWindowEffectHost::userRecord(const QString &key)
{
    return m_window->userOperRecord().value(key);
}

QVariantMap CKVMainWindowEffectHost::colorInfo()
{
    return m_window->colorInfo();
}

// Uses the path in two forms: for /pics/a.png the current directory becomes /pics, while
// setAppSaveDir() gets the full file path. The directory is set before updateFolderInfo is
// emitted, so listeners that read it back find the new one.
void CKVMainWindowEffectHost::rememberPictureFolder(const QString &path)
{
    m_window->setCurDirectory(QFileInfo(path).absolutePath());
    emit m_window->updateFolderInfo();
    m_window->setAppSaveDir(path);
}

// Hands the entries over one at a time, each as a map with a single key, in key order. The signal
// comes once after the loop, so listeners see all the entries together; an empty map still emits
// it.
void CKVMainWindowEffectHost::updateColorInfo(const QVariantMap &entries)
{
    for (auto it = entries.cbegin(); it != entries.cend(); ++it)
        m_window->setColorInfo({{it.key(), it.value()}});
    emit m_window->updateColorInfo();
}

// Builds one undo step from the two states. The command takes the new state first and the old one
// second; swapping them would make undo and redo trade places.
void CKVMainWindowEffectHost::pushOtherParamStep(CKVRootObject *obj, const QVariantMap &after,
                                                 const QVariantMap &before, int kind)
{
    CUndoRedo::GetInstance()->push(new COtherParamCommand(obj, after, before, nullptr, kind));
}

// Does nothing when the window has no layer list controller at that moment.
void CKVMainWindowEffectHost::refreshLayerRow(CKVRootObject *obj)
{
    if (CLayerListController *layers = m_window->layerListController())
        layers->updateLayerItem(obj);
}

int CKVMainWindowEffectHost::windowWidth()
{
    return m_window->width();
}

QWidget *CKVMainWindowEffectHost::currentCanvasView()
{
    return m_window->currentGraphicsView();
}

void CKVMainWindowEffectHost::switchToSelectTool()
{
    if (CZoToolController *tools = toolController())
        tools->setToolType(CZoToolController::SELECT, QVariantMap(), true);
}

// Answers true in every case, so the return value says nothing about what the window's merge did
// to the selection.
bool CKVMainWindowEffectHost::mergeSelectedRotation()
{
    m_window->doMergeRotationAttribute();
    return true;
}

// Schedules a repaint of the window widget itself; repaintPage() is the counterpart for the canvas
// scene.
void CKVMainWindowEffectHost::repaintWindow()
{
    m_window->update();
}

void CKVMainWindowEffectHost::addPuzzleTempFile(const QString &path)
{
    m_window->addPuzzleTempFile(path);
}

// Registers the cancel callback under the source id and moves it on to the window, so no copy
// stays here. The same id has to be used with removePendingScaling() to take the entry out again.
void CKVMainWindowEffectHost::addPendingScaling(const QString &sourceId, std::function<void()> cancel)
{
    m_window->addPendingScaling(sourceId, std::move(cancel));
}

void CKVMainWindowEffectHost::removePendingScaling(const QString &sourceId)
{
    m_window->removePendingScaling(sourceId);
}
