/*
 * Reads the Slideshow.plist of a saved package into plain values with libplist, and rewrites the
 * slide durations in it. Small typed readers check a node's type before they touch it and give an
 * empty or fallback value for a missing or differently typed one, so lookups can be nested without
 * checks in between. Both public functions parse the whole file into one tree, which a smart
 * pointer frees on every way out. The nodes taken from that tree are borrowed and must not outlive
 * it, while the values put into the result are copies.
 */
#include "PackageContents.h"

#include <QDir>
#include <QFile>
#include <memory>
#include <plist/plist.h>

namespace journey {
namespace {

using Node = plist_t;

Node item(Node dictionary, const char *key)
{
    // A null or non-dictionary node gives null, so a chain such as item(item(root, "settings"),
    // "width") passes a missing step on to the typed reader at its end.
    return dictionary && plist_get_node_type(dictionary) == PLIST_DICT ? plist_dict_get_item(dictionary, key) : nullptr;
}

QString string(Node node)
{
    if (!node || plist_get_node_type(node) != PLIST_STRING)
        return {};
    uint64_t length = 0;
    // The pointer leads into the node's own storage: it is not freed here, and the text is copied
    // before the tree goes.
    const char *text = plist_get_string_ptr(node, &length);
    return QString::fromUtf8(text, static_cast<qsizetype>(length));
}

double real(Node node)
{
    double value = 0;
    // Only a real node counts; a number stored as an integer reads as 0 here.
    if (node && plist_get_node_type(node) == PLIST_REAL)
        plist_get_real_val(node, &value);
    return value;
}

bool boolean(Node node, bool fallback)
{
    uint8_t value = fallback;
    if (node && plist_get_node_type(node) == PLIST_BOOLEAN)
        plist_get_bool_val(node, &value);
    return value != 0;
}

qint64 integer(Node node, qint64 fallback)
{
    if (!node || plist_get_node_type(node) != PLIST_UINT)
        return fallback;
    // Negative numbers come as their two's complement.
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // The cast restores the sign: 0xFFFFFFFFFFFFFF9C comes out as -100.
    return static_cast<qint64>(value);
}

QByteArray data(Node node)
{
    if (!node || plist_get_node_type(node) != PLIST_DATA)
        return {};
    char *bytes = nullptr;
    uint64_t length = 0;
    // Unlike the string pointer above, this is a buffer allocated for the caller, hence the free
    // once the bytes are copied.
    plist_get_data_val(node, &bytes, &length);
    QByteArray copy(bytes, static_cast<qsizetype>(length));
    free(bytes);
    return copy;
}

std::vector<Node> elements(Node array)
{
    std::vector<Node> nodes;
    if (!array || plist_get_node_type(array) != PLIST_ARRAY)
        return nodes;
    for (uint32_t index = 0; index < plist_array_get_size(array); ++index)
        nodes.push_back(plist_array_get_item(array, index));
    return nodes;
}

} // namespace

// Only a file that cannot be opened or whose root is no dictionary sets the error. Missing keys go
// unreported and leave fallback values.
PackageContents PackageContents::read(const QString &packagePath)
{
    PackageContents contents;
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    if (!file.open(QIODevice::ReadOnly)) {
        contents.error = QStringLiteral("no Slideshow.plist in ") + packagePath;
        return contents;
    }
    const QByteArray bytes = file.readAll();
    Node root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    // Owns the tree from here on, so the early return below frees it too; a null root is not
    // passed to plist_free.
    const std::unique_ptr<void, void (*)(Node)> owner(root, plist_free);
    if (!root || plist_get_node_type(root) != PLIST_DICT) {
        contents.error = QStringLiteral("Slideshow.plist of %1 is no property list").arg(packagePath);
        return contents;
    }
    if (Node settings = item(root, "settings")) {
        contents.settings.width = integer(item(settings, "width"), 0);
        contents.settings.height = integer(item(settings, "height"), 0);
        contents.settings.title = string(item(settings, "title"));
        contents.settings.author = string(item(settings, "author"));
        contents.settings.loops = boolean(item(settings, "loops"), false);
        for (Node guide : elements(item(settings, "customHorizontalGuides")))
            contents.settings.horizontalGuides.push_back(real(item(guide, "value")));
        for (Node guide : elements(item(settings, "customVerticalGuides")))
            contents.settings.verticalGuides.push_back(real(item(guide, "value")));
    }
    for (Node slideNode : elements(item(root, "slides"))) {
        Slide slide;
        const QString uuid = string(item(slideNode, "uuid"));
        slide.name = string(item(slideNode, "name"));
        slide.duration = real(item(slideNode, "duration"));
        const QString preview = QStringLiteral("%1/Cache/SVSlideObject-preview-%2.jpg").arg(packagePath, uuid);
        if (QFile::exists(preview))
            slide.previewPath = preview;
        for (Node layerNode : elements(item(slideNode, "visualItems"))) {
            Layer layer;
            layer.className = string(item(layerNode, "className"));
            const auto transforms = elements(item(layerNode, "transforms"));
            // front and back need at least one element. With a single transform both are the same
            // node, so the start and end zoom are equal.
            if (!transforms.empty()) {
                layer.position = QPointF(real(item(transforms.front(), "x")), real(item(transforms.front(), "y")));
                layer.startZoom = real(item(transforms.front(), "zoom"));
                layer.endZoom = real(item(transforms.back(), "zoom"));
            }
            layer.text = data(item(layerNode, "text"));
            layer.lineStyle = integer(item(layerNode, "lineStyle"), -1);
            layer.lineWidth = real(item(layerNode, "lineWidth"));
            slide.layers.push_back(std::move(layer));
        }
        slide.continueType = integer(item(slideNode, "continueType"), 0);
        for (Node songNode : elements(item(slideNode, "audioItems"))) {
            // The values are matched to Song's fields by position, so their order must follow the
            // declaration. A missing automatic flag counts as true.
            Song song{integer(item(songNode, "lifetime"), 0),
                      boolean(item(songNode, "loops"), false),
                      boolean(item(songNode, "fadeoutAutomatic"), true),
                      real(item(songNode, "fadeoutOffset")),
                      real(item(songNode, "fadeoutDuration")),
                      boolean(item(songNode, "fadeinAutomatic"), true),
                      real(item(songNode, "fadeinOffset")),
                      {}};
            for (Node marker : elements(item(songNode, "markers")))
                if (boolean(item(marker, "active"), false))
                    song.activeMarkerTimes.push_back(real(item(marker, "time")));
            slide.songs.push_back(std::move(song));
        }
        if (Node transition = item(slideNode, "transitionItem")) {
            // A transition without a type keeps the default of -100, as if there were none.
            slide.transitionType = integer(item(transition, "type"), slide.transitionType);
            slide.transitionDuration = real(item(transition, "duration"));
        }
        contents.slides.push_back(std::move(slide));
    }
    return contents;
}

bool PackageContents::setSlideDurations(const QString &packagePath, double seconds)
{
    QFile file(packagePath + QStringLiteral("/Slideshow.plist"));
    if (!file.open(QIODevice::ReadWrite))
        return false;
    const QByteArray bytes = file.readAll();
    Node root = nullptr;
    plist_from_memory(bytes.constData(), static_cast<uint32_t>(bytes.size()), &root);
    const std::unique_ptr<void, void (*)(Node)> owner(root, plist_free);
    const std::vector<Node> slides = elements(item(root, "slides"));
    // Also covers an unparsable file and a root without slides, since the null passes through item
    // and elements; the file is not yet changed.
    if (slides.empty())
        return false;
    // Each slide needs a new node of its own, because the dictionary takes ownership of it and
    // frees the one it replaces.
    for (Node slide : slides)
        plist_dict_set_item(slide, "duration", plist_new_real(seconds));
    char *written = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &written, &length);
    const std::unique_ptr<char, void (*)(char *)> writtenOwner(written, plist_to_bin_free);
    // The checks run from left to right, so a failed conversion leaves the file as it was.
    // Emptying it first keeps no old tail behind a shorter list, and a partial write counts as
    // failure.
    return written && file.resize(0) && file.seek(0) && file.write(written, length) == qint64(length);
}

} // namespace journey
