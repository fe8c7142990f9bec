// Commands on the page and the document: pen, sound, video, variables, lists,
// timer, broadcasts, page switching and stopping; and the clone commands.

#include "blockrunner/core/Blockrunner.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

bool CBlockrunner::runCloneOrPenCommand(const QString &name, const QVariantMap &command)
{
    return false;
}

void CBlockrunner::runDataCommand(const QString &name, const QVariantMap &command) {}
