/*
 * Runs one PDF load through the window on a worker thread and keeps its result, which is
 * meaningful once the thread has finished.
 */
#include "mainwindow/PdfLoadingThread.h"

#include "mainwindow/KVMainWindow.h"

PdfLoadingThread::PdfLoadingThread(const QString &path, bool isObject, const QString &objectType,
                                   CKVMainWindow *window)
    : m_path(path)
    , m_isObject(isObject)
    , m_objectType(objectType)
    , m_window(window)
{
}

PdfLoadingThread::~PdfLoadingThread()
{
    // run() starts no event loop for quit() to end, so wait() blocks until loadPdfPages returns.
    requestInterruption();
    quit();
    wait();
}

void PdfLoadingThread::run()
{
    if (m_window)
        m_succeeded = m_window->loadPdfPages(m_path, m_isObject, m_objectType);
}
