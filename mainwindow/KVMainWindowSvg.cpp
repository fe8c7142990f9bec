// SVG files as page objects: the dispatcher's SVG branch (open and insert)
// and the insert QML asks for.

#include "mainwindow/KVMainWindowPrivate.h"
#include "mainwindow/KVMainWindowHelpers.h"

#include "mainwindow/KVMainWindowToolHost.h"

#include "document/DocumentOpenController.h"
#include "kvobjects/SvgObjects.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QBuffer>
#include <QDataStream>
#include <QFileInfo>
#include <QLineF>
#include <QTime>

namespace {

// An SVG object made by the factory, not yet on a page.
CKVRootObject *newSvgObject(IFramework *framework)
{
    return framework ? framework->createObject(OT_SVG, -1, true, nullptr) : nullptr;
}

} // namespace

int CKVMainWindow::loadSvgObject(const QString &path, bool bInsert, const QString &objectType,
                                 const QString &fromType, const QString &baseName)
{
    d->openController->setLoadReady();
    IFramework *framework = d->services.framework;
    CKVRootObject *obj = newSvgObject(framework);
    if (!obj)
        return 0;
    // Inserted drawings are fitted into the page; an opened one makes its own page.
    QString source = path;
    if (bInsert && getCurrentPage()) {
        source += QLatin1Char(',') + d->records->docInfo().value(QStringLiteral("docWidth")).toString()
                  + QLatin1Char(',') + d->records->docInfo().value(QStringLiteral("docHeight")).toString()
                  + QLatin1Char(',') + fromType;
    }
    // A drawing that does not load is never placed (the object has said why).
    if (!obj->loadFromFile(source)) {
        obj->Release();
        return 0;
    }
    if (!bInsert)
        handle_for_createDocument();
    obj->SetSubType(OT_SVG_FROM_FILE);
    obj->setObjName(path);
    if (!addImageObject(obj, bInsert, objectType, 300, path, baseName)) {
        obj->Release();
        if (!bInsert) {
            if (IDocument *document = framework->getCurrentDocument())
                document->setLoading(0);
        }
        return 0;
    }
    setLastSvgObject(obj);
    const QPointF at = obj->getPos();
    if (QLineF(QPointF(0, 0), at).length() > 0.01) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << at;
        }
        QDataStream in(bytes);
        obj->SetAttribute(ATTR_SVG_POSITION, in, false);
    }
    setObjFromType(path, bInsert ? fromType : QStringLiteral("open"));
    if (!bInsert) {
        if (IDocument *document = framework->getCurrentDocument())
            document->setLoading(0);
    }
    return 1;
}

void CKVMainWindow::doLoadSvg(const QString &strFileName, const QString &fromType, const QString &strObjectType,
                              const QString &strBaseName)
{
    if (d->ui.mainPageIndex != 1) {
        emit switchEditPage();
        setPageIndex(1);
    }
    d->openController->clearAfterLoad();
    const QString path = ::toLocalPath(strFileName);
    writeLog(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" CKVMainWindow::doLoadSvg ")
             + path);
    if (QFileInfo(path).suffix().toLower() != QLatin1String("svg"))
        return;
    if (loadSvgObject(path, true, strObjectType, fromType, strBaseName) == 0)
        return;
    IFramework *framework = d->services.framework;
    if (framework && framework->getOperationCode() != kOpHand)
        emit autoSwitchToSelectionAction();
}

void CKVMainWindow::createSelectionByShapeOrBezierpen(bool bCreateMask)
{
    IFramework *framework = d->services.framework;
    CKVRootObject *selected = getSelectedObject();
    if (!framework || !selected || selected->GetType() != OT_SVG
        || (selected->GetSubType() != OT_BEZIER_PEN && selected->GetSubType() != OT_SVG_SHAPE))
        return;
    const int code = framework->getOperationCode();
    // The object library answers the outline of the object named by its key.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    QDataStream io(&buffer);
    io << selected->getObjectKey();
    if (!kvsvgobj_GetDefaultSpecialProperty(26, io))
        return;
    buffer.seek(0);
    QList<QPointF> points;
    io >> points;
    if (io.status() != QDataStream::Ok || points.isEmpty())
        return;
    if (CKVMainWindowToolHost *host = d->canvas.toolHost)
        host->doInsertSelection(QStringLiteral("custom_shape"), false, QStringLiteral("bezierpen"), false);
    if (IKvPage *page = getCurrentPage()) {
        if (CKVRootObject *selection = page->getSelectionObject()) {
            QVariantList list;
            list.reserve(points.size());
            for (const QPointF &p : qAsConst(points))
                list << p;
            const QVariantMap params{{QStringLiteral("type"), QStringLiteral("create_selection")},
                                     {QStringLiteral("points"), list}};
            QByteArray mapBytes;
            {
                QDataStream out(&mapBytes, QIODevice::WriteOnly);
                out << params;
            }
            selection->SetSpecialProperty(203, mapBytes, false);
        }
    }
    if (!bCreateMask) {
        framework->setOperationCode(kOpSelection, true, 0);
        emit toolTypeChanged(QStringLiteral("bezier_selection"));
    } else if (code == kOpBezierPen || code == kOpShapes) {
        framework->setOperationCode(code, true, 0);
    }
}
