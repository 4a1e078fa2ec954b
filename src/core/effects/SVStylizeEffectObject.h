#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectKind.h"

#include <QStringList>
#include <memory>
#include <tuple>

struct SVStylizeEffectValues : EffectValuesProtocol {
    double smoothing = 0.5;
    double detail = 0.5;
    double inkStroke = 0.2;
    double inkFill = 0.0;
    double colorSteps = 5.0;
    double colorFill = 0.5;
    // The variant of a kind's look; only the comic kind's renderer tells 2 from the others.
    qint64 algorithm = 2;
};

// The shared base of the drawing looks (comic, watercolor, etching, woodcut): one record and one set of
// stored keys for all four; each kind (SVStylizeKind) has its own type and starting look. Reading a stored
// form starts from this base's defaults, not from a kind's starting look.
class SVStylizeEffectObject : public SVEffectKind<SVStylizeEffectObject, SVStylizeEffectValues> {
public:
    // The numbers of a kind's look that a new effect of it starts with.
    struct Look {
        double smoothing;
        double detail;
        double inkStroke;
        double inkFill;
        double colorSteps;
        double colorFill;
    };

    // Stored forms without "algorithm" come from before the second variant existed.
    static constexpr qint64 algorithmWhenAbsent = 1;

    using SVEffectKind::SVEffectKind;

    // "enabled", "amount", "smoothing", "detail", "inkStroke", "inkFill", "colorSteps", "colorFill",
    // "algorithm".
    static const SVEffectFields<Values> &fields();

    double smoothing() const { return m_values.smoothing; }
    void setSmoothing(double smoothing) { setField(&Values::smoothing, smoothing); }
    double detail() const { return m_values.detail; }
    void setDetail(double detail) { setField(&Values::detail, detail); }
    double inkStroke() const { return m_values.inkStroke; }
    void setInkStroke(double inkStroke) { setField(&Values::inkStroke, inkStroke); }
    double inkFill() const { return m_values.inkFill; }
    void setInkFill(double inkFill) { setField(&Values::inkFill, inkFill); }
    double colorSteps() const { return m_values.colorSteps; }
    void setColorSteps(double colorSteps) { setField(&Values::colorSteps, colorSteps); }
    double colorFill() const { return m_values.colorFill; }
    void setColorFill(double colorFill) { setField(&Values::colorFill, colorFill); }
    qint64 algorithm() const { return m_values.algorithm; }
    void setAlgorithm(qint64 algorithm) { setField(&Values::algorithm, algorithm); }

    // The class, "SVStylizeEffectObject", "SVEffectObject", "SVModelObject", "NSObject".
    QStringList archiveClassChain() const override;
    static QStringList archiveClassChainOf(const QString &className);
};

// One of the drawing looks, `Self`, which names its `effectType` and its `startingLook`: a new effect has
// the look, written straight into the record (a new object announces nothing).
template <class Self> class SVStylizeKind : public SVStylizeEffectObject {
public:
    explicit SVStylizeKind(const std::shared_ptr<SVDocument> &document = {},
                           const std::shared_ptr<platform::Object> &parent = {})
        : SVStylizeEffectObject(Self::effectType, document, parent)
    {
        Q_UNUSED(SVEffectArchiveClass<Self>::registered);
        const Look &look = Self::startingLook;
        Values &values = m_values;
        std::tie(values.smoothing, values.detail, values.inkStroke, values.inkFill, values.colorSteps,
                 values.colorFill) =
            std::tuple(look.smoothing, look.detail, look.inkStroke, look.inkFill, look.colorSteps, look.colorFill);
    }
    explicit SVStylizeKind(const platform::StructuredDecoder &decoder) : SVStylizeEffectObject(decoder)
    {
        Q_UNUSED(SVEffectArchiveClass<Self>::registered);
    }
    SVStylizeKind(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent)
        : SVStylizeEffectObject(plist, document, parent)
    {
        Q_UNUSED(SVEffectArchiveClass<Self>::registered);
    }
    explicit SVStylizeKind(platform::KeyedUnarchiver &coder) : SVStylizeEffectObject(coder)
    {
        Q_UNUSED(SVEffectArchiveClass<Self>::registered);
    }

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        return std::make_shared<Self>(decoder);
    }
};
