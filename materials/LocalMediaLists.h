#pragma once

#include <QJsonArray>
#include <QMap>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

class CLocalAudioManage;
class CLocalMediaManage;
class CObjectListModel;
class ILocalMediaListHost;

// The lists of the local sound and video folders ("audioListModel",
// "videoListModel"): which folder each side wants, one scanner per folder
// (kept and reused until the lists go), and the scanners' reports merged into
// the models behind their leading rows (three fixed buttons on the sound
// side, one on the video side).
class CLocalMediaLists : public QObject
{
    Q_OBJECT

public:
    enum Side { Audio, Video };

    CLocalMediaLists(ILocalMediaListHost &host, CObjectListModel *audioModel, CObjectListModel *videoModel,
                     QObject *parent = nullptr);
    ~CLocalMediaLists() override;

    // What reads the sound files' lengths and titles (see CLocalAudioManage::setAnalyser).
    void setSoundAnalyser(QObject *analyser) { m_analyser = analyser; }

    // Makes the folder the side's wanted one and has it scanned; nothing when it
    // is wanted already and `force` is false.
    void folderChanged(Side side, const QString &folder, bool force);
    // One scanner report; reports of a folder no longer wanted are dropped.
    void mergeReport(Side side, const QString &folder, const QJsonArray &entries, int index);
    // Stops and deletes every scanner of the side.
    void release(Side side);

    // An analysis result or a preview's play state, for the sound scanner of
    // the file's folder; false when no scanner holds that folder.
    bool routeAnalysis(bool success, const QString &path, int index, const QString &title, qint64 duration);
    bool routePlayState(bool playing, const QString &path, int index);

    // The folder of a path or file URL: before its last "/", else the whole path.
    static QString folderOfPath(const QString &path);
    static int leadingRows(Side side) { return side == Audio ? 3 : 1; }

    QString wantedFolder(Side side) const { return m_sides[side].wanted; }
    CLocalMediaManage *scanner(Side side, const QString &folder) const;
    int scannerCount(Side side) const;

private:
    struct SideState
    {
        QString wanted;
        QString shown;
        mutable QMutex registryMutex;
        QMap<QString, CLocalMediaManage *> registry;
        CObjectListModel *model = nullptr;
        QMutex modelMutex;
    };

    void resetRows(SideState &state, Side side);
    CLocalAudioManage *audioScanner(const QString &folder) const;

    ILocalMediaListHost &m_host;
    QPointer<QObject> m_analyser;
    SideState m_sides[2];
};
