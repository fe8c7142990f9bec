#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

// What the batch manager asks of the window: the batch image list and the
// folder it was gathered from, the message box and the image-size lookup.
// GUI thread.
class IBatchProcessHost
{
public:
    // The full paths of the pictures picked for a batch job, in order.
    virtual QStringList batchImageList() = 0;
    // The picture browser's folder the list was gathered from.
    virtual QString batchRootFolder() = 0;
    // The window's modal box; buttons "OK", "YESNO", ...; icon "WARNING", ...
    // Answers 0 Yes/OK, 1 No, 2 Cancel, 3 closed.
    virtual int showMessage(const QString &title, const QString &text, const QString &buttons,
                            const QString &icon) = 0;
    // The window's cached size of a picture file; invalid when unreadable.
    virtual QSize imageSize(const QString &path, bool allowCache) = 0;

protected:
    virtual ~IBatchProcessHost() = default;
};
