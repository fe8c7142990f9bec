/*
 * Turns a theme's JSON file into a complete map of role names to colour texts. The names and
 * defaults come from two constant tables: for the first the file's value wins, while the second is
 * added without looking at the file. Either the whole table comes back or an empty map, so a
 * caller can tell a failed read from a theme that sets nothing.
 */
#include "util/KVThemeColorTable.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <iterator>

namespace {

// A role name with its default colour. The table passes colours on as text, so both "#RRGGBB" and
// names such as "black" occur.
struct Role
{
    const char *name;
    const char *color;
};

// Roles a theme file may set, in the order they are filled.
const Role kFileRoles[] = {
    {"whiteBg", "#FFFFFF"},          {"blackBg", "#000000"},
    {"mainBg", "#555555"},           {"lightBg", "#7F7F7F"},
    {"moreLightBg", "#F3F3F3"},      {"darkBg", "#333333"},
    {"moreDarkBg", "#1B1B1B"},       {"selectedBg", "#202080"},
    {"lightYellowBg", "#FFE027"},    {"layermainBg", "#3C3C3C"},
    {"layerselectedBg", "#454E68"},  {"dialogBg", "#F3F3F3"},
    {"dialogBd", "#C5C5C5"},         {"dialogHoverBg", "#CDCDCD"},
    {"dialogTitle", "#3A3A3A"},      {"dialogText", "#000000"},
    {"whiteBd", "#FFFFFF"},          {"blackBd", "#000000"},
    {"moreLightBd", "#C0C0C0"},      {"moreDarkBd", "#0A0A0A"},
    {"mainBd", "#797979"},           {"lightBd", "#A0A0A0"},
    {"darkBd", "#2A2A2A"},           {"primaryBd", "#0297D7"},
    {"whiteText", "#FFFFFF"},        {"blackText", "#000000"},
    {"mainText", "#FFFFFF"},         {"lightText", "#A0A0A0"},
    {"darkText", "#333333"},         {"hoverText", "#FEFF80"},
    {"primaryText", "#0297D7"},      {"newHoverText", "#D3D3D3"},
    {"uncheckedText", "#9E9E9E"},    {"disabledText", "#505050"},
    {"btnDefaultNormal", "#555555"}, {"btnDefaultHover", "#797979"},
    {"btnDefaultPressed", "#333333"}, {"btnDefaultText", "#FFFFFF"},
    {"btnDefaultTextHover", "#AAAAAA"}, {"btnPrimaryNormal", "#0297D7"},
    {"btnPrimaryHover", "#03A7F0"},  {"btnPrimaryPressed", "#035377"},
    {"btnPrimaryText", "#FFFFFF"},   {"btnPrimaryTextHover", "#FEFF80"},
    {"newBtnPrimaryNormal", "#292929"}, {"newBtnPrimaryHover", "#343434"},
    {"newBtnBlackHover", "#2C2C2C"}, {"newBtnLightHover", "#464646"},
    {"newBtnSelect", "#1E1E1E"},     {"newBtnUnchecked", "#373636"},
    {"btnWarningNormal", "#FF0000"}, {"btnWarningHover", "#A00000"},
    {"btnWarningPressed", "#800000"}, {"btnWarningText", "#FFFFFF"},
    {"btnWarningTextHover", "#AAAAAA"}, {"btnDisabled", "#797979"},
    {"btnDisabledText", "#AAAAAA"},  {"bordDefaultNormal", "#1C1C1C"},
    {"bordLightNormal", "#3E3E3E"},
};

// Older QML still binds these names; themes cannot change them.
const Role kFixedRoles[] = {
    {"mainBgColor", "#555555"},     {"darkBgColor", "#333333"},
    {"mainBordColor", "black"},     {"mainTextColor", "white"},
    {"lightBgColor", "#7F7F7F"},    {"inputBorderColor", "#797979"},
    {"btnBorderColor", "#797979"},  {"btnBlueBgColor", "#0297D7"},
    {"btnBlueHoverBgColor", "#015478"},
};

} // namespace

// Goes through the known roles rather than the file's members, so members with other names are
// ignored. Colour texts are not checked for valid syntax.
QVariantMap CKVThemeColorTable::read(const QString &colorFile)
{
    QFile file(colorFile);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Broken JSON gives an empty map instead of the defaults, whereas a valid "[]" passes here and
    // yields every default.
    if (error.error != QJsonParseError::NoError)
        return {};

    // A document that is not an object counts as one without members.
    const QJsonObject members = doc.object();
    QVariantMap table;
    for (const Role &role : kFileRoles) {
        const QString name = QLatin1String(role.name);
        const auto it = members.constFind(name);
        // The default is used only for an absent member. One that is present but holds a number or
        // null gives an empty text through toString.
        table.insert(name, it == members.constEnd() ? QLatin1String(role.color) : it->toString());
    }
    // These names are not looked up in the file, so a "mainBgColor" member there has no effect.
    for (const Role &role : kFixedRoles)
        table.insert(QLatin1String(role.name), QLatin1String(role.color));
    return table;
}

// 59 file roles and 9 fixed ones give 68. This equals the size of a table that was read only as
// long as no name occurs twice in the two lists, because the map would merge duplicates.
int CKVThemeColorTable::roleCount()
{
    return int(std::size(kFileRoles) + std::size(kFixedRoles));
}
