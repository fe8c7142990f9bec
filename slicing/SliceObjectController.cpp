// The slice tool's start: the current page gets its one slice object.

#include "slicing/SliceObjectController.h"

#include "slicing/SliceObjectHost.h"
#include "slicing/ZoSliceObj.h"

#include <framework/IKvPage.h>

#include <QGraphicsScene>

// The host is kept as a plain pointer, not owned, and used without a null check, so it must be
// valid and outlive this controller.
CSliceObjectController::CSliceObjectController(ISliceObjectHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
    // Code that asks CZoSliceObj::defaultHost, such as the export dialog's items, reaches the
    // current page through this registration.
    CZoSliceObj::setDefaultHost(this);
}

CSliceObjectController::~CSliceObjectController()
{
    // Another controller may have registered since; its registration must survive this one's end.
    if (CZoSliceObj::defaultHost() == this)
        CZoSliceObj::setDefaultHost(nullptr);
}

CZoSliceObj *CSliceObjectController::currentSliceObject()
{
    IKvPage *page = m_host->currentPage();
    // The cast gives null both for a page with no slice object and for one holding another kind.
    return page ? dynamic_cast<CZoSliceObj *>(page->getSliceObject()) : nullptr;
}

bool CSliceObjectController::hasCutSlice() const
{
    // The const_cast is needed because the ISliceHost method is not const; the lookup changes no
    // member here.
    CZoSliceObj *slice = const_cast<CSliceObjectController *>(this)->currentSliceObject();
    return slice && slice->hasCutSlice();
}

float CSliceObjectController::zoom()
{
    const float z = m_host->viewZoom();
    // Keeps the ISliceHost promise of a zoom above 0, even when the view reports 0 or less.
    return z > 0 ? z : 1.0f;
}

bool CSliceObjectController::isSliceTool()
{
    return m_host->isSliceTool();
}

void CSliceObjectController::setCustomCursor(const QString &name)
{
    m_host->setCustomCursor(name);
}

QPointF CSliceObjectController::cursorScenePos()
{
    return m_host->cursorScenePos();
}

QSizeF CSliceObjectController::currentPageSize()
{
    IKvPage *page = m_host->currentPage();
    // A default QSizeF is -1 by -1, so callers should test isEmpty rather than compare with 0.
    return page ? page->getSize() : QSizeF();
}

float CSliceObjectController::objectWidthRatio()
{
    return m_host->objectWidthRatio();
}

QString CSliceObjectController::badgeFolder()
{
    return m_host->sliceSkinFolder();
}

void CSliceObjectController::showSliceDialog(const QString &name)
{
    m_host->showSliceDialog(name);
}

int CSliceObjectController::showMessage(const QString &title, const QString &text, const QString &buttons,
                                        const QString &icon)
{
    return m_host->showMessage(title, text, buttons, icon);
}

void CSliceObjectController::showQmlMessage(const QString &title, const QString &text, const QString &type)
{
    m_host->showQmlMessage(title, text, type);
}

QImage CSliceObjectController::currentPageImage()
{
    return m_host->currentPageImage();
}

QByteArray CSliceObjectController::iccProfile(const QString &name)
{
    return m_host->iccProfile(name);
}

bool CSliceObjectController::guides(QList<QVariantMap> &out)
{
    return m_host->guides(out);
}

QString CSliceObjectController::commonSkinFolder()
{
    return m_host->commonSkinFolder();
}

QWidget *CSliceObjectController::menuParent()
{
    return m_host->windowWidget();
}

// Reuses the page's slice object or creates one, then repaints and announces the tool. Without a
// page it returns null before any signal or cursor change.
IKvPage *CSliceObjectController::doCutSlice(bool updateUi)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return nullptr;
    const QSizeF pageSize = page->getSize();
    // The fraction is cut off, so a page of 800.7 by 600.2 gives slices an area of 800 by 600.
    const QSizeF size(int(pageSize.width()), int(pageSize.height()));

    if (auto *slice = dynamic_cast<CZoSliceObj *>(page->getSliceObject())) {
        slice->setPos(0, 0);
        slice->setSize(size, false, true);
        page->setSliceObject(slice);
        slice->setVisible(true);
        if (updateUi) {
            // The existing object's setting wins over the remembered one: if it hides automatic
            // slices while m_autoSlice is true, m_autoSlice becomes false and the change is
            // signalled.
            if (slice->getAutoSliceVisible() != m_autoSlice) {
                m_autoSlice = slice->getAutoSliceVisible();
                emit notifyShowAutoSliceChanged(m_autoSlice);
            }
            emit notifyShowSliceChanged(slice->getAllSliceVisible());
        }
    } else {
        auto *created = new CZoSliceObj(0, false);
        // Its visibility news comes back through this controller.
        created->setAllSliceVisible(true);
        // The remembered switch carries over, so a new page's automatic slices show or hide as
        // they last did.
        created->setAutoSliceVisible(m_autoSlice);
        created->setPos(0, 0);
        created->setSize(size, false, true);
        // The page takes it (and lets go of any other kind of slice object).
        page->setSliceObject(created);
    }

    if (QGraphicsScene *scene = page->getScene())
        scene->update();
    // Sent after the page has its slice object, so that a listener calling currentSliceObject can
    // find it.
    emit objectSelectionChanged(QStringLiteral("cutSlice"));
    m_host->setToolCursor(QStringLiteral("create_cut_slice"), 0);
    return page;
}
