// CPage services of block programs: engine, receivers, broadcasts, clones, colour tests,
// pen and trails, sounds, program export and show steps. No page engine exists yet, so
// they answer empty values.

#include "Page_p.h"

#include <QDataStream>

QObject *CPage::getEngine()
{
    return nullptr;
}

void CPage::registerReceiver(const QString &name, const QString &hatGuid) {}

void CPage::receiverFinished(const QString &name, const QString &hatGuid) {}

bool CPage::checkMessageAllDone(const QString &name)
{
    return true;
}

void CPage::directRunNotice(const QString &hatOrJson, bool &hasValue, QVariant &value)
{
    hasValue = false;
    value = QVariant();
}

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
    return 0;
}

void CPage::clearPen() {}

void CPage::stamp(CKVRootObject *obj) {}

bool CPage::beginTrail(CKVRootObject *obj, const QPointF &pos, double size, const QColor &colour,
                       const QString &type)
{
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
    return false;
}

void CPage::showEnter(bool forward) {}

void CPage::holdFrameClock(bool hold) {}

void CPage::frameStep() {}
