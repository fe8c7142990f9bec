// The encoder's codec library: frames to H.264 or MPEG-4 through FFmpeg, PCM to
// MP3 through LAME, and the remux that joins them. Opened by pic2video on first use.

#include "Pic2VideoCodec.h"

#include "pic2video/pic2video.h"

#include <QFile>

#include <lame/lame.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/imgutils.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

// The state of one video being encoded, from startVideo, which builds it, through updateVideo and
// repeatVideo, which add frames, to stopVideo, which deletes it. Each frame is scaled into the one
// reused picture, sent to the encoder, and the resulting packets go straight to the MP4 muxer.
struct export_video_context
{
    AVFormatContext *format = nullptr;
    AVCodecContext *codec = nullptr;
    // Belongs to format and goes with it, so the destructor does not free it.
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *packet = nullptr;
    SwsContext *scaler = nullptr;
    int width = 0;
    int height = 0;
    // Timestamp of the next frame in units of 1/25 s, which is also the number of frames submitted
    // so far. Zero means there is no picture yet to repeat.
    qint64 nextPts = 0;
    bool headerWritten = false;

    // Also cleans up a context that startVideo gave up on halfway: the FFmpeg free functions
    // accept members that are still null. The file has to be closed before the format context
    // goes, because avformat_free_context does not close pb.
    ~export_video_context()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }
};

namespace {

QString averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

// Sends one frame (null: the end) and writes every packet the encoder gives.
bool encode(export_video_context *c, AVFrame *frame)
{
    if (avcodec_send_frame(c->codec, frame) < 0)
        return false;
    for (;;) {
        const int got = avcodec_receive_packet(c->codec, c->packet);
        // Neither code is a failure. EAGAIN means the encoder wants another frame before it gives
        // more, so a call may well write no packet at all; EOF ends the drain that a null frame
        // started.
        if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
            return true;
        if (got < 0)
            return false;
        // The encoder counts in 1/25 s, but the muxer may pick a finer time base when the header
        // is written. With a stream base of 1/12800, frame 3 becomes 3 × 512 = 1536; without the
        // rescale the video would play far too fast.
        av_packet_rescale_ts(c->packet, c->codec->time_base, c->stream->time_base);
        c->packet->stream_index = c->stream->index;
        const int written = av_interleaved_write_frame(c->format, c->packet);
        av_packet_unref(c->packet);
        if (written < 0)
            return false;
    }
}

struct InputCloser
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
using Input = std::unique_ptr<AVFormatContext, InputCloser>;

// Unlike an input, an output has its file opened separately by openMp4, so it must be closed
// separately too. pb is still null when the output is dropped before that.
struct OutputCloser
{
    void operator()(AVFormatContext *context) const
    {
        if (context->pb)
            avio_closep(&context->pb);
        avformat_free_context(context);
    }
};
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

// An MP4 output, not yet open.
Output newMp4(const QByteArray &name)
{
    AVFormatContext *context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "mp4", name.constData()) < 0)
        return Output();
    return Output(context);
}

// Opens an output's file once its streams are set and writes the header.
bool openMp4(AVFormatContext *output, const QByteArray &name, const QString &outputFile, QString &error)
{
    // The header describes the streams, so each one must have been added and its parameters filled
    // in before this runs. Writing it may also change their time bases, which is why packets are
    // rescaled afterwards.
    const int result = avio_open(&output->pb, name.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        error = QStringLiteral("cannot write %1: %2").arg(outputFile, averror(result));
        return false;
    }
    return avformat_write_header(output, nullptr) >= 0;
}

Input openInput(const QString &path)
{
    AVFormatContext *context = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // On failure avformat_open_input frees the context itself, so there is nothing to close here.
    // From the next step on, the Input owns it and closes it on an early return.
    if (avformat_open_input(&context, name.constData(), nullptr, nullptr) < 0)
        return Input();
    Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0)
        return Input();
    return input;
}

// Builds the context in a unique_ptr, so each early return frees whatever exists by then, and
// hands it to the caller only after the header is written. Every failing step has its own negative
// code, and *context stays null for all of them.
int startVideo(export_video_context **context, int width, int height, qint64 bitRate, const QString &outputFile,
               QString &error)
{
    *context = nullptr;
    constexpr int kFramesPerSecond = pic2video::kFramesPerSecond;
    // libx264 is asked for by name, so another H.264 encoder is not picked up. The H264 test
    // further down is therefore true just for libx264, whose private options it sets.
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    if (!codec)
        codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!codec) {
        error = QStringLiteral("no video encoder");
        return -3;
    }
    auto c = std::make_unique<export_video_context>();
    c->width = width;
    c->height = height;
    const QByteArray name = QFile::encodeName(outputFile);
    if (avformat_alloc_output_context2(&c->format, nullptr, "mp4", name.constData()) < 0 || !c->format) {
        error = QStringLiteral("no MP4 muxer");
        return -4;
    }
    c->stream = avformat_new_stream(c->format, nullptr);
    c->codec = avcodec_alloc_context3(codec);
    c->frame = av_frame_alloc();
    c->packet = av_packet_alloc();
    if (!c->stream || !c->codec || !c->frame || !c->packet) {
        error = QStringLiteral("out of memory");
        return -5;
    }
    c->codec->width = width;
    c->codec->height = height;
    c->codec->time_base = AVRational{1, kFramesPerSecond};
    c->codec->framerate = AVRational{kFramesPerSecond, 1};
    c->codec->pix_fmt = AV_PIX_FMT_YUV420P;
    // A keyframe at least every 50 frames, that is every two seconds, which bounds how far a
    // player must decode when seeking.
    c->codec->gop_size = kFramesPerSecond * 2;
    c->codec->bit_rate = bitRate;
    // MP4 keeps the codec's parameter sets in its header instead of in the packets. The flag has
    // an effect only if set before the encoder is opened.
    if (c->format->oformat->flags & AVFMT_GLOBALHEADER)
        c->codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (codec->id == AV_CODEC_ID_H264) {
        av_opt_set(c->codec->priv_data, "preset", "veryfast", 0);
        c->codec->profile = FF_PROFILE_H264_HIGH;
    }
    int result = avcodec_open2(c->codec, codec, nullptr);
    if (result < 0) {
        error = QStringLiteral("encoder: ") + averror(result);
        return -6;
    }
    // Must follow avcodec_open2, since opening the encoder is what produces the extradata the MP4
    // header needs.
    if (avcodec_parameters_from_context(c->stream->codecpar, c->codec) < 0)
        return -7;
    c->stream->time_base = c->codec->time_base;
    c->stream->avg_frame_rate = c->codec->framerate;
    c->frame->format = c->codec->pix_fmt;
    c->frame->width = width;
    c->frame->height = height;
    // Allocates the planes from the format and size set just above, so those three fields have to
    // come first.
    if (av_frame_get_buffer(c->frame, 0) < 0)
        return -8;
    result = avio_open(&c->format->pb, name.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        error = QStringLiteral("cannot write %1: %2").arg(outputFile, averror(result));
        return -9;
    }
    result = avformat_write_header(c->format, nullptr);
    if (result < 0) {
        error = QStringLiteral("header: ") + averror(result);
        return -10;
    }
    c->headerWritten = true;
    *context = c.release();
    return 0;
}

// Scales the picture to the video's size, converts it to YUV and encodes it as the next 1/25 s.
// The whole picture is stretched to width × height; keeping its ratio is up to the caller.
bool updateVideo(export_video_context *c, const QImage &frame)
{
    if (!c || frame.isNull())
        return false;
    // Both 32-bit formats are accepted as they are because their bytes lie in memory as B, G, R, A
    // on a little-endian machine, which matches the BGRA the scaler is told to read. Other formats
    // are converted first.
    QImage rgb = frame.format() == QImage::Format_RGB32 || frame.format() == QImage::Format_ARGB32
                     ? frame
                     : frame.convertToFormat(QImage::Format_RGB32);
    // Reuses the scaler while the source size stays the same and replaces it when a picture of
    // another size arrives.
    c->scaler = sws_getCachedContext(c->scaler, rgb.width(), rgb.height(), AV_PIX_FMT_BGRA, c->width, c->height,
                                     AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    // The encoder may still hold a reference to the previous picture. This gives the frame a
    // buffer of its own if so; scaling into the shared one would alter a picture still waiting to
    // be encoded.
    if (!c->scaler || av_frame_make_writable(c->frame) < 0)
        return false;
    const uint8_t *source[1] = {rgb.constBits()};
    const int stride[1] = {int(rgb.bytesPerLine())};
    sws_scale(c->scaler, source, stride, 0, rgb.height(), c->frame->data, c->frame->linesize);
    c->frame->pts = c->nextPts++;
    return encode(c, c->frame);
}

// Shows the last picture for longer without converting it again: only the timestamp moves on.
// After one updateVideo, a count of 24 fills timestamps 1 to 24, one second in total. It needs an
// earlier updateVideo, and a count of zero succeeds without doing anything.
bool repeatVideo(export_video_context *c, int count)
{
    if (!c || c->nextPts == 0)
        return false;
    // The encoder holds its own reference to the pictures it was sent; the
    // frame is not written to, so it goes out again as it is.
    for (int i = 0; i < count; ++i) {
        c->frame->pts = c->nextPts++;
        if (!encode(c, c->frame))
            return false;
    }
    return true;
}

bool stopVideo(export_video_context *c)
{
    if (!c)
        return false;
    // Takes ownership before anything can fail, so the context is gone after this call whatever it
    // returns, and the caller must not use the pointer again.
    std::unique_ptr<export_video_context> owned(c);
    // The null frame makes the encoder give out the frames it has held back; the trailer must come
    // after them.
    bool ok = encode(c, nullptr);
    // The trailer is written even when the drain failed, since it stands to the left of the &&;
    // the result still reports either failure.
    if (c->headerWritten)
        ok = av_write_trailer(c->format) >= 0 && ok;
    return ok;
}

// Reads the samples in blocks, encodes each block and appends the bytes to the MP3 file, then
// flushes what LAME still buffers. LAME's settings have to be made before lame_init_params, which
// checks and applies them.
bool pcmToMP3(const QString &pcmFile, const QString &mp3File, int sampleRate, int channels, QString &error)
{
    if (sampleRate < 8000 || sampleRate > 192000 || (channels != 1 && channels != 2)) {
        error = QStringLiteral("unsupported sample rate or channel count");
        return false;
    }
    QFile in(pcmFile);
    // Requires at least one whole frame: 2 bytes for mono, 4 for stereo. An empty file is refused
    // here, before the output file is created or truncated.
    if (!in.open(QIODevice::ReadOnly) || in.size() < qint64(2 * channels)) {
        error = QStringLiteral("no sound in %1").arg(pcmFile);
        return false;
    }
    QFile out(mp3File);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("cannot write %1").arg(mp3File);
        return false;
    }
    lame_t lame = lame_init();
    if (!lame)
        return false;
    std::unique_ptr<lame_global_flags, int (*)(lame_t)> closer(lame, lame_close);
    lame_set_in_samplerate(lame, sampleRate);
    lame_set_num_channels(lame, channels);
    lame_set_mode(lame, channels == 1 ? MONO : JOINT_STEREO);
    lame_set_quality(lame, 5);
    if (lame_init_params(lame) < 0)
        return false;

    constexpr int kFramesPerRead = 8192;
    const int frameBytes = 2 * channels;
    std::vector<short> pcm(size_t(kFramesPerRead) * channels);
    // LAME's worst case: 1.25 × samples + 7200 bytes.
    std::vector<unsigned char> mp3(size_t(kFramesPerRead) * 5 / 4 + 7200);
    for (;;) {
        const qint64 got = in.read(reinterpret_cast<char *>(pcm.data()), qint64(pcm.size() * sizeof(short)));
        if (got < 0)
            return false;
        // One frame is a sample for each channel. A stereo read of 10 bytes gives 10 / 4 = 2
        // frames, and the 2 bytes left over are not encoded.
        const int frames = int(got / frameBytes);
        if (frames == 0)
            break;
        // The interleaved call expects left and right samples in turn, so mono goes through the
        // two-buffer call with the same samples given for both sides.
        const int bytes = channels == 2
                              ? lame_encode_buffer_interleaved(lame, pcm.data(), frames, mp3.data(), int(mp3.size()))
                              : lame_encode_buffer(lame, pcm.data(), pcm.data(), frames, mp3.data(), int(mp3.size()));
        if (bytes < 0 || out.write(reinterpret_cast<const char *>(mp3.data()), bytes) != bytes)
            return false;
        if (got % frameBytes != 0)
            break; // the file's last, partial frame
    }
    // LAME keeps samples back between calls; without the flush the end of the sound would be
    // missing. It wants at least 7200 bytes of room, which the buffer has.
    const int bytes = lame_encode_flush(lame, mp3.data(), int(mp3.size()));
    if (bytes < 0 || out.write(reinterpret_cast<const char *>(mp3.data()), bytes) != bytes)
        return false;
    return out.flush();
}

// Merges the packets of two files into one MP4 without decoding. One packet is held ready from
// each input, the earlier of the two is written, and its place is refilled from the same input. In
// all the paired arrays index 0 is the video and 1 the sound.
bool addMusic(const QString &videoFile, const QString &musicFile, const QString &outputFile, QString &error)
{
    Input video = openInput(videoFile);
    Input music = openInput(musicFile);
    if (!video || !music) {
        error = QStringLiteral("cannot read the video or the sound");
        return false;
    }
    const int videoIndex = av_find_best_stream(video.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int musicIndex = av_find_best_stream(music.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0 || musicIndex < 0) {
        error = QStringLiteral("no video or no sound stream");
        return false;
    }
    const QByteArray name = QFile::encodeName(outputFile);
    const Output owned = newMp4(name);
    AVFormatContext *output = owned.get();
    if (!output)
        return false;

    AVFormatContext *inputs[2] = {video.get(), music.get()};
    const int indexes[2] = {videoIndex, musicIndex};
    AVStream *streams[2] = {};
    for (int i = 0; i < 2; ++i) {
        streams[i] = avformat_new_stream(output, nullptr);
        if (!streams[i] || avcodec_parameters_copy(streams[i]->codecpar, inputs[i]->streams[indexes[i]]->codecpar) < 0)
            return false;
        // The tag copied along belongs to the source container and may not be valid in MP4; zero
        // lets the muxer choose its own.
        streams[i]->codecpar->codec_tag = 0;
        streams[i]->time_base = inputs[i]->streams[indexes[i]]->time_base;
    }
    if (!openMp4(output, name, outputFile, error))
        return false;

    // The sound is cut at the video's end; packets go out in time order.
    const AVStream *videoStream = video->streams[videoIndex];
    // In the video stream's own time base. When the container gives no duration it is -1, and the
    // sound is then not cut.
    const qint64 videoEnd = videoStream->duration > 0 ? videoStream->duration : -1;
    bool done[2] = {false, false};
    qint64 lastDts[2] = {AV_NOPTS_VALUE, AV_NOPTS_VALUE};
    bool ok = true;
    std::vector<AVPacket *> pending(2, nullptr);
    // The next packet of input i that belongs to the chosen stream, or null once that input has
    // ended. Packets of other streams are freed on the way, such as those of a cover picture. The
    // caller owns the packet returned.
    auto readNext = [&](int i) -> AVPacket * {
        while (!done[i]) {
            AVPacket *p = av_packet_alloc();
            if (!p || av_read_frame(inputs[i], p) < 0) {
                av_packet_free(&p);
                done[i] = true;
                break;
            }
            if (p->stream_index == indexes[i])
                return p;
            av_packet_free(&p);
        }
        return nullptr;
    };
    pending[0] = readNext(0);
    pending[1] = readNext(1);
    while (ok && (pending[0] || pending[1])) {
        int i = pending[0] ? 0 : 1;
        if (pending[0] && pending[1]) {
            const AVRational a = inputs[0]->streams[indexes[0]]->time_base;
            const AVRational b = inputs[1]->streams[indexes[1]]->time_base;
            // The two streams count time in different units, so the comparison takes both time
            // bases. On a tie the video packet goes first.
            i = av_compare_ts(pending[1]->dts, b, pending[0]->dts, a) < 0 ? 1 : 0;
        }
        AVPacket *p = pending[i];
        // Refilled before p is dealt with, so at the cut below both p and the packet read after it
        // have to be freed.
        pending[i] = readNext(i);
        const AVRational from = inputs[i]->streams[indexes[i]]->time_base;
        // A sound packet that starts at or after the video's end is dropped, and with it the rest
        // of the sound. For a 2 s video a packet starting at 1.99 s is still written whole, one at
        // 2.00 s is not.
        if (i == 1 && videoEnd >= 0
            && av_compare_ts(p->pts, from, videoEnd, videoStream->time_base) >= 0) {
            av_packet_free(&p);
            // Keeps readNext from reading the sound again; the loop then goes on with the
            // remaining video packets alone.
            done[1] = true;
            av_packet_free(&pending[1]);
            continue;
        }
        av_packet_rescale_ts(p, from, streams[i]->time_base);
        // The muxer refuses timestamps that do not increase within a stream, and rounding in the
        // rescale can make two equal. If the last dts was 100 and this one is 100 too, it becomes
        // 101, and the next step raises pts to match when it would fall below.
        if (lastDts[i] != AV_NOPTS_VALUE && p->dts != AV_NOPTS_VALUE && p->dts <= lastDts[i])
            p->dts = lastDts[i] + 1;
        if (p->pts != AV_NOPTS_VALUE && p->dts != AV_NOPTS_VALUE && p->pts < p->dts)
            p->pts = p->dts;
        lastDts[i] = p->dts;
        p->stream_index = streams[i]->index;
        p->pos = -1;
        // The muxer takes over the packet's data here, even on failure, so the free that follows
        // releases just the emptied packet.
        ok = av_interleaved_write_frame(output, p) >= 0;
        av_packet_free(&p);
    }
    av_packet_free(&pending[0]);
    av_packet_free(&pending[1]);
    ok = av_write_trailer(output) >= 0 && ok;
    if (!ok)
        error = QStringLiteral("joining the sound failed");
    return ok;
}


struct CodecCloser
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
using Codec = std::unique_ptr<AVCodecContext, CodecCloser>;

// The decoder of a file's best sound stream; its index in `stream`.
Codec openSoundDecoder(AVFormatContext *input, int &stream, QString &error)
{
    const AVCodec *decoder = nullptr;
    // Also selects the decoder that fits the stream. On failure `stream` receives a negative error
    // code, so it is an index only when a decoder is returned.
    stream = av_find_best_stream(input, AVMEDIA_TYPE_AUDIO, -1, -1, &decoder, 0);
    if (stream < 0 || !decoder) {
        error = QStringLiteral("no sound stream");
        return Codec();
    }
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), input->streams[stream]->codecpar) < 0
        || avcodec_open2(codec.get(), decoder, nullptr) < 0 || codec->sample_rate <= 0
        || codec->ch_layout.nb_channels <= 0) {
        error = QStringLiteral("the sound cannot be decoded");
        return Codec();
    }
    return codec;
}

// Opens the file and its sound decoder, then lets both go again. No packet is decoded, so damage
// further into the sound does not show here.
bool hasSound(const QString &musicFile, QString &error)
{
    Input music = openInput(musicFile);
    if (!music) {
        error = QStringLiteral("cannot read %1").arg(musicFile);
        return false;
    }
    int stream = -1;
    return bool(openSoundDecoder(music.get(), stream, error));
}

// The rate of the sound written: the source's when AAC has it, else 44.1 kHz.
int aacRate(int rate)
{
    static const int kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000};
    for (int r : kRates)
        if (r == rate)
            return rate;
    return 44100;
}

// The sound of a music file decoded, resampled to the encoder's format and
// encoded to AAC, as far as a number of samples.
class AacTrack
{
public:
    ~AacTrack()
    {
        av_audio_fifo_free(m_fifo);
        swr_free(&m_resampler);
        av_frame_free(&m_decoded);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        av_packet_free(&m_read);
    }

    // Adds the AAC stream to `output` and prepares the whole chain, without writing anything. It
    // has to run before openMp4, because the header must list this stream.
    bool open(const QString &musicFile, AVFormatContext *output, double seconds, QString &error)
    {
        m_input = openInput(musicFile);
        if (!m_input) {
            error = QStringLiteral("cannot read %1").arg(musicFile);
            return false;
        }
        m_decoder = openSoundDecoder(m_input.get(), m_inputStream, error);
        if (!m_decoder)
            return false;
        const AVCodec *aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!aac) {
            error = QStringLiteral("no AAC encoder");
            return false;
        }
        m_encoder.reset(avcodec_alloc_context3(aac));
        m_stream = avformat_new_stream(output, nullptr);
        m_decoded = av_frame_alloc();
        m_frame = av_frame_alloc();
        m_packet = av_packet_alloc();
        m_read = av_packet_alloc();
        if (!m_encoder || !m_stream || !m_decoded || !m_frame || !m_packet || !m_read)
            return false;
        m_encoder->sample_fmt = AV_SAMPLE_FMT_FLTP;
        m_encoder->sample_rate = aacRate(m_decoder->sample_rate);
        // Mono stays mono; anything with two or more channels is mixed to stereo by the resampler.
        av_channel_layout_default(&m_encoder->ch_layout, m_decoder->ch_layout.nb_channels >= 2 ? 2 : 1);
        m_encoder->bit_rate = 128000;
        // One tick is one sample, so sample counts serve directly as timestamps for the encoder.
        m_encoder->time_base = AVRational{1, m_encoder->sample_rate};
        if (output->oformat->flags & AVFMT_GLOBALHEADER)
            m_encoder->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(m_encoder.get(), aac, nullptr) < 0
            || avcodec_parameters_from_context(m_stream->codecpar, m_encoder.get()) < 0) {
            error = QStringLiteral("the AAC encoder does not open");
            return false;
        }
        m_stream->time_base = m_encoder->time_base;
        if (swr_alloc_set_opts2(&m_resampler, &m_encoder->ch_layout, m_encoder->sample_fmt, m_encoder->sample_rate,
                                &m_decoder->ch_layout, m_decoder->sample_fmt, m_decoder->sample_rate, 0, nullptr)
                < 0
            || swr_init(m_resampler) < 0) {
            error = QStringLiteral("the sound cannot be resampled");
            return false;
        }
        m_fifo = av_audio_fifo_alloc(m_encoder->sample_fmt, m_encoder->ch_layout.nb_channels, 4096);
        m_frameSize = m_encoder->frame_size > 0 ? m_encoder->frame_size : 1024;
        // The cut in samples, rounded to the nearest: 2.5 s at 44100 Hz gives 110250.
        m_limit = qint64(seconds * m_encoder->sample_rate + 0.5);
        return m_fifo != nullptr;
    }

    AVStream *stream() const { return m_stream; }
    bool done() const { return m_flushed; }
    // The time of the next sound packet, in the stream's time base.
    qint64 nextTime() const { return m_written; }

    // Writes sound until `until` (in the stream's time base) has been passed
    // or the sound ends; the encoder is flushed once the end is reached.
    bool writeUntil(AVFormatContext *output, qint64 until)
    {
        // m_written moves on only when the encoder gives a packet, so several frames may go in
        // before the time is passed. Once flushed, the call returns at once, which is how a sound
        // shorter than the video ends.
        while (!m_flushed && m_written <= until) {
            if (!fill())
                return false;
            const qint64 left = m_limit - m_sent;
            // The smallest of what is queued, one encoder frame, and what remains before the cut.
            // With a limit of 110250 and frames of 1024, 107 full frames make 109568 samples and
            // the last one takes the remaining 682.
            int take = int(qMin<qint64>(qMin<qint64>(av_audio_fifo_size(m_fifo), m_frameSize), left));
            if (take < m_frameSize && !m_inputEnded && left > take)
                continue; // more samples are coming
            if (take > 0) {
                // Drops the previous buffer and gets a new one below, since the encoder may still
                // refer to the old samples.
                av_frame_unref(m_frame);
                m_frame->nb_samples = take;
                m_frame->format = m_encoder->sample_fmt;
                m_frame->sample_rate = m_encoder->sample_rate;
                if (av_channel_layout_copy(&m_frame->ch_layout, &m_encoder->ch_layout) < 0
                    || av_frame_get_buffer(m_frame, 0) < 0
                    || av_audio_fifo_read(m_fifo, reinterpret_cast<void **>(m_frame->data), take) != take)
                    return false;
                m_frame->pts = m_sent;
                m_sent += take;
                if (!encode(output, m_frame))
                    return false;
            }
            // Ends the track at the cut or when the source has run dry with an empty queue,
            // whichever comes first. m_flushed then keeps the encoder from being sent a frame
            // after its end.
            if (m_sent >= m_limit || (m_inputEnded && av_audio_fifo_size(m_fifo) == 0)) {
                if (!encode(output, nullptr))
                    return false;
                m_flushed = true;
            }
        }
        return true;
    }

private:
    // Decodes until the queue holds a frame's samples or the input ends.
    bool fill()
    {
        while (!m_inputEnded && av_audio_fifo_size(m_fifo) < m_frameSize) {
            // The decoder is asked for frames before it is fed, since one packet may yield
            // several. Only EAGAIN leads on to reading another packet.
            const int got = avcodec_receive_frame(m_decoder.get(), m_decoded);
            if (got == 0) {
                if (!queue(m_decoded))
                    return false;
                continue;
            }
            if (got == AVERROR_EOF) {
                // The resampler holds back some samples when it changes the rate; they have to
                // reach the queue before m_inputEnded is set, or the last moments would be lost.
                if (!queue(nullptr))
                    return false;
                m_inputEnded = true;
                break;
            }
            if (got != AVERROR(EAGAIN))
                return false;
            if (m_decoderFed) {
                // A drained decoder that still asks for input has nothing more.
                if (!queue(nullptr))
                    return false;
                m_inputEnded = true;
                break;
            }
            const int read = av_read_frame(m_input.get(), m_read);
            if (read < 0) {
                // The null packet tells the decoder that no more input follows. The loop goes
                // round again to collect the frames it still holds until it answers EOF.
                avcodec_send_packet(m_decoder.get(), nullptr);
                m_decoderFed = true;
                continue;
            }
            if (m_read->stream_index == m_inputStream) {
                const int sent = avcodec_send_packet(m_decoder.get(), m_read);
                // A damaged packet is skipped, as players do.
                if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
                    av_packet_unref(m_read);
                    return false;
                }
            }
            av_packet_unref(m_read);
        }
        return true;
    }

    // Resamples a decoded frame (null: what the resampler still holds) into the queue.
    bool queue(const AVFrame *decoded)
    {
        const int in = decoded ? decoded->nb_samples : 0;
        // An upper bound that includes samples left over from earlier calls, so the buffer holds
        // whatever swr_convert gives. The number really produced is `converted`, and only that
        // many are queued.
        const int out = swr_get_out_samples(m_resampler, in);
        if (out < 0)
            return false;
        if (out == 0)
            return true;
        uint8_t **planes = nullptr;
        if (av_samples_alloc_array_and_samples(&planes, nullptr, m_encoder->ch_layout.nb_channels, out,
                                               m_encoder->sample_fmt, 0)
            < 0)
            return false;
        const int converted = swr_convert(m_resampler, planes, out,
                                          decoded ? const_cast<const uint8_t **>(decoded->extended_data) : nullptr, in);
        const bool ok = converted >= 0
                        && av_audio_fifo_write(m_fifo, reinterpret_cast<void **>(planes), converted) == converted;
        // The samples lie in one block that starts at planes[0]; the array of plane pointers is a
        // separate allocation and is freed after it.
        av_freep(&planes[0]);
        av_freep(&planes);
        return ok;
    }

    bool encode(AVFormatContext *output, AVFrame *frame)
    {
        if (avcodec_send_frame(m_encoder.get(), frame) < 0)
            return false;
        for (;;) {
            const int got = avcodec_receive_packet(m_encoder.get(), m_packet);
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return false;
            av_packet_rescale_ts(m_packet, m_encoder->time_base, m_stream->time_base);
            m_packet->stream_index = m_stream->index;
            // The end of this packet in the stream's time base, read before the write because the
            // muxer empties the packet. writeUntil compares it with the video's time.
            m_written = m_packet->pts + m_packet->duration;
            const int written = av_interleaved_write_frame(output, m_packet);
            av_packet_unref(m_packet);
            if (written < 0)
                return false;
        }
    }

    Input m_input;
    Codec m_decoder;
    Codec m_encoder;
    int m_inputStream = -1;
    AVStream *m_stream = nullptr;
    SwrContext *m_resampler = nullptr;
    AVAudioFifo *m_fifo = nullptr;
    AVFrame *m_decoded = nullptr;
    AVFrame *m_frame = nullptr;
    AVPacket *m_packet = nullptr;
    AVPacket *m_read = nullptr;
    int m_frameSize = 1024;
    // m_limit and m_sent count samples at the encoder's rate, whereas m_written is in the stream's
    // time base, which the muxer may change.
    qint64 m_limit = 0;
    qint64 m_sent = 0;
    qint64 m_written = 0;
    // Set once the decoder has been sent its end marker; m_inputEnded follows when its last frames
    // and the resampler's remainder are queued, and m_flushed when the encoder has been drained.
    bool m_decoderFed = false;
    bool m_inputEnded = false;
    bool m_flushed = false;
};

// The video's packets set the pace: before each one is written, the sound is encoded up to its
// time, so the two streams lie interleaved in the file. `seconds` limits the sound and leaves the
// video untouched.
bool addAacMusic(const QString &videoFile, const QString &musicFile, const QString &outputFile, double seconds,
                 QString &error)
{
    Input video = openInput(videoFile);
    if (!video) {
        error = QStringLiteral("cannot read the video");
        return false;
    }
    const int videoIndex = av_find_best_stream(video.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (videoIndex < 0) {
        error = QStringLiteral("no video stream");
        return false;
    }
    const QByteArray name = QFile::encodeName(outputFile);
    const Output owned = newMp4(name);
    AVFormatContext *output = owned.get();
    if (!output)
        return false;

    const AVStream *from = video->streams[videoIndex];
    AVStream *to = avformat_new_stream(output, nullptr);
    if (!to || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0)
        return false;
    to->codecpar->codec_tag = 0;
    to->time_base = from->time_base;
    to->avg_frame_rate = from->avg_frame_rate;
    // Declared after the output, so it is destroyed first, while the stream it points to still
    // exists.
    AacTrack sound;
    if (!sound.open(musicFile, output, seconds, error))
        return false;
    if (!openMp4(output, name, outputFile, error))
        return false;

    // Video packets as they are, the sound encoded up to each one's time.
    bool ok = true;
    AVPacket *packet = av_packet_alloc();
    while (ok && packet && av_read_frame(video.get(), packet) >= 0) {
        if (packet->stream_index == videoIndex) {
            // The time bases are read inside the loop because writing the header may have changed
            // the sound's. A dts of 512 in 1/12800 is 0.04 s, or 1764 at a sound base of 1/44100.
            // A packet without a dts asks for sound up to time 0.
            const qint64 at = av_rescale_q(packet->dts == AV_NOPTS_VALUE ? 0 : packet->dts, from->time_base,
                                           sound.stream()->time_base);
            ok = sound.writeUntil(output, at);
            av_packet_rescale_ts(packet, from->time_base, to->time_base);
            packet->stream_index = to->index;
            packet->pos = -1;
            ok = ok && av_interleaved_write_frame(output, packet) >= 0;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // After the last video packet, no time can exceed this limit, so the call runs until the sound
    // is cut or ends and the encoder is flushed.
    ok = ok && sound.writeUntil(output, std::numeric_limits<qint64>::max());
    ok = av_write_trailer(output) >= 0 && ok;
    // Keeps a more exact reason if one was already given.
    if (!ok && error.isEmpty())
        error = QStringLiteral("joining the sound failed");
    return ok;
}

} // namespace

extern "C" Q_DECL_EXPORT const Pic2VideoCodec *pic2video_codec()
{
    // Built on the first call and kept for the life of the process, so the log level is set once
    // and each caller gets the same table.
    static const Pic2VideoCodec codec = [] {
        // The codecs' statistics stay out of the program's output; failures are ours to report.
        av_log_set_level(AV_LOG_ERROR);
        // Filled by position, so the order must follow the fields of Pic2VideoCodec; a new
        // function goes in at the same place in both.
        return Pic2VideoCodec{startVideo, updateVideo, stopVideo, pcmToMP3, addMusic, repeatVideo, hasSound, addAacMusic};
    }();
    return &codec;
}
