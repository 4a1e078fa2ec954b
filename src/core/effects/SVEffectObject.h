#pragma once

#include "SVEffectType.h"

#include "model/SVModelObject.h"

#include <QString>
#include <memory>
#include <utility>
#include <vector>

// The base of every effect kind: the effect's type, equality by type, and the change announcement that
// also tells the owner and asks it for new previews. It also hands document, parent and the closing
// notice on to the child model objects of the kind's record (envelopes, colours, points), which each kind
// lists through childObjects().
//
// An effect is created through its kind's constructor, which passes the kind's type; there is no public
// constructor here. The decoding constructors start with type `none`; the kind reads the stored "type".
class SVEffectObject : public SVModelObject {
public:
    // One line of the debug description: name and value text.
    using DescriptionLine = std::pair<QString, QString>;

    // A plain stored field: no announcement, no undo, no update request.
    SVEffectType type() const { return m_type; }
    void setType(SVEffectType type) { m_type = type; }

    bool requiresPersistentUUID() const override { return false; }

    // The object's own announcement, then the owner's, then a request for new preview image, preview file
    // and thumbnail image. The generic setters call it before every change.
    void publishObjectWillChange() override;

    // Effects of the same type are equal, whatever their values or identities.
    bool operator==(const SVEffectObject &other) const { return m_type == other.m_type; }
    bool isEqual(const platform::Object &other) const override;
    std::size_t hash() const override;

    // The base's, then each child's document set to this object's document, in field order.
    void setDocument(const std::shared_ptr<SVDocument> &document) override;
    // Makes this effect the parent of each child, in field order; the parent setter ends here too.
    void setParentOfChildObjects() override;
    // Each child first, in field order, then the base.
    void documentWillClose() override;
    // Asks every child, even after one has reported a change; the effect's own values never change.
    bool upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings) override;

    // The class, "SVEffectObject", "SVModelObject", "NSObject".
    QStringList archiveClassChain() const override;
    // The same chain for a kind's class, as it is registered for keyed archives.
    static QStringList archiveClassChainOf(const QString &className);

    // The child model objects of the record, in field order.
    virtual std::vector<std::shared_ptr<SVModelObject>> childObjects() const { return {}; }

    // The lines "SVEffectObject", "{", "    type = <name>", the given lines, "}", each with the indent.
    QString effectDescription(const std::vector<DescriptionLine> &lines) const;
    // Numbers as the description shows them: at least one decimal ("10.0", "0.5").
    static QString decimalText(double value);

protected:
    SVEffectObject(SVEffectType type, const std::shared_ptr<SVDocument> &document,
                   const std::shared_ptr<platform::Object> &parent);
    explicit SVEffectObject(const platform::StructuredDecoder &decoder);
    SVEffectObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                   const std::shared_ptr<platform::Object> &parent);
    explicit SVEffectObject(platform::KeyedUnarchiver &coder);

private:
    SVEffectType m_type = SVEffectType::none;
};
