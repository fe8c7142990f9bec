#pragma once

// The block palette: the category buttons ("blockTypeModel") and the rows of
// the block list, both read from the palette data file of the resource tree,
// and the one rule that says which rows the current owner sees.

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace vppalette {

// The data file (a Qt resource path).
QString dataFile();

// The category rows the mode admits, in table order: "block_type", "title"
// (a text key, or "Arduino"), "icon_source".
QVariantList categories(bool hardwareMode);

// The palette rows of the mode, category after category; each list starts
// with its label row "<block_type>-label". Every row has "show", "syncObj",
// "isPageForObject", "srcFile", "opcode", "properites" and "block_type".
QVariantList paletteRows(bool hardwareMode);

// What decides the visibility of a palette row for the current owner.
struct OwnerContext
{
    bool ownerIsObject = false;
    bool subTypeIsPage = false; // the object is an animated image shown as a page
    int pageNumber = 1;         // the current page, counted from 1
    bool hasGlobalVariables = false;
    bool hasRoleVariables = false;
    bool hasGlobalLists = false;
    bool hasRoleLists = false;
};

bool isRowShown(const QVariantMap &row, const OwnerContext &owner);

} // namespace vppalette
