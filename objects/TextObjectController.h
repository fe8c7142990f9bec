#pragma once

#include <QString>
#include <QVariantMap>
#include <Qt>

class ITextObjectHost;

// The text panels' commands on the selected text: parameter edits with their
// preview, confirm and cancel, warp, scale, end of editing, text to shape and
// the art-text switches.
class CTextObjectController
{
public:
    explicit CTextObjectController(ITextObjectHost *host);

    // Through the text helper; useDefaultFont: the framework's default family.
    void setTextParam(const QVariantMap &params, const QString &action, bool useDefaultFont);
    // The panel's map: "startview" takes the snapshot a confirm records as the
    // old state and a cancel goes back to; with "shape" the object changes.
    void setTextParam(const QVariantMap &params);
    void setTextWarp(int style, double warp, double sh, double sv, Qt::Orientation orientation, bool confirm);
    QVariantMap getTextScaleValue();
    void setTextObjectEndEdit();
    void doTextEndEdit();
    void text2shape();
    void doArtTextSwitch();
    void setSvgArtTextParam(const QVariantMap &params);

private:
    ITextObjectHost *m_host;
    // The attributes at the last "startview", which a cancel goes back to.
    QVariantMap m_cancelCopy;
};
