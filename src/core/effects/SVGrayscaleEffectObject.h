#pragma once

#include "EffectValuesProtocol.h"
#include "SVEffectObject.h"

#include <QStringList>
#include <memory>

// Turns the owner grey, with a mix of the red, green and blue channels the user can shift.
class SVGrayscaleEffectObject : public SVEffectObject {
public:
    struct Values : EffectValuesProtocol {
        double red = 0.0;
        double green = 0.0;
        double blue = 0.0;
    };

    enum class Key { type, enabled, amount, red, green, blue };
    friend QString toString(Key key);

    explicit SVGrayscaleEffectObject(const std::shared_ptr<SVDocument> &document = {},
                                     const std::shared_ptr<platform::Object> &parent = {});
    explicit SVGrayscaleEffectObject(const platform::StructuredDecoder &decoder);
    SVGrayscaleEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                            const std::shared_ptr<platform::Object> &parent);
    explicit SVGrayscaleEffectObject(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;
    // "enabled", "amount", "red", "green", "blue".
    static QStringList allObservableKeys();

    // A copy sharing the child objects; assigning stores it as it is, with no notice, undo or update.
    Values values() const { return m_values; }
    void setValues(const Values &values) { m_values = values; }

    bool enabled() const { return m_values.enabled; }
    void setEnabled(bool enabled);
    std::shared_ptr<SVEnvelope> amount() const { return m_values.amount; }
    // An empty envelope is ignored.
    void setAmount(const std::shared_ptr<SVEnvelope> &amount);
    double red() const { return m_values.red; }
    void setRed(double red);
    double green() const { return m_values.green; }
    void setGreen(double green);
    double blue() const { return m_values.blue; }
    void setBlue(double blue);

    std::vector<std::shared_ptr<SVModelObject>> childObjects() const override;
    QString description() const override;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    Values m_values;
};
