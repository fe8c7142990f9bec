#pragma once

#include "framework/ObjectTypes.h"

#include <QSet>
#include <QString>
#include <QVariantMap>

class IKvPage;

// State of CBaseObject that kinds do not share by name.
class CBaseObjectPrivate
{
public:
    int objectType = 0;
    QString guid;
    qint64 objId = 0;
    IKvPage *page = nullptr;   // the owning page outlives its objects

    bool locked = false;
    bool showContent = true;

    int vpRotateType = VP_ROTATE_ALL_AROUND;
    double vpRotateDegree = 90.0;
    QString vpResizeAlign = QStringLiteral("center");
    bool vpDraggable = false;

    QString motionJson;
    QVariantMap tempValues;

    QSet<int> disabledHandles;
    int currentAction = CObjAction::ACT_NONE;
    int maskSelectState = MASK_SELECT_BODY;
    int paintDepth = 0;        // beginPaint / endPaint nesting
};

// Next process-unique object id (thread-safe, never reused).
qint64 nextObjectId();
// A new persistent identity: brace-less lower-case UUID text.
QString newObjectGuid();
