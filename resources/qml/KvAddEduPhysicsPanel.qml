import QtQuick 2.15

// The physics catalogue.
KvAddEduGridView {
    subject: "physics"
    tileCount: 68
}
