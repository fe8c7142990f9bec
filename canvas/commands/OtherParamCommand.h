#pragma once

#include <functional>

#include <framework/UndoRedo.h>

#include <QMap>
#include <QPair>
#include <QVariantMap>

class CKVRootObject;

// A change of the other parameters of one or several objects. Objects are
// remembered by key and looked up on every undo and redo: one that is gone
// by then is passed over.
class COtherParamCommand : public CWbUndoCmd
{
public:
    // What the command records and sets back.
    enum Kind {
        WholeMap = 0,
        AdjustLayer = 3,
        LayerStyleApplied = 4,
        LayerStyleRemoved = 5,
        LayerName = 6,
    };

    // Entries only when the three lists are equally long and not empty; null objects are skipped.
    COtherParamCommand(const QList<CKVRootObject *> &objects, const QList<QVariantMap> &newParams,
                       const QList<QVariantMap> &oldParams, QUndoCommand *parent, int kind);
    COtherParamCommand(CKVRootObject *object, const QVariantMap &newParams, const QVariantMap &oldParams,
                       QUndoCommand *parent, int kind);
    ~COtherParamCommand() override;

    void undo() override;
    void redo() override;
    QString getActionName(ILocalize *localize) const override;

    // The keys of the objects the command changes.
    QStringList keys() const { return m_entries.keys(); }

    // The object of this key on any page of any open document; null when none.
    static CKVRootObject *findObject(const QString &key);
    // Told when an undo or redo set an animated image's name back (the costume
    // editor reads its costume names again); empty for nobody.
    static void setAnimatedNameRestored(std::function<void(CKVRootObject *)> listener);

private:
    void apply(bool redo);

    // Object key → (old parameters, new parameters).
    QMap<QString, QPair<QVariantMap, QVariantMap>> m_entries;
    int m_kind;
};
