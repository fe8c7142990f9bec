#pragma once

#include <QAbstractSocket>
#include <QAudio>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QThread>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class ITextToSpeechHost;
class QAudioOutput;
class QBuffer;
class QWebSocket;

// One text of a batch request; only the text is read.
struct CTextToSpeechParam
{
    QString strText;
    QString strVoice;
    QString strFile;
    int nSpeed = 50;
    int nPitch = 50;
    int nVolume = 50;
    int nEngine = 0;
};

// The thread of one batch text. Its run does no work yet.
class CTextToSpeechTask : public QThread
{
    Q_OBJECT

public:
    explicit CTextToSpeechTask(const QString &text, QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setRunFlag(bool run) { m_run = run; }

signals:
    void textToSpeechFinished(QString strFile, bool bSuccess);

protected:
    void run() override;

private:
    bool m_run = false;
    QString m_text;
};

// Text to speech ("textToSpeechController" in QML): the dialog's text is sent
// to the cloud speech service over a signed TLS web socket, the speech comes
// back as 16 kHz mono 16-bit PCM in Base64 frames, is played as it arrives,
// and is saved as a WAV file and inserted as a sound object when asked.
//
// The service's host and account are the "translation" account
// (servicekeys::readAccount); without a complete one nothing connects and
// `setupHint` tells the user what to fill in. The signed URL is never logged.
class CTextToSpeechController : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int volume READ volume WRITE setVolume NOTIFY volumeChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY isGeneratingChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QVariantList voiceEngine READ voiceEngine NOTIFY voiceEngineChanged)
    Q_PROPERTY(QString setupHint READ setupHint NOTIFY setupHintChanged)

public:
    explicit CTextToSpeechController(QObject *parent = nullptr);
    ~CTextToSpeechController() override;

    // The window that inserts the saved speech and closes the dialog; none in tests.
    void setHost(ITextToSpeechHost *host) { m_host = host; }

    int volume() const { return m_volume; }
    void setVolume(int volume);
    bool isGenerating() const { return m_generating; }
    bool isPlaying() const;
    QVariantList voiceEngine() const { return m_voices; }
    // Empty while the account is complete; otherwise what to fill in and where.
    QString setupHint() const { return m_setupHint; }

    // Reads the account afresh and updates `setupHint`; whether it is complete.
    Q_INVOKABLE bool checkService();
    // "content", "speed", "pitch", "volume", "engine" and "operation" ("play" or
    // "saveclose"). True when the request was met from audio already complete
    // (played, or saved and inserted); false when a generation was started,
    // still runs, or was refused.
    Q_INVOKABLE bool doTextToSpeech(QVariantMap params);
    Q_INVOKABLE void doCancelTextToSpeech();
    Q_INVOKABLE void doCloseDialog();
    // Starts a generation of the stored request; always 1.
    Q_INVOKABLE int textToSpeech();
    bool textToSpeechFileMulti(QList<CTextToSpeechParam> &params);

    // --- open for the tests ---------------------------------------------------------------
    // The dialog's title of a speech: its text without line breaks, at most 8 characters.
    static QString titleOf(const QString &content);
    // The most speech kept: 10 minutes of 16 kHz 16-bit mono.
    static constexpr int kMaxPcmBytes = 10 * 60 * 32000;

    const QByteArray &pcm() const { return m_pcm; }
    int taskCount() const { return int(m_tasks.size()); }
    QString filePath() const { return m_filePath; }
    bool audioComplete() const { return m_audioComplete; }

public slots:
    void onConnected();
    void onDisconnected();
    void onError(QAbstractSocket::SocketError socketError);
    void onTextMessageReceived(QString message);
    void onAudioStateChanged(QAudio::State newState);
    void onAudioNotify();
    void onTextToSpeechFinished(QString strFile, bool bSuccess);

signals:
    void volumeChanged();
    void isGeneratingChanged();
    void isPlayingChanged();
    void voiceEngineChanged();
    void setupHintChanged();
    void textToSpeechFileFinished(QString strFile, bool bSuccess);

private:
    bool isSameRequest(const QVariantMap &params) const;
    void setGenerating(bool generating);
    void ensureAudioOutput();
    void ensureSocket();
    void reconnect();
    void openConnection();
    void closeSocket();
    void sendRequest();
    void playFromStart();
    void startPlayback();
    bool writeWavFile(const QString &path) const;
    QString newFilePath() const;
    // Writes the speech, reports it and has the window insert it; the file
    // path is let go so that the next save gets a name of its own.
    bool saveAndInsert();
    // Ends the current generation as failed: reported, socket closed.
    void fail(const QString &why);

    ITextToSpeechHost *m_host = nullptr;
    QAudioOutput *m_output = nullptr;
    QByteArray m_pcm;
    QBuffer *m_device = nullptr;
    int m_volume = 60;
    QHash<QString, CTextToSpeechTask *> m_tasks;
    std::unique_ptr<QWebSocket> m_socket;
    bool m_connected = false;
    // A close of our own is under way: its disconnect is no failure.
    bool m_closing = false;
    bool m_generating = false;
    bool m_audioComplete = false;
    QVariantList m_voices;
    QString m_setupHint;
    QString m_filePath;
    QString m_content;
    QString m_operation;
    int m_engine = -1;
    int m_speed = 50;
    int m_speechVolume = 50;
    int m_pitch = 50;
};
