#pragma once

class IKvPage;

// What the operations on several selected objects ask of the window: the
// page they work on.
class IObjectManagerHost
{
public:
    // Null while no document is shown (or a program runs full screen).
    virtual IKvPage *currentPage() = 0;

protected:
    virtual ~IObjectManagerHost() = default;
};
