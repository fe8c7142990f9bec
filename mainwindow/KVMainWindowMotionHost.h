#pragma once

#include "media/MotionPathHost.h"

#include <QObject>

class CKVMainWindow;
class CMotionPathController;

// The window's side of the motion-path editor: the current page, its layer
// rows with their thumbnails, the selected object, the rulers and the list the
// dialog shows. A child of the window, as the controller it makes.
class CKVMainWindowMotionHost : public QObject, public IMotionPathHost
{
    Q_OBJECT

public:
    explicit CKVMainWindowMotionHost(CKVMainWindow *window);

    // Makes the host and its controller, whose array updates the window sends on.
    static CMotionPathController *attach(CKVMainWindow *window);

    CObjectListModel *motionList() override;
    IKvPage *motionPage() override;
    QVector<LayerEntry> layerEntries() override;
    CKVRootObject *motionOwner() override;
    CDrawPanel *rulerPanel() override;

private:
    CKVMainWindow *m_window;
};
