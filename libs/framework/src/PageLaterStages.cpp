// CPage operations that become real with later stages: merging, alignment and
// fills (stages 3 and 4), the selection object and masks (stage
// 4), channels (stage 5), block programs (stage 7). Until then they answer the
// empty values callers already cope with.

#include "Page_p.h"

#include <QDataStream>

// --- editing operations of stages 3 and 4 ------------------------------------------------

bool CPage::align(CKVRootObject *ref, const QString &mode)
{
    // The reference object is not looked at, so a null ref gets the same answer as a real one, and
    // no undo step is made.
    return false;
}

// The type of mode picks the overload: a number lands here, a text in the QString form above. Both
// give the same refusal.
bool CPage::align(CKVRootObject *ref, int mode)
{
    return false;
}

bool CPage::multiAlign(const QString &mode, CKVRootObject *ref)
{
    return false;
}

bool CPage::scale(CKVRootObject *obj, int mode, double value)
{
    return false;
}

// Agrees with merge below: a caller that asks first is told no and has no reason to go on to
// merge.
bool CPage::canMerge(const QList<CKVRootObject *> &objs)
{
    return false;
}

bool CPage::merge(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                  int flags, bool includeLayerStyles, CKVRootObject *&out, bool undo)
{
    // Written before the refusal, so a caller that reads out without looking at the result finds
    // null and not what its variable held before.
    out = nullptr;
    return false;
}

// Null is how failure is told here, there being no separate result. The objects passed in stay as
// they are, and the undo flag has no effect.
CKVRootObject *CPage::rasterise(const QList<CKVRootObject *> &objs, int flags, bool undo)
{
    return nullptr;
}

bool CPage::convertToImage(const QList<CKVRootObject *> &objs, const QList<QGraphicsItem *> &items,
                           int flags, bool b, CKVRootObject *&out, bool undo)
{
    out = nullptr;
    return false;
}

CKVRootObject *CPage::createBlankImage(const QColor &colour, const QString &name, bool undo,
                                       bool select)
{
    return nullptr;
}

// The record is passed by const reference and left unread, so an unknown action and a known one
// are refused alike.
bool CPage::fill(bool isPage, const QString &action, const QVariantMap &record)
{
    return false;
}

bool CPage::objectFill(CKVRootObject *obj, const QString &action, const QVariantMap &record)
{
    return false;
}

// --- selection object (stage 4) ------------------------------------------------------------

CKVRootObject *CPage::getSelectionObject()
{
    return nullptr;
}

QRect CPage::getSelectionRect()
{
    // An empty rectangle at the origin, equal to a default QRect. It agrees with the neighbours:
    // no selection object, no region and a null mask image.
    return QRect(0, 0, 0, 0);
}

bool CPage::hasSelectionRegion()
{
    return false;
}

QImage CPage::getSelectionMask()
{
    return QImage();
}

// Nothing is kept from the call, so getSelectionHighlight reports the highlight as off even
// straight after it was switched on here.
void CPage::setSelectionHighlight(bool on, int mode, const QColor &colour) {}

void CPage::getSelectionHighlight(bool &on, int &mode, QColor &colour)
{
    // The three outputs are written together, so none keeps the caller's earlier value. The
    // default QColor is an invalid colour, which isValid can tell from black.
    on = false;
    mode = 0;
    colour = QColor();
}

void CPage::onSelectionToolWithoutSelection() {}

// --- masks and clip masks (stage 4) -------------------------------------------------------------

CKVRootObject *CPage::createMask(CKVRootObject *body, const QString &kind)
{
    return nullptr;
}

bool CPage::addMaskImage(CKVRootObject *body, const QString &path)
{
    return false;
}

bool CPage::maskImage(CKVRootObject *body, bool invert, QImage &out, QRect &rect)
{
    out = QImage();
    rect = QRect();
    return false;
}

bool CPage::canBeClipMask(CKVRootObject *obj)
{
    return false;
}

bool CPage::makeClipMask(CKVRootObject *obj, bool undo)
{
    return false;
}

bool CPage::releaseClipMask(CKVRootObject *obj)
{
    return false;
}

QList<CKVRootObject *> CPage::clipMaskSet(CKVRootObject *source)
{
    return {};
}

bool CPage::mayBeClip(CKVRootObject *obj)
{
    return false;
}

void CPage::beginMaskEdit(CKVRootObject *mask, int row) {}

CKVRootObject *CPage::currentMaskEdit()
{
    return nullptr;
}

void CPage::endMaskEdit() {}

void CPage::editMaskParams(const QVariantMap &params) {}

QList<CKVRootObject *> CPage::linkedObjects(CKVRootObject *obj, bool b)
{
    return {};
}

// --- channels (stage 5) ---------------------------------------------------------------------------

QVariantList &CPage::channelList()
{
    // Hands out the page's own list, not a copy. A change made through the reference is in the
    // page at once, with no notice and no undo step, and the reference must not outlive the page.
    return d->channels;
}

CZoPageChannalInfo *CPage::getChannelInfo()
{
    return nullptr;
}

bool CPage::getColorChannelImage(QImageEx &out, int flags, int no)
{
    // Unlike merge, this leaves out untouched, so the caller has to look at the result before
    // using the image.
    return false;
}

QString CPage::createChannelObject(const QImage &image, const QString &name, int indicate,
                                   const QColor &colour, int value)
{
    // A null string, for which isEmpty holds. It names no channel, and getChannelObject answers
    // null to whatever handle it is given.
    return QString();
}

CKVRootObject *CPage::addChannel(const QImage &image, const QString &name, int indicate,
                                 const QColor &colour, int value)
{
    return nullptr;
}

void CPage::channelUpdate(CKVRootObject *channel, bool b) {}

CKVRootObject *CPage::getChannelObject(const QString &handle)
{
    return nullptr;
}

void CPage::setChannelObjectVisible(CKVRootObject *channel, bool visible) {}

void CPage::setChannelObjectOptions(CKVRootObject *channel, const QString &name, int indicate,
                                    const QColor &colour, int value)
{
}

void CPage::selectChannelObject(CKVRootObject *channel, bool add, int flags) {}

// The row is not put into channelList; what that list holds comes from code that writes through
// its reference.
void CPage::appendChannel(const QVariantMap &row) {}

void CPage::deleteSelectedChannels() {}

bool CPage::saveSelectionAsChannel(const QString &name)
{
    return false;
}

int CPage::loadableChannelCount()
{
    // Zero fits loadChannelAsSelection, which refuses: a caller that counts first finds nothing to
    // offer.
    return 0;
}

bool CPage::loadChannelAsSelection()
{
    return false;
}

// The rows are dropped and channelList stays as it was, whatever undo and sameDoc say.
void CPage::commitChannelList(const QVariantList &rows, const QString &handle, bool undo,
                              bool sameDoc, const QString &undoKey)
{
}

bool CPage::mergeSpotChannels()
{
    return false;
}

// --- block-program services (stage 7) -----------------------------------------------------------

QObject *CPage::getEngine()
{
    return nullptr;
}

void CPage::registerReceiver(const QString &name, const QString &hatGuid) {}

void CPage::receiverFinished(const QString &name, const QString &hatGuid) {}

bool CPage::checkMessageAllDone(const QString &name)
{
    // Answers yes where the others answer no. No receiver is recorded by registerReceiver, so none
    // is outstanding, and a sender that polls until the answer is true goes on at once instead of
    // waiting without end.
    return true;
}

void CPage::directRunNotice(const QString &hatOrJson, bool &hasValue, QVariant &value)
{
    // Both outputs are reset: hasValue says there is no result, and the invalid QVariant keeps an
    // old value from being taken for one.
    hasValue = false;
    value = QVariant();
}

// Returns at once even when wait is set.
void CPage::broadcast(const QString &name, bool wait) {}

void CPage::createClone(const QString &guid) {}

void CPage::deleteClone(const QString &guid) {}

bool CPage::touchColor(CKVRootObject *obj, const QColor &colour)
{
    return false;
}

bool CPage::colorTouchColor(CKVRootObject *obj, const QColor &onObject, const QColor &onPage)
{
    return false;
}

CKVRootObject *CPage::findDisplayObject(int kind, const QString &name, bool isPage,
                                        const QString &ownerGuid, const QString &cloneParentGuid)
{
    return nullptr;
}

double CPage::timerElapsed()
{
    // A constant, so the difference between two readings is zero as well.
    return 0;
}

void CPage::clearPen() {}

void CPage::stamp(CKVRootObject *obj) {}

bool CPage::beginTrail(CKVRootObject *obj, const QPointF &pos, double size, const QColor &colour,
                       const QString &type)
{
    // No trail is begun and no state kept, so extendTrail and endTrail have nothing to follow and
    // leave the page alone.
    return false;
}

void CPage::extendTrail(CKVRootObject *obj, const QPointF &pos) {}

void CPage::endTrail(CKVRootObject *obj, const QPointF &pos) {}

void CPage::setPenColor(CKVRootObject *obj, const QColor &colour) {}

void CPage::setPenSize(CKVRootObject *obj, double size) {}

void CPage::setPenType(CKVRootObject *obj, const QString &type) {}

void CPage::stopSounds() {}

bool CPage::exportProgram(int code, QDataStream &stream)
{
    // Nothing is written to the stream, so its position is the same after the refusal.
    return false;
}

void CPage::showEnter(bool forward) {}

// Holds are not counted, so a hold and its release need not be paired here.
void CPage::holdFrameClock(bool hold) {}

void CPage::frameStep() {}
