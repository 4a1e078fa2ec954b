#include "EngineObjectFixtures.h"

#include "EngineFixtures.h"

#include "document/SVDocument.h"
#include "document/SVMediaFileRef.h"
#include "engine/SVEngineMediaObject.h"
#include "layers/SVVisualObject.h"
#include "model/SVEnvelope.h"
#include "model/SVPoint.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVDoubleLinkedListElement.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
}

namespace engineobjectfixtures {

SVTransitionObject::Values FakeEngine::cut()
{
    return transition(SVTransitionType::cut, 0.0);
}

SVTransitionObject::Values FakeEngine::transition(SVTransitionType type, double seconds)
{
    SVTransitionObject::Values values;
    values.type = type;
    values.duration = seconds;
    return values;
}

std::shared_ptr<FakeEngine> FakeEngine::make(const std::vector<double> &slideDurations,
                                             const SVTransitionObject::Values &transition)
{
    auto engine = std::make_shared<FakeEngine>();
    engine->settings.width = 1920;
    engine->settings.height = 1080;
    engine->queue = platform::DispatchQueue::create(QStringLiteral("EngineObjectFixtures.loadQueue"));
    double checkpoint = 0.0;
    for (std::size_t i = 0; i <= slideDurations.size(); ++i) {
        SVSlideObject::Values values;
        values.duration = i < slideDurations.size() ? slideDurations[i] : 0.0;
        auto slide =
            std::make_shared<SVEngineSlideObject>(values, std::nullopt, transition, SVSlideEffectValues{}, engine);
        slide->setIndex(static_cast<int>(i));
        slide->setCheckpointTime(SVTime::fromSeconds(checkpoint));
        slide->setDuration(values.duration);
        checkpoint += values.duration;
        engine->slides.push_back(slide);
    }
    return engine;
}

void FakeEngine::addCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object)
{
    current.insert(object);
}

void FakeEngine::removeCurrentMediaObject(const std::shared_ptr<SVEngineMediaObject> &object)
{
    current.erase(object);
}

void FakeEngine::frame(const std::shared_ptr<SVEngineMediaObject> &object, double seconds)
{
    systemTime = SVTime::fromSeconds(seconds);
    slideshowTime = systemTime;
    setCurrentDuckingFactor(slideshowTime);
    object->provideProcessingTime(systemTime, slideshowTime);
}

Show::Show(int count, double slideDuration, bool animated) : document(std::make_shared<SVDocument>())
{
    for (int i = 0; i < count; ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setDocument(document);
        slide->setParent(document);
        SVSlideObject::Values values = slide->values();
        values.duration = slideDuration;
        values.animated = animated;
        values.continueType = SVSlideObject::Values::ContinueType::slideDuration;
        slide->setValues(values);
        document->slideObjects().push_back(slide);
        slides.push_back(slide);
    }
    generateLinkedList(document->slideObjects());
    document->slideObjects().front()->updateCachedIndex(0);
}

std::vector<std::shared_ptr<SVTransform>> keyframes(const SVTransform::Values &start, const SVTransform::Values &finish)
{
    return {std::make_shared<SVTransform>(start), std::make_shared<SVTransform>(finish)};
}

std::shared_ptr<SVEnvelope> envelope(const std::vector<double> &coordinates)
{
    SVEnvelope::PointList points;
    for (std::size_t i = 0; i + 1 < coordinates.size(); i += 2)
        points.push_back(std::make_shared<SVPoint>(coordinates[i], coordinates[i + 1]));
    return SVModelObject::make<SVEnvelope>(points);
}

void place(const std::shared_ptr<SVVisualObject> &layer, const std::shared_ptr<SVSlideObject> &slide,
           const QString &path, int layerIndex)
{
    SVMediaObject::MediaValues values = layer->mediaValues();
    values.workingFileRef = path.isEmpty() ? nullptr : SVMediaFileRef::make(QUrl::fromLocalFile(path));
    values.lifetime = 1;
    layer->setMediaValues(values);
    slide->insertObjectInVisualObjects(layer, layerIndex);
}

namespace {

void check(int result, const char *what)
{
    if (result < 0)
        throw std::runtime_error(std::string("fixture: ") + what + " failed");
}

struct Encoder {
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    ~Encoder()
    {
        av_frame_free(&frame);
        avcodec_free_context(&codec);
    }
};

void drain(AVFormatContext *format, Encoder &encoder, AVPacket *packet, bool flush)
{
    check(avcodec_send_frame(encoder.codec, flush ? nullptr : encoder.frame), "send frame");
    while (avcodec_receive_packet(encoder.codec, packet) >= 0) {
        if (encoder.codec->codec_type == AVMEDIA_TYPE_VIDEO && packet->duration == 0)
            packet->duration = 1;
        av_packet_rescale_ts(packet, encoder.codec->time_base, encoder.stream->time_base);
        packet->stream_index = encoder.stream->index;
        check(av_interleaved_write_frame(format, packet), "write packet");
    }
}

void openEncoder(AVFormatContext *format, Encoder &encoder, AVCodecID id,
                 const std::function<void(AVCodecContext &)> &configure)
{
    const AVCodec *codec = avcodec_find_encoder(id);
    if (!codec)
        throw std::runtime_error("fixture: no encoder");
    encoder.stream = avformat_new_stream(format, nullptr);
    encoder.codec = avcodec_alloc_context3(codec);
    configure(*encoder.codec);
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        encoder.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(encoder.codec, codec, nullptr), "open encoder");
    check(avcodec_parameters_from_context(encoder.stream->codecpar, encoder.codec), "parameters");
    encoder.stream->time_base = encoder.codec->time_base;
    encoder.frame = av_frame_alloc();
}

} // namespace

void writeMovieWithTone(const QString &path, int frames)
{
    constexpr int rate = 8000;
    constexpr int samplesPerPicture = rate / 10;
    const QByteArray name = QFile::encodeName(path);
    AVFormatContext *format = nullptr;
    check(avformat_alloc_output_context2(&format, nullptr, "matroska", name.constData()), "output");
    const std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> owner(format, [](AVFormatContext *f) {
        if (f->pb)
            avio_closep(&f->pb);
        avformat_free_context(f);
    });
    Encoder video;
    openEncoder(format, video, AV_CODEC_ID_MPEG4, [](AVCodecContext &codec) {
        codec.width = 64;
        codec.height = 48;
        codec.time_base = AVRational{1, 10};
        codec.framerate = AVRational{10, 1};
        codec.pix_fmt = AV_PIX_FMT_YUV420P;
        codec.gop_size = 5;
    });
    Encoder audio;
    openEncoder(format, audio, AV_CODEC_ID_PCM_S16LE, [](AVCodecContext &codec) {
        codec.sample_rate = rate;
        codec.sample_fmt = AV_SAMPLE_FMT_S16;
        av_channel_layout_default(&codec.ch_layout, 1);
        codec.time_base = AVRational{1, rate};
    });
    check(avio_open(&format->pb, name.constData(), AVIO_FLAG_WRITE), "open file");
    check(avformat_write_header(format, nullptr), "header");
    video.frame->format = video.codec->pix_fmt;
    video.frame->width = video.codec->width;
    video.frame->height = video.codec->height;
    check(av_frame_get_buffer(video.frame, 0), "picture buffer");
    audio.frame->format = audio.codec->sample_fmt;
    audio.frame->sample_rate = rate;
    check(av_channel_layout_copy(&audio.frame->ch_layout, &audio.codec->ch_layout), "layout");
    audio.frame->nb_samples = samplesPerPicture;
    check(av_frame_get_buffer(audio.frame, 0), "sound buffer");
    AVPacket *packet = av_packet_alloc();
    for (int index = 0; index < frames; ++index) {
        check(av_frame_make_writable(video.frame), "writable");
        for (int y = 0; y < video.frame->height; ++y)
            std::fill_n(video.frame->data[0] + y * video.frame->linesize[0], video.frame->width,
                        static_cast<uint8_t>(16 + index * 8));
        for (int plane = 1; plane < 3; ++plane)
            for (int y = 0; y < video.frame->height / 2; ++y)
                std::fill_n(video.frame->data[plane] + y * video.frame->linesize[plane], video.frame->width / 2,
                            uint8_t(128));
        video.frame->pts = index;
        drain(format, video, packet, false);
        check(av_frame_make_writable(audio.frame), "writable");
        auto *samples = reinterpret_cast<int16_t *>(audio.frame->data[0]);
        for (int i = 0; i < samplesPerPicture; ++i) {
            const double t = static_cast<double>(index * samplesPerPicture + i) / rate;
            samples[i] = static_cast<int16_t>(8000.0 * std::sin(2.0 * M_PI * 440.0 * t));
        }
        audio.frame->pts = static_cast<int64_t>(index) * samplesPerPicture;
        drain(format, audio, packet, false);
    }
    drain(format, video, packet, true);
    drain(format, audio, packet, true);
    av_packet_free(&packet);
    check(av_write_trailer(format), "trailer");
}

double gainAtEnd(const std::vector<float> &block, int64_t firstFrame, size_t count)
{
    double product = 0.0;
    double energy = 0.0;
    for (size_t i = block.size() - count; i < block.size(); ++i) {
        const double tone = enginefixtures::toneSample(firstFrame + int64_t(i));
        product += block[i] * tone;
        energy += tone * tone;
    }
    return product / energy;
}

void writePicture(const QString &path, int width, int height, Qt::GlobalColor colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(colour));
    image.save(path, "PNG");
}

void writeTruncatedCopy(const QString &source, const QString &destination, qint64 bytes)
{
    QFile in(source);
    QFile out(destination);
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        out.write(in.read(bytes));
}

} // namespace engineobjectfixtures
