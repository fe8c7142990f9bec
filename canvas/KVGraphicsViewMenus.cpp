// The canvas context menus: the selection menu while the page holds a pixel
// selection, else the object menu. Entries that are the window's commands
// travel as menuCommand with the command's name; the selection entries as the
// parameters of the framework's image selection.

#include "canvas/KVGraphicsView.h"

#include "canvas/CanvasViewHost.h"
#include "canvas/ZoToolController.h"
#include "ui/LayerMenuTable.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <framework/GuideManager.h>
#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

// Compared with getOperationCode(). The key controller keeps the same 302 as kKeysOpSelection, so
// a change has to be made in both places.
constexpr int kMenuOpSelection = 302;
constexpr int kMenuCanDelete = 30;
constexpr int kMenuGroupType = 1010;
constexpr int kMenuImageType = 3;
constexpr int kMenuAnimatedImageType = 11300;
constexpr int kMenuSvgType = 11500;

QString menuText(const char *key, const char *defaultText = "")
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(defaultText));
}

// The AI entries carry "AI " in front of their text, once: an untranslated
// default already starts with it.
QString aiMenuText(const char *key, const char *defaultText)
{
    const QString text = menuText(key, defaultText);
    return text.startsWith(QLatin1String("AI ")) ? text : QStringLiteral("AI ") + text;
}

} // namespace

// Item sizes scale with the window ratios: at a width ratio of 0.8 an item is 180 wide (225 *
// 0.8), in the guides menu 160. The objectMenu flag changes only the colour of a pressed item,
// guidesMenu the item width and the hover rule.
QString CKVGraphicsView::contextMenuStyleSheet(bool objectMenu, bool guidesMenu)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting->getObjectWidthRatio();
    const double h = setting->getObjectHeightRatio();
    const int itemWidth = int(w * (guidesMenu ? 200 : (w >= 1.0 ? 220 : 225)));
    const int itemHeight = int(h * 38);
    // The primary screen can be null, hence the fallback of 96 dpi. The size is given in points,
    // so it is scaled by 96 / dpi to keep about the same pixel height: 13 stays 13 at 96 dpi and
    // becomes 8 at 144 (8.67 cut).
    const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    const int fontSize = int(setting->getFontSize(w >= 1.0 ? 13 : 12) * 96.0 / dpi);
    const int padding = int(w * 22);
    const QString hover = guidesMenu ? QStringLiteral("QMenu::item:hover{background-color:#409CE1;}")
                                     : QStringLiteral("QMenu::item:hover{background-color:#027AFF;color:#FFFFFF;}");
    const QString pressed = objectMenu ? QStringLiteral("#027AFF") : QStringLiteral("#409C01");
    // These arg() calls bind to the first literal only. The later parts are appended afterwards,
    // so the %1 in the pressed rule is filled by its own arg() and cannot take a number meant for
    // the first part.
    return QStringLiteral("QMenu{background:#292929;padding:2px;border:none;}"
                          "QMenu::item{width:%1px;height:%2px;font-size:%3pt;color:#D3D3D3;"
                          "background-color:#00292929;padding:0px %4px;margin:0px 2px;}")
               .arg(itemWidth)
               .arg(itemHeight)
               .arg(fontSize)
               .arg(padding)
           + hover + QStringLiteral("QMenu::item:selected{color:#FFFFFF;background-color:#027AFF;}")
           + QStringLiteral("QMenu::item:pressed{background-color:%1;}").arg(pressed)
           + QStringLiteral("QMenu::item:disabled{color:#505050;background:transparent;}"
                            "QMenu::separator{height:1px;margin:0px 4px;background-color:#3E3E3E;}");
}

void CKVGraphicsView::showContextMenu(const QPoint &globalPos)
{
    // The slice tool's press opens the slice object's own menu.
    if (toolType() == CZoToolController::STRAWTOOL || toolType() == CZoToolController::CUT_SLICE)
        return;
    // A running perspective warp keeps the canvas to itself; warp mode cannot be on yet.
    if (m_windowWidget && m_window->isPerspectiveWarp())
        return;
    IDocument *document = openDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    const QRect selection = page ? page->getSelectionRect() : QRect();
    // A missing document or page gives a null rectangle, whose width and height are 0, so the
    // object menu is chosen then.
    const bool selectionMenu = selection.width() != 0 && selection.height() != 0;
    QMenu *menu = selectionMenu ? buildSelectionMenu() : buildObjectMenu();
    // A builder answers null when no menu may open now; leaving here keeps m_swallowNextPress as
    // it was.
    if (!menu)
        return;
    // Each call builds a new menu that deletes itself on closing, together with its actions and
    // submenu. The pointer must not be used after exec().
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Keep the menu inside the view.
    QPoint pos = globalPos;
    const QSize size = menu->sizeHint();
    if (pos.x() > width() - size.width())
        pos.rx() -= size.width();
    if (pos.y() > height() - size.height() + frameGeometry().top())
        pos.ry() -= size.height();
    // Set before exec(), which returns only after the menu has closed; set later, the flag would
    // miss a press that arrives while the menu is open.
    m_swallowNextPress = true;
    menu->exec(pos);
}

// Null without a window or while the layer mask type is other than -1. The entries call cty
// methods, which either send selection parameters through applySelectionAction() or ask for an AI
// action; the custom mask entry emits menuCommand instead.
QMenu *CKVGraphicsView::buildSelectionMenu()
{
    if (!m_windowWidget || m_window->layerMaskType() != -1)
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setStyleSheet(contextMenuStyleSheet(false, false));
    // The menu's own signal fires in addition to the entry's handler, so slot_triggered sees each
    // chosen action as well.
    connect(menu, &QMenu::triggered, this, &CKVGraphicsView::slot_triggered);
    menu->addAction(menuText("IDS_VP_COPY", "Copy"), this, &CKVGraphicsView::ctyCopy);
    menu->addAction(menuText("IDS_FILE_UNION_COPY", "Copy merged"), this, &CKVGraphicsView::ctyMergeReplication);
    menu->addAction(menuText("IDS_SELECT_INVERSE", "Invert selection"), this, &CKVGraphicsView::ctyReverseSelection);
    menu->addAction(menuText("IDS_CANCEL_ALL", "Deselect"), this, &CKVGraphicsView::ctyDeselect);
    menu->addAction(menuText("IDS_EDIT_DELETE", "Delete"), this, &CKVGraphicsView::ctyDelete);
    menu->addSeparator();
    if (getOperationCode() == kMenuOpSelection) {
        menu->addAction(menuText("IDS_SELECT_SHAPE_MOVE", "Edit selection"), this, &CKVGraphicsView::ctyEditSelection);
        menu->addSeparator();
    }
    menu->addAction(menuText("IDS_LABEL_CONTENT_RECOGNITION_PADDING", "Content-aware fill"), this,
                    &CKVGraphicsView::ctyContentRecognitionPadding);
    menu->addAction(aiMenuText("IDS_IMAGE_DRAW_CLEAN", "AI intelligent erasure"), this,
                    &CKVGraphicsView::ctyAIIntelligentErasure);
    menu->addAction(aiMenuText("IDS_AI_SMART_REPLACEMENT", "AI Smart replacement"), this,
                    &CKVGraphicsView::ctyAISmartReplacement);
    menu->addAction(aiMenuText("IDS_LABEL_SMART_CUTOUT", "AI intelligent matting"), this,
                    &CKVGraphicsView::ctyAIIntelligentMatting);
    menu->addSeparator();
    menu->addAction(menuText("IDS_SELECT_TAILORING", "Image clipping"), this, &CKVGraphicsView::ctyImageClipping);
    menu->addAction(menuText("IDS_CANVAS_CUTTING", "Canvas cutting"), this, &CKVGraphicsView::ctyCanvasCutting);
    menu->addSeparator();
    using Table = CLayerMenuTable;
    menu->addAction(Table::text(Table::CustomMask) + m_window->shortcutSuffix(Table::function(Table::CustomMask)), this,
                    [this]() { emit menuCommand(Table::command(Table::CustomMask)); });
    return menu;
}

// Lays out the common entries in a fixed order, then switches some off or adds further ones
// according to the selection. Null under the same conditions as the selection menu, and also while
// a visual program runs.
QMenu *CKVGraphicsView::buildObjectMenu()
{
    if (!m_windowWidget || m_window->layerMaskType() != -1 || m_window->isProgramRunning())
        return nullptr;
    IDocument *document = openDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    const int count = selected.size();
    // value(0) gives null for an empty list, so obj has to be checked below, where an empty
    // selection still arrives.
    CKVRootObject *obj = selected.value(0);
    // A mask object is replaced by the body it belongs to, so the type, parent and lock rules
    // below judge the body.
    if (obj && obj->isMaskObject() && obj->bodyObject())
        obj = obj->bodyObject();
    const bool notImage = obj && obj->GetType() != kMenuImageType;
    const int layers = m_window->layerCount();
    // Rows count from the top: 0 is the top layer and layers - 1 the bottom one, as the stacking
    // rules below use them.
    const int row = getSelectedLayerIndex(m_window);
    const bool clipMask = m_window->layerFlag(QStringLiteral("enableClipMask"));
    const bool clipChecked = m_window->layerFlag(QStringLiteral("clipMaskChecked"));
    const bool exportImage = m_window->layerFlag(QStringLiteral("enableExportImage"));

    auto *menu = new QMenu(this);
    menu->setStyleSheet(contextMenuStyleSheet(true, false));
    connect(menu, &QMenu::triggered, this, &CKVGraphicsView::slot_triggered);
    // The layers under the pointer come first.
    m_window->addLayerChooser(menu, mapToScene(mapFromGlobal(QCursor::pos())));
    using Table = CLayerMenuTable;
    auto command = [this, menu](Table::Entry entry) {
        QString text = Table::text(entry);
        if (Table::row(entry).function)
            text += m_window->shortcutSuffix(Table::function(entry));
        // Copied into a string that the handler holds by value, since it runs after this function
        // has returned.
        const QString commandName = Table::command(entry);
        QAction *action = menu->addAction(text, this, [this, commandName]() { emit menuCommand(commandName); });
        action->setObjectName(Table::key(entry));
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
    // Both need the enableClipMask flag, and clipMaskChecked picks one, so the two are never
    // enabled together.
    setClip->setEnabled(obj && clipMask && !clipChecked);
    unsetClip->setEnabled(obj && clipMask && clipChecked);
    menu->addSeparator();
    // New actions start out enabled and this helper only switches off, so the stacking rules may
    // overlap and run in any order.
    auto disable = [](std::initializer_list<QAction *> actions) {
        for (QAction *action : actions)
            action->setEnabled(false);
    };
    if (count == 0) {
        disable({top, up, down, bottom, remove, lock});
    } else if (count >= 2) {
        disable({top, up, down, bottom});
        command(Table::MergeLayers)
            ->setEnabled(m_window->layerFlag(QStringLiteral("enableMerge")));
    } else if (obj) {
        if (obj->GetType() == kMenuGroupType && row >= 0) {
            // Finds a group that already reaches the end of the list: with 5 layers, a group at
            // row 2 and 2 visible members, 2 + 2 equals 5 - 1. Only its own members lie beneath it
            // then, so it can go no lower. Hidden members are not counted.
            int members = 0;
            for (CKVRootObject *child : obj->getChildObjects(3))
                members += child && child->isVisible() ? 1 : 0;
            if (row + members == layers - 1)
                disable({down, bottom});
        }
        if (CKVRootObject *parent = obj->parentObject()) {
            if (parent->GetType() == kMenuSvgType) {
                command(Table::ConvertToSvgPath);
            } else {
                // Children are listed from bottom to top: the first cannot go further down, the
                // last not further up. An only child is both and loses all four moves.
                const QList<CKVRootObject *> siblings = parent->getChildObjects(3);
                if (!siblings.isEmpty() && siblings.first() == obj)
                    disable({down, bottom});
                if (!siblings.isEmpty() && siblings.last() == obj)
                    disable({top, up});
            }
        }
        if (row == 0)
            disable({top, up});
        if (row == layers - 1)
            disable({down, bottom});
        if (layers == 1)
            disable({top, up, down, bottom});
        // A locked group cannot be deleted even if canDo() allows it; for other objects canDo()
        // alone decides.
        const bool groupLocked = obj->GetType() == kMenuGroupType && obj->isLocked();
        remove->setEnabled(!groupLocked && obj->canDo(kMenuCanDelete));
        if (!notImage) {
            command(Table::ApplyRotation);
            command(Table::ReplacePicture);
            command(Table::CustomMask);
        } else if (obj->GetType() == kMenuAnimatedImageType) {
            command(Table::ReplacePicture);
        }
        // Comes after the clip mask lines above, so it overrides what they enabled for these two
        // types.
        if (obj->GetType() == 1300 || obj->GetType() == 11304)
            disable({top, up, down, bottom, lock, setClip, unsetClip});
    }
    // Adjustment layers, text in edit mode and layer styles decide these once the image adjustments exist.
    rasterise->setEnabled(notImage && count == 1);
    rasteriseStyles->setEnabled(false);
    if (count != 0) {
        command(Table::DefineBrush)->setEnabled(exportImage);
        command(Table::SaveAsPicture)
            ->setEnabled(exportImage);
        if (obj && obj->GetType() == kMenuSvgType)
            command(Table::SaveAsSvg);
    }
    menu->addSeparator();
    command(Table::AiPictureFromPicture);
    command(Table::AiLineArtColouring);
    menu->addSeparator();

    // Without a document or guide manager the list stays empty and both states are false, so the
    // submenu shows Lock and Hide, both disabled.
    IGuideManager *guides = document ? document->getGuideManager() : nullptr;
    QVariantList guideList;
    const bool hasGuides = guides && guides->listGuides(guideList) && !guideList.isEmpty();
    const bool guidesLocked = guides && guides->getGuideState(1);
    const bool guidesHidden = guides && guides->getGuideState(2);
    QMenu *guideMenu = menu->addMenu(menuText("IDS_OBJLIST_GUIDE", "Guides"));
    guideMenu->setStyleSheet(contextMenuStyleSheet(true, true));
    auto guide = [this, guideMenu](const char *key, const char *text, const char *function, const char *name) {
        const QString commandName = QLatin1String(name);
        return guideMenu->addAction(menuText(key, text) + m_window->shortcutSuffix(QLatin1String(function)), this,
                                    [this, commandName]() { emit menuCommand(commandName); });
    };
    guide("IDS_OBJLIST_NEWGUIDE", "New guide", "FUNC_CREATE_GUIDE", "createGuideByDialog");
    QList<QAction *> guideEntries;
    guideEntries.append(guide("IDS_OBJLIST_CLEARGUIDE", "Clear guides", "FUNC_REMOVE_GUIDE", "clearGuides"));
    // The state decides text and command together, while the shortcut shown stays the same for
    // both directions.
    guideEntries.append(guidesLocked ? guide("IDS_OBJLIST_UNLOCKINGGUIDES", "Unlock guides", "FUNC_LOCK_GUIDE", "unlockGuides")
                                     : guide("IDS_OBJLIST_LOCKINGGUIDES", "Lock guides", "FUNC_LOCK_GUIDE", "lockGuides"));
    guideEntries.append(guidesHidden ? guide("IDS_OBJLIST_SHOWGUIDE", "Show guides", "FUNC_HIDE_GUIDE", "showGuides")
                                     : guide("IDS_OBJLIST_HIDDENGUIDE", "Hide guides", "FUNC_HIDE_GUIDE", "hideGuides"));
    // New guide is not in the list and stays usable; clearing, locking and hiding need at least
    // one guide.
    for (QAction *entry : qAsConst(guideEntries))
        entry->setEnabled(hasGuides);
    // The same width as contextMenuStyleSheet() gives the entries of this menu; the two formulas
    // have to stay equal, or the plug-in entries are measured differently from the rest.
    const double w = CKVAppSetting::GetInstance()->getObjectWidthRatio();
    m_window->addPluginSubMenu(menu, int(w * (w >= 1.0 ? 220 : 225)));
    return menu;
}

void CKVGraphicsView::ctyCopy()
{
    applySelectionAction(QStringLiteral("duplicate"));
}

void CKVGraphicsView::ctyMergeReplication()
{
    applySelectionAction(QStringLiteral("union_copy"));
}

void CKVGraphicsView::ctyReverseSelection()
{
    applySelectionAction(QStringLiteral("reverse"));
}

void CKVGraphicsView::ctyDeselect()
{
    applySelectionAction(QStringLiteral("cancel"));
}

void CKVGraphicsView::ctyDelete()
{
    applySelectionAction(QStringLiteral("delete"));
}

void CKVGraphicsView::ctyEditSelection()
{
    applySelectionAction(QStringLiteral("move"));
}

void CKVGraphicsView::ctyContentRecognitionPadding()
{
    applySelectionAction(QStringLiteral("inpaint"));
}

void CKVGraphicsView::ctyImageClipping()
{
    applySelectionAction(QStringLiteral("crop"));
}

void CKVGraphicsView::ctyCanvasCutting()
{
    applySelectionAction(QStringLiteral("canvs_crop"));
}

// The AI entries do not go through applySelectionAction(): they emit a plain name and do not look
// at the window.
void CKVGraphicsView::ctyAIIntelligentErasure()
{
    emit aiActionRequested(QStringLiteral("AIIntelligentErasure"));
}

void CKVGraphicsView::ctyAISmartReplacement()
{
    emit aiActionRequested(QStringLiteral("AISmartReplacement"));
}

void CKVGraphicsView::ctyAIIntelligentMatting()
{
    emit aiActionRequested(QStringLiteral("AIIntelligentMatting"));
}

// Sends the same two-key map, type select plus an action, that the key controller uses for
// select_all and cancel. Without a window the request is dropped.
void CKVGraphicsView::applySelectionAction(const QString &action)
{
    if (!m_windowWidget)
        return;
    emit selectionActionRequested({{QStringLiteral("type"), QStringLiteral("select")},
                                   {QStringLiteral("action"), action}});
}
