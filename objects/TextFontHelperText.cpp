// CTextFontHelper: the text commands (numbered special properties) and the
// conversion of a text into an SVG shape.

#include "objects/TextFontHelper.h"

#include "objects/commands/TextParamStep.h"

#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>
#include <framework/PsdTextLayerData.h>
#include <framework/UndoRedo.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsItem>
#include <QPainter>
#include <QSvgGenerator>
#include <QTransform>
#include <QLoggingCategory>
#include <QtEndian>

Q_LOGGING_CATEGORY(lcTextHelper, "vmc.objects.text")

namespace {

// Accepts null, so the commands below need no null check of their own before they use the object.
bool isText(CKVRootObject *obj)
{
    return obj && obj->GetType() == OT_TEXT;
}

// Sends a command whose payload `write` puts on the stream.
template<typename Write>
void sendCommand(CKVRootObject *obj, int id, Write write)
{
    // Writing leaves the buffer's position at the end, and the object reads from the same stream;
    // without the seek back to 0 it would find no payload. The buffer lives only for this call.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    write(stream);
    buffer.seek(0);
    obj->SetSpecialProperty(id, stream, false);
}

// Asks a question: the answer is read from the start of the same buffer.
// `answered` is what the object returned.
QByteArray ask(CKVRootObject *obj, int id, bool &answered)
{
    // The object writes into an empty buffer. If it writes nothing, the returned bytes are empty
    // and the caller's first read sets the stream's status to an error, which callers use to
    // detect a missing answer.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream stream(&buffer);
    answered = obj->GetSpecialProperty(id, stream);
    buffer.close();
    return bytes;
}

// The page's replacement flag for the geometry (size, rotation, position).
constexpr int kReplaceGeometry = 0x1;
// Families a text may list in its answer.
constexpr int kMaxMissingFamilies = 1000;

} // namespace

CKVRootObject *CTextFontHelper::currentObject()
{
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->currentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return nullptr;
    // With two or more objects selected the answer is null, so a command without an object never
    // picks one of several.
    const QList<CKVRootObject *> selected = page->selectedObjects();
    return selected.size() == 1 ? selected.first() : nullptr;
}

CKVRootObject *CTextFontHelper::createTextObjectFromPsdLayer(const PsdTextLayerData &data)
{
    if (data.attributes.isEmpty())
        return nullptr;
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->currentDocument() : nullptr;
    IKvPage *page = document ? document->getPage(document->getCurrentPageIndex()) : nullptr;
    if (!page)
        return nullptr;
    CKVRootObject *obj = framework->createObject(OT_TEXT, 0, true);
    if (!obj)
        return nullptr;
    // Until the page has accepted the object it belongs to this method, which must release it when
    // adding fails.
    if (!page->addObject(obj, QPointF(0, 0), false, true)) {
        obj->Release();
        return nullptr;
    }
    const QTransform &t = data.transform;
    // The picture travels as a bare pointer, and ownership does not change hands here. It has to
    // be set before the command is sent, so that the object can find it while handling
    // SP_TEXT_PSD.
    obj->setTempValue(QStringLiteral("temp_img_data"), QVariant::fromValue(static_cast<void *>(data.image)));
    // The values carry no names, so their order and types are the format: a change here needs the
    // same change where the object reads them. The eight rectangle edges follow only when boxText
    // is true, and that flag is written second, so a reader knows whether to expect them.
    sendCommand(obj, SP_TEXT_PSD, [&](QDataStream &stream) {
        stream << data.attributes << data.boxText << data.orientation << data.textRect.width()
               << data.textRect.height() << data.left << data.top << t.m11() << t.m12() << t.m21() << t.m22()
               << t.dx() << t.dy() << data.warpStyle << data.warpOrientation << data.warpHorizontal
               << data.warpVertical << data.warpValue;
        if (data.boxText) {
            stream << data.boundsRect.left() << data.boundsRect.top() << data.boundsRect.right()
                   << data.boundsRect.bottom() << data.boxRect.left() << data.boxRect.top() << data.boxRect.right()
                   << data.boxRect.bottom();
        }
    });
    // Cleared at once, so the object keeps no pointer to a picture that the caller may free after
    // this call.
    obj->setTempValue(QStringLiteral("temp_img_data"), QVariant());
    return obj;
}

void CTextFontHelper::setMissingFontHandler(std::function<void(const QStringList &, const QVariantMap &)> handler)
{
    m_missingFontHandler = std::move(handler);
}

bool CTextFontHelper::applyTextParam(const QVariantMap &params, const QString &action, CKVRootObject *obj)
{
    if (!obj)
        obj = currentObject();
    // An object that is not a text counts as nothing to do, not as a refusal, hence true.
    if (!isText(obj))
        return true;
    if (action == QLatin1String("startview")) {
        obj->SetSpecialProperty(SP_TEXT_114, QByteArray(), false);
        return true;
    }
    if (action == QLatin1String("cancel")) {
        obj->SetSpecialProperty(SP_TEXT_115, QByteArray(), false);
        return true;
    }
    if (params.isEmpty())
        return true;
    const bool final = action == QLatin1String("confirm");
    // The check runs before any attribute is set, so a refused edit leaves the attributes alone;
    // "startview" and "cancel" have returned before it. Parameters that name a font_family pass
    // even when fonts are missing. The handler receives the refused parameters along with the
    // missing families.
    if (!params.contains(QStringLiteral("font_family"))) {
        const QStringList missing = getTextFontFamilies(obj);
        if (!missing.isEmpty()) {
            if (m_missingFontHandler)
                m_missingFontHandler(missing, params);
            return false;
        }
    }
    // Any action other than "confirm" is a preview: the attributes are set directly and no undo
    // step is made.
    if (!final) {
        obj->setAllAttributes(params, false);
        return true;
    }
    // A confirmed change is one step the user can undo, back to the state the
    // edit began from ("startview") or, without one, to the state before it.
    obj->SetSpecialProperty(SP_TEXT_115, QByteArray(), false);
    // Read only after SP_TEXT_115, the command "cancel" sends as well, has dropped the previews. A
    // value that was 12 at "startview", was previewed as 14 and is confirmed as 16 is thus
    // recorded as 12 to 16; reading earlier would record 14 as the old value.
    QVariantMap current;
    obj->getAllAttributes(current);
    QVariantMap before;
    // Only keys that the object reports and the edit changes are kept, so an undo leaves the other
    // attributes untouched.
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        if (current.contains(it.key()))
            before.insert(it.key(), current.value(it.key()));
    }
    // When the object takes none of the parameters there is nothing to undo; the edit still was
    // not refused, so the result stays true.
    if (!obj->setAllAttributes(params, true))
        return true;
    IKvPage *page = obj->getBelongPage();
    CUndoRedo *undo = CUndoRedo::GetInstance();
    // The new values stay set in these cases, but no step is recorded: without a page or old
    // values there is nothing to go back to, and a running undo or redo must not add steps of its
    // own.
    if (!page || before.isEmpty() || undo->isUndoRedoRunning())
        return true;
    // On the page's own stack, which lives as long as the page the step names.
    auto *step = new TextParamStep(page, obj->getObjectKey(), before, params);
    // Exactly one of the two pushes happens. The page's stack is used directly when it exists and
    // CUndoRedo is working on a different one; otherwise the step goes through CUndoRedo. The step
    // holds the object's key, not its pointer.
    if (page->undoStack() && undo->stack() != page->undoStack())
        page->undoStack()->push(step);
    else
        undo->push(step);
    return true;
}

void CTextFontHelper::endTextEdit(CKVRootObject *obj)
{
    if (!obj)
        obj = currentObject();
    if (isText(obj))
        obj->SetSpecialProperty(SP_TEXT_END_EDIT, QByteArray(), false);
}

void CTextFontHelper::insertWritingMaterial(CKVRootObject *obj, const QString &text)
{
    // No fall-back to the current object here: a null obj fails isText and nothing is sent.
    // setTextScale, replaceTextFont, setTextNumberMark and setTextWarp behave the same way.
    if (isText(obj))
        sendCommand(obj, SP_TEXT_109, [&](QDataStream &stream) { stream << text; });
}

void CTextFontHelper::setTextScale(CKVRootObject *obj, int mode, double horizontal, double vertical)
{
    if (!isText(obj))
        return;
    // The cast fixes the width of the number on the stream at four bytes, whatever the size of
    // int. The signal follows the command, so listeners hear of the scale after the object has
    // been given it.
    sendCommand(obj, SP_TEXT_110, [&](QDataStream &stream) { stream << qint32(mode) << horizontal << vertical; });
    emit textScaled(obj->getObjectKey(), mode, horizontal, vertical);
}

QStringList CTextFontHelper::getTextFontFamilies(CKVRootObject *obj) const
{
    if (!isText(obj))
        return {};
    bool answered = false;
    const QByteArray bytes = ask(obj, SP_TEXT_MISSING_FONTS, answered);
    QDataStream in(bytes);
    qint32 count = 0;
    in >> count;
    // An object that wrote nothing fails the read of the count, so no answer and a count of zero
    // both end as an empty list, which applyTextParam takes as no font missing.
    if (in.status() != QDataStream::Ok || count <= 0)
        return {};
    QStringList families;
    // The count comes from the stream, so the loop is bounded twice: by the cap and by the
    // stream's status. If 5 families are announced and only 3 can be read, those 3 are returned.
    for (qint32 i = 0; i < count && i < kMaxMissingFamilies; ++i) {
        QString family;
        in >> family;
        if (in.status() != QDataStream::Ok)
            break;
        families.append(family);
    }
    return families;
}

void CTextFontHelper::replaceTextFont(CKVRootObject *obj, const QString &oldFamily, const QString &newFamily,
                                      const QString &action)
{
    if (isText(obj))
        sendCommand(obj, SP_TEXT_112,
                    [&](QDataStream &stream) { stream << oldFamily << newFamily << action; });
}

void CTextFontHelper::setTextNumberMark(CKVRootObject *obj, bool show, const QString &label)
{
    if (!isText(obj))
        return;
    sendCommand(obj, SP_TEXT_113, [&](QDataStream &stream) {
        stream << show;
        // The label is on the stream only when show is true; a reader has to test the flag before
        // it reads on.
        if (show)
            stream << label;
    });
}

void CTextFontHelper::setTextWarp(CKVRootObject *obj, int style, double warp, double sh, double sv,
                                  int orientation, bool confirm)
{
    // A text that is being edited (state 0) is not warped; the call then does nothing.
    if (!isText(obj) || queryTextState(0, obj))
        return;
    sendCommand(obj, SP_TEXT_118, [&](QDataStream &stream) {
        stream << qint32(style) << warp << sh << sv << qint32(orientation) << confirm;
    });
}

void CTextFontHelper::getTextScale(CKVRootObject *obj, bool &horizontal, double &xScale, double &yScale) const
{
    if (!obj)
        obj = currentObject();
    if (!isText(obj))
        return;
    bool answered = false;
    const QByteArray bytes = ask(obj, SP_TEXT_ORIENTATION, answered);
    // The outputs are assigned only after the whole answer has been read, so a refusal or a short
    // answer cannot leave them half changed.
    if (!answered)
        return;
    QDataStream in(bytes);
    qint32 flag = 0;
    double xx = 1.0;
    double yy = 1.0;
    in >> flag >> xx >> yy;
    if (in.status() != QDataStream::Ok)
        return;
    // Only a flag of exactly 1 means horizontal; any other value counts as not horizontal.
    horizontal = flag == 1;
    xScale = xx;
    yScale = yy;
}

// Works in three stages: it collects outline and colour from the text, paints them into a
// temporary SVG file, then loads that file as a new object and swaps it for the text. The undo
// group opens only for the last stage, so an earlier failure leaves no undo step and keeps the
// text on its page. After a success obj has been removed from the page, and callers should go on
// with the returned shape.
CKVRootObject *CTextFontHelper::textToShape(CKVRootObject *obj)
{
    if (!isText(obj))
        return nullptr;
    QVariantMap attributes;
    obj->getAllAttributes(attributes);
    if (attributes.value(QStringLiteral("not_found_font")).toBool())
        return nullptr;
    // Sent before getClientPath, so the outline is taken after the object has handled it.
    if (attributes.value(QStringLiteral("current_status")).toBool())
        obj->SetSpecialProperty(SP_TEXT_120, QByteArray(), false);
    QPainterPath outline = obj->getClientPath();

    bool answered = false;
    const QByteArray colourBytes = ask(obj, SP_TEXT_FILL_COLOR, answered);
    QDataStream colourIn(colourBytes);
    qint32 hasColour = 0;
    qint32 red = 0, green = 0, blue = 0, alpha = 255;
    colourIn >> hasColour >> red >> green >> blue >> alpha;
    // A text that reports no fill colour, or answers too briefly, is not converted, since the
    // outline is painted with this one colour.
    if (colourIn.status() != QDataStream::Ok || hasColour == 0)
        return nullptr;
    // QColor turns invalid when a component lies outside 0 to 255, so each one is clamped first.
    const QColor colour(qBound(0, int(red), 255), qBound(0, int(green), 255), qBound(0, int(blue), 255),
                        qBound(0, int(alpha), 255));
    QGraphicsItem *item = obj->GetGraphicsItemPtr();
    if (outline.isEmpty() || !item)
        return nullptr;

    const QRectF bounds = outline.boundingRect();
    const QRectF sceneRect = item->mapRectToScene(bounds);
    const QSize size = sceneRect.size().toSize();
    // toSize rounds, so a side below half a unit becomes 0 and the text is refused: 120 by 0.4
    // gives 120 by 0, which is empty.
    if (size.isEmpty())
        return nullptr;
    // The outline turned about its own centre by the item's rotation, then
    // moved so the scene rectangle's corner is the drawing's origin.
    QTransform turn;
    // QTransform applies the last call to the points first: the centre moves to the origin, the
    // outline turns there, then it moves back. Swapping the two translations would turn it about a
    // different point.
    turn.translate(bounds.center().x(), bounds.center().y());
    turn.rotate(item->rotation());
    turn.translate(-bounds.center().x(), -bounds.center().y());
    outline = turn.map(outline);
    const QRectF turned = outline.boundingRect();
    // Centres the turned outline in the drawing. With a size of 200 by 100 and a turned centre at
    // (130, 70), it moves by (-30, -20) and its centre lands on (100, 50).
    outline.translate(QPointF(size.width(), size.height()) / 2 - turned.center());

    qint64 now = QDateTime::currentMSecsSinceEpoch();
    // The digest serves only as a file name, made from the current time in milliseconds. The fixed
    // byte order gives the same name for the same time on every platform.
    const qint64 littleEndian = qToLittleEndian(now);
    const QByteArray digest =
        QCryptographicHash::hash(QByteArray(reinterpret_cast<const char *>(&littleEndian), sizeof littleEndian),
                                 QCryptographicHash::Md5)
            .toHex();
    const QString path = CKVAppSetting::GetInstance()->getTempCachePath(false) + QLatin1Char('/')
                         + QString::fromLatin1(digest);
    {
        // Size and view box are equal, so one unit of the outline is one unit of the drawing. The
        // block ends the life of painter and generator before the file is checked and loaded.
        QSvgGenerator generator;
        generator.setFileName(path);
        generator.setResolution(96);
        generator.setSize(size);
        generator.setViewBox(QRect(0, 0, size.width(), size.height()));
        QPainter painter;
        if (painter.begin(&generator)) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(outline, QBrush(colour));
            painter.end();
        }
    }
    // A painter that could not begin is not reported above; it shows here as a missing or empty
    // file.
    if (!QFileInfo::exists(path) || QFileInfo(path).size() == 0) {
        qCWarning(lcTextHelper) << "text to shape: the outline could not be written to" << path;
        return nullptr;
    }
    IFramework *framework = GetFramework();
    IDocument *document = framework ? framework->currentDocument() : nullptr;
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    if (!page)
        return nullptr;

    // Adding the shape and removing the text must undo together, so both happen inside one group.
    // Every way out from here on has to call endUndoGroup, or later steps would join this group.
    framework->beginUndoGroup(CKVTranslator::GetInstance()->getString(QStringLiteral("IDS_TEXT_TO_SHAPE"), QString()));
    CKVRootObject *shape = framework->createObject(OT_SVG, -1, true, nullptr);
    if (shape)
        shape->SetSubType(OT_SVG_SHAPE);
    // No page owns the shape yet, so a failed load releases it here, after the group has been
    // closed.
    if (!shape || !shape->loadFromFile(path)) {
        framework->endUndoGroup();
        if (shape)
            shape->Release();
        qCWarning(lcTextHelper) << "text to shape: the outline could not be loaded from" << path;
        return nullptr;
    }
    // Everything but the geometry passes to the shape: the text's size and
    // rotation would squeeze and turn an outline that is turned already.
    page->replaceObject(shape, obj, 0xFFFF & ~kReplaceGeometry);
    // The mask above is 0xFFFE, every flag but the geometry one. The text's properties are copied
    // before the shape joins the page and while the text is still there to copy from, so the text
    // is removed last.
    page->addObject(shape, sceneRect.topLeft(), true, true);
    // The drawing's size was rounded, so the corner alone could shift the shape slightly; setting
    // the centre keeps it on the centre of the text's scene rectangle.
    shape->setCenterPos(sceneRect.center(), shape->getSize());
    page->removeObject(obj, true);
    // The shape is returned unselected; selecting it is left to the caller.
    page->clearSelection();
    framework->endUndoGroup();
    return shape;
}
