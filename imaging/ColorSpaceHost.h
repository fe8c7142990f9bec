#pragma once

#include <QByteArray>

class IDocument;

// What the colour-space controller asks of the window: the current document,
// the working profiles, and the window's records of the document.
class IColorSpaceHost
{
public:
    virtual IDocument *currentDocument() = 0;
    // The working profile of the space (cmyk or RGB); empty when there is none.
    virtual QByteArray defaultIccProfile(bool cmyk) = 0;
    // The window's document record ("docColorSpace": 0 RGB, 1 CMYK).
    virtual void recordDocColorSpace(int space) = 0;
    // The document's row of the open-documents list shows its space and a change.
    virtual void markDocumentRow(IDocument *document) = 0;

protected:
    ~IColorSpaceHost() = default;
};
