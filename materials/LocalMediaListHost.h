#pragma once

#include <QString>

// What the local sound and video lists ask of the main window.
class ILocalMediaListHost
{
public:
    // The folder the local pages show, kept in the user's records ("localpic").
    virtual void setLocalFolder(const QString &folder) = 0;
    // The folder's browse position starts again (a new folder is shown).
    virtual void resetBrowsePosition() = 0;

protected:
    virtual ~ILocalMediaListHost() = default;
};
