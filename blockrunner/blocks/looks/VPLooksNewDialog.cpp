/*
 * Supplies the dialog's command, its fields and the engine's check for its end to the popup base,
 * which does the sending and waiting.
 */
#include "blockrunner/blocks/looks/VPLooksNewDialog.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksNewDialog::CVPLooksNewDialog(CBlockrunner *engine, QObject *parent)
    : CVPLooksPopupBlock(engine, parent, QStringLiteral("looks_newdialog"),
                         &CBlockrunner::ifChatDialogFinish)
{
    declare({&m_who, &m_message});
}

bool CVPLooksNewDialog::popupFields(QVariantMap &fields, bool &, bool &, bool &, const QString &)
{
    // Both inputs were declared in the constructor, so their texts are read as they stand; nothing
    // here can be pending, hence the plain true.
    fields.insert(QStringLiteral("WHO"), m_who.text);
    fields.insert(QStringLiteral("MESSAGE"), m_message.text);
    return true;
}

QString CVPLooksNewDialog::code(const QString &language)
{
    const QString who = pythonMenu(m_who, language);
    bool found = false;
    const QString name = objectName(who, &found);
    // Falls back to the text of WHO when no object name is found for it.
    return pythonLine(language, QStringLiteral("%1.new_chat_dialog('%2', '%3')"),
                      {PythonText::quoted(found ? name : who), pythonText(m_message, language)});
}

void CVPLooksNewDialog::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
