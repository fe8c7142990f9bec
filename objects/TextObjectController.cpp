/*
 * Turns the text panels' requests into changes of the selected object, partly through
 * CTextFontHelper and partly directly on objects the host supplies. In the one-map setTextParam,
 * "startview" fills the host's snapshot and m_cancelCopy, previews then change the object without
 * undo, and "confirm" records the snapshot as the old state while "cancel" sets the copy back.
 * "startview" therefore has to come first in each edit. Results go back to the window through the
 * host's publish calls.
 */
#include "objects/TextObjectController.h"

#include "objects/TextFontHelper.h"
#include "objects/TextObjectHost.h"

#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QDebug>

namespace {

// The first selected object when it is a text; null otherwise.
CKVRootObject *selectedText(IKvPage *page)
{
    // Several selected objects are accepted here and the first one decides, whereas
    // CTextFontHelper::currentObject gives null for more than one.
    const QList<CKVRootObject *> selected = page ? page->selectedObjects() : QList<CKVRootObject *>();
    if (selected.isEmpty() || !selected.first() || selected.first()->GetType() != OT_TEXT)
        return nullptr;
    return selected.first();
}

} // namespace

// The host is neither owned nor checked for null, so it must be valid and outlive the controller.
CTextObjectController::CTextObjectController(ITextObjectHost *host)
    : m_host(host)
{
}

void CTextObjectController::setTextParam(const QVariantMap &params, const QString &action, bool useDefaultFont)
{
    QVariantMap given = params;
    // The default family replaces any font_family the caller gave. Because the key is then
    // present, applyTextParam skips its missing-font check.
    if (useDefaultFont) {
        QString family;
        int pointSize = 0;
        if (IFramework *framework = GetFramework())
            framework->getDefaultTextFont(family, pointSize);
        given.insert(QStringLiteral("font_family"), family);
    }
    CTextFontHelper *helper = CTextFontHelper::instance();
    const bool ok = helper->applyTextParam(given, action, nullptr);
    // The canvas takes the focus only after an accepted confirm and only if the text is still
    // being edited, so that keys reach the text again.
    if (ok && action == QLatin1String("confirm") && helper->queryTextState(0))
        m_host->focusCanvas();
}

void CTextObjectController::setTextParam(const QVariantMap &params)
{
    const QString shapeKey = QStringLiteral("shape");
    const QString actionKey = QStringLiteral("action");
    const bool hasShape = params.contains(shapeKey);
    const QString action = params.value(actionKey).toString();
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    QVariantMap &snapshot = m_host->textEditSnapshot();
    // Every "startview" takes the snapshot, with or without "shape": a confirm
    // must never record an earlier edit (maybe of another object) as its old state.
    if (params.contains(actionKey) && action == QLatin1String("startview")) {
        qDebug() << "action = " << action;
        obj->getAllAttributes(snapshot);
        // A private copy, because the host shares its snapshot with other editing that may change
        // it before a cancel arrives.
        m_cancelCopy = snapshot;
    }
    // Without "shape" the object is not touched: "startview" has taken its snapshot by now, and
    // other actions end here with no effect.
    if (!hasShape)
        return;

    QVariantMap applied = params;
    if (params.contains(actionKey)) {
        if (action != QLatin1String("startview"))
            qDebug() << "action = " << action;
        // The editing flag and cursor positions come from the snapshot, not from the panel: if the
        // snapshot has textcursor_start 3 and the panel sends 0, 3 is applied. Keys the snapshot
        // lacks stay as the panel sent them.
        for (const char *key : {"text_editflag", "textcursor_start", "textcursor_end"}) {
            const QString name = QLatin1String(key);
            if (snapshot.contains(name))
                applied.insert(name, snapshot.value(name));
        }
        // A cancel drops the panel's values altogether and applies the full set of attributes from
        // the last "startview".
        if (action == QLatin1String("cancel"))
            applied = m_cancelCopy;
    }
    // A map without "action" is treated like a confirm and goes through the undoable path;
    // "startview", previews and cancel set the attributes directly.
    if (params.contains(actionKey) && action != QLatin1String("confirm"))
        obj->setAllAttributes(applied, false);
    else
        m_host->setAttributesUndoable(obj, applied, snapshot);
    // After a cancel the window's record gets the old attributes back. Otherwise it receives the
    // panel's own map, without the cursor values merged in above; "startview" publishes nothing.
    if (action == QLatin1String("cancel"))
        m_host->publishTextRecord(m_cancelCopy);
    else if (action != QLatin1String("startview"))
        m_host->publishTextRecord(params);
}

void CTextObjectController::setTextWarp(int style, double warp, double sh, double sv, Qt::Orientation orientation,
                                        bool confirm)
{
    if (CKVRootObject *text = selectedText(m_host->currentPage()))
        CTextFontHelper::instance()->setTextWarp(text, style, warp, sh, sv, int(orientation), confirm);
}

QVariantMap CTextObjectController::getTextScaleValue()
{
    // These values are returned as they are when no single text is selected or it does not answer:
    // horizontal, with both factors 1.
    bool horizontal = true;
    double xScale = 1.0;
    double yScale = 1.0;
    CTextFontHelper::instance()->getTextScale(nullptr, horizontal, xScale, yScale);
    return {{QStringLiteral("bHorizontal"), horizontal},
            {QStringLiteral("transform_xx"), xScale},
            {QStringLiteral("transform_yy"), yScale}};
}

void CTextObjectController::setTextObjectEndEdit()
{
    CTextFontHelper::instance()->endTextEdit(nullptr);
}

void CTextObjectController::doTextEndEdit()
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    QByteArray empty;
    // Goes to whatever object is selected, without the text check that endTextEdit makes; the
    // command has no payload, so the stream is empty.
    QDataStream stream(&empty, QIODevice::ReadOnly);
    obj->SetSpecialProperty(SP_TEXT_END_EDIT, stream, false);
}

void CTextObjectController::text2shape()
{
    CKVRootObject *text = selectedText(m_host->currentPage());
    // After a success the text is off the page, so only the shape is used below. A failed
    // conversion leaves the tool and the selection as they are.
    CKVRootObject *shape = text ? CTextFontHelper::instance()->textToShape(text) : nullptr;
    if (!shape)
        return;
    m_host->leaveTextTool();
    shape->doSelected(true, 0);
}

void CTextObjectController::doArtTextSwitch()
{
    CKVRootObject *obj = m_host->selectedObject();
    if (!obj)
        return;
    // Swaps width and height: 200 by 80 becomes 80 by 200.
    const QSizeF size = obj->getSize();
    obj->setSize(QSizeF(size.height(), size.width()), false, true);
}

void CTextObjectController::setSvgArtTextParam(const QVariantMap &params)
{
    CKVRootObject *obj = m_host->svgRootObject();
    // The attribute belongs to the parent of the SVG object, not to the SVG object itself; without
    // a parent nothing is set or published.
    CKVRootObject *parent = obj ? obj->parentObject() : nullptr;
    if (!parent)
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << params;
    }
    // A second stream over the finished bytes starts reading at 0, so the parent finds the whole
    // map. The handles are updated last, once the attribute has been set.
    QDataStream in(&bytes, QIODevice::ReadOnly);
    parent->SetAttribute(ATTR_SVG_ART_TEXT, in, true);
    m_host->publishArtTextRecord(params);
    parent->updataHandlePosition();
}
