#pragma once

#include "GuideManager_p.h"

#include "framework/UndoRedo.h"

#include <QVector>

#include <memory>
#include <optional>

// One undoable change of the guide list: each entry takes one guide from its
// state before to its state after (absent = no such guide). Applying a state to
// a guide that exists changes its position only, so undoing a move never undoes
// a lock or hide made since. The command holds the list weakly: a step left on
// a stack after its document closed does nothing.
class CGuideCommand : public CWbUndoCmd
{
public:
    struct Entry
    {
        int id = -1;
        int index = -1;   // where the guide sat in the list, for re-insertion
        std::optional<GuideLine> before;
        std::optional<GuideLine> after;
    };

    CGuideCommand(const std::shared_ptr<CGuideManagerPrivate> &list, QVector<Entry> entries,
                  int dragSerial, const QString &textKey);

    void redo() override;
    void undo() override;
    int id() const override;
    // Moves of one guide within one drag join the step that added or moved it.
    bool mergeWith(const QUndoCommand *other) override;

private:
    void apply(bool forward);

    std::weak_ptr<CGuideManagerPrivate> m_list;
    QVector<Entry> m_entries;
    int m_dragSerial = 0;
};
