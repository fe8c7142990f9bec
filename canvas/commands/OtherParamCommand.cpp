/*
 * Sets recorded parameter maps back on canvas objects for undo and redo. Both constructors store
 * an (old, new) pair under each object's key, and undo and redo meet in apply, which picks one
 * side of the pair, finds the object again and writes it in the way the kind demands. WholeMap
 * hands over the full map, while the other handled kinds write named keys only. A single listener,
 * shared by all commands, hears of animated images whose name was set.
 */
#include "canvas/commands/OtherParamCommand.h"

#include <framework/IDocument.h>
#include <framework/IFramework.h>
#include <framework/IKvPage.h>
#include <framework/ILocalize.h>
#include <framework/KVRootObject.h>
#include <framework/ObjectTypes.h>

namespace {

const QString kAdjustText = QStringLiteral("IDS_IMAGE_ADJUST_ATTRIBUTE");

// The static lives inside the function, so it is built on first use and does not depend on
// start-up order. The reference lets setAnimatedNameRestored replace it; a second listener drops
// the first.
std::function<void(CKVRootObject *)> &animatedNameRestored()
{
    static std::function<void(CKVRootObject *)> listener;
    return listener;
}

} // namespace

COtherParamCommand::COtherParamCommand(const QList<CKVRootObject *> &objects, const QList<QVariantMap> &newParams,
                                       const QList<QVariantMap> &oldParams, QUndoCommand *parent, int kind)
    : CWbUndoCmd(parent)
    , m_kind(kind)
{
    // Lists of unequal length leave m_entries empty, and undo and redo then do nothing.
    if (!objects.isEmpty() && objects.size() == newParams.size() && objects.size() == oldParams.size()) {
        for (int i = 0; i < objects.size(); ++i) {
            // An object listed twice keeps only its last pair, because insert overwrites an equal
            // key.
            if (CKVRootObject *obj = objects.at(i))
                m_entries.insert(obj->getObjectKey(), qMakePair(oldParams.at(i), newParams.at(i)));
        }
    }
    if (kind == WholeMap || kind == LayerStyleApplied || kind == LayerStyleRemoved)
        setText(kAdjustText);
}

COtherParamCommand::COtherParamCommand(CKVRootObject *object, const QVariantMap &newParams,
                                       const QVariantMap &oldParams, QUndoCommand *parent, int kind)
    : CWbUndoCmd(parent)
    , m_kind(kind)
{
    if (object)
        m_entries.insert(object->getObjectKey(), qMakePair(oldParams, newParams));
    // m_kind is already set here, so getActionName can rely on it if it is called through the
    // pointer passed below.
    if (kind == WholeMap || kind == LayerStyleApplied || kind == LayerName)
        setText(kAdjustText);
    else if (kind == AdjustLayer)
        setText(CKVLocalizeManager::GetInstance()->getUndoActionName(this));
}

COtherParamCommand::~COtherParamCommand() = default;

void COtherParamCommand::undo()
{
    apply(false);
}

void COtherParamCommand::redo()
{
    apply(true);
}

QString COtherParamCommand::getActionName(ILocalize *localize) const
{
    if (m_kind == AdjustLayer) {
        const QString def = QStringLiteral("Adjustment layer");
        return localize ? localize->getString(QStringLiteral("IDS_ADJUST_LAYER_PARAM"), def) : def;
    }
    return CWbUndoCmd::getActionName(localize);
}

// Scans documents and their pages in order and returns the first match, so a key has to be unique
// across open documents for the right object to be changed.
CKVRootObject *COtherParamCommand::findObject(const QString &key)
{
    IFramework *framework = GetFramework();
    if (!framework || key.isEmpty())
        return nullptr;
    const QList<IDocument *> documents = framework->documents();
    for (IDocument *document : documents) {
        const QList<IKvPage *> pages = document ? document->pages() : QList<IKvPage *>();
        for (IKvPage *page : pages) {
            if (CKVRootObject *obj = page ? page->findObjectByKey(key) : nullptr)
                return obj;
        }
    }
    return nullptr;
}

void COtherParamCommand::apply(bool redo)
{
    // The map is sorted by key, so objects are written in key order, not in the order they were
    // passed in.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        CKVRootObject *obj = findObject(it.key());
        if (!obj)
            continue;
        const QVariantMap &map = redo ? it.value().second : it.value().first;
        switch (m_kind) {
        case WholeMap:
            obj->setOtherParams(map, !redo);
            break;
        case AdjustLayer:
            // A key absent from the recorded map yields an invalid QVariant, which is written like
            // any other value.
            obj->setOtherParams(QStringLiteral("effectlayer_params"), map.value(QStringLiteral("effectlayer_params")));
            obj->initLayerStyle();
            break;
        case LayerStyleApplied:
        case LayerStyleRemoved:
            for (const char *key : {"layerStyleData", "org_blendmode", "org_opacity"})
                obj->setOtherParams(QLatin1String(key), map.value(QLatin1String(key)));
            // Called once, after all three values are in place, so that it does not run on a mix
            // of old and new ones.
            obj->initLayerStyle();
            break;
        case LayerName:
            obj->setOtherParams(QStringLiteral("object_name"), map.value(QStringLiteral("object_name")));
            // The listener is tested first because calling an empty std::function throws.
            if (obj->GetType() == OT_ANIMATED_IMAGE && animatedNameRestored())
                animatedNameRestored()(obj);
            if (obj->GetType() == OT_TEXT)
                obj->setOtherParams(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY"),
                                    map.value(QStringLiteral("TEXT_LAYERNAME_MANUALCHANGED_KEY")));
            break;
        default:
            break;
        }
    }
}

void COtherParamCommand::setAnimatedNameRestored(std::function<void(CKVRootObject *)> listener)
{
    animatedNameRestored() = std::move(listener);
}
