#pragma once

#include "SVModelObject.h"

#include <QColor>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>

// A colour of the document: red, green, blue and alpha as sRGB-encoded values (nothing clamps them to
// 0 … 1). Drawing takes them as they are; the GPU gets them linearised and premultiplied. Colours stored
// before model version 6 are passed through the transfer curve once, when read or upgraded.
class SVColor : public SVModelObject {
public:
    struct Values {
        double r = 0.0;
        double g = 0.0;
        double b = 0.0;
        double a = 1.0;

        // The components in thousandths, the basis of equality and hashing.
        std::array<std::int64_t, 4> intValues() const;
        bool operator==(const Values &other) const { return intValues() == other.intValues(); }
    };

    struct HSL {
        double h = 0.0;
        double s = 0.0;
        double l = 0.0;
    };
    struct RGB {
        double r = 0.0;
        double g = 0.0;
        double b = 0.0;
    };

    enum class Key { r, g, b, a };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    explicit SVColor(double r = 0.0, double g = 0.0, double b = 0.0, double a = 1.0);
    explicit SVColor(const Values &values);
    // The platform colour's sRGB components as they come; an invalid colour gives transparent black.
    explicit SVColor(const QColor &color);
    // The other colour's components (not its identity or links); (0, 0, 0, 1) without one.
    static std::shared_ptr<SVColor> withColor(const std::shared_ptr<const SVColor> &other);
    // Hue, saturation and lightness in 0 … 1.
    static std::shared_ptr<SVColor> withHSL(double h, double s, double l, double a = 1.0);

    // Each call gives a new object.
    static std::shared_ptr<SVColor> black();
    static std::shared_ptr<SVColor> white();
    static std::shared_ptr<SVColor> neutral();

    // Structured road: a mistyped component fails with the decoder's error; missing ones keep the defaults.
    explicit SVColor(const platform::StructuredDecoder &decoder);
    // Property-list road: never fails; a colour stored at version 5 or below is converted here.
    SVColor(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
            const std::shared_ptr<platform::Object> &parent);
    // Keyed-archive road: missing components read as 0, alpha included.
    explicit SVColor(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    bool requiresPersistentUUID() const override { return false; }

    // Every read of the components, of equality, hash, stored forms and conversions goes through here.
    virtual Values values() const { return m_values; }
    // All four at once: no lock test, no announcement, no undo.
    virtual void setValues(const Values &values) { m_values = values; }

    // Writes are ignored while locked, otherwise announced to the owner and undoable (keys "r" … "a").
    double r() const { return values().r; }
    void setR(double r);
    double g() const { return values().g; }
    void setG(double g);
    double b() const { return values().b; }
    void setB(double b);
    double a() const { return values().a; }
    void setA(double a);

    // r, g, b and a of dst set from src through the setters, in this order.
    static void copy(const SVColor &src, SVColor &dst);

    static RGB hsl2rgb(double h, double s, double l);
    static HSL rgb2hsl(double r, double g, double b);

    // sRGB-encoded to linear, per channel.
    static double linear2sRGB(double x);
    // Linear to sRGB-encoded, per channel (with the exponent 0.4166 the stored colours were made with).
    static double sRGB2linear(double x);
    // r, g and b in place through the curve of the same name; alpha stays. No lock test, announcement or undo.
    void linear2sRGB();
    void sRGB2Linear();

    // The drawing colour, with the stored components as sRGB.
    QColor NSUIColor() const;
    // Linear and premultiplied by alpha, for the GPU.
    std::array<float, 4> shaderColor() const;

    bool operator==(const SVColor &other) const { return values() == other.values(); }
    static bool areEqual(const std::shared_ptr<const SVColor> &a, const std::shared_ptr<const SVColor> &b);
    // Equal components and the other object of this class or a subclass of it.
    bool isEqual(const platform::Object &other) const override;
    std::size_t hash() const override;
    // "(r,g,b,a)".
    QString description() const override;

    // Converts a colour older than version 6 once; answers whether it did.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

    void publishObjectWillChange() override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // Keyed archives know colours from here on; called by every reader that may meet one.
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    void applyToRGB(double (*curve)(double));

    Values m_values;
};
