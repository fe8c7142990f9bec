import QtQuick 2.15
import Velmora.Ui 1.0

// Square lattice: the picture as a grid of cells.
GmicFilterDialog {
    pageName: "KvObjectSquareLattice.qml"
    filterKey: "IDS_MODEL_EFFECT_SQUARE_LATTICE"
    title: Tr.s("IDS_MODEL_EFFECT_SQUARE_LATTICE", "square lattice")
    controls: [
        { kind: "slider", key: "columns", label: Tr.s("IDS_MODEL_EFFECT_COLUMNS", "Columns"), from: 2, to: 512, value: 10 },
        { kind: "slider", key: "rows", label: Tr.s("IDS_MODEL_EFFECT_ROWS", "Rows"), from: 2, to: 512, value: 10 }
    ]
    line: function(v) { return ["fx_imagegrid", v.columns, v.rows] }
}
