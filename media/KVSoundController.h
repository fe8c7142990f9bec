#pragma once

#include "media/SoundTake.h"

#include <QAudio>
#include <QAudioDecoder>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class CKVRootObject;
class CKVWaveChart;
class ISoundEditorHost;
class QAudioBuffer;
class QAudioOutput;
class QAudioProbe;
class QAudioRecorder;
class QBuffer;
class QTemporaryDir;
class QUndoStack;

// The sound-object panel ("soundController" in QML): mirrors the selected
// sound object's settings (setting id to value) as properties, sends each
// property the panel writes to the object as one setting, and takes in the
// single values the object reports (notice 100). It never plays the sound
// itself.
//
// Its editing half holds one take (recorded, or decoded from the selected
// object's file for the cutting dialog), plays it or its selected range back
// with fades, cuts ranges out on an undo stack of its own, and saves it as a
// WAV or MP3 file.
//
// Writes of an unchanged value send and announce nothing. `isPlaying` and
// `startCondition` announce before sending; `currentPage`, `muted` and
// `volume` after; the rest hear of their change from the object's report.
class CKVSoundController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int startCondition READ startCondition WRITE setStartCondition NOTIFY startConditionChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setIsPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(int currentPosition READ currentPosition WRITE setCurrentPosition NOTIFY currentPositionChanged)
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(int totalDuration READ totalDuration NOTIFY totalDurationChanged)
    Q_PROPERTY(QString duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(QString leftDuration READ leftDuration NOTIFY leftDurationChanged)
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int playRange READ playRange WRITE setPlayRange NOTIFY playRangeChanged)
    Q_PROPERTY(int maxPage READ maxPage NOTIFY maxPageChanged)
    Q_PROPERTY(bool repeat READ repeat WRITE setRepeat NOTIFY repeatChanged)
    Q_PROPERTY(bool hideWhenPlay READ hideWhenPlay WRITE setHideWhenPlay NOTIFY hideWhenPlayChanged)
    Q_PROPERTY(bool backgroundSound READ backgroundSound WRITE setBackgroundSound NOTIFY backgroundSoundChanged)
    Q_PROPERTY(bool muted READ muted WRITE setMuted NOTIFY mutedChanged)
    Q_PROPERTY(QString metaData READ metaData NOTIFY metaDataChanged)
    Q_PROPERTY(bool audioRecorderReady READ audioRecorderReady NOTIFY audioRecorderReadyChanged)
    Q_PROPERTY(bool audioRecordPermit READ audioRecordPermit WRITE setAudioRecordPermit NOTIFY audioRecordPermitChanged)
    Q_PROPERTY(bool audioRecordForbid READ audioRecordForbid WRITE setAudioRecordForbid NOTIFY audioRecordForbidChanged)
    Q_PROPERTY(double recorderLevel READ recorderLevel NOTIFY recorderLevelChanged)
    Q_PROPERTY(bool audioRecording READ audioRecording WRITE setAudioRecording NOTIFY audioRecordingChanged)
    Q_PROPERTY(bool audioRecorded READ audioRecorded WRITE setAudioRecorded NOTIFY audioRecordedChanged)
    Q_PROPERTY(bool playAudioRecord READ playAudioRecord WRITE setPlayAudioRecord NOTIFY playAudioRecordChanged)
    Q_PROPERTY(int audioFadeIn READ audioFadeIn WRITE setAudioFadeIn NOTIFY audioFadeInChanged)
    Q_PROPERTY(int audioFadeOut READ audioFadeOut WRITE setAudioFadeOut NOTIFY audioFadeOutChanged)
    Q_PROPERTY(QString audioFadeInString READ audioFadeInString NOTIFY audioFadeInStringChanged)
    Q_PROPERTY(QString audioFadeOutString READ audioFadeOutString NOTIFY audioFadeOutStringChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(bool beSelected READ beSelected NOTIFY beSelectedChanged)

public:
    enum class DialogMode { None, Recording, Cutting };

    explicit CKVSoundController(QObject *parent = nullptr);
    ~CKVSoundController() override;

    // The window that opens the dialogs and inserts recordings; none in tests.
    void setHost(ISoundEditorHost *host) { m_host = host; }

    // The selected object; kept only when it is a sound object, else cleared.
    void setRootObject(CKVRootObject *obj);
    CKVRootObject *rootObject() const;
    QString rootObjectKey() const;
    // Replaces the whole map from the object's settings JSON.
    void loadObjectSettings(const QString &json);
    // One setting the selected sound object reported, id and value as text.
    void objectSettingChanged(const QString &id, const QString &value);

    // One setting to the root object, as {"settings":[{"id":…,"value":…}]};
    // nothing without a root object.
    void sendSetting(const QString &id, const QString &value);
    void sendBoolSetting(const QString &id, bool value);
    void sendIntSetting(const QString &id, int value);

    // Milliseconds as clock text: "mm:ss" below an hour, "HH:mm:ss" from an hour on.
    static QString clockText(qint64 ms);

    int startCondition() const { return intOf(QStringLiteral("idStartCondition")); }
    bool isPlaying() const { return boolOf(QStringLiteral("idPlayState")); }
    int currentPosition() const { return intOf(QStringLiteral("idCurrentPosition")); }
    QString current() const { return clockText(currentPosition()); }
    int totalDuration() const { return intOf(QStringLiteral("idDuration")); }
    QString duration() const { return clockText(totalDuration()); }
    QString leftDuration() const;
    int volume() const { return intOf(QStringLiteral("idVolume")); }
    bool currentPage() const { return boolOf(QStringLiteral("idCurrentPage")); }
    int playRange() const { return intOf(QStringLiteral("idPlayRange")); }
    int maxPage() const;
    bool repeat() const { return boolOf(QStringLiteral("idRepeat")); }
    bool hideWhenPlay() const { return boolOf(QStringLiteral("idHideWhenPlay")); }
    bool backgroundSound() const { return boolOf(QStringLiteral("idBackgroundSound")); }
    bool muted() const { return boolOf(QStringLiteral("idMute")); }
    QString metaData() const { return m_settings.value(QStringLiteral("idMetaData")).toString(); }
    bool audioRecorderReady() const { return m_recorderReady; }
    bool audioRecordPermit() const { return m_recordPermit; }
    bool audioRecordForbid() const { return m_recordForbid; }
    double recorderLevel() const { return m_recorderLevel; }
    bool audioRecording() const { return m_recording; }
    bool audioRecorded() const { return m_recorded; }
    bool playAudioRecord() const { return m_playing; }
    int audioFadeIn() const { return m_fadeIn; }
    int audioFadeOut() const { return m_fadeOut; }
    QString audioFadeInString() const { return fadeText(m_fadeIn); }
    QString audioFadeOutString() const { return fadeText(m_fadeOut); }
    bool canUndo() const;
    bool canRedo() const;
    bool beSelected() const { return m_selected; }

    // --- the take -------------------------------------------------------------------
    const CKVSoundTake &take() const { return m_take; }
    double selectionStart() const { return m_selectionStart; }
    double selectionEnd() const { return m_selectionEnd; }
    double playFraction() const { return m_playFraction; }
    DialogMode dialogMode() const { return m_mode; }
    // The converter of blocks into amplitudes (see computeSoundAmplitudes).
    static bool computeAmplitudes(const QAudioFormat &format, const char *data, qint64 count,
                                  QVector<double> &left, QVector<double> &right, double &levelLeft,
                                  double &levelRight);
    // Playback volume 0..1 at `tenths` of a second into a range of `selectionMs`
    // with fades of `fadeIn` and `fadeOut` tenths, at `volume` percent.
    static double fadeVolume(qint64 tenths, int fadeIn, int fadeOut, qint64 selectionMs, int volume);
    // The decode's progress as the wave item shows it: "n%", "0%" before the length is known.
    static QString progressText(qint64 position, qint64 duration);

    // Prepares a recorder and opens the recording dialog.
    Q_INVOKABLE void doAudioRecord();
    // Both dialogs end with it: the take, the recorder, the output and the undo steps go.
    Q_INVOKABLE void doCloseDialog();
    // The dialog's waveform item, or none.
    Q_INVOKABLE void controlInit(QObject *item);
    // The wave item's selection, fractions 0..1 of the take.
    Q_INVOKABLE void setSelection(double start, double end);
    // Opens the cutting dialog and decodes the object's file into the take.
    Q_INVOKABLE void soundCutting();
    // Cuts the selected range out, undoably.
    Q_INVOKABLE void deleteSelected();
    Q_INVOKABLE void undo();
    Q_INVOKABLE void redo();
    // Announces `canUndo` and `canRedo` while the cutting dialog is open.
    void refreshUndoState();
    // Saves the take: a recording (true) is inserted as a new sound object, an
    // edit (false) replaces the selected object's file. False when a file could
    // not be written; the user is told and the object is left as it was.
    Q_INVOKABLE bool doSaveAudio(bool bRecord);
    // The audio inputs a new recorder may record from: by default the ones it
    // lists (tests stand in for a machine that has none).
    using AudioInputLister = std::function<QStringList(QAudioRecorder *)>;
    void setAudioInputLister(AudioInputLister lister) { m_inputLister = std::move(lister); }
    // The folder saved takes go to; the data folder's "tmp/" unless set.
    void setTakeFolder(const QString &folder) { m_takeFolder = folder; }
    QString takeFolder() const;

    void setStartCondition(int value);
    void setIsPlaying(bool value);
    void setCurrentPosition(int value);
    void setVolume(int value);
    void setCurrentPage(bool value);
    void setPlayRange(int value);
    void setRepeat(bool value);
    void setHideWhenPlay(bool value);
    void setBackgroundSound(bool value);
    void setMuted(bool value);
    void setAudioRecordPermit(bool value);
    void setAudioRecordForbid(bool value);
    void setAudioRecording(bool value);
    void setAudioRecorded(bool value);
    void setPlayAudioRecord(bool value);
    void setAudioFadeIn(int value);
    void setAudioFadeOut(int value);

signals:
    void startConditionChanged();
    void isPlayingChanged();
    void currentPositionChanged();
    void currentChanged();
    void totalDurationChanged();
    void durationChanged();
    void leftDurationChanged();
    void volumeChanged();
    void currentPageChanged();
    void playRangeChanged();
    void maxPageChanged();
    void repeatChanged();
    void hideWhenPlayChanged();
    void backgroundSoundChanged();
    void mutedChanged();
    void metaDataChanged();
    void audioRecorderReadyChanged();
    void audioRecordPermitChanged();
    void audioRecordForbidChanged();
    void recorderLevelChanged();
    void audioRecordingChanged();
    void audioRecordedChanged();
    void playAudioRecordChanged();
    void audioFadeInChanged();
    void audioFadeOutChanged();
    void audioFadeInStringChanged();
    void audioFadeOutStringChanged();
    void canUndoChanged();
    void canRedoChanged();
    void beSelectedChanged();
    // A decode of the cutting dialog ended (all of the file is in the take).
    void decodeFinished();

private slots:
    void onAudioBufferProbed(const QAudioBuffer &buffer);
    void onAudioDecBufferReady();
    void onAudioDecDurationChanged(qint64 duration);
    void onAudioDecError(QAudioDecoder::Error error);
    void onAudioDecFinished();
    void onAudioDecPositionChanged(qint64 position);
    void onAudioNotify();
    void onAudioStateChanged(QAudio::State state);

private:
    int intOf(const QString &id) const { return m_settings.value(id).toInt(); }
    bool boolOf(const QString &id) const;
    void announcePosition();
    void announceDuration();
    static QString fadeText(int tenths);
    void stopPlayback();
    void dropOutput();
    void takeIsWhole();
    void refreshWave();
    void announceUndoState();
    // The undo steps of a cut: the range goes (redo) or comes back (undo).
    void removeStep(const QByteArray &payload);
    void insertStep(const QByteArray &payload);
    bool saveEdit(const QString &path, bool mp3);
    void tellSaveFailed(const QString &path);

    QVariantMap m_settings;
    // The object as a QObject, so that one deleted behind the panel's back is not used.
    QPointer<QObject> m_root;
    CKVRootObject *m_rootObject = nullptr;

    ISoundEditorHost *m_host = nullptr;
    AudioInputLister m_inputLister;
    DialogMode m_mode = DialogMode::None;
    CKVSoundTake m_take;
    double m_selectionStart = 0;
    double m_selectionEnd = 0;
    qint64 m_playByte = 0;
    double m_playFraction = 0;
    qint64 m_selectionDurationMs = 0;
    qint64 m_decodeDuration = 0;
    int m_playbackVolume = 100;
    int m_fadeIn = 0;
    int m_fadeOut = 0;
    bool m_selected = false;
    bool m_recorderReady = false;
    bool m_recordPermit = false;
    bool m_recordForbid = false;
    double m_recorderLevel = 0;
    bool m_recording = false;
    bool m_recorded = false;
    bool m_playing = false;
    QString m_takeFolder;
    QPointer<CKVWaveChart> m_wave;
    QAudioRecorder *m_recorder = nullptr;
    // A private folder for the recorder's own file, gone with the recorder.
    std::unique_ptr<QTemporaryDir> m_recorderFolder;
    QAudioProbe *m_probe = nullptr;
    QAudioDecoder *m_decoder = nullptr;
    QAudioOutput *m_output = nullptr;
    QBuffer *m_playBuffer = nullptr;
    QUndoStack *m_undo = nullptr;
};
