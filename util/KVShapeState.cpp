/*
 * Keeps the shape tool's selected type, attribute maps and pen values in memory, with types held
 * as indexes into one fixed name list. The Bézier pen's place in that list splits it: selecting a
 * type before it also records the type restoreShapeType goes back to. Setters that take an index
 * into a list or array ignore one that is out of range.
 */
#include "util/KVShapeState.h"

namespace {

const QString kBezierPen = QStringLiteral("BezierPen");

} // namespace

// The order is part of the contract, since callers hold indexes: "Rectangle" is 0, "BezierPen" 17
// and "Other" 18. Inserting a name shifts all those after it.
const QStringList &CKVShapeState::typeNames()
{
    static const QStringList names = {
        QStringLiteral("Rectangle"), QStringLiteral("Parallelogram"), QStringLiteral("Trapezoid"),
        QStringLiteral("Oval"),      QStringLiteral("Pie"),           QStringLiteral("Bow"),
        QStringLiteral("Arc"),       QStringLiteral("Pencil"),        QStringLiteral("Line"),
        QStringLiteral("Angle"),     QStringLiteral("Triangle"),      QStringLiteral("Pentagon"),
        QStringLiteral("Hexagon"),   QStringLiteral("Star"),          QStringLiteral("Arrow"),
        QStringLiteral("ArrowEx"),   QStringLiteral("Spiral"),        kBezierPen,
        QStringLiteral("Other")};
    return names;
}

// After type 5 and then 17, the current type is 17 and restoreShapeType returns to 5.
void CKVShapeState::setShapeType(int type)
{
    // Types before the Bézier pen are the basic ones the tool returns to.
    const int bezier = typeNames().indexOf(kBezierPen);
    const int firstNonBasic = bezier < 0 ? typeNames().size() : bezier;
    m_shapeType = type;
    if (type < firstNonBasic && bezier >= 0)
        m_lastBasicType = type;
}

void CKVShapeState::setBezierPen()
{
    const int bezier = typeNames().indexOf(kBezierPen);
    if (bezier >= 0)
        m_shapeType = bezier;
}

int CKVShapeState::restoreShapeType()
{
    m_shapeType = m_lastBasicType;
    return m_shapeType;
}

QString CKVShapeState::typeName(int index) const
{
    const QStringList &names = typeNames();
    return index >= 0 && index < names.size() ? names.at(index) : QString();
}

void CKVShapeState::setTypeAttribute(int index, const QVariantMap &attributes)
{
    // The attribute list comes from the caller and may be shorter or longer than the name list, so
    // both limits are checked. Until a list has been set, nothing is stored.
    if (index < 0 || index >= m_typeAttributes.size() || index >= typeNames().size())
        return;
    m_typeAttributes[index] = QVariantMap{{typeNames().at(index), attributes}};
}

void CKVShapeState::setVectorAttribute(const QString &key, double value)
{
    if (m_vectorAttributes.isEmpty())
        return;
    m_vectorAttributes.insert(key, value);
}

// Valid indexes are 0 to 7; any other leaves both the current index and the values unchanged.
void CKVShapeState::setCurrentPenParam(int index, int value)
{
    if (index < 0 || index >= kPenParamCount)
        return;
    m_penParamIndex = index;
    m_penParams[index] = value;
}

int CKVShapeState::penParam(int index) const
{
    return index >= 0 && index < kPenParamCount ? m_penParams[index] : 0;
}
