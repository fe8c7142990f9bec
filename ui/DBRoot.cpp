/*
 * Guards the databases' shared state with one mutex, created by the constructor and deleted by the
 * destructor.
 */
#include "ui/DBRoot.h"

#include <QMutex>

CDBRoot::CDBRoot()
    : QObject(nullptr)
    , m_mutex(new QMutex)
{
}

CDBRoot::~CDBRoot()
{
    delete m_mutex;
}

void CDBRoot::lock()
{
    if (m_locking && m_mutex)
        m_mutex->lock();
}

void CDBRoot::unlock()
{
    if (m_locking && m_mutex)
        m_mutex->unlock();
}
