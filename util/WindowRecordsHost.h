#pragma once

class QObject;

// What the window's records controller needs of the window: an owner for the
// user record's writer thread and a note for the work area.
class IWindowRecordsHost
{
public:
    // The object the writer thread belongs to (the window); it is destroyed
    // with that object's children. Null: the controller keeps the writer itself.
    virtual QObject *recordWriterParent() = 0;
    // The program panel's width changed: the work area is fitted again when
    // it is next laid out.
    virtual void markWorkAreaResized() = 0;

protected:
    virtual ~IWindowRecordsHost() = default;
};
