/*
 * Puts one apparatus on a page. The constructor sets the object type and calls createSVG, which
 * gets the apparatus for the requested number from the registry, hands it to the framework base
 * and then loads its drawing; a new object is also sized and announced to its apparatus. The
 * default type is one static value shared by the whole program, read and written as a qint32
 * through a stream.
 */
#include "plugins/labrig/base/WBLabrig.h"

#include <svgobj/SVGBase.h>

#include <QDataStream>

// No type: a number outside the table.
SVG_PHYSICAL_TYPE CWBLabrig::m_nDefaultObjectType = 10000;

CWBLabrig::CWBLabrig(int type, bool bNew, QGraphicsItem *parent) : CSVGObj(type, bNew, parent)
{
    setObjectType(kObjectType);
    setObjName(QStringLiteral("wb physical object"));
    // Called from a constructor, so this class's createSVG runs even if a subclass overrides it.
    createSVG(type, true);
    if (bNew) {
        setSize2(getDefaultSize(), false);
        // Sized here: the object needs no creation drag.
        m_bNewObjectFinished = true;
        if (m_pSvgBase)
            m_pSvgBase->notifyObjectCreated();
    }
}

CWBLabrig::~CWBLabrig() = default;

void CWBLabrig::createSVG(int type, bool bLoad)
{
    CSVGObj::createSVG(type, bLoad);
    CSVGBase *apparatus = CApparatusRegistry::create(type, this);
    if (!apparatus)
        return;
    setSvgBase(apparatus, type);
    apparatus->loadSVG(bLoad);
    notifyOutlineRegionChanged();
}

bool CWBLabrig::CheckHitTestHandlers(const QPointF &scenePos, CObjAction::ACT_Def &action)
{
    return CSVGObj::CheckHitTestHandlers(scenePos, action);
}

void CWBLabrig::Release()
{
    // The framework base settles the object's program values, then deletes it.
    CSVGObj::Release();
}

int CWBLabrig::type() const
{
    return 65536 + kObjectType;
}

QString CWBLabrig::getObjName() const
{
    return CSVGObj::getObjName();
}

bool CWBLabrig::GetDefaultSpecialProperty(int id, QDataStream &stream)
{
    if (id != kDefaultTypeProperty)
        return false;
    stream << qint32(m_nDefaultObjectType);
    return stream.status() == QDataStream::Ok;
}

bool CWBLabrig::SetDefaultSpecialProperty(int id, QDataStream &stream)
{
    if (id != kDefaultTypeProperty)
        return false;
    qint32 type = 0;
    // Read into a local, so a short stream leaves the default as it was.
    stream >> type;
    if (stream.status() != QDataStream::Ok)
        return false;
    m_nDefaultObjectType = type;
    return true;
}
