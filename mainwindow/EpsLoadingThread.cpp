/*
 * Runs the window's openEpsFile on a thread of its own, with settings copied at construction. The
 * destructor requests interruption and then waits until run() has returned, so the copies outlive
 * their use.
 */
#include "mainwindow/EpsLoadingThread.h"

#include "mainwindow/KVMainWindow.h"

EpsLoadingThread::EpsLoadingThread(const QString &width, const QString &height, const QString &resolution, int model,
                                   int antiAliasing, CKVMainWindow *window)
    : m_width(width)
    , m_height(height)
    , m_resolution(resolution)
    , m_model(model)
    , m_antiAliasing(antiAliasing)
    , m_window(window)
{
}

EpsLoadingThread::~EpsLoadingThread()
{
    requestInterruption();
    quit();
    wait();
}

void EpsLoadingThread::run()
{
    if (m_window)
        m_window->openEpsFile(m_width, m_height, m_resolution, m_model, m_antiAliasing);
}
