import QtQuick 2.15
import Velmora.Ui 1.0

// File information, the picture: size, resolution, depth and encoding.
KvExifInfoPanel {
    group: "image"
    rows: [
        {"key": "id", "label": Tr.s("IDS_LABEL_IMAGE", "Image") + " ID"},
        {"key": "width", "label": Tr.s("IDS_PHYSICSOBJ_WIDTH", "Width")},
        {"key": "height", "label": Tr.s("IDS_PHYSICSOBJ_HEIGHT", "Height")},
        {"key": "resolutionH", "label": Tr.s("IDS_LABEL_HOR_RESOLUTION", "Horizontal Resolution")},
        {"key": "resolutionV", "label": Tr.s("IDS_LABEL_VER_RESOLUTION", "Vertical Resolution")},
        {"key": "depth", "label": Tr.s("IDS_LABEL_BIT_DEPTH", "Bit Depth")},
        {"key": "res_unit", "label": Tr.s("IDS_LABEL_RESOLUTION_UNITS", "Resolution Units")},
        {"key": "compression", "label": Tr.s("IDS_LABEL_COMPRESSION", "Compression")},
        {"key": "color_space", "label": Tr.s("IDS_LABEL_COLOR_REPRESENTATION", "Color Representation")},
        {"key": "compressed_bit", "label": Tr.s("IDS_LABEL_COMPRESSED_BIT", "Compressed Bit") + "/"
                                          + Tr.s("IDS_LABEL_PIXEL", "Pixel")}
    ]
}
