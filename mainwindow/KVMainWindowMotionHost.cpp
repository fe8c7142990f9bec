// The window's answers to the motion-path editor.

#include "mainwindow/KVMainWindowMotionHost.h"

#include "mainwindow/KVMainWindowPrivate.h"

#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "media/MotionPathController.h"
#include "ui/MainViewController.h"

// The window is the QObject parent as well as the target of the calls, so Qt deletes the host
// along with it.
CKVMainWindowMotionHost::CKVMainWindowMotionHost(CKVMainWindow *window)
    : QObject(window)
    , m_window(window)
{
}

CMotionPathController *CKVMainWindowMotionHost::attach(CKVMainWindow *window)
{
    // The window owns the host and the host is handed to the controller as its owner too, besides
    // serving as its interface. The caller must therefore not delete the returned pointer.
    auto *host = new CKVMainWindowMotionHost(window);
    auto *motion = new CMotionPathController(*host, host);
    QObject::connect(motion, &CMotionPathController::objectArrayValueUpdate, window,
                     &CKVMainWindow::objectArrayValueUpdate);
    return motion;
}

CObjectListModel *CKVMainWindowMotionHost::motionList()
{
    // Null is a possible answer here: the list model exists only once the window's qml part does.
    return m_window->d->qml ? m_window->d->qml->model(CMainViewController::Model::Motions) : nullptr;
}

IKvPage *CKVMainWindowMotionHost::motionPage()
{
    return m_window->getCurrentPage();
}

QVector<IMotionPathHost::LayerEntry> CKVMainWindowMotionHost::layerEntries()
{
    QVector<LayerEntry> entries;
    CLayerListController *layers = m_window->layerListController();
    CLayerListModel *model = layers ? layers->getLayerListModel() : nullptr;
    if (!model)
        return entries;
    // The role number is looked up by name, so the model may renumber its roles. The lookup gives
    // -1 if no role is called "image_url".
    const int imageRole = model->roleNames().key(QByteArrayLiteral("image_url"), -1);
    for (int row = 0; row < model->rowCount(); ++row) {
        // Rows without an object are left out, so an entry's position is not its row: rows A,
        // none, B give the entries A, B, with B at 1 instead of 2.
        if (CKVRootObject *obj = model->getLayerObject(row))
            entries.append({obj, model->data(model->index(row), imageRole).toString()});
    }
    return entries;
}

CKVRootObject *CKVMainWindowMotionHost::motionOwner()
{
    return m_window->getSelectedObject();
}

CDrawPanel *CKVMainWindowMotionHost::rulerPanel()
{
    return m_window->getDrawPanel();
}
