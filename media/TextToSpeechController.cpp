// Text to speech over the speech service's signed web socket: the request,
// the reply frames, playback as the speech arrives, the WAV file and its
// insertion, and the batch tasks.

#include "media/TextToSpeechController.h"

#include "media/SoundTake.h"
#include "media/SpeechService.h"
#include "media/TextToSpeechHost.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <servicekeys/ServiceAccount.h>

#include <QAudioDeviceInfo>
#include <QAudioFormat>
#include <QAudioOutput>
#include <QBuffer>
#include <QDir>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

namespace {

QString speechText(const char *key, const char *english)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(english));
}

// Used for both the output device and the WAV file, and it has to agree with the "auf" value of
// requestJson. 16000 samples of 2 bytes make 32000 bytes a second, the figure behind kMaxPcmBytes.
QAudioFormat speechFormat()
{
    QAudioFormat format;
    format.setChannelCount(1);
    format.setSampleRate(16000);
    format.setSampleSize(16);
    format.setCodec(QStringLiteral("audio/pcm"));
    format.setByteOrder(QAudioFormat::LittleEndian);
    format.setSampleType(QAudioFormat::SignedInt);
    return format;
}

const QString kAccount = QStringLiteral("translation");

} // namespace

// --- the batch tasks ---------------------------------------------------------------------

CTextToSpeechTask::CTextToSpeechTask(const QString &text, QObject *parent)
    : QThread(parent)
    , m_text(text)
{
}

void CTextToSpeechTask::run()
{
    // Texts of a batch are not spoken yet.
}

// --- the controller ----------------------------------------------------------------------

CTextToSpeechController::CTextToSpeechController(QObject *parent)
    : QObject(parent)
{
    // The position in this list is the "engine" number of a request, while the "engine" inside an
    // entry is the voice name sent to the service: number 1 sends "xiaofeng".
    m_voices = {QVariantMap{{QStringLiteral("name"), speechText("IDS_TEXT_TO_SPEECH_CHOOSE_ENGINE_GIRL", "Girl")},
                            {QStringLiteral("engine"), QStringLiteral("xiaoyan")}},
                QVariantMap{{QStringLiteral("name"), speechText("IDS_TEXT_TO_SPEECH_CHOOSE_ENGINE_MAN", "Man")},
                            {QStringLiteral("engine"), QStringLiteral("xiaofeng")}}};
}

CTextToSpeechController::~CTextToSpeechController()
{
    // The tasks have no parent, so they are deleted here, and only after wait: destroying a
    // QThread that still runs ends the program.
    for (CTextToSpeechTask *task : qAsConst(m_tasks)) {
        task->setRunFlag(false);
        task->quit();
        task->wait();
        delete task;
    }
    // Disconnected first, so that the abort cannot run onDisconnected and report a failure during
    // destruction.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // The output goes before the buffer it reads from; the buffer in turn reads m_pcm, which as a
    // member outlives both.
    if (m_output) {
        m_output->disconnect(this);
        m_output->stop();
        delete m_output;
    }
    delete m_device;
}

void CTextToSpeechController::setVolume(int volume)
{
    // This is the loudness of playback, apart from m_speechVolume, which goes into the request.
    // Clamping before the comparison means that 150 at a volume of 100 changes nothing and emits
    // nothing.
    volume = qBound(0, volume, 100);
    if (volume == m_volume)
        return;
    m_volume = volume;
    // QAudioOutput takes 0.0 to 1.0, so 60 becomes 0.6. Without an output yet, ensureAudioOutput
    // applies the stored value later.
    if (m_output)
        m_output->setVolume(m_volume / 100.0);
    emit volumeChanged();
}

bool CTextToSpeechController::isPlaying() const
{
    // A suspended or idle output does not count as playing.
    return m_output && m_output->state() == QAudio::ActiveState;
}

bool CTextToSpeechController::checkService()
{
    const bool complete = servicekeys::readAccount(kAccount).isComplete();
    const QString hint = complete
        ? QString()
        : speechText("IDS_TEXT_TO_SPEECH_NOT_SET_UP",
                     "Text to speech is not set up. Fill in host, app_id, api_key and api_secret in %1, "
                     "or set VMC_TRANSLATION_HOST, VMC_TRANSLATION_APP_ID, VMC_TRANSLATION_API_KEY and "
                     "VMC_TRANSLATION_API_SECRET.")
              .arg(QDir::toNativeSeparators(servicekeys::accountFilePath(kAccount)));
    if (hint != m_setupHint) {
        m_setupHint = hint;
        emit setupHintChanged();
    }
    return complete;
}

void CTextToSpeechController::setGenerating(bool generating)
{
    if (m_generating == generating)
        return;
    m_generating = generating;
    emit isGeneratingChanged();
}

bool CTextToSpeechController::isSameRequest(const QVariantMap &params) const
{
    // The operation is left out, so a text that was played can be saved without generating it
    // again. m_engine starts at -1, which no accepted request carries, so the first request is
    // never taken for a repeat.
    return params.value(QStringLiteral("content")).toString() == m_content
        && params.value(QStringLiteral("speed")).toInt() == m_speed
        && params.value(QStringLiteral("pitch")).toInt() == m_pitch
        && params.value(QStringLiteral("volume")).toInt() == m_speechVolume
        && params.value(QStringLiteral("engine")).toInt() == m_engine;
}

QString CTextToSpeechController::titleOf(const QString &content)
{
    // Line breaks are dropped before the cut and leave no blank behind: "Good\nmorning" gives
    // "Goodmorn".
    QString title = content;
    title.remove(QLatin1Char('\r'));
    title.remove(QLatin1Char('\n'));
    return title.left(8);
}

QString CTextToSpeechController::newFilePath() const
{
    // Named by date and time, and never a name already taken: a file a
    // sound object of an earlier day uses is not overwritten.
    CKVAppSetting *setting = CKVAppSetting::GetInstance();
    // The folder name is added without a separator, so the data path has to end in one.
    const QString folder = setting->getAppDataPath(false) + QStringLiteral("tmp/");
    QDir().mkpath(folder);
    return uniqueTakePath(folder, QDateTime::currentDateTime(), QStringLiteral(".wav"), QString());
}

bool CTextToSpeechController::writeWavFile(const QString &path) const
{
    // The leading "::" picks the free function; without it the name would find this one-argument
    // member.
    return ::writeWavFile(path, speechFormat(), m_pcm);
}

bool CTextToSpeechController::saveAndInsert()
{
    // A "saveclose" request may have chosen the name already. If writing fails the name is kept,
    // and the next save uses it again.
    if (m_filePath.isEmpty())
        m_filePath = newFilePath();
    const QString path = m_filePath;
    const bool written = writeWavFile(path);
    emit textToSpeechFileFinished(path, written);
    if (!written) {
        writeLog(QStringLiteral("text to speech: the speech could not be saved to %1").arg(path));
        return false;
    }
    m_filePath.clear();
    if (m_host)
        m_host->insertSpokenSound(path, titleOf(m_content));
    return true;
}

bool CTextToSpeechController::doTextToSpeech(QVariantMap params)
{
    const QString operation = params.value(QStringLiteral("operation")).toString();
    const int engine = params.value(QStringLiteral("engine")).toInt();
    // Checked before any state changes, so a bad number leaves a running generation alone. A
    // missing "engine" reads as 0, the first voice.
    if (engine < 0 || engine >= m_voices.size()) {
        writeLog(QStringLiteral("text to speech: no voice %1").arg(engine));
        return false;
    }
    const bool same = isSameRequest(params);
    bool restart = false;
    if (m_generating) {
        // With no audio yet there is nothing to rewind; the stored operation then makes
        // onTextMessageReceived start playback at the first frame that has audio.
        if (same && operation == QLatin1String("play")) {
            m_operation = operation;
            if (!m_pcm.isEmpty() && m_device && m_output)
                playFromStart();
            return true;
        }
        // Saving has to wait for the last frame: onTextMessageReceived then finds this operation,
        // writes to the name chosen here and has the dialog closed.
        if (same && operation == QLatin1String("saveclose")) {
            if (isPlaying())
                m_output->stop();
            m_operation = operation;
            if (m_filePath.isEmpty())
                m_filePath = newFilePath();
            return false;
        }
        // The running generation does not serve this request and is ended. The flag is off while
        // the socket closes, and m_closing covers a disconnect that arrives after the flag is on
        // again.
        restart = true;
        setGenerating(false);
        closeSocket();
    }
    // Complete audio of the same request is used again without a connection, so playing a text and
    // then saving it sends it once.
    if (same && m_audioComplete && !restart) {
        if (operation == QLatin1String("play")) {
            m_operation = operation;
            if (!m_pcm.isEmpty() && m_output)
                playFromStart();
            return true;
        }
        if (operation == QLatin1String("saveclose")) {
            saveAndInsert();
            return true;
        }
    }
    // sendRequest reads these fields when the connection is up, not now, so they must be stored
    // before one is opened.
    m_content = params.value(QStringLiteral("content")).toString();
    m_speed = params.value(QStringLiteral("speed")).toInt();
    m_pitch = params.value(QStringLiteral("pitch")).toInt();
    m_speechVolume = params.value(QStringLiteral("volume")).toInt();
    m_engine = engine;
    m_operation = operation;
    // Chosen at the start so that fail can report the name if the generation breaks off.
    if (m_operation == QLatin1String("saveclose") && m_filePath.isEmpty())
        m_filePath = newFilePath();
    // The flag goes on at once, though the new connection waits 300 ms after the old one was told
    // to close. With `this` as context, the timer does not fire once the controller is destroyed.
    if (restart) {
        setGenerating(true);
        m_audioComplete = false;
        QTimer::singleShot(300, this, [this] {
            // A cancel or a later request in the meantime has its own say.
            if (m_generating)
                reconnect();
        });
    } else {
        textToSpeech();
    }
    return false;
}

void CTextToSpeechController::doCancelTextToSpeech()
{
    // A generation cut short leaves m_audioComplete false, so asking for the same text again
    // starts over instead of playing a fragment.
    m_filePath.clear();
    closeSocket();
    setGenerating(false);
}

void CTextToSpeechController::doCloseDialog()
{
    if (m_output)
        m_output->stop();
    closeSocket();
    m_filePath.clear();
}

void CTextToSpeechController::ensureAudioOutput()
{
    if (m_output)
        return;
    // Made on first use and then kept for later speeches, so its signals are connected once.
    m_output = new QAudioOutput(QAudioDeviceInfo::defaultOutputDevice(), speechFormat(), this);
    connect(m_output, &QAudioOutput::stateChanged, this, &CTextToSpeechController::onAudioStateChanged);
    connect(m_output, &QAudioOutput::notify, this, &CTextToSpeechController::onAudioNotify);
    m_output->setVolume(m_volume / 100.0);
}

void CTextToSpeechController::ensureSocket()
{
    if (m_socket)
        return;
    // The socket gets no parent because the unique_ptr owns it. One socket serves all connections,
    // one after the other.
    m_socket = std::make_unique<QWebSocket>(QString(), QWebSocketProtocol::VersionLatest, nullptr);
    connect(m_socket.get(), &QWebSocket::connected, this, &CTextToSpeechController::onConnected);
    connect(m_socket.get(), &QWebSocket::disconnected, this, &CTextToSpeechController::onDisconnected);
    connect(m_socket.get(), QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
            &CTextToSpeechController::onError);
    connect(m_socket.get(), &QWebSocket::textMessageReceived, this, &CTextToSpeechController::onTextMessageReceived);
}

int CTextToSpeechController::textToSpeech()
{
    ensureAudioOutput();
    ensureSocket();
    // The flag must be on before the connection opens, because frames are dropped and errors are
    // not reported while it is off. A call during a running generation opens nothing.
    if (!m_generating) {
        setGenerating(true);
        m_audioComplete = false;
        openConnection();
    }
    return 1;
}

void CTextToSpeechController::reconnect()
{
    // No audio output is needed here: a restart follows a running generation, which textToSpeech
    // began and gave an output.
    ensureSocket();
    openConnection();
}

void CTextToSpeechController::openConnection()
{
    const servicekeys::ServiceAccount account = servicekeys::readAccount(kAccount);
    if (!checkService()) {
        writeLog(QStringLiteral("text to speech: the speech service account is not set up"));
        // The reason is empty because the line above has logged it; fail still reports the failure
        // and switches the flag off.
        fail(QString());
        return;
    }
    // The socket must be idle before it opens again. m_closing covers a disconnect signalled
    // during the abort and is cleared below, so that losing the new connection counts as a
    // failure.
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_closing = true;
        m_socket->abort();
    }
    m_closing = false;
    m_connected = false;
    // A new date and signature for every connection; the URL carries the
    // signature, so it is never written to the log.
    const QString url = SpeechService::signedUrl(account.host, account.apiKey, account.apiSecret,
                                                 QDateTime::currentDateTimeUtc());
    // signedUrl has percent-encoded the query already, so the text is parsed as encoded, and
    // StrictMode mends nothing in it.
    m_socket->open(QUrl::fromEncoded(url.toLatin1(), QUrl::StrictMode));
}

void CTextToSpeechController::closeSocket()
{
    // With nothing to close, m_closing stays as it is: no disconnected signal would follow to
    // clear it.
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    m_closing = true;
    m_socket->close(QWebSocketProtocol::CloseCodeNormal, QString());
}

void CTextToSpeechController::onConnected()
{
    qDebug() << "CTextToSpeechController::onConnected";
    // Set before sendRequest, which returns without sending while it is false.
    m_connected = true;
    sendRequest();
}

void CTextToSpeechController::sendRequest()
{
    if (!m_connected || m_engine < 0 || m_engine >= m_voices.size())
        return;
    // The earlier speech is kept until a new request really goes out. The empty buffer is also how
    // onTextMessageReceived knows the first audio.
    m_pcm.clear();
    const servicekeys::ServiceAccount account = servicekeys::readAccount(kAccount);
    const QString voice = m_voices.at(m_engine).toMap().value(QStringLiteral("engine")).toString();
    m_socket->sendTextMessage(QString::fromUtf8(
        SpeechService::requestJson(account.appId, voice, m_speed, m_pitch, m_speechVolume, m_content)));
}

void CTextToSpeechController::fail(const QString &why)
{
    if (!why.isEmpty())
        writeLog(QStringLiteral("text to speech: ") + why);
    // Sent while m_filePath still holds the name chosen for a save; it is empty if none was
    // chosen.
    emit textToSpeechFileFinished(m_filePath, false);
    // No later request counts as the same one.
    m_content.clear();
    // Off before the socket closes, so that a disconnect or error caused by the close does not
    // call fail a second time.
    setGenerating(false);
    closeSocket();
}

void CTextToSpeechController::onTextMessageReceived(QString message)
{
    // Frames still arriving after a cancel or a failure are dropped here.
    if (!m_generating)
        return;
    using SpeechService::Reply;
    const Reply reply = SpeechService::readReply(message.toUtf8());
    switch (reply.kind) {
    case Reply::Ignored:
        return;
    case Reply::Refused:
        qDebug() << "root code=" << reply.code;
        fail(QStringLiteral("the service refused the request (code %1)").arg(reply.code));
        return;
    case Reply::BadAudio:
        fail(QStringLiteral("the service sent audio that is not Base64"));
        return;
    case Reply::Audio:
        break;
    }
    // Checked before appending, so m_pcm never grows past the limit of 10 * 60 * 32000 = 19200000
    // bytes; exactly that many are still accepted. The sum is made in 64 bits so that it cannot
    // overflow an int.
    if (m_pcm.size() + qint64(reply.audio.size()) > kMaxPcmBytes) {
        fail(QStringLiteral("the speech is longer than 10 minutes; it was stopped"));
        return;
    }
    // Taken before the append. A frame without audio leaves the buffer empty, so playback waits
    // for the first one that brings bytes.
    const bool first = m_pcm.isEmpty();
    m_pcm.append(reply.audio);
    if (first && !m_pcm.isEmpty() && m_operation == QLatin1String("play"))
        startPlayback();
    if (reply.status != 2)
        return;
    m_audioComplete = true;
    // Kept in a local because saveAndInsert emits a signal and calls the host, and code run from
    // there could change m_operation.
    const bool saving = m_operation == QLatin1String("saveclose");
    if (saving)
        saveAndInsert();
    setGenerating(false);
    closeSocket();
    if (saving && m_host)
        m_host->closeSpeechDialog();
}

void CTextToSpeechController::onDisconnected()
{
    qDebug() << "CTextToSpeechController::onDisconnected";
    m_connected = false;
    // A connection the service dropped before the last frame is a failure;
    // a close of our own (done, cancelled, or a restart) is not.
    const bool ours = m_closing;
    // The flag covers one disconnect, so it is cleared as soon as it has been read.
    m_closing = false;
    if (!ours && m_generating)
        fail(QStringLiteral("the connection to the speech service was lost"));
}

void CTextToSpeechController::onError(QAbstractSocket::SocketError socketError)
{
    qDebug() << "CTextToSpeechController::onError = " << socketError;
    m_connected = false;
    // fail switches m_generating off, so a disconnect that follows the error is not reported as a
    // second failure.
    if (m_generating)
        fail(QStringLiteral("connection error %1").arg(int(socketError)));
    else
        closeSocket();
}

void CTextToSpeechController::startPlayback()
{
    if (!m_output || m_pcm.isEmpty())
        return;
    delete m_device;
    // The buffer reads m_pcm itself, not a copy, so frames appended later are played without
    // starting again.
    m_device = new QBuffer(&m_pcm);
    m_device->open(QIODevice::ReadOnly);
    m_output->start(m_device);
}

// Callers make sure that m_output exists. Speech generated for saving has no device yet, so one is
// made here.
void CTextToSpeechController::playFromStart()
{
    if (!m_device) {
        m_device = new QBuffer(&m_pcm);
        m_device->open(QIODevice::ReadOnly);
    }
    m_device->seek(0);
    // A suspended output goes on with the device it has, which has just been rewound.
    if (m_output->state() == QAudio::SuspendedState)
        m_output->resume();
    else
        m_output->start(m_device);
}

void CTextToSpeechController::onAudioNotify()
{
    if (m_device && m_device->pos() >= m_pcm.size())
        m_output->stop();
}

void CTextToSpeechController::onAudioStateChanged(QAudio::State newState)
{
    // Idle means that the output has run out of data. Stopping it brings StoppedState through this
    // same slot.
    if (newState == QAudio::IdleState)
        m_output->stop();
    else if (newState == QAudio::StoppedState && m_output->error() != QAudio::NoError)
        writeLog(QStringLiteral("text to speech: playback stopped with error %1").arg(int(m_output->error())));
    emit isPlayingChanged();
}

bool CTextToSpeechController::textToSpeechFileMulti(QList<CTextToSpeechParam> &params)
{
    for (const CTextToSpeechParam &param : qAsConst(params)) {
        // The text is the key, so a text that is listed twice or still has a task gets no second
        // thread.
        if (m_tasks.contains(param.strText))
            continue;
        auto *task = new CTextToSpeechTask(param.strText);
        connect(task, &CTextToSpeechTask::textToSpeechFinished, this,
                &CTextToSpeechController::onTextToSpeechFinished);
        task->setRunFlag(true);
        task->start(QThread::InheritPriority);
        m_tasks.insert(param.strText, task);
    }
    return true;
}

void CTextToSpeechController::onTextToSpeechFinished(QString strFile, bool bSuccess)
{
    writeLog(QStringLiteral("onTextToSpeechFinished bSuccess=%1,strFile=%2").arg(int(bSuccess)).arg(strFile));
    // The signal's string has to be the text under which the task was stored. take also removes
    // the entry, so a repeated report finds null and ends here.
    CTextToSpeechTask *task = m_tasks.take(strFile);
    if (!task)
        return;
    // Asked to end and waited for: a thread is never cut off mid-work.
    task->setRunFlag(false);
    task->quit();
    task->wait();
    delete task;
}
