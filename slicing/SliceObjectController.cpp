// The slice tool's start: the current page gets its one slice object.

#include "slicing/SliceObjectController.h"

#include "slicing/SliceObjectHost.h"
#include "slicing/ZoSliceObj.h"

#include <framework/IKvPage.h>

#include <QGraphicsScene>

CSliceObjectController::CSliceObjectController(ISliceObjectHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CSliceObjectController::~CSliceObjectController() = default;

IKvPage *CSliceObjectController::doCutSlice(bool updateUi)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return nullptr;
    const QSizeF pageSize = page->getSize();
    const QSizeF size(int(pageSize.width()), int(pageSize.height()));

    if (auto *slice = dynamic_cast<CZoSliceObj *>(page->getSliceObject())) {
        slice->setPos(0, 0);
        slice->setSize(size, false, true);
        page->setSliceObject(slice);
        slice->setVisible(true);
        if (updateUi) {
            if (slice->getAutoSliceVisible() != m_autoSlice) {
                m_autoSlice = slice->getAutoSliceVisible();
                emit notifyShowAutoSliceChanged(m_autoSlice);
            }
            emit notifyShowSliceChanged(slice->getAllSliceVisible());
        }
    } else {
        auto *created = new CZoSliceObj(0, false);
        created->setAllSliceVisible(true);
        emit notifyShowSliceChanged(true);
        created->setAutoSliceVisible(m_autoSlice);
        created->setPos(0, 0);
        created->setSize(size, false, true);
        // The page takes it (and lets go of any other kind of slice object).
        page->setSliceObject(created);
    }

    if (QGraphicsScene *scene = page->getScene())
        scene->update();
    emit objectSelectionChanged(QStringLiteral("cutSlice"));
    m_host->setToolCursor(QStringLiteral("create_cut_slice"), 0);
    return page;
}
