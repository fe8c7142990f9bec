/*
 * Builds a card of word columns, each word above its phonetic line, with the meaning and a speaker
 * icon, and paints it, speaks it and stores it. CaculateSize is the centre: from words, phonetics,
 * meaning and fonts it derives the rectangles, the icon's place and the card's size, which
 * painting and the mouse test then read. A change to one of those inputs therefore needs
 * ResizeLayout before the next paint. Words and phonetics are paired by index, up to the shorter
 * list. Saving and playback share writeFields and readFields; derived values are not stored but
 * laid out again after reading.
 */
#include "plugins/glossbox/WBEngTranslateEx.h"

#include "plugins/glossbox/SpeechEngine.h"
#include "plugins/glossbox/StarDict.h"

#include <framework/BoundedStream.h>
#include <framework/IFramework.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QTextToSpeech>
#include <QUrl>

#include <cmath>

namespace {

const QString kObjectName = QStringLiteral("wb engtranslate");
const QString kFontFamily = QStringLiteral("Calibri");
constexpr int kStartPointSize = 24;
// Fonts the card may not be scaled down to.
constexpr double kSmallestPointSize = 6;
constexpr double kSpeakerSide = 32;
// Beyond this the card is painted without its off-screen picture.
constexpr qint64 kMaxPicturePixels = qint64(64) << 20;
const QColor kWordColour(0, 0, 0, 255);
const QColor kPhoneticColour(49, 83, 250, 255);

// Lengths past this are no card's (a damaged record may hold any number):
// they are cut here before they become integers.
constexpr double kMaxLength = 1 << 24;

// Cuts toward zero after limiting, so 28.8 gives 28 and 1e300 gives 16777216. Converting a double
// outside the range of int would be undefined behaviour.
int bounded(double value)
{
    return int(qBound(-kMaxLength, value, kMaxLength));
}

// The engine set from outside, which wins over the Qt one below while it is not null. It is not
// owned, so its owner must reset it before destroying it.
ISpeechEngine *g_speech = nullptr;
CTextToSpeechEngine *g_qtSpeech = nullptr;

// Width and height of a text in lines, as the meaning block takes its room.
QSizeF textBlockSize(const QString &text, const QFont &font)
{
    const QFontMetrics metrics(font);
    QStringList pieces;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\n')) {
            pieces.append(text.mid(start, i - start));
            // The next piece starts at the line feed itself, not after it. The number of pieces,
            // line feeds plus one, is what sets the height, so an empty line still takes its room.
            start = i;
        }
    }
    pieces.append(text.mid(start));
    int widest = 0;
    int height = 0;
    for (const QString &piece : qAsConst(pieces)) {
        widest = qMax(widest, metrics.horizontalAdvance(piece));
        // A tenth of the font height is added as line spacing, in whole numbers: a height of 20
        // gives 22 a line and 66 for three lines.
        height += metrics.height() + metrics.height() / 10;
    }
    // Lines drawn in a fallback font (the Chinese meanings) are taller than the
    // font's own: the block takes at least the room drawing it takes.
    const QRect drawn = metrics.boundingRect(QRect(0, 0, 1 << 20, 1 << 20), Qt::AlignLeft | Qt::AlignTop, text);
    // The width has one line height to spare beyond the widest piece, and both sides grow to the
    // drawn size where that is larger.
    return QSizeF(qMax(metrics.height() + widest, drawn.width()), qMax(height, drawn.height()));
}

bool isCornerAction(int action)
{
    return action == CObjAction::ACT_RESIZE_TOP_LEFT || action == CObjAction::ACT_RESIZE_BOTTOM_RIGHT ||
           action == CObjAction::ACT_RESIZE_TOP_RIGHT || action == CObjAction::ACT_RESIZE_BOTTOM_LEFT;
}

QString speakerPath()
{
    IFramework *framework = GetFramework();
    QString folder = framework ? framework->getResourcePath(100) : QString();
    // Only a leading scheme is taken off: a folder may hold "file:///" in its name.
    if (folder.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        folder = QUrl(folder).toLocalFile();
    return folder + QStringLiteral("/items/glossbox/speaker.svg");
}

} // namespace

QTextToSpeech *CWBEngTranslateEx::m_pTextToSpeech = nullptr;

CWBEngTranslateEx::CWBEngTranslateEx(int subtype, bool isNew, QGraphicsItem *parent)
    : CBaseObject(subtype, isNew, parent)
{
    // The fonts, words and phonetics must be in place before ResizeLayout at the end, because the
    // layout measures them. TranslateWords fills the meaning along with the phonetic lines.
    setObjectType(kObjectType);
    m_wordPen = m_pen;
    m_wordPen.setColor(kWordColour);
    m_phoneticPen = m_pen;
    m_phoneticPen.setColor(kPhoneticColour);
    m_strObjName = kObjectName;
    m_showDetail = true;

    m_wordPointSize = kStartPointSize;
    m_phoneticPointSize = kStartPointSize;
    m_wordFont = QFont(kFontFamily);
    m_wordFont.setPointSize(kStartPointSize);
    m_phoneticFont = QFont(kFontFamily);
    m_phoneticFont.setPointSize(kStartPointSize);
    m_detailFont = QFont(kFontFamily);
    // The meaning is set at half the word size, 12 points for the starting 24; later layouts
    // derive it again from the word font.
    m_detailFont.setPointSize(int(m_wordFont.pointSizeF() * 0.5));

    m_words = {QStringLiteral("photograph")};
    m_phonetics = TranslateWords(m_words, m_detail);

    // The side handles are off and the corners stay: setSize applies one factor to both
    // directions, so a card cannot be stretched along one side.
    for (int action : {CObjAction::ACT_RESIZE_TOP, CObjAction::ACT_RESIZE_LEFT, CObjAction::ACT_RESIZE_RIGHT,
                       CObjAction::ACT_RESIZE_BOTTOM})
        setHandlesDisable(action, true);
    // This is a reference to the object's own list, so the removals and additions below take
    // effect in place.
    QList<int> &accepted = supportedActions();
    for (int id : {SA_MOVE, SA_RESIZE, SA_ROTATE, SA_MIRROR, SA_STROKE_REPLAY, SA_STROKE_COLOR})
        accepted.removeAll(id);
    accepted << AttributeText << AttributeWordColour << AttributePhoneticColour;

    m_speakerImage = QImage(speakerPath());
    ResizeLayout();
    // With subtype -1 the card stays unfinished, and the mouse handlers take the next press and
    // release as its placing.
    m_bCreateFinished = subtype != -1;
    m_bNewObjectFinished = m_bCreateFinished;
}

CWBEngTranslateEx::~CWBEngTranslateEx() = default;

ISpeechEngine *CWBEngTranslateEx::speechEngine()
{
    if (g_speech)
        return g_speech;
    // Made at the first click, not with the first card: loading a document or a
    // card that is never heard starts no speech back end.
    if (!m_pTextToSpeech) {
        m_pTextToSpeech = new QTextToSpeech();
        m_pTextToSpeech->setRate(0.0);
        m_pTextToSpeech->setPitch(1.0);
        m_pTextToSpeech->setVolume(1.0);
    }
    if (!g_qtSpeech)
        g_qtSpeech = new CTextToSpeechEngine(m_pTextToSpeech);
    return g_qtSpeech;
}

void CWBEngTranslateEx::setSpeechEngine(ISpeechEngine *engine)
{
    g_speech = engine;
}

// --- layout -------------------------------------------------------------------

void CWBEngTranslateEx::CaculateSize()
{
    // The words start at the old rectangle's corner, while the card's far corner is counted from
    // m_topLeft. Both must be at the origin for a placed card, which placeAtOrigin sees to after
    // loading.
    const double x0 = m_objRect.left();
    const double y0 = m_objRect.top();
    const double cx = m_topLeft.x();
    const double cy = m_topLeft.y();
    m_wordRects.clear();
    m_phoneticRects.clear();
    m_wordPointSize = m_wordFont.pointSizeF();
    m_phoneticPointSize = m_phoneticFont.pointSizeF();
    m_detailFont.setPointSize(qMax(1, bounded(m_wordFont.pointSizeF() * 0.5)));

    const int m = qMax(m_wordFont.pointSize(), m_phoneticFont.pointSize());
    const double gap = 0.4 * m;
    const double drop = 0.2 * m;
    const QFontMetrics wordMetrics(m_wordFont);
    const QFontMetrics phoneticMetrics(m_phoneticFont);
    const int hW = wordMetrics.height();
    const int hP = phoneticMetrics.height();

    // p is where the next word goes; q is the top left of the latest phonetic line and so tells
    // where the text rows end when the meaning is shown.
    QPointF p(x0, y0);
    QPointF q(x0, y0);
    double right = 0;
    // Words made only of line feeds leave the icon at the start of the line,
    // never where an earlier layout put it.
    m_speakerRect = QRectF(x0, y0, 0, hP);
    const int count = qMin(m_words.size(), m_phonetics.size());
    for (int i = 0; i < count; ++i) {
        QRectF wordRect;
        QRectF phoneticRect;
        if (m_words.at(i) == QLatin1String("\n")) {
            p.setX(x0);
            if (m_showDetail) {
                // With phonetics shown, a new line starts below the phonetic row; without them it
                // starts one word height and a gap down. Moving q as well lets consecutive line
                // feeds each add a row.
                const double y = q.y() + hP + gap;
                p = QPointF(x0, y);
                q = QPointF(x0, y);
            } else {
                p.ry() += hW + gap;
            }
            // A line feed gets a placeholder one unit wide, so that the rectangle lists keep the
            // same indexes as the words.
            wordRect = QRectF(p, QSizeF(1, hW));
            phoneticRect = wordRect;
        } else {
            // A column is as wide as the wider of its word and its phonetic line; both are later
            // drawn centred in it and so stand one above the other.
            double w = wordMetrics.boundingRect(m_words.at(i) + QLatin1Char(' ')).width();
            if (m_showDetail)
                w = qMax<double>(w, phoneticMetrics.boundingRect(m_phonetics.at(i) + QLatin1Char(' ')).width());
            wordRect = QRectF(p, QSizeF(w, hW));
            phoneticRect = QRectF(QPointF(p.x(), wordRect.bottom() + drop), QSizeF(w, hP));
            q = phoneticRect.topLeft();
            p.setX(wordRect.right() + int(gap));
            right = qMax(right, wordRect.right());
            m_speakerRect = phoneticRect;
            // Moving the left edge to the right one leaves an icon rectangle without width at the
            // end of the latest phonetic line. It gets its real size below, when the meaning is
            // shown.
            m_speakerRect.setLeft(phoneticRect.right());
        }
        m_wordRects.append(wordRect);
        m_phoneticRects.append(phoneticRect);
    }

    QSizeF detail(0, 0);
    if (m_showDetail) {
        detail = textBlockSize(m_detail, m_detailFont);
        detail.rheight() += 0.4 * m;
        // For a phrase the icon stands to the right of the meaning, centred on its height. For a
        // single token it stands 10 units after the phonetic line.
        if (IsPhrase(m_words)) {
            right += kSpeakerSide;
            m_speakerRect = QRectF(cx + detail.width() + 5, gap + cy + q.y() + hP + (detail.height() - kSpeakerSide) * 0.5,
                                   kSpeakerSide, kSpeakerSide);
        } else {
            const int h = bounded(m_speakerRect.height());
            m_speakerRect.setLeft(m_speakerRect.left() + 10);
            m_speakerRect.setWidth(kSpeakerSide);
            m_speakerRect.setTop(m_speakerRect.top() + (h - int(kSpeakerSide)) / 2);
            m_speakerRect.setHeight(kSpeakerSide);
            right = qMax(right, m_speakerRect.right());
        }
        right = qMax(right, detail.width());
    }
    const double h = m_showDetail ? q.y() + cy + hP + detail.height() : p.y() + cy + hW;
    m_bottomRight = QPointF(cx + right, gap + h);
    const QPointF size = m_bottomRight - m_topLeft;
    // Kept with its fraction, before ResizeLayout cuts the size to whole units, as the base that
    // setSize scales from.
    m_laidOutSize = QSizeF(size.x(), size.y());
    m_objRect = QRectF(m_topLeft, m_bottomRight);
}

void CWBEngTranslateEx::placeAtOrigin()
{
    // A placed card's rectangle and corners start at its origin; a stored
    // rectangle elsewhere would make every layout grow it by its offset.
    m_topLeft = QPointF();
    m_bottomRight = QPointF();
    if (m_objRect.topLeft() != QPointF()) {
        // The scene must hear of the change before the rectangle moves, or its index keeps the old
        // bounds.
        prepareGeometryChange();
        m_objRect.moveTopLeft(QPointF());
    }
}

void CWBEngTranslateEx::ResizeLayout()
{
    // Announced before CaculateSize replaces the rectangle. The base class's setSize is then
    // called by name, since this class's own would scale the fonts again.
    prepareGeometryChange();
    CaculateSize();
    // The layout belongs to the change that asked for it, which is the undo step.
    CBaseObject::setSize(QSizeF(QSize(bounded(m_objRect.width()), bounded(m_objRect.height()))), false, true);
    updateAfterObjRectChanged(nullptr, true);
}

void CWBEngTranslateEx::setSize(const QSizeF &size, bool undo, bool notify)
{
    if (m_laidOutSize.width() <= 0 || m_laidOutSize.height() <= 0)
        return;
    // The smaller ratio wins, so the text fits both ways: a layout of 200 by 100 asked for 300 by
    // 120 gives 1.2, and 24 points become 28.
    const double k = qMin(size.width() / m_laidOutSize.width(), size.height() / m_laidOutSize.height());
    // A refusal changes nothing, neither fonts nor size. The limit itself is refused: a factor of
    // 0.25 on 24 points gives 6. Zero and negative sizes end here too.
    if (!std::isfinite(k) || k * m_wordPointSize <= kSmallestPointSize || k * m_phoneticPointSize <= kSmallestPointSize)
        return;
    m_wordFont.setPointSize(bounded(k * m_wordPointSize));
    m_phoneticFont.setPointSize(bounded(k * m_phoneticPointSize));
    m_detailFont.setPointSize(qMax(1, bounded(m_wordFont.pointSizeF() * 0.5)));
    prepareGeometryChange();
    // Also renews the point sizes and the laid-out size, so the next call scales from this result
    // and not from the first layout. The base class then gets the size asked for, which may differ
    // from the laid-out one because point sizes are whole numbers.
    CaculateSize();
    CBaseObject::setSize(size, undo, notify);
}

// --- painting -------------------------------------------------------------------

QRectF CWBEngTranslateEx::speakerIconRect() const
{
    IFramework *framework = GetFramework();
    double zoom = framework ? framework->getZoom() : 1.0;
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(zoom > 0) || !std::isfinite(zoom))
        zoom = 1.0;
    // Dividing by the zoom about the centre keeps the icon's size on screen: at zoom 2 a side of
    // 32 becomes 16 units. Painting and the mouse test both use this result and so agree.
    const QPointF centre = m_speakerRect.center();
    const QSizeF size(m_speakerRect.width() / zoom, m_speakerRect.height() / zoom);
    return QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}

void CWBEngTranslateEx::OnQPainterDraw(QPainter *painter)
{
    if (!painter)
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int width = bounded(m_objRect.width());
    const int height = bounded(m_objRect.height());
    if (width <= 0 || height <= 0)
        return;
    // Declared before its painter, so that it is destroyed after it; a QImage must outlive a
    // painter active on it.
    QImage picture;
    QPainter own;
    QPainter *target = painter;
    // The card is drawn into a picture of its size and copied once; a card too
    // large for a picture is drawn directly.
    if (qint64(width) * height <= kMaxPicturePixels) {
        // The largest picture, such as 8192 by 8192, takes 256 MiB at four bytes a pixel. The
        // product is formed in 64 bits because two bounded sides can exceed an int.
        picture = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        own.begin(&picture);
        own.setRenderHint(QPainter::Antialiasing, true);
        own.setRenderHint(QPainter::TextAntialiasing, true);
        own.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // Shifts item coordinates so that the card's corner falls on the picture's first pixel;
        // the same drawing code then serves both targets.
        own.translate(-m_objRect.topLeft());
        target = &own;
    }
    const int m = qMax(m_wordFont.pointSize(), m_phoneticFont.pointSize());
    const int count = qMin(m_words.size(), m_phonetics.size());
    // The rectangle lists are checked too, so that words changed ahead of their layout are not
    // drawn past the end of the old lists.
    for (int i = 0; i < count && i < m_wordRects.size() && i < m_phoneticRects.size(); ++i) {
        target->setFont(m_wordFont);
        target->setPen(m_wordPen);
        target->drawText(m_wordRects.at(i), Qt::AlignCenter, m_words.at(i));
        if (!m_showDetail)
            continue;
        target->setFont(m_phoneticFont);
        target->setPen(m_phoneticPen);
        target->drawText(m_phoneticRects.at(i), Qt::AlignCenter, m_phonetics.at(i));
        // The meaning and the icon are drawn once, with the last pair. Testing both lists finds it
        // when their lengths differ, because the loop ends with the shorter one.
        if (i == m_words.size() - 1 || i == m_phonetics.size() - 1) {
            QRectF meaning = m_objRect;
            meaning.setTop(qMax(m_wordRects.at(i).bottom(), m_phoneticRects.at(i).bottom()) + 0.4 * m);
            target->setFont(m_detailFont);
            target->setPen(QPen(QColor(0, 0, 0, 255)));
            target->drawText(meaning, Qt::AlignLeft | Qt::AlignTop, m_detail);
            if (!m_speakerImage.isNull())
                target->drawImage(speakerIconRect(), m_speakerImage);
        }
    }
    if (target == &own) {
        // Painting on the picture has to end before the picture is copied to the card.
        own.end();
        painter->drawImage(m_objRect.topLeft(), picture);
    }
}

// --- mouse and speech -------------------------------------------------------------

void CWBEngTranslateEx::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (!m_bCreateFinished) {
        // The press point is kept in both corners until the release; the base class does not see
        // this press.
        m_topLeft = mapFromScene(event->scenePos());
        m_bottomRight = m_topLeft;
        return;
    }
    CBaseObject::mousePressEvent(event);
}

void CWBEngTranslateEx::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    CBaseObject::mouseMoveEvent(event);
}

void CWBEngTranslateEx::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event)
        return;
    if (!m_bCreateFinished) {
        // The order matters: setPos still needs the press point, and the corners must be zero
        // before the layout, which would otherwise add the point to the card's far corner. A press
        // at (120, 80) of a card at the origin moves the card there, and its own corner returns to
        // (0, 0).
        m_bCreateFinished = true;
        // The card stands where it was pressed; its corner goes back to its origin.
        setPos(mapToParent(m_topLeft), false);
        m_topLeft = QPointF();
        m_bottomRight = QPointF();
        // Laid out before onCreateFinished, so that creation ends with the card at its real size.
        ResizeLayout();
        onCreateFinished(true);
        CBaseObject::mouseReleaseEvent(event);
        return;
    }
    if (isCornerAction(getCurrentAction())) {
        // The base class ends the drag first; the layout then fits the rectangle to the text,
        // whose whole point sizes rarely match the dragged size. Returning here also keeps a
        // resize that ends over the icon from speaking.
        CBaseObject::mouseReleaseEvent(event);
        ResizeLayout();
        return;
    }
    // While the meaning is hidden the icon rectangle has no width, so no point lies in it and
    // nothing is spoken.
    if (speakerIconRect().contains(mapFromScene(event->scenePos()))) {
        ISpeechEngine *speech = speechEngine();
        // Stopping first makes a click during speech start the words afresh.
        speech->stop();
        speech->say(joinedWords());
    }
    CBaseObject::mouseReleaseEvent(event);
}

void CWBEngTranslateEx::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Double clicks end here; the base class's handling does not run.
    Q_UNUSED(event)
}

// --- identity ---------------------------------------------------------------------

QString CWBEngTranslateEx::getObjName() const
{
    return kObjectName;
}

int CWBEngTranslateEx::type() const
{
    // 65536 is QGraphicsItem::UserType, where the numbers for custom items begin; the card answers
    // 76736.
    return 65536 + kObjectType;
}

QGraphicsItem *CWBEngTranslateEx::GetGraphicsItemPtr()
{
    return this;
}

bool CWBEngTranslateEx::canDo(int op)
{
    return op == CD_PRONUNCIATION || CBaseObject::canDo(op);
}

void CWBEngTranslateEx::Release()
{
    CBaseObject::Release();
}

// --- storage ----------------------------------------------------------------------

void CWBEngTranslateEx::writeFields(QDataStream &stream) const
{
    // The order here is the record's format and must match readFields step by step. A field added
    // or moved on one side makes stored cards unreadable.
    stream << m_wordFont << m_phoneticFont;
    stream << quint32(m_words.size());
    for (const QString &word : m_words)
        stream << word;
    stream << quint32(m_phonetics.size());
    for (const QString &phonetic : m_phonetics)
        stream << phonetic;
    stream << m_wordPen << m_phoneticPen << m_detail << m_showDetail;
}

namespace {

bool readStrings(QDataStream &stream, QVector<QString> &out)
{
    quint32 count = 0;
    stream >> count;
    // Each QString takes at least its 4-byte length.
    if (stream.status() != QDataStream::Ok || !BoundedStream::checkCount(stream, count, 4))
        return false;
    // Room is reserved only after the count has passed the check, since a damaged count would
    // otherwise decide how much memory is asked for. The caller's list is replaced only when all
    // strings were read.
    QVector<QString> strings;
    strings.reserve(int(count));
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        if (!BoundedStream::readString(stream, text))
            return false;
        strings.append(text);
    }
    out = strings;
    return true;
}

} // namespace

bool CWBEngTranslateEx::readFields(QDataStream &stream)
{
    QFont wordFont, phoneticFont;
    QVector<QString> words, phonetics;
    QPen wordPen, phoneticPen;
    QString detail;
    bool show = true;
    // The reads run left to right and stop at the first failure, so their order here is the order
    // in the record.
    if (!BoundedStream::readFont(stream, wordFont) || !BoundedStream::readFont(stream, phoneticFont) ||
        !readStrings(stream, words) || !readStrings(stream, phonetics) || !BoundedStream::readPen(stream, wordPen) ||
        !BoundedStream::readPen(stream, phoneticPen) || !BoundedStream::readString(stream, detail))
        return false;
    stream >> show;
    if (stream.status() != QDataStream::Ok)
        return false;
    // From here on nothing can fail. The rectangles still belong to the old words, so the callers
    // lay the card out next. The two lists may differ in length; layout and painting use the
    // shorter.
    m_wordFont = wordFont;
    m_phoneticFont = phoneticFont;
    m_words = words;
    m_phonetics = phonetics;
    m_wordPen = wordPen;
    m_phoneticPen = phoneticPen;
    m_detail = detail;
    m_showDetail = show;
    return true;
}

bool CWBEngTranslateEx::save(QDataStream &stream)
{
    const bool base = CBaseObject::save(stream);
    writeFields(stream);
    // The fields are written even when the base part fails; the answer covers both parts.
    return base && stream.status() == QDataStream::Ok;
}

bool CWBEngTranslateEx::loadRecord(QDataStream &stream)
{
    // The base part is applied before the card's fields are read, so a failure in the fields
    // leaves the object half changed. That is why load takes a copy first.
    if (!CBaseObject::load(stream) || !readFields(stream))
        return false;
    // A stored card already has its place, so the next press must not place it again.
    m_bCreateFinished = true;
    placeAtOrigin();
    ResizeLayout();
    return true;
}

bool CWBEngTranslateEx::load(QDataStream &stream)
{
    // A refused record leaves the card as it was: its own record is put back.
    QByteArray before;
    {
        QDataStream out(&before, QIODevice::WriteOnly);
        // The copy is written and read back with the version of the incoming stream, so both
        // directions use the same encoding.
        out.setVersion(stream.version());
        if (!save(out))
            return false;
    }
    if (loadRecord(stream))
        return true;
    QDataStream back(before);
    back.setVersion(stream.version());
    // Calls loadRecord and not load, which would take another copy and could call itself again.
    // The answer stays false, as it concerns the refused record.
    loadRecord(back);
    return false;
}

void CWBEngTranslateEx::SavePropertyForPlayback(QDataStream &stream)
{
    // The same card fields as in save, but after the base data written by SaveBaseData, so the two
    // kinds of record are not interchangeable.
    SaveBaseData(stream, this);
    writeFields(stream);
}

void CWBEngTranslateEx::LoadPropertyForPlayback(QDataStream &stream)
{
    // Base data first, as it was written; the card's fields only when all of them read.
    if (!LoadBaseData(stream, this) || !readFields(stream))
        return;
    placeAtOrigin();
    ResizeLayout();
}
