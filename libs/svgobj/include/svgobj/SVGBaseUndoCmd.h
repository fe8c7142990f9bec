#pragma once

#include "svgobj/svgobj_export.h"

#include <framework/UndoRedo.h>

#include <QColor>
#include <QString>
#include <QVariant>

class CSVGBase;
class IKvPage;

// One undo step of an apparatus property: the value before and after, applied
// through the property item with the command's record id. It names the object
// by its key on its page and remembers the apparatus type, never the apparatus:
// when the object is gone or shows another apparatus, undo and redo do nothing.
class SVGOBJ_EXPORT CSVGBaseUndoCmd : public CWbUndoCmd
{
public:
    // skipFirstRedo: the push's redo does nothing (the caller applies the change).
    CSVGBaseUndoCmd(CSVGBase *base, int recordId, QUndoCommand *parent, bool skipFirstRedo);

    void setBool(bool oldValue, bool newValue);
    void setInt(qint32 oldValue, qint32 newValue);
    void setDouble(double oldValue, double newValue);
    void setColor(const QColor &oldValue, const QColor &newValue);
    void setString(const QString &oldValue, const QString &newValue);

    void undo() override;
    void redo() override;

private:
    void apply(const QVariant &value);

    IKvPage *m_page = nullptr;
    QString m_key;
    int m_typeId;
    int m_recordId;
    QVariant m_old;
    QVariant m_new;
    bool m_skipRedo;
};
