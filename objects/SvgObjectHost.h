#pragma once

#include <QVariantMap>

class CKVRootObject;
class IFramework;
class IKvPage;
class QString;

// What loading SVG files as page objects asks of the window: the page and
// the document's size, the open road's flags, a new document for an opened
// drawing, placing the object as a picture is placed, and the edit page.
class ISvgObjectHost
{
public:
    virtual IFramework *framework() = 0;
    virtual IKvPage *currentPage() = 0;
    // The document record ("docWidth", "docHeight", …).
    virtual QVariantMap docInfo() = 0;

    // The open road: the load has begun; nothing waits for its end.
    virtual void markLoadReady() = 0;
    virtual void clearAfterLoad() = 0;
    // A new document for a drawing being opened.
    virtual void createDocument() = 0;
    // Places obj as the picture insert places a picture (false: nothing placed).
    virtual bool addImageObject(CKVRootObject *obj, bool insert, const QString &kind, int dpi,
                                const QString &filePath, const QString &baseName) = 0;
    virtual void setLastSvgObject(CKVRootObject *obj) = 0;
    virtual void setObjFromType(const QString &path, const QString &type) = 0;

    // The main page shown (1 the edit page) and switching to the edit page.
    virtual int mainPageIndex() = 0;
    virtual void showEditPage() = 0;
    // The selection tool takes over after an insert.
    virtual void autoSwitchToSelectionAction() = 0;

protected:
    virtual ~ISvgObjectHost() = default;
};
