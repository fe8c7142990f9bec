#pragma once

#include "layout/Box.h"
#include "model/Document.h"

#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

namespace fml {

// The parsed document and layout of one formula text, shared by the widget and
// the items: the text is parsed again only when it changed, and laid out again
// when it changed or (on request) when the style snapshot did.
class FormulaView
{
public:
    // Takes a copy of a document already read from `text`, so it is not read again.
    void adopt(const QString &text, const Document &document);
    // Lays out if the text changed or the snapshot in effect differs from the layout's.
    const Layout *ensureLayout(const QString &text);
    // Lays out again now with the snapshot in effect.
    const Layout *relayout(const QString &text);
    // The current layout, made with its own snapshot (laid out once if none).
    const Layout *layoutFor(const QString &text);

    // The formula's size; true when it has content that laid out without error.
    bool drawSize(const QString &text, QSizeF &size);
    // Draws at natural size centred in rect, in the painter's coordinates.
    // `placeholders` outlines empty slots.
    void paint(const QString &text, QPainter *painter, const QRectF &rect, bool placeholders = false);

private:
    void parseIfChanged(const QString &text);

    QString m_parsedText;
    bool m_parsed = false;
    Document m_document;
    std::shared_ptr<const Layout> m_layout;
    bool m_layoutStale = true;
};

} // namespace fml
