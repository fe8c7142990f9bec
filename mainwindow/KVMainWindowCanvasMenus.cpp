// The window's side of the canvas context menus: the selection entries become
// image-selection parameters, the AI entries go to the AI controller.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "ai/AIGCController.h"
#include "app/KVAppInstance.h"
#include "util/KVLog.h"

bool CKVMainWindow::applyCanvasSelectionAction(const QVariantMap &params)
{
    // Content-aware fill needs one picture under a selection: say what is missing.
    if (params.value(QStringLiteral("action")).toString() == QLatin1String("inpaint")) {
        const char *key = nullptr;
        const char *text = nullptr;
        switch (checkImageSelectionState(QString())) {
        case 0:
            key = "IDS_LABEL_NON_EXISTENT_SELECTION";
            text = "No selection currently exists. Please use this function after creating the selection.";
            break;
        case 1:
            key = "IDS_LABEL_UNSELECTED_IMAGE";
            text = "This function requires an image object to be selected, please confirm.";
            break;
        case 2:
            key = "IDS_LABEL_SELECTION_EMPTY";
            text = "The current selection is empty. Please confirm whether there are pixels in the selection memory "
                   "and replace them.";
            break;
        default:
            break;
        }
        if (key) {
            showMessage(trText("IDS_SETUP_MSG_TITLE", "Message"), trText(key, text), QStringLiteral("OK"),
                        QStringLiteral("WARNING"));
            return false;
        }
    }
    return setParamForImageSelect(params);
}

// Seam `CKVMainWindow::performCanvasAIAction`, for AI painting: tells the user in a message box
// that nothing was sent, until `CAIGCController::doPerformAIActions` exists.
bool CKVMainWindow::performCanvasAIAction(const QString &action)
{
    CAIGCController *ai = CKVAppInstance::GetInstance()->getAIGCController();
    if (ai && ai->metaObject()->indexOfMethod("doPerformAIActions(QString)") >= 0)
        return QMetaObject::invokeMethod(ai, "doPerformAIActions", Qt::DirectConnection, Q_ARG(QString, action));
    // The user chose an entry: say plainly that nothing was sent.
    writeLog(QStringLiteral("canvas menu: the AI action %1 cannot run in this version").arg(action));
    showMessage(trText("IDS_SETUP_MSG_TITLE", "Message"),
                trText("IDS_AI_ACTION_UNAVAILABLE",
                       "This AI function cannot run in this version: nothing was sent and the picture is unchanged."),
                QStringLiteral("OK"), QStringLiteral("WARNING"));
    return false;
}
