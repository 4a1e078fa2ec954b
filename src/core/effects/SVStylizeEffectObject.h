#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include <QStringList>
#include <memory>

// The shared base of the drawing looks (comic, watercolor, etching, woodcut): one record and one set of
// stored keys for all four; each kind passes its own type and writes its own starting values. Reading a
// stored form starts from this base's defaults, not from a kind's starting values.
class SVStylizeEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        double smoothing = 0.5;
        double detail = 0.5;
        double inkStroke = 0.2;
        double inkFill = 0.0;
        double colorSteps = 5.0;
        double colorFill = 0.5;
        // The variant of a kind's look; only the comic kind's renderer tells 2 from the others.
        qint64 algorithm = 2;
    };

    enum class Key { type, enabled, amount, smoothing, detail, inkStroke, inkFill, colorSteps, colorFill, algorithm };
    friend QString toString(Key key);

    // Stored forms without "algorithm" come from before the second variant existed.
    static constexpr qint64 algorithmWhenAbsent = 1;

    explicit SVStylizeEffectObject(const platform::StructuredDecoder &decoder);
    SVStylizeEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                          const std::shared_ptr<platform::Object> &parent);
    explicit SVStylizeEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // The nine keys but "type".
    static QStringList allObservableKeys();

    // A copy sharing the envelope; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    double smoothing() const { return m_values.smoothing; }
    void setSmoothing(double smoothing);
    double detail() const { return m_values.detail; }
    void setDetail(double detail);
    double inkStroke() const { return m_values.inkStroke; }
    void setInkStroke(double inkStroke);
    double inkFill() const { return m_values.inkFill; }
    void setInkFill(double inkFill);
    double colorSteps() const { return m_values.colorSteps; }
    void setColorSteps(double colorSteps);
    double colorFill() const { return m_values.colorFill; }
    void setColorFill(double colorFill);
    qint64 algorithm() const { return m_values.algorithm; }
    void setAlgorithm(qint64 algorithm);

    std::vector<std::shared_ptr<SVModelObject>> childObjects() const override;
    QString description() const override;
    // The class, "SVStylizeEffectObject", "SVEffectObject", "SVModelObject", "NSObject".
    QStringList archiveClassChain() const override;
    static QStringList archiveClassChain(const QString &className);

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;

protected:
    SVStylizeEffectObject(SVEffectType type, const std::shared_ptr<SVDocument> &document,
                          const std::shared_ptr<platform::Object> &parent);

private:
    Values m_values;
};
