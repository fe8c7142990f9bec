#pragma once

#include <framework/UndoRedo.h>

#include <QByteArray>
#include <QString>

class IKvPage;

// The picture's record before and after; found by key on every undo and redo.
class UprightStep : public CWbUndoCmd
{
public:
    UprightStep(IKvPage *page, const QString &key, const QByteArray &before, const QByteArray &after);
    void undo() override;
    void redo() override;

private:
    void apply(const QByteArray &record);

    IKvPage *m_page;       // owns the stack holding this step
    QString m_key;
    QByteArray m_before;
    QByteArray m_after;
    bool m_pushed = true;
};
