// Variables as blocks read and write them, through the value store.

#include "blockrunner/core/BlockVariables.h"

#include "blockrunner/core/Blockrunner.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"

#include <QDebug>

QVariantMap CBlockVariables::scope(const QString &name) const
{
    return {{QStringLiteral("VALUE"), name},
            {QStringLiteral("BEPAGE"), m_engine.isPageEngine()},
            {QStringLiteral("OBJGUID"), owner()},
            {QStringLiteral("PARENTOBJGUID"), parent()}};
}

QString CBlockVariables::owner() const
{
    if (m_engine.isPageEngine()) {
        IKvPage *page = m_engine.getBelongPage();
        return page ? page->getGuid() : QString();
    }
    CKVRootObject *object = m_engine.m_pRootObject;
    return object ? object->getObjectGUID() : QString();
}

QString CBlockVariables::parent() const
{
    CKVRootObject *object = m_engine.m_pRootObject;
    return m_engine.isPageEngine() || !object
               ? QString()
               : object->getOtherParams(QStringLiteral("vpcloneparent")).toString();
}

CBlockVariables::Place CBlockVariables::placeOf(const QString &name) const
{
    Place place;
    IDocument *doc = m_pPage->getDocument();
    if (m_engine.isPageEngine()) {
        place.page = true;
        place.display = m_pPage->findDisplayObject(0, name, true, m_pPage->getGuid(), QString());
        place.stored = !place.display && doc && doc->declaresWithoutId(QString(), name, false, &place.start);
        return place;
    }
    CKVRootObject *root = m_engine.getRootObj();
    // A clone's own variables are those of the object it stems from, each a
    // copy made with the clone.
    QString origin = root ? root->getOtherParams(QStringLiteral("vpcloneorigin")).toString() : QString();
    if (origin.isEmpty() && root)
        origin = root->getOtherParams(QStringLiteral("vpcloneparent")).toString();
    const bool clone = !origin.isEmpty();
    const QString owner = clone ? origin : (root ? root->getObjectGUID() : QString());
    place.copy = clone;
    if (CKVRootObject *own = m_pPage->findDisplayObject(0, name, false, owner, QString())) {
        place.display = clone ? nullptr : own;
        place.original = own;
        return place;
    }
    // The object's program names its own variables in its table (the panel's
    // rows without an id as well); a name the object finds only in its page's
    // or the document's table is the page's, one value for the page, its
    // objects and their clones.
    const QString pageId = doc ? doc->getVarOrListId(QString(), name, false) : QString();
    if (doc) {
        const QString ownId = doc->getVarOrListId(owner, name, false);
        if (!ownId.isEmpty() && ownId != pageId)
            return place;
        // A clone's copy of one no program has written starts at the default as well.
        if (doc->declaresWithoutId(owner, name, false, &place.start)) {
            place.stored = !clone;
            return place;
        }
    }
    CKVRootObject *shown = m_pPage->findDisplayObject(0, name, true, m_pPage->getGuid(), QString());
    const bool declared = !shown && doc && doc->declaresWithoutId(QString(), name, false, &place.start);
    if (shown || !pageId.isEmpty() || declared) {
        place.page = true;
        place.copy = false;
        place.display = shown;
        place.stored = declared;
    }
    return place;
}

CKVRootObject *CBlockVariables::displayOf(const QString &name) const
{
    if (!m_pPage)
        return nullptr;
    const Place place = placeOf(name);
    return place.copy ? place.original : place.display;
}

QVariantMap CBlockVariables::variableScope(const QString &name, const Place &place) const
{
    CKVRootObject *object = m_engine.m_pRootObject;
    const QString owner = place.page ? m_pPage->getGuid() : (object ? object->getObjectGUID() : QString());
    // No parent: a clone's copy is its own, never shown on its original's display.
    return {{QStringLiteral("VALUE"), name},
            {QStringLiteral("BEPAGE"), place.page},
            {QStringLiteral("OBJGUID"), owner},
            {QStringLiteral("PARENTOBJGUID"), QString()}};
}

void CBlockVariables::foundForWrite(Ref &ref, const QString &name, const Place &place)
{
    IDocument *doc = m_pPage->getDocument();
    const QString start = place.start.toString();
    ref.variable = doc ? m_store.variable(doc, variableScope(name, place), place.original,
                                          place.start.isValid() ? &start : nullptr)
                       : nullptr;
    ref.display = nullptr;
    ref.copy = place.copy;
    ref.forWrite = true;
    ref.page = m_pPage;
    ref.name = name;
    ref.epoch = m_store.epoch();
    ref.binding = m_binding;
    // The caller says what it stands for.
    ref.readVersion = 0;
    ref.writeVersion = 0;
}

CProgramValueStore::Variable *CBlockVariables::findForWriteAgain(Ref &ref, const QString &name)
{
    // As of the version before the search: should anything move while it
    // runs, the next write finds it again.
    const quint64 version = m_store.version();
    if (!m_pPage || !m_pPage->getDocument())
        return nullptr;
    if (!isFoundForWrite(ref, name))
        foundForWrite(ref, name, placeOf(name));
    if (ref.variable)
        ref.writeVersion = version;
    return ref.variable;
}

void CBlockVariables::findForRead(Ref &ref, const QString &name)
{
    const quint64 version = m_store.version(); // as for a write
    if (ref.copy ? !isFoundForWrite(ref, name)
                 : ref.epoch != m_store.epoch() || ref.binding != m_binding || ref.forWrite ||
                       !sameName(ref, name)) {
        const Place place = placeOf(name);
        if (place.copy || place.stored) {
            foundForWrite(ref, name, place);
            ref.copy = true;
        } else {
            ref.display = place.display;
            ref.variable = nullptr;
            ref.copy = false;
            ref.forWrite = false;
            ref.name = name;
            ref.epoch = m_store.epoch();
            ref.binding = m_binding;
            ref.writersVersion = m_store.writersVersion() - 1;
            ref.writeVersion = 0;
        }
    }
    if (ref.copy) {
        // Without a document there is no copy: it is looked for on every read.
        ref.reads = ref.variable;
        ref.readVersion = ref.variable ? version : 0;
        return;
    }
    if (ref.display && ref.writersVersion != m_store.writersVersion()) {
        ref.writer = m_store.writerOf(ref.display);
        ref.writersVersion = m_store.writersVersion();
    }
    ref.reads = ref.display ? ref.writer : nullptr;
    ref.readVersion = version;
}

bool CBlockVariables::readWholeFound(Ref &ref, const QString &name, double &number)
{
    if (!m_pPage)
        return false;
    findForRead(ref, name);
    const CProgramValueStore::Variable *variable = ref.reads;
    if (!variable || !variable->whole)
        return false;
    number = variable->number;
    return true;
}

QVariant CBlockVariables::read(Ref &ref, const QString &name)
{
    QString text;
    return readText(ref, name, text) ? QVariant(text) : QVariant();
}

bool CBlockVariables::readText(Ref &ref, const QString &name, QString &text, bool quiet)
{
    if (!standsForRead(ref, name)) {
        if (!m_pPage)
            return false;
        findForRead(ref, name);
    }
    if (CProgramValueStore::Variable *variable = ref.reads) {
        text = variable->valueText();
        return true;
    }
    if (ref.copy)
        return false;
    if (!ref.display || !m_store.shownText(ref.display, text)) {
        if (!quiet)
            qDebug() << "not found!!!!!!!!";
        return false;
    }
    return true;
}
