// CTextObject: the numbered commands and questions beyond editing (insertion,
// scale, fonts, number label, before-state, colour, warp, outline).

#include "kvobjects/TextObject.h"

#include "commands/TextStateStep.h"

#include <framework/IKvPage.h>
#include <framework/ObjectTypes.h>
#include <framework/UndoRedo.h>

#include <QFontDatabase>

#include <algorithm>
#include <QFontInfo>
#include <QGuiApplication>
#include <QGlyphRun>
#include <QPainter>
#include <QPointer>
#include <QRawFont>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QAbstractTextDocumentLayout>
#include <QTextLayout>
#include <QUndoCommand>
#include <QUndoStack>

#include <cmath>

namespace {

// Longest family name a command may carry.
constexpr int kMaxFamilyLength = 256;
// A longer label is cut, whereas a longer family name makes its command fail.
constexpr int kMaxLabelLength = 64;
// Scale factors outside this are refused: a text cannot shrink to nothing or grow without end.
constexpr double kMinScale = 0.01;
// The two limits also bound the stored "transform_xx", which could otherwise leave the range
// through repeated scaling.
constexpr double kMaxScale = 100.0;

// Also reads the action word of the replace command, so the same length limit holds for it.
bool readFamily(QDataStream &stream, QString &family)
{
    stream >> family;
    return stream.status() == QDataStream::Ok && family.size() <= kMaxFamilyLength;
}

// Names are case-folded, so a lookup must fold its name too. The set is built anew on each call;
// fetch it once before a loop.
QSet<QString> installedFamilies()
{
    QSet<QString> families;
    for (QString family : QFontDatabase().families()) {
        // "Name [foundry]" when two foundries make the family.
        const int foundry = family.indexOf(QLatin1String(" ["));
        if (foundry > 0)
            family.truncate(foundry);
        families.insert(family.toCaseFolded());
    }
    return families;
}

// Installed under that name, the platform's own default, or a name the font
// configuration resolves to itself.
bool isInstalled(const QString &family, const QSet<QString> &installed)
{
    if (installed.contains(family.toCaseFolded())
        || family.compare(QGuiApplication::font().family(), Qt::CaseInsensitive) == 0)
        return true;
    // The last test asks Qt which family it would really use. If a substitute is chosen, the
    // resolved name differs and the family counts as missing.
    QFont font(family);
    font.setStyleStrategy(QFont::NoFontMerging);
    const QString resolved = QFontInfo(font).family();
    return resolved.compare(family, Qt::CaseInsensitive) == 0;
}

// Every live text; looked up by the key it has now (a load may renumber it).
QSet<CTextObject *> &liveTexts()
{
    // Created on first use, so it does not depend on the order of static initialisation. It owns
    // nothing and has no lock: texts must be created, destroyed and searched on one thread.
    static QSet<CTextObject *> texts;
    return texts;
}

} // namespace

void CTextObject::registerKey()
{
    liveTexts().insert(this);
}

void CTextObject::unregisterKey()
{
    liveTexts().remove(this);
}

// Compares the key of each live text in turn, so the cost grows with their number. If two share a
// key, which one is returned is open, as a QSet has no order. Returns null when none matches.
CTextObject *CTextObject::findByKey(const QString &key)
{
    for (CTextObject *text : qAsConst(liveTexts())) {
        if (text->getObjectKey() == key)
            return text;
    }
    return nullptr;
}

// A snapshot of map and HTML. Position, box size, the fixed-box flag and the editing mode are not
// part of it.
CTextObject::State CTextObject::state() const
{
    return State{m_params, document()->toHtml()};
}

void CTextObject::restoreState(const State &state)
{
    // The map comes first because applyDefaultFont() reads it, and the HTML last because it falls
    // back on that font. The signals are blocked in between, hence the layout call of its own at
    // the end.
    m_params = state.params;
    {
        const QSignalBlocker quiet(document());
        applyDefaultFont();
        document()->setHtml(state.html);
    }
    relayout();
    update();
}

// Gathers the family of the map and those of the text's fragments, then keeps the ones that cannot
// be found. A name is listed once, in the spelling met first: "Foo" and later "foo" give just
// "Foo".
QStringList CTextObject::missingFamilies() const
{
    QStringList named;
    const QString family = m_params.value(QStringLiteral("font_family")).toString();
    if (!family.isEmpty())
        named.append(family);
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            // A fragment may name a list of families or a single one; the single one is consulted
            // only when the list is empty.
            const QStringList families = fragment.charFormat().fontFamilies().toStringList();
            for (const QString &name : families.isEmpty() ? QStringList{fragment.charFormat().fontFamily()}
                                                          : families) {
                if (!name.isEmpty())
                    named.append(name);
            }
        }
    }
    const QSet<QString> installed = installedFamilies();
    QStringList missing;
    QSet<QString> seen;
    for (const QString &name : named) {
        const QString folded = name.toCaseFolded();
        if (seen.contains(folded) || isInstalled(name, installed))
            continue;
        seen.insert(folded);
        missing.append(name);
    }
    return missing;
}

// Swaps one family for another in the map and in the fragments that use it, ignoring case and
// leaving size, weight and colour alone. The document's signals are blocked, so the caller must
// call relayout(), as replaceFontCommand() does once after its last replacement.
void CTextObject::replaceFamily(const QString &oldFamily, const QString &newFamily)
{
    const QString folded = oldFamily.toCaseFolded();
    if (m_params.value(QStringLiteral("font_family")).toString().toCaseFolded() == folded)
        m_params.insert(QStringLiteral("font_family"), newFamily);
    const QSignalBlocker quiet(document());
    // Runs after the map has changed, so that the default font takes the new name as well.
    applyDefaultFont();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.charFormat().fontFamily().toCaseFolded() != folded)
                continue;
            QTextCursor cursor(document());
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            QTextCharFormat format;
            format.setFontFamily(newFamily);
            // Both forms are written: missingFamilies() looks at the list first and would go on
            // reporting the old name if only the single family changed.
            format.setFontFamilies(QStringList{newFamily});
            cursor.mergeCharFormat(format);
        }
    }
}

// Runs a small dialogue over several calls: "startview" takes a snapshot, "cancel" returns to it,
// "confirm" applies one replacement with an undo step, and any other word previews.
// m_hasReplaceBefore tells whether a snapshot is open.
bool CTextObject::replaceFontCommand(QDataStream &stream)
{
    QString oldFamily;
    QString newFamily;
    QString action;
    if (!readFamily(stream, oldFamily) || !readFamily(stream, newFamily) || !readFamily(stream, action))
        return false;
    // Handled before the test for empty names, as neither "cancel" nor "startview" needs any.
    // Without a snapshot it changes nothing and still succeeds.
    if (action == QLatin1String("cancel")) {
        if (m_hasReplaceBefore)
            restoreState(m_replaceBefore);
        m_hasReplaceBefore = false;
        m_replacePreview.clear();
        return true;
    }
    if (action == QLatin1String("startview")) {
        m_replaceBefore = state();
        m_hasReplaceBefore = true;
        m_replacePreview.clear();
        return true;
    }
    if (oldFamily.isEmpty() || newFamily.isEmpty())
        return false;
    // A preview or confirmation may come without "startview"; the state before it is then taken
    // here, so "cancel" and undo have something to return to.
    if (!m_hasReplaceBefore) {
        m_replaceBefore = state();
        m_hasReplaceBefore = true;
    }
    // Each replacement starts again from the state before the replacement; a
    // preview shows every family previewed so far, a confirmation only its own.
    restoreState(m_replaceBefore);
    const bool confirm = action == QLatin1String("confirm");
    if (!confirm) {
        auto same = [&oldFamily](const QPair<QString, QString> &entry) { return entry.first == oldFamily; };
        m_replacePreview.erase(std::remove_if(m_replacePreview.begin(), m_replacePreview.end(), same),
                               m_replacePreview.end());
        // A family has one entry, its latest choice. After A to B, C to D and A to E the list
        // holds C to D, then A to E.
        m_replacePreview.append({oldFamily, newFamily});
        // Entries work on the result of the ones before: A to B followed by B to C leaves the
        // letters of A in C.
        for (const auto &entry : qAsConst(m_replacePreview))
            replaceFamily(entry.first, entry.second);
    } else {
        replaceFamily(oldFamily, newFamily);
    }
    relayout();
    update();
    if (!confirm)
        return true;
    // Copied and closed before the step is made, so the next replacement starts with a snapshot of
    // its own.
    const State before = m_replaceBefore;
    m_hasReplaceBefore = false;
    m_replacePreview.clear();
    CUndoRedo *undo = CUndoRedo::GetInstance();
    // While an undo or redo is running the new state stays but no step is recorded, as that would
    // alter the history being walked.
    if (undo->isUndoRedoRunning())
        return true;
    auto *step = new TextStateStep(this, before, state());
    IKvPage *page = getBelongPage();
    // The step goes to one stack: the page's own when it differs from the current one, else
    // through the shared undo object. On both, the same change would be undone twice.
    if (page && page->undoStack() && undo->stack() != page->undoStack())
        page->undoStack()->push(step);
    else
        undo->push(step);
    return true;
}

// handled starts as true and is cleared only for an unknown number. A false result with handled
// still true means the command was refused, and the base class is not asked.
bool CTextObject::textCommand(int id, QDataStream &stream, bool &handled)
{
    handled = true;
    switch (id) {
    case SP_TEXT_109: {
        QString text;
        stream >> text;
        if (stream.status() != QDataStream::Ok || text.isEmpty())
            return false;
        // With room for 10 letters, the first 10 of a 15 letter insertion go in; a text already
        // full refuses the command.
        const int room = kMaxTextLength - plainText().size();
        if (room <= 0)
            return false;
        text.truncate(room);
        QTextCursor cursor = m_editing ? textCursor() : QTextCursor(document());
        if (!m_editing)
            cursor.movePosition(QTextCursor::End);
        // Goes in at the visible cursor while editing and at the end otherwise. The
        // contentsChanged handler does the layout, so none is called here.
        cursor.insertText(text);
        if (m_editing)
            setTextCursor(cursor);
        return true;
    }
    case SP_TEXT_110: {
        qint32 mode = 0;
        double horizontal = 1.0;
        double vertical = 1.0;
        stream >> mode >> horizontal >> vertical;
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // along with factors out of range.
        if (stream.status() != QDataStream::Ok || !(horizontal >= kMinScale && horizontal <= kMaxScale)
            || !(vertical >= kMinScale && vertical <= kMaxScale))
            return false;
        // The size follows the vertical factor; the width keeps the asked proportion.
        const int pointSize = m_params.value(QStringLiteral("font_pointsize"), 12).toInt();
        // At 12 points, a vertical factor of 2 gives 24. A factor of 0.01 would round to 0 and is
        // lifted to 1.
        m_params.insert(QStringLiteral("font_pointsize"), qBound(1, qRound(pointSize * vertical), 10000));
        // The larger font already widens the text by the vertical factor, so it is divided out: 3
        // across and 2 down store 1.0 * 3 / 2 = 1.5.
        const double xx = m_params.value(QStringLiteral("transform_xx"), 1.0).toDouble() * horizontal / vertical;
        m_params.insert(QStringLiteral("transform_xx"), qBound(kMinScale, xx, kMaxScale));
        applyParameters();
        relayout();
        update();
        return true;
    }
    case SP_TEXT_PSD:
        return applyPsdLayer(stream);
    case SP_TEXT_112:
        return replaceFontCommand(stream);
    case SP_TEXT_113: {
        bool show = false;
        stream >> show;
        if (stream.status() != QDataStream::Ok)
            return false;
        QString label;
        // The label follows in the stream only when the mark is to be shown; hiding it sends no
        // string.
        if (show) {
            stream >> label;
            if (stream.status() != QDataStream::Ok)
                return false;
            label.truncate(kMaxLabelLength);
        }
        m_numberMark = show ? label : QString();
        update();
        return true;
    }
    case SP_TEXT_114:
        // Kept apart from the snapshot of the font replacement, so the two do not overwrite each
        // other. A repeated 114 replaces the snapshot; 115 uses it up, and a second 115 does
        // nothing.
        m_editBefore = state();
        m_hasEditBefore = true;
        return true;
    case SP_TEXT_115:
        if (m_hasEditBefore)
            restoreState(m_editBefore);
        m_hasEditBefore = false;
        return true;
    case SP_TEXT_118: {
        qint32 style = 0;
        double warp = 0;
        double sh = 0;
        double sv = 0;
        qint32 orientation = 1;
        bool confirm = false;
        stream >> style >> warp >> sh >> sv >> orientation >> confirm;
        // NaN and infinity have to be stopped here, because clamping and rounding below would not
        // give a usable number for them.
        if (stream.status() != QDataStream::Ok || style < 0 || !qIsFinite(warp) || !qIsFinite(sh)
            || !qIsFinite(sv))
            return false;
        // The panel's percentages come back as its start values.
        m_params.insert(QStringLiteral("warp_style"), int(style));
        // Kept as a whole percentage after clamping: 0.256 becomes 26 and 1.7 becomes 100.
        // warpedPath() divides by 100 again.
        m_params.insert(QStringLiteral("warp_value"), qRound(qBound(-1.0, warp, 1.0) * 100));
        m_params.insert(QStringLiteral("warp_horizontal_value"), qRound(qBound(-1.0, sh, 1.0) * 100));
        m_params.insert(QStringLiteral("warp_vertical_value"), qRound(qBound(-1.0, sv, 1.0) * 100));
        m_params.insert(QStringLiteral("warp_oriention"), orientation == 2 ? 2 : 1);
        // Repainting is enough, since the box is measured from the straight text and does not
        // follow the warp.
        update();
        return true;
    }
    case SP_TEXT_120:
        endEditing();
        return true;
    default:
        handled = false;
        return false;
    }
}

// Answers are written at the stream's present position and nothing is read from it. handled works
// as in textCommand().
bool CTextObject::textQuestion(int id, QDataStream &stream, bool &handled)
{
    handled = true;
    switch (id) {
    case SP_TEXT_MISSING_FONTS: {
        const QStringList missing = missingFamilies();
        // The count goes first, so the reader knows how many names follow; 0 means that nothing is
        // missing.
        stream << qint32(missing.size());
        for (const QString &family : missing)
            stream << family;
        return stream.status() == QDataStream::Ok;
    }
    case SP_TEXT_FILL_COLOR: {
        // Follows the same steps as the plain text colour in applyParameters(); a change to one
        // belongs in the other.
        QColor colour(m_params.value(QStringLiteral("pen_color")).toString());
        if (!colour.isValid())
            colour = Qt::black;
        if (m_params.contains(QStringLiteral("transparent")))
            colour.setAlphaF(colour.alphaF() * qBound(0, m_params.value(QStringLiteral("transparent")).toInt(), 100)
                             / 100.0);
        stream << qint32(1) << qint32(colour.red()) << qint32(colour.green()) << qint32(colour.blue())
               << qint32(colour.alpha());
        return stream.status() == QDataStream::Ok;
    }
    case SP_TEXT_ORIENTATION:
        stream << qint32(m_params.value(QStringLiteral("text_horizontal"), true).toBool() ? 1 : 0)
               << m_params.value(QStringLiteral("transform_xx"), 1.0).toDouble()
               << m_params.value(QStringLiteral("transform_yy"), 1.0).toDouble();
        return stream.status() == QDataStream::Ok;
    default:
        handled = false;
        return false;
    }
}

// Needs a style above 0 and at least one value other than 0: style 3 with three zeros is still a
// straight text and is painted by the document layout.
bool CTextObject::isWarped() const
{
    if (m_params.value(QStringLiteral("warp_style")).toInt() <= 0)
        return false;
    for (const char *key : {"warp_value", "warp_horizontal_value", "warp_vertical_value"}) {
        if (m_params.value(QLatin1String(key)).toInt() != 0)
            return true;
    }
    return false;
}

// Bends an outline by moving its points one by one, curve control points included, while the kinds
// of segment stay the same. The bend comes first, then the two distortions about the centre. A
// straight text gets its path back unchanged.
QPainterPath CTextObject::warpedPath(const QPainterPath &path) const
{
    if (!isWarped() || path.isEmpty())
        return path;
    const int style = m_params.value(QStringLiteral("warp_style")).toInt();
    const double bend = m_params.value(QStringLiteral("warp_value")).toInt() / 100.0;
    const double hd = m_params.value(QStringLiteral("warp_horizontal_value")).toInt() / 100.0;
    const double vd = m_params.value(QStringLiteral("warp_vertical_value")).toInt() / 100.0;
    const bool vertical = m_params.value(QStringLiteral("warp_oriention")).toInt() == 2;
    const QRectF box = path.boundingRect();
    // Both sizes are divisors below, so an outline without width or height is returned as it is.
    if (box.width() <= 0 || box.height() <= 0)
        return path;
    QPainterPath out = path;
    for (int i = 0; i < out.elementCount(); ++i) {
        const QPainterPath::Element e = out.elementAt(i);
        // u runs along the text, t across it.
        double u = (e.x - box.left()) / box.width();
        double t = (e.y - box.top()) / box.height();
        // For the vertical direction the two axes trade places, so the formulas below serve both;
        // the shift is then applied to x instead of y.
        if (vertical)
            std::swap(u, t);
        const double across = vertical ? box.width() : box.height();
        double shift = 0;
        switch (style) {
        case 3: // bulge: both edges move apart in the middle
            // With a bend of 0.5 and a height of 100, the middle of the top edge moves by -0.5 *
            // 100 * 0.5 * 1 * 1 = -25, which is up. The bottom edge moves 25 down and the centre
            // line stays.
            shift = -bend * across * 0.5 * std::sin(M_PI * u) * (1 - 2 * t);
            break;
        case 4: // flag
        case 5: // wave
            // A full sine wave: with the same numbers the text rises by 25 at one quarter of its
            // length, falls by 25 at three quarters, and keeps its place at the ends and in the
            // middle.
            shift = -bend * across * 0.5 * std::sin(2 * M_PI * u);
            break;
        default: // arc and arch
            // Half a sine wave, the same for both edges: the ends stay and the middle rises by 25
            // with those numbers. A negative bend sags instead. Styles without a case of their own
            // land here.
            shift = -bend * across * 0.5 * std::sin(M_PI * u);
            break;
        }
        double x = e.x;
        double y = e.y;
        if (vertical)
            x += shift;
        else
            y += shift;
        // Distortions: one side wider than the other.
        const QPointF c = box.center();
        // The factor runs from 1 - hd / 2 at the top to 1 + hd / 2 at the bottom: 0.4 gives 0.8
        // and 1.2. Both lines take their position from the unbent point e, so neither the bend nor
        // the new x disturbs the proportions.
        x = c.x() + (x - c.x()) * (1 + hd * ((e.y - box.top()) / box.height() - 0.5));
        y = c.y() + (y - c.y()) * (1 + vd * ((e.x - box.left()) / box.width() - 0.5));
        out.setElementPositionAt(i, x, y);
    }
    return out;
}

QPainterPath CTextObject::getClientPath()
{
    return warpedPath(glyphOutline());
}

// Collects the letters as one path in the object's coordinates, box corner included, so it must be
// drawn with a painter that has not been moved to that corner.
QPainterPath CTextObject::glyphOutline() const
{
    QPainterPath path;
    // With the default odd-even rule, places where neighbouring letters overlap would turn into
    // holes.
    path.setFillRule(Qt::WindingFill);
    const QPointF origin = m_objRect.topLeft();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (!layout)
            continue;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QList<QGlyphRun> runs = it.fragment().glyphRuns();
            for (const QGlyphRun &run : runs) {
                const QRawFont font = run.rawFont();
                const QVector<quint32> indexes = run.glyphIndexes();
                const QVector<QPointF> positions = run.positions();
                for (int i = 0; i < indexes.size() && i < positions.size(); ++i) {
                    QPainterPath glyph = font.pathForGlyph(indexes.at(i));
                    // A glyph's path is drawn around its own origin, so it is moved to its place
                    // in the run.
                    glyph.translate(origin + positions.at(i));
                    path.addPath(glyph);
                }
            }
        }
    }
    return path;
}

void CTextObject::drawNumberMark(QPainter *painter)
{
    if (m_numberMark.isEmpty())
        return;
    painter->save();
    QFont font = painter->font();
    font.setPixelSize(11);
    painter->setFont(font);
    const QFontMetricsF metrics(font);
    // The larger of the two measures serves as both width and height, which keeps the badge a
    // circle: a label 20 wide needs 26, while a narrow digit falls back on the line height.
    const qreal side = std::max(metrics.height(), metrics.horizontalAdvance(m_numberMark) + 6);
    // Centred on the top left corner of the box, so half its width and height lie outside
    // m_objRect.
    const QRectF badge(m_objRect.topLeft() - QPointF(side / 2, side / 2), QSizeF(side, side));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(230, 60, 60));
    painter->drawEllipse(badge);
    painter->setPen(Qt::white);
    painter->drawText(badge, Qt::AlignCenter, m_numberMark);
    painter->restore();
}

void CTextObject::setSize(const QSizeF &size, bool undo, bool notify)
{
    // Set before the layout call below, which would otherwise shrink the box back to the text. An
    // empty size does not fix the box. For plain text, the height always follows the content again
    // after resizing.
    if (GetType() == OT_ART_TEXT && size.width() > 0 && size.height() > 0)
        m_boxFixed = true;
    CBaseObject::setSize(size, undo, notify);
    relayout();
}

int CTextObject::getMyPenWidth()
{
    if (GetType() != OT_ART_TEXT)
        return CBaseObject::getMyPenWidth();
    // The same key and limits as the outline in applyParameters(); the two must agree for the
    // reported width to match the drawn one.
    return qBound(0, m_params.value(QStringLiteral("pen_width")).toInt(), 100);
}
