/*
 * Applies and reverts changes to the page's size or crop through the host. The numbers travel as a
 * byte record that undo and redo decode afresh on each run; an unreadable record or a null host
 * makes both do nothing. Redo recomputes the slices from the record, whereas undo puts back the
 * bytes saved beforehand. The SVG object's geometry comes last in both directions, after the page
 * has its new measures.
 */
#include "canvas/commands/PageAdjustCommand.h"

#include "canvas/commands/CanvasAdjustHost.h"

#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QDataStream>

namespace {

// Saves (1) or restores (0) the selection object's state through its stream.
constexpr int kSelectionState = 249;

} // namespace

QByteArray PageAdjustRecord::toBytes() const
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The order here must match fromBytes exactly, as the stream carries no field names. At the
    // default precision the record takes 56 bytes: ten integers of 4 and two doubles of 8.
    out << xOffset << yOffset << xScale << yScale << newWidth << newHeight << oldWidth << oldHeight << newResolution
        << oldResolution << referenceWidth << referenceHeight;
    return bytes;
}

bool PageAdjustRecord::fromBytes(const QByteArray &bytes, PageAdjustRecord &out)
{
    QDataStream in(bytes);
    // Decoding into a local leaves the caller's record untouched when the bytes run short.
    PageAdjustRecord record;
    in >> record.xOffset >> record.yOffset >> record.xScale >> record.yScale >> record.newWidth >> record.newHeight
        >> record.oldWidth >> record.oldHeight >> record.newResolution >> record.oldResolution
        >> record.referenceWidth >> record.referenceHeight;
    if (in.status() != QDataStream::Ok)
        return false;
    out = record;
    return true;
}

CPageAdjustCommand::CPageAdjustCommand(ICanvasAdjustHost *host, int kind, const QByteArray &record,
                                       const QByteArray &slices, QUndoCommand *parent,
                                       const PageAdjustObjectGeometry *geometry)
    : CWbUndoCmd(parent)
    , m_host(host)
    , m_kind(kind)
    , m_record(record)
    , m_slices(slices)
{
    // The page is fixed at construction, so the selection and the SVG object are later looked up
    // there even if another page has become current.
    m_page = host ? host->currentPage() : nullptr;
    switch (kind) {
    case ImageSize:
        setText(QStringLiteral("IDS_IMAGE_ADJUST_IMAGE_SIZE"));
        break;
    case CanvasSize:
        setText(QStringLiteral("IDS_IMAGE_ADJUST_CANVAS_SIZE"));
        break;
    case CanvasCrop:
        setText(QStringLiteral("IDS_IMAGE_CUT_CANVAS"));
        break;
    default:
        break;
    }
    // Saved here because pushing runs redo at once; any later and the state would be that of the
    // cropped page.
    if (kind == CanvasCrop && m_page) {
        if (CKVRootObject *selection = m_page->getSelectionObject()) {
            QDataStream out(&m_selection, QIODevice::WriteOnly);
            selection->setActionProperty(kSelectionState, &out, 1);
        }
    }
    // The values are copied, so the caller's struct need only live through this call. A null
    // object gives an empty key.
    if (geometry) {
        m_hasGeometry = true;
        m_geometryKey = geometry->object ? geometry->object->getObjectKey() : QString();
        m_size = geometry->size;
        m_centre = geometry->centre;
        m_halfSize = geometry->halfSize;
    }
}

CPageAdjustCommand::~CPageAdjustCommand() = default;

void CPageAdjustCommand::redo()
{
    PageAdjustRecord r;
    if (!m_host || !PageAdjustRecord::fromBytes(m_record, r))
        return;
    switch (m_kind) {
    case ImageSize:
        m_host->adjustPageSize(r.oldWidth, r.oldHeight, r.newWidth, r.newHeight, r.oldResolution, r.newResolution);
        m_host->adjustSliceObject(r.newWidth, r.newHeight);
        m_host->adjustSlicesToCanvas(true, QRect(0, 0, r.newWidth, r.newHeight));
        break;
    case CanvasSize:
        m_host->adjustCanvasPosAndSizeImpl(r.xOffset, r.yOffset, r.xScale, r.yScale, r.newWidth, r.newHeight);
        m_host->adjustSliceObject(r.oldWidth, r.oldHeight);
        // The rectangle is the new canvas at the negated offset: offsets of 50 and 20 with a new
        // size of 900 x 640 give (-50, -20, 900, 640).
        m_host->adjustSlicesToCanvas(true, QRect(-r.xOffset, -r.yOffset, r.newWidth, r.newHeight));
        break;
    case CanvasCrop:
        // Scaling from the reference size to the old size precedes the cut, whose offsets are
        // passed on after it. Undo runs these two steps in the opposite order.
        m_host->doCutCanvasScale(r.referenceWidth, r.referenceHeight, r.oldWidth, r.oldHeight);
        m_host->adjustSliceObject(r.oldWidth, r.oldHeight);
        m_host->doCutCanvasImpl(r.xOffset, r.yOffset, r.xScale, r.yScale, r.newWidth, r.newHeight);
        m_host->adjustSlicesToCanvas(true, QRect(-r.xOffset, -r.yOffset, r.newWidth, r.newHeight));
        break;
    default:
        break;
    }
    applyGeometry(true);
}

void CPageAdjustCommand::undo()
{
    PageAdjustRecord r;
    if (!m_host || !PageAdjustRecord::fromBytes(m_record, r))
        return;
    switch (m_kind) {
    case ImageSize:
        m_host->adjustPageSize(r.newWidth, r.newHeight, r.oldWidth, r.oldHeight, r.newResolution, r.oldResolution);
        m_host->restoreSliceObject(m_slices);
        break;
    case CanvasSize:
        // Offsets change sign and scales become reciprocals, so 0.5 is undone by 2.0. Both scales
        // must therefore be nonzero.
        m_host->adjustCanvasPosAndSizeImpl(-r.xOffset, -r.yOffset, 1.0 / r.xScale, 1.0 / r.yScale, r.oldWidth,
                                           r.oldHeight);
        m_host->restoreSliceObject(m_slices);
        break;
    case CanvasCrop:
        m_host->doCutCanvasImpl(-r.xOffset, -r.yOffset, r.xScale, r.yScale, r.oldWidth, r.oldHeight);
        m_host->doCutCanvasScale(r.oldWidth, r.oldHeight, r.referenceWidth, r.referenceHeight);
        m_host->restoreSliceObject(m_slices);
        if (CKVRootObject *selection = m_page ? m_page->getSelectionObject() : nullptr) {
            // A new stream on each undo starts at the first byte, so the same saved state can be
            // restored repeatedly.
            QDataStream in(m_selection);
            selection->setActionProperty(kSelectionState, &in, 0);
        }
        break;
    default:
        break;
    }
    applyGeometry(false);
}

void CPageAdjustCommand::applyGeometry(bool redo)
{
    if (!m_hasGeometry)
        return;
    // An object that is gone is passed to the host as null, not skipped. m_host needs no test,
    // since both callers return early without one.
    CKVRootObject *obj = m_page && !m_geometryKey.isEmpty() ? m_page->findObjectByKey(m_geometryKey) : nullptr;
    m_host->setSvgObjectGeometry(obj, redo, m_size, m_centre, m_halfSize);
}
