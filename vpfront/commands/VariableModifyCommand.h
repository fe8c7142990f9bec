#pragma once

#include "vpfront/commands/VPJsonCommand.h"

#include <QVariantMap>

// An edit of one variable or list record: besides the program text, redo tells
// the document that the record changed from the old to the new one, and undo
// tells it the reverse.
template <typename T>
class CVariableModifyCommand : public CVPJsonCommand<T>
{
public:
    CVariableModifyCommand(const vpowner::Ref &owner, const QString &newText, const QString &oldText,
                           const QVariantMap &oldRecord, const QVariantMap &newRecord, bool isVar,
                           bool isPage, const QString &ownerGuid);
    ~CVariableModifyCommand() override;

    void undo() override;
    void redo() override;

private:
    QVariantMap m_oldRecord;
    QVariantMap m_newRecord;
    bool m_isVar;
    bool m_isPage;
    QString m_ownerGuid;
};

extern template class CVariableModifyCommand<CKVRootObject>;
extern template class CVariableModifyCommand<IKvPage>;
extern template class CVariableModifyCommand<IDocument>;
