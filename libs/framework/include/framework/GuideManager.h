#pragma once

#include "framework/FrameworkGlobal.h"

#include <QColor>
#include <QJsonArray>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>

class IDocument;
class QMouseEvent;
class QPainter;
struct CGuideManagerPrivate;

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

// The guide manager a document owns (it creates it with itself and deletes it).
// Every edit of the list goes through the undo facade; locking and hiding are
// view states and are not undoable. The page scene paints the guides with
// paintGuides above the page content.
class FRAMEWORK_EXPORT CGuideManager final : public IGuideManager
{
public:
    // Where the page lies, in scene coordinates.
    using PageRectSource = std::function<QRectF()>;
    // A guide line changed (direction, position in page pixels); direction -1 = all.
    using ChangeSink = std::function<void(int direction, double position)>;

    // The page is the document's size at the origin; a change repaints the
    // guide's band on every page of the document.
    explicit CGuideManager(IDocument *document);
    CGuideManager(PageRectSource pageRect, ChangeSink changed);
    ~CGuideManager() override;

    CGuideManager(const CGuideManager &) = delete;
    CGuideManager &operator=(const CGuideManager &) = delete;

    int addGuide(const QVariantMap &d) override;
    bool removeGuide(int id) override;
    void setGuideLocked(int id, bool locked) override;
    void setGuideHidden(int id, bool hidden) override;
    void moveGuide(int id, QMouseEvent *e) override;
    bool getGuideState(int which) override;
    bool listGuides(QVariantList &out) override;
    int count() override;

    // 1 px cosmetic lines of guideColor() for the visible guides, placed from
    // pageRect's top-left and drawn across `area` (both in the painter's
    // coordinates, i.e. scene coordinates for the page scene).
    void paintGuides(QPainter *painter, const QRectF &pageRect, const QRectF &area) const;
    static QColor guideColor();

    // The archive's "guides" list: [{"direction", "position", "unit", "locked", "hidden"}].
    QJsonArray toJson() const;
    // Replaces the guides by those of a stored list, without an undo step.
    // Entries that are not valid guides are skipped; answers how many were read.
    int fromJson(const QJsonArray &guides);

private:
    std::shared_ptr<CGuideManagerPrivate> d;
};
