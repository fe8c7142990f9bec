#pragma once

#include "vpfront/VPOwner.h"

#include <framework/UndoRedo.h>

#include <QString>

class CKVRootObject;
class IDocument;
class IKvPage;

// One undoable program edit: redo stores the new program text on the owner,
// undo the old one. T is the owner kind (CKVRootObject, IKvPage or IDocument);
// the owner is named by its GUIDs and looked up on every undo and redo, so a
// command whose owner has gone meanwhile does nothing.
template <typename T>
class CVPJsonCommand : public CWbUndoCmd
{
public:
    CVPJsonCommand(const vpowner::Ref &owner, const QString &newText, const QString &oldText);
    ~CVPJsonCommand() override;

    void undo() override;
    void redo() override;

    const vpowner::Ref &owner() const { return m_owner; }
    const QString &newText() const { return m_newText; }
    const QString &oldText() const { return m_oldText; }

protected:
    vpowner::Ref m_owner;
    QString m_newText;
    QString m_oldText;
};

extern template class CVPJsonCommand<CKVRootObject>;
extern template class CVPJsonCommand<IKvPage>;
extern template class CVPJsonCommand<IDocument>;
