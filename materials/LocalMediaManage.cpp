#include "materials/LocalMediaManage.h"

#include "util/ClockText.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QMetaObject>
#include <QMutexLocker>


CLocalMediaManage::CLocalMediaManage(const QString &folder, const QString &kind)
    : CLocalFolderManage(folder), m_kind(kind)
{
}

QStringList CLocalMediaManage::filtersOf(const QString &kind)
{
    if (kind == QLatin1String("audio"))
        return {QStringLiteral("*.wav"), QStringLiteral("*.mp3"), QStringLiteral("*.m4a")};
    if (kind == QLatin1String("video"))
        return {QStringLiteral("*.mp4"), QStringLiteral("*.avi")};
    return {};
}

QJsonArray CLocalMediaManage::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

int CLocalMediaManage::checkedCount() const
{
    int n = 0;
    for (const QJsonValue &entry : m_entries)
        n += entry.toObject().value(QStringLiteral("checked")).toBool();
    return n;
}

void CLocalMediaManage::run()
{
    const QDir dir(folder());
    QJsonArray found;
    if (dir.exists()) {
        const QFileInfoList files =
            dir.entryInfoList(filtersOf(m_kind), QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
        QMutexLocker lock(&m_mutex);
        // Entries already analysed keep what was learnt of them.
        QHash<QString, QJsonObject> known;
        for (const QJsonValue &entry : m_entries)
            known.insert(entry.toObject().value(QStringLiteral("url")).toString(), entry.toObject());
        for (const QFileInfo &file : files) {
            if (isInterruptionRequested())
                return;
            QJsonObject entry = known.value(file.absoluteFilePath());
            if (entry.isEmpty())
                entry = {{QStringLiteral("sname"), file.completeBaseName()},
                         {QStringLiteral("file"), file.fileName()},
                         {QStringLiteral("url"), file.absoluteFilePath()},
                         {QStringLiteral("content"), QString()},
                         {QStringLiteral("playstate"), false},
                         {QStringLiteral("checked"), false}};
            entry.insert(QStringLiteral("idx"), found.size());
            found.append(entry);
        }
        m_entries = found;
    }
    takeRefresh();
    report(found, -1, 0);
    listed(found);
}

bool CLocalMediaManage::changeEntry(int index, const QString &path, const QJsonObject &values)
{
    QJsonArray copy;
    int count = 0;
    {
        QMutexLocker lock(&m_mutex);
        if (index < 0 || index >= m_entries.size())
            return false;
        QJsonObject entry = m_entries.at(index).toObject();
        if (entry.value(QStringLiteral("url")).toString() != path)
            return false;
        for (auto it = values.constBegin(); it != values.constEnd(); ++it)
            entry.insert(it.key(), it.value());
        m_entries.replace(index, entry);
        copy = m_entries;
        count = checkedCount();
    }
    report(copy, takeRefresh() ? -1 : index, count);
    return true;
}

// --- sound ---------------------------------------------------------------------------------------

CLocalAudioManage::CLocalAudioManage(const QString &folder, const QString &kind) : CLocalMediaManage(folder, kind)
{
}

void CLocalAudioManage::report(const QJsonArray &entries, int index, int count)
{
    emit notifyUpgradeAudioListModel(folder(), entries, index, count);
}

void CLocalAudioManage::listed(const QJsonArray &entries)
{
    QObject *analyser = m_analyser.data();
    if (!analyser)
        return;
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        if (entry.value(QStringLiteral("checked")).toBool())
            continue;
        // The analyser lives on the GUI thread.
        QMetaObject::invokeMethod(analyser, "addSoundToAnalized", Qt::QueuedConnection,
                                  Q_ARG(QString, entry.value(QStringLiteral("url")).toString()),
                                  Q_ARG(int, entry.value(QStringLiteral("idx")).toInt()));
    }
}

void CLocalAudioManage::onSoundAnalizedResult(bool success, const QString &path, int index, const QString &title,
                                              qint64 duration)
{
    QJsonObject values{{QStringLiteral("checked"), true},
                       {QStringLiteral("content"), success ? clockText(duration) : QString()},
                       {QStringLiteral("filepath"), path},
                       {QStringLiteral("version"), 1}};
    if (!title.isEmpty())
        values.insert(QStringLiteral("sname"), title);
    changeEntry(index, path, values);
}

void CLocalAudioManage::onSoundPlayingChanged(bool playing, const QString &path, int index)
{
    changeEntry(index, path, {{QStringLiteral("playstate"), playing}});
}

// --- video ---------------------------------------------------------------------------------------

CLocalVideoManage::CLocalVideoManage(const QString &folder, const QString &kind) : CLocalMediaManage(folder, kind)
{
}

void CLocalVideoManage::report(const QJsonArray &entries, int index, int count)
{
    emit notifyUpgradeVideoListModel(folder(), entries, index, count);
}
