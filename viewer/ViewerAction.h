#pragma once

#include <QPointer>
#include <QString>

// A named operation of the image viewer that a key of the shortcut file can
// run. The objects are held weakly: an action whose object is gone answers
// false and does nothing.
class Action
{
public:
    explicit Action(QString description = QString()) : m_description(std::move(description)) {}
    virtual ~Action() = default;
    virtual bool run() = 0;
    QString description() const { return m_description; }

private:
    QString m_description;
};

template <typename T, typename R>
class ActionImpl : public Action
{
public:
    using Function = R (T::*)();
    ActionImpl(T *object, Function function, const QString &description = QString())
        : Action(description), m_object(object), m_function(function)
    {
    }
    bool run() override
    {
        if (!m_object || !m_function)
            return false;
        (m_object.data()->*m_function)();
        return true;
    }

private:
    QPointer<T> m_object;
    Function m_function;
};

template <typename T, typename R, typename A>
class ActionImplWithArgument : public Action
{
public:
    using Function = R (T::*)(A);
    ActionImplWithArgument(T *object, Function function, A argument, const QString &description = QString())
        : Action(description), m_object(object), m_function(function), m_argument(argument)
    {
    }
    bool run() override
    {
        if (!m_object || !m_function)
            return false;
        (m_object.data()->*m_function)(m_argument);
        return true;
    }

private:
    QPointer<T> m_object;
    Function m_function;
    A m_argument;
};

template <typename T, typename R, typename A>
class ActionImplWithArgument2 : public Action
{
public:
    using Function = R (T::*)(A, A);
    ActionImplWithArgument2(T *object, Function function, A first, A second, const QString &description = QString())
        : Action(description), m_object(object), m_function(function), m_first(first), m_second(second)
    {
    }
    bool run() override
    {
        if (!m_object || !m_function)
            return false;
        (m_object.data()->*m_function)(m_first, m_second);
        return true;
    }

private:
    QPointer<T> m_object;
    Function m_function;
    A m_first;
    A m_second;
};

// The process-wide registry: action name -> action (a second registration
// under a name replaces and deletes the first), and key text -> action name
// from the shortcut file.
void registerViewerAction(const QString &name, Action *action);
bool hasViewerAction(const QString &name);
// False, keeping the first binding, when the key is bound already.
bool addViewerShortcut(const QString &keyText, const QString &actionName);
// The action bound to the key ran: its answer; false when nothing is bound or registered.
bool runViewerShortcut(const QString &keyText);
// The action name bound to a key text, or "".
QString viewerShortcutAction(const QString &keyText);
void clearViewerShortcuts();
