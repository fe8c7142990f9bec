/*
 * Passes the window's property reads and writes on to the controllers behind its private part,
 * keeping no state of its own. Most calls go to the records controller; motion settings and
 * several selection questions go to the selection controller, and the main page index comes from
 * the work area controller. The controllers are used without null checks, so they must exist
 * before these methods are called. Change signals do not start here:
 * CKVMainWindowRecordsHost::makeController() relays those of the records controller.
 */
#include "mainwindow/KVMainWindowPrivate.h"

#include "canvas/SelectionController.h"
#include "canvas/WorkAreaController.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>

// The records live in the window's records controller; the window forwards.

// ---- construction ----

void CKVMainWindow::initUserOperRecord()
{
    // The records controller must already be built when the init methods run, since each one
    // dereferences it directly.
    d->records->initUserOperRecord();
}

void CKVMainWindow::initDocInfo()
{
    d->records->initDocInfo();
}

void CKVMainWindow::initColorInfo()
{
    d->records->initColorInfo();
}

void CKVMainWindow::initSelectionInfo()
{
    d->records->initSelectionInfo();
}

void CKVMainWindow::initShapeTypeAttributes()
{
    d->records->initShapeTypeAttributes();
}

// ---- the user-operation record ----

QVariantMap CKVMainWindow::userOperRecord() const
{
    return d->records->userOperRecord();
}

void CKVMainWindow::setUserOperRecord(const QVariantMap &changes)
{
    d->records->setUserOperRecord(changes);
}

// The result travels in two parts: the map is filled through the reference, and the return value
// is the controller's own verdict, handed back unchanged.
bool CKVMainWindow::takePendingUserOperRecord(QVariantMap &out)
{
    return d->records->takePendingUserOperRecord(out);
}

// ---- records written from QML ----

QVariantMap CKVMainWindow::docInfo() const
{
    return d->records->docInfo();
}

// docInfo() returns the map by value, so editing that result changes nothing in the records; a
// changed map has to come back through this setter. The other map properties work the same way.
void CKVMainWindow::setDocInfo(const QVariantMap &info)
{
    d->records->setDocInfo(info);
}

QString CKVMainWindow::curDirectory() const
{
    return d->records->curDirectory();
}

void CKVMainWindow::setCurDirectory(const QString &folder)
{
    d->records->setCurDirectory(folder);
}

QVariantMap CKVMainWindow::colorInfo() const
{
    return d->records->colorInfo();
}

void CKVMainWindow::setColorInfo(const QVariantMap &entry)
{
    d->records->setColorInfo(entry);
}

QVariantMap CKVMainWindow::runCache() const
{
    return d->records->runCache();
}

void CKVMainWindow::setRunCache(const QVariantMap &values)
{
    d->records->setRunCache(values);
}

QVariantMap CKVMainWindow::objInfo() const
{
    return d->records->objInfo();
}

void CKVMainWindow::setObjInfo(const QVariantMap &values)
{
    d->records->setObjInfo(values);
}

QVariantMap CKVMainWindow::shapeAttribute() const
{
    return d->records->shapeAttribute();
}

void CKVMainWindow::setShapeAttribute(const QVariantMap &values)
{
    d->records->setShapeAttribute(values);
}

QVariantMap CKVMainWindow::textAttribute() const
{
    return d->records->textAttribute();
}

void CKVMainWindow::setTextAttribute(const QVariantMap &values)
{
    d->records->setTextAttribute(values);
}

QVariantMap CKVMainWindow::arttextAttribute() const
{
    return d->records->arttextAttribute();
}

void CKVMainWindow::setArttextAttribute(const QVariantMap &values)
{
    d->records->setArttextAttribute(values);
}

QVariantMap CKVMainWindow::phantomAttribute() const
{
    return d->records->phantomAttribute();
}

void CKVMainWindow::setPhantomAttribute(const QVariantMap &values)
{
    d->records->setPhantomAttribute(values);
}

QVariantMap CKVMainWindow::penAttribute() const
{
    return d->records->penAttribute();
}

void CKVMainWindow::setPenAttribute(const QVariantMap &values)
{
    d->records->setPenAttribute(values);
}

QVariantMap CKVMainWindow::shadowAttribute() const
{
    return d->records->shadowAttribute();
}

// The window emits nothing here. Its updateShadowAttribute signal fires when the records
// controller emits its own signal of that name.
void CKVMainWindow::setShadowAttribute(const QVariantMap &values)
{
    d->records->setShadowAttribute(values);
}

QString CKVMainWindow::saveDirectory() const
{
    return d->records->saveDirectory();
}

// This folder goes to the records controller, whereas setAppSaveDir() goes to the document save
// controller, so a change meant for one must not be routed to the other.
void CKVMainWindow::setSaveDirectory(const QString &folder)
{
    d->records->setSaveDirectory(folder);
}

// Has no setter beside it; listeners learn of changes through selectionInfoChanged, relayed from
// the records controller.
QVariantMap CKVMainWindow::selectionInfo() const
{
    return d->records->selectionInfo();
}

// CKVMainWindowRTAIHost::isEnglishSystem() also ends up here, so both callers get the same answer.
bool CKVMainWindow::isEnglishSystem() const
{
    return d->records->isEnglishSystem();
}

int CKVMainWindow::layerMaskEditState() const
{
    return d->records->layerMaskEditState();
}

// The state is passed on as given, with no range check at this level; layerMaskEditStateChanged is
// relayed from the controller.
void CKVMainWindow::setLayerMaskEditState(int state)
{
    d->records->setLayerMaskEditState(state);
}

int CKVMainWindow::layerMaskType() const
{
    return d->records->layerMaskType();
}

void CKVMainWindow::setLayerMaskType(int type)
{
    d->records->setLayerMaskType(type);
}

// ---- other window properties ----

bool CKVMainWindow::isEnableObjectMotion() const
{
    return d->records->isEnableObjectMotion();
}

bool CKVMainWindow::isBeMaximized() const
{
    return d->records->isBeMaximized();
}

QVariantList CKVMainWindow::eduObjSettingList() const
{
    return d->records->eduObjSettingList();
}

QVariantList CKVMainWindow::motionSettingList() const
{
    // Unlike the object settings list above, this one comes from the selection controller and not
    // from the records.
    return d->canvas.selection->motionSettings();
}

int CKVMainWindow::playRangeFrom() const
{
    return d->records->playRangeFrom();
}

void CKVMainWindow::setPlayRangeFrom(int from)
{
    // The start of the range is not compared with playRangeTo() or playRangeMax() here; the
    // controller receives the raw value.
    d->records->setPlayRangeFrom(from);
}

int CKVMainWindow::playRangeTo() const
{
    return d->records->playRangeTo();
}

void CKVMainWindow::setPlayRangeTo(int to)
{
    d->records->setPlayRangeTo(to);
}

int CKVMainWindow::playRangeMax() const
{
    return d->records->playRangeMax();
}

// The counts ask the current page, which binds the view on first use.
int CKVMainWindow::selectObjCount() const
{
    return const_cast<CKVMainWindow *>(this)->getSelectedItemCount();
}

int CKVMainWindow::selectObjCountForStyle() const
{
    // getSelectedItemCountForStyle() is not const, so the cast is needed for a const property
    // getter. It is valid as long as the window object itself was not created const.
    return const_cast<CKVMainWindow *>(this)->getSelectedItemCountForStyle();
}

bool CKVMainWindow::selectObjCanDelete() const
{
    // Same cast as for the counts: reading this property runs a non-const method of the window.
    return const_cast<CKVMainWindow *>(this)->canDeleteSelection();
}

bool CKVMainWindow::isSignOrBezierpen() const
{
    return d->canvas.selection->isSignOrBezierpen();
}

void CKVMainWindow::doAfterToolChanged(int action)
{
    d->canvas.selection->doAfterToolChanged(action);
}

bool CKVMainWindow::isVectorObject() const
{
    return d->canvas.selection->isVectorObject();
}

int CKVMainWindow::vpAnimatedType() const
{
    return d->records->vpAnimatedType();
}

bool CKVMainWindow::hideVPPanel() const
{
    // A constant, independent of extendVPPanel(), which reports a stored value.
    return false;
}

bool CKVMainWindow::extendVPPanel() const
{
    return d->records->extendVPPanel();
}

void CKVMainWindow::setExtendVPPanel(bool extend)
{
    d->records->setExtendVPPanel(extend);
}

QString CKVMainWindow::oemString() const
{
    return QString();
}

int CKVMainWindow::mainPageIndex() const
{
    // Needs the work area controller to exist, not just the records.
    return d->workArea->mainPageIndex();
}
