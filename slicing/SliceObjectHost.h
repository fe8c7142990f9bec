#pragma once

class IKvPage;
class QString;

// What the slice tool's start asks of the window: the page and the cursor.
class ISliceObjectHost
{
public:
    virtual IKvPage *currentPage() = 0;
    virtual void setToolCursor(const QString &name, int angle) = 0;

protected:
    ~ISliceObjectHost() = default;
};
