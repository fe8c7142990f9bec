/*
 * Builds, searches and edits an SVG element tree whose nodes live in an arena owned by the
 * document. A node is made detached, hangs under the root once inserted, and after removal is
 * buried while its memory stays in the arena. Loading parses into fresh nodes and then moves their
 * content into old nodes with the same id, so pointers to those elements stay good. Edits have to
 * keep the parent and child links, the attached flags, the id index and the revision counters in
 * step, since lookups and the cached view box depend on them.
 */
#include "SvgDocumentPrivate.h"

#include "SvgNumbers.h"
#include "SvgStyle.h"
#include "render/SvgRenderer.h"

#include <QtCore/QSet>
#include <QtGui/QPainterPathStroker>

#include <cmath>

QZoSvgNode *QZoSvgTinyDocumentPrivate::make(QZoSvgNode::Kind kind, const QString &tag)
{
    // Placement new into an arena slot: the node must not be deleted by itself, as its destructor
    // runs in Arena::truncate.
    return new (arena.slot()) QZoSvgNode(this, kind, tag);
}

void *QZoSvgTinyDocumentPrivate::Arena::slot()
{
    // Blocks are added and never moved, so node addresses stay stable as the arena grows. With 256
    // nodes to a block, index 300 lies in block 1 at place 44.
    if (m_count == m_blocks.size() * kBlock)
        m_blocks.emplace_back(new unsigned char[kBlock * sizeof(QZoSvgNode)]);
    void *place = m_blocks[m_count / kBlock].get() + (m_count % kBlock) * sizeof(QZoSvgNode);
    ++m_count;
    return place;
}

QZoSvgNode *QZoSvgTinyDocumentPrivate::Arena::at(size_t i) const
{
    return reinterpret_cast<QZoSvgNode *>(m_blocks[i / kBlock].get() + (i % kBlock) * sizeof(QZoSvgNode));
}

void QZoSvgTinyDocumentPrivate::Arena::truncate(size_t n)
{
    // Destroys the newest nodes first, then frees the blocks no longer needed: 257 nodes keep (257
    // + 255) / 256 = 2 blocks, 0 nodes keep none. Nothing may still point at the nodes dropped.
    while (m_count > n) {
        --m_count;
        at(m_count)->~QZoSvgNode();
    }
    m_blocks.resize((m_count + kBlock - 1) / kBlock);
}

QZoSvgNode::Kind QZoSvgTinyDocumentPrivate::kindOf(const QString &tag, bool top)
{
    static const QHash<QString, QZoSvgNode::Kind> kinds = {
        {QStringLiteral("g"), QZoSvgNode::Group}, {QStringLiteral("a"), QZoSvgNode::Group},
        {QStringLiteral("switch"), QZoSvgNode::Group}, {QStringLiteral("svg"), QZoSvgNode::Group},
        {QStringLiteral("rect"), QZoSvgNode::Rect}, {QStringLiteral("circle"), QZoSvgNode::Circle},
        {QStringLiteral("ellipse"), QZoSvgNode::Ellipse}, {QStringLiteral("line"), QZoSvgNode::Line},
        {QStringLiteral("polyline"), QZoSvgNode::Polyline}, {QStringLiteral("polygon"), QZoSvgNode::Polygon},
        {QStringLiteral("path"), QZoSvgNode::Path}, {QStringLiteral("text"), QZoSvgNode::Text},
        {QStringLiteral("image"), QZoSvgNode::Image}, {QStringLiteral("use"), QZoSvgNode::Use},
        {QStringLiteral("defs"), QZoSvgNode::Defs}, {QStringLiteral("symbol"), QZoSvgNode::Defs}};
    // Only the top svg becomes Root; a nested one falls through to the table and is a Group.
    if (top && tag == QLatin1String("svg"))
        return QZoSvgNode::Root;
    return kinds.value(tag, QZoSvgNode::Other);
}

void QZoSvgTinyDocumentPrivate::indexSubtree(QZoSvgNode *node)
{
    if (node->m_tag.startsWith(QLatin1Char('#')))
        return;
    const int i = node->attributeIndex(QStringLiteral("id"));
    // An id already in the index keeps its holder, so among duplicates in the subtree the first in
    // document order wins.
    if (i >= 0 && !node->m_attrs[i].value.isEmpty() && !ids.contains(node->m_attrs[i].value))
        ids.insert(node->m_attrs[i].value, node);
    for (QZoSvgNode *c : node->m_children)
        indexSubtree(c);
}

void QZoSvgTinyDocumentPrivate::reindex()
{
    // Stale entries have to go before the walk, because indexSubtree passes over an id that is
    // still listed and its next holder would not be found.
    ids.removeIf([](const QString &id, const QZoSvgNode *n) {
        return !n->m_attached || n->m_kind == QZoSvgNode::Tombstone || n->attribute(QStringLiteral("id")) != id;
    });
    if (root)
        indexSubtree(root);
}

void QZoSvgTinyDocumentPrivate::buryTree(QZoSvgNode *node)
{
    // Works on a copy of the list, so the loop holds whatever burying does to the original.
    // Children are buried before their parent.
    const QVector<QZoSvgNode *> children = node->m_children;
    for (QZoSvgNode *c : children)
        buryTree(c);
    node->bury();
}

void QZoSvgTinyDocumentPrivate::detach(QZoSvgNode *node)
{
    // Clears the links in both directions but leaves the attached flag and the id index alone;
    // removeNode follows up with buryTree and reindex.
    if (QZoSvgNode *p = node->m_parent)
        p->m_children.removeOne(node);
    node->m_parent = nullptr;
}

bool QZoSvgTinyDocumentPrivate::isAncestor(const QZoSvgNode *ancestor, const QZoSvgNode *node)
{
    // The walk starts at the node itself, so a node counts as its own ancestor.
    for (const QZoSvgNode *p = node; p; p = p->m_parent) {
        if (p == ancestor)
            return true;
    }
    return false;
}

QZoSvgNode *QZoSvgTinyDocumentPrivate::cloneTree(const QZoSvgNode *node, QZoSvgTinyDocumentPrivate *target) const
{
    // The copies are made in the target's arena and so belong to that document. The top copy has
    // no parent, and marking the copies attached and indexing their ids is left to the caller.
    QZoSvgNode *copy = target->make(node->m_kind, node->m_tag);
    copy->m_attrs = node->m_attrs;
    copy->m_text = node->m_text;
    copy->m_tail = node->m_tail;
    copy->m_children.reserve(node->m_children.size());
    for (const QZoSvgNode *c : node->m_children) {
        QZoSvgNode *cc = cloneTree(c, target);
        cc->m_parent = copy;
        copy->m_children.append(cc);
    }
    return copy;
}

QZoSvgNode *QZoSvgTinyDocumentPrivate::defsForNewItems()
{
    for (QZoSvgNode *c : root->m_children) {
        // The tag is checked as well as the kind, because symbol elements are also of kind Defs.
        if (c->m_kind == QZoSvgNode::Defs && c->m_tag == QLatin1String("defs"))
            return c;
    }
    // The new element carries no id, so the index needs no update, but the tree has changed and
    // touch is due.
    QZoSvgNode *defs = make(QZoSvgNode::Defs, QStringLiteral("defs"));
    defs->m_parent = root;
    defs->m_attached = true;
    root->m_children.prepend(defs);
    touch();
    return defs;
}

namespace {

void setAttachedTree(QZoSvgNode *node, bool attached, QVector<QZoSvgNode *> &all)
{
    all.append(node);
    for (QZoSvgNode *c : node->children())
        setAttachedTree(c, attached, all);
}

} // namespace

QZoSvgTinyDocument::QZoSvgTinyDocument() : d(new QZoSvgTinyDocumentPrivate(this))
{
    d->root = d->make(QZoSvgNode::Root, QStringLiteral("svg"));
    d->root->m_attrs.append(SvgAttribute{QStringLiteral("xmlns"), QStringLiteral("http://www.w3.org/2000/svg")});
    // The zero size passes the >= 0 test in viewBox(), so a new document reports an empty
    // rectangle rather than the 300 by 150 fallback.
    d->root->m_attrs.append(SvgAttribute{QStringLiteral("viewBox"), QStringLiteral("0 0 0 0")});
    d->root->m_attached = true;
}

QZoSvgTinyDocument::~QZoSvgTinyDocument()
{
    delete d;
}

bool QZoSvgTinyDocument::load(const QByteArray &svg, const SvgLoadOptions &options)
{
    // Marks where the fresh nodes begin, so that a failed parse can drop just those and leave the
    // current tree as it was.
    const size_t before = d->arena.size();
    SvgLoadReport report;
    QZoSvgNode *fresh = QZoSvgTinyDocumentPrivate::parseTree(d, svg, report);
    // Stored before the result is checked, so lastLoadReport also describes a failed load.
    d->report = report;
    if (!fresh) {
        d->arena.truncate(before);
        return false;
    }
    // Old attached nodes by id (first holder) so that the same element keeps its identity.
    svgdom::IdIndex oldById;
    QVector<QZoSvgNode *> oldNodes;
    std::function<void(QZoSvgNode *)> collect = [&](QZoSvgNode *n) {
        oldNodes.append(n);
        const QString id = n->m_tag.startsWith(QLatin1Char('#')) ? QString() : n->attribute(QStringLiteral("id"));
        if (!id.isEmpty() && !oldById.contains(id))
            oldById.insert(id, n);
        for (QZoSvgNode *c : n->m_children)
            collect(c);
    };
    collect(d->root);
    svgdom::NodeMap keep(oldNodes.size()); // fresh → old
    // The set of old nodes already claimed, which stops one from being paired twice. The two roots
    // are paired whatever their ids.
    svgdom::NodeMap kept(oldNodes.size());
    keep.insert(fresh, d->root);
    kept.insert(d->root, d->root);
    std::function<void(QZoSvgNode *)> pair = [&](QZoSvgNode *n) {
        if (n != fresh && !n->m_tag.startsWith(QLatin1Char('#'))) {
            const QString id = n->attribute(QStringLiteral("id"));
            QZoSvgNode *old = id.isEmpty() ? nullptr : oldById.value(id);
            // Reuse needs the same tag and an unclaimed node: when two fresh elements share an id,
            // the second one stays a new node.
            if (old && old->m_tag == n->m_tag && old != d->root && !kept.contains(old)) {
                keep.insert(n, old);
                kept.insert(old, old);
            }
        }
        for (QZoSvgNode *c : n->m_children)
            pair(c);
    };
    pair(fresh);
    // The same text loaded again (a reload, an undo to what is shown): the kept
    // elements keep what they worked out from it.
    const bool sameContent = options.apparatusAttributes == d->options.apparatusAttributes
                             && options.percentBase == d->options.percentBase && d->root
                             && QZoSvgTinyDocumentPrivate::sameContent(d->root, fresh);
    // Kept nodes may still list buried children here; build gives each of them a new child list,
    // so these links do not outlast the load.
    for (QZoSvgNode *old : oldNodes) {
        if (!kept.contains(old))
            old->bury();
    }
    QVector<QZoSvgNode *> replaced;
    std::function<QZoSvgNode *(QZoSvgNode *, QZoSvgNode *)> build = [&](QZoSvgNode *n, QZoSvgNode *parent) {
        QZoSvgNode *const known = keep.value(n);
        QZoSvgNode *target = known ? known : n;
        // The kept node takes over the fresh content, and the fresh node is queued for burial. A
        // cached path survives only if the whole content is unchanged.
        if (target != n) {
            target->m_kind = n->m_kind;
            target->m_tag = n->m_tag;
            target->m_attrs = n->m_attrs;
            target->m_text = n->m_text;
            target->m_tail = n->m_tail;
            d->cloneOrigins.remove(target);
            if (!sameContent) {
                target->m_pathValid = false;
                target->m_pathCache = QPainterPath();
            }
            replaced.append(n);
        }
        target->m_parent = parent;
        target->m_attached = true;
        // The fresh list (not shared) is filled in place and then shared.
        for (QZoSvgNode *&c : n->m_children)
            c = build(c, target);
        target->m_children = n->m_children;
        return target;
    };
    build(fresh, nullptr);
    // Buried only after the walk, because build still reads a fresh node's child list after
    // queuing it.
    for (QZoSvgNode *n : replaced)
        n->bury();
    if (d->root->m_kind != QZoSvgNode::Root)
        d->root->m_kind = QZoSvgNode::Root;
    d->options = options;
    d->imageCache.clear();
    // Emptying the index first lets reindex give a duplicate id to its first holder in the new
    // text, rather than to a holder left from the old one.
    d->ids.clear();
    d->reindex();
    if (sameContent)
        ++d->revision;
    else
        d->touch();
    return true;
}

bool QZoSvgTinyDocumentPrivate::sameContent(const QZoSvgNode *a, const QZoSvgNode *b)
{
    // The equal sizes checked here are what keeps the two index loops below within b's lists.
    if (a->m_kind != b->m_kind || a->m_tag != b->m_tag || a->m_text != b->m_text || a->m_tail != b->m_tail
        || a->m_attrs.size() != b->m_attrs.size() || a->m_children.size() != b->m_children.size())
        return false;
    for (int i = 0; i < a->m_attrs.size(); ++i) {
        const SvgAttribute &x = a->m_attrs[i];
        const SvgAttribute &y = b->m_attrs[i];
        // Attributes are matched by position, so the same set in another order counts as different
        // content; load then merely has the paths worked out again.
        if (x.name != y.name || x.value != y.value || x.exact() != y.exact() || (x.exact() && x.number != y.number))
            return false;
    }
    for (int i = 0; i < a->m_children.size(); ++i) {
        if (!sameContent(a->m_children[i], b->m_children[i]))
            return false;
    }
    return true;
}

SvgLoadOptions QZoSvgTinyDocument::loadOptions() const
{
    return d->options;
}

SvgLoadReport QZoSvgTinyDocument::lastLoadReport() const
{
    return d->report;
}

QZoSvgNode *QZoSvgTinyDocument::root() const
{
    return d->root;
}

QZoSvgNode *QZoSvgTinyDocument::namedNode(const QString &id) const
{
    QZoSvgNode *n = d->ids.value(id);
    // Buried nodes stay in memory, so even an outdated index entry can be tested here and answered
    // with null.
    return (n && n->isValid() && n->isAttached()) ? n : nullptr;
}

QList<QZoSvgNode *> QZoSvgTinyDocument::find(const std::function<bool(const QZoSvgNode *)> &predicate) const
{
    QList<QZoSvgNode *> out;
    std::function<void(QZoSvgNode *)> walk = [&](QZoSvgNode *n) {
        // An empty predicate matches every element visited. A parent is added before its children,
        // which gives document order; hitTest and toSvgFragment rely on that.
        if (!predicate || predicate(n))
            out.append(n);
        for (QZoSvgNode *c : n->m_children) {
            if (!c->m_tag.startsWith(QLatin1Char('#')))
                walk(c);
        }
    };
    walk(d->root);
    return out;
}

QRectF QZoSvgTinyDocument::viewBox() const
{
    // The cached revision starts at 0 and the content revision at 1, so the first call computes
    // the box.
    if (d->viewBoxRevision == d->contentRevision)
        return d->viewBoxCache;
    QVector<double> vb;
    // A zero width or height is accepted here, while intrinsicSize needs positive sides because it
    // divides by them.
    if (svgstyle::parseNumberList(d->root->attribute(QStringLiteral("viewBox")), vb) && vb.size() == 4 && vb[2] >= 0
        && vb[3] >= 0)
        d->viewBoxCache = QRectF(vb[0], vb[1], vb[2], vb[3]);
    else
        d->viewBoxCache = QRectF(QPointF(0, 0), intrinsicSize(d->options.percentBase));
    d->viewBoxRevision = d->contentRevision;
    return d->viewBoxCache;
}

void QZoSvgTinyDocument::setViewBox(const QRectF &box)
{
    // A box with a non-finite number or without area is ignored, and the present viewBox stays.
    if (!std::isfinite(box.x()) || !std::isfinite(box.y()) || !std::isfinite(box.width())
        || !std::isfinite(box.height()) || box.width() <= 0 || box.height() <= 0)
        return;
    d->root->setAttribute(QStringLiteral("viewBox"), svgnum::format(box.x()) + QLatin1Char(' ') + svgnum::format(box.y())
                                                        + QLatin1Char(' ') + svgnum::format(box.width())
                                                        + QLatin1Char(' ') + svgnum::format(box.height()));
}

QSizeF QZoSvgTinyDocument::intrinsicSize(const QSizeF &percentBase) const
{
    QVector<double> vb;
    const bool hasBox = svgstyle::parseNumberList(d->root->attribute(QStringLiteral("viewBox")), vb) && vb.size() == 4
                        && vb[2] > 0 && vb[3] > 0;
    double w = 0, h = 0;
    const bool hasW = svgstyle::parseLength(d->root->attribute(QStringLiteral("width")), percentBase.width(), w) && w > 0;
    const bool hasH = svgstyle::parseLength(d->root->attribute(QStringLiteral("height")), percentBase.height(), h) && h > 0;
    if (hasW && hasH)
        return QSizeF(w, h);
    // One given side takes the other from the viewBox ratio: width 100 with a viewBox of 400 by
    // 200 gives 100 by 50.
    if (hasBox) {
        if (hasW)
            return QSizeF(w, w * vb[3] / vb[2]);
        if (hasH)
            return QSizeF(h * vb[2] / vb[3], h);
        return QSizeF(vb[2], vb[3]);
    }
    // Without a usable viewBox each absent side gets its own default, so width 100 alone gives 100
    // by 150.
    return QSizeF(hasW ? w : 300, hasH ? h : 150);
}

void QZoSvgTinyDocument::render(QPainter *painter, const QRectF &target, const SvgRenderOptions &options) const
{
    svgRenderDocument(this, painter, target, options);
}

namespace {

bool effectivelyVisible(const QZoSvgNode *node)
{
    // Backs the string references returned below, so it has to live as long as they are compared.
    QString holder;
    // The display property is not inherited, yet none on an ancestor hides everything below it, so
    // the whole chain is checked. Visibility is inherited and a child may set it back, so there
    // the node's computed value decides.
    for (const QZoSvgNode *p = node; p; p = p->parentNode()) {
        if (svgdom::ownPropertyRef(p, QStringLiteral("display"), holder) == QLatin1String("none"))
            return false;
        if (p->kind() == QZoSvgNode::Defs || (p->kind() == QZoSvgNode::Other && p->tagName() != QLatin1String("a")))
            return false;
    }
    return svgdom::computedPropertyRef(node, QStringLiteral("visibility"), holder) != QLatin1String("hidden");
}

} // namespace

QZoSvgNode *QZoSvgTinyDocument::hitTest(const QPointF &docPos, double tolerance, HitFilter filter) const
{
    if (!std::isfinite(docPos.x()) || !std::isfinite(docPos.y()))
        return nullptr;
    // A non-finite tolerance becomes 0 and a negative one is raised to 0, which keeps the widths
    // below usable.
    tolerance = std::isfinite(tolerance) ? std::clamp(tolerance, 0.0, 1e6) : 0;
    const QList<QZoSvgNode *> all = find([](const QZoSvgNode *n) { return n->isDrawable(); });
    // Later elements are painted over earlier ones, so going backwards finds the topmost hit
    // first.
    for (int i = all.size() - 1; i >= 0; --i) {
        QZoSvgNode *n = all[i];
        if ((filter & HitNoControlPoints) && n->id().startsWith(QLatin1String("control_")))
            continue;
        if (!effectivelyVisible(n))
            continue;
        const QPainterPath shape = n->shape();
        if (shape.isEmpty())
            continue;
        const double strokeWidth = n->strokeWidth();
        // A cheap test first: the control point box encloses the path, and points outside it, even
        // with the margin added, skip the costly stroke outline.
        if (!shape.controlPointRect().adjusted(-tolerance - strokeWidth, -tolerance - strokeWidth,
                                               tolerance + strokeWidth, tolerance + strokeWidth)
                 .contains(docPos))
            continue;
        // Text and images count as filled whatever their fill is; another shape without a fill can
        // be hit on its outline only.
        if (n->fill().style() != Qt::NoBrush || n->kind() == QZoSvgNode::Text || n->kind() == QZoSvgNode::Image) {
            if (shape.contains(docPos))
                return n;
        }
        QPainterPathStroker stroker;
        // A pen width lies half on each side of the line, hence twice the tolerance: stroke 4 with
        // tolerance 3 gives width 10, which reaches 5 from the line.
        stroker.setWidth(std::max(0.0, strokeWidth) + 2 * tolerance);
        if (stroker.width() > 0 && stroker.createStroke(shape).contains(docPos))
            return n;
    }
    return nullptr;
}

QZoSvgTinyDocument *QZoSvgTinyDocument::clone() const
{
    auto *copy = new QZoSvgTinyDocument;
    // Destroys the root made by the constructor, so the cloned tree starts at the first slot. The
    // root pointer dangles until the next line sets it.
    copy->d->arena.truncate(0);
    copy->d->root = d->cloneTree(d->root, copy->d);
    QVector<QZoSvgNode *> all;
    setAttachedTree(copy->d->root, true, all);
    for (QZoSvgNode *n : all)
        n->m_attached = true;
    copy->d->options = d->options;
    copy->d->report = d->report;
    copy->d->revision = d->revision;
    // The copy's index starts out empty, so a duplicate id goes to its first holder here, even if
    // the source's index names a later one.
    copy->d->reindex();
    return copy;
}

quint64 QZoSvgTinyDocument::revision() const
{
    return d->revision;
}

QZoSvgNode *QZoSvgTinyDocument::createNode(const QString &tagName)
{
    // The # prefix is kept for stored comments, so it is refused as a tag. The node made here is
    // not in the tree until insertNode or addNode places it.
    if (tagName.isEmpty() || tagName.startsWith(QLatin1Char('#')))
        return nullptr;
    return d->make(QZoSvgTinyDocumentPrivate::kindOf(tagName, false), tagName);
}

bool QZoSvgTinyDocument::insertNode(QZoSvgNode *parent, QZoSvgNode *node, int index)
{
    // A node that has a parent is refused even when it is not attached, since it would end up in
    // two child lists.
    if (!parent || !node || node->m_doc != d || parent->m_doc != d || !node->isValid() || !parent->isValid()
        || node->m_attached || !parent->m_attached || node == d->root || node->m_parent)
        return false;
    // The tree stays within the depth every reader of it allows.
    int depth = 0;
    for (const QZoSvgNode *p = parent; p; p = p->m_parent)
        ++depth;
    std::function<int(const QZoSvgNode *)> height = [&](const QZoSvgNode *n) {
        int h = 0;
        for (const QZoSvgNode *c : n->m_children)
            h = std::max(h, height(c));
        return h + 1;
    };
    // Both counts include their starting node: a single element put straight under the root gives
    // 1 + 1 = 2.
    if (depth + height(node) > kMaxDepth)
        return false;
    // index counts elements (children()), not the comments kept between them.
    int raw = parent->m_children.size();
    if (index >= 0) {
        int elements = 0;
        for (int i = 0; i < parent->m_children.size(); ++i) {
            if (parent->m_children[i]->m_tag.startsWith(QLatin1Char('#')))
                continue;
            if (elements++ == index) {
                raw = i;
                break;
            }
        }
    }
    parent->m_children.insert(raw, node);
    node->m_parent = parent;
    QVector<QZoSvgNode *> all;
    setAttachedTree(node, true, all);
    for (QZoSvgNode *n : all) {
        n->m_attached = true;
        // A path worked out while the node was detached is dropped, so that it is computed anew in
        // its place in the tree.
        n->m_pathValid = false;
    }
    d->indexSubtree(node);
    d->touch();
    return true;
}

bool QZoSvgTinyDocument::addNode(QZoSvgNode *node, const QString &id)
{
    if (!node || node->m_doc != d || !node->isValid() || node->m_attached || node->m_parent || node == d->root)
        return false;
    if (!id.isEmpty()) {
        QZoSvgNode *holder = namedNode(id);
        // The present holder goes together with its whole subtree, which frees the id for the new
        // node.
        if (holder && holder != node)
            removeNode(holder);
        node->setAttribute(QStringLiteral("id"), id);
    }
    QZoSvgNode *origin = d->cloneOrigins.take(node);
    QZoSvgNode *parent = d->root;
    int index = -1;
    // The origin may have been removed since the cloning, perhaps as the old holder just above;
    // the node then goes to the end of the root.
    if (origin && origin->isValid() && origin->m_attached && origin->m_parent) {
        parent = origin->m_parent;
        // The position comes from children(), which leaves out comments just as the index of
        // insertNode does. If the origin is the last element, the index runs past the end and the
        // node is appended.
        index = parent->children().indexOf(origin) + 1;
    }
    if (!insertNode(parent, node, index))
        return false;
    // Removing the old holder may have passed the id on to another element that carries it too,
    // and insertNode does not override that; this makes the new node the holder.
    if (!id.isEmpty())
        d->ids.insert(id, node);
    return true;
}

bool QZoSvgTinyDocument::removeNode(QZoSvgNode *node)
{
    if (!node || node->m_doc != d || !node->isValid() || node == d->root)
        return false;
    // The node leaves its parent's list before it is buried, so the tree does not lead to a buried
    // node. Reindexing comes last, when a remaining duplicate can take over a removed id.
    d->detach(node);
    d->buryTree(node);
    d->reindex();
    d->touch();
    return true;
}

QString QZoSvgTinyDocument::uniqueId(const QString &prefix) const
{
    // Takes the lowest free number: with shape1 and shape3 in the index, the prefix shape gives
    // shape2. Nothing is reserved, so calling again before the id is in the index returns the same
    // one.
    for (int n = 1;; ++n) {
        const QString id = prefix + QString::number(n);
        if (!d->ids.contains(id))
            return id;
    }
}

QByteArray QZoSvgTinyDocument::toSvgFragment(const QList<QZoSvgNode *> &nodes) const
{
    QString out = QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">");
    // Definitions the nodes refer to travel with them.
    QSet<const QZoSvgNode *> defs;
    QString body;
    // Follows references through attributes, children and the targets' own references. The defs
    // set doubles as the record of targets visited, so circular references come to an end.
    std::function<void(const QZoSvgNode *)> refs = [&](const QZoSvgNode *n) {
        for (const QString &name : n->attributeNames()) {
            const QString v = n->attribute(name);
            const int at = v.indexOf(QLatin1String("url(#"));
            // Cuts the reference out of a longer value: in "fill:url(#a);" it starts at 5 and the
            // bracket closes at 11, so 7 characters, "url(#a)", are passed on.
            QString ref = at >= 0 ? svgstyle::localReference(v.mid(at, v.indexOf(QLatin1Char(')'), at) - at + 1)) : QString();
            if (ref.isEmpty() && (name == QLatin1String("xlink:href") || name == QLatin1String("href")))
                ref = svgstyle::localReference(v);
            if (const QZoSvgNode *target = ref.isEmpty() ? nullptr : namedNode(ref)) {
                // A target that is itself among the nodes is left out, since it is written in the
                // body anyway.
                if (!defs.contains(target) && !nodes.contains(const_cast<QZoSvgNode *>(target))) {
                    defs.insert(target);
                    refs(target);
                }
            }
        }
        for (const QZoSvgNode *c : n->children())
            refs(c);
    };
    for (const QZoSvgNode *n : nodes) {
        if (n && n->isValid() && n->m_doc == d && n != d->root)
            refs(n);
    }
    const QStringList prefixes = {QStringLiteral("xlink"), QStringLiteral("kv")};
    if (!defs.isEmpty()) {
        out += QStringLiteral("<defs>");
        // Going through find writes the definitions in document order, which the unordered set
        // could not give.
        for (const QZoSvgNode *n : find([&](const QZoSvgNode *x) { return defs.contains(x); }))
            QZoSvgTinyDocumentPrivate::writeNode(out, n, false, false, prefixes);
        out += QStringLiteral("</defs>");
    }
    for (const QZoSvgNode *n : nodes) {
        if (n && n->isValid() && n->m_doc == d && n != d->root) {
            // Record form keeps every attribute; the surrounding tail text stays behind.
            QString one;
            QZoSvgTinyDocumentPrivate::writeNode(one, n, false, d->options.apparatusAttributes, prefixes);
            // The tail is compared and cut in its escaped form, the form it has in the written
            // text.
            if (!n->m_tail.isEmpty() && one.endsWith(n->m_tail.toHtmlEscaped()))
                one.chop(n->m_tail.toHtmlEscaped().size());
            out += one;
        }
    }
    out += QStringLiteral("</svg>");
    return out.toUtf8();
}

QList<QZoSvgNode *> QZoSvgTinyDocument::importFragment(const QByteArray &svg)
{
    SvgLoadReport report;
    // As in load, the mark lets a failed parse give back just the nodes it made.
    const size_t before = d->arena.size();
    QZoSvgNode *top = QZoSvgTinyDocumentPrivate::parseTree(d, svg, report);
    if (!top) {
        d->arena.truncate(before);
        return {};
    }
    QList<QZoSvgNode *> out;
    for (QZoSvgNode *c : top->m_children) {
        // insertNode refuses a node that has a parent, so the link to the wrapper is cut. The
        // nodes returned are neither attached nor indexed; the caller has to insert them.
        c->m_parent = nullptr;
        c->m_tail.clear();
        if (!c->m_tag.startsWith(QLatin1Char('#')))
            out.append(c);
        else
            c->bury();
    }
    // Emptied before the burial, so the wrapper no longer refers to the nodes handed out.
    top->m_children.clear();
    top->bury();
    return out;
}
