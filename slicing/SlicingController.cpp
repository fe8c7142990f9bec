/*
 * Commands from QML are passed to the slice object of the page that is current at the moment of
 * the call. The host is resolved first and the slice object is asked from it, so both can be null
 * and each command checks before acting. Dialogs and message boxes go to the host and need no
 * slice object. The two static functions at the end use no object state: they turn an export
 * format number into a save-dialog filter and a fitting file name.
 */
#include "slicing/SlicingController.h"

#include "slicing/SliceHost.h"
#include "slicing/ZoSliceObj.h"
#include "util/KVTranslator.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

CSlicingController::CSlicingController(QObject *parent)
    : QObject(parent)
{
}

ISliceHost *CSlicingController::host() const
{
    return m_host ? m_host : CZoSliceObj::defaultHost();
}

CZoSliceObj *CSlicingController::sliceObject() const
{
    ISliceHost *h = host();
    return h ? h->currentSliceObject() : nullptr;
}

void CSlicingController::showExportSlicingDialog()
{
    if (ISliceHost *h = host())
        h->showSliceDialog(QStringLiteral("KvExportSlicingDialog.qml"));
}

void CSlicingController::showDivideBaseReferLineMsgBox()
{
    ISliceHost *h = host();
    if (!h)
        return;
    CKVTranslator *tr = CKVTranslator::GetInstance();
    h->showMessage(tr->getString(QStringLiteral("IDS_MSGBOX_INFO_TITLE"), QStringLiteral("info")),
                   tr->getString(QStringLiteral("IDS_LABEL_SLICE_BASE_REFER_LINE_WARMING"), QString()),
                   QStringLiteral("YESNO"), QStringLiteral("QUESTION"));
}

void CSlicingController::setSliceFuncion(QVariantMap para)
{
    if (CZoSliceObj *slice = sliceObject())
        slice->runSliceFunction(para);
}

void CSlicingController::setSliceObjSize(QRect cutRect)
{
    ISliceHost *h = host();
    CZoSliceObj *slice = sliceObject();
    if (!h || !slice)
        return;
    // The size is set first because cropSlicesToRect clamps the slices to the object's size and
    // would otherwise use the old one.
    slice->setSize(h->currentPageSize(), false, true);
    slice->cropSlicesToRect(cutRect);
    slice->update();
}

QRect CSlicingController::getCurSelectSliceRect()
{
    CZoSliceObj *slice = sliceObject();
    return slice ? slice->getCurSelectSliceRect() : QRect();
}

QSize CSlicingController::getCurSliceObjSize()
{
    CZoSliceObj *slice = sliceObject();
    if (!slice)
        return QSize(-1, -1);
    const QSizeF size = slice->objectSize();
    return QSize(int(std::lround(size.width())), int(std::lround(size.height())));
}

namespace {

// The first entry is the one exportFileName appends, and the list must agree with the patterns in
// exportFileFilter. An unknown format gives an empty list.
QStringList exportExtensions(int format)
{
    switch (format) {
    case 0:
    case 1:
        return {QStringLiteral("png")};
    case 2:
        return {QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("jfif")};
    case 3:
        return {QStringLiteral("gif")};
    default:
        return {};
    }
}

} // namespace

QString CSlicingController::exportFileFilter(int format)
{
    CKVTranslator *tr = CKVTranslator::GetInstance();
    switch (format) {
    case 0:
    case 1:
        return tr->getString(QStringLiteral("IDS_PNG_FILE"), QStringLiteral("PNG File")) + QStringLiteral("(*.png)");
    case 2:
        return tr->getString(QStringLiteral("IDS_JPEG_FILE"), QStringLiteral("JPEG File"))
               + QStringLiteral("(*.jpg *.jpeg *.jfif)");
    case 3:
        return tr->getString(QStringLiteral("IDS_GIF_FILE"), QStringLiteral("GIF File")) + QStringLiteral("(*.gif)");
    default:
        return QString();
    }
}

QString CSlicingController::exportFileName(const QString &chosen, int format)
{
    const QStringList extensions = exportExtensions(format);
    if (chosen.isEmpty() || extensions.isEmpty())
        return chosen;
    const int slash = std::max(chosen.lastIndexOf(QLatin1Char('/')), chosen.lastIndexOf(QLatin1Char('\\')));
    const int dot = chosen.lastIndexOf(QLatin1Char('.'));
    // A dot before the last separator belongs to a folder: in "out.v1/page" the dot is at 3 and
    // the slash at 6, so the extension is appended. A name with neither gives -1 twice and takes
    // the same path.
    if (dot <= slash)
        return chosen + QLatin1Char('.') + extensions.first();
    if (extensions.contains(chosen.mid(dot + 1).toLower()))
        return chosen;
    // Replaces whatever follows the last dot, so with format 2 "page.bmp" becomes "page.jpg".
    return chosen.left(dot + 1) + extensions.first();
}
