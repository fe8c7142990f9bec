#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <QVector>

class CBlockrunner;

// The program signals of one page scene (keys, mouse, messages, stops,
// sounds), or of one document's notifier (page changes), heard once and
// handed to each engine linked in the order the engines joined, so that an
// engine coming or going (clones, by the hundred) makes or drops no
// connection of its own. A child of its sender; GUI thread.
class CSceneRelay : public QObject
{
    Q_OBJECT

public:
    // The engine hears the scene's input from now on (`all`: its sounds too),
    // or (not `on`) no longer.
    static void link(QObject *scene, CBlockrunner *engine, bool all, bool on);
    // Likewise the page changes of a document's notifier.
    static void linkDocument(QObject *notifier, CBlockrunner *engine, bool on);
    // A linked engine hears nothing from now on, its link kept (`quiet`: a
    // parked engine), or (not `quiet`) hears again exactly as one that links
    // now (as does link() for a quiet one): after every engine linked before
    // it (`all`: its sounds too). An engine not linked is linked then.
    // `document`: the notifier's relay.
    static void quiet(QObject *sender, bool document, CBlockrunner *engine, bool all, bool quiet);

public slots:
    void onKeyEventForVP(bool first, int key, bool third);
    void onMessageForVP(QString name);
    void onStopScriptForVP();
    void onMouseEventForVP(int code, Qt::MouseButtons buttons, QPointF position);
    void onStopSoundForVP();
    void onPlayingChanged(const QString &guid, bool playing);
    void onCurrentPageChanged(int index);

private:
    CSceneRelay(QObject *sender, bool document);
    static void linkTo(QObject *sender, bool document, CBlockrunner *engine, bool all, bool on);
    // The sender's relay (made when `make`), or null.
    static CSceneRelay *relayOf(QObject *sender, bool document, bool make);
    // A quiet engine's link heard again, its place behind every other's.
    void rejoin(QHash<CBlockrunner *, quint8>::iterator it, CBlockrunner *engine, bool all);
    // Each engine still linked, in joining order (`all`: those that hear sounds).
    template <typename Call>
    void toEach(bool all, Call call);

    // What a linked engine hears.
    enum Hearing : quint8 { Sounds = 0x1, Quiet = 0x2 };

    QVector<QPointer<CBlockrunner>> m_order;
    QHash<CBlockrunner *, quint8> m_linked; // engine -> its Hearing flags
};
