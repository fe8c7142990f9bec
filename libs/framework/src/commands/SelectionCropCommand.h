#pragma once

#include "framework/UndoRedo.h"

#include <QImage>
#include <QVariantMap>

class CPage;

// The canvas crop: the window crops the page on "canvasCrop" and takes it back
// on "undoCrop"; the region follows. The first redo finds the crop done.
class CSelectionCropCommand : public CWbUndoCmd
{
public:
    CSelectionCropCommand(CPage *page, QVariantMap params, QImage before, QImage after);
    void undo() override;
    void redo() override;

private:
    void send(const QString &name);

    CPage *m_page;
    QVariantMap m_params;
    QImage m_before;
    QImage m_after;
    bool m_first = true;
};
