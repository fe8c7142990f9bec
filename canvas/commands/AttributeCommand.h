#pragma once

#include <framework/UndoRedo.h>

#include <QByteArray>
#include <QVariantMap>

class CKVRootObject;

// A change of one object's attribute map (text, art text, shape parameters).
// The object is remembered by key and looked up on every undo and redo: one
// that is gone by then is passed over.
class CAttributeCommand : public CWbUndoCmd
{
public:
    CAttributeCommand(CKVRootObject *object, const QVariantMap &newAttributes, const QVariantMap &oldAttributes,
                      QUndoCommand *parent = nullptr);
    // The old attributes are the object's own at construction.
    CAttributeCommand(CKVRootObject *object, const QVariantMap &newAttributes, QUndoCommand *parent = nullptr);
    ~CAttributeCommand() override;

    void undo() override;
    void redo() override;

    QString objectKey() const { return m_key; }

private:
    void apply(const QByteArray &attributes);

    QString m_key;
    QByteArray m_oldAttributes;
    QByteArray m_newAttributes;
};
