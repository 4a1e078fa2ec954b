/*
 * Builds a mask of the people in a picture in two stages: detect() finds faces and upper bodies
 * with OpenCV's Haar cascades, and segment() turns those boxes into GrabCut labels and separates
 * people from background by colour. Each stage shrinks the picture to its own working size, so
 * seeds pass between them in picture pixels. The cascades are the one state shared between calls,
 * read at first use and guarded by a mutex that cascades() hands to its caller already locked.
 * Empty seeds, a missing cascade file or a failing GrabCut end in no mask.
 */
#include "SVPersonSegmenter.h"

#include "analysis/SVOpenCVLoops.h"

#include <QDir>
#include <QFile>

#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

struct Cascades {
    cv::CascadeClassifier face;
    cv::CascadeClassifier upperBody;
    bool loaded = false;
};

// Read once; CascadeClassifier::detectMultiScale is not safe to run on one instance from two threads, so
// detections take the lock.
Cascades &cascades(std::unique_lock<std::mutex> &lock)
{
    static std::mutex mutex;
    static Cascades shared;
    static std::once_flag once;
    // The lock is taken before the first load and handed out through the parameter, so the
    // returned reference may be used only while the caller holds it.
    lock = std::unique_lock(mutex);
    std::call_once(once, [] {
        const QString folder = SVPersonSegmenter::cascadeFolder();
        // Tried once per process: when either file fails, loaded stays false and later detections
        // answer empty seeds.
        shared.loaded =
            shared.face.load(
                QDir(folder).filePath(QStringLiteral("haarcascade_frontalface_default.xml")).toStdString()) &&
            shared.upperBody.load(QDir(folder).filePath(QStringLiteral("haarcascade_upperbody.xml")).toStdString());
    });
    return shared;
}

cv::Mat bgrMat(const QImage &picture)
{
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    // The matrix borrows rgb's pixels and needs its row length, since QImage pads rows to four
    // bytes: 101 pixels are 303 bytes in a row of 304. The conversion writes into bgr, which owns
    // its memory and can outlive rgb.
    cv::Mat wrapped(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()),
                    static_cast<std::size_t>(rgb.bytesPerLine()));
    cv::Mat bgr;
    cv::cvtColor(wrapped, bgr, cv::COLOR_RGB2BGR);
    return bgr;
}

// A picture's rectangle scaled into the working size and clipped to it.
cv::Rect scaled(const QRect &r, double scale, const cv::Size &size)
{
    // Rounding the size up keeps a tiny box from vanishing: 3 pixels at scale 0.16 become 1, not
    // 0.
    const cv::Rect rect(int(std::floor(r.x() * scale)), int(std::floor(r.y() * scale)),
                        int(std::ceil(r.width() * scale)), int(std::ceil(r.height() * scale)));
    return rect & cv::Rect(0, 0, size.width, size.height);
}

void fill(cv::Mat &mask, const cv::Rect &rect, uchar value)
{
    // Callers pass boxes that hang over the mask's edges; one wholly outside clips to an empty box
    // and is skipped.
    const cv::Rect clipped = rect & cv::Rect(0, 0, mask.cols, mask.rows);
    if (clipped.area() > 0)
        mask(clipped).setTo(value);
}

} // namespace

QString SVPersonSegmenter::cascadeFolder()
{
    for (const char *folder : {"/usr/share/opencv4/haarcascades", "/usr/share/opencv/haarcascades"}) {
        if (QFile::exists(QString::fromLatin1(folder) + QStringLiteral("/haarcascade_upperbody.xml")))
            return QString::fromLatin1(folder);
    }
    return QStringLiteral("/usr/share/opencv4/haarcascades");
}

bool SVPersonSegmenter::hasCascades()
{
    std::unique_lock<std::mutex> lock;
    return cascades(lock).loaded;
}

int SVPersonSegmenter::workingSize(SVBackgroundRemovalQuality quality)
{
    switch (quality) {
    case SVBackgroundRemovalQuality::accurate:
        return 640;
    case SVBackgroundRemovalQuality::balanced:
        return 448;
    case SVBackgroundRemovalQuality::fast:
        return 320;
    }
    return 640;
}

int SVPersonSegmenter::iterations(SVBackgroundRemovalQuality quality)
{
    switch (quality) {
    case SVBackgroundRemovalQuality::accurate:
        return 5;
    case SVBackgroundRemovalQuality::balanced:
        return 3;
    case SVBackgroundRemovalQuality::fast:
        return 2;
    }
    return 5;
}

SVPersonSegmenter::Seeds SVPersonSegmenter::detect(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // Detection at a fixed working size keeps the cascades' search time bounded for large photos.
    const double scale = std::min(1.0, 640.0 / std::max(picture.width(), picture.height()));
    cv::Mat grey;
    cv::cvtColor(bgrMat(picture), grey, cv::COLOR_BGR2GRAY);
    if (scale < 1.0)
        cv::resize(grey, grey, cv::Size(), scale, scale, cv::INTER_AREA);
    cv::equalizeHist(grey, grey);
    std::unique_lock<std::mutex> lock;
    Cascades &found = cascades(lock);
    if (!found.loaded)
        return {};
    std::vector<cv::Rect> faces;
    std::vector<cv::Rect> bodies;
    // A 1280 by 960 picture gives scale 0.5 and a grey picture of 640 by 480, so faces under 24
    // pixels and bodies under 48 are not searched for.
    const int smallest = std::max(16, std::min(grey.cols, grey.rows) / 20);
    found.face.detectMultiScale(grey, faces, 1.1, 5, 0, cv::Size(smallest, smallest));
    found.upperBody.detectMultiScale(grey, bodies, 1.1, 4, 0, cv::Size(smallest * 2, smallest * 2));
    // The boxes are in local vectors now, so another thread may detect while they are scaled back.
    lock.unlock();
    Seeds seeds;
    const auto back = [scale](const cv::Rect &r) {
        return QRect(int(r.x / scale), int(r.y / scale), int(r.width / scale), int(r.height / scale));
    };
    for (const cv::Rect &r : faces)
        seeds.faces.push_back(back(r));
    for (const cv::Rect &r : bodies)
        seeds.upperBodies.push_back(back(r));
    return seeds;
}

std::optional<QImage> SVPersonSegmenter::segment(const QImage &picture, SVBackgroundRemovalQuality quality)
{
    return segment(picture, detect(picture), quality);
}

std::optional<QImage> SVPersonSegmenter::segment(const QImage &picture, const Seeds &seeds,
                                                 SVBackgroundRemovalQuality quality)
{
    if (picture.isNull() || seeds.empty())
        return std::nullopt;
    const double scale = std::min(1.0, double(workingSize(quality)) / std::max(picture.width(), picture.height()));
    cv::Mat image = bgrMat(picture);
    if (scale < 1.0)
        cv::resize(image, image, cv::Size(), scale, scale, cv::INTER_AREA);
    const cv::Size size = image.size();

    // Everything starts as probable background; where a person is expected it is probable foreground,
    // and the face and the chest below it are taken as certain, which GrabCut never relabels.
    cv::Mat mask(size, CV_8UC1, cv::Scalar(cv::GC_PR_BGD));
    for (const QRect &r : seeds.upperBodies)
        fill(mask, scaled(r, scale, size), cv::GC_PR_FGD);
    // For a face of 40 by 40 at (100, 60), the first box spans x 60 to 180 from y 47 and the
    // second x 20 to 220 from y 140. Their height is the whole mask's, so here both are clipped at
    // its bottom edge.
    for (const QRect &face : seeds.faces) {
        const cv::Rect f = scaled(face, scale, size);
        fill(mask, cv::Rect(f.x - f.width, f.y - f.height / 3, f.width * 3, size.height), cv::GC_PR_FGD);
        fill(mask, cv::Rect(f.x - f.width * 2, f.y + f.height * 2, f.width * 5, size.height), cv::GC_PR_FGD);
    }
    // A second loop, so that the wide probable boxes of one face cannot overwrite the certain core
    // of its neighbour. The face above gives a core of x 110 to 130, y 70 to 90.
    for (const QRect &face : seeds.faces) {
        const cv::Rect f = scaled(face, scale, size);
        fill(mask, cv::Rect(f.x + f.width / 4, f.y + f.height / 4, f.width / 2, f.height / 2), cv::GC_FGD);
        fill(mask, cv::Rect(f.x + f.width / 3, f.y + f.height, f.width / 3, f.height), cv::GC_FGD);
    }
    for (const QRect &r : seeds.upperBodies) {
        const cv::Rect b = scaled(r, scale, size);
        fill(mask, cv::Rect(b.x + b.width * 2 / 5, b.y + b.height / 2, b.width / 5, b.height / 2), cv::GC_FGD);
    }
    // GrabCut needs background samples: the top corners above and beside every seed are certain
    // background when nothing was seeded there.
    const int margin = std::max(2, std::min(size.width, size.height) / 50);
    for (const cv::Rect &edge : {cv::Rect(0, 0, size.width, margin), cv::Rect(0, 0, margin, size.height),
                                 cv::Rect(size.width - margin, 0, margin, size.height)}) {
        // The strip is a view into mask, so setTo() writes through to it, and seeds that reach the
        // edge keep their labels. The bottom edge has no strip, as the areas below faces run into
        // it.
        cv::Mat strip = mask(edge);
        strip.setTo(cv::GC_BGD, strip == cv::GC_PR_BGD);
    }
    // Seeds can cover the whole working picture, as in a close portrait, and GrabCut cannot model
    // a background without samples.
    if (cv::countNonZero(mask == cv::GC_BGD) + cv::countNonZero(mask == cv::GC_PR_BGD) == 0)
        return std::nullopt;

    try {
        cv::Mat background;
        cv::Mat foreground;
        // In this mode the rectangle is ignored and the labels in mask are rewritten in place.
        cv::grabCut(image, mask, cv::Rect(), background, foreground, iterations(quality), cv::GC_INIT_WITH_MASK);
    } catch (const cv::Exception &) {
        return std::nullopt;
    }
    cv::Mat people = (mask == cv::GC_FGD) | (mask == cv::GC_PR_FGD);
    // A small opening removes specks that the colour models leave in the background.
    cv::morphologyEx(people, people, cv::MORPH_OPEN, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(3, 3)));
    // Enlarging bilinearly leaves values between 0 and 255 along the outline.
    cv::resize(people, people, cv::Size(picture.width(), picture.height()), 0, 0, cv::INTER_LINEAR);
    QImage result(picture.width(), picture.height(), QImage::Format_Grayscale8);
    for (int y = 0; y < result.height(); ++y)
        std::copy_n(people.ptr<uchar>(y), result.width(), result.scanLine(y));
    return result;
}
