// The slice object's changes: adding with splitting, deleting with merging,
// and the undoable commands that carry them (each stores the user slices as
// they were; its undo puts them back and rebuilds the automatic slices).

#include "slicing/ZoSliceObj.h"

#include "slicing/SliceHost.h"
#include "slicing/commands/SliceCommand.h"
#include "util/KVLog.h"

#include <framework/UndoRedo.h>

#include <QDataStream>

namespace {

// Stores the four inclusive edges, 16 bytes in all, in the order commandReadRect expects.
void commandWriteRect(QDataStream &stream, const QRect &r)
{
    stream << qint32(r.left()) << qint32(r.top()) << qint32(r.right()) << qint32(r.bottom());
}

// Fills r only when all four edges were read and lie within 16777216 of zero. Otherwise r stays
// untouched and the redo steps give up before changing a slice.
bool commandReadRect(QDataStream &stream, QRect &r)
{
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    stream >> left >> top >> right >> bottom;
    if (stream.status() != QDataStream::Ok)
        return false;
    // Far beyond any page: such a rectangle is refused, never computed with.
    constexpr qint32 limit = 1 << 24;
    for (qint32 v : {left, top, right, bottom}) {
        if (v < -limit || v > limit)
            return false;
    }
    r = QRect(QPoint(left, top), QPoint(right, bottom));
    return true;
}

// Any nonzero byte reads as true. The flag is assigned even when the read fails, so callers have
// to test the return value.
bool commandReadFlag(QDataStream &stream, bool &flag)
{
    quint8 value = 0;
    stream >> value;
    flag = value != 0;
    return stream.status() == QDataStream::Ok;
}

CSliceItem commandUserSlice(const QRect &r)
{
    CSliceItem item;
    item.rcSlice = r;
    item.type = CSliceItem::USER_SLICE;
    item.index = -1;
    return item;
}

} // namespace

// Makes room for r by cutting it out of the user slices it meets; slices wholly inside r vanish.
// The automatic slices are not recomputed here, so callers follow up with rebuild.
void CZoSliceObj::addUserSlice(const QRect &r, bool bSelect)
{
    bool pieces = false;
    // Runs backwards because removeAt shifts only items already visited, and the pieces land
    // behind i. They need no visit, as none of them overlaps r.
    for (int i = m_listUserSlice.size() - 1; i >= 0; --i) {
        const QRect S = m_listUserSlice.at(i).rcSlice;
        if (!S.intersects(r))
            continue;
        m_listUserSlice.removeAt(i);
        if (r.contains(S))
            continue;
        const QRect I = S & r;
        // The strip above takes the full width of S, the side parts run from the top of the
        // overlap to the bottom of S, and the last part fills the space between them. For S at
        // 0..99 both ways and r at x 30..59, y 40..69: rows 0..39 in full, then columns 0..29 and
        // 60..99 over rows 40..99, then columns 30..59 over rows 70..99.
        const QRect parts[] = {
            QRect(S.topLeft(), QPoint(S.right(), I.top() - 1)),
            QRect(QPoint(S.left(), I.top()), QPoint(I.left() - 1, S.bottom())),
            QRect(QPoint(I.right() + 1, I.top()), S.bottomRight()),
            QRect(QPoint(I.left(), I.bottom() + 1), QPoint(I.right(), S.bottom())),
        };
        for (const QRect &part : parts) {
            // Where r reaches an edge of S, the part on that side has no width or height.
            // One-pixel slivers are dropped too.
            if (part.width() >= 2 && part.height() >= 2) {
                m_listUserSlice.append(commandUserSlice(part));
                pieces = true;
            }
        }
    }
    if (bSelect)
        setAllSelected(false);
    CSliceItem added = commandUserSlice(r);
    added.bSelect = bSelect;
    // Remembered so that deleting this slice later can try to close the cut through
    // mergeSplitSlices.
    added.bSplit = pieces;
    m_listUserSlice.append(added);
}

// The stream has to stand at the saved user block. Reading into a local list first is what keeps
// the current slices intact when the data cannot be read.
void CZoSliceObj::takeUserBlock(QDataStream &stream)
{
    SliceList stored;
    if (!readSliceBlock(stream, stored)) {
        writeLog(QStringLiteral("slice undo data is damaged: the slices stay as they are"));
        return;
    }
    m_listUserSlice = stored;
    m_listAllSlice.clear();
    // The automatic slices have to be in the full list before numbering, which runs over user and
    // automatic slices alike.
    computeAutoSlices();
    numberSlices();
    if (ISliceHost *h = host()) {
        h->sliceSelectChanged();
        h->hasCutSliceChanged();
    }
    repaint();
}

// Lays the data out as lead, saved user slices, trail. A redo step reads from the start, while the
// undo jumps over the lead to the saved slices. For an added slice the lead is 17 bytes: 16 for
// the rectangle and 1 for the flag. The steps capture this object, so it has to outlive the
// command.
void CZoSliceObj::pushCommand(const QString &text, const std::function<void(QDataStream &)> &writeLead,
                              const std::function<void(QDataStream &)> &redoStep,
                              const std::function<void(QDataStream &)> &writeTrail)
{
    // The undo reads past the command's leading fields: their size is the
    // size written here, whatever they hold.
    QByteArray lead;
    {
        QDataStream out(&lead, QIODevice::WriteOnly);
        if (writeLead)
            writeLead(out);
    }
    const int leadBytes = lead.size();
    auto undoStep = [this, leadBytes](QDataStream &in) {
        if (in.skipRawData(leadBytes) != leadBytes)
            return;
        takeUserBlock(in);
    };
    auto *command = new CSliceCommand(redoStep, undoStep, text);
    {
        // Filled before the command runs, because the redo step changes the very list saved here.
        // The lead is written raw, without a length prefix, so that it takes up exactly leadBytes.
        QDataStream out(&command->data(), QIODevice::WriteOnly);
        out.writeRawData(lead.constData(), lead.size());
        writeSliceBlock(out, m_listUserSlice);
        if (writeTrail)
            writeTrail(out);
    }
    // With a stack, the command is handed over and not deleted here. Without one it runs once and
    // is destroyed, so that change cannot be undone.
    if (CUndoRedo *stack = undoStack()) {
        stack->push(command);
    } else {
        command->redo();
        delete command;
    }
}

// The checks come before pushCommand so that a request with nothing to do leaves no entry in the
// undo history.
void CZoSliceObj::adjustCurSelectSlice(QRect rect)
{
    if (rect.isEmpty())
        return;
    // Without a selected user slice there is nothing to replace.
    const CSliceItem selected = getCurSelectSlice();
    if (selected.rcSlice.isNull() || !selected.isUser())
        return;
    pushCommand(
        QStringLiteral("IDS_ADJUST_SLICES"), [rect](QDataStream &out) { commandWriteRect(out, rect); },
        [this](QDataStream &in) {
            QRect r;
            if (!commandReadRect(in, r))
                return;
            // The selection is looked up again at each redo; the data holds only the new
            // rectangle.
            int position = -1;
            for (int i = 0; i < m_listUserSlice.size() && position < 0; ++i) {
                if (m_listUserSlice.at(i).bSelect)
                    position = i;
            }
            if (position < 0)
                return;
            // Has to go before the new slice is added, or addUserSlice would cut up the old
            // rectangle and keep its remains as slices.
            m_listUserSlice.removeAt(position);
            addUserSlice(r, true);
            rebuild();
            emitSelectionSignals();
            repaint();
        });
}

// The new slice becomes the selected one. The notify flag travels in the data, so a redo signals
// the same way as the first run.
void CZoSliceObj::pushAddSliceCommand(const QRect &rect, bool bNotify)
{
    if (rect.isEmpty())
        return;
    pushCommand(
        QStringLiteral("IDS_ADD_SLICES"),
        [rect, bNotify](QDataStream &out) {
            commandWriteRect(out, rect);
            out << quint8(bNotify ? 1 : 0);
        },
        [this](QDataStream &in) {
            QRect r;
            bool notify = false;
            if (!commandReadRect(in, r) || !commandReadFlag(in, notify))
                return;
            addUserSlice(r, true);
            rebuild();
            emitSelectionSignals();
            if (!m_listUserSlice.isEmpty() && notify)
                emitHasCutSliceChanged();
            repaint();
        });
}

void CZoSliceObj::pushMoveSliceCommand(const QRect &rect, bool bSelect)
{
    if (rect.isEmpty())
        return;
    pushCommand(
        QStringLiteral("IDS_MOVE_SLICES"),
        [rect, bSelect](QDataStream &out) {
            commandWriteRect(out, rect);
            out << quint8(bSelect ? 1 : 0);
        },
        [this](QDataStream &in) {
            QRect r;
            bool select = false;
            if (!commandReadRect(in, r) || !commandReadFlag(in, select))
                return;
            // Passing false skips merging and the host signals, since the slice is about to be
            // added again at r. With nothing selected, nothing is removed and r is simply added.
            deleteUserSlice(false);
            addUserSlice(r, select);
            rebuild();
            emitSelectionSignals();
            repaint();
        });
}

// There is no lead, so the undo finds the saved slices at the very start, and the redo needs
// nothing from the stream.
void CZoSliceObj::clearAllSlices()
{
    pushCommand(QStringLiteral("IDS_CLEAR_ALL_SLICES"), nullptr, [this](QDataStream &) {
        m_listUserSlice.clear();
        resetSlices();
        emitSelectionSignals();
        repaint();
        emitHasCutSliceChanged();
    });
}

// The position is fixed when the command is made and stored in its data. A redo therefore relies
// on the user list having the same order as it had then.
void CZoSliceObj::deleteSelectedSlice()
{
    int position = -1;
    for (int i = 0; i < m_listUserSlice.size() && position < 0; ++i) {
        if (m_listUserSlice.at(i).bSelect)
            position = i;
    }
    if (position < 0)
        return;
    pushCommand(
        QStringLiteral("IDS_LABEL_DELETE_SLICE"), [position](QDataStream &out) { out << qint32(position); },
        [this](QDataStream &in) {
            qint32 stored = -1;
            in >> stored;
            if (in.status() != QDataStream::Ok)
                return;
            deleteUserSliceAt(stored);
            // deleteUserSliceAt reports a change of the cut slices only while some are left, so
            // the emptied list is reported here.
            if (m_listUserSlice.isEmpty())
                emitHasCutSliceChanged();
            emitSelectionSignals();
        });
}

// Stores the whole slice record, so a redo does not depend on the caller's item. When the slice is
// found in the full list it is replaced in place, which keeps its neighbours without another
// sweep.
void CZoSliceObj::promoteToUserSlice(const CSliceItem &slice)
{
    if (slice.rcSlice.isNull())
        return;
    pushCommand(
        QStringLiteral("IDS_LABEL_PROMOTION_TO_USER_SLICE"), [slice](QDataStream &out) { writeRecord(out, slice); },
        [this](QDataStream &in) {
            CSliceItem item;
            if (!readRecord(in, item) || item.rcSlice.isNull())
                return;
            setAllSelected(false);
            item.type = CSliceItem::USER_SLICE;
            item.bSelect = true;
            const int position = allSlicePosition(item);
            m_listUserSlice.append(item);
            sortSlices(m_listUserSlice);
            if (position >= 0) {
                m_listAllSlice[position] = item;
            } else {
                // The record stands for no slice of the page now: rebuild
                // around it instead of writing at a stale place.
                rebuild();
            }
            repaint();
        });
}

void CZoSliceObj::pushDivideCommand()
{
    // An empty result would only wipe the page's slices.
    if (m_listDivideSlice.isEmpty())
        return;
    const SliceList cells = m_listDivideSlice;
    pushCommand(
        QStringLiteral("IDS_LABEL_DIVEDE_SLICE"), nullptr,
        [this](QDataStream &in) {
            SliceList skipped;
            SliceList cellsRead;
            // The cells were written as the trail, behind the saved user slices. That first block
            // has to be read, though it is not used, to reach them.
            if (!readSliceBlock(in, skipped) || !readSliceBlock(in, cellsRead))
                return;
            applyDivideSlices(cellsRead);
        },
        [cells](QDataStream &out) { writeSliceBlock(out, cells); });
}

// Takes list as the complete set for the page, automatic cells included, with no sweep or
// numbering. It is copied before the other lists are cleared, so passing m_listDivideSlice itself
// works.
void CZoSliceObj::applyDivideSlices(const SliceList &list)
{
    m_listAllSlice = list;
    m_listDivideSlice.clear();
    m_listUserSlice.clear();
    for (const CSliceItem &item : m_listAllSlice) {
        if (item.type == CSliceItem::USER_SLICE)
            m_listUserSlice.append(item);
    }
    if (ISliceHost *h = host())
        h->sliceSelectChanged();
    repaint();
}

// Removes the first selected user slice. With bMerge false the gap is not closed and the host gets
// no signal from here, which suits a caller that adds a slice right afterwards.
void CZoSliceObj::deleteUserSlice(bool bMerge)
{
    int position = -1;
    for (int i = 0; i < m_listUserSlice.size() && position < 0; ++i) {
        if (m_listUserSlice.at(i).bSelect)
            position = i;
    }
    if (position < 0)
        return;
    const CSliceItem removed = m_listUserSlice.takeAt(position);
    // Merging works on the user list alone, so it has to come before the rebuild that derives the
    // other slices from it.
    if (removed.bSplit && bMerge)
        mergeSplitSlices(removed);
    if (!m_listUserSlice.isEmpty()) {
        m_listAllSlice.clear();
        sortSlices(m_listUserSlice);
        rebuild();
    } else {
        resetSlices();
    }
    repaint();
    if (bMerge) {
        if (ISliceHost *h = host()) {
            h->sliceSelectChanged();
            if (!m_listUserSlice.isEmpty())
                h->hasCutSliceChanged();
        }
    }
}

// Same steps as deleteUserSlice(true), but by position and regardless of the selection. The range
// check matters because the position comes from stored command data.
void CZoSliceObj::deleteUserSliceAt(int position)
{
    if (position < 0 || position >= m_listUserSlice.size())
        return;
    const CSliceItem removed = m_listUserSlice.takeAt(position);
    if (removed.bSplit)
        mergeSplitSlices(removed);
    if (!m_listUserSlice.isEmpty()) {
        m_listAllSlice.clear();
        sortSlices(m_listUserSlice);
        rebuild();
    } else {
        resetSlices();
    }
    repaint();
    if (ISliceHost *h = host()) {
        h->sliceSelectChanged();
        if (!m_listUserSlice.isEmpty())
            h->hasCutSliceChanged();
    }
}

// Grows the removed rectangle over neighbours that share a complete edge with it, in the order
// below, right, left, above. Each step compares with the rectangle as grown so far. The removed
// slice must already be out of the user list.
void CZoSliceObj::mergeSplitSlices(const CSliceItem &removed)
{
    // Indexes and edges come from records and may hold any int: the
    // neighbours are looked for in 64 bits.
    auto next = [](int v) { return qint64(v) + 1; };
    // Hands out a copy, as later removals shift the list. When several slices carry the index, the
    // last one wins.
    auto lastUserWithIndex = [this](qint64 index, CSliceItem &out) {
        bool found = false;
        for (const CSliceItem &item : m_listUserSlice) {
            if (item.type == CSliceItem::USER_SLICE && item.index == index) {
                out = item;
                found = true;
            }
        }
        return found;
    };
    auto removeFirstEqual = [this](const QRect &r) {
        for (int i = 0; i < m_listUserSlice.size(); ++i) {
            if (m_listUserSlice.at(i).rcSlice == r) {
                m_listUserSlice.removeAt(i);
                return;
            }
        }
    };
    CSliceItem before;
    CSliceItem after;
    // The index only nominates a neighbour; the edge tests below decide whether it is merged.
    const bool haveBefore = lastUserWithIndex(qint64(removed.index) - 1, before);
    const bool haveAfter = lastUserWithIndex(qint64(removed.index) + 1, after);
    QRect M = removed.rcSlice;

    // With M at x 0..99, y 40..69 and a slice below at x 0..99, y 70..99, M becomes y 40..99, and
    // a right neighbour then has to span 40..99 as well. B is a copy, and the loop breaks at once,
    // because the removal changes the list being walked.
    for (const CSliceItem &item : m_listUserSlice) {
        const QRect B = item.rcSlice;
        if (!B.isEmpty() && B.left() == M.left() && B.right() == M.right() && B.top() == next(M.bottom())) {
            M = QRect(M.topLeft(), B.bottomRight());
            removeFirstEqual(B);
            break;
        }
    }
    if (haveAfter) {
        const QRect N = after.rcSlice;
        if (N.left() == next(M.right()) && N.top() == M.top() && N.bottom() == M.bottom()) {
            M = QRect(M.topLeft(), N.bottomRight());
            removeFirstEqual(N);
        }
    }
    if (haveBefore) {
        const QRect L = before.rcSlice;
        if (next(L.right()) == M.left() && L.top() == M.top() && L.bottom() == M.bottom()) {
            M = QRect(L.topLeft(), M.bottomRight());
            removeFirstEqual(L);
        }
    }
    // Comes last, so the slice above has to match the width reached after the left and right
    // merges.
    for (const CSliceItem &item : m_listUserSlice) {
        const QRect A = item.rcSlice;
        if (!A.isEmpty() && A.left() == M.left() && A.right() == M.right() && next(A.bottom()) == M.top()) {
            M = QRect(A.topLeft(), M.bottomRight());
            removeFirstEqual(A);
            break;
        }
    }
    // If no neighbour matched, nothing is added and the freed area is left to the automatic slices
    // at the next rebuild.
    if (M != removed.rcSlice)
        m_listUserSlice.append(commandUserSlice(M));
}

// --- the dispatcher --------------------------------------------------------------

void CZoSliceObj::runSliceFunction(const QVariantMap &para)
{
    // Absent keys read as an empty string or false, and a type that matches no branch is ignored.
    const QString type = para.value(QStringLiteral("type")).toString();
    const bool checked = para.value(QStringLiteral("checked")).toBool();
    if (type == QLatin1String("allvisible")) {
        m_bAllSliceVisible = checked;
        if (ISliceHost *h = host())
            h->showSliceChanged(checked);
        repaint();
    } else if (type == QLatin1String("autovisible")) {
        setAutoSliceVisible(checked);
    } else if (type == QLatin1String("adjust")) {
        // An absent rect arrives as a null rectangle, which adjustCurSelectSlice turns away as
        // empty.
        adjustCurSelectSlice(para.value(QStringLiteral("rect")).toRect());
    } else if (type == QLatin1String("delete")) {
        deleteSelectedSlice();
    } else if (type == QLatin1String("clear")) {
        clearAllSlices();
    } else if (type == QLatin1String("preview")) {
        setEqualDividePreview(para);
    } else if (type == QLatin1String("divide")) {
        setEqualDivide(para.value(QStringLiteral("bDivide")).toBool());
        if (!m_listUserSlice.isEmpty())
            emitHasCutSliceChanged();
    } else if (type == QLatin1String("referline")) {
        showDivideBaseReferLineMsgBox();
    } else if (type == QLatin1String("export")) {
        showExportSlicingDialog();
    } else if (type == QLatin1String("save")) {
        exportSlices(para);
    }
}

void CZoSliceObj::showExportSlicingDialog()
{
    if (ISliceHost *h = host())
        h->showSliceDialog(QStringLiteral("KvExportSlicingDialog.qml"));
}

// The flag is set before the host is told, so a host that asks back sees the new value.
void CZoSliceObj::setAllSliceVisible(bool visible)
{
    m_bAllSliceVisible = visible;
    if (ISliceHost *h = host())
        h->showSliceChanged(visible);
    repaint();
}

void CZoSliceObj::setAutoSliceVisible(bool visible)
{
    // The host's setting is written only on a real change, while showAutoSliceChanged below goes
    // out on each call, even when the value stays the same.
    if (visible != m_bAutoSliceVisible) {
        m_bAutoSliceVisible = visible;
        if (ISliceHost *h = host())
            h->setAutoSlice(visible);
    }
    if (ISliceHost *h = host())
        h->showAutoSliceChanged(visible);
    repaint();
}
