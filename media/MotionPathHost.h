#pragma once

#include <QString>
#include <QVector>

class CDrawPanel;
class CKVRootObject;
class CObjectListModel;
class IKvPage;

// What the motion-path editor asks of the main window (media/ may not include
// it or the layer list of document/).
class IMotionPathHost
{
public:
    // One row of the current page's layer list: its object and the thumbnail URL it shows.
    struct LayerEntry
    {
        CKVRootObject *object = nullptr;
        QString imageUrl;
    };

    // The path list the dialog shows ("guid,name,image_url,used,duration"); null before the QML is up.
    virtual CObjectListModel *motionList() = 0;
    virtual IKvPage *motionPage() = 0;
    // The layer list's rows, in their order.
    virtual QVector<LayerEntry> layerEntries() = 0;
    // The first selected object; null when none.
    virtual CKVRootObject *motionOwner() = 0;
    // The rulers' panel; null when it is not shown.
    virtual CDrawPanel *rulerPanel() = 0;

protected:
    virtual ~IMotionPathHost() = default;
};
