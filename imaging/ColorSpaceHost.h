#pragma once

#include <QByteArray>
#include <QString>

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

    // The profile file picker: whether the framework runs, the window's texts,
    // the folder files are saved to, and an open-file question (empty: none chosen).
    virtual bool frameworkStarted() = 0;
    virtual QString translate(const QString &key, const QString &defaultText) = 0;
    virtual QString appSaveDir() = 0;
    virtual QString chooseOpenFile(const QString &title, const QString &folder, const QString &filter) = 0;

protected:
    virtual ~IColorSpaceHost() = default;
};
