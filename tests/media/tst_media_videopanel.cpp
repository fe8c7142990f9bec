// The video panel's controller: the eleven properties it mirrors from the
// selected video object's settings, the one setting each write sends, the
// object's reports, and the full-screen player it asks the window for.

#include "TestMain.h"

#include "media/KVVideoController.h"
#include "media/VideoPanelHost.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace videotest {

// A video object that keeps what it was sent.
class RecordingVideo : public CBaseObject
{
public:
    RecordingVideo() : CBaseObject(-1, true) { setObjectType(OT_VIDEO); }
    // Nothing is passed on to the base class, so a write leaves the object itself unchanged. Each
    // call adds one entry to both lists, which keeps sent and flags in step by index.
    bool SetSettingJson(const QString &json, bool record, bool undo) override
    {
        sent << json;
        // Both flags become one two-digit text, record first: record off with undo on gives "01".
        flags << (QString::number(record) + QString::number(undo));
        return true;
    }
    QStringList sent;
    QStringList flags;
};

// Deleter for the smart pointer below: the object is given up through Release() and not with a
// plain delete.
struct Releaser
{
    void operator()(CKVRootObject *obj) const { obj->Release(); }
};

// The window's side: the selection and the full-screen modes it was asked for.
class Host : public IVideoPanelHost
{
public:
    CKVRootObject *selectedVideoTarget() override { return selected; }
    void enterVPFullScreenMode(int mode) override { modes << mode; }
    // Borrowed from the test, which owns the object. Null stands for no selection.
    CKVRootObject *selected = nullptr;
    QList<int> modes;
};

// Builds the exact text the controller is expected to send, so it has to be compact: the tests
// compare it character by character. Id "idVolume" with the text "35" gives
// {"settings":[{"id":"idVolume","value":"35"}]}.
QString settingsOf(const QString &id, const QJsonValue &value)
{
    const QJsonObject row{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("settings"), QJsonArray{row}}}).toJson(QJsonDocument::Compact));
}

// Builds a whole settings report with one row for each key. The values keep their JSON type, so a
// boolean stays a boolean. The indented form is fine here because the result is only loaded and
// not compared as text.
QString settingsOf(const QJsonObject &values)
{
    QJsonArray rows;
    for (auto it = values.begin(); it != values.end(); ++it)
        rows.append(QJsonObject{{QStringLiteral("id"), it.key()}, {QStringLiteral("value"), it.value()}});
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("settings"), rows}}).toJson());
}

using VideoWrite = std::function<void(CKVVideoController &)>;
using VideoRead = std::function<QVariant(const CKVVideoController &)>;

} // namespace videotest

using videotest::VideoRead;
using videotest::VideoWrite;

// The macro specialises a Qt template and has to stand at global scope, which is why the two
// aliases are brought out of the namespace first. Without it the function objects could not be
// test data columns.
Q_DECLARE_METATYPE(VideoWrite)
Q_DECLARE_METATYPE(VideoRead)

class TestVideoPanel : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every data row, not just once for each test function, so each row
    // starts with an untouched panel and empty records.
    void init()
    {
        m_video.reset(new videotest::RecordingVideo);
        m_host.selected = m_video.get();
        // The host is a plain member that lives on from row to row, so its list has to be emptied
        // by hand.
        m_host.modes.clear();
        m_panel = std::make_unique<CKVVideoController>();
        m_panel->setHost(&m_host);
    }

    void cleanup()
    {
        // The panel goes first, while the video object its host hands out still exists.
        m_panel.reset();
        m_video.reset();
    }

    // A settings report fills every property; loading announces all eleven.
    void propertiesMirrorTheSettings_data()
    {
        QTest::addColumn<VideoRead>("read");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("empty");
        QTest::newRow("isPlaying") << VideoRead([](const CKVVideoController &c) { return QVariant(c.isPlaying()); })
                                   << QVariant(true) << QVariant(false);
        QTest::newRow("currentPosition")
            << VideoRead([](const CKVVideoController &c) { return QVariant(c.currentPosition()); }) << QVariant(65000)
            << QVariant(0);
        // 65000 ms are 65 seconds, shown as 01:05. The hours are left out below one hour.
        QTest::newRow("current") << VideoRead([](const CKVVideoController &c) { return QVariant(c.current()); })
                                 << QVariant("01:05") << QVariant("00:00");
        // This value comes from idDuration (3600000). The row idTotalDuration (180000) feeds the
        // time left instead.
        QTest::newRow("totalDuration")
            << VideoRead([](const CKVVideoController &c) { return QVariant(c.totalDuration()); }) << QVariant(3600000)
            << QVariant(0);
        QTest::newRow("duration") << VideoRead([](const CKVVideoController &c) { return QVariant(c.duration()); })
                                  << QVariant("01:00:00") << QVariant("00:00");
        // The time left is idTotalDuration less the position: 180000 - 65000 = 115000 ms, or
        // 00:01:55. Unlike the other two texts it keeps its hours even when they are zero, hence
        // the longer empty value.
        QTest::newRow("leftDuration") << VideoRead([](const CKVVideoController &c) { return QVariant(c.leftDuration()); })
                                      << QVariant("00:01:55") << QVariant("00:00:00");
        QTest::newRow("volume") << VideoRead([](const CKVVideoController &c) { return QVariant(c.volume()); })
                                << QVariant(80) << QVariant(0);
        QTest::newRow("repeat") << VideoRead([](const CKVVideoController &c) { return QVariant(c.repeat()); })
                                << QVariant(true) << QVariant(false);
        QTest::newRow("muted") << VideoRead([](const CKVVideoController &c) { return QVariant(c.muted()); })
                               << QVariant(true) << QVariant(false);
        QTest::newRow("speed") << VideoRead([](const CKVVideoController &c) { return QVariant(c.speed()); })
                               << QVariant(3) << QVariant(0);
        QTest::newRow("fullscreen") << VideoRead([](const CKVVideoController &c) { return QVariant(c.fullscreen()); })
                                    << QVariant(true) << QVariant(false);
    }

    void propertiesMirrorTheSettings()
    {
        QFETCH(VideoRead, read);
        QFETCH(QVariant, value);
        QFETCH(QVariant, empty);
        // Flags as the object writes them: a JSON boolean or the text "true".
        m_panel->loadObjectSettings(videotest::settingsOf(QJsonObject{{"idPlayState", true},
                                                           {"idCurrentPosition", 65000},
                                                           {"idDuration", 3600000},
                                                           {"idTotalDuration", 180000},
                                                           {"idVolume", 80},
                                                           {"idRepeat", "true"},
                                                           {"idMute", true},
                                                           {"idSpeed", 3},
                                                           {"idFullScreen", true}}));
        QCOMPARE(read(*m_panel), value);
        // Text that is no JSON empties the map.
        m_panel->loadObjectSettings(QStringLiteral("{\"settings\": [oops"));
        // The values of the first load must not survive the failed one, so each property falls
        // back to its default.
        QCOMPARE(read(*m_panel), empty);
        QVERIFY(m_video->sent.isEmpty());
        // The first load holds both idPlayState and idFullScreen as true. Loading such an object
        // must not open the player; that is left to a later change of the play state.
        QVERIFY(m_host.modes.isEmpty());
    }

    void loadingAnnouncesEveryProperty()
    {
        QStringList heard;
        const QMetaObject *meta = m_panel->metaObject();
        // Starting at propertyOffset() skips what is inherited from QObject, such as objectName.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QString name = QString::fromLatin1(property.name());
            auto *spy = new QSignalSpy(m_panel.get(), property.notifySignal());
            // The spies have no parent. They are freed when cleanup() destroys the panel, so they
            // also go away if a check below ends the test early.
            connect(m_panel.get(), &QObject::destroyed, spy, [spy] { delete spy; });
            m_spies.insert(name, spy);
        }
        // Guards the number of properties: one that is added or removed has to be reflected here
        // and in the data rows above.
        QCOMPARE(m_spies.size(), 11);
        m_panel->loadObjectSettings(QStringLiteral("not json"));
        // The panel was empty before the load too, so no value has changed. Each signal is still
        // expected, and exactly once.
        for (auto it = m_spies.cbegin(); it != m_spies.cend(); ++it)
            QVERIFY2(it.value()->count() == 1, qPrintable(it.key()));
        m_spies.clear();
    }

    // Each property the panel writes goes to the object as one setting and is announced.
    void writesSendOneSetting_data()
    {
        QTest::addColumn<VideoWrite>("write");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        // Holds the text made by SIGNAL(), which QSignalSpy takes as it is.
        QTest::addColumn<QByteArray>("signal");
        QTest::newRow("isPlaying") << VideoWrite([](CKVVideoController &c) { c.setIsPlaying(true); }) << "idPlayState"
                                   << "true" << QByteArray(SIGNAL(isPlayingChanged()));
        // This row listens for the time left, which depends on the position and has to be
        // announced along with it.
        QTest::newRow("currentPosition") << VideoWrite([](CKVVideoController &c) { c.setCurrentPosition(1500); })
                                         << "idCurrentPosition" << "1500"
                                         << QByteArray(SIGNAL(leftDurationChanged()));
        QTest::newRow("volume") << VideoWrite([](CKVVideoController &c) { c.setVolume(35); }) << "idVolume" << "35"
                                << QByteArray(SIGNAL(volumeChanged()));
        QTest::newRow("repeat") << VideoWrite([](CKVVideoController &c) { c.setRepeat(true); }) << "idRepeat" << "true"
                                << QByteArray(SIGNAL(repeatChanged()));
        QTest::newRow("muted") << VideoWrite([](CKVVideoController &c) { c.setMuted(true); }) << "idMute" << "true"
                               << QByteArray(SIGNAL(mutedChanged()));
        QTest::newRow("speed") << VideoWrite([](CKVVideoController &c) { c.setSpeed(3); }) << "idSpeed" << "3"
                               << QByteArray(SIGNAL(speedChanged()));
        QTest::newRow("fullscreen") << VideoWrite([](CKVVideoController &c) { c.setFullscreen(true); })
                                    << "idFullScreen" << "true" << QByteArray(SIGNAL(fullscreenChanged()));
    }

    void writesSendOneSetting()
    {
        QFETCH(VideoWrite, write);
        QFETCH(QString, id);
        QFETCH(QString, value);
        QFETCH(QByteArray, signal);
        QSignalSpy spy(m_panel.get(), signal.constData());
        write(*m_panel);
        // The value is sent as text in every row, also for flags and numbers. Comparing the whole
        // list also shows that no second setting went out; the volume row sends no idMute because
        // a fresh panel is not muted.
        QCOMPARE(m_video->sent, QStringList{videotest::settingsOf(id, value)});
        // Sent with record off and undo on.
        QCOMPARE(m_video->flags, QStringList{QStringLiteral("01")});
        QCOMPARE(spy.count(), 1);
        // The same value again sends and announces nothing.
        write(*m_panel);
        QCOMPARE(m_video->sent.size(), 1);
        QCOMPARE(spy.count(), 1);
        // Without a selected object the value is kept and announced, nothing is sent.
        m_host.selected = nullptr;
        // Loading resets the values, so the write that follows is a change again and not a repeat.
        m_panel->loadObjectSettings(QString());
        write(*m_panel);
        QCOMPARE(m_video->sent.size(), 1);
        // One from the first write, one from the load and one from the write without an object.
        QCOMPARE(spy.count(), 3);
    }

    // A value with a quote or a backslash still makes one well-formed setting.
    void sentSettingsAreJson()
    {
        const QString odd = QStringLiteral("a \"quoted\" \\ text");
        m_panel->sendSetting(QStringLiteral("idTitle"), odd);
        QMap<QString, QString> values;
        QVERIFY(CKVRootObject::ParseSettingJson(m_video->sent.value(0), values));
        // Reading the text back with the parser checks the meaning, whichever way the characters
        // were escaped.
        QCOMPARE(values.value(QStringLiteral("idTitle")), odd);
    }

    void volumeTurnsMutingOff()
    {
        // Muting has to be on first, since a volume change sends idMute only when there is muting
        // to turn off.
        m_panel->setMuted(true);
        m_video->sent.clear();
        QStringList order;
        // Connected after setMuted(), so that its announcement is not part of the recorded order.
        connect(m_panel.get(), &CKVVideoController::volumeChanged, this, [&] { order << QStringLiteral("volume"); });
        connect(m_panel.get(), &CKVVideoController::mutedChanged, this, [&] { order << QStringLiteral("muted"); });
        m_panel->setVolume(60);
        QCOMPARE(m_video->sent, (QStringList{videotest::settingsOf(QStringLiteral("idVolume"), QStringLiteral("60")),
                                             videotest::settingsOf(QStringLiteral("idMute"), QStringLiteral("false"))}));
        QCOMPARE(order, (QStringList{QStringLiteral("volume"), QStringLiteral("muted")}));
        QVERIFY(!m_panel->muted());
    }

    // Playing with "full screen when playing" asks the window for the object
    // mode once, whether the panel or the object starts it.
    void fullScreenWhenPlaying()
    {
        m_panel->setIsPlaying(true);
        QVERIFY(m_host.modes.isEmpty());
        m_panel->setIsPlaying(false);
        // Choosing full screen while stopped opens nothing yet: the list checked below holds a
        // single entry, from the start of playing.
        m_panel->setFullscreen(true);
        m_panel->setIsPlaying(true);
        QCOMPARE(m_host.modes, QList<int>{1});
        m_panel->objectSettingChanged(QStringLiteral("idPlayState"), QStringLiteral("false"));
        m_panel->objectSettingChanged(QStringLiteral("idPlayState"), QStringLiteral("true"));
        // A repeated report of the same state is no new start. Of these three reports only the
        // change from false to true adds a mode.
        m_panel->objectSettingChanged(QStringLiteral("idPlayState"), QStringLiteral("true"));
        QCOMPARE(m_host.modes, (QList<int>{1, 1}));
        // Without a window nothing is opened.
        m_panel->setHost(nullptr);
        m_panel->openFullScreenPlayer();
        QCOMPARE(m_host.modes.size(), 2);
    }

    // Reports change the panel and never go back to the object.
    void reportsUpdateThePanel()
    {
        QSignalSpy position(m_panel.get(), SIGNAL(currentPositionChanged()));
        QSignalSpy total(m_panel.get(), SIGNAL(totalDurationChanged()));
        QSignalSpy left(m_panel.get(), SIGNAL(leftDurationChanged()));
        QSignalSpy repeat(m_panel.get(), SIGNAL(repeatChanged()));
        QSignalSpy volume(m_panel.get(), SIGNAL(volumeChanged()));
        QSignalSpy speed(m_panel.get(), SIGNAL(speedChanged()));
        // The position of a fresh panel is already 0, so this report is no change and stays
        // silent.
        m_panel->objectSettingChanged(QStringLiteral("idCurrentPosition"), QStringLiteral("0"));
        QCOMPARE(position.count(), 0);
        m_panel->objectSettingChanged(QStringLiteral("idCurrentPosition"), QStringLiteral("900"));
        m_panel->objectSettingChanged(QStringLiteral("idTotalDuration"), QStringLiteral("3600900"));
        QCOMPARE(position.count(), 1);
        QCOMPARE(total.count(), 1);
        // The time left is announced once for the new position and once for the new total.
        QCOMPARE(left.count(), 2);
        // 3600900 - 900 = 3600000 ms, exactly one hour.
        QCOMPARE(m_panel->leftDuration(), QStringLiteral("01:00:00"));
        // Text that is not a number counts as 0 and replaces the 900 reported before.
        m_panel->objectSettingChanged(QStringLiteral("idCurrentPosition"), QStringLiteral("soon"));
        QCOMPARE(m_panel->currentPosition(), 0);
        // Repeat and volume announce also when unchanged.
        m_panel->objectSettingChanged(QStringLiteral("idRepeat"), QStringLiteral("false"));
        m_panel->objectSettingChanged(QStringLiteral("idVolume"), QStringLiteral("0"));
        QCOMPARE(repeat.count(), 1);
        QCOMPARE(volume.count(), 1);
        m_panel->objectSettingChanged(QStringLiteral("idVolume"), QStringLiteral("loud"));
        QCOMPARE(m_panel->volume(), 0);
        // The length the object reports once it has read its file.
        QSignalSpy duration(m_panel.get(), SIGNAL(durationChanged()));
        m_panel->objectSettingChanged(QStringLiteral("idDuration"), QStringLiteral("125000"));
        // 125000 ms are 125 seconds, or 2 minutes and 5 seconds. The same report also sets
        // totalDuration.
        QCOMPARE(m_panel->duration(), QStringLiteral("02:05"));
        QCOMPARE(m_panel->totalDuration(), 125000);
        QCOMPARE(duration.count(), 1);
        // An id the panel does not take from reports changes nothing.
        m_panel->objectSettingChanged(QStringLiteral("idSpeed"), QStringLiteral("2"));
        // Speed is read when settings are loaded and sent when the panel writes it, but a report
        // of it is ignored.
        QCOMPARE(m_panel->speed(), 0);
        QCOMPARE(speed.count(), 0);
        // Sending a report back would have the object and the panel answer each other.
        QVERIFY(m_video->sent.isEmpty());
    }

    void clockTexts_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("shortText");
        QTest::addColumn<QString>("left");
        QTest::newRow("zero") << 0 << "00:00" << "00:00:00";
        // The milliseconds are cut off, not rounded: 3599999 ms stay at 59:59, where rounding
        // would give a full hour.
        QTest::newRow("a second short of an hour") << 3599999 << "59:59" << "00:59:59";
        // From one hour on the short text gains its hours and looks the same as the time left.
        QTest::newRow("an hour") << 3600000 << "01:00:00" << "01:00:00";
    }

    void clockTexts()
    {
        QFETCH(int, ms);
        QFETCH(QString, shortText);
        QFETCH(QString, left);
        // The two texts read different ids, so both get the same length. No position is loaded, so
        // it counts as 0 and the time left is the whole length.
        m_panel->loadObjectSettings(videotest::settingsOf(QJsonObject{{"idDuration", ms}, {"idTotalDuration", ms}}));
        QCOMPARE(m_panel->duration(), shortText);
        QCOMPARE(m_panel->leftDuration(), left);
    }

private:
    std::unique_ptr<videotest::RecordingVideo, videotest::Releaser> m_video;
    // Declared before the panel, which holds its address, so it is destroyed after it.
    videotest::Host m_host;
    std::unique_ptr<CKVVideoController> m_panel;
    // Looks the spies up by property name and does not own them.
    QMap<QString, QSignalSpy *> m_spies;
};

VMC_TEST_CLASS(TestVideoPanel)
#include "tst_media_videopanel.moc"
