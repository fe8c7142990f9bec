// The slice object's automatic slices: a sweep over the user slices in
// reading order proposes, for each, a region to its left, to its right and
// below it, each bounded by the slices found so far; and the numbering.

#include "slicing/ZoSliceObj.h"

#include <algorithm>

namespace {

// Placeholders for a bound that no slice has set yet. Both lie far outside page coordinates, so
// the first real edge wins the std::max or less-than test. A bound still unset after the walk
// becomes the page edge, or the slice's own right edge in lower.
constexpr int kAutoUnsetLow = -99999999;
constexpr int kAutoUnsetHigh = 99999999;

// Which regions a pass of the sweep proposes.
enum AutoPass { AutoPassAll = 0, AutoPassSides = 1, AutoPassLower = 2 };

// Working state of one sweep. left, right and lower read list, which already holds the user
// slices, and append to it through add, so a region proposed for one slice bounds those proposed
// later. QRect edges are inclusive: the column after S is S.right() + 1.
struct AutoSweep
{
    SliceList &list;
    int W;
    int H;
    // The preview variant: fewer limiting rules and no sort after adding.
    bool preview;

    // Appends region as an automatic slice unless an existing slice contains it or lies inside it;
    // a partial overlap does not stop it. Index -1 means not numbered yet.
    void add(const QRect &region)
    {
        bool covered = false;
        for (const CSliceItem &d : list) {
            if (d.rcSlice.contains(region) || region.contains(d.rcSlice)) {
                covered = true;
                break;
            }
        }
        if (!covered) {
            CSliceItem item;
            item.rcSlice = region;
            item.type = CSliceItem::AUTO_SLICE;
            item.index = -1;
            list.append(item);
        }
        // The bounds in left, right and lower tighten while the list is walked, so the result
        // depends on its order. The full variant therefore sorts again after each proposal.
        if (!preview)
            CZoSliceObj::sortSlices(list);
    }

    // The region starts at the top row of s and ends one column before it. Slices crossing that
    // row set its left bound, slices further down its bottom. With S at x 100..199 and a neighbour
    // at 0..39 on the row, leftBound goes to 0, then 40, and the region covers columns 40..99.
    void left(const CSliceItem &s)
    {
        const QRect S = s.rcSlice;
        const QPoint P = S.topLeft();
        int leftBound = kAutoUnsetLow;
        int bottomLimit = kAutoUnsetHigh;
        for (int i = 0; i < list.size(); ++i) {
            const QRect D = list.at(i).rcSlice;
            if (D == S)
                continue;
            if (D.top() <= P.y() && P.y() <= D.bottom()) {
                if (D.left() <= P.x())
                    leftBound = std::max(leftBound, D.left());
                if (D.right() <= P.x())
                    leftBound = std::max(leftBound, D.right() + 1);
            }
            // The full variant counts only slices that start strictly between the bound found so
            // far and S; preview counts whatever starts left of S.
            const bool limits = preview ? D.left() < P.x() : (leftBound < D.left() && D.left() < S.left());
            if (limits) {
                if (D.top() >= P.y() && D.top() < bottomLimit)
                    bottomLimit = D.top() - 1;
                if (D.bottom() >= P.y() && D.bottom() + 1 < bottomLimit)
                    bottomLimit = D.bottom();
            }
            // Catches slices that begin lower and share columns with the gap. The third test is
            // needed because a slice spanning the whole gap has neither edge inside it.
            if (!preview && D.top() > S.top() + 1
                && ((leftBound + 1 <= D.left() && D.left() < S.left())
                    || (leftBound + 1 <= D.right() && D.right() <= S.left())
                    || (D.left() <= leftBound + 1 && D.right() >= S.left()))
                && D.top() < bottomLimit)
                bottomLimit = D.top() - 1;
        }
        const int left = std::max(leftBound, 0);
        if (bottomLimit == kAutoUnsetHigh)
            bottomLimit = H - 1;
        // One free column is enough here, but the region has to be at least two rows high.
        if (left < P.x() && bottomLimit > P.y())
            add(QRect(QPoint(left, P.y()), QPoint(S.left() - 1, bottomLimit)));
    }

    // The region starts at S.right() + 1 on the top row of s. With S ending at 199 and a slice on
    // that row starting at 300, rightLimit becomes 299 and the region covers columns 200..299. A
    // slice straddling the right edge of S limits the region to its own right edge instead.
    void right(const CSliceItem &s)
    {
        const QRect S = s.rcSlice;
        const QPoint P = S.topLeft();
        int rightLimit = kAutoUnsetHigh;
        int bottomLimit = kAutoUnsetHigh;
        for (int i = 0; i < list.size(); ++i) {
            const QRect D = list.at(i).rcSlice;
            if (D == S)
                continue;
            if (D.top() <= P.y() && P.y() < D.bottom()) {
                if (D.left() >= S.right() + 1 && (preview ? D.left() <= rightLimit : D.left() < rightLimit))
                    rightLimit = D.left() - 1;
                if (D.right() > S.right() && D.right() < rightLimit)
                    rightLimit = D.right();
            }
            // In preview, a slice reaching past the right edge of S limits the height whatever its
            // distance, and the column tests below are skipped.
            if (preview) {
                if (D.right() > S.right()) {
                    if (D.top() >= P.y() && D.top() < bottomLimit)
                        bottomLimit = D.top() - 1;
                    if (D.bottom() >= P.y() && D.bottom() < bottomLimit)
                        bottomLimit = D.bottom();
                }
                continue;
            }
            if (S.right() < D.left() && D.left() <= rightLimit && D.right() > S.right()) {
                if (D.top() >= P.y() && D.top() < bottomLimit)
                    bottomLimit = D.top() - 1;
                if (D.top() >= P.y() && D.bottom() >= P.y() && D.bottom() < bottomLimit)
                    bottomLimit = D.bottom();
            }
            // The same three overlap tests as in left, for columns S.right() + 1 to rightLimit. A
            // slice starting directly under S is left to the next test.
            if (D.top() > S.bottom() + 1
                && ((S.right() + 1 <= D.left() && D.left() <= rightLimit)
                    || (S.right() + 1 <= D.right() && D.right() <= rightLimit)
                    || (D.left() <= S.right() + 1 && D.right() >= rightLimit))
                && D.top() < bottomLimit)
                bottomLimit = D.top() - 1;
            if (D.top() == S.bottom() + 1 && D.right() > S.right() + 1 && D.top() < bottomLimit)
                bottomLimit = D.top() - 1;
        }
        if (rightLimit == kAutoUnsetHigh)
            rightLimit = W - 1;
        if (bottomLimit == kAutoUnsetHigh)
            bottomLimit = H - 1;
        // Two columns and two rows are the minimum: with S ending at 199, a limit of 200 is
        // refused and 201 accepted.
        if (rightLimit > S.right() + 1 && bottomLimit > P.y())
            add(QRect(QPoint(S.right() + 1, P.y()), QPoint(rightLimit, bottomLimit)));
    }

    // By default the region is as wide as s and runs to the page bottom. Neighbours touching s
    // change the width, slices lower down cut the height.
    void lower(const CSliceItem &s)
    {
        const QRect S = s.rcSlice;
        const QPoint P = S.topLeft();
        int lowRight = kAutoUnsetHigh;
        int lowBottom = kAutoUnsetHigh;
        for (int i = 0; i < list.size(); ++i) {
            const QRect D = list.at(i).rcSlice;
            if (D == S)
                continue;
            if (D.left() == S.right() + 1 && D.bottom() != S.bottom() && D.left() < lowRight)
                lowRight = D.left() - 1;
            if (D.top() == S.bottom() + 1 && D.left() > S.left() && D.left() < lowRight)
                lowRight = D.left() - 1;
            if (D.top() == S.bottom() + 1 && D.right() < S.left() && D.right() < lowRight)
                lowRight = D.right() + 1;
            // Neighbours whose bottoms line up with S widen the region so that it runs under them
            // too. For a user slice at 0..99 with aligned slices at 100..199 and 200..299, visited
            // in that order, lowRight becomes 199, then 299. The second step needs the value left
            // by the first.
            if (D.bottom() == S.bottom()
                && (D.left() == S.right() + 1 || (lowRight == D.left() - 1 && s.type == CSliceItem::USER_SLICE)))
                lowRight = D.right();
            // Slices over the left column of S. One starting directly under S gives a lowBottom
            // equal to S.bottom(), which the final test refuses.
            if (D.left() <= P.x() && P.x() <= D.right()) {
                if (D.top() >= S.bottom() + 1 && D.top() < lowBottom)
                    lowBottom = D.top() - 1;
                if (D.bottom() > S.bottom() && D.bottom() < lowBottom)
                    lowBottom = D.bottom();
            }
            if (!preview && D.top() > S.bottom() + 1
                && ((S.left() <= D.left() && D.left() <= S.right()) || (S.left() <= D.right() && D.right() <= S.right())
                    || (D.left() <= S.left() && D.right() >= S.right()))
                && D.top() < lowBottom)
                lowBottom = D.top() - 1;
        }
        if (lowRight == kAutoUnsetHigh)
            lowRight = S.right();
        if (lowBottom == kAutoUnsetHigh)
            lowBottom = H - 1;
        if (lowRight > P.x() && lowBottom > S.bottom())
            add(QRect(QPoint(S.left(), S.bottom() + 1), QPoint(lowRight, lowBottom)));
    }
};

// Position in users of the slice whose top-left corner comes first in reading
// order strictly after `after` (or first of all without it); -1 when none.
int autoNextSlice(const SliceList &users, const QPoint *after)
{
    int best = -1;
    for (int i = 0; i < users.size(); ++i) {
        const QRect r = users.at(i).rcSlice;
        // Only corners are compared, so the 1x1 size is a filler. The test is strict, so a walk
        // from corner to corner moves forward each time and comes to an end; slices sharing a
        // corner are visited once.
        if (after && !CZoSliceObj::rectLessByRow(QRect(*after, QSize(1, 1)), r))
            continue;
        if (best < 0 || CZoSliceObj::rectLessByRow(r, users.at(best).rcSlice))
            best = i;
    }
    return best;
}

} // namespace

// Visits users in reading order without needing them sorted. out must already hold the user slices
// and must be a separate list, since it grows while users is being read. Passing sorted as false
// selects the preview variant.
void CZoSliceObj::sweep(const SliceList &users, SliceList &out, bool sorted, int passMode)
{
    const QSizeF size = objectSize();
    AutoSweep run{out, int(size.width()), int(size.height()), !sorted};
    int current = autoNextSlice(users, nullptr);
    if (current < 0)
        return;
    // The first slice in reading order has the smallest top, so a full-width band above it meets
    // no user slice and can skip the check in add. The lower-only pass leaves it out, or it would
    // be added twice after a sides pass.
    if (passMode != AutoPassLower && users.at(current).rcSlice.top() > 0)
        out.append([&] {
            CSliceItem band;
            band.rcSlice = QRect(0, 0, run.W, users.at(current).rcSlice.top());
            band.type = CSliceItem::AUTO_SLICE;
            return band;
        }());
    for (int n = 0; n < users.size() && current >= 0; ++n) {
        const CSliceItem s = users.at(current);
        if (passMode != AutoPassLower) {
            run.left(s);
            run.right(s);
        }
        if (passMode != AutoPassSides)
            run.lower(s);
        const QPoint p = s.rcSlice.topLeft();
        current = autoNextSlice(users, &p);
    }
}

// Each slice proposes left, right and lower in turn before the next one is visited. Numbers are
// not assigned here; numberSlices does that afterwards.
void CZoSliceObj::computeAutoSlices()
{
    if (m_listUserSlice.isEmpty()) {
        resetSlices();
        return;
    }
    m_listAllSlice = m_listUserSlice;
    sortSlices(m_listAllSlice);
    sweep(m_listUserSlice, m_listAllSlice, true, AutoPassAll);
}

// Here the side regions of all slices come first, so the lower regions see them as limits. With no
// users, out stays as it was and the object's own slices are reset.
void CZoSliceObj::computeAutoSlicesFrom(const SliceList &users, SliceList &out)
{
    if (users.isEmpty()) {
        resetSlices();
        return;
    }
    out = users;
    sortSlices(out);
    sweep(users, out, false, AutoPassSides);
    sweep(users, out, false, AutoPassLower);
}

// Numbers in reading order without moving items: each round takes the first unnumbered slice whose
// corner lies strictly after the last one numbered. Corners (0,0), (50,0) and (0,40) get 0, 1 and
// 2 wherever they stand in the list.
void CZoSliceObj::numberSlices()
{
    for (CSliceItem &item : m_listAllSlice)
        item.index = -1;
    bool havePrev = false;
    QRect prev;
    const int count = m_listAllSlice.size();
    for (int k = 0; k < count; ++k) {
        int best = -1;
        for (int i = 0; i < count; ++i) {
            const CSliceItem &item = m_listAllSlice.at(i);
            if (item.index != -1)
                continue;
            if (havePrev && !rectLessByRow(prev, item.rcSlice))
                continue;
            if (best < 0 || rectLessByRow(item.rcSlice, m_listAllSlice.at(best).rcSlice))
                best = i;
        }
        if (best >= 0) {
            m_listAllSlice[best].index = k;
            prev = QRect(m_listAllSlice.at(best).rcSlice.topLeft(), QSize(1, 1));
            havePrev = true;
        } else if (k == count - 1) {
            m_listAllSlice[count - 1].index = k;
        }
    }
}

// Top edge first, left edge on a tie. Sizes play no part, so slices with the same corner count as
// equal.
bool CZoSliceObj::rectLessByRow(const QRect &a, const QRect &b)
{
    return a.y() < b.y() || (a.y() == b.y() && a.x() < b.x());
}

bool CZoSliceObj::rectLessByColumn(const QRect &a, const QRect &b)
{
    return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
}

// A map without a position counts as position 0.
bool CZoSliceObj::mapPosLess(const QVariantMap &a, const QVariantMap &b)
{
    return a.value(QStringLiteral("pos")).toInt() < b.value(QStringLiteral("pos")).toInt();
}
