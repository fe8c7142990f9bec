#pragma once

#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

class CKVRootObject;
class IPageObjectServicesHost;

// The window's commands on the objects of a page (delete, group, merge, lock)
// and the object queries QML and the notifications rely on: siblings, the
// children of a group, layer and document thumbnails.
class CPageObjectServices
{
public:
    explicit CPageObjectServices(IPageObjectServicesHost *host);

    // Delete with a question first when a group with layers is selected.
    void doDeleteObj();
    // Delete the selection without asking.
    void deleteObj();
    // Delete the selected objects of the page that holds the current object.
    void deleteLayer();
    void doCreateGroupObject(int selectedCount, bool shortcut);
    // The selection as an AI painting group, after a warp in progress ended
    // (not while the canvas is moved with Space).
    void doCreateAIGCGroup(int selectedCount, bool shortcut);
    bool mergerSelectedObjects();
    bool canMergeSelectObjects();
    bool lockSelectedObjects();

    // The objects next to obj: its parent's children, or the page's top level.
    QList<CKVRootObject *> getSiblingObjects(CKVRootObject *obj);
    // The number of children of the object with that id, 0 for none.
    int getGroupChildCounts(const QString &objId);
    // The picture of the layer named by the objId query item of id, fitted
    // into requestedSize (64 x 64 when invalid, at most 512 x 512).
    QImage layerThumbnail(const QString &id, const QSize &requestedSize);
    // The current document keeps the picture of its first state.
    void createOriginalThumbnail();

private:
    IPageObjectServicesHost *m_host;
};
