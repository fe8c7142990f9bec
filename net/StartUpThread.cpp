/*
 * Runs a thread that waits up to a second for setMainWindow to supply a window, writes one log
 * line if there is one, and ends.
 */
#include "net/StartUpThread.h"

#include "util/KVLog.h"

#include <QMutexLocker>
#include <QWidget>

CStartUpThread::CStartUpThread(QObject *parent)
    : QThread(parent)
{
}

void CStartUpThread::setMainWindow(QWidget *window)
{
    QMutexLocker lock(&m_mutex);
    m_window = window;
    m_windowSet.wakeAll();
}

void CStartUpThread::run()
{
    QMutexLocker lock(&m_mutex);
    if (!m_window)
        m_windowSet.wait(&m_mutex, 1000);
    if (m_window)
        writeLog(QStringLiteral("start-up thread: update check and automatic login are not available yet"));
}
