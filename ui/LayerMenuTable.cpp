/*
 * Serves the shared menu entries from one constant table. The accessors go through row(), which
 * uses the enum value as index, so the table and Entry must change together: an entry added in the
 * middle of only one of them shifts the rows after it. The array size is EntryCount, so a surplus
 * row does not compile, while a missing one leaves null pointers at the end.
 */
#include "ui/LayerMenuTable.h"

#include "util/KVTranslator.h"

namespace {

// In Entry order.
const CLayerMenuTable::Row kLayerMenuRows[CLayerMenuTable::EntryCount] = {
    {"IDS_BTN_TOPPING", "Bring to front", "FUNC_FORMAT_LAYER_TOP", "doMenuFormatLayertop"},
    {"IDS_BTN_FORWARD", "Bring forward", "FUNC_FORMAT_LAYER_UP", "doMenuFormatLayerup"},
    {"IDS_BTN_BACKWORD", "Send backward", "FUNC_FORMAT_LAYER_DOWN", "doMenuFormatLayerdown"},
    {"IDS_BTN_BOTTOM", "Send to back", "FUNC_FORMAT_LAYER_BOTTOM", "doMenuFormatLayerbottom"},
    {"IDS_OBJLIST_DELETE", "Delete", "FUNC_DELETE", "doDeleteObj"},
    {"IDS_OBJLIST_LOCK", "Lock", nullptr, "lockSelectedObjects"},
    {"IDS_TEXT_RASTERIZE_LAYERS", "Rasterize layer", nullptr, "doMenuproConvertToImage"},
    {"IDS_TEXT_RASTERIZE_LAYERS_STYLES", "Rasterize layer styles", nullptr, "doRasterLayerStyles"},
    {"IDS_OBJLIST_CLIPMASK", "clipmask", nullptr, "setObjToClipMask"},
    {"IDS_OBJLIST_DEL_CLIPMASK", "del clipmask", nullptr, "unsetObjToClipMask"},
    {"IDS_COPY_LAYERSTYLE", "copy layerstyle", nullptr, nullptr},
    {"IDS_PASTE_LAYERSTYLE", "paste layerstyle", nullptr, nullptr},
    {"IDS_DELETE_LAYERSTYLE", "delete layerstyle", nullptr, nullptr},
    {"IDS_OBJLIST_MERGEDIMAGES", "Merge layers", nullptr, "mergerSelectedObjects"},
    {"IDS_OBJLIST_CONVERTOSVGPATH", "Convert to SVG Path", nullptr, "convertToSVGPath"},
    {"IDS_OBJLIST_MERGEROTATIONATTRIBUTE", "Apply rotation", "FUNC_MERGE_ROTATION_ATTRIBUTE", "doMergeRotationAttribute"},
    {"IDS_IMAGE_replaceImg", "Replace picture", nullptr, "onReplaceImage"},
    {"IDS_OBJLIST_SETMASK", "Custom mask", "FUNC_CUSTOM_MASKS", "showCustomMaskDialog"},
    {"IDS_OBJLIST_SETCUSTOMPAINTER", "Define brush", nullptr, "doShowCustomPainterDlg"},
    {"IDS_OBJLIST_SAVEASIMAGEFILE", "Save as picture", "FUNC_SAVE_AS_IMAGE", "doMenuSaveAsImageFile"},
    {"IDS_OBJLIST_SAVEASSVGFILE", "Save as SVG", nullptr, "doMenuSaveAsSVGFile"},
    {"IDS_CORVATH_AI_PIC", "AI picture from picture", nullptr, "notifyClickPicMakePicBtn"},
    {"IDS_CORVATH_AI_LINE_ART_COLOR", "AI line art colouring", nullptr, "notifyClickLineArtColorBtn"},
};

} // namespace

const CLayerMenuTable::Row &CLayerMenuTable::row(Entry entry)
{
    // Delete has the value 4 and so gets the fifth row. EntryCount lies one past the end and must
    // not be passed. The reference stays valid for the whole run.
    return kLayerMenuRows[entry];
}

QString CLayerMenuTable::text(Entry entry)
{
    const Row &r = row(entry);
    CKVTranslator *translator = CKVTranslator::GetInstance();
    // The fallback also goes to the translator, for keys that the current language lacks.
    return translator ? translator->getString(QLatin1String(r.key), QString::fromUtf8(r.fallback))
                      : QString::fromUtf8(r.fallback);
}

QString CLayerMenuTable::key(Entry entry)
{
    return QLatin1String(row(entry).key);
}

QString CLayerMenuTable::function(Entry entry)
{
    const char *f = row(entry).function;
    // A null pointer, as for Lock, becomes a null string, so callers can test with isEmpty().
    return f ? QLatin1String(f) : QString();
}

QString CLayerMenuTable::command(Entry entry)
{
    const char *c = row(entry).command;
    // Empty for the three layer style entries, which the menus have to run themselves.
    return c ? QLatin1String(c) : QString();
}
