/*
 * Shared lookups for the window's files: translated texts, the application's controllers and the
 * current tool.
 */
#include "mainwindow/KVMainWindowHelpers.h"

#include "app/KVAppInstance.h"
#include "canvas/ZoToolController.h"
#include "util/KVTranslator.h"

QString trText(const char *key, const char *defaultText)
{
    // The key is read as Latin-1 but the default text as UTF-8, so only the default may hold other
    // characters.
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

CZoToolController *toolController()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getToolController() : nullptr;
}

CMultiPageController *pageController()
{
    CKVAppInstance *instance = CKVAppInstance::GetInstance();
    return instance ? instance->getMultiPageController() : nullptr;
}

int currentTool()
{
    CZoToolController *tools = toolController();
    // SELECT stands in when there is no controller, so callers need no null test.
    return tools ? tools->getToolType() : CZoToolController::SELECT;
}
