/*
 * Carries an edit of one record both ways: the base command stores the program text, then the
 * owner's document is told which record was replaced by which.
 */
#include "vpfront/commands/VariableModifyCommand.h"

#include "vpfront/VPDocumentNotices.h"

template <typename T>
CVariableModifyCommand<T>::CVariableModifyCommand(const vpowner::Ref &owner, const QString &newText,
                                                  const QString &oldText, const QVariantMap &oldRecord,
                                                  const QVariantMap &newRecord, bool isVar, bool isPage,
                                                  const QString &ownerGuid)
    : CVPJsonCommand<T>(owner, newText, oldText)
    , m_oldRecord(oldRecord)
    , m_newRecord(newRecord)
    , m_isVar(isVar)
    , m_isPage(isPage)
    , m_ownerGuid(ownerGuid)
{
}

template <typename T>
CVariableModifyCommand<T>::~CVariableModifyCommand() = default;

template <typename T>
void CVariableModifyCommand<T>::undo()
{
    CVPJsonCommand<T>::undo();
    // Sent after the text is stored, so the notice follows the state it describes. Undo passes the
    // new record first because that is the one being replaced.
    vpnotices::recordChanged(vpowner::document(this->m_owner), m_newRecord, m_oldRecord, m_isVar, m_isPage,
                             m_ownerGuid);
}

template <typename T>
void CVariableModifyCommand<T>::redo()
{
    CVPJsonCommand<T>::redo();
    vpnotices::recordChanged(vpowner::document(this->m_owner), m_oldRecord, m_newRecord, m_isVar, m_isPage,
                             m_ownerGuid);
}

// The member bodies are compiled only here. A further owner kind needs a line here and its extern
// twin in the header.
template class CVariableModifyCommand<CKVRootObject>;
template class CVariableModifyCommand<IKvPage>;
template class CVariableModifyCommand<IDocument>;
