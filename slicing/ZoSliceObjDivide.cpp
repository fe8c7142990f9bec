// Dividing slices: the equal division of the selected slice (or the whole
// page) with its preview, and the page cut along the document's guides.

#include "slicing/ZoSliceObj.h"

#include "slicing/SliceHost.h"
#include "util/KVTranslator.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>

namespace {

// Equal parts of one side: how many and how long, from the dialog's fields.
void divideSide(const QVariantMap &para, const QString &axis, int length, int &count, int &step)
{
    count = 1;
    step = length;
    if (!para.value(axis + QStringLiteral("_enable")).toBool())
        return;
    // The count wins over the pixel size when both are given. By count, a side of 1000 in 3 parts
    // gets a step of 333, and dividePart leaves 334 for the last one. By pixels, a step of 300
    // gives ceil(3.33) = 4 parts, the last 100 long.
    if (para.value(axis + QStringLiteral("_count_enable")).toBool()) {
        count = para.value(axis + QStringLiteral("_count")).toInt();
        if (count != 0)
            step = length / count;
    } else {
        step = para.value(axis + QStringLiteral("_pixel")).toInt();
        // A pixel size of 0 falls back to one part over the whole side; a negative one yields a
        // count below 1, which setEqualDividePreview refuses.
        if (step != 0)
            count = int(std::ceil(double(length) / double(step)));
        else
            step = length;
    }
}

// The part i of `count` along one side: the last one ends at the side's end.
void dividePart(int start, int length, int step, int i, int count, int &from, int &size)
{
    from = start + i * step;
    size = step;
    // The last part takes what is left after i steps, so the rounding loss ends up there. With a
    // step of 0 (5 pixels in 8 parts) the first seven parts are empty and the last one takes all
    // 5.
    if (i == count - 1 || from + size > start + length)
        size = length - i * step;
}

CSliceItem divideCell(const QRect &r)
{
    CSliceItem cell;
    cell.rcSlice = r;
    cell.type = CSliceItem::USER_SLICE;
    return cell;
}

} // namespace

void CZoSliceObj::setEqualDividePreview(QVariantMap para)
{
    // Cleared before any check, so each early return below leaves an empty list and no preview.
    m_listDivideSlice.clear();
    const CSliceItem selected = getCurSelectSlice();
    const bool hasSelection = !selected.rcSlice.isNull();
    const QSizeF size = objectSize();
    const QRect R = hasSelection ? selected.rcSlice : QRect(0, 0, int(size.width()), int(size.height()));

    int columns = 1, w = R.width(), rows = 1, h = R.height();
    divideSide(para, QStringLiteral("vertical"), R.width(), columns, w);
    divideSide(para, QStringLiteral("horizontal"), R.height(), rows, h);
    const bool any = para.value(QStringLiteral("vertical_enable")).toBool()
                     || para.value(QStringLiteral("horizontal_enable")).toBool();
    // A count below 1 (or a negative one from a damaged record) gives no cells.
    if (!any || columns < 1 || rows < 1 || qint64(columns) * rows > qint64(R.width()) * R.height()) {
        m_bDividePreview = false;
        repaint();
        return;
    }

    SliceList cells;
    for (int i = 0; i < rows; ++i) {
        int top = 0, height = 0;
        dividePart(R.top(), R.height(), h, i, rows, top, height);
        for (int j = 0; j < columns; ++j) {
            int left = 0, width = 0;
            dividePart(R.left(), R.width(), w, j, columns, left, width);
            // A count larger than the side leaves parts of no width: they are no slices.
            if (width > 0 && height > 0)
                cells.append(divideCell(QRect(left, top, width, height)));
        }
    }
    if (cells.isEmpty()) {
        m_bDividePreview = false;
        repaint();
        return;
    }
    // Dividing a selected slice keeps the other user slices and drops the first entry that covers
    // exactly the divided area, so the area is not listed twice. Without a selection the cells
    // cover the whole page and the present user slices are left out.
    if (hasSelection) {
        cells.append(m_listUserSlice);
        for (int i = 0; i < cells.size(); ++i) {
            if (cells.at(i).rcSlice == R) {
                cells.removeAt(i);
                break;
            }
        }
    }
    SliceList result;
    computeAutoSlicesFrom(cells, result);
    sortSlices(result);
    // Numbered after the sort, so that index equals the position in the list.
    for (int i = 0; i < result.size(); ++i) {
        result[i].index = i;
        result[i].bSelect = false;
    }
    // The list is kept even when the preview is switched off; the option only decides whether it
    // is shown.
    m_listDivideSlice = result;
    m_bDividePreview = para.value(QStringLiteral("preview")).toBool();
    repaint();
}

// Ends the preview either way. Refusing also drops the computed list, while accepting leaves it in
// place after the command is pushed.
void CZoSliceObj::setEqualDivide(bool bDivide)
{
    if (bDivide)
        pushDivideCommand();
    else
        m_listDivideSlice.clear();
    m_bDividePreview = false;
    repaint();
}

void CZoSliceObj::showDivideBaseReferLineMsgBox()
{
    ISliceHost *h = host();
    if (!h)
        return;
    CKVTranslator *tr = CKVTranslator::GetInstance();
    const int answer = h->showMessage(tr->getString(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("info")),
                                      tr->getString(QStringLiteral("IDS_LABEL_SLICE_BASE_REFER_LINE_WARMING"), QString()),
                                      QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
    // Answer 0 is the yes of this question; any other answer changes nothing.
    if (answer != 0)
        return;
    pushReferLineCommand();
    h->sliceSelectChanged();
    if (!m_listUserSlice.isEmpty())
        h->hasCutSliceChanged();
}

void CZoSliceObj::pushReferLineCommand()
{
    // The command's function ignores its stream and reads the guides from the host when it runs.
    pushCommand(QStringLiteral("IDS_LABEL_SLICE_BASE_REFERENCE_LINE"), nullptr,
                [this](QDataStream &) { applyReferLineSlices(); });
}

// Replaces all user slices by the grid the guides form. Without a host or guides it returns before
// the lists are touched, so the existing slices stay.
void CZoSliceObj::applyReferLineSlices()
{
    ISliceHost *h = host();
    QList<QVariantMap> guides;
    if (!h || !h->guides(guides) || guides.isEmpty())
        return;
    const QSizeF size = objectSize();
    const int W = int(size.width());
    const int H = int(size.height());
    QList<int> xs;
    QList<int> ys;
    for (const QVariantMap &guide : guides) {
        const double pos = guide.value(QStringLiteral("pos")).toDouble();
        // A guide with dir 0 is horizontal: its position is a y value, checked against the height
        // and collected in ys.
        const bool horizontal = guide.value(QStringLiteral("dir")).toInt() == 0;
        // Guides on the page's edge or beyond it cut nothing.
        if (!(pos > 0) || pos >= (horizontal ? size.height() : size.width()))
            continue;
        (horizontal ? ys : xs).append(int(pos));
    }
    std::sort(xs.begin(), xs.end());
    std::sort(ys.begin(), ys.end());
    // The page's borders close the sorted guides. One guide at y 300 on a page 800 high gives the
    // edges 0, 300, 800 and so two rows; doubled guides give a cell of no size, which the loop
    // skips.
    QList<int> rowEdges{0};
    rowEdges << ys << H;
    QList<int> columnEdges{0};
    columnEdges << xs << W;

    m_listUserSlice.clear();
    for (int i = 0; i + 1 < rowEdges.size(); ++i) {
        for (int j = 0; j + 1 < columnEdges.size(); ++j) {
            const QRect cell(columnEdges.at(j), rowEdges.at(i), columnEdges.at(j + 1) - columnEdges.at(j),
                             rowEdges.at(i + 1) - rowEdges.at(i));
            if (cell.isEmpty())
                continue;
            CSliceItem item = divideCell(cell);
            item.index = m_listUserSlice.size();
            m_listUserSlice.append(item);
        }
    }
    // The cells cover the whole page without gaps, so the full list needs no automatic slices
    // beside them.
    m_listAllSlice = m_listUserSlice;
    repaint();
}
