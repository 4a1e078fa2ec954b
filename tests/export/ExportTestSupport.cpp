/*
 * Inspects movies through FFmpeg's command-line tools and builds small slide shows of plain
 * colours as input for tests. The tools run as child processes that are waited for, at most a
 * minute each, so both have to be on the PATH. A failed run comes back as an empty result, not an
 * exception, and callers check for that first. The only state is on disk: decoded frames pass
 * through a temporary PNG beside the movie, and a show's pictures stay in the caller's folder.
 */
#include "ExportTestSupport.h"

#include "document/SVMacDocument.h"
#include "document/SVMediaFileRef.h"
#include "layers/SVImageObject.h"
#include "slideshow/SVSettings.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include <QColor>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QUrl>

namespace exporttest {

Probe probe(const QString &path)
{
    QProcess process;
    // Counting frames makes ffprobe decode the streams, which fills nb_read_frames and takes
    // longer than reading headers.
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                   QStringLiteral("-show_format"), QStringLiteral("-show_streams"), QStringLiteral("-of"),
                   QStringLiteral("json"), path});
    Probe result;
    // A tool that cannot start, overruns the minute or exits with an error leaves ok false and the
    // objects empty.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return result;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    result.format = root.value(QStringLiteral("format")).toObject();
    // Of several streams of one type the last wins; a type that is absent leaves its object empty.
    for (const QJsonValue &stream : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject object = stream.toObject();
        if (object.value(QStringLiteral("codec_type")).toString() == QLatin1String("video"))
            result.video = object;
        else if (object.value(QStringLiteral("codec_type")).toString() == QLatin1String("audio"))
            result.audio = object;
    }
    result.ok = true;
    return result;
}

QImage decodedFrame(const QString &path, int index)
{
    const QString out = path + QStringLiteral(".frame.png");
    QProcess process;
    // The filter counts frames from 0, so index 11 picks the twelfth. The backslash keeps FFmpeg
    // from taking the comma as the start of another filter; no shell is there to strip it.
    process.start(QStringLiteral("ffmpeg"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), path,
                   QStringLiteral("-vf"), QStringLiteral("select=eq(n\\,%1)").arg(index), QStringLiteral("-vframes"),
                   QStringLiteral("1"), out});
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    QImage image(out);
    QFile::remove(out);
    return image;
}

std::shared_ptr<SVDocument> colourShow(const QString &folder, const std::vector<QColor> &colours, double seconds,
                                       int stageWidth, int stageHeight)
{
    const auto document = SVMacDocument::create();
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    std::vector<std::shared_ptr<SVImageObject>> images;
    for (size_t i = 0; i < colours.size(); ++i) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setTransitionObject(SVModelObject::make<SVTransitionObject>(SVTransitionType::cut, 0.0));
        slide->setDuration(seconds);
        slides.push_back(slide);
    }
    document->setSlideObjects(slides);
    document->settings()->setWidth(stageWidth);
    document->settings()->setHeight(stageHeight);
    document->attachModelAfterReading();
    for (size_t i = 0; i < colours.size(); ++i) {
        const QString path = QDir(folder).filePath(QStringLiteral("colour%1.png").arg(i));
        // One colour survives scaling, so an eighth of the stage will do: 1920 × 1080 gives 240 ×
        // 135. Stage sides under 8 would round down to an empty picture.
        QImage picture(stageWidth / 8, stageHeight / 8, QImage::Format_RGB32);
        picture.fill(colours[i]);
        picture.save(path, "PNG");
        auto image = SVModelObject::make<SVImageObject>(nullptr, nullptr);
        SVMediaObject::MediaValues values = image->mediaValues();
        values.workingFileRef = SVMediaFileRef::make(QUrl::fromLocalFile(path));
        values.lifetime = 1;
        image->setMediaValues(values);
        slides[i]->insertObjectInVisualObjects(image, 0);
    }
    return document;
}

// The tolerance is inclusive and alpha is ignored: at 6, a red of 200 matches 206 but not 207.
bool near(const QColor &a, const QColor &b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

} // namespace exporttest
