// CPage's pixel-selection object. Not built yet: callers see no selection.

#include "Page_p.h"

CKVRootObject *CPage::getSelectionObject()
{
    return nullptr;
}

QRect CPage::getSelectionRect()
{
    return QRect(0, 0, 0, 0);
}

bool CPage::hasSelectionRegion()
{
    return false;
}

QImage CPage::getSelectionMask()
{
    return QImage();
}

void CPage::setSelectionHighlight(bool on, int mode, const QColor &colour) {}

void CPage::getSelectionHighlight(bool &on, int &mode, QColor &colour)
{
    on = false;
    mode = 0;
    colour = QColor();
}

void CPage::onSelectionToolWithoutSelection() {}
