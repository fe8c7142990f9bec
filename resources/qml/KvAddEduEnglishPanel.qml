import QtQuick 2.15

// The english catalogue.
KvAddEduGridView {
    subject: "english"
    tileCount: 1
}
