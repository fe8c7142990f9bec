#pragma once

#include "media/MotionPathHost.h"

#include <QJsonArray>
#include <QObject>
#include <QString>
#include <QVariantMap>

// The motion paths of an object ("motionListModel" in the dialog
// "KvMotionPathSelection.qml"): the setting "idMotionSelectPath" of the
// selected object is an ordered list of {"guid", "duration"} naming other
// objects of its page that can be paths. The list model holds one row per
// candidate ("guid,name,image_url,used,duration"): the used ones first in the
// setting's order, then the others in layer order. Edits change only the
// list; confirming writes the used rows back to the object.
//
// It also keeps the rulers on the selected object while a motion plays (the
// window's motion timer).
class CMotionPathController : public QObject
{
    Q_OBJECT

public:
    // The list model is the window's (IMotionPathHost::motionList); the controller fills it.
    explicit CMotionPathController(IMotionPathHost &host, QObject *parent = nullptr);

    // Rebuilds the list from the setting's value; empty without a current page.
    void initMotionPath(const QJsonArray &setting);
    void useMotionItem(int nIndex, bool bUsed);
    void moveMotionItem(int from, int to, int count);
    // The used rows go to the selected object; nothing without one.
    void setMotionPath();
    // Writes the used rows, in list order, into the owner's setting.
    void setMotionList(CKVRootObject *owner);
    // One timer step: the rulers mark the moving selected object.
    void motionTimerTimeout();

    // The candidate with this GUID (the first in layer order); fills `row` with its list row.
    bool findMotionPathObject(const QString &guid, QVariantMap &row);

signals:
    // A setting whose value is an array changed (the path-select buttons listen).
    void objectArrayValueUpdate(const QString &id, const QJsonArray &value);

private:
    IMotionPathHost &m_host;
};
