/*
 * Builds names for new layers as a prefix, a space and a number, choosing a number the page does
 * not already use until the ceiling kMaxNumber is reached. Blank images start from a counter kept
 * in the document's properties and move it on with each name. Groups and other kinds have no
 * counter and take one more than the largest number found on the page. Both ways read the page
 * through usedNumbers, which relies on numberAfterPrefix to split existing names.
 */
#include "framework/LayerNameManager.h"

#include "framework/IDocument.h"
#include "framework/IKvPage.h"
#include "framework/KVRootObject.h"
#include "framework/ObjectTypes.h"

#include <QSet>

#include <algorithm>

namespace {

struct DefaultNames
{
    QString blankImage = QStringLiteral("Blank image");
    QString group = QStringLiteral("Group");
};

// Built on the first call, then shared by the whole process, so a change made through
// setDefaultName affects names for all documents.
DefaultNames &defaultNames()
{
    static DefaultNames names;
    return names;
}

QString layerNameOf(CKVRootObject *obj)
{
    return obj->getOtherParams(QStringLiteral("object_name")).toString();
}

// The numbers that layers of the page (of one kind, 0 = every kind) carry after prefix.
QSet<int> usedNumbers(IKvPage *page, const QString &prefix, int type)
{
    QSet<int> used;
    if (!page)
        return used;
    const QList<CKVRootObject *> objects = page->getAllObjects();
    for (CKVRootObject *obj : objects) {
        if (!obj || (type != 0 && obj->GetType() != type))
            continue;
        const int number = CLayerNameManager::numberAfterPrefix(layerNameOf(obj), prefix);
        // Drops both the -1 of a name that does not match and a literal 0, since numbering starts
        // at 1.
        if (number > 0)
            used.insert(number);
    }
    return used;
}

QString numberedName(const QString &prefix, int number)
{
    return prefix + QLatin1Char(' ') + QString::number(number);
}

// Gaps are not filled: {1, 2, 7} gives 8, and an empty set gives 1. Capping before the addition
// keeps the result within kMaxNumber.
int aboveAll(const QSet<int> &used)
{
    int largest = 0;
    for (int number : used)
        largest = std::max(largest, number);
    return std::min(largest, CLayerNameManager::kMaxNumber - 1) + 1;
}

} // namespace

// An empty argument leaves that name as it was, so one of the two can be changed alone.
void CLayerNameManager::setDefaultName(const QString &blankImageName, const QString &groupName)
{
    if (!blankImageName.isEmpty())
        defaultNames().blankImage = blankImageName;
    if (!groupName.isEmpty())
        defaultNames().group = groupName;
}

QString CLayerNameManager::blankImageName()
{
    return defaultNames().blankImage;
}

QString CLayerNameManager::groupName()
{
    return defaultNames().group;
}

// Returns -1 unless the rest of the name is a plain number. With prefix "Group", both "Group 12"
// and "Group12" give 12, while "Group" and "Group 2 copy" give -1.
int CLayerNameManager::numberAfterPrefix(const QString &name, const QString &prefix)
{
    if (prefix.isEmpty() || !name.startsWith(prefix))
        return -1;
    const QString rest = name.mid(prefix.size()).trimmed();
    if (rest.isEmpty() || rest.size() > 10)
        return -1;
    // toLongLong alone would also accept a sign, as in "+5".
    for (const QChar c : rest) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
    }
    bool ok = false;
    const qlonglong number = rest.toLongLong(&ok);
    return ok && number <= kMaxNumber ? int(number) : -1;
}

// A missing, unreadable or out-of-range stored value restarts the count at 1.
int CLayerNameManager::nextNumber(IDocument *document)
{
    if (!document)
        return 1;
    bool ok = false;
    const qlonglong stored = document->getProperty(QLatin1String(DocumentKey::LayerNameMaxNo)).toLongLong(&ok);
    return ok && stored >= 1 && stored <= kMaxNumber ? int(stored) : 1;
}

void CLayerNameManager::setNextNumber(IDocument *document, int number, const QString &name)
{
    if (!document)
        return;
    document->setProperty(QLatin1String(DocumentKey::LayerNameMaxNo), qBound(1, number, kMaxNumber));
    document->setProperty(QLatin1String(DocumentKey::DefaultLayerName), name.isEmpty() ? blankImageName() : name);
}

// Changes the document on each call. With the counter at 4 and layers 4 and 5 on the page, it
// returns number 6 and stores 7. Without a page the result is number 1 after the default prefix.
QString CLayerNameManager::getNewBlankImageName(IKvPage *page)
{
    IDocument *document = page ? page->getDocument() : nullptr;
    QString prefix = document ? document->getProperty(QLatin1String(DocumentKey::DefaultLayerName)).toString()
                              : QString();
    // A name from a file is only a prefix; it never grows without bound.
    if (prefix.isEmpty() || prefix.size() > 200)
        prefix = blankImageName();
    // Layers of all kinds count here, as any of them may carry this prefix.
    const QSet<int> used = usedNumbers(page, prefix, 0);
    int number = nextNumber(document);
    while (used.contains(number) && number < kMaxNumber)
        ++number;
    if (document)
        setNextNumber(document, number + 1, prefix);
    return numberedName(prefix, number);
}

// Looks at group layers alone, so another kind of layer called "Group 9" does not push the number
// up.
QString CLayerNameManager::getNewGroupName(IKvPage *page)
{
    const QString prefix = groupName();
    return numberedName(prefix, aboveAll(usedNumbers(page, prefix, OT_GROUP)));
}

QString CLayerNameManager::getNewKindName(const QString &kindName, IKvPage *page)
{
    if (kindName.isEmpty())
        return getNewBlankImageName(page);
    return numberedName(kindName, aboveAll(usedNumbers(page, kindName, 0)));
}

QString CLayerNameManager::getNewAIGCGroupName(const QString &baseName, IKvPage *page)
{
    const QString prefix = baseName.isEmpty() ? groupName() : baseName;
    return numberedName(prefix, aboveAll(usedNumbers(page, prefix, OT_GROUP)));
}
