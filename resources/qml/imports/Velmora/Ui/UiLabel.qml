import QtQuick 2.15
import QtQuick.Templates 2.15 as T

// The only text item of the pages: plain text, elided. role: "body",
// "caption", "title" or "heading".
T.Label {
    property string role: "body"
    // Set where a cut text is acceptable (fixed-size tiles); the page checks
    // fail any other label whose text does not fit.
    property bool elidesOnPurpose: false

    textFormat: Text.PlainText
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
    color: role === "caption" ? Theme.colors.lightText : palette.windowText
    font.family: Theme.fontFamily
    font.pixelSize: role === "caption" ? Theme.fontCaption
                  : role === "title" ? Theme.fontTitle
                  : role === "heading" ? Theme.fontHeading
                  : Theme.fontBody
    font.bold: role === "title" || role === "heading"
}
