#pragma once

#include "SVImageAIPrefs.h"

#include "platform/foundation/Cancellable.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace SVImageAI {

// Where in one image file the automatic pan and zoom should aim: faces, salient objects and the region
// that draws attention are found, items whose centre lies outside the safe area dropped, the rest ranked,
// and one point taken from the best. Points and rectangles are unit values with the origin at the
// picture's lower left and y growing upward; (0.5, 0.5) is the centre.
//
// The synchronous calls run on the calling thread; processAsync() runs the analysis on a shared concurrent
// queue and hands the result back on the main queue. The analyzer has no lock: use one from one thread.
class PointOfInterestAnalyzer {
public:
    enum class ItemType { face, object, attention };
    // Scales the confidence when items of different kinds are ranked.
    static float weight(ItemType type);

    // An attention heat map: single floats, rows from the top of the picture down.
    struct HeatMap {
        int width = 0;
        int height = 0;
        std::vector<float> values;

        // The unit point of the first largest value, moved by the offsets in cells (not clamped); the
        // centre for a map without cells.
        QPointF hotSpot(int offsetX = 0, int offsetY = 0) const;
    };

    struct Item {
        ItemType type = ItemType::face;
        float confidence = 0.0F;
        QRectF rect;
        // Attention items only: the heat map the hot spot is taken from.
        std::shared_ptr<const HeatMap> observation;
    };

    // What one processing found; a plain value that may cross threads.
    struct Result {
        QPointF pointOfInterest{0.5, 0.5};
        ItemType targetType = ItemType::attention;
        std::vector<Item> detectedItems;
        double duration = 0.0;
        bool cancelled = false;
    };

    // Which analyses run and the margin of the safe area, taken on the calling thread.
    struct Options {
        bool faces = true;
        bool objects = true;
        bool attention = true;
        double safeAreaMargin = 0.16;
        static Options current(bool forceAll);
    };

    // Reads the image's size with its orientation applied (zero when unreadable); no pixels, never fails.
    explicit PointOfInterestAnalyzer(const QUrl &url);

    const QUrl &url() const { return m_url; }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(const QSizeF &size) { m_imageSize = size; }
    // Processes first if nothing is cached; present after any processing.
    std::optional<QPointF> pointOfInterest();
    std::optional<ItemType> targetType();
    const std::vector<Item> &detectedItems() const { return m_detectedItems; }
    void setDetectedItems(std::vector<Item> items) { m_detectedItems = std::move(items); }
    std::optional<double> duration() const { return m_duration; }
    void setDuration(std::optional<double> duration) { m_duration = duration; }

    // Runs the analyses the strategy asks for (all of them with forceAll) and replaces every result.
    void process(bool forceAll = false);
    // The same with options taken earlier (on the main thread), so that it may run on another; a set flag
    // stops it between steps and then nothing is stored.
    void process(const Options &options, const std::atomic<bool> *cancelled);
    // The same off the main thread. The completion runs on the main queue after the result is stored in
    // this analyzer (if it still lives); cancelling or dropping the token stops the analysis at its next
    // step and then nothing is stored or called.
    [[nodiscard]] platform::Cancellable processAsync(bool forceAll, std::function<void(const Result &)> completion);

    // The whole analysis of a file; any thread. A set flag stops it between steps.
    static Result analyze(const QUrl &url, const QSizeF &imageSize, const Options &options,
                          const std::atomic<bool> *cancelled = nullptr);

    // The unit square inset by the margin of the shared preferences.
    static QRectF safeArea();
    static QRectF safeArea(double margin);
    // Whether the rectangle's centre lies inside: the minimum edges count, the maximum edges do not.
    static bool isInsideSafeArea(const QRectF &rect);
    static bool isInsideSafeArea(const QRectF &rect, double margin);
    // Two faces of about the same width side by side become one item covering both.
    static std::vector<Item> mergeFacesOfCouples(std::vector<Item> items);
    // True when a ranks before b. A strict weak order over any items: first by confidence times the type's
    // weight, then faces by their priority; items equal in both keep their detection order in a stable sort.
    static bool compareItems(const Item &a, const Item &b);
    // Larger and more central faces first; always finite.
    static double priorityForFace(const QRectF &rect);
    static QPointF pointOfInterest(const Item &item, const QSizeF &imageSize);
    static QPointF pointOfInterest(const QRectF &rect, const QPointF &fraction);

private:
    void store(const Result &result);

    QUrl m_url;
    QSizeF m_imageSize;
    std::optional<QPointF> m_pointOfInterest;
    std::optional<ItemType> m_targetType;
    std::vector<Item> m_detectedItems;
    std::optional<double> m_duration;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace SVImageAI
