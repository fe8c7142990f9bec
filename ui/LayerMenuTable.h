#pragma once

#include <QString>

// The entries the layer panel's row menu and the canvas's object menu share:
// for each, its text key (also the entry's object name), the text shown when
// the key has no translation, the shortcut function whose keys follow the
// text, and the window command it runs. Each menu picks its entries from here
// and decides alone which it shows and enables.
class CLayerMenuTable
{
public:
    enum Entry {
        BringToFront,
        BringForward,
        SendBackward,
        SendToBack,
        Delete,
        Lock,
        Rasterize,
        RasterizeStyles,
        SetClipMask,
        UnsetClipMask,
        CopyLayerStyle,
        PasteLayerStyle,
        DeleteLayerStyle,
        MergeLayers,
        ConvertToSvgPath,
        ApplyRotation,
        ReplacePicture,
        CustomMask,
        DefineBrush,
        SaveAsPicture,
        SaveAsSvg,
        AiPictureFromPicture,
        AiLineArtColouring,
        EntryCount
    };

    struct Row {
        const char *key;
        const char *fallback;
        const char *function; // null: no shortcut shown
        const char *command;  // null: the menu runs the entry itself
    };

    static const Row &row(Entry entry);
    // The entry's translated text (its fallback without a translator).
    static QString text(Entry entry);
    static QString key(Entry entry);
    static QString function(Entry entry);
    static QString command(Entry entry);
};
