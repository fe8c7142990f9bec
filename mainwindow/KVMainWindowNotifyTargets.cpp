// Window operations the framework's notices reach that forward to a controller.

#include "mainwindow/KVMainWindowPrivate.h"

#include "app/KVAppInstance.h"
#include "media/KVSoundController.h"

void CKVMainWindow::refreshSoundUndoRedoStatus()
{
    CKVAppInstance::GetInstance()->getSoundController()->refreshUndoState();
}
