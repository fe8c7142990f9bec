/*
 * Turns live documents, pages and objects into GUID references and back again. Resolving goes from
 * the outside in, document first, then page, then object, and a miss at one level gives null for
 * those below. program and setProgram resolve the reference on each call and hand the owner to
 * vpjson.
 */
#include "vpfront/VPOwner.h"

#include "vpfront/VPProgramJson.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

namespace vpowner {

Ref of(IDocument *document)
{
    Ref ref;
    if (document)
        ref.documentGuid = document->getGuid();
    return ref;
}

// Builds on the shorter overload. A null page leaves pageGuid empty, so the reference then names
// the document's own program.
Ref of(IDocument *document, IKvPage *page)
{
    Ref ref = of(document);
    if (page)
        ref.pageGuid = page->pageGUID();
    return ref;
}

Ref of(IDocument *document, IKvPage *page, CKVRootObject *object)
{
    Ref ref = of(document, page);
    if (object)
        ref.objectGuid = object->getObjectGUID();
    return ref;
}

IDocument *findDocument(const QString &guid)
{
    IFramework *framework = GetFramework();
    if (!framework || guid.isEmpty())
        return nullptr;
    for (IDocument *document : framework->documents()) {
        if (document && document->getGuid() == guid)
            return document;
    }
    return nullptr;
}

IKvPage *findPage(IDocument *document, const QString &guid)
{
    if (!document || guid.isEmpty())
        return nullptr;
    for (IKvPage *page : document->pages()) {
        if (page && page->pageGUID() == guid)
            return page;
    }
    return nullptr;
}

// `found` is written only on a match, so the caller should set its variable beforehand.
IKvPage *findPage(const QString &guid, IDocument **found)
{
    IFramework *framework = GetFramework();
    if (!framework || guid.isEmpty())
        return nullptr;
    for (IDocument *document : framework->documents()) {
        if (IKvPage *page = findPage(document, guid)) {
            if (found)
                *found = document;
            return page;
        }
    }
    return nullptr;
}

IDocument *document(const Ref &ref)
{
    return findDocument(ref.documentGuid);
}

IKvPage *page(const Ref &ref)
{
    return findPage(document(ref), ref.pageGuid);
}

CKVRootObject *object(const Ref &ref)
{
    IKvPage *owner = page(ref);
    return owner && !ref.objectGuid.isEmpty() ? owner->objectByGUID(ref.objectGuid) : nullptr;
}

// The innermost GUID that is filled in decides the owner. If that object is gone, a null object
// goes to vpjson; there is no falling back to the page's or document's program.
QString program(const Ref &ref)
{
    if (!ref.objectGuid.isEmpty())
        return vpjson::programOf(object(ref));
    if (!ref.pageGuid.isEmpty())
        return vpjson::programOf(page(ref));
    return vpjson::programOf(document(ref));
}

// Chooses the owner as program does, so a deleted object's text never lands in its page.
void setProgram(const Ref &ref, const QString &text)
{
    if (!ref.objectGuid.isEmpty())
        vpjson::setProgram(object(ref), text);
    else if (!ref.pageGuid.isEmpty())
        vpjson::setProgram(page(ref), text);
    else
        vpjson::setProgram(document(ref), text);
}

} // namespace vpowner
