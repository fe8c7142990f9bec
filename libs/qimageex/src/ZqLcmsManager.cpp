/*
 * Holds two process-wide settings, the default CMYK profile bytes and a colour space factory
 * pointer, behind one shared mutex.
 */
#include "qimageex/ZqLcmsManager.h"

#include <QMutex>

namespace {

QMutex &lcmsMutex()
{
    static QMutex mutex;
    return mutex;
}
QByteArray s_defaultCmyk;
// Null until set; the lock covers only swapping and reading the pointer, and nothing here deletes
// the factory.
IKvColorSpaceFactory *s_factory = nullptr;

} // namespace

void CZqLcmsManager::setDefaultCmykIcc(const QByteArray &icc)
{
    QMutexLocker lock(&lcmsMutex());
    s_defaultCmyk = icc;
}

QByteArray CZqLcmsManager::defaultCmykIcc()
{
    QMutexLocker lock(&lcmsMutex());
    return s_defaultCmyk;
}

void CZqLcmsManager::setColorSpaceFactory(IKvColorSpaceFactory *factory)
{
    QMutexLocker lock(&lcmsMutex());
    s_factory = factory;
}

IKvColorSpaceFactory *CZqLcmsManager::colorSpaceFactory()
{
    QMutexLocker lock(&lcmsMutex());
    return s_factory;
}
