#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Working state of the vector shape tool: the selected shape type, the basic
// type to return to after the Bézier pen, per-type attribute maps, the record
// of the shape being edited, scratch stroke and fill values of the panels and
// the current pen parameter. Nothing of it is saved.
class CKVShapeState
{
public:
    // Scratch values the vector-shape panels read and write unchecked.
    struct Stroke
    {
        QString fillColor = QStringLiteral("#d2d2d2");
        int fillAlpha = 1;
        QString bgFill;
        bool hasStroke = true;
        QString color = QStringLiteral("#ff000000");
        int width = 1;
        int style = 0;
        int align = 0;
        int node = 0;
        int corner = 0;
        int startPoint = 0;
        int endPoint = 0;
    };

    static constexpr int kPenParamCount = 8;

    // "Rectangle" … "Other"; a shape type is an index into this list.
    static const QStringList &typeNames();

    int shapeType() const { return m_shapeType; }
    void setShapeType(int type);
    void setBezierPen();
    int restoreShapeType();

    QString typeName(int index) const;
    const QList<QVariantMap> &typeAttributeList() const { return m_typeAttributes; }
    void setTypeAttributeList(const QList<QVariantMap> &list) { m_typeAttributes = list; }
    // Replaces one entry with {type name: attributes}; out-of-range indexes do nothing.
    void setTypeAttribute(int index, const QVariantMap &attributes);

    QVariantMap vectorAttributes() const { return m_vectorAttributes; }
    void setVectorAttributes(const QVariantMap &params) { m_vectorAttributes = params; }
    // Only edits a record that exists: an empty map stays empty.
    void setVectorAttribute(const QString &key, double value);

    Stroke &stroke() { return m_stroke; }
    const Stroke &stroke() const { return m_stroke; }

    void setCurrentPenParam(int index, int value);
    int currentPenParamIndex() const { return m_penParamIndex; }
    int penParam(int index) const;

private:
    int m_shapeType = 0;
    int m_lastBasicType = 0;
    QList<QVariantMap> m_typeAttributes;
    QVariantMap m_vectorAttributes;
    Stroke m_stroke;
    int m_penParamIndex = 0;
    int m_penParams[kPenParamCount] = {};
};
