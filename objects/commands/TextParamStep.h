#pragma once

#include <QString>
#include <QUndoCommand>
#include <QVariantMap>

class IKvPage;

// A confirmed text-panel change: the values of the changed keys before and
// after. The text is held by its page and key, so a step outliving the text
// does nothing.
class TextParamStep : public QUndoCommand
{
public:
    TextParamStep(IKvPage *page, const QString &key, QVariantMap before, QVariantMap after);
    void undo() override;
    void redo() override;

private:
    void apply(const QVariantMap &values);
    IKvPage *m_page;
    QString m_key;
    QVariantMap m_before;
    QVariantMap m_after;
    bool m_done = false;
};
