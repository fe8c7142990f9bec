// The canvas context menus: the selection menu while the page holds a pixel
// selection, else the object menu. Entries that are the window's commands
// travel as menuCommand with the command's name; the selection entries as the
// parameters of the framework's image selection.

#include "canvas/KVGraphicsView.h"

#include "canvas/CanvasViewHost.h"
#include "canvas/ZoToolController.h"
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

QString CKVGraphicsView::contextMenuStyleSheet(bool objectMenu, bool guidesMenu)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double w = setting->getObjectWidthRatio();
    const double h = setting->getObjectHeightRatio();
    const int itemWidth = int(w * (guidesMenu ? 200 : (w >= 1.0 ? 220 : 225)));
    const int itemHeight = int(h * 38);
    const double dpi = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->logicalDotsPerInch() : 96.0;
    const int fontSize = int(setting->getFontSize(w >= 1.0 ? 13 : 12) * 96.0 / dpi);
    const int padding = int(w * 22);
    const QString hover = guidesMenu ? QStringLiteral("QMenu::item:hover{background-color:#409CE1;}")
                                     : QStringLiteral("QMenu::item:hover{background-color:#027AFF;color:#FFFFFF;}");
    const QString pressed = objectMenu ? QStringLiteral("#027AFF") : QStringLiteral("#409C01");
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
    if (toolType() == CZoToolController::STRAWTOOL)
        return;
    // A running perspective warp keeps the canvas to itself; warp mode cannot be on yet.
    if (m_windowWidget && m_window->isPerspectiveWarp())
        return;
    IDocument *document = openDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    const QRect selection = page ? page->getSelectionRect() : QRect();
    const bool selectionMenu = selection.width() != 0 && selection.height() != 0;
    QMenu *menu = selectionMenu ? buildSelectionMenu() : buildObjectMenu();
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Keep the menu inside the view.
    QPoint pos = globalPos;
    const QSize size = menu->sizeHint();
    if (pos.x() > width() - size.width())
        pos.rx() -= size.width();
    if (pos.y() > height() - size.height() + frameGeometry().top())
        pos.ry() -= size.height();
    m_swallowNextPress = true;
    menu->exec(pos);
}

QMenu *CKVGraphicsView::buildSelectionMenu()
{
    if (!m_windowWidget || m_window->layerMaskType() != -1)
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setStyleSheet(contextMenuStyleSheet(false, false));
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
    menu->addAction(menuText("IDS_OBJLIST_SETMASK", "Custom mask") + m_window->shortcutSuffix(QStringLiteral("FUNC_CUSTOM_MASKS")),
                    this, [this]() { emit menuCommand(QStringLiteral("showCustomMaskDialog")); });
    return menu;
}

QMenu *CKVGraphicsView::buildObjectMenu()
{
    if (!m_windowWidget || m_window->layerMaskType() != -1 || m_window->isProgramRunning())
        return nullptr;
    IDocument *document = openDocument();
    IKvPage *page = document ? document->getCurrentPage() : nullptr;
    const QList<CKVRootObject *> selected = page ? page->getSelectedObjects() : QList<CKVRootObject *>();
    const int count = selected.size();
    CKVRootObject *obj = selected.value(0);
    if (obj && obj->isMaskObject() && obj->bodyObject())
        obj = obj->bodyObject();
    const bool notImage = obj && obj->GetType() != kMenuImageType;
    const int layers = m_window->layerCount();
    const int row = getSelectedLayerIndex(m_window);
    const bool clipMask = m_window->layerFlag(QStringLiteral("enableClipMask"));
    const bool clipChecked = m_window->layerFlag(QStringLiteral("clipMaskChecked"));
    const bool exportImage = m_window->layerFlag(QStringLiteral("enableExportImage"));

    auto *menu = new QMenu(this);
    menu->setStyleSheet(contextMenuStyleSheet(true, false));
    connect(menu, &QMenu::triggered, this, &CKVGraphicsView::slot_triggered);
    // The layers under the pointer come first.
    m_window->addLayerChooser(menu, mapToScene(mapFromGlobal(QCursor::pos())));
    auto command = [this, menu](const char *key, const char *defaultText, const char *function, const char *name) {
        QString text = menuText(key, defaultText);
        if (function)
            text += m_window->shortcutSuffix(QLatin1String(function));
        const QString commandName = QLatin1String(name);
        return menu->addAction(text, this, [this, commandName]() { emit menuCommand(commandName); });
    };
    QAction *top = command("IDS_BTN_TOPPING", "Bring to front", "FUNC_FORMAT_LAYER_TOP", "doMenuFormatLayertop");
    QAction *up = command("IDS_BTN_FORWARD", "Bring forward", "FUNC_FORMAT_LAYER_UP", "doMenuFormatLayerup");
    QAction *down = command("IDS_BTN_BACKWORD", "Send backward", "FUNC_FORMAT_LAYER_DOWN", "doMenuFormatLayerdown");
    QAction *bottom = command("IDS_BTN_BOTTOM", "Send to back", "FUNC_FORMAT_LAYER_BOTTOM", "doMenuFormatLayerbottom");
    QAction *remove = command("IDS_OBJLIST_DELETE", "Delete", "FUNC_DELETE", "doDeleteObj");
    QAction *lock = command("IDS_OBJLIST_LOCK", "Lock", nullptr, "lockSelectedObjects");
    menu->addSeparator();
    QAction *rasterise = command("IDS_TEXT_RASTERIZE_LAYERS", "Rasterize layer", nullptr, "doMenuproConvertToImage");
    QAction *rasteriseStyles = command("IDS_TEXT_RASTERIZE_LAYERS_STYLES", "Rasterize layer styles", nullptr, "doRasterLayerStyles");
    menu->addSeparator();
    QAction *setClip = command("IDS_OBJLIST_CLIPMASK", "clipmask", nullptr, "setObjToClipMask");
    QAction *unsetClip = command("IDS_OBJLIST_DEL_CLIPMASK", "del clipmask", nullptr, "unsetObjToClipMask");
    setClip->setEnabled(obj && clipMask && !clipChecked);
    unsetClip->setEnabled(obj && clipMask && clipChecked);
    menu->addSeparator();
    auto disable = [](std::initializer_list<QAction *> actions) {
        for (QAction *action : actions)
            action->setEnabled(false);
    };
    if (count == 0) {
        disable({top, up, down, bottom, remove, lock});
    } else if (count >= 2) {
        disable({top, up, down, bottom});
        command("IDS_OBJLIST_MERGEDIMAGES", "Merge layers", nullptr, "mergerSelectedObjects")
            ->setEnabled(m_window->layerFlag(QStringLiteral("enableMerge")));
    } else if (obj) {
        if (obj->GetType() == kMenuGroupType && row >= 0) {
            int members = 0;
            for (CKVRootObject *child : obj->getChildObjects(3))
                members += child && child->isVisible() ? 1 : 0;
            if (row + members == layers - 1)
                disable({down, bottom});
        }
        if (CKVRootObject *parent = obj->parentObject()) {
            if (parent->GetType() == kMenuSvgType) {
                command("IDS_OBJLIST_CONVERTOSVGPATH", "Convert to SVG Path", nullptr, "convertToSVGPath");
            } else {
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
        const bool groupLocked = obj->GetType() == kMenuGroupType && obj->isLocked();
        remove->setEnabled(!groupLocked && obj->canDo(kMenuCanDelete));
        if (!notImage) {
            command("IDS_OBJLIST_MERGEROTATIONATTRIBUTE", "Apply rotation", "FUNC_MERGE_ROTATION_ATTRIBUTE",
                    "doMergeRotationAttribute");
            command("IDS_IMAGE_replaceImg", "Replace picture", nullptr, "onReplaceImage");
            command("IDS_OBJLIST_SETMASK", "Custom mask", "FUNC_CUSTOM_MASKS", "showCustomMaskDialog");
        } else if (obj->GetType() == kMenuAnimatedImageType) {
            command("IDS_IMAGE_replaceImg", "Replace picture", nullptr, "onReplaceImage");
        }
        if (obj->GetType() == 1300 || obj->GetType() == 11304)
            disable({top, up, down, bottom, lock, setClip, unsetClip});
    }
    // Adjustment layers, text in edit mode and layer styles decide these once the image adjustments exist.
    rasterise->setEnabled(notImage && count == 1);
    rasteriseStyles->setEnabled(false);
    if (count != 0) {
        command("IDS_OBJLIST_SETCUSTOMPAINTER", "Define brush", nullptr, "doShowCustomPainterDlg")->setEnabled(exportImage);
        command("IDS_OBJLIST_SAVEASIMAGEFILE", "Save as picture", "FUNC_SAVE_AS_IMAGE", "doMenuSaveAsImageFile")
            ->setEnabled(exportImage);
        if (obj && obj->GetType() == kMenuSvgType)
            command("IDS_OBJLIST_SAVEASSVGFILE", "Save as SVG", nullptr, "doMenuSaveAsSVGFile");
    }
    menu->addSeparator();
    command("IDS_CORVATH_AI_PIC", "AI picture from picture", nullptr, "notifyClickPicMakePicBtn");
    command("IDS_CORVATH_AI_LINE_ART_COLOR", "AI line art colouring", nullptr, "notifyClickLineArtColorBtn");
    menu->addSeparator();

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
    guideEntries.append(guidesLocked ? guide("IDS_OBJLIST_UNLOCKINGGUIDES", "Unlock guides", "FUNC_LOCK_GUIDE", "unlockGuides")
                                     : guide("IDS_OBJLIST_LOCKINGGUIDES", "Lock guides", "FUNC_LOCK_GUIDE", "lockGuides"));
    guideEntries.append(guidesHidden ? guide("IDS_OBJLIST_SHOWGUIDE", "Show guides", "FUNC_HIDE_GUIDE", "showGuides")
                                     : guide("IDS_OBJLIST_HIDDENGUIDE", "Hide guides", "FUNC_HIDE_GUIDE", "hideGuides"));
    for (QAction *entry : qAsConst(guideEntries))
        entry->setEnabled(hasGuides);
    // The plug-ins add their submenus once they exist.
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

void CKVGraphicsView::applySelectionAction(const QString &action)
{
    if (!m_windowWidget)
        return;
    emit selectionActionRequested({{QStringLiteral("type"), QStringLiteral("select")},
                                   {QStringLiteral("action"), action}});
}
