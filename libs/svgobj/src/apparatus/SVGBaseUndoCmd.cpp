// CSVGBaseUndoCmd: undo of one apparatus property.

#include "svgobj/SVGBaseUndoCmd.h"

#include "svgobj/SVGBase.h"
#include "svgobj/SVGObj.h"

#include <framework/IKvPage.h>

#include <QDataStream>

// Keeps the old and new value of one apparatus property as variants and, on undo or redo, writes
// one of them back through the property's own stream format. The object is remembered as page and
// key and looked up again for each step, so an object that is gone turns the step into a no-op.
// One of the setters has to fill both values before the command is first used.
CSVGBaseUndoCmd::CSVGBaseUndoCmd(CSVGBase *base, int recordId, QUndoCommand *parent, bool skipFirstRedo)
    : CWbUndoCmd(parent)
    , m_typeId(base ? base->svgTypeId() : -1)
    , m_recordId(recordId)
    , m_skipRedo(skipFirstRedo)
{
    if (CSVGObj *owner = base ? base->owner() : nullptr) {
        m_page = owner->getBelongPage();
        m_key = owner->getObjectKey();
    }
    setText(QStringLiteral("IDS_ITEM_SET_ATTRIBUTE"));
}

void CSVGBaseUndoCmd::setBool(bool oldValue, bool newValue)
{
    m_old = oldValue;
    m_new = newValue;
}

void CSVGBaseUndoCmd::setInt(qint32 oldValue, qint32 newValue)
{
    m_old = oldValue;
    m_new = newValue;
}

void CSVGBaseUndoCmd::setDouble(double oldValue, double newValue)
{
    m_old = oldValue;
    m_new = newValue;
}

void CSVGBaseUndoCmd::setColor(const QColor &oldValue, const QColor &newValue)
{
    m_old = oldValue;
    m_new = newValue;
}

void CSVGBaseUndoCmd::setString(const QString &oldValue, const QString &newValue)
{
    m_old = oldValue;
    m_new = newValue;
}

void CSVGBaseUndoCmd::apply(const QVariant &value)
{
    CSVGObj *owner = m_page ? dynamic_cast<CSVGObj *>(m_page->findObjectByKey(m_key)) : nullptr;
    CSVGBase *base = owner ? owner->svgBase() : nullptr;
    // The key may lead to an object that now carries another apparatus, where the same record id
    // could name a different property.
    if (!base || base->svgTypeId() != m_typeId)
        return;
    CSVGPropItem *item = base->propItemByRecord(m_recordId);
    if (!item)
        return;
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // The variant's type picks the stream form: one byte for a bool, four for a qint32, eight
        // for a double. The setter used must therefore match what the property reads.
        switch (value.type()) {
        case QVariant::Bool:
            out << value.toBool();
            break;
        case QVariant::Int:
            out << qint32(value.toInt());
            break;
        case QVariant::Double:
            out << value.toDouble();
            break;
        case QVariant::Color:
            out << value.value<QColor>();
            break;
        default:
            out << value.toString();
            break;
        }
    }
    QDataStream in(bytes);
    base->setInnerProperty(item->propId(), in, false, false);
    owner->update();
    // The panel follows the restored value.
    CSVGBase::notifyObjectSettings(owner);
}

void CSVGBaseUndoCmd::undo()
{
    apply(m_old);
}

void CSVGBaseUndoCmd::redo()
{
    // QUndoStack::push calls redo at once. With the flag set, that first call is swallowed because
    // the change is already in place.
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    apply(m_new);
}
