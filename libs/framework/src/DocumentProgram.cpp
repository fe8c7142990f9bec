// CDocument services of block programs and the presentation: running and stopping
// programs, variables, lists, commands and show steps. No engine runs yet, so these
// do nothing and answer empty values.

#include "Document.h"

void CDocument::runProgram(int code, const QString &pageGuid, const QString &objGuid,
                           const QString &trackGuid, QString &text, bool &flag, QVariant &value)
{
}

QString CDocument::getVarOrListId(const QString &ownerGuid, const QString &name, bool isList)
{
    return QString();
}

void CDocument::doCommand(const QVariantMap &command) {}

void CDocument::variableCommand(const QVariantMap &command) {}

void CDocument::listCommand(const QVariantMap &command) {}

void CDocument::stopAllSounds() {}

void CDocument::variableAdded(const QString &name, int icon, const QString &def,
                              const QString &value, bool isPage, const QString &ownerGuid)
{
}

void CDocument::variableChanged(const QString &oldName, const QString &newName, int icon,
                                const QString &def, const QString &value, bool isPage,
                                const QString &guid)
{
}

void CDocument::variableRemoved(const QString &name, bool isPage, const QString &guid) {}

void CDocument::listAdded(const QString &name, const QString &colour, const QStringList &items,
                          bool isPage, const QString &guid)
{
}

void CDocument::listChanged(const QString &oldName, const QString &newName, const QString &colour,
                            const QStringList &items, bool isPage, const QString &guid)
{
}

void CDocument::listRemoved(const QString &name, bool isPage, const QString &guid) {}

void CDocument::timerBlockAdded() {}

void CDocument::showBegin() {}

void CDocument::showPrepare() {}

void CDocument::pageLeave(int index) {}

void CDocument::showEnd() {}
