/*
 * Provides a model object whose setters cover a number, an optional child, a list, a dictionary
 * and an optional text, all kept in one record. Writes pass through the generic setters, and the
 * update requests that arrive are logged before they go on to the base class. The document and the
 * parent are handed down to the children by separate methods. The structured form carries the
 * number, the child, the list and the tags, while the plist and the keyed archive carry only the
 * number and the child.
 */
#pragma once

#include "ProbeChild.h"

#include <QMap>
#include <algorithm>
#include <limits>
#include <vector>

// A model class with each kind of stored value the generic setters handle: a number with a validator and
// a final handler, an optional child, a list of children, a dictionary and an optional text. It records the
// update requests it receives and passes them on.
class ProbeThing : public SVModelObject {
public:
    using ChildPointer = std::shared_ptr<ProbeChild>;
    using Children = std::vector<ChildPointer>;
    using Tags = QMap<QString, qint64>;

    // Copying the record copies the pointers, not the children, so both copies would share them.
    struct Values {
        double amount = 1.0;
        ChildPointer child;
        Children children;
        Tags tags;
        std::optional<QString> note;
    };
    enum class Key { amount, child, children, tags, note };
    friend QString toString(Key key)
    {
        static const QString names[] = {QStringLiteral("amount"), QStringLiteral("child"), QStringLiteral("children"),
                                        QStringLiteral("tags"), QStringLiteral("note")};
        // The enum value is the index into the names, so both lists must keep the same order: tags
        // is 3 and finds "tags".
        return names[static_cast<int>(key)];
    }

    ProbeThing(const std::shared_ptr<SVDocument> &document = nullptr,
               const std::shared_ptr<platform::Object> &parent = nullptr)
        : SVModelObject(document, parent)
    {
    }
    explicit ProbeThing(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
    {
        const platform::KeyedDecodingContainer container = decoder.container();
        // The fallback repeats the member's default of 1.0; the two must be changed together.
        m_values.amount = container.decodeIfPresent<double>(Key::amount).value_or(1.0);
        m_values.child = container.decodeIfPresent<ChildPointer>(Key::child).value_or(nullptr);
        m_values.children = container.decodeIfPresent<Children>(Key::children).value_or(Children());
        m_values.tags = container.decodeIfPresent<Tags>(Key::tags).value_or(Tags());
    }
    ProbeThing(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
               const std::shared_ptr<platform::Object> &parent)
        : SVModelObject(plist, document, parent)
    {
        // A missing entry or one that is not a number leaves the default of 1.0 in place.
        if (const platform::PlistValue *amount = plist.find(toString(Key::amount)); amount && amount->isNumber())
            m_values.amount = amount->toReal();
        // The child gets the document at once but no parent, because shared_from_this does not
        // work while the object is still being constructed. The link is made later by
        // setParentOfChildObjects.
        if (const platform::PlistValue *child = plist.find(toString(Key::child)); child && child->dictionaryIf())
            m_values.child = std::make_shared<ProbeChild>(*child->dictionaryIf(), document, nullptr);
    }
    explicit ProbeThing(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
    {
        m_values.amount = coder.decodeDouble(toString(Key::amount));
        m_values.child = coder.decodeObjectOf<ProbeChild>(toString(Key::child));
    }

    static const platform::PropertyTable &staticPropertyTable()
    {
        // The setters are registered with the getters, so a write by key takes the same way as a
        // direct call: 15 written to "amount" passes the validator too and becomes 10.
        static const platform::PropertyTable table =
            platform::PropertyTable::derived<ProbeThing>(SVModelObject::staticPropertyTable())
                .property(QStringLiteral("amount"), &ProbeThing::amount, &ProbeThing::setAmount)
                .property(QStringLiteral("child"), &ProbeThing::child, &ProbeThing::setChild)
                .property(QStringLiteral("children"), &ProbeThing::children, &ProbeThing::setChildren)
                .property(QStringLiteral("tags"), &ProbeThing::tags, &ProbeThing::setTags)
                .property(QStringLiteral("note"), &ProbeThing::note, &ProbeThing::setNote)
                .build();
        return table;
    }
    const platform::PropertyTable &propertyTable() const override { return staticPropertyTable(); }

    double amount() const { return m_values.amount; }
    // Clamped into 0 … 10 by the validator.
    void setAmount(double amount)
    {
        // The validator turns 15 into 10 and -3 into 0. The last argument is the final handler,
        // which tells the test through onAmountChanged.
        genericSet(
            QStringLiteral("amount"), amount, m_values.amount,
            {UpdateOptions::previewImage, UpdateOptions::previewFile},
            [](double value) { return std::clamp(value, 0.0, 10.0); },
            [this] {
                // Calling an empty std::function throws, so tests that set no handler rely on this
                // check.
                if (onAmountChanged)
                    onAmountChanged();
            });
    }
    ChildPointer child() const { return m_values.child; }
    void setChild(ChildPointer child)
    {
        // Null is a valid value here and means that there is no child.
        genericSetOptional(QStringLiteral("child"), child, m_values.child, {UpdateOptions::thumbnailImage});
    }
    // The returned vector is a copy, but its elements are shared: removing an entry from it leaves
    // this object alone, while editing a child does not.
    Children children() const { return m_values.children; }
    void setChildren(Children children)
    {
        genericSetArray(QStringLiteral("children"), children, m_values.children, {UpdateOptions::checkpoints});
    }
    Tags tags() const { return m_values.tags; }
    // Tags and note name no update options, unlike the other three setters.
    void setTags(Tags tags) { genericSetDictionary(QStringLiteral("tags"), tags, m_values.tags); }
    std::optional<QString> note() const { return m_values.note; }
    void setNote(std::optional<QString> note) { genericSetOptional(QStringLiteral("note"), note, m_values.note); }

    void setDocument(const std::shared_ptr<SVDocument> &document) override
    {
        SVModelObject::setDocument(document);
        // The single child may be null and is tested; entries of the list are used untested, so
        // the list must not hold null.
        if (m_values.child)
            m_values.child->setDocument(document);
        for (const ChildPointer &child : m_values.children)
            child->setDocument(document);
    }
    void setParentOfChildObjects() override
    {
        // Needs the object to be owned by a shared_ptr already, otherwise shared_from_this throws.
        const std::shared_ptr<platform::Object> self = shared_from_this();
        if (m_values.child)
            m_values.child->setParent(self);
        for (const ChildPointer &child : m_values.children)
            child->setParent(self);
    }
    void update(UpdateOptions updates) override
    {
        // Logged before it is passed on, so the entries stand in the order in which the requests
        // arrived.
        updatesReceived.push_back(updates);
        SVModelObject::update(updates);
    }

    void encode(platform::StructuredEncoder &encoder) const override
    {
        SVModelObject::encode(encoder);
        platform::KeyedEncodingContainer &container = encoder.container();
        container.encode(Key::amount, m_values.amount);
        // A null child is left out, and the decoding constructor turns the absent key back into
        // null.
        container.encodeIfPresent(Key::child, m_values.child);
        container.encode(Key::children, m_values.children);
        container.encode(Key::tags, m_values.tags);
        if (unwritable)
            container.encode(QStringLiteral("tooLarge"), std::numeric_limits<quint64>::max());
    }
    platform::PlistDictionary plist() const override
    {
        platform::PlistDictionary plist = SVModelObject::plist();
        plist.insert(toString(Key::amount), m_values.amount);
        // The child is nested as a dictionary of its own, the form that the plist constructor
        // checks for.
        if (m_values.child)
            plist.insert(toString(Key::child), m_values.child->plist());
        return plist;
    }
    void encodeWith(platform::KeyedArchiver &archiver) const override
    {
        SVModelObject::encodeWith(archiver);
        archiver.encode(toString(Key::amount), m_values.amount);
        // The child is handed over even when it is null, where the other two forms skip it.
        archiver.encode(toString(Key::child), m_values.child);
    }

    std::vector<UpdateOptions> updatesReceived;
    std::function<void()> onAmountChanged;
    // Makes the structured road fail, for the failing deep copy.
    bool unwritable = false;

protected:
    std::shared_ptr<SVModelObject> decodeSameClass(const platform::StructuredDecoder &decoder) const override
    {
        // Goes through the decoding constructor, so a copy made this way holds just what encode
        // wrote; the note is not part of it.
        return std::make_shared<ProbeThing>(decoder);
    }

private:
    Values m_values;
};
