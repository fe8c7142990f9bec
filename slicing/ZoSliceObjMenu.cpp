// The slice context menu: the slice under the pointer becomes the only
// selected one, and the menu offers the slice commands.

#include "slicing/ZoSliceObj.h"

#include "slicing/SliceHost.h"
#include "util/KVAppSetting.h"
#include "util/KVTranslator.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

namespace {

QString menuText(const char *key)
{
    return CKVTranslator::GetInstance()->getString(QString::fromLatin1(key), QString());
}

QString menuStyleSheet()
{
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    const float rw = setting->getObjectWidthRatio();
    const float rh = setting->getObjectHeightRatio();
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen or a usable value, 96 is taken, which leaves the font size unscaled.
    const double dpi = screen && screen->logicalDotsPerInch() > 0 ? screen->logicalDotsPerInch() : 96.0;
    // The style sheet sizes the font in points, which grow with the screen's resolution, so the
    // factor cancels that growth. A size of 12 becomes 6 points at 192 dpi, and both come to 16
    // pixels.
    const int fontSize = int(96.0 / dpi * setting->getFontSize(12));
    return QStringLiteral("QMenu{background:#292929;padding:2px;border:none;}"
                          "QMenu::item{width:%1px;height:%2px;font-size:%3pt;color:#D3D3D3;"
                          "background-color:#00292929;padding:0px %4px;margin:0px 2px;}"
                          "QMenu::item:hover{color:#FFFFFF;background-color:#027AFF;}"
                          "QMenu::item:selected{color:#FFFFFF;background-color:#027AFF;}"
                          "QMenu::item:pressed{background-color:#027AFF;}"
                          "QMenu::item:!enabled{color:#505050;background-color:transparent;}"
                          "QMenu::separator{height:1px;margin:0px 4px;background-color:#3E3E3E;}")
        .arg(int(rw * 180))
        .arg(int(rh * 38))
        .arg(fontSize)
        .arg(int(rw * 22));
}

} // namespace

// Selects the slice under the point, then builds the menu around it. The hit slice is kept in
// m_menuSlice because the promote action reads it only when triggered, after this method has
// returned. A point outside every slice leaves the selection as it was and merely disables the
// entries that need a slice.
QMenu *CZoSliceObj::buildSliceMenu(const QPointF &scenePos, QWidget *parent)
{
    ISliceHost *h = host();
    m_menuSlice = sliceAt(scenePos);
    const bool found = !m_menuSlice.rcSlice.isNull();
    if (found) {
        // Clearing comes first, so that the hit slice ends up as the only selected one. Its
        // changed copy then has to be written back to the full list and, for a user slice, to the
        // user list too.
        setAllSelected(false);
        m_menuSlice.bSelect = true;
        // The record is written where it stands in the list, never at a stale place.
        const int position = allSlicePosition(m_menuSlice);
        if (position >= 0)
            m_listAllSlice[position] = m_menuSlice;
        if (m_menuSlice.isUser()) {
            for (CSliceItem &item : m_listUserSlice) {
                if (item.index == m_menuSlice.index) {
                    item = m_menuSlice;
                    break;
                }
            }
        }
        if (h)
            h->sliceSelectChanged();
        repaint();
    }

    auto *menu = new QMenu(parent);
    // The menu deletes itself on closing, so the caller must not delete it or keep the pointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(menuStyleSheet());
    // A guarded pointer: if the slice object is gone by the time an entry is chosen, the action
    // does nothing.
    QPointer<CZoSliceObj> self(this);
    // The object name identifies the action independently of its translated text. The connection
    // is bound to the menu and ends with it.
    auto add = [menu, self](const QString &name, const QString &text, std::function<void(CZoSliceObj *)> run) {
        QAction *action = menu->addAction(text);
        action->setObjectName(name);
        QObject::connect(action, &QAction::triggered, menu, [self, run]() {
            if (self)
                run(self.data());
        });
        return action;
    };
    QAction *remove = add(QStringLiteral("deleteSlice"), menuText("IDS_LABEL_DELETE_SLICE"),
                          [](CZoSliceObj *o) { o->deleteSelectedSlice(); });
    QAction *clear = add(QStringLiteral("clearSlices"), menuText("IDS_CLEAR_ALL_SLICES"),
                         [](CZoSliceObj *o) { o->clearAllSlices(); });
    menu->addSeparator();
    const QString slicesWord = menuText("IDS_BTN_CUT_SLICE_TOOL");
    const QString autoWord = menuText("IDS_LABEL_AUTO_SLICE");
    const QString hide = menuText("IDS_VP_HIDE");
    const QString show = menuText("IDS_VP_SHOW");
    // The label is fixed when the menu is built and offers the opposite of the present state; the
    // action then flips that state and tells the host.
    add(QStringLiteral("showSlices"), (m_bAllSliceVisible ? hide : show) + slicesWord, [](CZoSliceObj *o) {
        o->m_bAllSliceVisible = !o->m_bAllSliceVisible;
        if (ISliceHost *h = o->host())
            h->showSliceChanged(o->m_bAllSliceVisible);
        o->repaint();
    });
    QAction *autoSlices =
        add(QStringLiteral("showAutoSlices"), (m_bAutoSliceVisible ? hide : show) + autoWord, [](CZoSliceObj *o) {
            o->m_bAutoSliceVisible = !o->m_bAutoSliceVisible;
            if (ISliceHost *h = o->host()) {
                // Beyond announcing the visibility, the host also receives the new state as its
                // automatic slice setting.
                h->setAutoSlice(o->m_bAutoSliceVisible);
                h->showAutoSliceChanged(o->m_bAutoSliceVisible);
            }
            o->repaint();
        });
    QAction *edit = add(QStringLiteral("editSlice"), menuText("IDS_LABEL_EDIT_SLICE_OPTION"), [](CZoSliceObj *o) {
        if (ISliceHost *h = o->host())
            h->showSliceDialog(QStringLiteral("KvEditSlice.qml"));
    });
    // Goes through the confirmation question, as cutting along the guides replaces the existing
    // user slices.
    QAction *guides = add(QStringLiteral("sliceByGuides"), menuText("IDS_LABEL_SLICE_BASE_REFERENCE_LINE"),
                          [](CZoSliceObj *o) { o->showDivideBaseReferLineMsgBox(); });
    add(QStringLiteral("divideSlice"), menuText("IDS_LABEL_DIVEDE_SLICE"), [](CZoSliceObj *o) {
        if (ISliceHost *h = o->host())
            h->showSliceDialog(QStringLiteral("KvDevideSliceDialog.qml"));
    });
    QAction *promote = add(QStringLiteral("promoteSlice"), menuText("IDS_LABEL_PROMOTION_TO_USER_SLICE"),
                           [](CZoSliceObj *o) { o->promoteToUserSlice(o->m_menuSlice); });
    menu->addSeparator();
    add(QStringLiteral("exportSlices"), menuText("IDS_LABEL_EXPORT_SLICE"),
        [](CZoSliceObj *o) { o->showExportSlicingDialog(); });

    // Without a slice there is nothing to delete, edit or promote. A user slice needs no
    // promotion, and an automatic slice cannot be deleted but can still be edited.
    if (!found) {
        remove->setEnabled(false);
        edit->setEnabled(false);
        promote->setEnabled(false);
    } else if (m_menuSlice.isUser()) {
        promote->setEnabled(false);
    } else {
        remove->setEnabled(false);
    }
    clear->setEnabled(!m_listUserSlice.isEmpty());
    // With all slices hidden, switching the automatic ones would show no effect.
    autoSlices->setEnabled(m_bAllSliceVisible);
    if (h) {
        QList<QVariantMap> list;
        // Offered only when the host reports at least one guide. Without a host the entry stays
        // enabled, but its action returns at once.
        guides->setEnabled(h->guides(list) && !list.isEmpty());
    }
    return menu;
}

void CZoSliceObj::showSliceMenu(const QPointF &scenePos)
{
    ISliceHost *h = host();
    // Building the menu already changes the selection, so the right click selects the slice even
    // if no entry is chosen.
    QMenu *menu = buildSliceMenu(scenePos, h ? h->menuParent() : nullptr);
    // It frees itself when it closes.
    menu->exec(QCursor::pos());
}
