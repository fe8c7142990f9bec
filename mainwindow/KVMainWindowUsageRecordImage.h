#pragma once

#include "app/AppWindowHost.h"
#include "app/KVAppInstance.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class CURSaveTaskScheduler;
class QObject;

// The "UsageRecord" images of the window's "CodeImg" provider: the thumbnail
// named by "strKey", read by the recent-projects store on the GUI thread. A
// QML loader thread hands the request to the window's thread and waits; a
// window that is gone, has closed or does not answer in time gives an empty
// image.
bool isUsageRecordImage(const QString &id);

// Where the window finds the store, asked on the window's thread when the
// request is answered: null once the window has closed.
using UsageRecordSource = std::function<CURSaveTaskScheduler *()>;
QImage requestUsageRecordImage(QObject *window, const QString &id, const UsageRecordSource &records);

// A window opens its requests as it is made (on its thread) and closes them
// as it starts tearing down: from then on a request waiting for the window
// gets an empty image at once, as does every later one, instead of waiting
// out the bound while the window's thread waits for the loader threads.
void openUsageRecordImages(QObject *window);
void closeUsageRecordImages(QObject *window);
// Whether a loader thread waits for the window's answer (any thread).
bool usageRecordImagesWaiting(QObject *window);

// The application's store while `window` is the application's main window;
// closing the window ends that (CKVAppInstance::setMainWindow(nullptr)).
inline QImage requestUsageRecordImage(QObject *window, const QString &id)
{
    return requestUsageRecordImage(window, id, [window]() -> CURSaveTaskScheduler * {
        CKVAppInstance *instance = CKVAppInstance::existingInstance();
        if (!instance || !instance->getMainWindow() || static_cast<QObject *>(instance->getMainWindow()->windowWidget()) != window)
            return nullptr;
        return instance->getURSaveTaskScheduler();
    });
}
