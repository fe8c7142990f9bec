#include "blockrunner/core/ProgramListStore.h"

#include "blockrunner/core/ProgramStoreSettle.h"
#include "blockrunner/core/ProgramValueStore.h"

#include "framework/BlockEngine.h"
#include "framework/IDocument.h"
#include "framework/KVRootObject.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDataStream>

#include <algorithm>

namespace {

constexpr int kItemOfDisplay = 5010;
constexpr int kLengthOfDisplay = 5012;

// The items a list display holds, read one by one as the document reads them.
QStringList itemsOfDisplay(CKVRootObject *display)
{
    QStringList items;
    qint32 length = 0;
    {
        QByteArray bytes;
        {
            QDataStream out(&bytes, QIODevice::WriteOnly);
            if (!display->GetSpecialProperty(kLengthOfDisplay, out))
                return items;
        }
        QDataStream in(bytes);
        in >> length;
    }
    for (qint32 i = 0; i < length; ++i) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadWrite);
        QDataStream stream(&buffer);
        stream << i;
        buffer.seek(0);
        display->GetSpecialProperty(kItemOfDisplay, stream);
        buffer.seek(0);
        QString item;
        stream >> item;
        items.append(item);
    }
    return items;
}

} // namespace

CProgramListStore *CProgramListStore::s_instance = nullptr;

CProgramListStore &CProgramListStore::make()
{
    // The value store registers the settler that settles both.
    static CProgramListStore *store = [] {
        CProgramValueStore::instance();
        return new CProgramListStore;
    }();
    s_instance = store;
    return *store;
}

CProgramListStore::List *CProgramListStore::list(IDocument *document, const QVariantMap &scope)
{
    if (!document)
        return nullptr;
    // Reading a display from here must not settle what is being resolved.
    const bool busy = m_busy;
    m_busy = true;
    const QString key = document->programListKey(scope);
    List *found = m_byKey.value(Key(document, key));
    if (!found) {
        auto made = std::make_unique<List>();
        made->document = document;
        made->key = key;
        made->display = document->programListDisplay(scope);
        found = made.get();
        m_byKey.insert(Key(document, key), found);
        m_lists.push_back(std::move(made));
    }
    m_busy = busy;
    return found;
}

void CProgramListStore::load(List *list)
{
    if (list->loaded)
        return;
    list->loaded = true;
    const bool busy = m_busy;
    m_busy = true;
    if (!list->document->keptProgramList(list->key, list->items) && list->display) {
        if (const List *shown = writerOf(list->display))
            list->items = shown->items;
        else
            list->items = itemsOfDisplay(list->display);
    }
    m_busy = busy;
}

bool CProgramListStore::edit(List *list, ProgramListCommand command, const QString &item,
                             const QVariant &index)
{
    load(list);
    if (!ProgramListEdit(list->items, command, item, index))
        return false;
    written(list);
    return true;
}

void CProgramListStore::written(List *list)
{
    list->order = ++m_order;
    list->pending = true;
    if (list->display && !list->showing) {
        List *&writer = m_writers[list->display];
        if (writer)
            writer->showing = false;
        writer = list;
        list->showing = true;
    }
    if (m_queued)
        return;
    // Handed over once the engines give the thread back.
    if (QCoreApplication *app = QCoreApplication::instance()) {
        m_queued = true;
        QMetaObject::invokeMethod(app, [this] {
            m_queued = false;
            SettleProgramValues();
        }, Qt::QueuedConnection);
    }
}

void CProgramListStore::settle()
{
    SettleProgramStore(m_lists, m_byKey, m_writers, m_epoch, m_busy, [](List &list) {
        list.document->storeProgramList(list.key, list.display, list.items);
    });
}

QString CProgramListStore::shownWhole(const QStringList &items)
{
    if (items.size() <= kShownItems)
        return items.join(QLatin1Char(' '));
    return items.mid(0, kShownItems).join(QLatin1Char(' '));
}

QString CProgramListStore::shownItem(const QStringList &items, int position)
{
    return position >= 0 && position < shownLength(items) ? items.at(position) : QString();
}

int CProgramListStore::shownIndexOf(const QStringList &items, const QString &item)
{
    const int at = items.indexOf(item);
    return at < kShownItems ? at : -1;
}

int CProgramListStore::shownLength(const QStringList &items)
{
    return std::min(int(items.size()), kShownItems);
}
