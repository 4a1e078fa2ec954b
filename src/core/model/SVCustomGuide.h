#pragma once

#include "SVModelObject.h"

#include <memory>
#include <optional>

// A guide line the user places on the stage for aligning layers: its position along its axis in stage
// units, 0 being the middle of the stage.
class SVCustomGuide : public SVModelObject {
public:
    enum class Key { value };
    friend QString toString(Key key);
    static std::optional<Key> keyFromString(const QString &text);

    explicit SVCustomGuide(double value = 0.0);

    // Structured road: a mistyped "value" fails with the decoder's error; without one the guide is at 0.
    explicit SVCustomGuide(const platform::StructuredDecoder &decoder);
    // Property-list road; never fails.
    SVCustomGuide(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                  const std::shared_ptr<platform::Object> &parent);
    explicit SVCustomGuide(platform::KeyedUnarchiver &coder);

    static const platform::PropertyTable &staticPropertyTable();
    const platform::PropertyTable &propertyTable() const override;

    double value() const { return m_value; }
    // The owner announces a change, then the number is stored: no lock test, no equality test, no undo.
    void setValue(double value);
    using SVModelObject::setValue;

    void encode(platform::StructuredEncoder &encoder) const override;
    platform::PlistDictionary plist() const override;
    void encodeWith(platform::KeyedArchiver &archiver) const override;
    // Keyed archives know guides from here on; called by every reader that may meet one.
    static void registerArchiveClass();

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override;

private:
    double m_value = 0.0;
};
