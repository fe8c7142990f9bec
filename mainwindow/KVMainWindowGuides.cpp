// The guides: ruler drags, guides laid by numbers from the new-guide dialog,
// and the guides submenu, forwarded to the window's guide controller
// (canvas/GuideController.h).

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/GuideController.h"

bool CKVMainWindow::hasGuide() const
{
    // The guide controller is used without a null test here and below, so it must be set up before
    // any guide call reaches the window.
    return d->canvas.guides->hasGuide();
}

void CKVMainWindow::syncHasGuide()
{
    d->canvas.guides->syncHasGuide();
}

int CKVMainWindow::addRulerGuide(int direction, int position, int unit)
{
    // Direction, position and unit are all ints, so a swap goes unnoticed by the compiler. Here
    // position comes before unit, while guidePixelPosition() and addGuideByNumbers() take the unit
    // second.
    return d->canvas.guides->addRulerGuide(direction, position, unit);
}

void CKVMainWindow::moveRulerGuide(int id, QMouseEvent *event)
{
    // The event is lent for the length of the call; the window neither accepts nor ignores it
    // itself.
    d->canvas.guides->moveRulerGuide(id, event);
}

void CKVMainWindow::releaseRulerGuide(int id)
{
    d->canvas.guides->releaseRulerGuide(id);
}

bool CKVMainWindow::guidePixelPosition(int direction, int unit, int position, int &pixels) const
{
    // The position in pixels comes back through the reference, and the bool is the controller's
    // verdict on the conversion.
    return d->canvas.guides->guidePixelPosition(direction, unit, position, pixels);
}

int CKVMainWindow::addGuideByNumbers(int direction, int unit, const QString &text)
{
    // The position arrives as text, not as a number, so reading it is the controller's work.
    return d->canvas.guides->addGuideByNumbers(direction, unit, text);
}

void CKVMainWindow::createGuideByDialog()
{
    d->canvas.guides->createGuideByDialog();
}

void CKVMainWindow::hideGuides()
{
    d->canvas.guides->hideGuides();
}

void CKVMainWindow::showGuides()
{
    d->canvas.guides->showGuides();
}

void CKVMainWindow::lockGuides()
{
    d->canvas.guides->lockGuides();
}

void CKVMainWindow::unlockGuides()
{
    d->canvas.guides->unlockGuides();
}

void CKVMainWindow::clearGuides()
{
    d->canvas.guides->clearGuides();
}

void CKVMainWindow::toggleGuidesHidden()
{
    // Needs no state from the caller, unlike hideGuides() and showGuides(), which each ask for one
    // fixed state.
    d->canvas.guides->toggleGuidesHidden();
}

void CKVMainWindow::toggleGuidesLocked()
{
    d->canvas.guides->toggleGuidesLocked();
}
