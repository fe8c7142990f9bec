// The slice tool's start: the current page gets its one slice object.

#include "mainwindow/KVMainWindow.h"
#include "mainwindow/KVMainWindowPrivate.h"

#include "slicing/ZoSliceObj.h"

#include <framework/IKvPage.h>

#include <QGraphicsScene>

IKvPage *CKVMainWindow::doCutSlice(bool bUpdateUI)
{
    IKvPage *page = getCurrentPage();
    if (!page)
        return nullptr;
    const QSizeF pageSize = page->getSize();
    const QSizeF size(int(pageSize.width()), int(pageSize.height()));
    bool &autoSlice = d->ui.autoSlice;

    if (auto *slice = dynamic_cast<CZoSliceObj *>(page->getSliceObject())) {
        slice->setPos(0, 0);
        slice->setSize(size, false, true);
        page->setSliceObject(slice);
        slice->setVisible(true);
        if (bUpdateUI) {
            if (slice->getAutoSliceVisible() != autoSlice) {
                autoSlice = slice->getAutoSliceVisible();
                emit notifyShowAutoSliceChanged(autoSlice);
            }
            emit notifyShowSliceChanged(slice->getAllSliceVisible());
        }
    } else {
        auto *created = new CZoSliceObj(0, false);
        created->setAllSliceVisible(true);
        emit notifyShowSliceChanged(true);
        created->setAutoSliceVisible(autoSlice);
        created->setPos(0, 0);
        created->setSize(size, false, true);
        // The page takes it (and lets go of any other kind of slice object).
        page->setSliceObject(created);
    }

    if (QGraphicsScene *scene = page->getScene())
        scene->update();
    emit objectSelectionChanged(QStringLiteral("cutSlice"));
    setToolCursor(QStringLiteral("create_cut_slice"), 0);
    return page;
}
