#pragma once

#include <QGraphicsView>
#include <QVariant>
#include <QWidget>

namespace EditingAids {

// A view that shows the page only as it runs (no editing) carries this
// property, true: selection frames and handles are not drawn in it.
constexpr const char *kHiddenProperty = "hidesEditingAids";

// Whether an item painting into `widget` (a view's viewport; null for a
// picture of the scene) draws its selection frame and handles.
inline bool shownIn(const QWidget *widget)
{
    const QWidget *view = widget ? widget->parentWidget() : nullptr;
    return !(view && qobject_cast<const QGraphicsView *>(view) &&
             view->property(kHiddenProperty).toBool());
}

} // namespace EditingAids
