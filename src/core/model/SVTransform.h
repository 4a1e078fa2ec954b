#pragma once

#include "SVModelObject.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class SVPoint;

// Where one keyframe puts a layer: the position of its centre in stage units ((0, 0) is the middle of the
// stage), its zoom and its rotation in degrees. A transform of a layer (or of the mask a layer carries)
// whose layer has syncTransforms on copies every change to its sibling transforms.
class SVTransform : public SVModelObject {
public:
    struct Values {
        // Two values closer than this count as equal.
        static constexpr double epsilon = 0.001;

        double x = 0.0;
        double y = 0.0;
        double zoom = 1.0;
        double rotation = 0.0;

        // x, y, zoom and rotation in steps of epsilon, the basis of equality and hashing.
        std::array<std::int64_t, 4> intValues() const;
        bool operator==(const Values &other) const { return intValues() == other.intValues(); }
    };

    enum class Key { x, y, zoom, rotation, position };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    explicit SVTransform(double x = 0.0, double y = 0.0, double zoom = 1.0, double rotation = 0.0);
    explicit SVTransform(const Values &values);
    // x and y from the point; a null point counts as (0, 0).
    SVTransform(const std::shared_ptr<const SVPoint> &point, double zoom = 1.0, double rotation = 0.0);
    // A new transform with the other one's values (not its identity or links).
    static std::shared_ptr<SVTransform> withTransform(const SVTransform &other);

    // Structured road; "rotation" is required, and a mistyped entry fails with the decoder's error.
    explicit SVTransform(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails: missing or mistyped entries keep their defaults.
    SVTransform(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                const std::shared_ptr<platform::Object> &parent);
    explicit SVTransform(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    bool requiresPersistentUUID() const override { return false; }

    // Direct access to the record: no lock test, no announcement, no undo, no syncing.
    const Values &values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    // Writes are ignored in a locked tree; otherwise undoable, announced to the owner, and synced.
    double x() const { return m_values.x; }
    void setX(double x);
    double y() const { return m_values.y; }
    void setY(double y);
    // Never stored below 0.
    double zoom() const { return m_values.zoom; }
    void setZoom(double zoom);
    // The smallest zoom an editor sets (the lower bound of the "zoom" property's traits): a layer is never
    // zoomed to nothing, whichever way it is edited.
    static double minimumZoom();
    double rotation() const { return m_values.rotation; }
    void setRotation(double rotation);

    // x, y, zoom and rotation of dst set from src through the setters, in this order.
    static void copy(const SVTransform &src, SVTransform &dst);

    // Whether the layer this transform belongs to (directly, or through its mask) syncs its transforms.
    bool needsSyncing() const;
    // The other transforms of the same layer or mask, by identity.
    std::vector<std::shared_ptr<SVTransform>> siblingTransforms() const;

    // The axis-aligned rectangle that a layer of this size covers when placed by this transform.
    QRectF enclosingBounds(const QSizeF &size) const;
    // In place, without lock test, undo, announcement or syncing (orientation fixes of videos).
    void adjustRotation(double offset) { m_values.rotation += offset; }

    // First and last record differ; an empty or one-element list is not animated.
    static bool isAnimated(const std::vector<Values> &transforms);

    bool operator==(const SVTransform &other) const { return values() == other.values(); }
    static bool areEqual(const std::shared_ptr<const SVTransform> &a, const std::shared_ptr<const SVTransform> &b);
    bool isEqual(const platform::Object &other) const override;
    std::size_t hash() const override;
    // "position=(x,y) zoom=z rotation=r".
    QString description() const override;

    void publishObjectWillChange() override;

    // The structured road writes the legacy "position" only for file I/O, never into a deep copy.
    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // Keyed archives know transforms from here on; called by every reader that may meet one.
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // Lock test, store through the generic setter, then syncing of the siblings with the value as requested.
    void setComponent(Key key, double requested, double stored, double &storage);
    // While the document's undo manager undoes or redoes, siblings are restored by their own steps.
    bool isReplayingUndo() const;
    // After a stored change: the owner's "zoom" notices (for zoom) and the pseudo-3D stack of the layer.
    void componentDidChange(Key key);

    bool m_isSyncing = false;
    Values m_values;
};
