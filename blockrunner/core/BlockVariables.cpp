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

CProgramValueStore::Variable *CBlockVariables::findForWriteAgain(Ref &ref, const QString &name)
{
    IDocument *doc = m_pPage ? m_pPage->getDocument() : nullptr;
    if (!doc)
        return nullptr;
    CProgramValueStore &store = CProgramValueStore::instance();
    if (ref.epoch != store.epoch() || !ref.forWrite || ref.page != m_pPage || !sameName(ref, name)) {
        ref.variable = store.variable(doc, scope(name));
        ref.display = nullptr;
        ref.forWrite = true;
        ref.page = m_pPage;
        ref.name = name;
        ref.epoch = store.epoch();
    }
    return ref.variable;
}

void CBlockVariables::findForRead(Ref &ref, const QString &name)
{
    CProgramValueStore &store = CProgramValueStore::instance();
    if (ref.epoch != store.epoch() || ref.forWrite || !sameName(ref, name)) {
        const bool pageEngine = m_engine.isPageEngine();
        CKVRootObject *root = m_engine.getRootObj();
        const QString owner = pageEngine ? m_pPage->getGuid()
                                         : (root ? root->getObjectGUID() : QString());
        const QString cloneParent =
            pageEngine || !root ? QString()
                                : root->getOtherParams(QStringLiteral("vpcloneparent")).toString();
        ref.display = m_pPage->findDisplayObject(0, name, pageEngine, owner, cloneParent);
        ref.variable = nullptr;
        ref.forWrite = false;
        ref.name = name;
        ref.epoch = store.epoch();
        ref.writersVersion = store.writersVersion() - 1;
    }
    if (ref.display && ref.writersVersion != store.writersVersion()) {
        ref.writer = store.writerOf(ref.display);
        ref.writersVersion = store.writersVersion();
    }
}

bool CBlockVariables::readWholeFound(Ref &ref, const QString &name, double &number)
{
    if (!m_pPage)
        return false;
    findForRead(ref, name);
    if (!ref.display || !ref.writer || !ref.writer->whole)
        return false;
    number = ref.writer->number;
    return true;
}

QVariant CBlockVariables::read(Ref &ref, const QString &name)
{
    if (!m_pPage)
        return QVariant();
    CProgramValueStore &store = CProgramValueStore::instance();
    findForRead(ref, name);
    if (ref.display && ref.writer)
        return QVariant(ref.writer->valueText());
    QString value;
    if (!ref.display || !store.shownText(ref.display, value)) {
        qDebug() << "not found!!!!!!!!";
        return QVariant();
    }
    return QVariant(value);
}
