#pragma once

#include <QVariantList>
#include <QVariantMap>

class QMouseEvent;

// The guides of one document (IDocument::getGuideManager). Positions are page
// pixels; the unit kept with a guide is for display only and never applied to
// its position again. Owned by the document.
class IGuideManager
{
public:
    // d: "direction" (GuideDirection), "position" (int, page pixels), "unit"
    // (GuideUnit). Answers the new id (>= 0), or -1 for a bad map. Undoable.
    virtual int addGuide(const QVariantMap &d) = 0;
    // id -1 = all.
    virtual bool removeGuide(int id) = 0;
    virtual void setGuideLocked(int id, bool locked) = 0;
    virtual void setGuideHidden(int id, bool hidden) = 0;
    // e->localPos() holds the scene point; a guide released outside the page goes away.
    virtual void moveGuide(int id, QMouseEvent *e) = 0;
    // which: 0 has guides, 1 all locked, 2 all hidden.
    virtual bool getGuideState(int which) = 0;
    // Maps {"id", "direction", "position" (double px), "dir", "pos", "locked",
    // "hidden"}; true when not empty.
    virtual bool listGuides(QVariantList &out) = 0;
    virtual int count() = 0;

protected:
    virtual ~IGuideManager() = default;
};
