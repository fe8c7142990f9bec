#pragma once

#include <QString>
#include <QStringList>

// The path data after each fine step of a pen or node-editing session, for
// the session's own undo and redo. A recorded step drops the steps undone
// before it; recording the data already current records nothing.
class CSvgPathSteps
{
public:
    void start(const QString &first)
    {
        m_steps = QStringList{first};
        m_index = 0;
    }

    void clear()
    {
        m_steps.clear();
        m_index = -1;
    }

    void record(const QString &now)
    {
        if (m_index >= 0 && m_index < m_steps.size() && m_steps.at(m_index) == now)
            return;
        while (m_steps.size() > m_index + 1)
            m_steps.removeLast();
        m_steps.append(now);
        m_index = m_steps.size() - 1;
    }

    // Moves one step back (or forward) and gives that step's path data;
    // false at either end.
    bool step(bool redo, QString *data)
    {
        const int target = redo ? m_index + 1 : m_index - 1;
        if (target < 0 || target >= m_steps.size())
            return false;
        m_index = target;
        *data = m_steps.at(target);
        return true;
    }

private:
    QStringList m_steps;
    int m_index = -1;
};
