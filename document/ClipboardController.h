#pragma once

#include <QObject>
#include <QString>

class CKVRootObject;
class IClipboardHost;

// Copy, cut and paste of page objects and of a selection's pixels, and plain
// text on the system clipboard. An SVG object or formula whose point editor is
// open takes copy and paste itself. The window comes through IClipboardHost.
class CClipboardController : public QObject
{
    Q_OBJECT

public:
    explicit CClipboardController(IClipboardHost *host, QObject *parent = nullptr);
    ~CClipboardController() override;

    // Copies the selection (the point editor's points, a picture's selected
    // pixels, or the selected layers); true when anything was copied.
    bool copyObjects();
    // Copies, and deletes only what reached the clipboard.
    void cut();
    // Pastes the framework's clipboard about the page's centre (or into the
    // open point editor).
    void paste();
    // Every selected object may be copied (and there is a page).
    bool canCopySelection();
    // The pixels under the page's selection to the clipboard (a big selection
    // scaled down), and with asNewLayer as a new picture layer at full size.
    bool copySelectionImage(bool asNewLayer);
    // Copy (isCopy) or paste in obj's point editor, when it is open for that.
    bool vectorEditCopyPaste(bool isCopy, CKVRootObject *obj);

    // Plain text on the system clipboard.
    static void setClipboardText(const QString &text);
    static QString clipboardText();

    // Larger selections reach the clipboard scaled to clipboardSide on their
    // longer side (tests lower the limit).
    void setBigPixelLimit(qint64 pixels) { m_bigPixels = pixels; }
    static constexpr int clipboardSide = 2000;

private:
    IClipboardHost *m_host;
    qint64 m_bigPixels = qint64(8192) * 8192;
};
