/*
 * Connects the painter and pen controllers to the main window. attach builds one host and both
 * controllers; from then on the controllers ask the host, which fetches the answer from the window
 * or from the parts in its private data. Questions about the brush engine go back to the painter
 * controller stored in d.painter. The host keeps no copy of pen state; beyond the window pointer
 * it holds just the dropped files that wait to be inserted.
 */
#include "mainwindow/KVMainWindowPenHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/KVGraphicsView.h"
#include "canvas/KeyCommandController.h"
#include "canvas/PainterController.h"
#include "canvas/PenController.h"
#include "document/DocumentController.h"
#include "document/DocumentLoadController.h"
#include "document/LayerListController.h"
#include "mainwindow/KVMainWindowHelpers.h"
#include "app/FrameworkNotifyController.h"
#include "canvas/CanvasInputController.h"
#include "canvas/WorkAreaController.h"

#include <QFileDialog>
#include <QTimer>

#include <utility>

CKVMainWindowPenHost::CKVMainWindowPenHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CKVMainWindowPenHost::~CKVMainWindowPenHost() = default;

void CKVMainWindowPenHost::attach(CKVMainWindow *window, CKVMainWindowPrivate &d)
{
    // The constructor makes the window the parent, so the window deletes the host and no pointer
    // to it has to be kept here.
    auto *host = new CKVMainWindowPenHost(window);
    d.painter = new CPainterController(host, window);
    // The pen controller receives the painter as an argument, so the painter must be built first.
    d.pens = new CPenController(host, d.painter, window);
    using P = CPainterController;
    using W = CKVMainWindow;
    // These connections join signal to signal: the window sends its own signal with the same
    // arguments, and listeners need to know the window only, not the controllers.
    QObject::connect(d.painter, &P::eraseModeChanged, window, &W::eraseModeChanged);
    QObject::connect(d.painter, &P::painterSelectedChanged, window, &W::painterSelectedChanged);
    QObject::connect(d.painter, &P::adjustPenModelListChanged, window, &W::adjustPenModelListChanged);
    QObject::connect(d.painter, &P::painterResouceLoadFinish, window, &W::painterResouceLoadFinish);
    QObject::connect(d.pens, &CPenController::painterParanmterChanged, window, &W::painterParanmterChanged);
    QObject::connect(d.pens, &CPenController::updatePhantomAttribute, window, &W::updatePhantomAttribute);
}

// ---- shared by both hosts ----

IFramework *CKVMainWindowPenHost::framework() const
{
    return m_window->d->notifier->framework();
}

IKvControllerApi *CKVMainWindowPenHost::brushEngine() const
{
    // Reads d->painter, which attach fills only after the painter's constructor has returned, so
    // that constructor must not ask the host for the engine.
    return m_window->d->painter->brushEngine();
}

bool CKVMainWindowPenHost::isPainterResourceLoaded() const
{
    return m_window->d->painter->painterResourceLoaded();
}

CKVGraphicsView *CKVMainWindowPenHost::currentView() const
{
    return m_window->d->workArea->currentView();
}

CKVRootObject *CKVMainWindowPenHost::getSelectedObject()
{
    return m_window->getSelectedObject();
}

void CKVMainWindowPenHost::updatePainterRadius()
{
    m_window->updatePainterRadius();
}

// ---- IPenHost ----

QVariantMap &CKVMainWindowPenHost::penAttributeRecord()
{
    // A reference is handed out, so what the caller writes lands directly in the window's record
    // without a setter call. The phantom record below works the same way.
    return m_window->d->records->attributes(CWindowRecordsController::Attributes::Pen);
}

QVariantMap &CKVMainWindowPenHost::phantomAttributeRecord()
{
    return m_window->d->records->attributes(CWindowRecordsController::Attributes::Phantom);
}

QVariantMap CKVMainWindowPenHost::userOperRecord() const
{
    // This one is a copy, unlike the two records above: editing the result does not change the
    // window's record. Changes go in through setUserOperRecord.
    return m_window->userOperRecord();
}

QVariant CKVMainWindowPenHost::getToolColor(const QString &key) const
{
    return m_window->getToolColor(key);
}

void CKVMainWindowPenHost::doAfterToolChanged(int code)
{
    m_window->doAfterToolChanged(code);
}

bool CKVMainWindowPenHost::setParamForImageSelect(const QVariantMap &params)
{
    return m_window->setParamForImageSelect(params);
}

QSize CKVMainWindowPenHost::cachedImageSize(const QString &filePath)
{
    return m_window->d->documentController->cachedImageSize(filePath);
}

// ---- IPainterHost ----

CZoToolController *CKVMainWindowPenHost::toolController() const
{
    // The leading colons select the global function. Without them the name would mean this method,
    // which would call itself without end.
    return ::toolController();
}

IKvPage *CKVMainWindowPenHost::currentPage()
{
    return m_window->getCurrentPage();
}

bool CKVMainWindowPenHost::isCreatingImage() const
{
    return m_window->d->notice.creatingImage;
}

void CKVMainWindowPenHost::setCreatingImage(bool creating)
{
    // A plain flag shared with isCreatingImage, not a counter: after true, true, false it reads
    // false, even if the first caller is still busy.
    m_window->d->notice.creatingImage = creating;
}

void CKVMainWindowPenHost::setLayerBeforeCmdList(bool before)
{
    m_window->d->layerList->setBeforeCmdList(before);
}

void CKVMainWindowPenHost::objectOperation(CKVRootObject *obj, const QString &name, const QVariantMap &params)
{
    m_window->objectOperation(obj, name, params);
}

void CKVMainWindowPenHost::setUserOperRecord(const QVariantMap &changes)
{
    m_window->setUserOperRecord(changes);
}

void CKVMainWindowPenHost::setActiveActionAllSvgShape(int action)
{
    m_window->setActiveActionAllSvgShape(action);
}

bool CKVMainWindowPenHost::isWidthByKey() const
{
    return m_window->d->shell.keys->isWidthByKey();
}

int CKVMainWindowPenHost::showMsgBox(const QString &title, const QString &text, int buttons, int icon)
{
    return m_window->showMsgBox(title, text, buttons, icon);
}

void CKVMainWindowPenHost::showWarningTip(const QString &title, const QString &text)
{
    // The answer to this warning is of no interest, so an empty handler is put in place first. In
    // the other order an answer could still reach a handler set for an earlier message.
    m_window->setMessageAnswerHandler([](const QString &) {});
    m_window->showQmlMessage(title, text, QStringLiteral("warning"), true);
}

void CKVMainWindowPenHost::showInformation(const QString &title, const QString &text)
{
    m_window->showMessage(title, text, QStringLiteral("OK"), QStringLiteral("INFO"));
}

QString CKVMainWindowPenHost::chooseCustomPainterFile()
{
    // Blocks until the user has chosen; a cancelled dialog gives an empty string.
    return QFileDialog::getOpenFileName(m_window, trText("IDS_FILE_OPEN", "Open"), m_window->getAppSaveDir(),
                                        CKVMainWindow::customPainterFileFilter());
}

void CKVMainWindowPenHost::insertImageAt(const QString &path, const QPoint &viewPos)
{
    // The files of one drop go in together, in their order, their pictures
    // decoded ahead; each still lands at the drop's point.
    m_droppedFiles.append({path, viewPos});
    // Only the first file of a batch starts the timer. Three files added in a row make the list 1,
    // 2 and 3 long, so the second and third calls return here and one insertion handles them
    // together.
    if (m_droppedFiles.size() > 1)
        return;
    // A zero timer fires when control is back in the event loop, after the calls for the remaining
    // files. Passing this as context cancels the callback if the host is destroyed before that.
    QTimer::singleShot(0, this, [this] {
        // The member is emptied before the insertion starts. A file that arrives while the
        // insertion runs then makes the list 1 long again and starts a batch of its own, and the
        // list being indexed below does not change.
        const QList<QPair<QString, QPoint>> dropped = std::exchange(m_droppedFiles, {});
        QStringList paths;
        for (const auto &file : dropped)
            paths << file.first;
        // paths and dropped have the same order, so the index given to the callback finds the
        // point that belongs to that file. dropped is captured by reference, so the callback is
        // valid only until this call returns.
        m_window->d->loadController->insertImageFiles(paths, QStringLiteral("image"), [this, &dropped](int index) {
            m_window->setImgInsertPos(dropped.at(index).second.x(), dropped.at(index).second.y());
        });
    });
}

QWidget *CKVMainWindowPenHost::penSizerParent()
{
    return m_window;
}

CObjectListModel *CKVMainWindowPenHost::adjustPenListModel() const
{
    return m_window->d->qml->model(CMainViewController::Model::AdjustPens);
}

void CKVMainWindowPenHost::setCursorName(const QString &name)
{
    m_window->d->canvas.input->setCursorName(name);
}
