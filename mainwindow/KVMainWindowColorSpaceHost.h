#pragma once

#include "imaging/ColorSpaceHost.h"

#include <QObject>

class CKVMainWindow;

// The window's side of the colour-space controller; a child of the window.
class CKVMainWindowColorSpaceHost : public QObject, public IColorSpaceHost
{
public:
    explicit CKVMainWindowColorSpaceHost(CKVMainWindow *window);

    IDocument *currentDocument() override;
    QByteArray defaultIccProfile(bool cmyk) override;
    void recordDocColorSpace(int space) override;
    void markDocumentRow(IDocument *document) override;

private:
    CKVMainWindow *m_window;
};
