import QtQuick 2.15

// The chemistry catalogue.
KvAddEduGridView {
    subject: "chemistry"
    tileCount: 55
}
