import QtQuick 2.15
import Velmora.Ui 1.0

// File information, basic: titles, rating and the file's source.
KvExifInfoPanel {
    group: "basic"
    rows: [
        {"key": "title", "label": Tr.s("IDS_LABEL_TITLE", "Title")},
        {"key": "theme", "label": Tr.s("IDS_VP_THEME_TEXT", "Theme")},
        {"key": "rating", "label": Tr.s("IDS_LABEL_GRADING", "Grading")},
        {"key": "marker", "label": Tr.s("IDS_LABEL_MARKER", "Marker")},
        {"key": "remarks", "label": Tr.s("IDS_LABEL_REMARKS", "Remarks")},
        {"heading": Tr.s("IDS_FILE_SOURCE", "File Source")},
        {"key": "author", "label": Tr.s("IDS_LABEL_AUTHOR", "Author")},
        {"key": "date_created", "label": Tr.s("IDS_LABEL_DATE_OF_PRODUCTION", "Date of production")},
        {"key": "software", "label": Tr.s("IDS_LABEL_SOURCE_PROCEDURE", "Source Procedure")},
        {"key": "date_acquired", "label": Tr.s("IDS_LABEL_DATE_ACQUIRED", "Date Acquired")},
        {"key": "copyright", "label": Tr.s("IDS_LABEL_COPYRIGHT", "Copyright")}
    ]
}
