// The sound panel's controller: what each property sends to the selected
// sound object and announces, what the object's reports change, the clock
// texts, and the settings it loads.

#include "TestMain.h"

#include "media/KVSoundController.h"

#include <framework/BaseObject.h>
#include <framework/ObjectTypes.h>
#include <kvobjects/MediaObjects.h>
#include <kvobjects/kvobjects.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// A sound object that keeps what it was sent.
class RecordingSound : public CBaseObject
{
public:
    // The type can be chosen so that rootObjectIsASound() can offer the panel an object that is no
    // sound.
    explicit RecordingSound(int type = OT_SOUND) : CBaseObject(-1, true) { setObjectType(type); }
    bool SetSettingJson(const QString &json, bool record, bool undo) override
    {
        sent << json;
        // Two digits per call, record first and undo second: record off with undo on is kept as
        // "01".
        flags << (QString::number(record) + QString::number(undo));
        // Reports success for whatever it gets, so a test sees the panel's own decisions and no
        // refusal from the object.
        return true;
    }
    QStringList sent;
    QStringList flags;
};

// Lets a unique_ptr own a root object, which is given back through Release() instead of delete.
struct Releaser
{
    void operator()(CKVRootObject *obj) const { obj->Release(); }
};

// Builds the exact text the panel is expected to send. QJsonObject writes its keys sorted, so the
// text is stable and can be compared as a whole: idVolume with "35" becomes
// {"settings":[{"id":"idVolume","value":"35"}]}. The value's JSON type counts too, as a number
// would lack the quotes.
QString settingsOf(const QString &id, const QJsonValue &value)
{
    const QJsonObject row{{QStringLiteral("id"), id}, {QStringLiteral("value"), value}};
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("settings"), QJsonArray{row}}}).toJson(QJsonDocument::Compact));
}

using Write = std::function<void(CKVSoundController &)>;

} // namespace

// Needed for a std::function to be a column of the test data. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Write)

class TestSoundPanel : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row, so each starts with default values and an empty
    // record of sent settings.
    void init()
    {
        m_sound.reset(new RecordingSound);
        m_panel = std::make_unique<CKVSoundController>();
        m_panel->setRootObject(m_sound.get());
    }

    // The panel goes first because it was handed a plain pointer to the sound.
    void cleanup()
    {
        m_panel.reset();
        m_sound.reset();
    }

    // Each property the panel writes goes to the object as one setting; the
    // ones with their own announcement announce, the others wait for the report.
    void writesSendOneSetting_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("value");
        // An empty signal marks a property that sends its setting but has no announcement to check
        // here. The name is kept as text because the rows need different signals, and QSignalSpy
        // accepts the SIGNAL() form.
        QTest::addColumn<QByteArray>("signal");
        // Each row writes a value that differs from the property's default; an equal one would
        // send nothing and the row would fail.
        QTest::newRow("startCondition") << Write([](CKVSoundController &c) { c.setStartCondition(1); })
                                        << "idStartCondition" << "1" << QByteArray(SIGNAL(startConditionChanged()));
        QTest::newRow("isPlaying") << Write([](CKVSoundController &c) { c.setIsPlaying(true); }) << "idPlayState"
                                   << "true" << QByteArray(SIGNAL(isPlayingChanged()));
        QTest::newRow("currentPosition") << Write([](CKVSoundController &c) { c.setCurrentPosition(1500); })
                                         << "idCurrentPosition" << "1500" << QByteArray();
        QTest::newRow("volume") << Write([](CKVSoundController &c) { c.setVolume(35); }) << "idVolume" << "35"
                                << QByteArray(SIGNAL(volumeChanged()));
        QTest::newRow("currentPage") << Write([](CKVSoundController &c) { c.setCurrentPage(true); })
                                     << "idCurrentPage" << "true" << QByteArray(SIGNAL(currentPageChanged()));
        QTest::newRow("playRange") << Write([](CKVSoundController &c) { c.setPlayRange(3); }) << "idPlayRange" << "3"
                                   << QByteArray();
        QTest::newRow("repeat") << Write([](CKVSoundController &c) { c.setRepeat(true); }) << "idRepeat" << "true"
                                << QByteArray();
        QTest::newRow("hideWhenPlay") << Write([](CKVSoundController &c) { c.setHideWhenPlay(true); })
                                      << "idHideWhenPlay" << "true" << QByteArray();
        QTest::newRow("backgroundSound") << Write([](CKVSoundController &c) { c.setBackgroundSound(true); })
                                         << "idBackgroundSound" << "true" << QByteArray();
        QTest::newRow("muted") << Write([](CKVSoundController &c) { c.setMuted(true); }) << "idMute" << "true"
                               << QByteArray(SIGNAL(mutedChanged()));
    }

    void writesSendOneSetting()
    {
        QFETCH(Write, write);
        QFETCH(QString, id);
        QFETCH(QString, value);
        QFETCH(QByteArray, signal);
        std::unique_ptr<QSignalSpy> spy;
        if (!signal.isEmpty())
            spy = std::make_unique<QSignalSpy>(m_panel.get(), signal.constData());
        write(*m_panel);
        // Comparing the whole list also catches a second, unwanted setting sent by the same write.
        QCOMPARE(m_sound->sent, QStringList{settingsOf(id, value)});
        // The panel sends with record off and undo on.
        QCOMPARE(m_sound->flags, QStringList{QStringLiteral("01")});
        if (spy)
            QCOMPARE(spy->count(), 1);
        // The same value again sends and announces nothing.
        write(*m_panel);
        // The list still holds the one entry from the first write, so the setter has to compare
        // with its stored value before it sends.
        QCOMPARE(m_sound->sent.size(), 1);
        if (spy)
            QCOMPARE(spy->count(), 1);
    }

    // A value with a quote or a backslash still makes one well-formed setting.
    void sentSettingsAreJson()
    {
        const QString odd = QStringLiteral("a \"quoted\" \\ text");
        m_panel->sendSetting(QStringLiteral("idMetaData"), odd);
        // The text is read back with the objects' own parser, so the check covers the escaping as
        // the receiver sees it. value(0) yields an empty string instead of asserting if nothing
        // was sent.
        QMap<QString, QString> values;
        QVERIFY(CKVRootObject::ParseSettingJson(m_sound->sent.value(0), values));
        QCOMPARE(values.value(QStringLiteral("idMetaData")), odd);
    }

    void backgroundSoundKeepsItsRange()
    {
        // The state comes in as a report and not through setBackgroundSound(), which would itself
        // send a setting and spoil the empty list checked below.
        m_panel->objectSettingChanged(QStringLiteral("idBackgroundSound"), QStringLiteral("true"));
        m_panel->setPlayRange(4);
        QVERIFY(m_sound->sent.isEmpty());
        // The refused range is not stored either; the property keeps its default of 0.
        QCOMPARE(m_panel->playRange(), 0);
    }

    void volumeTurnsMutingOff()
    {
        m_panel->setMuted(true);
        // Drops the setting sent by setMuted(), leaving only what setVolume() causes.
        m_sound->sent.clear();
        QSignalSpy volume(m_panel.get(), SIGNAL(volumeChanged()));
        QSignalSpy muted(m_panel.get(), SIGNAL(mutedChanged()));
        // Two spies would count the signals but not show which came first, so both handlers write
        // into one list.
        QStringList order;
        connect(m_panel.get(), &CKVSoundController::volumeChanged, this, [&] { order << QStringLiteral("volume"); });
        connect(m_panel.get(), &CKVSoundController::mutedChanged, this, [&] { order << QStringLiteral("muted"); });
        m_panel->setVolume(60);
        // One volume write on a muted panel makes two settings: the new volume, then mute off. The
        // signals below must follow in the same order.
        QCOMPARE(m_sound->sent, (QStringList{settingsOf(QStringLiteral("idVolume"), QStringLiteral("60")),
                                             settingsOf(QStringLiteral("idMute"), QStringLiteral("false"))}));
        QCOMPARE(order, (QStringList{QStringLiteral("volume"), QStringLiteral("muted")}));
        QVERIFY(!m_panel->muted());
    }

    // Reports change the panel and never go back to the object.
    void reportsUpdateThePanel()
    {
        QSignalSpy position(m_panel.get(), SIGNAL(currentPositionChanged()));
        QSignalSpy left(m_panel.get(), SIGNAL(leftDurationChanged()));
        QSignalSpy playing(m_panel.get(), SIGNAL(isPlayingChanged()));
        QSignalSpy repeat(m_panel.get(), SIGNAL(repeatChanged()));
        m_panel->setCurrentPosition(700);
        m_panel->objectSettingChanged(QStringLiteral("idCurrentPosition"), QStringLiteral("700"));
        // The object's echo of the 700 that the panel just wrote changes nothing, so it is not
        // announced.
        QCOMPARE(position.count(), 0);
        m_panel->objectSettingChanged(QStringLiteral("idCurrentPosition"), QStringLiteral("900"));
        QCOMPARE(position.count(), 1);
        // The remaining time depends on the position, so one new position announces both.
        QCOMPARE(left.count(), 1);
        m_panel->objectSettingChanged(QStringLiteral("idCurrentPosition"), QStringLiteral("soon"));
        // Text that is no number counts as position 0, and the earlier 900 is not kept.
        QCOMPARE(m_panel->currentPosition(), 0);

        m_panel->objectSettingChanged(QStringLiteral("idPlayState"), QStringLiteral("false"));
        // The panel already stands at not playing, so this report is silent.
        QCOMPARE(playing.count(), 0);
        m_panel->objectSettingChanged(QStringLiteral("idPlayState"), QStringLiteral("true"));
        QCOMPARE(playing.count(), 1);
        QVERIFY(m_panel->isPlaying());
        m_panel->objectSettingChanged(QStringLiteral("idPlayState"), QStringLiteral("yes"));
        // "yes" is not taken for true, so it ends the playing state that the report before it set.
        QVERIFY(!m_panel->isPlaying());

        m_panel->objectSettingChanged(QStringLiteral("idRepeat"), QStringLiteral("false"));
        // Unlike the play state, repeat is announced even though the reported value equals the
        // default.
        QCOMPARE(repeat.count(), 1);
        m_panel->objectSettingChanged(QStringLiteral("idVolume"), QStringLiteral("5"));
        // A single volume report is not taken over: the panel stays at 0. Volume reaches it
        // through setVolume() or loadObjectSettings().
        QCOMPARE(m_panel->volume(), 0);
        m_panel->objectSettingChanged(QStringLiteral("idDuration"), QStringLiteral("125000"));
        // 125000 ms are 125 seconds, that is 2 minutes and 5 seconds.
        QCOMPARE(m_panel->duration(), QStringLiteral("02:05"));
        m_panel->objectSettingChanged(QStringLiteral("idMetaData"), QStringLiteral("Take"));
        QCOMPARE(m_panel->metaData(), QStringLiteral("Take"));
        // The one entry comes from setCurrentPosition(700) above; none of the reports added
        // another.
        QCOMPARE(m_sound->sent, QStringList{settingsOf(QStringLiteral("idCurrentPosition"), QStringLiteral("700"))});
    }

    void clockTexts_data()
    {
        // The column type must match the streamed values exactly, hence the qint64 casts in the
        // rows.
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("under a second") << qint64(999) << "00:00";
        // Parts of a second are cut off, not rounded: 90500 ms are 90 whole seconds, so 01:30.
        QTest::newRow("a minute and a half") << qint64(90500) << "01:30";
        QTest::newRow("an hour less a millisecond") << qint64(3599999) << "59:59";
        // The hours field appears from 3600 seconds on; one millisecond less still gives the
        // two-part text.
        QTest::newRow("an hour") << qint64(3600000) << "01:00:00";
    }

    void clockTexts()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(CKVSoundController::clockText(ms), text);
    }

    // A loaded report keeps its JSON types: a JSON true plays; text that is no
    // JSON empties the panel and still announces.
    void loadingReplacesTheSettings()
    {
        QSignalSpy playing(m_panel.get(), SIGNAL(isPlayingChanged()));
        QSignalSpy metaData(m_panel.get(), SIGNAL(metaDataChanged()));
        // The rows mix JSON booleans, numbers and strings on purpose, and idVolume appears twice.
        m_panel->loadObjectSettings(QStringLiteral(
            "{\"settings\":[{\"id\":\"idPlayState\",\"value\":true},{\"id\":\"idDuration\",\"value\":\"4000\"},"
            "{\"id\":\"idCurrentPosition\",\"value\":5000},{\"id\":\"idVolume\",\"value\":\"20\"},"
            "{\"id\":\"idVolume\",\"value\":\"30\"},{\"id\":\"idMetaData\",\"value\":\"Take\"}]}"));
        QVERIFY(m_panel->isPlaying());
        // With the same id given twice, the later row wins.
        QCOMPARE(m_panel->volume(), 30);
        QCOMPARE(m_panel->totalDuration(), 4000);
        // Position 5000 lies beyond the length of 4000, and the remaining time stops at zero
        // instead of turning negative.
        QCOMPARE(m_panel->leftDuration(), QStringLiteral("00:00"));
        QCOMPARE(m_panel->metaData(), QStringLiteral("Take"));
        m_panel->loadObjectSettings(QStringLiteral("{\"settings\": ["));
        QVERIFY(!m_panel->isPlaying());
        QCOMPARE(m_panel->duration(), QStringLiteral("00:00"));
        // One signal for each load: the first sets playing to true, the broken text sets it back
        // to false.
        QCOMPARE(playing.count(), 2);
        QCOMPARE(metaData.count(), 2);
        QVERIFY(m_sound->sent.isEmpty());
    }

    // Only a sound object is kept; without one writes are stored, not sent.
    void rootObjectIsASound()
    {
        std::unique_ptr<RecordingSound, Releaser> other(new RecordingSound(OT_IMAGE));
        m_panel->setRootObject(other.get());
        // The refused image also replaces the sound set in init(): the panel ends up with no
        // object at all, which is why the sound receives nothing below.
        QVERIFY(!m_panel->rootObject());
        m_panel->setVolume(10);
        QCOMPARE(m_panel->volume(), 10);
        QVERIFY(m_sound->sent.isEmpty());
        // Without an object the panel still reports one page.
        QCOMPARE(m_panel->maxPage(), 1);
    }

    // The real sound object takes what the panel sends.
    void theSoundObjectFollowsThePanel()
    {
        std::unique_ptr<CKVRootObject, Releaser> obj(createObject_soundObject(0, -1, true));
        QVERIFY(obj);
        m_panel->setRootObject(obj.get());
        m_panel->setVolume(45);
        m_panel->setRepeat(true);
        auto *sound = static_cast<CKVSoundObject *>(obj.get());
        // The panel sends the volume as text, and the object holds it as a number.
        QCOMPARE(sound->volume(), 45);
        QCOMPARE(sound->setting(QStringLiteral("idRepeat")), QStringLiteral("true"));
        QString json;
        QVERIFY(obj->GetSettingJson(json));
        // Loading replaces the panel's values, so the 45 and the repeat checked next have to come
        // out of the object's own JSON.
        m_panel->loadObjectSettings(json);
        QCOMPARE(m_panel->volume(), 45);
        QVERIFY(m_panel->repeat());
        QVERIFY(!m_panel->isPlaying());
    }

private:
    // Declared before the panel, so that member destruction, which runs in reverse order, also
    // removes the panel first.
    std::unique_ptr<RecordingSound, Releaser> m_sound;
    std::unique_ptr<CKVSoundController> m_panel;
};

VMC_TEST_CLASS(TestSoundPanel)
#include "tst_media_soundpanel.moc"
