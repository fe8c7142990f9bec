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
    // Each engine still linked, in joining order (`all`: those that hear sounds).
    template <typename Call>
    void toEach(bool all, Call call);

    QVector<QPointer<CBlockrunner>> m_order;
    QHash<CBlockrunner *, bool> m_linked; // engine -> hears sounds
};
