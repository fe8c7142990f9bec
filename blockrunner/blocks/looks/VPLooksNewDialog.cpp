#include "blockrunner/blocks/looks/VPLooksNewDialog.h"

#include "blockrunner/core/Blockrunner.h"

CVPLooksNewDialog::CVPLooksNewDialog(CBlockrunner *engine, QObject *parent)
    : CVPLooksSpeechBlock(engine, parent)
{
    declare({&m_who, &m_message});
}

void CVPLooksNewDialog::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                            const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    runPopup(
        m_asked,
        [&] {
            if (!evaluateAll(done, yield, hasValue, trackGuid))
                return false;
            send(QStringLiteral("looks_newdialog"),
                 {{QStringLiteral("WHO"), m_who.text},
                  {QStringLiteral("MESSAGE"), m_message.text}});
            return true;
        },
        [this] { return m_pEngine->ifChatDialogFinish(); }, done, yield, hasValue);
}

void CVPLooksNewDialog::reset()
{
    m_asked.reset();
}

void CVPLooksNewDialog::stop()
{
    sendStop(QStringLiteral("looks_newdialog"));
    m_asked.reset();
}

QString CVPLooksNewDialog::code(const QString &language)
{
    const QString who = pythonMenu(m_who, language);
    bool found = false;
    const QString name = objectName(who, &found);
    return pythonLine(language, QStringLiteral("%1.new_chat_dialog('%2', '%3')"),
                      {PythonText::quoted(found ? name : who), pythonText(m_message, language)});
}

void CVPLooksNewDialog::toScratch(QJsonObject &blocks)
{
    toScratchAsPlaceholder(blocks);
}
