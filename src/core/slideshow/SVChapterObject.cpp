/*
 * Keeps one chapter's record in m_values, changes it through undoable setters, and carries it over
 * three storage roads: structured, property list and keyed archive. The three roads take their key
 * names from toString, but only the structured one stores the loop flag and the variant switches.
 * The colour is a child object, so document, parent, closing and upgrade calls are passed on to
 * it. The slide range is not stored: length asks indexes, which combines startIndex and endIndex,
 * and both start from the index of the parent slide.
 */
#include "SVChapterObject.h"

#include "SVNotesArchive.h"
#include "SVSlideObject.h"

#include "document/SVDocument.h"
#include "model/SVColor.h"
#include "text/SVAttributedStringArchive.h"

#include "platform/coding/CodingError.h"
#include "platform/coding/KeyedArchiver.h"
#include "platform/coding/KeyedUnarchiver.h"
#include "platform/coding/StructuredDecoder.h"
#include "platform/coding/StructuredEncoder.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/NotificationCenter.h"

namespace {

} // namespace

// These strings are the stored key names on all three roads, so changing one makes existing data
// under the old name unreadable. The empty string at the end is reached only by a value outside
// the enumeration.
QString toString(SVChapterObject::Key key)
{
    switch (key) {
    case SVChapterObject::Key::expanded:
        return QStringLiteral("expanded");
    case SVChapterObject::Key::name:
        return QStringLiteral("name");
    case SVChapterObject::Key::color:
        return QStringLiteral("color");
    case SVChapterObject::Key::notes:
        return QStringLiteral("notes");
    case SVChapterObject::Key::loops:
        return QStringLiteral("loops");
    case SVChapterObject::Key::included:
        return QStringLiteral("included");
    }
    return QString();
}

std::optional<SVChapterObject::Key> SVChapterObject::keyFromString(const QString &text)
{
    // The inverse of toString by trial, with an exact, case-sensitive match: "name" is found,
    // "Name" is not. The list is kept by hand, so a new Key has to be added here as well.
    for (Key key : {Key::expanded, Key::name, Key::color, Key::notes, Key::loops, Key::included}) {
        if (toString(key) == text)
            return key;
    }
    return std::nullopt;
}

// Records that differ only in notes, folding, loop flag or variant switches compare equal, so
// equality here does not show that nothing changed.
bool SVChapterObject::Values::operator==(const Values &other) const
{
    return name == other.name && SVColor::areEqual(color, other.color);
}

// Looked up each time a Values is made. The result is then stored as ordinary text, so the name of
// an existing chapter does not follow a later change of language.
QString SVChapterObject::defaultName()
{
    return platform::localized(QStringLiteral("New Chapter"), QStringLiteral("SVChapterObject"));
}

SVChapterObject::SVChapterObject(const std::shared_ptr<SVDocument> &document,
                                 const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(document, parent)
{
    registerArchiveClass();
}

// Each key is optional: a missing one leaves the default from Values, such as the localized name
// or no colour. Data without "loops" or "included" therefore loads as a chapter that does not loop
// and is included in every variant.
SVChapterObject::SVChapterObject(const platform::StructuredDecoder &decoder) : SVModelObject(decoder)
{
    registerArchiveClass();
    const platform::KeyedDecodingContainer container = decoder.container();
    if (const std::optional<bool> expanded = container.decodeIfPresent<bool>(toString(Key::expanded)))
        m_values.expanded = *expanded;
    if (const std::optional<QString> name = container.decodeIfPresent<QString>(toString(Key::name)))
        m_values.name = *name;
    if (auto color = container.decodeIfPresent<std::shared_ptr<SVColor>>(toString(Key::color)))
        m_values.color = std::move(*color);
    if (const std::optional<QByteArray> notes = container.decodeIfPresent<QByteArray>(toString(Key::notes)))
        m_values.notes = SVAttributedStringArchive::fromArchivedData(*notes);
    if (const std::optional<bool> loops = container.decodeIfPresent<bool>(toString(Key::loops)))
        m_values.loops = *loops;
    if (auto included = container.decodeIfPresent<QMap<QString, bool>>(toString(Key::included)))
        m_values.included = std::move(*included);
    setParentOfChildObjects();
}

SVChapterObject::SVChapterObject(const platform::PlistDictionary &plist, const std::shared_ptr<SVDocument> &document,
                                 const std::shared_ptr<platform::Object> &parent)
    : SVModelObject(plist, document, parent)
{
    registerArchiveClass();
    const auto entry = [&plist](Key key) { return plist.find(toString(key)); };
    if (const platform::PlistValue *expanded = entry(Key::expanded);
        expanded && expanded->type() == platform::PlistValue::Type::boolean)
        m_values.expanded = expanded->toBool();
    if (const platform::PlistValue *name = entry(Key::name); name && name->stringIf())
        m_values.name = *name->stringIf();
    // The colour starts without a parent, because no shared_ptr owns the chapter while its
    // constructor runs. setParent links the two later through setParentOfChildObjects.
    if (const platform::PlistValue *color = entry(Key::color); color && color->dictionaryIf())
        m_values.color = make<SVColor>(*color->dictionaryIf(), document, nullptr);
    if (const platform::PlistValue *notes = entry(Key::notes);
        notes && notes->type() == platform::PlistValue::Type::data)
        m_values.notes = SVAttributedStringArchive::fromArchivedData(notes->toData());
}

SVChapterObject::SVChapterObject(platform::KeyedUnarchiver &coder) : SVModelObject(coder)
{
    registerArchiveClass();
    // Registered before the colour is decoded below, since this may be the first use of SVColor in
    // the process and the archive refers to the class by name.
    SVColor::registerArchiveClass();
    m_values.expanded = coder.decodeIfPresent<bool>(Key::expanded).value_or(m_values.expanded);
    if (std::optional<QString> name = coder.decodeIfPresent<QString>(Key::name))
        m_values.name = std::move(*name);
    // Assigned without a presence check: a missing entry, a stored null and an object of another
    // class all end as no colour, which is also the default.
    m_values.color = std::dynamic_pointer_cast<SVColor>(
        platform::KeyedUnarchiver::codingObject(coder.decodeObjectIfPresent(Key::color, {QStringLiteral("SVColor")})));
    m_values.notes = SVNotesArchive::decode(coder, toString(Key::notes));
}

SVChapterObject::~SVChapterObject() = default;

const platform::PropertyTable &SVChapterObject::staticPropertyTable()
{
    using C = SVChapterObject;
    // Extends the base class's table and is built once. The variant switches are not listed,
    // because their setter takes a variant name as well as a value; they are reached through
    // isIncluded and setIncluded.
    static const platform::PropertyTable table =
        platform::PropertyTable::derived<C>(SVModelObject::staticPropertyTable())
            .property(QStringLiteral("expanded"), &C::expanded, &C::setExpanded)
            .property(QStringLiteral("name"), &C::name, &C::setName)
            .property(QStringLiteral("color"), &C::color, &C::setColor)
            .property(QStringLiteral("notes"), &C::notes, &C::setNotes)
            .property(QStringLiteral("loops"), &C::loops, &C::setLoops)
            .build();
    return table;
}

const platform::PropertyTable &SVChapterObject::propertyTable() const
{
    return staticPropertyTable();
}

void SVChapterObject::setExpanded(bool expanded)
{
    genericSet(QStringLiteral("expanded"), expanded, m_values.expanded, {}, Identity(),
               [this] { platform::NotificationCenter::defaultCenter().postOnMainAsync(didToggle, this); });
}

void SVChapterObject::setName(const QString &name)
{
    // Posted synchronously, unlike the notices for folding and colour, so observers run before
    // setName returns.
    genericSet(QStringLiteral("name"), name, m_values.name, {}, Identity(),
               [] { platform::NotificationCenter::defaultCenter().post(chapterNameTokensInvalidate); });
}

void SVChapterObject::setColor(const std::shared_ptr<SVColor> &color)
{
    genericSetOptional(QStringLiteral("color"), color, m_values.color, {},
                       [this] { platform::NotificationCenter::defaultCenter().postOnMainAsync(didChangeColor, this); });
}

void SVChapterObject::setNotes(const std::optional<SVAttributedString> &notes)
{
    genericSetOptional(QStringLiteral("notes"), notes, m_values.notes);
}

void SVChapterObject::setLoops(bool loops)
{
    genericSet(QStringLiteral("loops"), loops, m_values.loops);
}

bool SVChapterObject::isIncluded(const std::optional<QString> &variant) const
{
    return m_values.isIncluded(variant);
}

// Does by hand what the other setters leave to genericSet, because the value is one entry of an
// optional dictionary rather than a whole field.
void SVChapterObject::setIncluded(bool included, const QString &variant)
{
    if (locked())
        return;
    // Reads through isIncluded, so a missing entry counts as true. Including a variant that has no
    // entry therefore returns below without creating the dictionary or an undo step.
    const bool old = isIncluded(variant);
    if (old == included)
        return;
    // Announced before the record is touched, and only once a real change is certain.
    publishObjectWillChange();
    if (!m_values.included)
        m_values.included.emplace();
    m_values.included->insert(variant, included);
    // Undo calls this same setter with the old value, which registers the opposite step and so
    // provides redo. The chapter arrives as `target` instead of being captured. Excluding "A" for
    // the first time and undoing it leaves A = true in the dictionary, not a missing entry, and
    // both read the same.
    registerUndo(QStringLiteral("setIncluded(_:inVariant:)"), [old, variant](SVModelObject &target) {
        static_cast<SVChapterObject &>(target).setIncluded(old, variant);
    });
}

// Empty when the chapter has no parent slide, and also when the slide itself has no index.
std::optional<qsizetype> SVChapterObject::parentSlideIndex() const
{
    const auto slide = std::dynamic_pointer_cast<SVSlideObject>(parent());
    return slide ? slide->index() : std::nullopt;
}

std::optional<qsizetype> SVChapterObject::startIndex() const
{
    return parentSlideIndex();
}

// Scans forward from the slide after the chapter's own and stops just before the next mark. With
// six slides and marks on 1 and 4, the chapter on 1 tests slides 2, 3 and 4 and returns 3; the one
// on 4 finds no later mark and returns 5. If the very next slide has a mark, the result is the
// chapter's own slide.
std::optional<qsizetype> SVChapterObject::endIndex() const
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return std::nullopt;
    const std::vector<std::shared_ptr<SVSlideObject>> &slides = owner->slideObjects();
    if (slides.empty())
        return std::nullopt;
    // Made signed before subtracting, to match the slide indexes it is compared with. The empty
    // case has already returned, so this is at least 0.
    const qsizetype last = static_cast<qsizetype>(slides.size()) - 1;
    const std::optional<qsizetype> start = parentSlideIndex();
    // A chapter without a slide still gets an end here, but no start, so indexes gives no range
    // for it.
    if (!start)
        return last;
    for (qsizetype index = *start + 1; index <= last; ++index) {
        const std::shared_ptr<SVSlideObject> &slide = slides[static_cast<std::size_t>(index)];
        if (slide && slide->chapterObject())
            return index - 1;
    }
    return last;
}

std::optional<std::pair<qsizetype, qsizetype>> SVChapterObject::indexes() const
{
    const std::optional<qsizetype> start = startIndex();
    const std::optional<qsizetype> end = endIndex();
    // A slide index beyond the document's slides (a stale cached index) gives no range rather than a
    // reversed one.
    if (!start || !end || *end < *start)
        return std::nullopt;
    // Both ends belong to the range. A stale start of 7 in a document of five slides gives an end
    // of 4 and was turned away by the test above.
    return std::make_pair(*start, *end);
}

std::optional<qsizetype> SVChapterObject::length() const
{
    const auto range = indexes();
    // The 1 is added because both ends count: slides 1 to 3 make a length of 3.
    return range ? std::optional<qsizetype>(range->second - range->first + 1) : std::nullopt;
}

// Counts the marked slides that come before this chapter; slides without a mark do not count. With
// marks on slides 1 and 4, the chapter on slide 4 has position 1.
std::optional<qint64> SVChapterObject::index() const
{
    const std::shared_ptr<SVDocument> owner = document();
    if (!owner)
        return std::nullopt;
    qint64 position = 0;
    for (const std::shared_ptr<SVSlideObject> &slide : owner->slideObjects()) {
        if (!slide || !slide->chapterObject())
            continue;
        // Compared by address, not with operator==, because two chapters may share a name and
        // colour and the first would then be found for both.
        if (slide->chapterObject().get() == this)
            return position;
        ++position;
    }
    return std::nullopt;
}

QString SVChapterObject::description() const
{
    const QString indent = descriptionIndent();
    QString text;
    // The indent goes before each entry as a whole, so line breaks inside a name or the notes
    // continue without it.
    const auto line = [&](const QString &content) { text += indent + content + u'\n'; };
    line(QStringLiteral("SVChapterObject"));
    line(QStringLiteral("{"));
    line(QStringLiteral("    expanded = ") + (m_values.expanded ? QStringLiteral("true") : QStringLiteral("false")));
    line(QStringLiteral("    name = ") + m_values.name);
    line(QStringLiteral("    color = ") + (m_values.color ? m_values.color->description() : QStringLiteral("nil")));
    line(QStringLiteral("    notes = ") + (m_values.notes ? m_values.notes->string() : QStringLiteral("nil")));
    line(QStringLiteral("}"));
    return text;
}

void SVChapterObject::setDocument(const std::shared_ptr<SVDocument> &document)
{
    SVModelObject::setDocument(document);
    // The parameter hides the method of the same name. Going through this->document() gives the
    // colour what the base class now reports, so the base call has to come first.
    if (m_values.color)
        m_values.color->setDocument(this->document());
}

void SVChapterObject::setParent(const std::shared_ptr<platform::Object> &parent)
{
    // A wrong owner is a programming error; it is refused before anything is linked.
    if (parent && !std::dynamic_pointer_cast<SVSlideObject>(parent))
        throw Error(Errors::inconsistentState, QStringLiteral("'parent' must be of type SVSlideObject"));
    SVModelObject::setParent(parent);
    // Repeated at each change of parent, since a colour read by a constructor could not be linked
    // to its chapter at that time.
    setParentOfChildObjects();
}

void SVChapterObject::setParentOfChildObjects()
{
    SVModelObject::setParentOfChildObjects();
    // lock() gives null when no shared_ptr owns the chapter, as during construction, where
    // shared_from_this would throw.
    if (m_values.color)
        m_values.color->setParent(weak_from_this().lock());
}

void SVChapterObject::documentWillClose()
{
    // The colour is told first, while the base class has not yet handled the closing for the
    // chapter itself.
    if (m_values.color)
        m_values.color->documentWillClose();
    SVModelObject::documentWillClose();
}

// Colour, notes and variant switches are left out when unset, and the decoding constructor reads
// their absence as unset again. The other three fields are written even at their defaults.
void SVChapterObject::encode(platform::StructuredEncoder &encoder) const
{
    SVModelObject::encode(encoder);
    platform::KeyedEncodingContainer &container = encoder.container();
    container.encode(toString(Key::expanded), m_values.expanded);
    container.encode(toString(Key::name), m_values.name);
    container.encodeIfPresent(toString(Key::color), m_values.color);
    if (m_values.notes)
        container.encode(toString(Key::notes), SVAttributedStringArchive::archivedData(*m_values.notes));
    container.encode(toString(Key::loops), m_values.loops);
    container.encodeIfPresent(toString(Key::included), m_values.included);
}

// The loop flag and the variant switches are not written, so a chapter rebuilt from this list does
// not loop and is included in every variant.
platform::PlistDictionary SVChapterObject::plist() const
{
    platform::PlistDictionary dictionary = SVModelObject::plist();
    dictionary.insert(toString(Key::expanded), m_values.expanded);
    dictionary.insert(toString(Key::name), m_values.name);
    if (m_values.color)
        dictionary.insert(toString(Key::color), platform::PlistValue(m_values.color->plist()));
    if (m_values.notes)
        dictionary.insert(toString(Key::notes),
                          platform::PlistValue(SVAttributedStringArchive::archivedData(*m_values.notes)));
    return dictionary;
}

// Unlike the other two roads, this one passes colour and notes on even when they are unset, so
// there is no test around them.
void SVChapterObject::encodeWith(platform::KeyedArchiver &archiver) const
{
    SVModelObject::encodeWith(archiver);
    archiver.encode(toString(Key::expanded), QVariant(m_values.expanded));
    archiver.encode(toString(Key::name), m_values.name);
    archiver.encode(toString(Key::color), m_values.color);
    archiver.encode(toString(Key::notes), SVNotesArchive::object(m_values.notes));
}

void SVChapterObject::registerArchiveClass()
{
    // The static's initializer runs once per process, so each constructor can call this and only
    // the first call registers. The comma expression turns the registration call into a value for
    // the flag.
    static const bool registered = (SVModelObject::registerArchiveClass<SVChapterObject>(), true);
    Q_UNUSED(registered);
}

bool SVChapterObject::upgrade(qint64 targetVersion, const std::shared_ptr<SVSettings> &settings)
{
    const bool identity = SVModelObject::upgrade(targetVersion, settings);
    // The colour's upgrade stands left of the ||, so it runs even when the base class already
    // reported true. With the operands swapped, a true `identity` would skip it.
    return (m_values.color && m_values.color->upgrade(targetVersion, settings)) || identity;
}

std::shared_ptr<SVModelObject> SVChapterObject::decodeSameClass(const platform::StructuredDecoder &decoder) const
{
    // Goes through the structured constructor, the road that also restores the loop flag and the
    // variant switches.
    return std::make_shared<SVChapterObject>(decoder);
}
