/*
 * Keeps a colour's four components in one record, announces changes to them and carries them
 * through three stored forms. Drawing and GPU colours, equality, hashing and the encoders read
 * through the virtual values(), while the single setters hand the record's fields to genericSet.
 * Two transfer curves convert red, green and blue and leave alpha alone. A colour of version 5 or
 * below passes through linear2sRGB() in the property-list constructor or in upgrade(), and both
 * raise the version in the same go, because a second pass would change the colour again: 0.5
 * becomes 0.214, then 0.038.
 */
#include "SVColor.h"

#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/ValueHelpers.h"

#include <QHash>
#include <cmath>

namespace {

const SVUpdateOptions componentUpdates{SVUpdateOptions::thumbnailImage, SVUpdateOptions::previewImage,
                                       SVUpdateOptions::previewFile, SVUpdateOptions::bitmapImage};

// Drives the decoding and encoding loops, so a component left out here would be neither read nor
// stored.
constexpr std::array<SVColor::Key, 4> allKeys{SVColor::Key::r, SVColor::Key::g, SVColor::Key::b, SVColor::Key::a};

// Gives the field itself rather than a copy, so that the decoding loops can assign through it. It
// needs a mutable record, which is why the encoders work on a local copy.
double &component(SVColor::Values &values, SVColor::Key key)
{
    switch (key) {
    case SVColor::Key::r:
        return values.r;
    case SVColor::Key::g:
        return values.g;
    case SVColor::Key::b:
        return values.b;
    case SVColor::Key::a:
        break;
    }
    return values.a;
}

// One channel at hue position t, between the low level p and the high level q: it rises during the
// first sixth, holds q up to one half, falls back to p at two thirds and stays there. A single
// wrap by 1 is enough, because a hue in 0 … 1 shifted by a third lies between -1/3 and 4/3.
double hue2rgb(double p, double q, double t)
{
    if (t < 0.0)
        t += 1.0;
    if (t > 1.0)
        t -= 1.0;
    if (t < 1.0 / 6.0)
        return p + (q - p) * 6.0 * t;
    if (t < 0.5)
        return q;
    if (t < 2.0 / 3.0)
        return p + (q - p) * (2.0 / 3.0 - t) * 6.0;
    return p;
}

} // namespace

// The names used in the stored forms. They differ from the property keys "r" … "a" of the setters,
// so the two sets cannot be exchanged.
QString toString(SVColor::Key key)
{
    switch (key) {
    case SVColor::Key::r:
        return QStringLiteral("red");
    case SVColor::Key::g:
        return QStringLiteral("green");
    case SVColor::Key::b:
        return QStringLiteral("blue");
    case SVColor::Key::a:
        return QStringLiteral("alpha");
    }
    return QString();
}

std::optional<SVColor::Key> SVColor::keyFromString(const QString &text)
{
    for (const Key key : allKeys) {
        if (toString(key) == text)
            return key;
    }
    return std::nullopt;
}

std::array<std::int64_t, 4> SVColor::Values::intValues() const
{
    // A component of 0.5 becomes about 500. Equality and hash() both use these integers, which
    // keeps the hashes of equal colours equal.
    constexpr double epsilon = 0.001;
    return {platform::intValidating(r / epsilon, 0), platform::intValidating(g / epsilon, 0),
            platform::intValidating(b / epsilon, 0), platform::intValidating(a / epsilon, 0)};
}

// Construction

SVColor::SVColor(double r, double g, double b, double a) : SVColor(Values{r, g, b, a})
{
}

SVColor::SVColor(const Values &values) : SVModelObject(nullptr, nullptr), m_values(values)
{
}

// Delegates with alpha 0 instead of the default 1, because an invalid colour returns with just
// these components.
SVColor::SVColor(const QColor &color) : SVColor(0.0, 0.0, 0.0, 0.0)
{
    if (!color.isValid())
        return;
    const QColor rgb = color.toRgb();
    m_values = Values{rgb.redF(), rgb.greenF(), rgb.blueF(), rgb.alphaF()};
}

std::shared_ptr<SVColor> SVColor::withColor(const std::shared_ptr<const SVColor> &other)
{
    return std::make_shared<SVColor>(other ? other->values() : Values());
}

std::shared_ptr<SVColor> SVColor::withHSL(double h, double s, double l, double a)
{
    const RGB rgb = hsl2rgb(h, s, l);
    return std::make_shared<SVColor>(rgb.r, rgb.g, rgb.b, a);
}

std::shared_ptr<SVColor> SVColor::black()
{
    return std::make_shared<SVColor>(0.0, 0.0, 0.0, 1.0);
}

std::shared_ptr<SVColor> SVColor::white()
{
    return std::make_shared<SVColor>(1.0, 1.0, 1.0, 1.0);
}

std::shared_ptr<SVColor> SVColor::neutral()
{
    return white();
}

SVColor::SVColor(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    const platform::KeyedDecodingContainer container = decoder.container();
    for (const Key key : allKeys) {
        if (const std::optional<double> value = container.decodeIfPresent<double>(key))
            component(m_values, key) = *value;
    }
}

SVColor::SVColor(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                 const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    // The fallback is what the record already holds, so a missing alpha stays 1 here, whereas the
    // keyed road turns it into 0.
    for (const Key key : allKeys)
        component(m_values, key) = plist.decodeIfPresent<double>(key).value_or(component(m_values, key));
    // Converted here already, so that the document's upgrade afterwards leaves the colour alone.
    if (version() <= 5) {
        // Virtual calls made in a constructor stop at this class, so the conversion works on this
        // record even while a subclass is being built.
        linear2sRGB();
        setVersion(modelVersion);
    }
}

SVColor::SVColor(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    for (const Key key : allKeys)
        component(m_values, key) = coder.decodeIfPresent<double>(key).value_or(0.0);
}

// Properties

const platform::PropertyTable &SVColor::staticPropertyTable()
{
    // Built on the first call and shared afterwards. The ranges belong to the table; setR() and
    // its siblings do not test them.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<SVColor>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("r"), &SVColor::r, &SVColor::setR)
            .ranging(0.0, 1.0)
            .property(QStringLiteral("g"), &SVColor::g, &SVColor::setG)
            .ranging(0.0, 1.0)
            .property(QStringLiteral("b"), &SVColor::b, &SVColor::setB)
            .ranging(0.0, 1.0)
            .property(QStringLiteral("a"), &SVColor::a, &SVColor::setA)
            .ranging(0.0, 1.0)
            .build();
    return table;
}

const platform::PropertyTable &SVColor::propertyTable() const
{
    return staticPropertyTable();
}

void SVColor::setR(double r)
{
    // The key has to match the name in the property table. The field is passed directly, so an
    // overridden values() is not consulted for the write.
    genericSet(QStringLiteral("r"), r, m_values.r, componentUpdates);
}

void SVColor::setG(double g)
{
    genericSet(QStringLiteral("g"), g, m_values.g, componentUpdates);
}

void SVColor::setB(double b)
{
    genericSet(QStringLiteral("b"), b, m_values.b, componentUpdates);
}

void SVColor::setA(double a)
{
    genericSet(QStringLiteral("a"), a, m_values.a, componentUpdates);
}

void SVColor::copy(const SVColor &src, SVColor &dst)
{
    // All four are read before the first write, so dst gets one consistent colour even if setting
    // it changes src.
    const Values values = src.values();
    dst.setR(values.r);
    dst.setG(values.g);
    dst.setB(values.b);
    dst.setA(values.a);
}

// Conversions

SVColor::RGB SVColor::hsl2rgb(double h, double s, double l)
{
    if (s == 0.0)
        return {l, l, l};
    // p and q lie symmetrically about l. For h = 0, s = 1, l = 0.5, q is 0.5 + 1 - 0.5 = 1 and p
    // is 0; the hue positions 1/3, 0 and -1/3 then give pure red.
    const double q = l < 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double p = 2.0 * l - q;
    return {hue2rgb(p, q, h + 1.0 / 3.0), hue2rgb(p, q, h), hue2rgb(p, q, h - 1.0 / 3.0)};
}

SVColor::HSL SVColor::rgb2hsl(double r, double g, double b)
{
    const double max = std::max({r, g, b});
    const double min = std::min({r, g, b});
    const double l = (max + min) / 2.0;
    // Grey has to leave here, since the divisions below would be by d = 0.
    if (max == min)
        return {0.0, 0.0, l};
    const double d = max - min;
    // The divisor is the widest spread possible at this lightness, so s stays within 0 … 1 for
    // components in that range.
    const double s = l > 0.5 ? d / (2.0 - max - min) : d / (max + min);
    double h = 0.0;
    // The largest channel picks the sector, counted in sixths of the circle. With red largest and
    // less green than blue the quotient is negative, hence the 6: (1, 0, 0.5) gives -0.5 + 6 =
    // 5.5, a hue of about 0.917.
    if (r == max)
        h = (g - b) / d + (g < b ? 6.0 : 0.0);
    else if (g == max)
        h = (b - r) / d + 2.0;
    else
        h = (r - g) / d + 4.0;
    return {h / 6.0, s, l};
}

// A straight line near black and a power curve above it; 0.5 gives (0.555 / 1.055)^2.4, about
// 0.214. Negative input stays on the line and never reaches pow.
double SVColor::linear2sRGB(double x)
{
    if (x < 0.04045)
        return x / 12.92;
    return std::pow((x + 0.055) / 1.055, 2.4);
}

// The way back: 0.214 gives about 0.5. As 0.4166 is slightly less than 1 / 2.4, a round trip comes
// close but is not exact.
double SVColor::sRGB2linear(double x)
{
    if (x < 0.0031308)
        return 12.92 * x;
    return 1.055 * std::pow(x, 0.4166) - 0.055;
}

void SVColor::linear2sRGB()
{
    // The name is overloaded; the cast picks the static curve for one number, not this member
    // function.
    applyToRGB(static_cast<double (*)(double)>(&SVColor::linear2sRGB));
}

void SVColor::sRGB2Linear()
{
    applyToRGB(&SVColor::sRGB2linear);
}

// Goes through values() and setValues(), so a subclass that overrides both is converted too.
void SVColor::applyToRGB(double (*curve)(double))
{
    Values v = values();
    v.r = curve(v.r);
    v.g = curve(v.g);
    v.b = curve(v.b);
    setValues(v);
}

QColor SVColor::NSUIColor() const
{
    const Values v = values();
    return QColor::fromRgbF(float(v.r), float(v.g), float(v.b), float(v.a));
}

std::array<float, 4> SVColor::shaderColor() const
{
    // Linearising comes before the multiplication by alpha; the other order would send a different
    // number through the curve. (0.5, 0.5, 0.5, 0.5) gives about 0.107 for each colour channel,
    // with alpha 0.5.
    const Values v = values();
    return {float(linear2sRGB(v.r) * v.a), float(linear2sRGB(v.g) * v.a), float(linear2sRGB(v.b) * v.a), float(v.a)};
}

// Equality and description

bool SVColor::areEqual(const std::shared_ptr<const SVColor> &a, const std::shared_ptr<const SVColor> &b)
{
    // Two absent colours are equal; an absent and a present one are not.
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

bool SVColor::isEqual(const platform::Object &other) const
{
    const auto *color = dynamic_cast<const SVColor *>(&other);
    return color && values() == color->values();
}

std::size_t SVColor::hash() const
{
    const std::array<std::int64_t, 4> ints = values().intValues();
    return qHashMulti(0, ints[0], ints[1], ints[2], ints[3]);
}

QString SVColor::description() const
{
    const Values v = values();
    return u'(' + platform::shortestString(v.r) + u',' + platform::shortestString(v.g) + u',' +
           platform::shortestString(v.b) + u',' + platform::shortestString(v.a) + u')';
}

bool SVColor::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    // The base class upgrades first, and its answer stands when nothing is converted here. A
    // target below 6 leaves the components for a later upgrade.
    const bool identity = SVModelObject::upgrade(targetVersion, settings);
    if (version() >= 6 || targetVersion < 6)
        return identity;
    linear2sRGB();
    setVersion(targetVersion);
    return true;
}

void SVColor::publishObjectWillChange()
{
    // The owner is told as well, so a change of the colour also counts as a change of the object
    // holding it.
    SVModelObject::publishObjectWillChange();
    publishParentObjectWillChange();
}

// Coding

void SVColor::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    Values v = values();
    for (const Key key : allKeys)
        container.encode(key, component(v, key));
}

platform::PlistDictionary SVColor::plist() const
{
    platform::PlistDictionary plist = SVModelObject::plist();
    Values v = values();
    for (const Key key : allKeys)
        plist.insert(toString(key), component(v, key));
    return plist;
}

void SVColor::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    Values v = values();
    for (const Key key : allKeys)
        archiver.encode(key, component(v, key));
}

void SVColor::registerArchiveClass()
{
    // The local static runs the registration on the first call only, so repeated calls cost
    // nothing.
    static const bool registered = (SVModelObject::registerArchiveClass<SVColor>(), true);
    Q_UNUSED(registered);
}

std::shared_ptr<SVModelObject> SVColor::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    return std::make_shared<SVColor>(decoder);
}
