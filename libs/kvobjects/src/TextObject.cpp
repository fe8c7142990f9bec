// CTextObject: the text and art-text objects, their parameter map, inline
// editing and their record.

#include "kvobjects/TextObject.h"

#include "kvobjects/KvObjectRegistry.h"

#include <framework/BoundedStream.h>
#include <framework/ILocalize.h>
#include <framework/ObjectTypes.h>

#include <QAbstractTextDocumentLayout>
#include <QDataStream>
#include <QFocusEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLoggingCategory>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

// Turns a map of named settings into the formats of a QTextDocument, sizes the object's box from
// that document, and paints, edits, stores and reads back the result. Settings arrive through
// setAllAttributes(), which merges them into m_params. applyParameters() then writes them over the
// document and relayout() measures it, in that order because the size depends on the fonts. The
// words themselves live in the document, never under "text" in the map. m_editing decides how the
// text is painted and which cursor commands use. Numbered properties that are not handled here
// pass to the base class.
Q_LOGGING_CATEGORY(lcTextObject, "vmc.kvobjects.text")

namespace {

// load() refuses any other number, so a change to what save() writes needs a new version here and
// a branch for it there.
constexpr quint16 kTextRecordVersion = 1;
// HTML of the longest text with its markup.
constexpr int kMaxHtmlLength = CTextObject::kMaxTextLength * 8;
// Lower limit used by relayout(). An empty text without a placeholder would measure just its
// margins, 0 + 2 * 2 = 4, and be too narrow to hit with the mouse; it becomes 20 wide.
constexpr qreal kMinTextWidth = 20;

// A document that never opens anything its content names: a record may carry
// "<img src=…>" and must not make us read a file.
class SealedTextDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int, const QUrl &) override { return QVariant(); }
};

CKVRootObject *createTextObject(const KvObjectRequest &request)
{
    return new CTextObject(OT_TEXT, request.kind, request.isNew);
}

CKVRootObject *createArtTextObject(const KvObjectRequest &request)
{
    return new CTextObject(OT_ART_TEXT, request.kind, request.isNew);
}

// Both objects are built during static initialisation and tie a type number to its factory, so no
// start-up call in this file is needed.
const KvObjectRegistration textRegistration(OT_TEXT, &createTextObject);
const KvObjectRegistration artTextRegistration(OT_ART_TEXT, &createArtTextObject);

// Only plain values are kept: a record holding a user type could not be read back.
bool isPlainValue(const QVariant &value)
{
    // Lists, maps and invalid variants fall to the default branch. A caller therefore cannot clear
    // a setting by sending an invalid value: plainValues() drops the key and the old setting
    // stays.
    switch (value.userType()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
        return true;
    default:
        return false;
    }
}

// Filters the map on the way in, on saving and on loading, dropping what it cannot keep without an
// error.
QVariantMap plainValues(const QVariantMap &map)
{
    QVariantMap out;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // A colour is kept by its name, alpha included.
        if (it.value().userType() == QMetaType::QColor) {
            // Half-transparent red becomes "#80ff0000". An invalid colour keeps its key with an
            // empty string, which later parses as an invalid colour again and so selects the
            // default.
            const QColor colour = it.value().value<QColor>();
            out.insert(it.key(), colour.isValid() ? colour.name(QColor::HexArgb) : QString());
        } else if (isPlainValue(it.value()))
            out.insert(it.key(), it.value());
    }
    return out;
}

// The tests run in order of precedence, so mixed flags give one result: 0x0006 holds both 0x0004
// and 0x0002 and is centred, as 0x0004 is tested first. With no known flag, 0 included, the text
// goes left.
Qt::Alignment alignmentOf(int flags)
{
    if (flags & (0x0008 | 0x0100 | 0x0200 | 0x0400 | 0x0800))
        return Qt::AlignJustify;
    if (flags & (0x0004 | 0x0080))
        return Qt::AlignHCenter;
    if (flags & (0x0002 | 0x0040))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

} // namespace

CTextObject::CTextObject(int type, int kind, bool isNew) : CBaseObject(kind, isNew)
{
    // Any type number other than OT_ART_TEXT makes a plain text.
    setObjectType(type == OT_ART_TEXT ? OT_ART_TEXT : OT_TEXT);
    m_strObjName = type == OT_ART_TEXT ? QStringLiteral("Art Text Object") : QStringLiteral("Text Object");
    // Must come before the connection and the first relayout(), which both work on this document.
    // The object is its parent and so deletes it. Setting another document later would lose the
    // contentsChanged connection.
    setDocument(new SealedTextDocument(this));
    document()->setDocumentMargin(2);
    // A text box has its size as soon as it exists: no creation drag.
    m_bCreateFinished = true;
    m_bNewObjectFinished = true;
    // Typing, insertion and format changes all end here, so they need no relayout() of their own.
    // Code that blocks the document's signals, such as load(), restoreState() and replaceFamily(),
    // must see to it that relayout() is called afterwards.
    connect(document(), &QTextDocument::contentsChanged, this, [this]() {
        relayout();
        update();
    });
    relayout();
    registerKey();
}

CTextObject::~CTextObject()
{
    // The table of live texts holds bare pointers; an entry left behind would make findByKey()
    // call into a deleted object.
    unregisterKey();
}

QString CTextObject::plainText() const
{
    return document()->toPlainText();
}

QString CTextObject::getLocalDisplayInfo(const QString &key, ILocalize *localize)
{
    // Without a localizer the English name is returned; with one, that name serves as both key and
    // fallback argument.
    if (key != QLatin1String("typename"))
        return CBaseObject::getLocalDisplayInfo(key, localize);
    const QString name = GetType() == OT_ART_TEXT ? QStringLiteral("Art text") : QStringLiteral("Text");
    return localize ? localize->getString(name, name) : name;
}

bool CTextObject::isEmpty()
{
    return document()->isEmpty();
}

// Fits the box to the text, except for art text with a fixed box, where the text is wrapped to the
// box instead. The top left corner stays put, so the box grows to the right and downwards.
void CTextObject::relayout()
{
    QTextDocument *doc = document();
    if (m_boxFixed) {
        // Art text fills the box the program gave it.
        doc->setTextWidth(m_objRect.width() > 0 ? m_objRect.width() : -1);
        return;
    }
    // A text width of -1 switches wrapping off and lets lines run to their full length. With
    // wrapping on, the present box width is the limit and the height follows from it.
    const bool wrap = m_params.value(QStringLiteral("text_wordwrap")).toBool();
    doc->setTextWidth(wrap && m_objRect.width() > 0 ? m_objRect.width() : -1);
    QSizeF size = doc->size();
    if (doc->isEmpty()) {
        // The placeholder decides the size of an empty text.
        const QFontMetricsF metrics(doc->defaultFont());
        // The margin is counted on both sides: a placeholder 50 wide needs 50 + 2 * 2 = 54.
        // OnQPainterDraw() indents the placeholder by the same margin, so the two must change
        // together.
        const QString placeholder = m_params.value(QStringLiteral("defaultword")).toString();
        size = QSizeF(metrics.horizontalAdvance(placeholder) + 2 * doc->documentMargin(),
                      metrics.height() + 2 * doc->documentMargin());
    }
    size.setWidth(std::max(size.width(), kMinTextWidth));
    // Most keystrokes in a wrapped line leave the size as it was; stopping here spares the scene a
    // geometry change.
    if (m_objRect.size() == size)
        return;
    // Qt requires this call before the bounds change, as the scene index still has to find the
    // item under its old rectangle.
    prepareGeometryChange();
    m_objRect = QRectF(m_objRect.topLeft(), size);
    updateAfterObjRectChanged(this, true);
}

// Starts from the document's present default font, so a missing family or an unusable size keeps
// the old value, while a missing style flag switches that style off. The default font also sets
// the height of an empty text and is what stored HTML falls back on, hence the calls before
// setHtml().
QFont CTextObject::applyDefaultFont()
{
    QTextDocument *doc = document();
    QFont font = doc->defaultFont();
    const QString family = m_params.value(QStringLiteral("font_family")).toString();
    if (!family.isEmpty())
        font.setFamily(family);
    const int pointSize = m_params.value(QStringLiteral("font_pointsize")).toInt();
    if (pointSize > 0 && pointSize <= 10000)
        font.setPointSize(pointSize);
    font.setBold(m_params.value(QStringLiteral("font_bold")).toBool());
    font.setItalic(m_params.value(QStringLiteral("font_italic")).toBool());
    font.setUnderline(m_params.value(QStringLiteral("font_underline")).toBool());
    font.setStrikeOut(m_params.value(QStringLiteral("font_strikeout")).toBool());
    if (m_params.value(QStringLiteral("text_upper")).toBool())
        font.setCapitalization(QFont::AllUppercase);
    else
        font.setCapitalization(QFont::MixedCase);
    doc->setDefaultFont(font);
    return font;
}

// Overwrites the font, colour and alignment of the whole text with those of the map, so formats
// given to single letters are lost. load() therefore calls it for art text but leaves plain text
// with the formats in its HTML.
void CTextObject::applyParameters()
{
    QTextDocument *doc = document();
    const QFont font = applyDefaultFont();

    QColor colour(m_params.value(QStringLiteral("pen_color")).toString());
    if (!colour.isValid())
        colour = Qt::black;
    if (m_params.contains(QStringLiteral("transparent"))) {
        // The value is a percentage of opacity, despite its name: 100 leaves the colour alone and
        // 0 hides it. It multiplies the colour's own alpha, so an alpha of one half at 50 ends at
        // one quarter.
        const int percent = qBound(0, m_params.value(QStringLiteral("transparent")).toInt(), 100);
        colour.setAlphaF(colour.alphaF() * percent / 100.0);
    }

    const bool art = GetType() == OT_ART_TEXT;
    if (art) {
        // Art text: filled with "color" unless the fill is off, outlined with "pen_color".
        const QVariant fill = m_params.contains(QStringLiteral("fillcolor")) ? m_params.value(QStringLiteral("fillcolor"))
                                                                           : m_params.value(QStringLiteral("color"));
        // Replaces the colour worked out above, which serves plain text. "fillcolor" wins over
        // "color" as soon as the key exists, even when its value is empty; an unreadable colour
        // gives red.
        colour = QColor(fill.toString());
        if (!colour.isValid())
            colour = Qt::red;
        if (m_params.contains(QStringLiteral("transparent")) && m_params.value(QStringLiteral("transparent")).toInt() == 0)
            colour = Qt::transparent;
    }

    // The whole text takes the map's character format and alignment.
    QTextCharFormat format;
    if (art) {
        const QColor outline(m_params.value(QStringLiteral("pen_color")).toString());
        const int width = qBound(0, m_params.value(QStringLiteral("pen_width")).toInt(), 100);
        // NoPen is set explicitly because merging leaves a property alone when the new format
        // lacks it: an outline drawn earlier would otherwise survive its removal from the map.
        format.setTextOutline(outline.isValid() && outline.alpha() > 0 && width > 0 ? QPen(outline, width) : QPen(Qt::NoPen));
        // Letter spacing in thousandths of the font size.
        const int spacing = qBound(-500, m_params.value(QStringLiteral("font_letterspacing")).toInt(), 1000);
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        // A 24 point font with a spacing of 50 gets 24 * 50 / 1000 = 1.2 between letters; negative
        // values pull the letters together.
        format.setFontLetterSpacing(font.pointSizeF() * spacing / 1000.0);
    }
    // Copies just the properties set explicitly on the font, so the letter spacing given above is
    // not reset by a font that says nothing about it.
    format.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
    format.setFontFamily(font.family());
    format.setFontPointSize(font.pointSizeF());
    // Written even when the text is not bold, and likewise for the styles below: a merge can
    // switch a style off only if the format names it.
    format.setFontWeight(font.weight());
    format.setFontItalic(font.italic());
    format.setFontUnderline(font.underline());
    format.setFontStrikeOut(font.strikeOut());
    format.setFontCapitalization(font.capitalization());
    format.setForeground(colour);
    QTextBlockFormat block;
    block.setAlignment(alignmentOf(m_params.value(QStringLiteral("textalignment")).toInt()));
    if (art) {
        const int rows = qBound(0, m_params.value(QStringLiteral("font_rowspacing")).toInt(), 500);
        block.setLineHeight(rows, QTextBlockFormat::LineDistanceHeight);
    }
    QTextCursor cursor(doc);
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    cursor.mergeBlockFormat(block);
    // Text typed at the end takes the same format.
    cursor.movePosition(QTextCursor::End);
    cursor.setCharFormat(format);
    // The cursor on screen is separate from the local one above, and textCursor() returns a copy.
    // The format reaches the next typed letter only through setTextCursor().
    if (textInteractionFlags() != Qt::NoTextInteraction) {
        QTextCursor editing = textCursor();
        editing.setCharFormat(format);
        setTextCursor(editing);
    }
}

// Draws in one of three ways: a warped text as a filled path, an empty text as its grey
// placeholder, and otherwise through the document layout. During editing a warped text is shown
// straight, so that cursor and selection match the letters.
void CTextObject::OnQPainterDraw(QPainter *painter)
{
    if (!painter)
        return;
    QTextDocument *doc = document();
    painter->save();
    painter->translate(m_objRect.topLeft());
    if (!m_editing && !doc->isEmpty() && isWarped()) {
        // A warped text is drawn from its bent outline.
        painter->restore();
        // A cursor reports the format of the character before it, so position 1 gives the first
        // letter's; the position exists because the document is not empty. That one format colours
        // the whole outline. The painter was restored first because getClientPath() already
        // includes the box corner.
        QTextCursor first(doc);
        first.setPosition(1);
        const QTextCharFormat format = first.charFormat();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(format.hasProperty(QTextFormat::TextOutline) ? format.textOutline() : QPen(Qt::NoPen));
        // Typed characters may carry no brush of their own; the document
        // draws them in the colour they have, and so does the outline.
        QBrush fill = format.foreground();
        if (fill.style() == Qt::NoBrush)
            fill = QBrush(fill.color());
        painter->setBrush(fill);
        painter->drawPath(getClientPath());
        painter->restore();
        drawNumberMark(painter);
        return;
    }
    if (doc->isEmpty() && !m_editing) {
        const QString placeholder = m_params.value(QStringLiteral("defaultword")).toString();
        painter->setFont(doc->defaultFont());
        painter->setPen(QColor(128, 128, 128));
        painter->drawText(QRectF(QPointF(0, 0), m_objRect.size()).adjusted(doc->documentMargin(), 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter, placeholder);
    } else {
        QAbstractTextDocumentLayout::PaintContext context;
        // A position of -1 draws no cursor.
        context.cursorPosition = m_editing ? textCursor().position() : -1;
        if (m_editing && textCursor().hasSelection()) {
            QAbstractTextDocumentLayout::Selection selection;
            selection.cursor = textCursor();
            selection.format.setBackground(QColor(51, 153, 255, 96));
            context.selections.append(selection);
        }
        // The clip is in the document's coordinates, so it starts at 0,0 and not at the box
        // corner; the painter was moved there above.
        context.clip = QRectF(QPointF(0, 0), m_objRect.size());
        doc->documentLayout()->draw(painter, context);
    }
    painter->restore();
    drawNumberMark(painter);
}

// Returns the stored settings plus values worked out now. setAllAttributes() strips the live ones
// again, so a map read here can be handed back. "not_found_font" walks the whole text and lists
// the installed fonts, which makes frequent calls costly.
bool CTextObject::getAllAttributes(QVariantMap &attributes)
{
    attributes = m_params;
    attributes.insert(QStringLiteral("text"), plainText());
    attributes.insert(QStringLiteral("not_found_font"), !missingFamilies().isEmpty());
    attributes.insert(QStringLiteral("current_status"), m_editing);
    attributes.insert(QStringLiteral("text_editflag"), m_editing);
    const QTextCursor cursor = textCursor();
    attributes.insert(QStringLiteral("textcursor_start"), m_editing ? cursor.selectionStart() : 0);
    attributes.insert(QStringLiteral("textcursor_end"), m_editing ? cursor.selectionEnd() : 0);
    return true;
}

// Settings are merged, not replaced: a key absent from the given map keeps its value. Text that is
// too long is cut rather than refused.
bool CTextObject::setAllAttributes(const QVariantMap &attributes, bool final)
{
    QVariantMap given = plainValues(attributes);
    // What an object reports about itself is not a setting.
    for (const char *reported : {"not_found_font", "current_status", "text_editflag", "textcursor_start",
                                 "textcursor_end"})
        given.remove(QLatin1String(reported));
    if (given.contains(QStringLiteral("text"))) {
        QString text = given.take(QStringLiteral("text")).toString();
        if (text.size() > kMaxTextLength)
            text.truncate(kMaxTextLength);
        // setPlainText() throws away formats, cursor and the document's undo history, so it is
        // skipped when the words have not changed.
        if (text != plainText())
            document()->setPlainText(text);
    }
    for (auto it = given.cbegin(); it != given.cend(); ++it)
        m_params.insert(it.key(), it.value());
    applyParameters();
    relayout();
    update();
    return true;
}

void CTextObject::beginEditing()
{
    if (m_editing)
        return;
    m_editing = true;
    // Must precede applyParameters() below, which hands its format to the visible cursor only when
    // interaction is on.
    setTextInteractionFlags(Qt::TextEditorInteraction);
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    setTextCursor(cursor);
    // An empty text has no letter for the first typed one to take its format
    // from: the typing cursor takes the text's own.
    if (document()->isEmpty())
        applyParameters();
    setFocus(Qt::OtherFocusReason);
    update();
}

void CTextObject::endEditing()
{
    if (!m_editing)
        return;
    // Cleared before clearFocus(), whose focus-out event calls endEditing() again; that inner call
    // then returns at the check above.
    m_editing = false;
    setTextInteractionFlags(Qt::NoTextInteraction);
    clearFocus();
    update();
}

void CTextObject::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_editing && !isLocked() && isVisible())
        beginEditing();
    CBaseObject::mouseDoubleClickEvent(event);
}

void CTextObject::focusOutEvent(QFocusEvent *event)
{
    CBaseObject::focusOutEvent(event);
    // A menu or another window taking the keyboard for a moment leaves the text open.
    if (event && (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason))
        return;
    endEditing();
}

bool CTextObject::GetSpecialProperty(int id, QDataStream &stream)
{
    switch (id) {
    case SP_TEXT_EDIT: {
        // The state questions: 0 editing, 1 holds text, 2 has a selection, 3 initialised.
        qint32 code = -1;
        stream >> code;
        if (stream.status() != QDataStream::Ok)
            return false;
        bool answer = false;
        if (code == 0)
            answer = m_editing;
        else if (code == 1)
            answer = !document()->isEmpty();
        else if (code == 2)
            answer = m_editing && textCursor().hasSelection();
        else if (code == 3)
            answer = m_params.value(QStringLiteral("text_init_flag")).toBool();
        else
            return false;
        // Question and answer share one buffer, so the answer is written over the start of the
        // question.
        stream.device()->seek(0);
        stream << answer;
        return stream.status() == QDataStream::Ok;
    }
    default: {
        bool handled = false;
        // The flag separates a question that failed from one not known here; only the latter goes
        // on to the base class.
        const bool answered = textQuestion(id, stream, handled);
        return handled ? answered : CBaseObject::GetSpecialProperty(id, stream);
    }
    }
}

bool CTextObject::SetSpecialProperty(int id, QDataStream &stream, bool flag)
{
    if (id == SP_TEXT_EDIT) {
        beginEditing();
        return true;
    }
    if (id == SP_TEXT_END_EDIT) {
        endEditing();
        return true;
    }
    bool handled = false;
    const bool done = textCommand(id, stream, handled);
    return handled ? done : CBaseObject::SetSpecialProperty(id, stream, flag);
}

// The order is base data, version, map, HTML, and load() must read it in the same order. The
// fixed-box flag has no field of its own and travels inside the map.
bool CTextObject::save(QDataStream &stream)
{
    if (!SaveBaseData(stream))
        return false;
    QVariantMap params = plainValues(m_params);
    params.insert(QStringLiteral("text"), plainText());
    if (m_boxFixed)
        params.insert(QStringLiteral("box_fixed"), true);
    stream << kTextRecordVersion << params << document()->toHtml();
    return stream.status() == QDataStream::Ok;
}

bool CTextObject::load(QDataStream &stream)
{
    if (!LoadBaseData(stream))
        return false;
    quint16 version = 0;
    stream >> version;
    if (stream.status() != QDataStream::Ok || version != kTextRecordVersion) {
        qCWarning(lcTextObject) << "text record: unknown version" << version;
        return false;
    }
    QVariantMap params;
    QString html;
    if (!BoundedStream::readVariantMap(stream, params) || !BoundedStream::readString(stream, html)) {
        qCWarning(lcTextObject) << "text record: damaged parameters or content";
        return false;
    }
    if (html.size() > kMaxHtmlLength) {
        qCWarning(lcTextObject) << "text record: content longer than" << kMaxHtmlLength;
        return false;
    }
    // The checks on the record lie above this line, so one refused for its version or content
    // leaves the old map and text in place. The filter runs again because the stream may hold
    // types that save() would not write.
    params = plainValues(params);
    params.remove(QStringLiteral("text"));
    m_boxFixed = GetType() == OT_ART_TEXT && params.take(QStringLiteral("box_fixed")).toBool();
    m_params = params;
    endEditing();
    {
        // Without the blocker each change below would measure a half-loaded text. The scope ends
        // before the layout call that follows.
        const QSignalBlocker quiet(document());
        applyDefaultFont();
        document()->setHtml(html);
        // characterCount() includes the closing paragraph mark, so a text of exactly the maximum
        // length also gets here. The cut then starts at its end and removes nothing, while a text
        // five letters longer loses those five.
        if (document()->characterCount() > kMaxTextLength) {
            QTextCursor cut(document());
            cut.setPosition(kMaxTextLength);
            cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            cut.removeSelectedText();
        }
    }
    // Art text is drawn wholly from its map: outline and spacing do not live
    // in the stored content.
    if (GetType() == OT_ART_TEXT)
        applyParameters();
    relayout();
    // relayout() returns early for a fixed box or an unchanged size, so the follow-up is called
    // here in any case.
    updateAfterObjRectChanged(this, true);
    setAfterLoad(true);
    return true;
}
