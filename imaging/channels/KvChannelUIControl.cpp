// The channel panel controller: panel state, selection and visibility, list
// edits with undo, copies and the alpha and spot-colour dialogs.

#include "imaging/channels/KvChannelUIControl.h"

#include "imaging/channels/KvChannelHost.h"
#include "util/KVLog.h"

#include <framework/IDocument.h>
#include <framework/IKvPage.h>
#include <framework/KVRootObject.h>

#include <qimageex/QImageEx.h>

#include <QDataStream>
#include <QGraphicsItem>
#include <QPointer>
#include <QtMath>

namespace {

const QString kName = QStringLiteral("channel_name");
const QString kType = QStringLiteral("channel_type");
const QString kShow = QStringLiteral("channel_show");
const QString kSelected = QStringLiteral("channel_selected");
const QString kObjId = QStringLiteral("channel_objid");
const QString kImageUrl = QStringLiteral("image_url");
const QString kIndicate = QStringLiteral("color_indicate");
const QString kColour = QStringLiteral("channel_color");
const QString kTransparent = QStringLiteral("channel_transparent");
const QString kDensity = QStringLiteral("channel_densty");
const QString kSingleNum = QStringLiteral("allSingleNum");
const QString kShowNum = QStringLiteral("allShowNum");
const QString kSelectNum = QStringLiteral("allSelectNum");

QVariantMap rowAt(const QVariantList &rows, int i)
{
    return i >= 0 && i < rows.size() ? rows.at(i).toMap() : QVariantMap();
}

int kindOf(const QVariantMap &row)
{
    return row.value(kType).toInt();
}

bool isObjectKind(int kind)
{
    return kind == CKvChannelUIControl::SpotColorChannel || kind == CKvChannelUIControl::AlphaChannel;
}

void setKeys(QVariantList &rows, int i, std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap row = rows.at(i).toMap();
    for (const auto &value : values)
        row.insert(value.first, value.second);
    rows[i] = row;
}

// The colour of a row, read back through its text.
QColor colourOf(const QVariantMap &row)
{
    const QVariant value = row.value(kColour);
    const QColor colour = value.canConvert<QColor>() ? value.value<QColor>() : QColor(value.toString());
    return QColor(colour.name());
}

} // namespace

CKvChannelUIControl::CKvChannelUIControl(IKvChannelHost *host, QObject *parent) : QObject(parent), m_host(host) {}

CKvChannelUIControl::~CKvChannelUIControl() = default;

bool CKvChannelUIControl::isCmyk()
{
    IDocument *doc = m_host->currentDocument();
    return doc && doc->getColorMode() == 1;
}

void CKvChannelUIControl::updateChannelCounters(QVariantList &rows)
{
    if (rows.isEmpty())
        return;
    int shown = 0;
    int selected = 0;
    for (const QVariant &row : qAsConst(rows)) {
        shown += row.toMap().value(kShow).toBool() ? 1 : 0;
        selected += row.toMap().value(kSelected).toBool() ? 1 : 0;
    }
    setKeys(rows, 0, {{kShowNum, shown}, {kSelectNum, selected}});
}

void CKvChannelUIControl::commit(IKvPage *page, QVariantList &rows, int steps)
{
    if (steps & Counters)
        updateChannelCounters(rows);
    if (steps & Enables)
        updateEnableStates(rows);
    if (steps & Model)
        m_host->updateChannelModelData(rows, false);
    if (steps & Page)
        page->channelList() = rows;
    if (steps & Objects)
        applyChannelStates(rows);
}

// --- panel state ---------------------------------------------------------------------

void CKvChannelUIControl::setModeState(bool state)
{
    m_modeState = state;
    emit deleteEnableChanged();
    emit copyEnableChanged();
    emit channelOptionEnableChanged();
    emit mergeSpotChannelEnableChanged();
    emit createChannelEnableChanged();
    emit createSelectionEnableChanged();
    emit modeStateChanged(state);
}

void CKvChannelUIControl::updateDeleteEnable(const QVariantList &rows)
{
    for (const QVariant &row : rows) {
        const QVariantMap map = row.toMap();
        if (map.value(kSelected).toBool()) {
            m_deleteEnable = isObjectKind(kindOf(map));
            break;
        }
    }
    emit deleteEnableChanged();
}

void CKvChannelUIControl::updateCreateChannelEnable(const QVariantList &rows)
{
    int n = rows.size();
    if (!rows.isEmpty() && kindOf(rowAt(rows, 0)) == MixChannel)
        --n;
    m_createEnable = n < kMaxChannels;
    emit createChannelEnableChanged();
}

void CKvChannelUIControl::updateCopyEnable(const QVariantList &rows)
{
    m_copyEnable = rowAt(rows, 0).value(kSelectNum).toInt() > 1 ? false : m_createEnable;
    emit copyEnableChanged();
}

void CKvChannelUIControl::updateChannelOptionEnable(const QVariantList &rows)
{
    m_channelOptionEnable = false;
    if (rowAt(rows, 0).value(kSelectNum).toInt() == 1) {
        for (const QVariant &row : rows) {
            const QVariantMap map = row.toMap();
            if (map.value(kSelected).toBool() && isObjectKind(kindOf(map)))
                m_channelOptionEnable = true;
        }
    }
    emit channelOptionEnableChanged();
}

void CKvChannelUIControl::updateMergeSpotChannelEnable(const QVariantList &rows)
{
    m_mergeEnable = false;
    const QVariantMap first = rowAt(rows, 0);
    if (first.value(kSelectNum).toInt() > 0 && !rows.isEmpty() && kindOf(first) == MixChannel) {
        for (const QVariant &row : rows) {
            const QVariantMap map = row.toMap();
            if (map.value(kSelected).toBool() && kindOf(map) == SpotColorChannel) {
                m_mergeEnable = true;
                break;
            }
        }
    }
    emit mergeSpotChannelEnableChanged();
}

void CKvChannelUIControl::updateEnableStates(const QVariantList &rows)
{
    updateDeleteEnable(rows);
    updateCreateChannelEnable(rows);
    updateCopyEnable(rows);
    updateChannelOptionEnable(rows);
    updateMergeSpotChannelEnable(rows);
}

void CKvChannelUIControl::updateChannelList()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    QVariantList rows = page->channelList();
    updateChannelCounters(rows);
    updateEnableStates(rows);
    m_host->updateChannelModelData(rows, false);
    applyChannelStates(rows);
}

void CKvChannelUIControl::applyChannelStates(const QVariantList &rows)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const bool cmyk = isCmyk();
    const QList<int> numbers = cmyk ? QList<int>{1, 2, 3, 4} : QList<int>{5, 6, 7};
    const int n = numbers.size();
    CZoPageChannalInfo *info = page->getChannelInfo();
    if (!info || rows.isEmpty())
        return;
    bool compositeSelected = false;
    bool colourSelected = false;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        if (i == 0) {
            if (kindOf(row) != MixChannel)
                return;
            compositeSelected = row.value(kSelected).toBool();
            continue;
        }
        if (i <= n) {
            info->setChannalVisible(numbers.at(i - 1), row.value(kShow).toBool(), QString());
            colourSelected = colourSelected || row.value(kSelected).toBool();
            continue;
        }
        if (!isObjectKind(kindOf(row)) || !row.contains(kObjId))
            continue;
        CKVRootObject *obj = page->getChannelObject(row.value(kObjId).toString());
        if (!obj)
            continue;
        page->setChannelObjectVisible(obj, row.value(kShow).toBool());
        QGraphicsItem *item = obj->GetGraphicsItemPtr();
        const bool selected = row.value(kSelected).toBool();
        if (!item || item->isSelected() != selected)
            page->selectChannelObject(obj, selected, 1);
    }
    if (colourSelected)
        page->selectChannelObject(nullptr, compositeSelected, 1);
}

int CKvChannelUIControl::getCurrentChannelIndex()
{
    for (int i = 0, n = m_host->channelModelCount(); i < n; ++i) {
        if (m_host->channelModelValue(i, kSelected).toBool())
            return i;
    }
    return 0;
}

int CKvChannelUIControl::getOptionalColorCurrentChannelIndex()
{
    const int count = m_host->channelModelCount();
    if (count < 1 || m_host->channelModelValue(0, kSelectNum).toInt() != 1)
        return 0;
    static const std::pair<const char *, int> kRanges[] = {
        {"IDS_MODEL_COLOR_RED", 0}, {"IDS_MODEL_COLOR_GREEN", 2}, {"IDS_MODEL_COLOR_BLUE", 4},
        {"IDS_MODEL_FILTER_CYAN", 3}, {"IDS_COLOR_MAGENTA", 5}, {"IDS_COLOR_YELLOW", 1},
        {"IDS_MODEL_COLOR_BLACK", 8}};
    int answer = 0;
    for (int i = 0; i < count; ++i) {
        if (!m_host->channelModelValue(i, kSelected).toBool())
            continue;
        const QString name = m_host->channelModelValue(i, kName).toString();
        for (const auto &range : kRanges) {
            if (m_host->translate(QLatin1String(range.first), QString()) == name) {
                answer = range.second;
                break;
            }
        }
    }
    return answer;
}

void CKvChannelUIControl::moreOptions()
{
    m_host->showDialog(QStringLiteral("KvChannelMoreOptionsPanel.qml"), QString());
}

QString CKvChannelUIControl::getChannelImageUrl(const QString &handle)
{
    return QStringLiteral("image://CodeImg/objectList?objId=%1&prviewId=%2&subtype=channel")
        .arg(handle.toULongLong())
        .arg(m_imageSerial++);
}

void CKvChannelUIControl::updateChannelImages(CKVRootObject *obj)
{
    IKvPage *page = m_host->currentPage();
    if (!page || !obj)
        return;
    QVariantList &rows = page->channelList();
    const QString handle = QString::number(obj->getObjectKey().toULongLong());
    for (int i = 0, n = m_host->channelModelCount(); i < n; ++i) {
        if (m_host->channelModelValue(i, kObjId).toString() != handle)
            continue;
        const QString url = getChannelImageUrl(handle);
        m_host->setChannelModelValue(i, kImageUrl, url);
        // The model and the page may differ in length: the page's row only when it exists.
        if (i < rows.size()) {
            QVariantMap row = rows.at(i).toMap();
            row.insert(kImageUrl, url);
            rows[i] = row;
        }
        return;
    }
}

// --- creation, deletion, undo ----------------------------------------------------------

void CKvChannelUIControl::addChannel(const QVariantMap &row)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    QVariantMap added = row;
    if (added.value(kName).toString().isEmpty())
        added.insert(kName, getUniqueChannelName(QStringLiteral("Alpha 1"), page->channelList()));
    page->appendChannel(added);
    if (added.value(kType).toInt() == AlphaChannel)
        emit updateListViewPos(QStringLiteral("alphaChannel"), page->channelList().size());
    updateEnableStates(page->channelList());
}

void CKvChannelUIControl::createChannel(const QString &mode)
{
    IKvPage *page = m_host->currentPage();
    const QVariantList rows = page ? page->channelList() : QVariantList();
    if (mode == QLatin1String("alpha")) {
        const QString name = page ? getUniqueChannelName(QStringLiteral("Alpha 1"), rows) : QStringLiteral("Alpha 1");
        m_host->showDialog(QStringLiteral("KvChannelCreate.qml"),
                           QStringLiteral("channelName=%1&indicate=%2&color=%3&transparent=%4")
                               .arg(name)
                               .arg(m_createIndicate)
                               .arg(m_createColor.name())
                               .arg(m_createTransparent));
    } else if (mode == QLatin1String("spotColor")) {
        const QString base = m_host->translate(QStringLiteral("IDS_SPOT_COLOR"), QString()) + QStringLiteral(" 1");
        const QString name = page ? getUniqueChannelName(base, rows) : base;
        m_host->showDialog(QStringLiteral("KvChannelSpotColorCreate.qml"),
                           QStringLiteral("channelName=%1&color=%2&densty=%3")
                               .arg(name, m_createSpotColor.name())
                               .arg(m_createSpotDensity));
    }
}

void CKvChannelUIControl::deleteChannel()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const int answer = m_host->showMsgBox(
        m_host->translate(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
        m_host->translate(QStringLiteral("IDS_DELETE_CHANNEL_TIPS"), QStringLiteral("Whether to delete the selected channel")),
        4, 2);
    // The page may have gone while the question was open.
    if (answer == 0 && m_host->currentPage() == page)
        page->deleteSelectedChannels();
}

void CKvChannelUIControl::pushChannelUndo(IKvPage *page, int index, int secondIndex, const QVariantList &oldRows,
                                          const QVariantList &newRows, const QString &textKey)
{
    if (!page)
        return;
    QByteArray data;
    {
        QDataStream out(&data, QIODevice::WriteOnly);
        out << qint32(index) << qint32(secondIndex) << newRows << oldRows;
    }
    // A step outliving the controller replays nothing.
    QPointer<CKvChannelUIControl> self(this);
    auto redo = [self](QDataStream &in) {
        qint32 first = -1;
        qint32 second = -1;
        QVariantList rows;
        in >> first >> second >> rows;
        if (self && in.status() == QDataStream::Ok)
            self->applyChannelList(first, second, rows);
    };
    auto undo = [self](QDataStream &in) {
        qint32 first = -1;
        qint32 second = -1;
        QVariantList skipped;
        QVariantList rows;
        in >> first >> second >> skipped >> rows;
        if (self && in.status() == QDataStream::Ok)
            self->applyChannelList(first, second, rows);
    };
    m_host->pushUndoProcess(page, redo, undo, data, textKey);
}

// --- list edits ------------------------------------------------------------------------

QString CKvChannelUIControl::getUniqueChannelName(const QString &name, const QVariantList &rows)
{
    const QStringList parts = name.split(QLatin1Char(' '));
    bool isNumber = false;
    qlonglong number = parts.last().toLongLong(&isNumber);
    if (!isNumber || parts.last().isEmpty())
        return name;
    QString stem;
    for (int i = 0; i + 1 < parts.size(); ++i)
        stem += parts.at(i) + QLatin1Char(' ');
    QVariantList compared = rows;
    if (compared.isEmpty()) {
        IKvPage *page = m_host->currentPage();
        if (!page)
            return name;
        compared = page->channelList();
    }
    QSet<QString> names;
    for (const QVariant &row : qAsConst(compared))
        names.insert(row.toMap().value(kName).toString());
    while (names.contains(stem + QString::number(number)))
        ++number;
    return stem + QString::number(number);
}

void CKvChannelUIControl::modifyName(int index, const QString &name)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QVariantList old = page->channelList();
    if (index < 0 || index >= old.size())
        return;
    QVariantList rows = old;
    setKeys(rows, index, {{kName, name}});
    pushChannelUndo(page, index, -1, old, rows, QStringLiteral("IDS_LABEL_CHANNEL_OPTIONS"));
}

void CKvChannelUIControl::moveChannel(int srcIndex, int dstIndex)
{
    const int difference = dstIndex - srcIndex;
    if (difference == 0 || difference == 1)
        return;
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QVariantList old = page->channelList();
    if (srcIndex < 0 || srcIndex >= old.size() || dstIndex < 0 || dstIndex > old.size())
        return;
    QVariantList rows = old;
    const QVariant moved = rows.at(srcIndex);
    if (dstIndex < rows.size()) {
        const QVariantMap target = rowAt(rows, dstIndex);
        if (!target.isEmpty() && (kindOf(target) == MixChannel || kindOf(target) == SingleChannel))
            return;
    }
    rows.insert(dstIndex, moved);
    const int oldPlace = dstIndex < srcIndex ? srcIndex + 1 : srcIndex;
    if (oldPlace >= 0 && oldPlace < rows.size())
        rows.removeAt(oldPlace);
    pushChannelUndo(page, srcIndex, dstIndex, old, rows, QStringLiteral("IDS_REARRANGE_CHANNEL"));
}

void CKvChannelUIControl::mergeSpotColorChannel()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    page->mergeSpotChannels();
    emit updateListViewPos(QStringLiteral("mergeSpotChannel"), 0);
}

void CKvChannelUIControl::selectionToChannel()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QRect rect = page->getSelectionRect();
    if (rect.width() != 0 && rect.height() != 0) {
        page->saveSelectionAsChannel(QStringLiteral("Alpha 1"));
        return;
    }
    m_host->showMessage(m_host->translate(QStringLiteral("IDS_SETUP_MSG_TITLE"), QStringLiteral("Message")),
                        m_host->translate(QStringLiteral("IDS_SELECTION_TO_CHANNEL_TIP"),
                                          QStringLiteral("Please creeate selection")),
                        QStringLiteral("OK"), QStringLiteral("WARNING"));
}

void CKvChannelUIControl::applyChannelList(int index, int, const QVariantList &rows)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    if (index >= 0 && index < rows.size()) {
        const QVariantMap row = rows.at(index).toMap();
        CKVRootObject *obj = row.contains(kObjId) ? page->getChannelObject(row.value(kObjId).toString()) : nullptr;
        if (obj) {
            if (!isObjectKind(kindOf(row)))
                return;
            const int indicate = row.value(kIndicate).toInt();
            page->setChannelObjectOptions(obj, row.value(kName).toString(), indicate, colourOf(row),
                                          indicate == 2 ? row.value(kDensity).toInt() : row.value(kTransparent).toInt());
        }
    }
    page->channelList() = rows;
    updateEnableStates(rows);
    m_host->updateChannelModelData(rows, false);
}

// --- selection and visibility ----------------------------------------------------------

void CKvChannelUIControl::clickSelect(int index)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    QVariantList rows = page->channelList();
    if (rows.isEmpty() || index < 0 || index >= rows.size())
        return;
    const QVariantMap clicked = rows.at(index).toMap();
    const bool clickedShown = clicked.value(kShow).toBool();
    if (kindOf(clicked) == MixChannel) {
        for (int i = 0; i < rows.size(); ++i) {
            const int kind = kindOf(rowAt(rows, i));
            if (kind == MixChannel || kind == SingleChannel)
                setKeys(rows, i, {{kShow, true}, {kSelected, true}});
            else if (clickedShown)
                setKeys(rows, i, {{kSelected, false}});
            else
                setKeys(rows, i, {{kSelected, false}, {kShow, false}});
        }
    } else {
        bool fullView = false;
        const QVariantMap first = rowAt(rows, 0);
        if (kindOf(first) == MixChannel)
            fullView = first.value(kSelected).toBool()
                && first.value(kShowNum).toInt() == first.value(kSingleNum).toInt() + 1;
        for (int i = 0; i < rows.size(); ++i) {
            if (i == index)
                setKeys(rows, i, {{kShow, true}, {kSelected, true}});
            else if (fullView || !clickedShown)
                setKeys(rows, i, {{kSelected, false}, {kShow, false}});
            else
                setKeys(rows, i, {{kSelected, false}});
        }
    }
    commit(page, rows, All);
}

void CKvChannelUIControl::clickVisible(int index)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    QVariantList rows = page->channelList();
    if (index < 0 || index >= rows.size())
        return;
    const QVariantMap clicked = rows.at(index).toMap();
    const QVariantMap first = rowAt(rows, 0);
    const int kind = kindOf(clicked);
    const bool shown = clicked.value(kShow).toBool();
    auto showAllColour = [&rows] {
        for (int i = 0; i < rows.size(); ++i) {
            const int k = kindOf(rowAt(rows, i));
            if (k == MixChannel || k == SingleChannel)
                setKeys(rows, i, {{kShow, true}});
        }
    };
    if (kind == MixChannel) {
        if (rows.size() > clicked.value(kSingleNum).toInt() + 1) {
            int shownOthers = 0;
            for (const QVariant &row : qAsConst(rows)) {
                const QVariantMap map = row.toMap();
                shownOthers += isObjectKind(kindOf(map)) && map.value(kShow).toBool() ? 1 : 0;
            }
            if (shownOthers > 0) {
                bool v = false;
                for (int i = 0; i < rows.size(); ++i) {
                    const QVariantMap map = rowAt(rows, i);
                    if (kindOf(map) == MixChannel) {
                        v = map.value(kShow).toBool();
                        setKeys(rows, i, {{kShow, !v}});
                    } else if (kindOf(map) == SingleChannel) {
                        setKeys(rows, i, {{kShow, !v}});
                    }
                }
            } else {
                showAllColour();
            }
        } else {
            showAllColour();
        }
    } else if (kind == SingleChannel) {
        if (shown) {
            if (first.value(kShowNum).toInt() < 2)
                return;
            setKeys(rows, index, {{kShow, false}});
        } else {
            setKeys(rows, index, {{kShow, true}});
        }
        int shownColours = 0;
        for (const QVariant &row : qAsConst(rows)) {
            const QVariantMap map = row.toMap();
            shownColours += kindOf(map) == SingleChannel && map.value(kShow).toBool() ? 1 : 0;
        }
        if (!rows.isEmpty())
            setKeys(rows, 0, {{kShow, shownColours == first.value(kSingleNum).toInt()}});
    } else if (isObjectKind(kind)) {
        if (shown && first.value(kShowNum).toInt() < 2)
            return;
        setKeys(rows, index, {{kShow, !shown}});
    } else {
        return;
    }
    commit(page, rows, Counters | Model | Page | Objects);
}

void CKvChannelUIControl::moreSelect(int index)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    QVariantList rows = page->channelList();
    if (index < 0 || index >= rows.size())
        return;
    const QVariantMap clicked = rows.at(index).toMap();
    const bool s = clicked.value(kSelected).toBool();
    const bool v = clicked.value(kShow).toBool();
    const int kind = kindOf(clicked);
    const bool colourGroup = kind == MixChannel || kind == SingleChannel;
    for (int i = 0; i < rows.size(); ++i) {
        const int k = kindOf(rowAt(rows, i));
        const bool otherGroup = colourGroup ? isObjectKind(k) : (k == MixChannel || k == SingleChannel);
        if (!otherGroup)
            continue;
        if (s == v)
            setKeys(rows, i, {{kSelected, false}, {kShow, false}});
        else
            setKeys(rows, i, {{kSelected, false}});
    }
    if (s == v)
        setKeys(rows, index, {{kSelected, !s}, {kShow, !s}});
    else
        setKeys(rows, index, {{kSelected, true}, {kShow, true}});
    if (kind == SingleChannel) {
        int selected = 0, shown = 0;
        for (const QVariant &row : qAsConst(rows)) {
            const QVariantMap map = row.toMap();
            if (kindOf(map) != SingleChannel)
                continue;
            selected += map.value(kSelected).toBool() ? 1 : 0;
            shown += map.value(kShow).toBool() ? 1 : 0;
        }
        const int singles = rowAt(rows, 0).value(kSingleNum).toInt();
        setKeys(rows, 0, {{kSelected, selected == singles}, {kShow, shown == singles}});
    } else if (kind == MixChannel) {
        const bool state = rowAt(rows, index).value(kSelected).toBool();
        for (int i = 0; i < rows.size(); ++i) {
            if (kindOf(rowAt(rows, i)) == SingleChannel)
                setKeys(rows, i, {{kSelected, state}, {kShow, state}});
        }
    }
    updateChannelCounters(rows);
    const QVariantMap first = rowAt(rows, 0);
    const bool composite = kindOf(first) == MixChannel;
    if (first.value(kSelectNum).toInt() == 0) {
        setKeys(rows, 0, {{kSelected, true}});
        for (int i = 1; composite && i < rows.size(); ++i) {
            if (kindOf(rowAt(rows, i)) == SingleChannel)
                setKeys(rows, i, {{kSelected, true}});
        }
    }
    if (first.value(kShowNum).toInt() == 0) {
        setKeys(rows, 0, {{kShow, true}});
        for (int i = 1; composite && i < rows.size(); ++i) {
            const int k = kindOf(rowAt(rows, i));
            if (k == SingleChannel || k == SpotColorChannel)
                setKeys(rows, i, {{kShow, true}});
        }
    }
    commit(page, rows, All);
}

void CKvChannelUIControl::doubleClickThumb(int index)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QVariantList rows = page->channelList();
    if (index < 0 || index >= rows.size())
        return;
    const QVariantMap row = rows.at(index).toMap();
    if (kindOf(row) == SpotColorChannel)
        showSpotOptionDialog(row, index);
    else if (kindOf(row) == AlphaChannel)
        showAlphaOptionDialog(row, index);
}

void CKvChannelUIControl::changeSelectObj()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    QVariantList rows = page->channelList();
    if (rows.isEmpty())
        return;
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rowAt(rows, i);
        const int kind = kindOf(row);
        if (kind == MixChannel || kind == SingleChannel)
            setKeys(rows, i, {{kShow, true}, {kSelected, true}});
        else if (kind == SpotColorChannel)
            setKeys(rows, i, {{kSelected, false}});
        else if (kind == AlphaChannel && row.value(kSelected).toBool())
            setKeys(rows, i, {{kSelected, false}, {kShow, false}});
    }
    commit(page, rows, Counters | Enables);
    m_host->rebuildChannelModel(rows);
    commit(page, rows, Page | Objects);
}

bool CKvChannelUIControl::checkSelectMixChannel()
{
    IKvPage *page = m_host->currentPage();
    const QVariantList rows = page ? page->channelList() : QVariantList();
    if (rows.isEmpty())
        return false;
    const QVariantMap first = rows.first().toMap();
    return kindOf(first) == MixChannel && first.value(kSelected).toBool()
        && first.value(kSelectNum).toInt() == first.value(kSingleNum).toInt() + 1;
}

void CKvChannelUIControl::channelToSelection()
{
    IKvPage *page = m_host->currentPage();
    if (page && page->loadableChannelCount() >= 1)
        page->loadChannelAsSelection();
}

void CKvChannelUIControl::channelOption()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QVariantList rows = page->channelList();
    for (int i = 0; i < rows.size(); ++i) {
        const QVariantMap row = rows.at(i).toMap();
        if (!row.value(kSelected).toBool())
            continue;
        if (kindOf(row) == SpotColorChannel)
            showSpotOptionDialog(row, i);
        else if (kindOf(row) == AlphaChannel)
            showAlphaOptionDialog(row, i);
    }
}

// --- copying -------------------------------------------------------------------------

QList<IDocument *> CKvChannelUIControl::getSameSizeDocuments(const QSizeF &size)
{
    QList<IDocument *> same;
    for (IDocument *doc : m_host->viewDocuments()) {
        if (!doc)
            continue;
        const QSizeF other = doc->getSize();
        if (qFuzzyCompare(other.width(), size.width()) && qFuzzyCompare(other.height(), size.height()))
            same.append(doc);
    }
    return same;
}

void CKvChannelUIControl::copyChannel()
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QVariantList rows = page->channelList();
    if (rows.isEmpty() || rows.first().toMap().value(kSelectNum).toInt() != 1)
        return;
    QString source;
    bool found = false;
    for (const QVariant &row : rows) {
        if (row.toMap().value(kSelected).toBool()) {
            source = row.toMap().value(kName).toString();
            found = true;
            break;
        }
    }
    if (!found)
        return;
    const QStringList parts = source.split(QLatin1Char(' '));
    bool isNumber = false;
    parts.last().toLongLong(&isNumber);
    QString proposed = isNumber && !parts.last().isEmpty()
        ? source
        : source + QLatin1Char(' ') + m_host->translate(QStringLiteral("IDS_SHORTCUTS_COPY"), QString())
            + QStringLiteral(" 1");
    proposed = getUniqueChannelName(proposed, rows);
    m_host->showDialog(QStringLiteral("KvChannelCopy.qml"),
                       QStringLiteral("oriChannelName=%1&dstChannelName=%2").arg(source, proposed));
}

QStringList CKvChannelUIControl::getCopyChannelDstFiles()
{
    IDocument *current = m_host->currentDocument();
    QStringList names;
    if (!current)
        return names;
    for (IDocument *doc : getSameSizeDocuments(current->getSize()))
        names.append(doc->getProperty(QStringLiteral("docName")).toString());
    return names;
}

int CKvChannelUIControl::getCopyChannelCurIndex()
{
    IDocument *current = m_host->currentDocument();
    if (!current)
        return 0;
    const QList<IDocument *> targets = getSameSizeDocuments(current->getSize());
    const int index = targets.indexOf(current);
    return index < 0 ? 0 : index;
}

void CKvChannelUIControl::confirmCopyChannel(const QString &dstName, int targetIndex, bool invert)
{
    IKvPage *page = m_host->currentPage();
    IDocument *current = m_host->currentDocument();
    if (!page || !current)
        return;
    const QVariantList sourceRows = page->channelList();
    int sourceIndex = -1;
    for (int i = 0; i < sourceRows.size(); ++i) {
        if (sourceRows.at(i).toMap().value(kSelected).toBool())
            sourceIndex = i;
    }
    if (sourceIndex < 0)
        return;
    const QList<IDocument *> targets = getSameSizeDocuments(current->getSize());
    if (targetIndex < 0 || targetIndex >= targets.size())
        return;
    IDocument *targetDoc = targets.at(targetIndex);
    const bool sameDoc = targetDoc == current;
    IKvPage *target = sameDoc ? page : targetDoc->getCurrentPage();
    if (!target)
        return;
    const QVariantMap source = sourceRows.at(sourceIndex).toMap();
    QVariantList rows = target->channelList();
    for (int i = 0; i < rows.size(); ++i) {
        if (rowAt(rows, i).value(kSelected).toBool())
            setKeys(rows, i, sameDoc ? std::initializer_list<std::pair<QString, QVariant>>{{kSelected, false}}
                                     : std::initializer_list<std::pair<QString, QVariant>>{{kSelected, false}, {kShow, false}});
    }
    QVariantMap added = source;
    added.insert(kName, dstName);
    added.remove(kImageUrl);
    for (const QString &counter : {kSingleNum, kShowNum, kSelectNum})
        added.remove(counter);
    QImage picture;
    int indicate = m_createIndicate;
    QColor colour = m_createColor;
    int value = m_createTransparent;
    if (kindOf(source) == SingleChannel) {
        added.insert(kType, int(AlphaChannel));
        added.insert(kIndicate, m_createIndicate);
        added.insert(kColour, m_createColor);
        added.insert(kTransparent, m_createTransparent);
        QImageEx plate;
        if (!page->getColorChannelImage(plate, 0, sourceIndex - 1))
            return;
        picture = plate;
    } else if (isObjectKind(kindOf(source))) {
        CKVRootObject *obj = source.contains(kObjId) ? page->getChannelObject(source.value(kObjId).toString()) : nullptr;
        if (!obj)
            return;
        picture = obj->getImage();
        // The object takes the options its row keeps, so row and object agree.
        indicate = source.value(kIndicate).toInt();
        colour = colourOf(source);
        value = indicate == 2 ? source.value(kDensity).toInt() : source.value(kTransparent).toInt();
    } else {
        return;
    }
    if (invert && !picture.isNull()) {
        picture = picture.convertToFormat(QImage::Format_Grayscale8);
        picture.invertPixels();
    }
    const QString handle = target->createChannelObject(picture, dstName, indicate, colour, value);
    if (handle.isEmpty())
        return;
    added.insert(kObjId, handle);
    added.insert(kSelected, true);
    added.insert(kShow, !sameDoc);
    rows.append(added);
    updateChannelCounters(rows);
    target->commitChannelList(rows, handle, true, sameDoc, QStringLiteral("IDS_LABEL_COPY_CHANNEL"));
}

// --- dialogs ---------------------------------------------------------------------------

void CKvChannelUIControl::showAlphaOptionDialog(const QVariantMap &row, int index)
{
    m_host->showDialog(QStringLiteral("KvChannelAlphaOption.qml"),
                       QStringLiteral("channelName=%1&indicate=%2&color=%3&transparent=%4&index=%5")
                           .arg(row.value(kName).toString())
                           .arg(row.value(kIndicate).toInt())
                           .arg(colourOf(row).name())
                           .arg(row.value(kTransparent).toInt())
                           .arg(index));
}

void CKvChannelUIControl::showSpotOptionDialog(const QVariantMap &row, int index)
{
    m_host->showDialog(QStringLiteral("KvChannelSpotColorOption.qml"),
                       QStringLiteral("channelName=%1&color=%2&densty=%3&index=%4")
                           .arg(row.value(kName).toString(), colourOf(row).name())
                           .arg(row.value(kDensity).toInt())
                           .arg(index));
}

void CKvChannelUIControl::setAlphaOptionParams(const QString &name, int indicate, const QColor &color,
                                               int transparent, int index)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QVariantList old = page->channelList();
    if (index < 0 || index >= old.size())
        return;
    QVariantMap row = old.at(index).toMap();
    if (kindOf(row) != AlphaChannel)
        return;
    row.insert(kName, name);
    if (indicate == 2) {
        row.insert(kType, int(SpotColorChannel));
        row.insert(kIndicate, 2);
        row.insert(kDensity, transparent);
    } else {
        row.insert(kTransparent, transparent);
        row.insert(kIndicate, indicate);
    }
    row.insert(kColour, color);
    QVariantList rows = old;
    rows[index] = row;
    if (row.contains(kObjId))
        pushChannelUndo(page, index, -1, old, rows, QStringLiteral("IDS_LABEL_CHANNEL_OPTIONS"));
    if (indicate != 2)
        m_createIndicate = indicate;
    m_createColor = color;
    m_createTransparent = transparent;
}

void CKvChannelUIControl::setSpotOptionParams(const QString &name, const QColor &color, int densty, int index)
{
    IKvPage *page = m_host->currentPage();
    if (!page)
        return;
    const QVariantList old = page->channelList();
    if (index < 0 || index >= old.size())
        return;
    QVariantMap row = old.at(index).toMap();
    if (kindOf(row) != SpotColorChannel)
        return;
    row.insert(kName, name);
    row.insert(kDensity, densty);
    row.insert(kColour, color);
    QVariantList rows = old;
    rows[index] = row;
    if (row.contains(kObjId))
        pushChannelUndo(page, index, -1, old, rows, QStringLiteral("IDS_LABEL_CHANNEL_OPTIONS"));
    m_createSpotColor = color;
    m_createSpotDensity = densty;
}

void CKvChannelUIControl::setCreateAlphaParams(const QString &name, int indicate, const QColor &color, int transparent)
{
    m_createIndicate = indicate;
    m_createColor = color;
    m_createTransparent = transparent;
    addChannel({{kName, name},
                {kType, int(AlphaChannel)},
                {kShow, true},
                {kSelected, true},
                {kIndicate, indicate},
                {kColour, color},
                {kTransparent, transparent}});
}

void CKvChannelUIControl::setCreateSpotParams(const QString &name, const QColor &color, int densty)
{
    m_createSpotColor = color;
    m_createSpotDensity = densty;
    addChannel({{kName, name},
                {kType, int(SpotColorChannel)},
                {kShow, true},
                {kSelected, true},
                {kIndicate, 2},
                {kColour, color},
                {kDensity, densty}});
}

QStringList CKvChannelUIControl::getChannelNames()
{
    QStringList names;
    IKvPage *page = m_host->currentPage();
    if (!page)
        return names;
    for (const QVariant &row : page->channelList()) {
        if (row.toMap().value(kSelected).toBool())
            names.append(row.toMap().value(kName).toString());
    }
    return names;
}
