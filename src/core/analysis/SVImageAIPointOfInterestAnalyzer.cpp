/*
 * Finds the point of a picture that framing should aim at. A reduced copy goes through up to three
 * detectors, whose items are rectangles in unit coordinates with the origin at the lower left.
 * Items centred outside the safe area are dropped, the rest are ranked by weighted confidence, and
 * the first one gives the point and the target type. analyze runs this whole path on its arguments
 * alone, so it can work on a shared queue, while store writes the outcome into the object, on the
 * main queue in the asynchronous case. The getters start a blocking analysis when no point is
 * stored.
 */
#include "SVImageAIPointOfInterestAnalyzer.h"
#include "SVOpenCVLoops.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/HVLogger.h"
#include "platform/foundation/LogCategories.h"
#include "platform/foundation/SharedQueues.h"
#include "platform/foundation/ThreadHandOver.h"

#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/saliency.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace SVImageAI {

namespace {

const QString prefix = QStringLiteral("PointOfInterestAnalyzer.process(forceAll:)");

// The analyses work on a copy whose longer side is at most this long: faces and salient regions that
// matter for framing are large, and a full-size photo would cost seconds per face pass.
constexpr int workingSide = 1024;
// Attention heat maps have this many cells a side.
constexpr int heatMapSide = 64;
// Objects smaller than this share of the picture are noise for framing.
constexpr double smallestObjectShare = 0.01;
// Applied after sorting by area, so it is the largest regions that stay.
constexpr std::size_t mostObjects = 8;

const char *faceCascadePath = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_alt2.xml";

// A null flag means the run cannot be cancelled. Relaxed order is enough because the flag guards
// no other data; the result travels through the queue.
bool isCancelled(const std::atomic<bool> *cancelled)
{
    return cancelled && cancelled->load(std::memory_order_relaxed);
}

// A cascade per thread: detection on one classifier from several threads at once is not safe.
cv::CascadeClassifier *faceCascade()
{
    thread_local std::optional<cv::CascadeClassifier> cascade;
    // Remembers the attempt, not its success: a missing cascade file is looked for and logged once
    // per thread instead of once per picture.
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        cv::CascadeClassifier loaded;
        if (loaded.load(faceCascadePath))
            cascade = std::move(loaded);
        else
            platform::logAuthoring().error(prefix + QStringLiteral(" cannot load the face cascade ") +
                                           QString::fromLatin1(faceCascadePath));
    }
    // The classifier belongs to the calling thread and dies with it, so the pointer must not be
    // kept or passed to another thread.
    return cascade ? &*cascade : nullptr;
}

// A pixel rectangle of a picture of `size` as a unit rectangle with the origin at the lower left.
QRectF unitRect(const cv::Rect &rect, const cv::Size &size)
{
    // In a 200 × 100 picture, the pixel box at (50, 10) of 100 × 20 becomes x 0.25, y 1 − 30 / 100
    // = 0.7, width 0.5, height 0.2. The y value is the box's lower edge, so QRectF::top() of these
    // rectangles is the visually lower side.
    const double w = size.width;
    const double h = size.height;
    return {rect.x / w, 1.0 - (rect.y + rect.height) / h, rect.width / w, rect.height / h};
}

// Gives an empty matrix for a URL that is not local, an unreadable file or a decoder exception;
// analyze then goes on without items.
cv::Mat readWorkingImage(const QUrl &url, const QSizeF &imageSize)
{
    if (!url.isLocalFile())
        return {};
    // imread applies the file's orientation, as the image size does. A large photo is decoded at a half,
    // a quarter or an eighth of its size where the format allows it, which costs a fraction of the full
    // decode and still leaves at least the working size.
    const double longest = std::max(imageSize.width(), imageSize.height());
    int flags = cv::IMREAD_COLOR;
    // Tested from the strongest reduction down: a longest side of 6000 misses 8192 but reaches
    // 4096, so it is decoded at a quarter, 1500 pixels, and scaled to 1024 below. An invalid image
    // size is negative and ends in the full decode.
    if (longest >= 8.0 * workingSide)
        flags = cv::IMREAD_REDUCED_COLOR_8;
    else if (longest >= 4.0 * workingSide)
        flags = cv::IMREAD_REDUCED_COLOR_4;
    else if (longest >= 2.0 * workingSide)
        flags = cv::IMREAD_REDUCED_COLOR_2;
    const std::string path = QFile::encodeName(url.toLocalFile()).toStdString();
    cv::Mat image;
    try {
        image = cv::imread(path, flags);
    } catch (const cv::Exception &) {
        return {};
    }
    if (image.empty())
        return {};
    // Measured on the decoded pixels, since a format without reduced decoding arrives at full
    // size. Smaller pictures are not enlarged, and area interpolation averages the pixels it
    // merges, which avoids aliasing that a detector could take for structure.
    const int longer = std::max(image.cols, image.rows);
    if (longer > workingSide) {
        const double scale = double(workingSide) / longer;
        cv::Mat smaller;
        cv::resize(image, smaller, cv::Size(), scale, scale, cv::INTER_AREA);
        return smaller;
    }
    return image;
}

// Expects the 8-bit grey picture with its histogram equalised, as analyze prepares it. Without a
// cascade there are simply no faces.
std::vector<PointOfInterestAnalyzer::Item> detectFaces(const cv::Mat &gray)
{
    std::vector<PointOfInterestAnalyzer::Item> items;
    cv::CascadeClassifier *cascade = faceCascade();
    if (!cascade)
        return items;
    // A twentieth of the shorter side, but at least 16 pixels: 38 for a 1024 × 768 picture.
    // Raising it speeds up the search and loses small faces.
    const int smallest = std::max(16, std::min(gray.cols, gray.rows) / 20);
    std::vector<cv::Rect> faces;
    std::vector<int> rejectLevels;
    std::vector<double> levelWeights;
    // The last argument asks for the level weights; without it the confidence below would have
    // nothing to work from. The search window grows by 1.1 per pass, and a face needs five
    // neighbouring hits, which suppresses stray ones.
    cascade->detectMultiScale(gray, faces, rejectLevels, levelWeights, 1.1, 5, 0, cv::Size(smallest, smallest),
                              cv::Size(), true);
    for (std::size_t i = 0; i < faces.size(); ++i) {
        // The cascade's last-stage weight is not a probability; squash it into 0 … 1 so that a clear face
        // stays near 1 and a doubtful one drops.
        const double weight = i < levelWeights.size() ? levelWeights[i] : 1.0;
        // A logistic curve: weight 0 gives 0.5, 1 gives about 0.88 and 2 about 0.98.
        const float confidence = float(1.0 / (1.0 + std::exp(-2.0 * weight)));
        platform::logAuthoring().debug(prefix + QStringLiteral(" face.confidence = ") + QString::number(confidence));
        items.push_back({PointOfInterestAnalyzer::ItemType::face, confidence, unitRect(faces[i], gray.size()), {}});
    }
    return items;
}

// A saliency map as floats scaled into 0 … 1; empty when it is flat or not finite (nothing stands out).
cv::Mat normalizedMap(const cv::Mat &map)
{
    if (map.empty())
        return {};
    cv::Mat floats;
    map.convertTo(floats, CV_32F);
    // Has to follow the conversion, as it works on floats. It removes only not-a-number values;
    // infinite ones remain and are caught by the finite test on the limits.
    cv::patchNaNs(floats, 0.0);
    double lo = 0.0, hi = 0.0;
    cv::minMaxLoc(floats, &lo, &hi);
    // The range is the divisor below, so a nearly flat map would otherwise blow up rounding noise
    // into full contrast.
    if (!std::isfinite(lo) || !std::isfinite(hi) || hi - lo < 1e-6)
        return {};
    floats = (floats - lo) / (hi - lo);
    return floats;
}

// Turns fine-grained saliency into boxes: the map is split into salient and not, gaps are closed,
// and each outer contour that is large enough becomes an item.
std::vector<PointOfInterestAnalyzer::Item> detectObjects(const cv::Mat &image)
{
    std::vector<PointOfInterestAnalyzer::Item> items;
    cv::Mat raw;
    const cv::Ptr<cv::saliency::StaticSaliencyFineGrained> saliency = cv::saliency::StaticSaliencyFineGrained::create();
    if (!saliency->computeSaliency(image, raw))
        return items;
    const cv::Mat map = normalizedMap(raw);
    if (map.empty())
        return items;
    cv::Mat bytes;
    // Otsu's method picks the threshold from the histogram of an 8-bit picture, hence the scaling
    // to 0 … 255; the 0 passed as threshold is ignored.
    map.convertTo(bytes, CV_8U, 255.0);
    cv::Mat mask;
    cv::threshold(bytes, mask, 0, 255, cv::THRESH_BINARY | cv::THRESH_OTSU);
    // Closing bridges gaps of a few pixels, so that an object broken by thin dark lines gives one
    // contour rather than several that might each be too small.
    cv::morphologyEx(mask, mask, cv::MORPH_CLOSE, cv::getStructuringElement(cv::MORPH_ELLIPSE, cv::Size(9, 9)));
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(mask, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_SIMPLE);
    // In pixels of the working copy: 7864 for 1024 × 768. It is compared with the area inside the
    // contour, not with that of its box, so a long thin diagonal streak does not pass by its box
    // alone.
    const double smallest = smallestObjectShare * image.cols * image.rows;
    struct Found {
        cv::Rect rect;
        double area;
        float confidence;
    };
    std::vector<Found> found;
    for (const std::vector<cv::Point> &contour : contours) {
        const double area = cv::contourArea(contour);
        if (area < smallest)
            continue;
        const cv::Rect rect = cv::boundingRect(contour);
        // The box's mean saliency: a box that is all salient is surely an object.
        const float confidence = float(cv::mean(map(rect))[0]);
        found.push_back({rect, area, std::clamp(confidence, 0.0F, 1.0F)});
    }
    // Area only decides which regions survive the cut. The final ranking in analyze goes by
    // confidence, with this order kept among equals.
    std::stable_sort(found.begin(), found.end(), [](const Found &a, const Found &b) { return a.area > b.area; });
    if (found.size() > mostObjects)
        found.resize(mostObjects);
    for (const Found &object : found) {
        platform::logAuthoring().debug(prefix + QStringLiteral(" object.confidence = ") +
                                       QString::number(object.confidence));
        items.push_back(
            {PointOfInterestAnalyzer::ItemType::object, object.confidence, unitRect(object.rect, image.size()), {}});
    }
    return items;
}

// Yields at most one item, and none when the saliency fails or the map is flat.
std::optional<PointOfInterestAnalyzer::Item> detectAttention(const cv::Mat &image)
{
    cv::Mat raw;
    const cv::Ptr<cv::saliency::StaticSaliencySpectralResidual> saliency =
        cv::saliency::StaticSaliencySpectralResidual::create();
    if (!saliency->computeSaliency(image, raw))
        return std::nullopt;
    cv::Mat cells;
    // The cells are square in number whatever the picture's shape. That does no harm, because
    // positions are later read as fractions of the width and height.
    cv::resize(raw, cells, cv::Size(heatMapSide, heatMapSide), 0, 0, cv::INTER_AREA);
    // Spectral residual maps light up the edges of a region; a wide blur (a tenth of the map) makes the
    // hottest region, not its hottest edge, win.
    cv::GaussianBlur(cells, cells, cv::Size(0, 0), heatMapSide / 10.0);
    // Scaled after the blur, which lowers the peaks: the maximum is 1 again, as the threshold of
    // 0.5 below relies on.
    const cv::Mat map = normalizedMap(cells);
    if (map.empty())
        return std::nullopt;

    auto heatMap = std::make_shared<PointOfInterestAnalyzer::HeatMap>();
    heatMap->width = map.cols;
    heatMap->height = map.rows;
    // Stored row by row from the top of the picture, the layout hotSpot indexes.
    heatMap->values.assign(map.begin<float>(), map.end<float>());

    // The salient object of the observation: the hot region around the maximum.
    cv::Point hottest;
    cv::minMaxLoc(map, nullptr, nullptr, nullptr, &hottest);
    cv::Mat hot;
    cv::threshold(map, hot, 0.5, 255, cv::THRESH_BINARY);
    hot.convertTo(hot, CV_8U);
    cv::Mat labels;
    cv::connectedComponents(hot, labels, 8, CV_32S);
    // The hottest cell has the value 1 and is therefore above the threshold, so its label is never
    // 0, the background. Other hot regions, not touching this one even diagonally, have other
    // labels and stay out of the box.
    const int label = labels.at<int>(hottest);
    const cv::Rect region = cv::boundingRect(labels == label);
    // The mean covers the whole box, cooler corners included, so a ragged region scores lower than
    // a compact one of equal heat.
    const float confidence = float(cv::mean(map(region))[0]);
    platform::logAuthoring().debug(prefix + QStringLiteral(" attention.confidence = ") + QString::number(confidence));
    return PointOfInterestAnalyzer::Item{PointOfInterestAnalyzer::ItemType::attention, confidence,
                                         unitRect(region, map.size()), std::move(heatMap)};
}

// The image size with the file's orientation applied, without decoding pixels.
QSizeF orientedSize(const QUrl &url)
{
    if (!url.isLocalFile())
        return {};
    QImageReader reader(url.toLocalFile());
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return {};
    // The reader reports the size before the transformation. The flag is also part of the 270°
    // value, so both quarter turns swap the sides: 4000 × 3000 becomes 3000 × 4000.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        return QSizeF(size.height(), size.width());
    return QSizeF(size);
}

} // namespace

// Factors on the confidence when kinds compete: a face at 0.7 counts 0.84 and beats attention at
// 0.8, while an object reaches 0.75 at most.
float PointOfInterestAnalyzer::weight(ItemType type)
{
    switch (type) {
    case ItemType::face:
        return 1.2F;
    case ItemType::object:
        return 0.75F;
    case ItemType::attention:
        return 1.0F;
    }
    return 1.0F;
}

// The offsets are in cells, and rows count downwards, so a positive offsetY lowers the point. With
// 64 rows, a maximum in row 16 and an offset of 4 give y = 1 − 20 / 64 = 0.6875. A map with too
// few values gives the centre.
QPointF PointOfInterestAnalyzer::HeatMap::hotSpot(int offsetX, int offsetY) const
{
    if (width <= 0 || height <= 0 || values.size() < std::size_t(width) * std::size_t(height))
        return {0.5, 0.5};
    float best = -1.0F;
    int bestColumn = 0;
    int bestRow = 0;
    for (int i = 0; i < height; ++i) {
        for (int j = 0; j < width; ++j) {
            const float value = values[std::size_t(i) * std::size_t(width) + std::size_t(j)];
            // Strictly greater, so the first of equal maxima in row order wins.
            if (value > best) {
                best = value;
                bestColumn = j + offsetX;
                bestRow = i + offsetY;
            }
        }
    }
    return {double(bestColumn) / width, 1.0 - double(bestRow) / height};
}

// Takes a snapshot of the preferences on the calling thread, so one run keeps the same settings
// throughout. Unless all are forced, imageCenter runs no detector, attentionBased runs all three,
// and other strategies run faces only.
PointOfInterestAnalyzer::Options PointOfInterestAnalyzer::Options::current(bool forceAll)
{
    const Prefs::PanAndZoomStrategy strategy = prefs().panAndZoomStrategy();
    Options options;
    options.faces = forceAll || strategy != Prefs::PanAndZoomStrategy::imageCenter;
    options.objects = forceAll || strategy == Prefs::PanAndZoomStrategy::attentionBased;
    options.attention = options.objects;
    options.safeAreaMargin = prefs().safeAreaMargin();
    return options;
}

PointOfInterestAnalyzer::PointOfInterestAnalyzer(const QUrl &url) : m_url(url), m_imageSize(orientedSize(url))
{
}

// Blocks the caller for the whole analysis when no point is stored. A picture that yields no item
// leaves the point empty and is analysed anew on the next call.
std::optional<QPointF> PointOfInterestAnalyzer::pointOfInterest()
{
    if (!m_pointOfInterest)
        process(false);
    return m_pointOfInterest;
}

std::optional<PointOfInterestAnalyzer::ItemType> PointOfInterestAnalyzer::targetType()
{
    // Tests the point rather than the type: analyze sets both or neither.
    if (!m_pointOfInterest)
        process(false);
    return m_targetType;
}

void PointOfInterestAnalyzer::process(bool forceAll)
{
    store(analyze(m_url, m_imageSize, Options::current(forceAll)));
}

// A cancelled run leaves the earlier result untouched.
void PointOfInterestAnalyzer::process(const Options &options, const std::atomic<bool> *cancelled)
{
    const Result result = analyze(m_url, m_imageSize, options, cancelled);
    if (!result.cancelled)
        store(result);
}

// Replaces all the fields together, so a run that found nothing also clears an earlier point and
// type.
void PointOfInterestAnalyzer::store(const Result &result)
{
    m_detectedItems = result.detectedItems;
    m_pointOfInterest = result.pointOfInterest;
    m_targetType = result.targetType;
    m_duration = result.duration;
}

// The caller has to keep the returned handle: destroying the token sets the flag, and the
// completion is then not called. Nor is it called once the analyzer is gone.
platform::Cancellable PointOfInterestAnalyzer::processAsync(bool forceAll,
                                                            std::function<void(const Result &)> completion)
{
    struct Token final : platform::Cancellable::Handle {
        // Shared, because the token may be destroyed while the worker is still reading the flag.
        std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
        ~Token() override { cancelled->store(true); }
    };
    auto token = std::make_unique<Token>();
    const std::shared_ptr<std::atomic<bool>> cancelled = token->cancelled;
    const Options options = Options::current(forceAll);
    const std::weak_ptr<bool> alive = m_alive;
    // The worker gets its own copies of the URL, size and options, so later changes to the object
    // do not reach it. The lambda is mutable so that the completion can be moved onwards.
    platform::SharedQueues::concurrent().async([this, alive, cancelled, options, url = m_url, size = m_imageSize,
                                                completion = std::move(completion)]() mutable {
        Result result = analyze(url, size, options, cancelled.get());
        if (result.cancelled)
            return;
        platform::DispatchQueue::main().async(
            [this, alive, cancelled, result = std::move(result), completion = std::move(completion)] {
                // Tested again here, because the handle or the analyzer may have gone between the
                // end of the analysis and this block. The test protects the members only if the
                // analyzer is destroyed on the main thread.
                if (cancelled->load() || alive.expired())
                    return;
                // Stored before the completion runs, so that it can already query the object.
                store(result);
                if (completion)
                    completion(result);
            });
    });
    return platform::Cancellable(std::move(token));
}

PointOfInterestAnalyzer::Result PointOfInterestAnalyzer::analyze(const QUrl &url, const QSizeF &imageSize,
                                                                 const Options &options,
                                                                 const std::atomic<bool> *cancelled)
{
    platform::HVLogger &log = platform::logAuthoring();
    log.debug(prefix);
    QElapsedTimer clock;
    clock.start();
    Result result;
    std::vector<Item> items;
    // Every exit goes through here, so a cancelled run carries its duration too.
    const auto finish = [&] {
        result.duration = double(clock.nsecsElapsed()) / 1e9;
        log.verbose(prefix + QStringLiteral(" duration = ") + QString::number(result.duration) + QLatin1Char('\n'));
        return result;
    };

    cv::Mat image;
    // With all detectors off nothing is decoded, and the result has no point.
    if (options.faces || options.objects || options.attention)
        image = readWorkingImage(url, imageSize);
    if (!image.empty()) {
        try {
            // The flag is looked at between detectors; one that has started runs to its end.
            if (options.faces && !isCancelled(cancelled)) {
                cv::Mat gray;
                cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
                // Spreads the grey levels over the full range, which helps the cascade with dark
                // or flat pictures.
                cv::equalizeHist(gray, gray);
                std::vector<Item> faces = detectFaces(gray);
                // Only exactly two faces are treated as a couple; a group of three or more stays
                // separate.
                if (faces.size() == 2)
                    faces = mergeFacesOfCouples(std::move(faces));
                items.insert(items.end(), faces.begin(), faces.end());
            }
            if (options.objects && !isCancelled(cancelled)) {
                const std::vector<Item> objects = detectObjects(image);
                items.insert(items.end(), objects.begin(), objects.end());
            }
            if (options.attention && !isCancelled(cancelled)) {
                if (std::optional<Item> attention = detectAttention(image))
                    items.push_back(std::move(*attention));
            }
        } catch (const cv::Exception &error) {
            // An analysis that fails leaves the items found so far; the centre stands in when there are none.
            log.error(prefix + QStringLiteral(" ") + QString::fromStdString(error.what()));
        }
    }
    // Items found before the cancellation are dropped, so nobody takes a partial list for a full
    // one.
    if (isCancelled(cancelled)) {
        result.cancelled = true;
        return finish();
    }

    // Comes after the merging, so a couple is judged by its joint centre: two faces near opposite
    // edges of the safe area may count together where one alone would not.
    std::erase_if(items, [&](const Item &item) { return !isInsideSafeArea(item.rect, options.safeAreaMargin); });
    // Stable, so items that rank equal keep the order of detection: faces, objects, attention.
    std::stable_sort(items.begin(), items.end(), compareItems);
    result.detectedItems = std::move(items);
    if (!result.detectedItems.empty()) {
        result.pointOfInterest = pointOfInterest(result.detectedItems.front(), imageSize);
        result.targetType = result.detectedItems.front().type;
    }
    return finish();
}

QRectF PointOfInterestAnalyzer::safeArea()
{
    return safeArea(prefs().safeAreaMargin());
}

// A margin of 0.1 leaves 0.1 … 0.9 on both axes. From 0.5 on nothing is left, and the empty
// rectangle at the centre makes isInsideSafeArea reject every item.
QRectF PointOfInterestAnalyzer::safeArea(double margin)
{
    QRectF area(margin, margin, 1.0 - 2.0 * margin, 1.0 - 2.0 * margin);
    if (area.width() <= 0.0 || area.height() <= 0.0)
        return QRectF(0.5, 0.5, 0.0, 0.0);
    return area;
}

bool PointOfInterestAnalyzer::isInsideSafeArea(const QRectF &rect)
{
    return isInsideSafeArea(rect, prefs().safeAreaMargin());
}

// Only the centre counts; the rectangle itself may reach beyond the area. The left and top values
// belong to the area, the right and bottom ones do not.
bool PointOfInterestAnalyzer::isInsideSafeArea(const QRectF &rect, double margin)
{
    const QRectF area = safeArea(margin);
    const QPointF centre = rect.center();
    return centre.x() >= area.left() && centre.x() < area.right() && centre.y() >= area.top() &&
           centre.y() < area.bottom();
}

// Joins two faces of similar width that are close together, so that framing aims between them. For
// widths 0.10 and 0.11 the ratio is about 0.91, and the centres must be less than 0.21 × 1.3 =
// 0.273 apart across and less than the first face's height apart vertically. Otherwise both come
// back unchanged.
std::vector<PointOfInterestAnalyzer::Item> PointOfInterestAnalyzer::mergeFacesOfCouples(std::vector<Item> items)
{
    if (items.size() != 2)
        return items;
    const Item &a = items[0];
    const Item &b = items[1];
    const double ratio = a.rect.width() / b.rect.width();
    const QPointF ca = a.rect.center();
    const QPointF cb = b.rect.center();
    const bool similar = ratio >= 0.85 && ratio <= 1.15; // false for a ratio that is not a number
    if (similar && std::abs(ca.x() - cb.x()) < (a.rect.width() + b.rect.width()) * 1.3 &&
        std::abs(ca.y() - cb.y()) < a.rect.height())
        return {Item{ItemType::face, std::max(a.confidence, b.confidence), a.rect.united(b.rect), {}}};
    return items;
}

namespace {

// Not-a-number ranks as nothing, so that the order stays strict and weak.
double rankValue(double value)
{
    return std::isnan(value) ? 0.0 : value;
}

} // namespace

// Weighted confidence decides, and the face priority only breaks exact ties: a face at 0.8 counts
// 0.96 and goes before attention at 0.9. Items that are not faces have priority 0 in a tie.
bool PointOfInterestAnalyzer::compareItems(const Item &a, const Item &b)
{
    const double weightedA = rankValue(double(a.confidence) * double(weight(a.type)));
    const double weightedB = rankValue(double(b.confidence) * double(weight(b.type)));
    if (weightedA != weightedB)
        return weightedA > weightedB;
    const double priorityA = a.type == ItemType::face ? rankValue(priorityForFace(a.rect)) : 0.0;
    const double priorityB = b.type == ItemType::face ? rankValue(priorityForFace(b.rect)) : 0.0;
    return priorityA > priorityB;
}

// Area divided by the bounded distance. A face of 0.2 × 0.3 has priority 0.06 / 0.001 = 60 at a
// distance of 0.1, and 0.06 / 0.000001 = 60000 exactly on the centre.
double PointOfInterestAnalyzer::priorityForFace(const QRectF &rect)
{
    const QPointF offset = rect.center() - QPointF(0.5, 0.5);
    const double distance = std::hypot(offset.x(), offset.y());
    // Faces 0.001 or more off centre rank by area; closer ones rank higher still, up to the bound that a
    // face exactly on the centre reaches (the distance is kept from 0 so no priority is infinite).
    constexpr double nearest = 1e-6;
    const double divisor = std::max(std::min(distance, 0.001), nearest);
    const double priority = std::abs(rect.width() * rect.height()) / divisor;
    return std::isfinite(priority) ? priority : 0.0;
}

QPointF PointOfInterestAnalyzer::pointOfInterest(const Item &item, const QSizeF &imageSize)
{
    switch (item.type) {
    case ItemType::face:
        return pointOfInterest(item.rect, {0.5, 0.7});
    case ItemType::object: {
        // Unit sides are fractions of different lengths, so the picture's own ratio is multiplied
        // in to get the true shape. A box of 0.2 × 0.6 in a 3000 × 2000 picture has 0.333 × 1.5 =
        // 0.5 and counts as tall; its point lies three quarters of the way up.
        const double ratio = item.rect.width() / item.rect.height() * (imageSize.width() / imageSize.height());
        const bool tall = std::isfinite(ratio) && ratio <= 0.52;
        return pointOfInterest(item.rect, tall ? QPointF(0.5, 0.75) : QPointF(0.5, 0.5));
    }
    case ItemType::attention:
        // Aims four rows below the hottest cell, a sixteenth of the height of a 64-row map.
        return item.observation ? item.observation->hotSpot(0, 4) : QPointF(0.5, 0.5);
    }
    return {0.5, 0.5};
}

// As y grows upwards, top() is the lower edge here and a fraction above 0.5 lies in the upper
// half: a face from y 0.4 with height 0.2 and fraction 0.7 gives 0.54.
QPointF PointOfInterestAnalyzer::pointOfInterest(const QRectF &rect, const QPointF &fraction)
{
    return {rect.left() + rect.width() * fraction.x(), rect.top() + rect.height() * fraction.y()};
}

} // namespace SVImageAI
