// SVG files as page objects: the open road's SVG branch (open and insert) and
// the insert QML asks for.

#include "objects/SvgObjectController.h"

#include "objects/SvgObjectHost.h"
#include "util/KVLog.h"
#include "util/LocalPath.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

#include <QDataStream>
#include <QFileInfo>
#include <QLineF>
#include <QTime>

namespace {

constexpr int kSvgOpHand = 93;

// Needed on both ways out once createDocument has run; a drawing that fails earlier has made no
// document to finish.
void endDocumentLoading(IFramework *framework)
{
    if (IDocument *document = framework->getCurrentDocument())
        document->setLoading(0);
}

} // namespace

CSvgObjectController::CSvgObjectController(ISvgObjectHost *host, QObject *parent)
    : QObject(parent)
    , m_host(host)
{
}

CSvgObjectController::~CSvgObjectController() = default;

// The drawing is loaded before createDocument, so a bad file leaves no empty new document behind.
// The new object belongs to this method until addImageObject accepts it; each failure before that
// has to Release it.
int CSvgObjectController::loadSvgObject(const QString &path, bool bInsert, const QString &objectType,
                                        const QString &fromType, const QString &baseName)
{
    m_host->markLoadReady();
    IFramework *framework = m_host->framework();
    // An SVG object made by the factory, not yet on a page.
    CKVRootObject *obj = framework ? framework->createObject(OT_SVG, -1, true, nullptr) : nullptr;
    if (!obj)
        return 0;
    // Inserted drawings are fitted into the page; an opened one makes its own page.
    QString source = path;
    // The document size and fromType ride along in the path text: "/tmp/a.svg" on an 800 by 600
    // document with fromType "menu" becomes "/tmp/a.svg,800,600,menu". path itself stays unchanged
    // for the name and the later calls.
    if (bInsert && m_host->currentPage()) {
        const QVariantMap info = m_host->docInfo();
        source += QLatin1Char(',') + info.value(QStringLiteral("docWidth")).toString() + QLatin1Char(',')
                  + info.value(QStringLiteral("docHeight")).toString() + QLatin1Char(',') + fromType;
    }
    // A drawing that does not load is never placed (the object has said why).
    if (!obj->loadFromFile(source)) {
        obj->Release();
        return 0;
    }
    if (!bInsert)
        m_host->createDocument();
    obj->SetSubType(OT_SVG_FROM_FILE);
    obj->setObjName(path);
    if (!m_host->addImageObject(obj, bInsert, objectType, 300, path, baseName)) {
        obj->Release();
        if (!bInsert)
            endDocumentLoading(framework);
        return 0;
    }
    m_host->setLastSvgObject(obj);
    const QPointF at = obj->getPos();
    // A position within 0.01 of the origin is left alone; (3, 4) lies 5 away and is sent as a
    // QPointF in stream form.
    if (QLineF(QPointF(0, 0), at).length() > 0.01) {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            out << at;
        }
        QDataStream in(bytes);
        obj->SetAttribute(ATTR_SVG_POSITION, in, false);
    }
    m_host->setObjFromType(path, bInsert ? fromType : QStringLiteral("open"));
    if (!bInsert)
        endDocumentLoading(framework);
    return 1;
}

void CSvgObjectController::doLoadSvg(const QString &fileName, const QString &fromType, const QString &objectType,
                                     const QString &baseName)
{
    if (m_host->mainPageIndex() != 1)
        m_host->showEditPage();
    m_host->clearAfterLoad();
    const QString path = ::toLocalPath(fileName);
    writeLog(QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz")) + QStringLiteral(" CKVMainWindow::doLoadSvg ")
             + path);
    // Only the last suffix counts and its case does not: "A.SVG" passes, "a.svg.png" stops here,
    // after the page switch and clearing have already taken place.
    if (QFileInfo(path).suffix().toLower() != QLatin1String("svg"))
        return;
    if (loadSvgObject(path, true, objectType, fromType, baseName) == 0)
        return;
    IFramework *framework = m_host->framework();
    // Operation code 93 is left active; with any other tool the selection takes over, and only
    // after a successful insert.
    if (framework && framework->getOperationCode() != kSvgOpHand)
        m_host->autoSwitchToSelectionAction();
}
