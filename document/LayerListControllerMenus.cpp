// The layer panel's pop-up menus: the row menu (built by the window, whose
// commands it runs), the mask thumbnail's menu and the shared dark menu style.

#include "document/LayerListController.h"
#include "document/LayerListModel.h"

#include "util/IKVMainWindow.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

namespace {

// The key is looked up by the translator; without one the English fallback is shown.
QString menuText(const char *key, const char *fallback)
{
    CKVTranslator *translator = CKVTranslator::GetInstance();
    return translator ? translator->getString(QString::fromLatin1(key), QString::fromUtf8(fallback))
                      : QString::fromUtf8(fallback);
}

} // namespace

// Kind 0 is the row menu and kind 1 the mask menu; any other kind keeps the sizes set first.
// Without settings both scale ratios count as 1.
QString CLayerListController::layerMenuStyleSheet(int menuKind)
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const double rw = setting ? setting->getObjectWidthRatio() : 1.0;
    const double rh = setting ? setting->getObjectHeightRatio() : 1.0;
    QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen && screen->logicalDotsPerInch() > 0 ? screen->logicalDotsPerInch() : 96.0;
    // Point sizes grow with the screen's DPI, so they are scaled back to 96. A size of 10 at 120
    // DPI becomes 8 points, which covers the same pixels as 10 points at 96.
    auto font = [&](int size) { return (setting ? setting->getFontSize(size) : size) * 96.0 / dpi; };
    double width = rw * 220, height = rh * 30, points = font(10), padding = rw * 15;
    if (menuKind == 0) {
        // Below full scale the row menu gets a slightly wider base and a smaller font: a ratio of
        // 0.8 gives 180 pixels, where 220 as the base would give 176.
        width = rw >= 1 ? rw * 220 : rw * 225;
        height = rh * 38;
        points = rw >= 1 ? font(13) : font(12);
        padding = rw * 22;
    } else if (menuKind == 1) {
        width = rw * 90;
        padding = rw * 22;
    }
    // The trailing comma joins this selector to the selected rule that follows it, so both share
    // one set of colours.
    const QString hover = menuKind == 0 ? QStringLiteral("QMenu::item:hover,") : QString();
    // Each arg() fills the lowest marker still left, so the calls below must keep the order of the
    // numbers. Sizes are cut to whole numbers, not rounded.
    return QStringLiteral("QMenu{background:#292929;padding:2px;border:none;}"
                          "QMenu::item{width:%1px;height:%2px;font-size:%3pt;color:#D3D3D3;"
                          "background-color:#00292929;padding:0px %4px;margin:0px 2px;}"
                          "%5QMenu::item:selected{color:#FFFFFF;background-color:#027AFF;}"
                          "QMenu::item:pressed{background-color:#027AFF;}"
                          "QMenu::item:!enabled{color:#505050;background:transparent;}"
                          "QMenu::separator{height:1px;background-color:#3E3E3E;margin:0px %6px;}")
        .arg(int(width))
        .arg(int(height))
        .arg(int(points))
        .arg(int(padding))
        .arg(hover)
        .arg(menuKind == 2 ? 2 : 4);
}

// The target is stored first because the four actions read it when they are triggered. exec() then
// waits until the menu closes, and the menu deletes itself on closing, so the pointer must not be
// used after that.
void CLayerListController::popupMaskMenu(int nIndex, int maskType)
{
    setMaskMenuTarget(nIndex, maskType);
    auto *menu = new QMenu(m_window ? m_window->windowWidget() : nullptr);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(layerMenuStyleSheet(1));
    menu->addAction(menuText("IDS_LABEL_REMOVE_MASK", "remove mask"), this, &CLayerListController::doMaskMenuRemove);
    menu->addAction(menuText("IDS_LABEL_EDIT_MASK", "edit mask"), this, &CLayerListController::doMaskMenuEdit);
    menu->addAction(menuText("IDS_LABEL_REVERSE_MASK", "reverse mask"), this, &CLayerListController::doMaskMenuReverse);
    // The fourth entry reads as the switch it is: off while the mask is in force.
    bool inForce = false;
    if (maskType == 0 || maskType == 1) {
        const QByteArray role = maskType == 0 ? "mask_pixel_enable" : "mask_vector_enable";
        const int id = m_layerModel->roleIds().value(QString::fromLatin1(role)).toInt();
        inForce = m_layerModel->data(nIndex, id).toBool();
    }
    menu->addAction(inForce ? menuText("IDS_LABEL_DISENABLE_MASK", "disenable mask")
                            : menuText("IDS_LABEL_ENABLE_MASK", "enable mask"),
                    this, &CLayerListController::doMaskMenuEnable);
    menu->addAction(menuText("IDS_LABEL_APPLY_MASK", "apply mask"), this, &CLayerListController::doMaskMenuApply);
    menu->exec(QCursor::pos());
}

// A click on an unselected row selects it first, because the window builds the menu for the
// current selection. A negative row leaves the selection alone.
void CLayerListController::popupLayerMenu(int nIndex)
{
    if (nIndex >= 0) {
        const int id = m_layerModel->roleIds().value(QStringLiteral("obj_selected")).toInt();
        if (m_layerModel->getLayerObject(nIndex) && !m_layerModel->data(nIndex, id).toBool())
            selectLayer(nIndex, false);
    }
    // No row menu while a mask is being edited. This comes after the selection step, so the
    // clicked row may be selected even though no menu appears.
    if (!m_window || m_window->layerMaskType() != -1)
        return;
    QMenu *menu = m_window->createLayerMenu(m_window->windowWidget());
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(layerMenuStyleSheet(0));
    menu->exec(QCursor::pos());
}
