// Files named at start-up: the command line, a second start of the program and
// the documents the framework wants reopened.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppSetting.h"

#include <framework/IFramework.h>

#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>

void CKVMainWindow::processArgument(const QStringList &arguments)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    for (const QString &argument : arguments) {
        qDebug() << "processArgument strArgument:" << argument;
        if (setting->supportFileFormat(argument))
            emit menuFileOpenDocumet(argument);
    }
}

void CKVMainWindow::processStartupFiles()
{
    IFramework *framework = d->services.framework;
    if (!framework || !d->ui.startupFilesPending)
        return;
    d->ui.startupFilesPending = false;
    QVariantMap files;
    if (!framework->getStartupMap(files))
        return;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        if (QFileInfo(it.key()).isFile())
            emit menuFileOpenDocumet(it.key());
    }
}

void CKVMainWindow::setProcessArgumentWait(bool bWait)
{
    if (d->ui.processArgumentWait)
        d->ui.processArgumentWait = bWait;
}

bool CKVMainWindow::isProcessArgumentWait() const
{
    return d->ui.processArgumentWait;
}

void CKVMainWindow::waitProcessArgument()
{
    while (d->ui.processArgumentWait) {
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
