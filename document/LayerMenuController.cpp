// The layer panel's row menu, built for the current selection. Entries that
// are the window's commands run through the host; so do the layer style entries.

#include "document/LayerMenuController.h"

#include "document/LayerListController.h"
#include "document/LayerListModel.h"
#include "document/LayerMenuHost.h"
#include "ui/LayerMenuTable.h"

#include <framework/KVRootObject.h>

#include <QAction>
#include <QMenu>

#include <initializer_list>

namespace {

// The type constants are compared with GetType(); kMenuCanDelete is instead an argument for
// canDo(), so it must not be mixed with them.
constexpr int kMenuPictureType = 3;
constexpr int kMenuGroupType = 1010;
constexpr int kMenuMathToolType = 1300;
constexpr int kMenuTimerType = 11304;
constexpr int kMenuAnimatedType = 11300;
constexpr int kMenuSvgType = 11500;
constexpr int kMenuCanDelete = 30;

// Rows below `group` that belong to it (its members, at any depth, as listed).
int memberRowsBelow(CLayerListModel *model, CKVRootObject *group, int row)
{
    // Relies on the members being listed directly under their group: counting stops at the first
    // row that has no `group` among its ancestors. With the group at row 2, members at rows 3 and
    // 4 and an outsider at row 5, the result is 2; a collapsed group gives 0.
    int members = 0;
    for (int r = row + 1; r < model->rowCount(); ++r) {
        bool inside = false;
        // The whole parent chain is walked, so members of nested groups count too.
        for (CKVRootObject *p = model->getLayerObject(r) ? model->getLayerObject(r)->parentObject() : nullptr; p;
             p = p->parentObject()) {
            if (p == group) {
                inside = true;
                break;
            }
        }
        if (!inside)
            break;
        ++members;
    }
    return members;
}

} // namespace

// The host pointer is also copied into the menu actions' handlers, so the host must outlive this
// controller.
CLayerMenuController::CLayerMenuController(ILayerMenuHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CLayerMenuController::~CLayerMenuController() = default;

// Adds the entries first, in display order, and then sets their enabled states from the selection.
// The states are worked out once, so a menu kept across a selection change would show old ones.
// Returns null when the host has no layer list.
QMenu *CLayerMenuController::createLayerMenu(QWidget *parent)
{
    CLayerListController *layers = m_host->layerList();
    if (!layers)
        return nullptr;
    CLayerListModel *model = layers->getLayerListModel();
    const QList<CKVRootObject *> selected = layers->currentPage() ? layers->selectedLayers() : QList<CKVRootObject *>();
    const int count = selected.size();
    // The first selected layer stands for the selection, and is null when nothing is selected. A
    // mask is swapped for its body, so the type, lock and position tests below look at the body.
    CKVRootObject *layer = selected.value(0);
    if (layer && layer->isMaskObject() && layer->bodyObject())
        layer = layer->bodyObject();
    const int row = layer ? model->rowOfObject(layer) : -1;
    const int rows = model->rowCount();
    const int type = layer ? layer->GetType() : 0;
    const bool notPicture = layer && type != kMenuPictureType;
    const int adjustment = layer ? m_host->adjustmentType(layer) : 0;
    ILayerMenuHost *host = m_host;

    auto *menu = new QMenu(parent);
    using Table = CLayerMenuTable;
    // The shortcut text is appended only for table rows that have a function. The command name is
    // captured by value because the handler runs long after this call; with `this` as context, the
    // connection ends with the controller.
    auto command = [this, host, menu](Table::Entry entry) {
        QString text = Table::text(entry);
        if (Table::row(entry).function)
            text += host->shortcutText(Table::function(entry));
        const QString commandName = Table::command(entry);
        QAction *action = menu->addAction(text, this, [host, commandName]() { host->runCommand(commandName); });
        action->setObjectName(Table::key(entry));
        return action;
    };
    auto styleCommand = [this, host, menu](Table::Entry entry, ILayerMenuHost::LayerStyleCommand which) {
        QAction *action = menu->addAction(Table::text(entry));
        action->setObjectName(Table::key(entry));
        QObject::connect(action, &QAction::triggered, this, [host, which]() { host->runLayerStyleCommand(which); });
        return action;
    };

    QAction *top = command(Table::BringToFront);
    QAction *up = command(Table::BringForward);
    QAction *down = command(Table::SendBackward);
    QAction *bottom = command(Table::SendToBack);
    QAction *remove = command(Table::Delete);
    QAction *lock = command(Table::Lock);
    menu->addSeparator();
    QAction *rasterise = command(Table::Rasterize);
    QAction *rasteriseStyles = command(Table::RasterizeStyles);
    menu->addSeparator();
    QAction *setClip = command(Table::SetClipMask);
    QAction *unsetClip = command(Table::UnsetClipMask);
    menu->addSeparator();
    QAction *copyStyle = styleCommand(Table::CopyLayerStyle, ILayerMenuHost::CopyLayerStyle);
    QAction *pasteStyle = styleCommand(Table::PasteLayerStyle, ILayerMenuHost::PasteLayerStyle);
    QAction *clearStyle = styleCommand(Table::DeleteLayerStyle, ILayerMenuHost::DeleteLayerStyle);
    menu->addSeparator();
    menu->addSeparator();
    // These stay null unless their entry is added below, so later uses need a null test or the
    // same count condition.
    QAction *merge = nullptr;
    QAction *replace = nullptr;
    QAction *saveImage = nullptr;
    if (count > 1)
        merge = command(Table::MergeLayers);
    if (count == 1) {
        CKVRootObject *group = layer->parentObject();
        if (group && group->GetType() == kMenuSvgType)
            command(Table::ConvertToSvgPath);
        if (type == kMenuPictureType)
            command(Table::ApplyRotation);
        if (type == kMenuPictureType || type == kMenuAnimatedType)
            replace = command(Table::ReplacePicture);
        if (type == kMenuPictureType)
            command(Table::CustomMask);
    }
    if (count >= 1) {
        saveImage = command(Table::SaveAsPicture);
        // Only the first selected layer's type decides this, even when several are selected.
        if (type == kMenuSvgType)
            command(Table::SaveAsSvg);
    }
    menu->addSeparator();
    command(Table::AiPictureFromPicture);
    command(Table::AiLineArtColouring);
    menu->addSeparator();

    auto disable = [](std::initializer_list<QAction *> actions) {
        for (QAction *action : actions)
            action->setEnabled(false);
    };
    copyStyle->setEnabled(host->canCopyLayerStyle());
    pasteStyle->setEnabled(host->canPasteLayerStyle());
    clearStyle->setEnabled(host->canClearLayerStyle());
    const bool clipMask = model->enableClipMask();
    const bool clipChecked = model->clipMaskChecked();
    // Both flags are read as the model last computed them. At most one of the two entries is
    // enabled: with the clip mask allowed and not yet checked, only the set entry is.
    setClip->setEnabled(layer && clipMask && !clipChecked);
    unsetClip->setEnabled(layer && clipMask && clipChecked);
    if (count == 0) {
        disable({top, up, down, bottom, remove, lock});
    } else if (count > 1) {
        disable({top, up, down, bottom});
        merge->setEnabled(model->enableMerge());
    } else if (layer) {
        // An expanded group is already at the bottom when its member rows reach the end of the
        // list: group at row 2, three members, six rows gives 2 + 3 == 5.
        if (type == kMenuGroupType && row >= 0 && row + memberRowsBelow(model, layer, row) == rows - 1)
            disable({down, bottom});
        CKVRootObject *group = layer->parentObject();
        // Moves are also limited within the parent group. The member list is taken as running from
        // the bottom up, the reverse of the rows, so its first member cannot go down and its last
        // cannot go up.
        if (group && group->GetType() != kMenuSvgType) {
            const QList<CKVRootObject *> members = group->getChildObjects(3);
            if (!members.isEmpty() && members.first() == layer)
                disable({down, bottom});
            if (!members.isEmpty() && members.last() == layer)
                disable({top, up});
        }
        if (row == 0)
            disable({top, up});
        else if (row == rows - 1)
            disable({down, bottom});
        // A lone row is row 0, so the test above turned off only the upward moves; this adds the
        // downward ones.
        if (rows == 1)
            disable({top, up, down, bottom});
        const bool locked = layer->isLocked();
        if (replace)
            replace->setEnabled(!locked);
        // Must come after the clip mask entries were set, since it overrides them for these types.
        if (type == kMenuMathToolType || type == kMenuTimerType)
            disable({top, up, down, bottom, lock, setClip, unsetClip});
        if (locked)
            disable({lock});
        // A lock on any group above also blocks deletion, not just the layer's own lock.
        remove->setEnabled(layer->canDo(kMenuCanDelete) && !locked
                           && !CLayerListModel::ancestorFlag(layer, QStringLiteral("locked"), QStringLiteral("true")));
    }
    const bool plainAdjustment = adjustment == 0 || adjustment == 1004 || adjustment == 1005 || adjustment == 1008;
    // notPicture is false without a layer, so the host is never asked about text editing with a
    // null one.
    rasterise->setEnabled(count == 1 && notPicture && plainAdjustment
                          && !host->isTextEditing(layer));
    rasteriseStyles->setEnabled(count == 1 && host->hasLayerStyle(layer));
    // The adjustment test applies to a single layer only; with several selected, the model's
    // export flag alone decides.
    if (saveImage)
        saveImage->setEnabled(model->enableExportImage() && !(count == 1 && adjustment != 0));
    return menu;
}
