// The sound editor: recording a take, decoding a sound object's file into
// one, playing it back with fades, cutting ranges out with undo, and saving.

#include "media/KVSoundController.h"

#include "media/KVWaveChart.h"
#include "media/Mp3Writer.h"
#include "media/SoundCommand.h"
#include "media/SoundEditorHost.h"
#include "util/KVAppSetting.h"
#include "util/KVLog.h"
#include "util/KVTranslator.h"

#include <framework/KVRootObject.h>

#include <QAudioBuffer>
#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QAudioProbe>
#include <QAudioRecorder>
#include <QBuffer>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>

#include <algorithm>

namespace {

const QString kRecordPermitKey = QStringLiteral("enableAudioRecord");

QString editorText(const char *key, const char *english)
{
    return CKVTranslator::GetInstance()->getString(QLatin1String(key), QString::fromUtf8(english));
}

} // namespace

// Child QObjects are deleted only by the base destructor, after the members are gone. The output
// and its buffer read m_take.pcm, so they have to go here, while the take still exists.
CKVSoundController::~CKVSoundController()
{
    dropOutput();
    // The recorder goes before m_recorderFolder, a member, removes the folder its file lies in.
    delete m_recorder;
}

bool CKVSoundController::computeAmplitudes(const QAudioFormat &format, const char *data, qint64 count,
                                           QVector<double> &left, QVector<double> &right, double &levelLeft,
                                           double &levelRight)
{
    return computeSoundAmplitudes(format, data, count, left, right, levelLeft, levelRight);
}

QString CKVSoundController::progressText(qint64 position, qint64 duration)
{
    // A length of zero is kept out of the division. Multiplying first keeps the integer result
    // useful: 1500 of 6000 gives 150000 / 6000, "25%", where dividing first would give 0.
    if (duration != 0 && position >= 0)
        return QStringLiteral("%1%").arg(position * 100 / duration);
    return QStringLiteral("0%");
}

QString CKVSoundController::fadeText(int tenths)
{
    // Dividing by 10.0 keeps the fraction: 15 tenths become "1.5".
    return QString::number(tenths / 10.0, 'f', 1);
}

bool CKVSoundController::canUndo() const
{
    // The stack is created by the first cut, so until then there is none to ask.
    return m_undo && m_undo->canUndo();
}

bool CKVSoundController::canRedo() const
{
    return m_undo && m_undo->canRedo();
}

QString CKVSoundController::takeFolder() const
{
    if (!m_takeFolder.isEmpty())
        return m_takeFolder;
    CKVAppSetting *settings = CKVAppSetting::existingInstance();
    // Without a settings instance the system's temporary folder stands in for the data folder. A
    // folder given to setTakeFolder() is returned as it is, with nothing appended.
    const QString data = settings ? settings->getAppDataPath(false) : QDir::tempPath() + QLatin1Char('/');
    return data + QStringLiteral("tmp/");
}

// --- the dialogs ---------------------------------------------------------------------------------

void CKVSoundController::controlInit(QObject *item)
{
    // The cast gives null for a null item or one of another type. The dialog then works without a
    // waveform, since uses of m_wave check it first.
    m_wave = qobject_cast<CKVWaveChart *>(item);
    if (m_wave)
        m_wave->setController(this);
}

void CKVSoundController::refreshWave()
{
    if (m_wave)
        m_wave->update();
}

void CKVSoundController::doAudioRecord()
{
    m_recordForbid = false;
    m_recorderReady = true;
    delete m_recorder;
    m_recorder = nullptr;
    // The probe is a child of the recorder and was deleted with it, so its pointer is only
    // cleared.
    m_probe = nullptr;
    m_recorder = new QAudioRecorder(this);
    // A lister set from outside replaces only the question of which inputs exist. With none, the
    // recorder is left without probe and settings, and the dialog still opens with
    // audioRecorderReady false.
    if ((m_inputLister ? m_inputLister(m_recorder) : m_recorder->audioInputs()).isEmpty()) {
        m_recorderReady = false;
    } else {
        m_recording = false;
        m_recorded = false;
        m_playing = false;
        // Making the recorder the parent ties the probe's life to it; doCloseDialog() and the
        // destructor rely on that.
        m_probe = new QAudioProbe(m_recorder);
        connect(m_probe, &QAudioProbe::audioBufferProbed, this, &CKVSoundController::onAudioBufferProbed);
        m_probe->setSource(m_recorder);
        QAudioEncoderSettings audio;
        audio.setChannelCount(1);
        audio.setQuality(QMultimedia::HighQuality);
        audio.setEncodingMode(QMultimedia::ConstantQualityEncoding);
        m_recorder->setEncodingSettings(audio, QVideoEncoderSettings(), QStringLiteral("audio/x-wav"));
        // The recorder's own file is never used: the take is what the probe saw.
        // It goes to a folder of our own (mode 0700, a new name each time), not to
        // a fixed name in the shared temporary folder where another user could
        // have put a link to one of our files.
        m_recorderFolder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/velmoracode-recorder-XXXXXX"));
        if (m_recorderFolder->isValid())
            m_recorder->setOutputLocation(
                QUrl::fromLocalFile(m_recorderFolder->filePath(QStringLiteral("recording.wav"))));
    }
    if (m_host)
        m_host->openSoundDialog(false);
    m_mode = DialogMode::Recording;
}

void CKVSoundController::doCloseDialog()
{
    // Cleared first, so that nothing during the teardown below draws into the closing dialog's
    // item.
    m_wave = nullptr;
    delete m_recorder;
    m_recorder = nullptr;
    // The folder is removed from disk here, after the recorder that writes into it is gone.
    m_recorderFolder.reset();
    m_probe = nullptr;
    if (m_decoder)
        m_decoder->stop();
    // This has to come before the take is cleared, because the play buffer reads the take's bytes
    // in place. The output also goes because its format is fixed when it is created, and the next
    // take may have another.
    dropOutput();
    m_take.clear();
    m_playByte = 0;
    m_playFraction = 0;
    m_selectionStart = 0;
    m_selectionEnd = 0;
    m_recording = false;
    m_recorded = false;
    m_playing = false;
    m_recorderLevel = 0;
    if (m_undo)
        m_undo->clear();
    m_mode = DialogMode::None;
}

void CKVSoundController::setAudioRecordPermit(bool value)
{
    m_recordPermit = value;
    // The constructor reads this "y" or "n" back at the next start.
    if (CKVAppSetting *settings = CKVAppSetting::existingInstance())
        settings->setValue(kRecordPermitKey, value ? QStringLiteral("y") : QStringLiteral("n"));
    emit audioRecordPermitChanged();
}

void CKVSoundController::setAudioRecordForbid(bool value)
{
    m_recordForbid = value;
    emit audioRecordForbidChanged();
}

void CKVSoundController::setAudioRecording(bool value)
{
    if (m_recording == value)
        return;
    m_recording = value;
    emit audioRecordingChanged();
    if (!m_recorder)
        return;
    if (value) {
        // A new recording replaces the previous take; from here onAudioBufferProbed() fills it.
        m_take.clear();
        m_recorder->record();
        return;
    }
    m_recorder->stop();
    // Stopped before anything arrived: nothing was recorded.
    if (!m_take.formatKnown)
        return;
    m_recorded = true;
    emit audioRecordedChanged();
    // The whole take is selected, since doSaveAudio() writes only the selected range of a
    // recording.
    m_selectionStart = 0;
    m_selectionEnd = 1;
    m_playByte = 0;
    m_playFraction = 0;
}

void CKVSoundController::setAudioRecorded(bool value)
{
    if (m_recorded == value)
        return;
    m_recorded = value;
    emit audioRecordedChanged();
}

void CKVSoundController::onAudioBufferProbed(const QAudioBuffer &buffer)
{
    // append() stores the samples and also returns the level for the meter. It gets the format of
    // the probed buffer, which need not be the one asked of the recorder.
    m_recorderLevel = m_take.append(buffer.format(), buffer.constData<char>(), buffer.byteCount());
    emit recorderLevelChanged();
    refreshWave();
}

// --- decoding a file for the cutting dialog ------------------------------------------------------

void CKVSoundController::soundCutting()
{
    // This id is only sent; the panel's own map does not get it.
    sendBoolSetting(QStringLiteral("idIsCutting"), true);
    // The setting is in milliseconds and the editor counts fades in tenths of a second, at most
    // 100 of them, or ten seconds. A setting of 2550 becomes 25, shown as "2.5", and doSaveAudio()
    // writes it back as 2500.
    const int fadeIn = std::clamp(intOf(QStringLiteral("idFadeIn")) / 100, 0, 100);
    const int fadeOut = std::clamp(intOf(QStringLiteral("idFadeOut")) / 100, 0, 100);
    setAudioFadeIn(fadeIn);
    setAudioFadeOut(fadeOut);
    // A copy taken when the dialog opens; a later setVolume() does not change how the editor
    // plays.
    m_playbackVolume = volume();
    m_take.clear();
    // Steps of an earlier take must not be applied to the one about to be decoded.
    if (m_undo)
        m_undo->clear();
    if (m_host)
        m_host->openSoundDialog(true);
    // The decoder is created and connected once. Connecting again at each opening would call the
    // slots several times and append each buffer more than once.
    if (!m_decoder) {
        m_decoder = new QAudioDecoder(this);
        connect(m_decoder, &QAudioDecoder::bufferReady, this, &CKVSoundController::onAudioDecBufferReady);
        connect(m_decoder, &QAudioDecoder::durationChanged, this, &CKVSoundController::onAudioDecDurationChanged);
        connect(m_decoder, QOverload<QAudioDecoder::Error>::of(&QAudioDecoder::error), this,
                &CKVSoundController::onAudioDecError);
        connect(m_decoder, &QAudioDecoder::finished, this, &CKVSoundController::onAudioDecFinished);
        connect(m_decoder, &QAudioDecoder::positionChanged, this, &CKVSoundController::onAudioDecPositionChanged);
    }
    // The format can only be set while the decoder is stopped, and an earlier decode may still be
    // running.
    m_decoder->stop();
    // With the length at zero, progressText() shows "0%" until durationChanged reports one.
    m_decodeDuration = 0;
    const QString path = m_settings.value(QStringLiteral("idFilePath")).toString();
    // Some decoders hand over one plane per channel, which the decoder's sink
    // refuses: ask for interleaved 16-bit samples where the file's rate and
    // channels are known.
    QAudioFormat wanted;
    int rate = 0;
    int channels = 0;
    if (mp3StreamFormat(path, rate, channels)) {
        wanted.setCodec(QStringLiteral("audio/pcm"));
        wanted.setSampleRate(rate);
        wanted.setChannelCount(channels);
        wanted.setSampleSize(16);
        wanted.setSampleType(QAudioFormat::SignedInt);
        wanted.setByteOrder(QAudioFormat::LittleEndian);
    }
    // If the format was not filled in above, it is still invalid, and the decoder then delivers
    // the file's own format.
    m_decoder->setAudioFormat(wanted);
    m_decoder->setSourceFilename(path);
    // Decoding goes on after this returns: the take grows in onAudioDecBufferReady() and is
    // complete in onAudioDecFinished().
    m_decoder->start();
    m_mode = DialogMode::Cutting;
}

void CKVSoundController::onAudioDecBufferReady()
{
    // Reads until nothing is waiting, as several buffers may be ready by the time the slot runs.
    while (m_decoder && m_decoder->bufferAvailable()) {
        const QAudioBuffer buffer = m_decoder->read();
        if (buffer.isValid())
            m_take.append(buffer.format(), buffer.constData<char>(), buffer.byteCount());
    }
}

void CKVSoundController::onAudioDecDurationChanged(qint64 duration)
{
    m_decodeDuration = duration;
}

void CKVSoundController::onAudioDecPositionChanged(qint64 position)
{
    if (m_wave)
        m_wave->setProgressText(true, progressText(position, m_decodeDuration));
}

// Runs after a decode and after each cut, undo or redo. The selection is kept as fractions of the
// take, so once its size changes the old ones would point at other audio; 0.5 of 1000 bytes is
// byte 500, but of 800 it is byte 400.
void CKVSoundController::takeIsWhole()
{
    m_selectionStart = 0;
    m_selectionEnd = 1;
    m_playByte = 0;
    m_playFraction = 0;
    m_playing = false;
    emit playAudioRecordChanged();
    if (m_wave) {
        m_wave->setProgressText(false, QString());
        m_wave->setShowHandler(true);
        m_wave->update();
    }
}

void CKVSoundController::onAudioDecFinished()
{
    takeIsWhole();
    emit decodeFinished();
}

void CKVSoundController::onAudioDecError(QAudioDecoder::Error error)
{
    // The names are indexed by the enum's value, so their order must follow QAudioDecoder::Error.
    // Values outside 0 to 4 are logged as UnknownError.
    static const char *const names[] = {"NoError", "ResourceError", "FormatError", "AccessDeniedError",
                                        "ServiceMissingError"};
    const int n = int(error);
    qDebug().noquote() << QStringLiteral("onAudioDecError error=QAudioDecoder::%1")
                              .arg(n >= 0 && n < 5 ? QLatin1String(names[n]) : QLatin1String("UnknownError"))
                       << (m_decoder ? m_decoder->errorString() : QString());
}

void CKVSoundController::setSelection(double start, double end)
{
    m_selectionStart = start;
    m_selectionEnd = end;
    // Bytes are compared, not fractions: in a short take two different fractions can fall on the
    // same byte, and then there is nothing to cut.
    m_selected = m_take.byteAt(start) != m_take.byteAt(end);
    emit beSelectedChanged();
}

// --- playback --------------------------------------------------------------------------------------

void CKVSoundController::setAudioFadeIn(int value)
{
    if (m_fadeIn == value)
        return;
    m_fadeIn = value;
    emit audioFadeInChanged();
    emit audioFadeInStringChanged();
}

void CKVSoundController::setAudioFadeOut(int value)
{
    if (m_fadeOut == value)
        return;
    m_fadeOut = value;
    emit audioFadeOutChanged();
    emit audioFadeOutStringChanged();
}

double CKVSoundController::fadeVolume(qint64 tenths, int fadeIn, int fadeOut, qint64 selectionMs, int volume)
{
    // At volume 80 with a fade-in of 20 tenths, tenth 5 gives 0.8 * 5 / 20 = 0.2. With a fade-out
    // of 10 over 6000 ms the length is 60 tenths, and tenth 55 gives 0.8 * 5 / 10 = 0.4.
    const double full = volume / 100.0;
    // Tested first, so the fade-in wins where the two fades overlap in a short range.
    if (fadeIn > 0 && tenths <= fadeIn)
        return full * double(tenths) / fadeIn;
    const qint64 length = selectionMs / 100;
    if (fadeOut > 0 && tenths >= length - fadeOut)
        return std::max(0.0, full * double(length - tenths) / fadeOut);
    return full;
}

void CKVSoundController::setPlayAudioRecord(bool value)
{
    if (m_playing == value || (value && m_selectionStart == m_selectionEnd))
        return;
    // Set before the output is stopped below, so that onAudioStateChanged() finds playback already
    // ended and does not announce it twice.
    m_playing = value;
    emit playAudioRecordChanged();
    if (!value) {
        if (m_output)
            m_output->stop();
        // The output reads from this buffer and must be stopped first. onAudioStateChanged() may
        // already have taken the buffer and cleared the pointer, in which case this deletes null,
        // which does nothing.
        delete m_playBuffer;
        m_playBuffer = nullptr;
        return;
    }
    // The output is kept from one playback to the next, until dropOutput().
    if (!m_output) {
        m_output = new QAudioOutput(QAudioDeviceInfo::defaultOutputDevice(), m_take.format, this);
        connect(m_output, &QAudioOutput::stateChanged, this, &CKVSoundController::onAudioStateChanged);
        connect(m_output, &QAudioOutput::notify, this, &CKVSoundController::onAudioNotify);
        // Every 50 ms onAudioNotify() moves the play mark, adjusts the fade and looks for the end
        // of the range.
        m_output->setNotifyInterval(50);
    }
    const bool cutting = m_mode == DialogMode::Cutting;
    // A recording plays at a fixed 0.6. In the cutting dialog a fade-in starts from silence, as
    // otherwise the time before the first notify would sound at full volume.
    m_output->setVolume(!cutting ? 0.6 : m_fadeIn > 0 ? 0.0 : m_playbackVolume / 100.0);
    delete m_playBuffer;
    m_playBuffer = nullptr;
    qint64 start = m_take.byteAt(m_selectionStart);
    qint64 end = m_take.byteAt(m_selectionEnd);
    // Both ends are moved to whole frames: starting inside one would split samples or swap the
    // channels. The length in milliseconds is what fadeVolume() measures the fade-out from.
    if (m_take.frameBytes() != 0) {
        start = m_take.aligned(start);
        end = m_take.aligned(end);
        m_selectionDurationMs = m_take.durationMs(end - start);
    }
    m_playByte = start;
    m_playFraction = m_selectionStart;
    // The buffer reads the take's own bytes, without a copy. Its position is therefore an offset
    // into the whole take, and the take must not change until playback has stopped.
    m_playBuffer = new QBuffer(&m_take.pcm, this);
    m_playBuffer->open(QIODevice::ReadOnly);
    m_playBuffer->seek(start);
    m_output->start(m_playBuffer);
}

void CKVSoundController::onAudioNotify()
{
    if (!m_playBuffer || !m_output)
        return;
    m_playByte = m_playBuffer->pos();
    const qint64 size = m_take.pcm.size();
    // The buffer runs on to the end of the take, so the end of the selection has to be found here.
    // With 1000000 bytes and an end of 0.5, playback stops once 500000 have been read.
    if (m_playByte >= qint64(double(size) * m_selectionEnd)) {
        m_output->stop();
        return;
    }
    m_playFraction = size > 0 ? double(m_playByte) / double(size) : 0;
    if (m_mode == DialogMode::Cutting) {
        // Microseconds since start() become whole tenths of a second: 1250000 gives 12.
        const qint64 tenths = m_output->processedUSecs() / 100000;
        const double v = fadeVolume(tenths, m_fadeIn, m_fadeOut, m_selectionDurationMs, m_playbackVolume);
        // qFuzzyCompare() does not work against zero, which a fade reaches, so both sides are
        // raised by one.
        if (!qFuzzyCompare(m_output->volume() + 1, v + 1))
            m_output->setVolume(v);
    }
    refreshWave();
}

void CKVSoundController::onAudioStateChanged(QAudio::State state)
{
    if (state != QAudio::StoppedState && state != QAudio::IdleState)
        return;
    // Idle means the buffer has run out. This stop() can call the slot again with StoppedState;
    // the checks below then find the buffer and the flag already cleared.
    if (state == QAudio::IdleState && m_output)
        m_output->stop();
    if (m_playBuffer) {
        // The output may still be using the buffer while it emits this signal, so deletion waits
        // for the event loop.
        m_playBuffer->deleteLater();
        m_playBuffer = nullptr;
    }
    if (m_playing) {
        m_playing = false;
        emit playAudioRecordChanged();
    }
    // The play mark goes back to the start of the selection.
    m_playFraction = m_selectionStart;
    refreshWave();
}

void CKVSoundController::stopPlayback()
{
    if (!m_playing)
        return;
    // Cleared before stop(), so that onAudioStateChanged() does not announce the same end again.
    m_playing = false;
    emit playAudioRecordChanged();
    if (m_output)
        m_output->stop();
    delete m_playBuffer;
    m_playBuffer = nullptr;
}

void CKVSoundController::dropOutput()
{
    if (m_output) {
        // Disconnected first, so that stopping does not run onAudioStateChanged() while a dialog
        // is closing or the controller is being destroyed.
        m_output->disconnect(this);
        m_output->stop();
        delete m_output;
        m_output = nullptr;
    }
    delete m_playBuffer;
    m_playBuffer = nullptr;
}

// --- cutting ---------------------------------------------------------------------------------------

void CKVSoundController::deleteSelected()
{
    if (!m_selected)
        return;
    stopPlayback();
    // The payload describes the cut fully enough for both removeStep() and insertStep(). An empty
    // one pushes nothing, so no undo step without effect appears.
    const QByteArray payload = m_take.cutPayload(m_selectionStart, m_selectionEnd);
    if (payload.isEmpty())
        return;
    if (!m_undo)
        m_undo = new QUndoStack(this);
    // push() runs the command's redo at once, so the first cut and every later redo take the same
    // path. The stack owns the command.
    m_undo->push(new CSoundCommand([this, payload](QDataStream &) { insertStep(payload); },
                                   [this, payload](QDataStream &) { removeStep(payload); }, payload));
}

void CKVSoundController::removeStep(const QByteArray &payload)
{
    // The play buffer reads the bytes that are about to move, so playback has to end first.
    stopPlayback();
    if (!m_take.removeRange(payload))
        writeLog(QStringLiteral("sound editor: a cut does not fit the take"));
    takeIsWhole();
    // The stack changes its index only after the step has run, so canUndo() and canRedo() would
    // still give the old answer here. The announcement waits until the stack is done, and is
    // dropped if the controller is deleted meanwhile.
    QTimer::singleShot(300, this, &CKVSoundController::announceUndoState);
}

// Mirrors removeStep() and needs the same order: stop, change the take, reset the selection,
// announce later.
void CKVSoundController::insertStep(const QByteArray &payload)
{
    stopPlayback();
    if (!m_take.insertRange(payload))
        writeLog(QStringLiteral("sound editor: a cut cannot be put back"));
    takeIsWhole();
    QTimer::singleShot(300, this, &CKVSoundController::announceUndoState);
}

void CKVSoundController::announceUndoState()
{
    emit canUndoChanged();
    emit canRedoChanged();
}

void CKVSoundController::refreshUndoState()
{
    if (m_mode == DialogMode::Cutting)
        announceUndoState();
}

void CKVSoundController::undo()
{
    if (canUndo())
        m_undo->undo();
}

void CKVSoundController::redo()
{
    if (canRedo())
        m_undo->redo();
}

// --- saving ----------------------------------------------------------------------------------------

void CKVSoundController::tellSaveFailed(const QString &path)
{
    // The log gets the full path, the user only the file name.
    writeLog(QStringLiteral("sound editor: %1 could not be written").arg(path));
    if (m_host)
        m_host->showSoundError(editorText("IDS_MSGBOX_WARN_TITLE", "Warning"),
                               editorText("IDS_SOUNDOBJ_SAVE_FAILED", "The sound could not be saved:") +
                                   QLatin1Char(' ') + QFileInfo(path).fileName());
}

bool CKVSoundController::saveEdit(const QString &path, bool mp3)
{
    // An edit is written whole, whatever is selected; only a recording is trimmed to the
    // selection.
    if (!mp3)
        return writeWavFile(path, m_take.format, m_take.pcm);
    int channels = 0;
    const QByteArray samples = soundToS16(m_take.format, m_take.pcm, channels);
    // No channels means that the take's format could not be turned into 16-bit samples.
    if (channels == 0)
        return false;
    CMp3Writer writer;
    if (!writer.open(path, m_take.format.sampleRate(), channels, 2))
        return false;
    const bool written = writer.write(samples.constData(), samples.size());
    // close() stands first so that it runs even after a failed write; the other way round, &&
    // would skip it.
    return writer.close() && written;
}

bool CKVSoundController::doSaveAudio(bool bRecord)
{
    if (m_output)
        m_output->stop();
    const QDateTime now = QDateTime::currentDateTime();
    const QString displayName = now.toString(QStringLiteral("yyyy.MM.dd hh:mm:ss"));
    const QString folder = takeFolder();
    QDir().mkpath(folder);
    const QString current = m_settings.value(QStringLiteral("idFilePath")).toString();

    if (bRecord) {
        const qint64 start = m_take.aligned(m_take.byteAt(m_selectionStart));
        const qint64 end = m_take.aligned(m_take.byteAt(m_selectionEnd));
        const QString path = uniqueTakePath(folder, now, QStringLiteral(".wav"), current);
        // An empty range counts as a failed save, so no sound object is inserted without audio.
        if (end <= start || !writeWavFile(path, m_take.format, m_take.pcm.mid(int(start), int(end - start)))) {
            tellSaveFailed(path);
            return false;
        }
        if (m_host)
            m_host->insertRecordedSound(path, displayName);
        return true;
    }

    CKVRootObject *obj = rootObject();
    // True only while at least one cut is in effect. If all of them were undone the audio is as it
    // was, so the object keeps its file and only the fades are saved.
    if (canUndo()) {
        // The suffix is compared in lower case, so "A.MP3" stays an MP3; a file of another type is
        // saved as WAV.
        const bool mp3 = QFileInfo(current).suffix().toLower() == QLatin1String("mp3");
        const QString path = uniqueTakePath(folder, now, mp3 ? QStringLiteral(".mp3") : QStringLiteral(".wav"), current);
        // Nothing of the object changes unless its new file is whole.
        if (!saveEdit(path, mp3)) {
            tellSaveFailed(path);
            return false;
        }
        if (obj) {
            // Read before loading and put back afterwards, so the object keeps its name whatever
            // the new file does to it.
            const QVariant name = obj->getOtherParams(QStringLiteral("object_name"));
            if (!obj->loadFromFile(path)) {
                tellSaveFailed(path);
                return false;
            }
            obj->setOtherParams(QStringLiteral("object_name"), name.toString());
        }
    }
    // Tenths go back to milliseconds, the reverse of soundCutting(): 25 becomes 2500.
    m_settings.insert(QStringLiteral("idFadeIn"), m_fadeIn * 100);
    sendIntSetting(QStringLiteral("idFadeIn"), m_fadeIn * 100);
    m_settings.insert(QStringLiteral("idFadeOut"), m_fadeOut * 100);
    sendIntSetting(QStringLiteral("idFadeOut"), m_fadeOut * 100);
    QString json;
    // Reads the settings back from the object, so that the map and the panel follow what it now
    // holds.
    if (obj && obj->GetSettingJson(json))
        loadObjectSettings(json);
    return true;
}
