/*
 * Asks the engine for a clone of a chosen object, and renders the same request as Python text or
 * as block JSON. Parsing leaves two sources for the target: a fixed choice in m_strCloneOption and
 * the GUID of a block that may supply it instead. A run and the Python text start from the fixed
 * choice and let the supplying block override it, while toScratch() writes both. parseJsonObject()
 * has to come first, since the other methods only read these members.
 */
#include "blockrunner/blocks/control/VPControlCreateCloneOf.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/blocks/event/EventSupport.h"
#include "blockrunner/core/BlockCommandTable.h"
#include "blockrunner/core/Blockrunner.h"

#include "framework/KVRootObject.h"

CVPControlCreateCloneOf::CVPControlCreateCloneOf(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPControlCreateCloneOf::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // Without a CLONE_OPTION entry the map is empty, and both members keep the values they already
    // had.
    const QVariantMap option = m_mapFields.value(QStringLiteral("CLONE_OPTION")).toMap();
    if (option.contains(QStringLiteral("value")))
        m_strCloneOption = option.value(QStringLiteral("value")).toString();
    if (option.contains(QStringLiteral("extern")))
        m_strCloneOptionGUID = option.value(QStringLiteral("extern")).toString();
}

void CVPControlCreateCloneOf::run(bool &done, bool &yield, bool &hasValue, QVariant &value,
                                  const QString &trackGuid)
{
    if (skipIfInactive(done, yield, hasValue))
        return;
    hasValue = false;
    QString object = m_strCloneOption;
    bool answered = false;
    QString supplied;
    // As long as supply() returns false nothing is sent: the block reports that it is not done and
    // passes on yield and hasValue as that call left them.
    if (!EventSupport::supply(m_pEngine, m_strCloneOptionGUID, trackGuid, answered, supplied, yield,
                              hasValue)) {
        done = false;
        return;
    }
    if (answered)
        object = supplied;
    // The results are settled before the engine is checked, so a block without an engine still
    // finishes.
    done = true;
    yield = false;
    hasValue = false;
    if (!m_pEngine)
        return;
    // Watched commands go out as maps; else straight to the engine's page.
    if (!m_pEngine->commandsWatched()) {
        CBlockCommandTable::createClone(*m_pEngine, object);
        return;
    }
    QVariantMap command{{QStringLiteral("command"), QStringLiteral("control_create_clone_of")},
                        {QStringLiteral("value"), object}};
    m_pEngine->doSendCommand(command);
}

QString CVPControlCreateCloneOf::code(const QString &language)
{
    if (language != QLatin1String("python"))
        return QString();
    QString target = m_strCloneOption;
    // A GUID that the engine has no block for is passed over, and the fixed choice stands.
    if (!m_strCloneOptionGUID.isEmpty() && m_pEngine && m_pEngine->getBlock(m_strCloneOptionGUID))
        target = m_pEngine->walk().blockCode(m_strCloneOptionGUID, language);
    // An object's GUID is turned into its object_name, and "_myself_" into "myself"; text that
    // matches neither stays as it is.
    if (target == QLatin1String("_myself_"))
        target = QStringLiteral("myself");
    else if (CKVRootObject *obj = m_pEngine ? m_pEngine->GetRootObjByGUID(target) : nullptr)
        target = obj->getOtherParams(QStringLiteral("object_name")).toString();
    return PythonText::fill(QStringLiteral("%1.clone('%2')"),
                            {PythonText::code(QStringLiteral("Ferrow")), PythonText::quoted(target)});
}

void CVPControlCreateCloneOf::toScratch(QJsonObject &blocks)
{
    // Without an engine the id comes from the block's own GUID, so "a1" gives "menu-a1".
    const QString menu = m_pEngine ? m_pEngine->generateGUID() : QStringLiteral("menu-") + m_strGUID;
    QJsonObject block;
    header(QStringLiteral("control_create_clone_of"), block);
    QJsonArray option;
    bool exportExtern = false;
    input(option, m_strCloneOptionGUID, exportExtern);
    option.append(menu);
    block.insert(QStringLiteral("inputs"), QJsonObject{{QStringLiteral("CLONE_OPTION"), option}});
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);

    QJsonObject shadow{{QStringLiteral("opcode"), QStringLiteral("control_create_clone_of_menu")},
                       {QStringLiteral("next"), QJsonValue::Null},
                       {QStringLiteral("shadow"), true},
                       {QStringLiteral("topLevel"), false},
                       {QStringLiteral("inputs"), QJsonObject()}};
    // The menu belongs to this block only while nothing is plugged in. Otherwise it has a null
    // parent and takes this block's position.
    if (m_strCloneOptionGUID.isEmpty()) {
        shadow.insert(QStringLiteral("parent"), m_strGUID);
    } else {
        shadow.insert(QStringLiteral("parent"), QJsonValue::Null);
        shadow.insert(QStringLiteral("x"), m_nX);
        shadow.insert(QStringLiteral("y"), m_nY);
    }
    // "_myself_" gives ["_myself_", null], a known object gives its name and null, and any other
    // choice leaves [null].
    QJsonArray field{QJsonValue::Null};
    if (m_strCloneOption == QLatin1String("_myself_"))
        field = QJsonArray{QStringLiteral("_myself_"), QJsonValue::Null};
    else if (CKVRootObject *obj = m_pEngine ? m_pEngine->GetRootObjByGUID(m_strCloneOption) : nullptr)
        field = QJsonArray{obj->getOtherParams(QStringLiteral("object_name")).toString(), QJsonValue::Null};
    shadow.insert(QStringLiteral("fields"), QJsonObject{{QStringLiteral("CLONE_OPTION"), field}});
    blocks.insert(menu, shadow);
    if (exportExtern)
        ControlSupport::exportBlock(m_pEngine, m_strCloneOptionGUID, blocks);
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
