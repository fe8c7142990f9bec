#include "mainwindow/WindowStartUpThread.h"

#include "net/update/StartUpThread.h"

#include <QWidget>

CStartUpThread *startWindowStartUpThread(QWidget *window)
{
    auto *thread = new CStartUpThread;
    thread->setMainWindow(window);
    // Deleted on the GUI thread, where it lives; its destructor waits for the
    // thread's last steps after finished().
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start(QThread::InheritPriority);
    return thread;
}
