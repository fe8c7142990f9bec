// CPage channels: the page's channel rows, its alpha and spot-colour channel
// objects, the colour channels' visibility and the edits recorded on the
// page's undo stack.

#include "PageChannels.h"

#include "ChannelObject.h"
#include "Document.h"
#include "Page_p.h"
#include "SelectionObject.h"

#include "commands/ChannelRowsCommand.h"
#include "commands/ChannelSelectionCommand.h"

#include "framework/FramedRecord.h"
#include "framework/IFramework.h"
#include "framework/IFrameworkNotify.h"
#include "framework/ObjectTypes.h"
#include "framework/UndoRedo.h"

#include <qimageex/QImageEx.h>

#include <QPainter>
#include <QUndoStack>
#include <QtMath>

namespace K = ChannelKeys;

namespace {

// ChannelKeys entries are plain char strings, while the row maps are keyed by QString; each lookup
// in the rows goes through here. The keys have to be Latin-1.
QString key(const char *k)
{
    return QString::fromLatin1(k);
}

// A missing Type reads as 0, the composite row's kind, because toInt() on an invalid variant gives
// 0. Kind 1 is a single colour row.
int kindOf(const QVariant &row)
{
    return row.toMap().value(key(K::Type)).toInt();
}

// Kinds 2 and 3 are the rows backed by a CChannelObject and found through ObjId: 2 is a spot
// colour, 3 an alpha channel. Rows of kind 0 and 1 have no object.
bool isObjectKind(int kind)
{
    return kind == 2 || kind == 3;
}

// The colour may be held as a QColor or as its text form. Anything that doesn't give a valid
// colour becomes black, so callers needn't check.
QColor colourOf(const QVariantMap &row)
{
    const QVariant value = row.value(key(K::Colour));
    QColor colour = value.canConvert<QColor>() ? value.value<QColor>() : QColor(value.toString());
    return colour.isValid() ? colour : QColor(0, 0, 0);
}

// The value an object takes from its row: the density of a spot colour, the
// transparency otherwise.
int valueOf(const QVariantMap &row)
{
    // Either mark is enough to make a row a spot colour: Indicate 2 or Type 2. A row with Type 2,
    // Density 80 and Transparent 30 gives 80; with Type 3 and Indicate 0 it gives 30.
    return row.value(key(K::Indicate)).toInt() == 2 || row.value(key(K::Type)).toInt() == 2
        ? row.value(key(K::Density)).toInt()
        : row.value(key(K::Transparent)).toInt();
}

// Fractions round up so that the page's edge is covered, and the 1e-6 absorbs floating-point
// noise: a width of 100.0000001 gives 100, 100.2 gives 101. An empty rectangle still gives 1 by 1.
// Channel pictures must have exactly this size, so each size check on the page goes through here.
QSize pagePixels(const QRectF &rect)
{
    return QSize(qMax(1, qCeil(rect.width() - 1e-6)), qMax(1, qCeil(rect.height() - 1e-6)));
}

// Without a framework or a notify sink the notice is dropped silently. The data pointer is handed
// on as it is, so it has to stay valid for the length of the call.
void sendChannelNotice(int change, void *data)
{
    IFramework *framework = GetFramework();
    if (IFrameworkNotify *sink = framework ? framework->getNotify() : nullptr)
        sink->notify(NC_CHANNEL_LIST, 0, data, change);
}

// The first row's counters of shown and selected rows, as the rows now are.
void countRows(QVariantList &rows)
{
    // The counters live in the composite row, and that row counts itself too: a fresh RGB list has
    // four rows shown, so ShowNum is 4 while SingleNum is 3.
    if (rows.isEmpty())
        return;
    int shownCount = 0, selectedCount = 0;
    for (const QVariant &row : qAsConst(rows)) {
        shownCount += row.toMap().value(key(K::Show)).toBool() ? 1 : 0;
        selectedCount += row.toMap().value(key(K::Selected)).toBool() ? 1 : 0;
    }
    QVariantMap first = rows.first().toMap();
    first.insert(key(K::ShowNum), shownCount);
    first.insert(key(K::SelectNum), selectedCount);
    // The map taken from the row is a copy, so the changed counters have to be stored back into
    // the list.
    rows[0] = first;
}

// The first free name counting up the trailing number of `name`.
QString freeName(const QString &name, const QVariantList &rows)
{
    const QStringList parts = name.split(QLatin1Char(' '));
    bool isNumber = false;
    int number = parts.last().toInt(&isNumber);
    // Without a trailing number there is nothing to count up, and the name comes back unchanged
    // without a look at the rows.
    if (!isNumber)
        return name;
    QString stem;
    for (int i = 0; i + 1 < parts.size(); ++i)
        stem += parts.at(i) + QLatin1Char(' ');
    // Each hit raises the number and restarts the scan from the first row, since an earlier row
    // may hold the next number. With "Alpha 2" and "Alpha 1" listed, "Alpha 1" goes to 2 on the
    // second row, the new scan hits the first row and goes to 3, and a last full scan finds 3
    // free. The INT_MAX bound keeps the increment from overflowing.
    for (bool taken = true; taken && number < INT_MAX;) {
        taken = false;
        for (const QVariant &row : rows) {
            if (row.toMap().value(key(K::Name)).toString() == stem + QString::number(number)) {
                taken = true;
                ++number;
                break;
            }
        }
    }
    return stem + QString::number(number);
}

} // namespace

// --- CPageChannels ------------------------------------------------------------------

CPageChannels::CPageChannels(CPage *page, QObject *parent) : QObject(parent), m_page(page) {}

CPageChannels::~CPageChannels()
{
    // The page's channel objects are owned by m_objects, including those no row names any more;
    // they live until the channels themselves are destroyed.
    qDeleteAll(m_objects);
}

void CPageChannels::setChannalVisible(int no, bool visible, const QString &)
{
    // Numbers 1 to 4 are the CMYK inks and 5 to 7 red, green and blue, as colourNumbers() lays
    // them out; anything else is ignored. Only the view's flag changes here, so the next
    // syncFromRows() sets it again from the rows' Show.
    if (no < 1 || no > 7 || m_visible[no] == visible)
        return;
    m_visible[no] = visible;
    if (QGraphicsScene *scene = m_page->getScene())
        scene->update();
}

// Takes ownership of the object and files it under its own key. That handle is what a row's ObjId
// must hold for object() to find it.
QString CPageChannels::adopt(CChannelObject *obj)
{
    const QString handle = obj->getObjectKey();
    m_objects.insert(handle, obj);
    return handle;
}

QList<int> CPageChannels::colourNumbers(bool cmyk)
{
    return cmyk ? QList<int>{1, 2, 3, 4} : QList<int>{5, 6, 7};
}

// Builds the composite row followed by one row per colour, all shown and selected. Other methods
// rely on this order: the colour at row i has the number at index i - 1 in colourNumbers(), and
// only the composite row carries the counters.
QVariantList CPageChannels::defaultRows(bool cmyk)
{
    const QStringList names = cmyk ? QStringList{QStringLiteral("CMYK"), QStringLiteral("Cyan"), QStringLiteral("Magenta"),
                                                 QStringLiteral("Yellow"), QStringLiteral("Black")}
                                   : QStringList{QStringLiteral("RGB"), QStringLiteral("Red"), QStringLiteral("Green"),
                                                 QStringLiteral("Blue")};
    const QStringList ids = cmyk ? QStringList{QStringLiteral("cmyk"), QStringLiteral("cyan"), QStringLiteral("magenta"),
                                               QStringLiteral("yellow"), QStringLiteral("black")}
                                 : QStringList{QStringLiteral("rgb"), QStringLiteral("red"), QStringLiteral("green"),
                                               QStringLiteral("blue")};
    QVariantList rows;
    const int singles = names.size() - 1;
    for (int i = 0; i < names.size(); ++i) {
        QVariantMap row{{key(K::Id), ids.at(i)},     {key(K::Name), names.at(i)},
                        {key(K::Type), i == 0 ? 0 : 1}, {key(K::Show), true},
                        {key(K::Selected), true}};
        if (i == 0) {
            row.insert(key(K::SingleNum), singles);
            row.insert(key(K::ShowNum), singles + 1);
            row.insert(key(K::SelectNum), singles + 1);
        }
        rows.append(row);
    }
    return rows;
}

// Carries the rows' Show and Selected over to what the painting reads, the m_visible flags and the
// objects' own states. The rows are the source, so it has to run after each change to them or the
// view keeps showing the old state.
void CPageChannels::syncFromRows(const QVariantList &rows, bool cmyk)
{
    const QList<int> numbers = colourNumbers(cmyk);
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        const int kind = row.value(key(K::Type)).toInt();
        // The position picks the colour, not the name: on an RGB page row 2 is numbers.at(1),
        // number 6, green. The bounds keep a kind 1 row in an unexpected place from indexing
        // outside the list.
        if (kind == 1 && i >= 1 && i <= numbers.size())
            m_visible[numbers.at(i - 1)] = row.value(key(K::Show)).toBool();
        if (isObjectKind(kind)) {
            if (CChannelObject *obj = object(row.value(key(K::ObjId)).toString())) {
                obj->setShown(row.value(key(K::Show)).toBool());
                obj->setSelected(row.value(key(K::Selected)).toBool());
            }
        }
    }
    // Objects no row names any more are neither shown nor selected.
    for (CChannelObject *obj : qAsConst(m_objects)) {
        // An object left without a row isn't deleted, only switched off. The rows an undo step
        // puts back may name it again, and then its picture must still be there.
        bool named = false;
        for (const QVariant &row : rows)
            named = named || row.toMap().value(key(K::ObjId)).toString() == obj->getObjectKey();
        if (!named) {
            obj->setShown(false);
            obj->setSelected(false);
        }
    }
    if (QGraphicsScene *scene = m_page->getScene())
        scene->update();
}

bool CPageChannels::anyColourHidden(bool cmyk) const
{
    for (int no : colourNumbers(cmyk)) {
        if (!m_visible[no])
            return true;
    }
    return false;
}

// The list keeps the rows' order, which is also the order of painting. Whether an object is shown
// comes from the object and not from the row, so setChannelObjectVisible() takes effect without a
// change to the rows. Rows whose object is gone or has no picture are passed over.
QList<CChannelObject *> CPageChannels::shownObjects(const QVariantList &rows) const
{
    QList<CChannelObject *> shown;
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        if (!isObjectKind(map.value(key(K::Type)).toInt()))
            continue;
        CChannelObject *obj = object(map.value(key(K::ObjId)).toString());
        if (obj && obj->isShown() && !obj->picture().isNull())
            shown.append(obj);
    }
    return shown;
}

// Turns an object's grey picture into a tinted, partly transparent image and keeps it per object,
// as the pixel loop is too slow to repeat on each repaint. The grey is read one byte per pixel, so
// the picture has to be 8-bit.
QImage CPageChannels::overlayOf(CChannelObject *obj)
{
    const QImage grey = obj->picture();
    Overlay &kept = m_overlays[obj->getObjectKey()];
    const QRgb colour = obj->colour().rgb();
    // The kept overlay is reused only if everything it was made from is unchanged. QImage changes
    // its cacheKey() when its pixels are altered, so painting into the channel leads to a new
    // overlay without an explicit reset.
    if (kept.key == grey.cacheKey() && kept.colour == colour && kept.indicate == obj->indicate()
        && kept.value == obj->value() && !kept.image.isNull())
        return kept.image;
    // Coverage: white marks the selected areas, black the masked ones; a spot
    // colour's ink follows the white. Transparency thins the overlay, density
    // thickens the ink.
    const int opacity = obj->indicate() == 2 ? obj->value() : 100 - obj->value();
    QImage out(grey.size(), QImage::Format_ARGB32_Premultiplied);
    const int r = qRed(colour), g = qGreen(colour), b = qBlue(colour);
    for (int y = 0; y < grey.height(); ++y) {
        const uchar *in = grey.constScanLine(y);
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // With Indicate 1 the tint lies on the black areas, otherwise on the white ones. White
            // at a transparency of 50 gives cover 255, opacity 50 and alpha 255 * 50 / 100 = 127.
            const int cover = obj->indicate() == 1 ? 255 - in[x] : in[x];
            const int a = cover * opacity / 100;
            // The format is premultiplied, so no colour part may exceed the alpha: a red of 255 at
            // alpha 127 is stored as 127.
            line[x] = qRgba(r * a / 255, g * a / 255, b * a / 255, a);
        }
    }
    kept = {grey.cacheKey(), colour, obj->indicate(), obj->value(), out};
    return out;
}

// Applies the channel view to a rendered picture that shows the page area given by source. Hidden
// colours are edited straight in the pixels, then the shown channel objects are painted on top
// through paintOver().
void CPageChannels::applyToPicture(QImage &picture, const QRectF &source, const QRectF &pageRect,
                                   const QVariantList &rows, bool cmyk)
{
    // The unmasked flag is set while the page is rendered for its own colour data; neither hidden
    // colours nor overlays may get into that picture.
    if (unmasked || picture.isNull() || source.isEmpty())
        return;
    const bool hidden = anyColourHidden(cmyk);
    const QList<CChannelObject *> shown = shownObjects(rows);
    if (!hidden && shown.isEmpty())
        return;
    if (hidden && (picture.format() == QImage::Format_ARGB32_Premultiplied
                   || picture.format() == QImage::Format_ARGB32 || picture.format() == QImage::Format_RGB32)) {
        if (!cmyk) {
            // Memory order of a 32-bit pixel: the word's bits 16-23 are red.
            quint32 keep = 0xffffffffu;
            if (!m_visible[5])
                keep &= ~0x00ff0000u;
            if (!m_visible[6])
                keep &= ~0x0000ff00u;
            if (!m_visible[7])
                keep &= ~0x000000ffu;
            // Only the hidden colour's byte is cleared and alpha stays as it was. With green
            // hidden the mask is 0xffff00ff, so 0xff204060 becomes 0xff200060.
            for (int y = 0; y < picture.height(); ++y) {
                auto *line = reinterpret_cast<quint32 *>(picture.scanLine(y));
                for (int x = 0, w = picture.width(); x < w; ++x)
                    line[x] &= keep;
            }
        } else {
            // A hidden ink leaves its plate blank: that colour at full strength.
            const int shifts[3] = {16, 8, 0};
            for (int y = 0; y < picture.height(); ++y) {
                auto *line = reinterpret_cast<quint32 *>(picture.scanLine(y));
                for (int x = 0, w = picture.width(); x < w; ++x) {
                    // In a premultiplied pixel the alpha is the largest value a colour part can
                    // take, so full strength means alpha and not 255. Hiding cyan sets red to it:
                    // 0x80102030 becomes 0x80802030.
                    const quint32 alpha = line[x] >> 24;
                    for (int c = 0; c < 3; ++c) {
                        if (!m_visible[c + 1])
                            line[x] = (line[x] & ~(0xffu << shifts[c])) | (alpha << shifts[c]);
                    }
                }
            }
        }
    }
    if (shown.isEmpty())
        return;
    QPainter painter(&picture);
    // Maps page coordinates to the picture's pixels. The translation is set last and therefore
    // acts on a point first: with a source 100 wide starting at x = 50 and a picture 200 wide,
    // page x 60 lands on (60 - 50) * 2 = 20. Swapping the two calls would shift by unscaled units.
    painter.scale(picture.width() / source.width(), picture.height() / source.height());
    painter.translate(-source.topLeft());
    paintOver(&painter, source, pageRect, rows, cmyk);
}

void CPageChannels::paintOver(QPainter *painter, const QRectF &exposed, const QRectF &pageRect,
                              const QVariantList &rows, bool cmyk)
{
    if (unmasked)
        return;
    // Bounds the fill for hidden colours and skips the work when the page isn't in the exposed
    // part. The channel pictures are still drawn to the whole pageRect, so that their scale
    // doesn't depend on what is exposed.
    const QRectF area = pageRect.intersected(exposed);
    if (area.isEmpty())
        return;
    QList<CChannelObject *> shown = shownObjects(rows);
    bool anyColourShown = false;
    for (int no : colourNumbers(cmyk))
        anyColourShown = anyColourShown || m_visible[no];
    painter->save();
    // The canvas has no picture to edit: hidden colours are multiplied away.
    if (painter->device() && painter->device()->devType() != QInternal::Image && anyColourHidden(cmyk)) {
        QColor keep(255, 255, 255);
        if (!cmyk) {
            // Multiplying by 255 leaves a colour part alone and by 0 clears it, so with green
            // hidden the fill is (255, 0, 255).
            keep = QColor(m_visible[5] ? 255 : 0, m_visible[6] ? 255 : 0, m_visible[7] ? 255 : 0);
            painter->setCompositionMode(QPainter::CompositionMode_Multiply);
        } else {
            // Screen works the other way round: 0 leaves a part alone and 255 lifts it to full,
            // which is a plate without ink. With magenta hidden the fill is (0, 255, 0).
            keep = QColor(m_visible[1] ? 0 : 255, m_visible[2] ? 0 : 255, m_visible[3] ? 0 : 255);
            painter->setCompositionMode(QPainter::CompositionMode_Screen);
        }
        painter->fillRect(area, keep);
        painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    if (!anyColourShown && !shown.isEmpty()) {
        // Only channels shown: the first one as a grey picture.
        painter->drawImage(pageRect, shown.first()->picture());
        // The first channel has just been drawn in grey; left in the list it would be tinted over
        // itself. Further channels still go on top as overlays.
        shown.removeFirst();
    }
    for (CChannelObject *obj : shown)
        painter->drawImage(pageRect, overlayOf(obj));
    painter->restore();
}

// Writes the rows and the objects' records in step. An object row whose object is missing or
// yields no bytes is left out altogether, so no saved row names an object without a record.
void CPageChannels::saveTo(const QVariantList &rows, QVariantList &outRows, QList<QByteArray> &outRecords) const
{
    outRows.clear();
    outRecords.clear();
    for (const QVariant &row : rows) {
        QVariantMap map = row.toMap();
        map.remove(key(K::ImageUrl));
        if (isObjectKind(map.value(key(K::Type)).toInt())) {
            CChannelObject *obj = object(map.value(key(K::ObjId)).toString());
            const QByteArray bytes = obj ? FramedRecordIO::objectBytes(obj) : QByteArray();
            if (bytes.isEmpty())
                continue;
            outRecords.append(bytes);
        }
        outRows.append(map);
    }
}

// Rebuilds the rows and objects from stored data that may be damaged or made for another colour
// mode. Records that can't be used are skipped one by one instead of failing the load, and the
// result always starts with the full default rows of the current mode.
QVariantList CPageChannels::loadFrom(const QVariantList &rows, const QList<QByteArray> &records, bool cmyk,
                                     const QSize &pageSize, const QRectF &pageRect)
{
    // The objects first, by the handle they were saved under.
    QHash<QString, CChannelObject *> byOldHandle;
    for (const QByteArray &bytes : records) {
        // Bounds the number of pictures held in memory, however many records the input has.
        if (byOldHandle.size() >= kMaxChannels)
            break;
        FramedRecord record;
        if (FramedRecordIO::fromBytes(bytes, record) != FramedReadResult::Ok || record.header.type != OT_CHANNEL)
            continue;
        auto *obj = new CChannelObject;
        QDataStream stream(record.payload);
        // The stream version is fixed so that the payload is read in the same layout whichever Qt
        // 5 runtime is in use.
        stream.setVersion(QDataStream::Qt_5_15);
        // The picture must fit the page pixel for pixel, and the old handle must be present and
        // unique, since it is the only link between a record and its row. Of two records with the
        // same handle the first wins.
        if (!obj->load(stream) || obj->picture().size() != pageSize || obj->savedHandle().isEmpty()
            || byOldHandle.contains(obj->savedHandle())) {
            delete obj;
            continue;
        }
        obj->setPicture(obj->picture(), pageRect);
        byOldHandle.insert(obj->savedHandle(), obj);
    }
    // The composite and colour rows are the mode's own; their states are read back.
    QVariantList out = defaultRows(cmyk);
    const int singles = out.size() - 1;
    for (int i = 1; i <= singles && i < rows.size(); ++i) {
        const QVariantMap stored = rows.at(i).toMap();
        // The stored colour rows end at the first row of another kind. Three RGB colours loaded
        // into a CMYK page set the states of the first three inks, and black keeps its default.
        if (kindOf(rows.at(i)) != 1)
            break;
        QVariantMap row = out.at(i).toMap();
        row.insert(key(K::Show), stored.value(key(K::Show), true).toBool());
        row.insert(key(K::Selected), stored.value(key(K::Selected), true).toBool());
        out[i] = row;
    }
    if (!rows.isEmpty() && kindOf(rows.first()) == 0) {
        QVariantMap row = out.first().toMap();
        const QVariantMap stored = rows.first().toMap();
        row.insert(key(K::Show), stored.value(key(K::Show), true).toBool());
        row.insert(key(K::Selected), stored.value(key(K::Selected), true).toBool());
        out[0] = row;
    }
    QSet<CChannelObject *> used;
    for (const QVariant &value : rows) {
        // The composite row doesn't count towards the limit, but the single colours do, hence the
        // size minus one.
        if (out.size() - 1 >= kMaxChannels)
            break;
        if (value.userType() != QMetaType::QVariantMap)
            continue;
        QVariantMap row = value.toMap();
        const int kind = row.value(key(K::Type)).toInt();
        if (!isObjectKind(kind))
            continue;
        CChannelObject *obj = byOldHandle.value(row.value(key(K::ObjId)).toString());
        // One object belongs to one row: a second row with the same handle is dropped, as is a row
        // whose record was refused above.
        if (!obj || used.contains(obj))
            continue;
        used.insert(obj);
        // The object is registered under the key it has now, so ObjId and Id must be replaced; the
        // handle from the stored row only served to find it.
        const QString handle = adopt(obj);
        row.insert(key(K::ObjId), handle);
        row.insert(key(K::Id), handle);
        row.insert(key(K::Name), row.value(key(K::Name)).toString().left(CChannelObject::kMaxNameLength));
        row.remove(key(K::ImageUrl));
        // Counters belong to the composite row alone, so any that came with an object row are
        // taken out.
        for (const char *counter : {K::SingleNum, K::ShowNum, K::SelectNum})
            row.remove(key(counter));
        out.append(row);
    }
    // Objects no row took up were never adopted, so nothing else owns them and they have to be
    // deleted here.
    for (CChannelObject *obj : qAsConst(byOldHandle)) {
        if (!used.contains(obj))
            delete obj;
    }
    countRows(out);
    syncFromRows(out, cmyk);
    return out;
}

// --- CPage ------------------------------------------------------------------------

CPageChannels *CPage::channels()
{
    // Made on first use with the scene as QObject parent, which deletes it along with the scene.
    if (!d->channelState)
        d->channelState = new CPageChannels(this, d->scene);
    return d->channelState;
}

bool CPage::isCmykPage() const
{
    return d->document && d->document->getColorMode() == 1;
}

void CPage::colourModeChanged()
{
    if (d->channels.isEmpty())
        return; // made for the mode when first asked for
    // The new mode brings its own composite and colour rows, all shown and selected, so hidden
    // colours of the old mode don't carry over. Alpha and spot rows keep their order and states
    // behind them.
    QVariantList rows = CPageChannels::defaultRows(isCmykPage());
    for (const QVariant &row : qAsConst(d->channels)) {
        if (isObjectKind(kindOf(row)))
            rows.append(row);
    }
    countRows(rows);
    d->channels = rows;
    channels()->syncFromRows(d->channels, isCmykPage());
    sendChannelNotice(CHANNEL_LIST_REBUILD, nullptr);
}

// Returns the page's own list by reference and fills it with the mode's default rows when empty. A
// caller that wants to change rows takes a copy, so that the old state remains available for undo.
QVariantList &CPage::channelList()
{
    if (d->channels.isEmpty())
        d->channels = CPageChannels::defaultRows(isCmykPage());
    return d->channels;
}

void CPage::setChannelRows(const QVariantList &rows, int change, QVariantMap *appended)
{
    d->channels = rows;
    countRows(d->channels);
    // channelList() is used here and not d->channels, because an empty rows argument must turn
    // into the default rows before the states are synced. The notice goes out last, when the rows,
    // counters and objects already agree.
    channels()->syncFromRows(channelList(), isCmykPage());
    if (d->document)
        d->document->markModified();
    if (change == CHANNEL_LIST_APPEND_ROW && appended)
        sendChannelNotice(CHANNEL_LIST_APPEND_ROW, appended);
    else
        sendChannelNotice(CHANNEL_LIST_REBUILD, nullptr);
}

void CPage::applyChannelView(QImage &picture, const QRectF &source)
{
    // Tests the state instead of calling channels(), so a page whose channels were never asked for
    // is drawn without creating any.
    if (d->channelState)
        d->channelState->applyToPicture(picture, source, d->rect, channelList(), isCmykPage());
}

void CPage::paintChannelView(QPainter *painter, const QRectF &exposed)
{
    if (d->channelState)
        d->channelState->paintOver(painter, exposed, d->rect, channelList(), isCmykPage());
}

void CPage::saveChannels(QVariantList &rows, QList<QByteArray> &records)
{
    channels()->saveTo(channelList(), rows, records);
}

void CPage::loadChannels(const QVariantList &rows, const QList<QByteArray> &records)
{
    // Sends no notice and doesn't mark the document as modified.
    d->channels = channels()->loadFrom(rows, records, isCmykPage(), pagePixels(d->rect), d->rect);
}

CZoPageChannalInfo *CPage::getChannelInfo()
{
    return channels();
}

// Gives one colour plate of the page as 8-bit grey; no counts from 0, red or cyan first. The page
// is rendered with unmasked set, so the plate doesn't depend on which channels are shown just now.
bool CPage::getColorChannelImage(QImageEx &out, int flags, int no)
{
    Q_UNUSED(flags)
    const bool cmyk = isCmykPage();
    if (no < 0 || no >= (cmyk ? 4 : 3))
        return false;
    CPageChannels *state = channels();
    state->unmasked = true;
    const QImage page = renderImage(true, true);
    state->unmasked = false;
    if (page.isNull() || page.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    QImage grey(page.size(), QImage::Format_Grayscale8);
    if (grey.isNull())
        return false;
    const int shift = no == 0 ? 16 : no == 1 ? 8 : 0;
    for (int y = 0; y < page.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(page.constScanLine(y));
        uchar *line = grey.scanLine(y);
        for (int x = 0, w = page.width(); x < w; ++x) {
            const quint32 p = in[x];
            const quint32 a = p >> 24;
            if (cmyk && no == 3) {
                // Black is what all three parts have in common, 255 minus the largest, and the
                // plate holds its inverse: white means no ink. An opaque (200, 100, 50) gives 200,
                // which stands for 55 of black.
                line[x] = uchar(qMax(qMax((p >> 16) & 0xff, (p >> 8) & 0xff), p & 0xff));
                continue;
            }
            const quint32 c = (p >> shift) & 0xff;
            // Undoes the premultiplication with rounding: a part of 64 at alpha 128 gives (64 *
            // 255 + 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero.
            line[x] = a == 255 ? uchar(c) : a == 0 ? 0 : uchar(qMin<quint32>(255, (c * 255 + a / 2) / a));
        }
    }
    out = QImageEx(grey);
    return true;
}

QString CPage::createChannelObject(const QImage &image, const QString &name, int indicate,
                                   const QColor &colour, int value)
{
    CKVRootObject *obj = addChannel(image, name, indicate, colour, value);
    return obj ? obj->getObjectKey() : QString();
}

// Creates the object and gives it to the page, but adds no row. Until a row names it the object
// isn't painted or saved; callers add the row themselves or leave it to channelUpdate().
CKVRootObject *CPage::addChannel(const QImage &image, const QString &name, int indicate,
                                 const QColor &colour, int value)
{
    if (image.isNull() || image.size() != pagePixels(d->rect))
        return nullptr;
    auto *obj = new CChannelObject;
    obj->setPicture(image, d->rect);
    obj->setOptions(name, indicate, colour, value);
    channels()->adopt(obj);
    return obj;
}

void CPage::channelUpdate(CKVRootObject *channel, bool)
{
    CChannelObject *obj = channel ? channels()->object(channel->getObjectKey()) : nullptr;
    if (!obj)
        return;
    // A channel the page holds but no row lists yet (one a loaded file brought)
    // gets its row, hidden and unselected: the channel list shows it, saving
    // keeps it. Part of the load, so neither undoable nor a change of its own.
    QVariantList rows = channelList();
    bool listed = false;
    for (const QVariant &row : qAsConst(rows))
        listed = listed || row.toMap().value(key(K::ObjId)).toString() == obj->getObjectKey();
    if (!listed && rows.size() - 1 < CPageChannels::kMaxChannels) {
        const bool spot = obj->indicate() == 2;
        QVariantMap added{{key(K::Id), obj->getObjectKey()},    {key(K::Name), obj->channelName()},
                          {key(K::Type), spot ? 2 : 3},         {key(K::Show), false},
                          {key(K::Selected), false},            {key(K::ObjId), obj->getObjectKey()},
                          {key(K::Indicate), obj->indicate()},  {key(K::Colour), obj->colour()},
                          {key(K::Transparent), obj->value()}};
        if (spot)
            added.insert(key(K::Density), obj->value());
        rows.append(added);
        // setChannelRows() marks the document as modified, so the earlier state is noted first and
        // put back afterwards.
        const bool modified = d->document && d->document->isModified();
        setChannelRows(rows, CHANNEL_LIST_APPEND_ROW, &added);
        if (d->document && !modified)
            d->document->setModified(false);
    }
    IFramework *framework = GetFramework();
    if (IFrameworkNotify *sink = framework ? framework->getNotify() : nullptr)
        sink->notify(NC_LAYER_ROW, 0, channel, 0);
}

CKVRootObject *CPage::getChannelObject(const QString &handle)
{
    return handle.isEmpty() ? nullptr : channels()->object(handle);
}

void CPage::setChannelObjectVisible(CKVRootObject *channel, bool visible)
{
    auto *obj = channel ? channels()->object(channel->getObjectKey()) : nullptr;
    if (!obj || obj->isShown() == visible)
        return;
    // Changes the object and not its row, so the next sync from the rows overrides it.
    obj->setShown(visible);
    if (d->scene)
        d->scene->update();
}

void CPage::setChannelObjectOptions(CKVRootObject *channel, const QString &name, int indicate,
                                    const QColor &colour, int value)
{
    auto *obj = channel ? channels()->object(channel->getObjectKey()) : nullptr;
    if (!obj)
        return;
    // The row keeps its old values. The overlay needs no reset, as overlayOf() compares colour,
    // indicate and value before reusing it.
    obj->setOptions(name, indicate, colour, value);
    if (d->scene)
        d->scene->update();
}

void CPage::selectChannelObject(CKVRootObject *channel, bool add, int)
{
    if (auto *obj = channel ? channels()->object(channel->getObjectKey()) : nullptr)
        obj->setSelected(add);
}

void CPage::appendChannel(const QVariantMap &row)
{
    const int kind = row.value(key(K::Type)).toInt();
    QVariantList rows = channelList();
    if (!isObjectKind(kind) || rows.size() - 1 >= CPageChannels::kMaxChannels)
        return;
    QImage blank(pagePixels(d->rect), QImage::Format_Grayscale8);
    if (blank.isNull())
        return;
    // Black covers nothing for a spot colour or with Indicate 0, so the new channel starts empty;
    // with Indicate 1 it starts fully covered.
    blank.fill(0);
    CKVRootObject *obj = addChannel(blank, row.value(key(K::Name)).toString(), kind == 2 ? 2 : row.value(key(K::Indicate)).toInt(),
                                    colourOf(row), valueOf(row));
    if (!obj)
        return;
    QVariantMap added = row;
    added.insert(key(K::Name), row.value(key(K::Name)).toString().left(CChannelObject::kMaxNameLength));
    added.insert(key(K::ObjId), obj->getObjectKey());
    added.insert(key(K::Id), obj->getObjectKey());
    // A channel that arrives selected becomes the only selected one. rows is a copy, so the list
    // fetched below as the undo state still has the old selection.
    if (added.value(key(K::Selected)).toBool()) {
        for (QVariant &each : rows) {
            QVariantMap other = each.toMap();
            other.insert(key(K::Selected), false);
            each = other;
        }
    }
    const QVariantList before = channelList();
    rows.append(added);
    pushCommand(new CChannelRowsCommand(this, before, rows, QStringLiteral("IDS_LABEL_ADD_CHANNEL"),
                                        CHANNEL_LIST_APPEND_ROW, added),
                false);
}

// Removes only the rows. The objects stay in m_objects, so the rows kept for undo still name
// objects that exist. Selected composite and colour rows are left in place.
void CPage::deleteSelectedChannels()
{
    const QVariantList before = channelList();
    QVariantList rows;
    bool removed = false;
    bool anySelected = false;
    for (const QVariant &row : before) {
        const QVariantMap map = row.toMap();
        if (isObjectKind(map.value(key(K::Type)).toInt()) && map.value(key(K::Selected)).toBool()) {
            removed = true;
            continue;
        }
        anySelected = anySelected || map.value(key(K::Selected)).toBool();
        rows.append(row);
    }
    if (!removed)
        return;
    if (!anySelected) {
        // Nothing left selected: back to the full colour view.
        for (QVariant &row : rows) {
            QVariantMap map = row.toMap();
            if (map.value(key(K::Type)).toInt() <= 1) {
                map.insert(key(K::Selected), true);
                map.insert(key(K::Show), true);
            }
            row = map;
        }
    }
    pushCommand(new CChannelRowsCommand(this, before, rows, QStringLiteral("IDS_LABEL_DELETE_CHANNEL"),
                                        CHANNEL_LIST_REBUILD, {}),
                false);
}

bool CPage::saveSelectionAsChannel(const QString &name)
{
    const QImage mask = d->selectionObject && d->selectionObject->hasRegion() ? d->selectionObject->mask() : QImage();
    QVariantList rows = channelList();
    if (mask.isNull() || rows.size() - 1 >= CPageChannels::kMaxChannels)
        return false;
    // With "Alpha 1" and "Alpha 2" already listed, the default name becomes "Alpha 3".
    const QString unique = freeName(name.isEmpty() ? QStringLiteral("Alpha 1") : name, rows);
    // The mask serves directly as the channel's picture, white where selected. addChannel()
    // refuses it if its size differs from the page's.
    CKVRootObject *obj = addChannel(mask, unique, 0, QColor(255, 0, 0), 50);
    if (!obj)
        return false;
    const QVariantMap added{{key(K::Id), obj->getObjectKey()},  {key(K::Name), unique.left(CChannelObject::kMaxNameLength)},
                            {key(K::Type), 3},                  {key(K::Show), false},
                            {key(K::Selected), false},          {key(K::ObjId), obj->getObjectKey()},
                            {key(K::Indicate), 0},              {key(K::Colour), QColor(255, 0, 0)},
                            {key(K::Transparent), 50}};
    const QVariantList before = rows;
    rows.append(added);
    pushCommand(new CChannelRowsCommand(this, before, rows, QStringLiteral("IDS_LABEL_SELECTION_TO_CHANNEL"),
                                        CHANNEL_LIST_APPEND_ROW, added),
                false);
    return true;
}

int CPage::loadableChannelCount()
{
    int count = 0;
    for (const QVariant &row : channelList()) {
        const QVariantMap map = row.toMap();
        if (!map.value(key(K::Selected)).toBool())
            continue;
        // Colour and composite rows can always be rendered, while an object row counts only if its
        // object exists.
        if (!isObjectKind(map.value(key(K::Type)).toInt()) || getChannelObject(map.value(key(K::ObjId)).toString()))
            ++count;
    }
    return count;
}

// Picks one grey picture from the selected rows and makes it the selection. The first selected
// channel object with a picture wins over any colour row; failing that, the first selected
// composite or colour row is rendered.
bool CPage::loadChannelAsSelection()
{
    const QVariantList rows = channelList();
    QImage grey;
    int colourRow = -1;
    for (int i = 0; i < rows.size() && grey.isNull(); ++i) {
        const QVariantMap map = rows.at(i).toMap();
        if (!map.value(key(K::Selected)).toBool())
            continue;
        const int kind = map.value(key(K::Type)).toInt();
        if (isObjectKind(kind)) {
            if (auto *obj = channels()->object(map.value(key(K::ObjId)).toString()))
                grey = obj->picture();
        } else if (kind == 1 && colourRow < 0) {
            colourRow = i;
        } else if (kind == 0 && colourRow < 0) {
            colourRow = 0;
        }
    }
    if (grey.isNull() && colourRow > 0) {
        QImageEx plate;
        // Row 0 is the composite, so the plate number is one less than the row: magenta in row 2
        // is plate 1.
        if (getColorChannelImage(plate, 0, colourRow - 1))
            grey = plate;
    } else if (grey.isNull() && colourRow == 0) {
        CPageChannels *state = channels();
        state->unmasked = true;
        // The composite as a selection is the brightness of the whole page, rendered without the
        // channel view.
        grey = renderImage(true, true).convertToFormat(QImage::Format_Grayscale8);
        state->unmasked = false;
    }
    if (grey.isNull() || grey.size() != pagePixels(d->rect))
        return false;
    onSelectionToolWithoutSelection();
    // The selection object is looked at only after the call above, and its mask is read below as
    // the state before the change.
    if (!d->selectionObject)
        return false;
    bool any = false;
    for (int y = 0; y < grey.height() && !any; ++y) {
        const uchar *line = grey.constScanLine(y);
        for (int x = 0; x < grey.width() && !any; ++x)
            any = line[x] != 0;
    }
    // An entirely black channel selects nothing and is passed as a null image instead of a mask
    // full of zeros.
    pushCommand(new CChannelSelectionCommand(this, d->selectionObject->mask(), any ? grey : QImage()), false);
    return true;
}

void CPage::commitChannelList(const QVariantList &rows, const QString &, bool undo, bool,
                              const QString &undoKey)
{
    // A list without its composite row, or longer than a page holds, is refused.
    if (rows.isEmpty() || kindOf(rows.first()) != 0 || rows.size() - 1 > CPageChannels::kMaxChannels)
        return;
    // Without undo the rows take effect at once and no step is recorded; otherwise the current
    // rows go into the command as the state to return to.
    if (!undo) {
        setChannelRows(rows, CHANNEL_LIST_REBUILD, nullptr);
        return;
    }
    pushCommand(new CChannelRowsCommand(this, channelList(), rows, undoKey, CHANNEL_LIST_REBUILD, {}), false);
}

// Paints the spot colours into one transparent picture, in row order, and replaces their rows with
// an image object on the page. Everything that can fail comes before the macro, so a false return
// leaves the rows and the undo stack as they were.
bool CPage::mergeSpotChannels()
{
    const QVariantList before = channelList();
    QImage ink(pagePixels(d->rect), QImage::Format_ARGB32_Premultiplied);
    if (ink.isNull())
        return false;
    ink.fill(Qt::transparent);
    QVariantList rows;
    bool merged = false;
    {
        QPainter painter(&ink);
        for (const QVariant &row : before) {
            const QVariantMap map = row.toMap();
            CChannelObject *obj = map.value(key(K::Type)).toInt() == 2
                ? channels()->object(map.value(key(K::ObjId)).toString())
                : nullptr;
            // Rows that aren't spot colours, or whose object is missing, stay in the list.
            if (!obj) {
                rows.append(row);
                continue;
            }
            // White is full ink; the density scales it.
            const QImage grey = obj->picture();
            QImage layer(grey.size(), QImage::Format_ARGB32_Premultiplied);
            const QRgb c = obj->colour().rgb();
            for (int y = 0; y < grey.height(); ++y) {
                const uchar *in = grey.constScanLine(y);
                auto *line = reinterpret_cast<QRgb *>(layer.scanLine(y));
                for (int x = 0; x < grey.width(); ++x) {
                    // At a density of 50, white gives alpha 255 * 50 / 100 = 127, the same
                    // arithmetic as overlayOf(), so the merged ink matches what the view showed.
                    const int a = in[x] * obj->value() / 100;
                    line[x] = qRgba(qRed(c) * a / 255, qGreen(c) * a / 255, qBlue(c) * a / 255, a);
                }
            }
            painter.drawImage(0, 0, layer);
            merged = true;
        }
    }
    // The painter's block has ended by now, so drawing on ink is finished before the image is
    // handed on.
    if (!merged)
        return false;
    IFramework *framework = GetFramework();
    CKVRootObject *picture = framework ? framework->createImageObject(OT_IMAGE, ink, -1, true, this) : nullptr;
    if (!picture)
        return false;
    // One step: the merged picture and the rows without the spot colours.
    d->stack->beginMacro(QStringLiteral("IDS_LABEL_MERGE_SPOT_COLOR_CHANNEL"));
    addObject(picture, d->rect.topLeft(), true, false);
    // The spot rows are gone, so the composite and the colours are shown and selected again to
    // bring the merged picture into view.
    for (QVariant &row : rows) {
        QVariantMap map = row.toMap();
        if (map.value(key(K::Type)).toInt() <= 1) {
            map.insert(key(K::Selected), true);
            map.insert(key(K::Show), true);
        }
        row = map;
    }
    pushCommand(new CChannelRowsCommand(this, before, rows, QStringLiteral("IDS_LABEL_MERGE_SPOT_COLOR_CHANNEL"),
                                        CHANNEL_LIST_REBUILD, {}),
                false);
    d->stack->endMacro();
    return true;
}
