/*
 * Keeps the items and the refresh setting of a custom block and exports the block as Python or as
 * Scratch JSON. parseJsonObject fills m_items and m_bNoRefresh, and the exports read them, so
 * parsing has to come first. Both exports write the head from m_items and then follow
 * m_strNextGUID into the script below.
 */
#include "blockrunner/blocks/procedures/VPProceduresDefinition.h"

#include "blockrunner/blocks/PythonText.h"
#include "blockrunner/blocks/control/ControlSupport.h"
#include "blockrunner/core/Blockrunner.h"

CVPProceduresDefinition::CVPProceduresDefinition(CBlockrunner *engine, QObject *parent)
    : CVPBaseBlock(engine, parent)
{
}

void CVPProceduresDefinition::parseJsonObject(QJsonObject &block)
{
    CVPBaseBlock::parseJsonObject(block);
    // A key that is absent leaves the member as it was, while one that holds something other than
    // an array reads as an empty list.
    if (block.contains(QLatin1String("arguments")))
        m_items = ProcedureSupport::readItems(block.value(QLatin1String("arguments")).toArray());
    // toBool() takes only a JSON boolean: the text "true" would read as false.
    if (block.contains(QLatin1String("norefresh")))
        m_bNoRefresh = block.value(QLatin1String("norefresh")).toBool();
}

QString CVPProceduresDefinition::argumentName(const QString &argumentId) const
{
    // Labels are passed over because they stand for no argument; the first item with the id wins.
    for (const ProcedureSupport::Item &item : m_items) {
        if (!item.label && item.argumentId == argumentId)
            return item.name;
    }
    return QString();
}

QString CVPProceduresDefinition::code(const QString &language)
{
    if (language != QLatin1String("python"))
        return QString();
    // Both texts go into one arg() call, so a "%2" inside the function name is not taken for a
    // placeholder. A function f with parameters a and b gives "def f(a, b):" and a line break.
    const QString header = QStringLiteral("def %1(%2):\r\n")
                               .arg(ProcedureSupport::functionName(m_items),
                                    ProcedureSupport::parameterNames(m_items)
                                        .join(QStringLiteral(", ")));
    return header + PythonText::indent(ControlSupport::chainCode(m_pEngine, m_strNextGUID, language));
}

// Writes the definition, its prototype and the argument shadows as separate entries that refer to
// each other by id. With the GUID "g" and an argument "a1" the ids are "g", "g-prototype" and
// "g-prototype-a1"; they are derived, so a repeated export yields the same ones.
void CVPProceduresDefinition::toScratch(QJsonObject &blocks)
{
    const QString prototype = prototypeGuid();
    QJsonObject block;
    header(QStringLiteral("procedures_definition"), block);
    block.insert(QStringLiteral("inputs"),
                 QJsonObject{{QStringLiteral("custom_block"), QJsonArray{1, prototype}}});
    block.insert(QStringLiteral("fields"), QJsonObject());
    blocks.insert(m_strGUID, block);

    // The prototype holds one shadow reporter per argument, keyed by its id.
    QJsonObject inputs;
    // Only arguments get a shadow. Its id is built from the argument id alone, so two items
    // sharing an id would end up as one entry.
    for (const ProcedureSupport::Item &item : qAsConst(m_items)) {
        if (item.label)
            continue;
        const QString shadow = prototype + QLatin1Char('-') + item.argumentId;
        inputs.insert(item.argumentId, QJsonArray{1, shadow});
        blocks.insert(shadow,
                      QJsonObject{{QStringLiteral("opcode"),
                                   item.boolean ? QStringLiteral("argument_reporter_boolean")
                                                : QStringLiteral("argument_reporter_string_number")},
                                  {QStringLiteral("next"), QJsonValue()},
                                  {QStringLiteral("parent"), prototype},
                                  {QStringLiteral("inputs"), QJsonObject()},
                                  {QStringLiteral("fields"),
                                   QJsonObject{{QStringLiteral("VALUE"),
                                                QJsonArray{item.name, QJsonValue()}}}},
                                  {QStringLiteral("shadow"), true},
                                  {QStringLiteral("topLevel"), false}});
    }
    // The three argument lists are made from the same m_items and must stay in the same order,
    // since an id, a name and a default belong together by position. "warp" is written as text,
    // not as a JSON boolean.
    const QJsonObject mutation{
        {QStringLiteral("tagName"), QStringLiteral("mutation")},
        {QStringLiteral("children"), QJsonArray()},
        {QStringLiteral("proccode"), ProcedureSupport::proccode(m_items)},
        {QStringLiteral("argumentids"),
         ProcedureSupport::argumentList(m_items, &ProcedureSupport::Item::argumentId)},
        {QStringLiteral("argumentnames"),
         ProcedureSupport::argumentList(m_items, &ProcedureSupport::Item::name)},
        {QStringLiteral("argumentdefaults"),
         ProcedureSupport::argumentList(m_items, &ProcedureSupport::Item::defaultValue)},
        {QStringLiteral("warp"), m_bNoRefresh ? QStringLiteral("true") : QStringLiteral("false")}};
    // Inserted after the loop because the object takes a copy of `inputs`: an argument added later
    // would not reach it.
    blocks.insert(prototype, QJsonObject{{QStringLiteral("opcode"), QStringLiteral("procedures_prototype")},
                                         {QStringLiteral("next"), QJsonValue()},
                                         {QStringLiteral("parent"), m_strGUID},
                                         {QStringLiteral("inputs"), inputs},
                                         {QStringLiteral("fields"), QJsonObject()},
                                         {QStringLiteral("shadow"), true},
                                         {QStringLiteral("topLevel"), false},
                                         {QStringLiteral("mutation"), mutation}});
    ControlSupport::exportBlock(m_pEngine, m_strNextGUID, blocks);
}
