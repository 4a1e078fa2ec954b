#pragma once

#include "SVTransitionType.h"

#include "model/SVModelInfoProtocol.h"
#include "model/SVModelObject.h"

#include <QImage>
#include <memory>
#include <optional>

class SVColor;

template <class Record> class SVFields;

// The transition into a slide: its type and parameters. New transitions take their values from the user
// defaults; every change of the type and every reader bring the parameters into the type's ranges.
class SVTransitionObject : public SVModelObject, public SVModelInfoProtocol {
public:
    struct Values {
        SVTransitionType type = SVTransitionType::dissolve;
        double duration = 1.0;
        double angle = 0.0;
        double softness = 0.0;
        double amount = 0.0;
        qint64 direction = 0;
        qint64 option = 0;
        std::shared_ptr<SVColor> color;
        double pageCurlAngle = 0.0;
        double pageCurlShadow = 0.0;
        std::shared_ptr<SVColor> pageCurlBacksideColor;

        // The values a new transition starts with, read from the user defaults now.
        static Values fromDefaults();
        // With tolerances on the numbers; the page-curl settings take no part.
        bool operator==(const Values &other) const;
    };

    enum class Key {
        type,
        duration,
        angle,
        softness,
        amount,
        direction,
        option,
        color,
        pageCurlAngle,
        pageCurlShadow,
        pageCurlBacksideColor
    };
    friend QString toString(Key key);

    // The values of the user defaults; a non-slide parent throws as setParent() does.
    explicit SVTransitionObject(const std::shared_ptr<SVDocument> &document = {},
                                const std::shared_ptr<platform::Object> &parent = {});
    // The user defaults, then these values as given (no validation); the page-curl settings keep the defaults.
    SVTransitionObject(SVTransitionType type, double duration = 1.0, double angle = 0.0, double softness = 0.0,
                       double amount = 0.0, qint64 direction = 0, qint64 option = 0,
                       const std::shared_ptr<SVColor> &color = {});
    // Structured road; throws the decoder's CodingError, also for a "type" that names no type.
    explicit SVTransitionObject(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails. The page-curl settings come from the user defaults.
    SVTransitionObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                       const std::shared_ptr<platform::Object> &parent);
    // Keyed-archive road; never fails.
    explicit SVTransitionObject(platform::KeyedUnarchiver &coder);
    ~SVTransitionObject() override;

    // The stored values in key order, with the traits the panels show. The table codes the structured road;
    // "type" is coded by hand everywhere (checked on reading), and the property list (no page-curl entries)
    // and the keyed archive (a missing number reads 0) are written by hand.
    static const SVFields<Values> &fields();
    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    // The whole record, stored with no lock test, notice, undo or validation.
    const Values &values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    SVTransitionType type() const { return m_values.type; }
    void setType(SVTransitionType type);
    // The stored number; one that names no transition type is ignored. A new type corrects the parameters
    // it restricts, and random is replaced at once by a pick.
    qint64 typeValue() const { return m_values.type.rawValue(); }
    void setTypeValue(qint64 raw);

    // 0 while the type is cut. Never more than the parent slide's duration, never below 0 on a slide.
    double duration() const;
    void setDuration(double duration);
    double angle() const { return m_values.angle; }
    void setAngle(double angle);
    double softness() const { return m_values.softness; }
    void setSoftness(double softness);
    double amount() const { return m_values.amount; }
    void setAmount(double amount);
    qint64 direction() const { return m_values.direction; }
    void setDirection(qint64 direction);
    qint64 option() const { return m_values.option; }
    void setOption(qint64 option);
    const std::shared_ptr<SVColor> &color() const { return m_values.color; }
    void setColor(const std::shared_ptr<SVColor> &color);
    double pageCurlAngle() const { return m_values.pageCurlAngle; }
    void setPageCurlAngle(double angle);
    double pageCurlShadow() const { return m_values.pageCurlShadow; }
    void setPageCurlShadow(double shadow);
    const std::shared_ptr<SVColor> &pageCurlBacksideColor() const { return m_values.pageCurlBacksideColor; }
    // An empty colour is ignored.
    void setPageCurlBacksideColor(const std::shared_ptr<SVColor> &color);

    QString displayName() const { return m_values.type.displayName(); }
    std::optional<QImage> deselectedIcon() const { return m_values.type.deselectedIcon(); }
    std::optional<QImage> selectedIcon() const { return m_values.type.selectedIcon(); }

    // Brings option, direction and amount into the ranges of the type, through the setters; random first
    // picks a type and random settings.
    void validateValues();

    // The position of the parent slide; nothing without one.
    std::optional<qint64> index() const override;
    // The transitions of the parent slide's neighbours.
    std::shared_ptr<SVTransitionObject> prev() const;
    std::shared_ptr<SVTransitionObject> succ() const;

    bool operator==(const SVTransitionObject &other) const { return m_values == other.m_values; }

    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    void documentWillClose() override;
    // Only a slide may be the parent: another object throws Error (inconsistentState). On a slide the
    // duration is shortened to the slide's.
    void setParent(const std::shared_ptr<platform::Object> &parent) override;
    void setParentOfChildObjects() override;
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // Asks the colour and the backside colour; the transition's own values need none.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

    // Class-level defaults for new transitions, read from and written to the user defaults on every call.
    static SVTransitionType defaultType();
    static void setDefaultType(SVTransitionType type);
    static double defaultDuration();
    // Whether defaultDuration() answers a stored duration as it is: above 0 and below 5 seconds.
    static bool isAcceptedDefaultDuration(double duration);
    static void setDefaultDuration(double duration);
    static double defaultAngle(SVTransitionType type);
    static void setDefaultAngle(double angle, SVTransitionType type);
    static double defaultSoftness(SVTransitionType type);
    static void setDefaultSoftness(double softness, SVTransitionType type);
    static double defaultAmount(SVTransitionType type);
    static void setDefaultAmount(double amount, SVTransitionType type);
    static qint64 defaultDirection(SVTransitionType type);
    static void setDefaultDirection(qint64 direction, SVTransitionType type);
    static qint64 defaultOption(SVTransitionType type);
    static void setDefaultOption(qint64 option, SVTransitionType type);
    // A new colour on every call.
    static std::shared_ptr<SVColor> defaultColor(SVTransitionType type);
    static void setDefaultColor(const std::shared_ptr<SVColor> &color, SVTransitionType type);
    static double defaultPageCurlAngle();
    static void setDefaultPageCurlAngle(double angle);
    static double defaultPageCurlShadow();
    static void setDefaultPageCurlShadow(double shadow);
    static std::shared_ptr<SVColor> defaultPageCurlBacksideColor();
    static void setDefaultPageCurlBacksideColor(const std::shared_ptr<SVColor> &color);
    // The model's registered preferences, the page-curl defaults among them, at the lowest priority; at
    // launch, before anything reads them.
    static void registerDefaultPrefs();
    // The page-curl backside colour of a transition with no stored default, archived as the user defaults
    // keep it; nothing when it cannot be archived.
    static QVariant archivedPageCurlBacksideFallback();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    // An edit corrects through the setters (announced and undoable); a reader stores the corrections
    // straight into the values, and resolves a stored random type with draws seeded by the uuid, so that
    // opening a document registers no undo step and shows the same transition every time.
    enum class Correction { edit, reading };
    void correctValues(Correction correction);
    void randomizeValues(Correction correction);
    template <class T>
    void correct(Correction correction, T Values::*field, T value, void (SVTransitionObject::*setter)(T));

    Values m_values;
};
