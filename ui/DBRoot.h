#pragma once

#include <QObject>

class QMutex;

// Base of the application's local databases: the lock around their shared
// in-memory state. Not recursive: a derived class must not lock twice.
class CDBRoot : public QObject
{
    Q_OBJECT

public:
    CDBRoot();
    ~CDBRoot() override;

    void lock();
    void unlock();

private:
    bool m_locking = true;
    QMutex *m_mutex;
};
