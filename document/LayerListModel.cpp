/*
 * Flattens the page's layer tree into rows from the top down and answers each role from the layer
 * objects. buildRows walks the tree, and reloadRows or updateAllList puts the result into m_rows.
 * data() reads the layers afresh on every call, so a changed layer shows up only once dataChanged
 * is sent for its row. updateSelection keeps a copy of the selection in m_selected, from which
 * updateEnableStates works out which commands are allowed. A page has to be set before rows can be
 * built, and the names given to initRoles must follow the order of the role numbers.
 */
#include "document/LayerListModel.h"

#include "document/LayerListHost.h"
#include "util/KVAppSetting.h"

#include <framework/LayerStyleParams.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDateTime>
#include <QGraphicsItem>
#include <QWidget>

namespace {

// One counter for the whole process: a bump makes every thumbnail URL new.
int s_previewCounter = 0;

// The order must match kRoleNames, because initRoles numbers the names by position from the same
// start. A role added in the middle needs its name at the same place, and RoleLast must stay on
// the last one, since data() refuses anything beyond it.
enum Role {
    RoleObjId = Qt::UserRole + 1,
    RoleName,
    RoleImageUrl,
    RoleShow,
    RoleSelected,
    RoleLocked,
    RoleParentId,
    RoleType,
    RoleLevel,
    RoleExpand,
    RoleVisible,
    RoleOrder,
    RoleParentLocked,
    RoleParentShow,
    RoleStyle,
    RoleClipMaskSource,
    RoleClipMask,
    RoleClipMaskTop,
    RoleAdjustLayerType,
    RoleMaskPixel,
    RoleMaskVector,
    RoleMaskPixelId,
    RoleMaskVectorId,
    RoleMaskPixelUrl,
    RoleMaskVectorUrl,
    RoleMaskPixelSelected,
    RoleMaskVectorSelected,
    RoleLayerSelected,
    RoleMaskPixelEnable,
    RoleMaskVectorEnable,
    RoleTextMissingFont,
    RoleLast = RoleTextMissingFont,
};

// A missing object gives an invalid value, not an empty text.
QVariant keyOf(CKVRootObject *obj)
{
    return obj ? QVariant(obj->getObjectKey()) : QVariant();
}

bool maskEnabled(CKVRootObject *obj, int kind)
{
    MaskItem *item = obj->getMaskItem(kind);
    return item && item->mask && item->enabled;
}

// The stored JSON is parsed on every call. Empty text, text that can't be parsed and a style with
// all effects off give false.
bool hasEnabledLayerStyle(CKVRootObject *obj)
{
    const QString text = obj->getOtherParams(QStringLiteral("layerStyleData")).toString();
    CLSLayerStyleAllParams style;
    return !text.isEmpty() && style.jsonToParams(text) && style.anyEffectEnabled();
}

} // namespace

// One name for each Role value, in the same order. initRoles splits at the commas and doesn't
// trim, so a space would become part of a name.
const char *const CLayerListModel::kRoleNames =
    "objId,name,image_url,obj_show,obj_selected,locked,parentId,obj_type,obj_level,obj_expand,obj_visible,"
    "obj_order,parentlocked,parentshow,obj_style,obj_clipmask_src,obj_clipmask,obj_clipmask_top,"
    "obj_adjustLayerType,obj_mask_pixel,obj_mask_vector,obj_mask_pixel_id,obj_mask_vector_id,obj_mask_pixel_url,"
    "obj_mask_vector_url,obj_mask_pixel_selected,obj_mask_vector_selected,obj_layer_selected,mask_pixel_enable,"
    "mask_vector_enable,text_missing_font";

CLayerListModel::CLayerListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

// The list is flat, so a valid parent, which would be a row, has no children.
int CLayerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

QHash<int, QByteArray> CLayerListModel::roleNames() const
{
    return m_roleNames;
}

// Fills both directions: number to name for the view, name to number for callers that ask by name.
// With Qt::UserRole at 256, "objId" becomes 257 and "name" 258.
void CLayerListModel::initRoles(const QString &roles)
{
    const QStringList names = roles.split(QLatin1Char(','));
    for (int i = 0; i < names.size(); ++i) {
        m_roleNames.insert(Qt::UserRole + 1 + i, names.at(i).toUtf8());
        m_roleIds.insert(names.at(i), Qt::UserRole + 1 + i);
    }
}

void CLayerListModel::setPage(IKvPage *page)
{
    m_page = page;
    // The time becomes part of the thumbnail addresses, so setting a page gives its pictures new
    // ones. The rows aren't rebuilt here.
    m_pageId = QString::number(QDateTime::currentMSecsSinceEpoch());
}

namespace {

// Appends the layers of one level (given lowest first) from the top down, the
// members of an expanded group right under it.
void appendLevel(const QList<CKVRootObject *> &level, QList<CKVRootObject *> &rows)
{
    // For a level of A and above it an open group G with members x and y, y being the upper one,
    // the rows become G, y, x, A.
    for (int i = level.size() - 1; i >= 0; --i) {
        CKVRootObject *obj = level.at(i);
        // An object gets one row at most, which also keeps the recursion from running in circles.
        if (!obj || rows.contains(obj))
            continue;
        rows.append(obj);
        if (CLayerListModel::isGroupExpanded(obj))
            appendLevel(obj->getChildObjects(3), rows);
    }
}

} // namespace

QList<CKVRootObject *> CLayerListModel::buildRows() const
{
    QList<CKVRootObject *> rows;
    if (m_page)
        appendLevel(m_page->getAllObjects(true, false), rows);
    return rows;
}

// A full reset, after which a view builds its rows anew. The remembered selection is emptied too,
// so the next updateSelection treats every selected layer as newly selected.
void CLayerListModel::reloadRows()
{
    beginResetModel();
    m_resetting = true;
    m_rows.clear();
    m_selected.clear();
    m_rows = buildRows();
    endResetModel();
    m_resetting = false;
}

// Refreshes without a reset: the length is corrected at the end of the list only, and then every
// row is reported as changed. Going from 10 rows to 8 removes rows 8 and 9 wherever the layers
// really went, and the rows left simply show other layers. m_rows must change between the begin
// and end calls, as Qt requires.
void CLayerListModel::updateAllList()
{
    const QList<CKVRootObject *> rows = buildRows();
    const int before = m_rows.size();
    const int after = rows.size();
    if (after < before) {
        beginRemoveRows(QModelIndex(), after, before - 1);
        m_rows = rows;
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows(QModelIndex(), before, after - 1);
        m_rows = rows;
        endInsertRows();
    } else {
        m_rows = rows;
    }
    // The empty role list means all roles. An empty list has no valid index to report, so nothing
    // is sent.
    if (after > 0)
        emit dataChanged(index(0), index(after - 1), {});
}

// Shows the given objects in the given order instead of the page's tree, leaving out nulls and
// repeats. Groups aren't opened, and without a page the list stays empty.
void CLayerListModel::setRowObjects(const QList<CKVRootObject *> &objects)
{
    beginResetModel();
    m_resetting = true;
    m_rows.clear();
    if (m_page) {
        for (CKVRootObject *obj : objects) {
            if (obj && !m_rows.contains(obj))
                m_rows.append(obj);
        }
    }
    endResetModel();
    m_resetting = false;
}

// Reports only the rows whose state differs between the old and the new selection. The comparison
// needs the old m_selected, so that is replaced after both loops.
void CLayerListModel::updateSelection(const QList<CKVRootObject *> &selection)
{
    QList<CKVRootObject *> changed;
    for (CKVRootObject *obj : selection) {
        if (!m_selected.contains(obj) && !changed.contains(obj))
            changed.append(obj);
    }
    for (CKVRootObject *obj : qAsConst(m_selected)) {
        if (selection.contains(obj))
            continue;
        if (!changed.contains(obj))
            changed.append(obj);
        // Masks get no row from the layer tree, so when one leaves the selection its body's row
        // has to be repainted.
        if (obj && obj->isMaskObject() && !changed.contains(obj->bodyObject()))
            changed.append(obj->bodyObject());
    }
    m_selected = selection;
    for (CKVRootObject *obj : qAsConst(changed)) {
        const int row = rowOfObject(obj);
        if (row >= 0)
            emit dataChanged(index(row), index(row), {RoleSelected});
    }
    updateEnableStates();
}

// Opens every collapsed group above the objects that have no row yet. The rows aren't rebuilt
// here: true tells the caller that a group was opened and the list is out of date.
bool CLayerListModel::expandAncestorGroups(const QList<CKVRootObject *> &objects)
{
    bool any = false;
    for (CKVRootObject *obj : objects) {
        if (!obj || m_rows.contains(obj))
            continue;
        for (CKVRootObject *up = obj->parentObject(); up; up = up->parentObject()) {
            if (up->GetType() == OT_GROUP && !isGroupExpanded(up)) {
                up->setOtherParams({{QStringLiteral("obj_expand"), true}}, false);
                any = true;
            }
        }
    }
    return any;
}

void CLayerListModel::notifyRowChanged(int row, const QVector<int> &roles)
{
    if (row >= 0 && row < m_rows.size())
        emit dataChanged(index(row), index(row), roles);
}

// The object only decides whether to count up: one without a row leaves the counter alone. No
// change is reported here, so views ask for the new addresses only after a dataChanged.
void CLayerListModel::bumpPreviewId(CKVRootObject *obj)
{
    if (m_rows.contains(obj))
        ++s_previewCounter;
}

void CLayerListModel::setMainWindow(ILayerListHost *window)
{
    m_window = window;
    // The widget is kept next to the interface because window() uses it as the sign that the
    // window still exists, and returns null without it.
    m_windowWidget = window ? window->windowWidget() : nullptr;
}

ILayerListHost *CLayerListModel::window() const
{
    return m_windowWidget ? m_window : nullptr;
}

namespace {

bool isProgramDisplay(CKVRootObject *obj)
{
    const int type = obj->GetType();
    return type == OT_VP_LIST || type == OT_VP_VARIABLE || type == OT_VP_TIMER;
}

// Stores a flag and announces it when it changed.
template <typename Signal>
void assignFlag(CLayerListModel *model, bool &flag, bool value, Signal changed)
{
    if (flag == value)
        return;
    // Stored before the signal, so that a slot reading the property already gets the new value.
    flag = value;
    emit(model->*changed)();
}

} // namespace

// Looks through nested groups as well and stops at the first locked member. Anything but a group
// gives false.
bool CLayerListModel::hasLockedMember(CKVRootObject *group)
{
    if (!group || group->GetType() != OT_GROUP)
        return false;
    const QList<CKVRootObject *> children = group->getChildObjects(0);
    for (CKVRootObject *child : children) {
        if (!child)
            continue;
        if (child->isLocked() || hasLockedMember(child))
            return true;
    }
    return false;
}

// A single locked layer, a group with a locked member or a program display layer is enough to
// refuse the whole selection. An empty selection can't be deleted either.
bool CLayerListModel::canDeleteObjects(const QList<CKVRootObject *> &objects) const
{
    if (objects.isEmpty())
        return false;
    bool result = true;
    if (objects.size() == 1) {
        CKVRootObject *obj = objects.first();
        if (obj
            && (obj->isLocked() || hasLockedMember(obj)
                || ancestorFlag(obj, QStringLiteral("locked"), QStringLiteral("true")) || isProgramDisplay(obj)))
            result = false;
    } else {
        for (CKVRootObject *obj : objects) {
            if (obj && (obj->isLocked() || hasLockedMember(obj) || isProgramDisplay(obj))) {
                result = false;
                break;
            }
        }
    }
    if (result) {
        // Mask editing, perspective warp and warp mode all forbid deleting. Without a window there
        // are no such states to ask about, and the result stands.
        if (ILayerListHost *main = window())
            result = main->layerMaskType() == -1 && !main->isPerspectiveWarp() && !main->isWarpMode();
    }
    return result;
}

void CLayerListModel::updateEnableStates()
{
    if (!m_page)
        return;
    const QList<CKVRootObject *> &selected = m_selected;
    // Null unless exactly one layer is selected, so the flags built on it are off for none or
    // several.
    CKVRootObject *single = selected.size() == 1 ? selected.first() : nullptr;

    const bool canDelete = canDeleteObjects(selected);
    // Not done through assignFlag because the window keeps its own copy of this flag and has to be
    // told as well.
    if (canDelete != m_enableDelete) {
        m_enableDelete = canDelete;
        emit enableDeleteChanged();
        if (ILayerListHost *main = window())
            main->setDelEnabled(canDelete);
    }

    const bool mergeable = !selected.isEmpty() && m_page->canMerge(selected);
    // A single selected layer can be merged only if it is a group, while several need just
    // canMerge. Export has no such limit: a lone picture that passes canMerge can be exported but
    // not merged.
    const bool merge = selected.size() == 1 ? mergeable && single && single->GetType() == OT_GROUP : mergeable;
    assignFlag(this, m_enableMerge, merge, &CLayerListModel::enableMergeChanged);
    assignFlag(this, m_enableExportImage, mergeable, &CLayerListModel::enableExportImageChanged);

    // True only when single isn't null, so the conditions below may use single after testing this
    // one first.
    const bool plainLayer = single && !single->isMaskObject() && !single->isLocked();
    assignFlag(this, m_enableAddMask, plainLayer && single->isShowContent(), &CLayerListModel::enableAddMaskChanged);

    bool clipEnabled = false;
    bool clipChecked = false;
    if (single) {
        CKVRootObject *target = single->isMaskObject() ? single->bodyObject() : single;
        if (target) {
            clipChecked = target->isClipMask();
            // A layer that already is a clip mask keeps the command enabled, otherwise it couldn't
            // be released again.
            clipEnabled = clipChecked || m_page->canBeClipMask(target);
        }
    }
    assignFlag(this, m_enableClipMask, clipEnabled, &CLayerListModel::enableClipMaskChanged);
    assignFlag(this, m_clipMaskChecked, clipChecked, &CLayerListModel::clipMaskCheckedChanged);

    const bool styleable = plainLayer && single->GetType() != OT_MATH_TOOL;
    assignFlag(this, m_enableLayerStyle, styleable, &CLayerListModel::enableLayerStyleChanged);

    const bool blendable = styleable && single->isShowContent();
    // Blend mode and opacity share one condition. Both flags are set before either signal, so a
    // slot never sees them disagree.
    if (blendable != m_enableComposite) {
        m_enableComposite = blendable;
        m_enableOpacity = blendable;
        emit enableCompositeChanged();
        emit enableOpacityChanged();
    }
}

bool CLayerListModel::canSetToBeClipMask(int index) const
{
    CKVRootObject *obj = m_page ? getLayerObject(index) : nullptr;
    // A mask stands for its body. Without a page the object is null, which also guards the use of
    // m_page in the return below.
    if (obj && obj->isMaskObject())
        obj = obj->bodyObject();
    return obj && m_page->canBeClipMask(obj);
}

void CLayerListModel::onLayerLockChanged(CKVRootObject *pObj)
{
    if (!pObj)
        return;
    // The members' own lock doesn't change, but what they report about their parents does. Members
    // in collapsed groups have no row and are skipped.
    if (pObj->GetType() == OT_GROUP) {
        QList<CKVRootObject *> members;
        collectGroupMembers(pObj, members);
        for (CKVRootObject *member : qAsConst(members)) {
            const int row = rowOfObject(member);
            if (row >= 0)
                emit dataChanged(index(row), index(row), {RoleParentLocked});
        }
    }
    const int row = rowOfObject(pObj);
    if (row >= 0)
        emit dataChanged(index(row), index(row), {});
    if (!pObj->isLocked() && m_selected.contains(pObj))
        pObj->doSelected(true, false);
    updateEnableStates();
}

void CLayerListModel::setHistogramUrl(CKVRootObject *obj)
{
    if (!obj || obj->GetType() != OT_IMAGE)
        return;
    const QString url = QStringLiteral("image://CodeImg/objHistogram?objId=") + obj->getObjectKey()
                        + QStringLiteral("&prviewId=0");
    // Setting the same address again would look like no change, so it is emptied and announced
    // first. A view bound to it then loads the histogram anew.
    if (url == m_histogramUrl) {
        m_histogramUrl.clear();
        emit HistogramUrlChanged();
    }
    m_histogramUrl = url;
    emit HistogramUrlChanged();
}

CKVRootObject *CLayerListModel::getLayerObject(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row) : nullptr;
}

int CLayerListModel::rowOfObject(CKVRootObject *obj) const
{
    return obj ? int(m_rows.indexOf(obj)) : -1;
}

// With bodyForMasks a mask is replaced by its layer. The result may then hold a layer twice, when
// both it and its mask are selected, and null entries are kept.
QList<CKVRootObject *> CLayerListModel::getSelectedObjects(bool bodyForMasks) const
{
    if (!bodyForMasks)
        return m_selected;
    QList<CKVRootObject *> objects;
    for (CKVRootObject *obj : m_selected)
        objects.append(obj && obj->isMaskObject() ? obj->bodyObject() : obj);
    return objects;
}

int CLayerListModel::getSelLayerCounts() const
{
    return m_selected.size();
}

// A group that has never stored the flag counts as collapsed.
bool CLayerListModel::isGroupExpanded(CKVRootObject *obj)
{
    return obj && obj->GetType() == OT_GROUP && obj->getOtherParams().value(QStringLiteral("obj_expand")).toBool();
}

// Collects the whole subtree, whether the groups in it are open or not. The list is added to, not
// cleared, and a member already in it is neither added again nor entered.
void CLayerListModel::collectGroupMembers(CKVRootObject *group, QList<CKVRootObject *> &members)
{
    if (!group || group->GetType() != OT_GROUP)
        return;
    const QList<CKVRootObject *> children = group->getChildObjects(2);
    for (CKVRootObject *child : children) {
        if (!child || members.contains(child))
            continue;
        members.append(child);
        collectGroupMembers(child, members);
    }
}

// Returns the expected value as soon as one parent has it, otherwise the opposite. "locked" with
// "true" is therefore true when some parent is locked, and "obj_expand" with "false" is false when
// some parent is collapsed. A layer at the top level has no parents and gets the opposite: not
// locked, and visible.
bool CLayerListModel::ancestorFlag(CKVRootObject *obj, const QString &state, const QString &expected)
{
    const bool wanted = expected == QLatin1String("true");
    for (CKVRootObject *up = obj ? obj->parentObject() : nullptr; up; up = up->parentObject()) {
        bool value = false;
        if (state == QLatin1String("locked"))
            value = up->isLocked();
        else if (state == QLatin1String("obj_show"))
            value = up->isShowContent();
        else if (state == QLatin1String("obj_expand"))
            value = isGroupExpanded(up);
        if (value == wanted)
            return wanted;
    }
    return !wanted;
}

void CLayerListModel::showLayer(int row, bool bShow, bool undo)
{
    CKVRootObject *obj = getLayerObject(row);
    if (!obj)
        return;
    obj->setShowContent(bShow, undo, true, true);
    if (obj->GetType() == OT_GROUP) {
        QList<CKVRootObject *> members;
        collectGroupMembers(obj, members);
        // The members keep their own visibility; only what they report about their parents
        // changes, so just that role is sent for them.
        for (CKVRootObject *member : qAsConst(members)) {
            const int memberRow = rowOfObject(member);
            if (memberRow >= 0)
                emit dataChanged(index(memberRow), index(memberRow), {RoleParentShow});
        }
    }
    emit dataChanged(index(row), index(row), {});
}

QString CLayerListModel::layerName(CKVRootObject *obj) const
{
    const QVariantMap params = obj->getOtherParams();
    QString name = params.value(QStringLiteral("object_name")).toString();
    // A text layer is named after its text until the flag says the name was changed by hand. An
    // empty text leaves the stored name.
    if (obj->GetType() == OT_TEXT && !params.value(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY")).toBool()) {
        QVariantMap attributes;
        obj->getAllAttributes(attributes);
        const QString text = attributes.value(QStringLiteral("text")).toString();
        if (!text.isEmpty())
            name = text;
    }
    return name;
}

QString CLayerListModel::thumbnailUrl(CKVRootObject *obj, bool transparent) const
{
    // Views cache pictures by address, so the counter and the page id are there to make it differ
    // whenever the picture has to be fetched again.
    QString url = QStringLiteral("image://CodeImg/objectList?objId=") + obj->getObjectKey()
                  + QStringLiteral("&prviewId=") + QString::number(s_previewCounter) + QStringLiteral("&pageId=")
                  + m_pageId;
    if (transparent)
        url += QStringLiteral("&withTransparentBG=1");
    return url;
}

bool CLayerListModel::isRowSelected(CKVRootObject *obj) const
{
    // Only the low byte holds the state: 2 means the pixel mask is selected and 4 the vector mask,
    // so a row also counts as selected through either of its masks. After that the item on the
    // page is asked, and last the remembered selection.
    const int state = obj->maskSelectState() & 0xff;
    if (state == 2 || state == 4)
        return true;
    if (QGraphicsItem *item = obj->GetGraphicsItemPtr(); item && item->isSelected())
        return true;
    return m_selected.contains(obj);
}

QVariant CLayerListModel::data(int row, int role) const
{
    // index() is invalid for a row outside the list, so callers may pass any number and get an
    // invalid value back.
    return data(index(row), role);
}

QVariant CLayerListModel::data(int) const
{
    return QVariant();
}

QVariant CLayerListModel::data(const QModelIndex &modelIndex, int role) const
{
    // These limits are what allows the plain access to m_rows below. The object needs no null
    // check, since neither buildRows nor setRowObjects lets a null in.
    if (!m_page || !modelIndex.isValid() || modelIndex.row() >= m_rows.size() || role < RoleObjId || role > RoleLast)
        return QVariant();
    const int row = modelIndex.row();
    CKVRootObject *obj = m_rows.at(row);
    CKVRootObject *pixelMask = obj->getMaskObject(0);
    CKVRootObject *vectorMask = obj->getMaskObject(1);
    const int maskState = obj->maskSelectState() & 0xff;
    switch (role) {
    case RoleObjId:
        return obj->getObjectKey();
    case RoleName:
        return layerName(obj);
    case RoleImageUrl:
        // Text layers show a fixed icon from the skin folder instead of a rendered thumbnail.
        if (obj->GetType() == OT_TEXT)
            return QString(CKVAppSetting::GetInstance()->getCommonSkinPath() + QStringLiteral("image_text.svg"));
        return thumbnailUrl(obj, true);
    case RoleShow:
        return obj->isShowContent();
    case RoleSelected:
        return isRowSelected(obj);
    case RoleLocked:
        return obj->isLocked();
    case RoleParentId:
        return keyOf(obj->parentObject());
    case RoleType:
        return obj->GetType();
    case RoleLevel: {
        int level = 0;
        // Counts the parents: 0 at the top level, 1 for a member of a top-level group.
        for (CKVRootObject *up = obj->parentObject(); up; up = up->parentObject())
            ++level;
        return level;
    }
    case RoleExpand:
        return isGroupExpanded(obj);
    case RoleVisible:
        return ancestorFlag(obj, QStringLiteral("obj_expand"), QStringLiteral("false"));
    case RoleOrder:
        return obj->getZorder();
    case RoleParentLocked:
        return ancestorFlag(obj, QStringLiteral("locked"), QStringLiteral("true"));
    case RoleParentShow:
        return ancestorFlag(obj, QStringLiteral("obj_show"), QStringLiteral("false"));
    case RoleStyle:
        return hasEnabledLayerStyle(obj);
    case RoleClipMaskSource:
        return obj->getOtherParams().value(QStringLiteral("clipmasksource_enable")).toBool();
    case RoleClipMask:
        return obj->getOtherParams().value(QStringLiteral("clipmask_enable")).toBool();
    case RoleClipMaskTop:
        // Marks the uppermost of a run of clip masks. With a plain layer in row 0 and clip masks
        // in rows 1 and 2, only row 1 is the top one. Row 0 has nothing above it and is never
        // marked.
        return row >= 1 && obj->isClipMask() && !m_rows.at(row - 1)->isClipMask();
    case RoleAdjustLayerType:
        return 0;
    case RoleMaskPixel:
        return pixelMask != nullptr;
    case RoleMaskVector:
        return vectorMask != nullptr;
    case RoleMaskPixelId:
        return keyOf(pixelMask);
    case RoleMaskVectorId:
        return keyOf(vectorMask);
    case RoleMaskPixelUrl:
        return pixelMask ? QVariant(thumbnailUrl(pixelMask, false)) : QVariant();
    case RoleMaskVectorUrl:
        return vectorMask ? QVariant(thumbnailUrl(vectorMask, false)) : QVariant();
    case RoleMaskPixelSelected:
        return maskState == 2;
    case RoleMaskVectorSelected:
        return maskState == 4;
    case RoleLayerSelected:
        return maskState == 1;
    case RoleMaskPixelEnable:
        return maskEnabled(obj, 0);
    case RoleMaskVectorEnable:
        return maskEnabled(obj, 1);
    case RoleTextMissingFont:
        // Missing fonts are found with the text font helper.
        return false;
    default:
        return QVariant();
    }
}
