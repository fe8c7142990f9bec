#pragma once

// A program owner named by GUIDs (document, page, object), looked up in the
// framework when it is used: an owner deleted meanwhile is simply not found.

#include <QString>

class CKVRootObject;
class IDocument;
class IKvPage;

namespace vpowner {

struct Ref
{
    QString documentGuid;
    QString pageGuid;   // empty for the document's own program
    QString objectGuid; // empty for a page's or the document's program

    bool isEmpty() const { return documentGuid.isEmpty(); }
};

Ref of(IDocument *document);
Ref of(IDocument *document, IKvPage *page);
Ref of(IDocument *document, IKvPage *page, CKVRootObject *object);

IDocument *findDocument(const QString &guid);
IKvPage *findPage(IDocument *document, const QString &guid);
// A page of any open document.
IKvPage *findPage(const QString &guid, IDocument **document = nullptr);

IDocument *document(const Ref &ref);
IKvPage *page(const Ref &ref);
CKVRootObject *object(const Ref &ref);

// The owner's program text and its direct write ("" / nothing when the owner is gone).
QString program(const Ref &ref);
void setProgram(const Ref &ref, const QString &text);

} // namespace vpowner
