/*
 * Undo step for a program change: it keeps the owner reference and both complete texts, and each
 * direction writes one of them back whole.
 */
#include "vpfront/commands/VPJsonCommand.h"

template <typename T>
CVPJsonCommand<T>::CVPJsonCommand(const vpowner::Ref &owner, const QString &newText,
                                  const QString &oldText)
    : CWbUndoCmd(nullptr)
    , m_owner(owner)
    , m_newText(newText)
    , m_oldText(oldText)
{
}

template <typename T>
CVPJsonCommand<T>::~CVPJsonCommand() = default;

template <typename T>
void CVPJsonCommand<T>::undo()
{
    vpowner::setProgram(m_owner, m_oldText);
}

template <typename T>
void CVPJsonCommand<T>::redo()
{
    vpowner::setProgram(m_owner, m_newText);
}

// The template members are defined here, so another owner type needs its own instantiation line.
template class CVPJsonCommand<CKVRootObject>;
template class CVPJsonCommand<IKvPage>;
template class CVPJsonCommand<IDocument>;
