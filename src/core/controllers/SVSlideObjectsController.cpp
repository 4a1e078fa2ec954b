/*
 * Answers what the selected slides have in common or hold between them. Names and notes are read
 * by key path, one value per selected object, and reduced to the distinct ones; the durations are
 * computed per slide and answered when the slides agree. Nothing is cached here, so a result
 * describes the selection at the moment of the call. The key paths to keep observed are collected
 * once and handed to the base class at construction.
 */
#include "SVSlideObjectsController.h"

#include "effects/SVEffectKindRow.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"

#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/VariantConverter.h"

#include <functional>

namespace {

// The transition into the slide that follows, 0 for the last slide.
double outgoingTransitionDuration(const SVSlideObject &slide)
{
    const std::shared_ptr<SVSlideObject> next = slide.succ();
    return next && next->transitionObject() ? next->transitionObject()->duration() : 0.0;
}

double incomingTransitionDuration(const SVSlideObject &slide)
{
    return slide.transitionObject() ? slide.transitionObject()->duration() : 0.0;
}

// Every selected object's value at the key path, in selection order; objects without one give an empty variant.
std::vector<QVariant> selectedValues(const HVSelectionController &controller, const QString &keyPath)
{
    std::vector<QVariant> result;
    for (const platform::ObjectPointer &object : controller.selectedObjects()) {
        // An object that lacks the key throws. Catching that per object keeps the values of the
        // others, and the empty variant keeps the result as long as the selection.
        try {
            result.push_back(object ? object->value(keyPath) : QVariant());
        } catch (const platform::KeyValueError &) {
            result.push_back(QVariant());
        }
    }
    return result;
}

template <class T> void insertDistinct(std::vector<T> &set, T value)
{
    // Keeps the order of first appearance: A, B, A gives A, B.
    for (const T &existing : set) {
        if (platform::VariantConverter<T>::equal(existing, value))
            return;
    }
    set.push_back(std::move(value));
}

std::optional<double> agreedValue(const HVSelectionController &controller,
                                  const std::function<double(const SVSlideObject &)> &valueOf)
{
    // An empty optional means that no slide has been seen yet, which a plain 0 could not tell from
    // a real duration of 0. Null entries and objects of other classes fail the cast and do not
    // spoil the agreement.
    std::optional<double> first;
    for (const platform::ObjectPointer &object : controller.selectedObjects()) {
        const auto *slide = dynamic_cast<const SVSlideObject *>(object.get());
        if (!slide)
            continue;
        const double value = valueOf(*slide);
        if (!first)
            first = value;
        else if (value != *first)
            return std::nullopt;
    }
    return first;
}

} // namespace

// observedKeyPaths() has to be static: it runs while the arguments of the base constructor are
// evaluated, before the object exists.
SVSlideObjectsController::SVSlideObjectsController(std::shared_ptr<platform::UndoManager> undoManager)
    : SVModelObjectsController(std::move(undoManager), QStringLiteral("slideObjectsController"), observedKeyPaths())
{
}

const QStringList &SVSlideObjectsController::observedKeyPaths()
{
    static const QStringList keyPaths = [] {
        QStringList paths{QStringLiteral("locked"),
                          QStringLiteral("animated"),
                          QStringLiteral("continueType"),
                          QStringLiteral("duration"),
                          QStringLiteral("showForegroundLayer"),
                          QStringLiteral("showCameraLayer"),
                          QStringLiteral("name"),
                          QStringLiteral("notes")};
        // The slots of the slide's own effects.
        for (const SVEffectKindRow &row : SVEffectKindRow::all()) {
            if (row.isOfferedBy(SVEffectHolder::slide))
                paths << row.slotKey;
        }
        return paths;
    }();
    return keyPaths;
}

std::vector<QString> SVSlideObjectsController::name() const
{
    std::vector<QString> result;
    // A missing name joins the set as an empty string, so a named slide and two without a name
    // give two entries, not one.
    for (const QVariant &value : selectedValues(*this, QStringLiteral("name"))) {
        const std::optional<QString> text = platform::VariantConverter<QString>::fromVariant(value);
        insertDistinct(result, text.value_or(QString()));
    }
    return result;
}

std::vector<SVAttributedString> SVSlideObjectsController::notes() const
{
    std::vector<SVAttributedString> result;
    for (const QVariant &value : selectedValues(*this, QStringLiteral("notes"))) {
        const auto text = platform::VariantConverter<SVAttributedString>::fromVariant(value);
        insertDistinct(result, text.value_or(SVAttributedString()));
    }
    return result;
}

void SVSlideObjectsController::setNotes(const std::vector<SVAttributedString> &notes)
{
    // Clearing the notes takes a vector with one empty text, since an empty vector writes nothing.
    writeValues(notes, QStringLiteral("notes"));
}

std::optional<double> SVSlideObjectsController::uniqueDuration() const
{
    // An effective duration of 5 with a transition of 1.5 on the next slide gives 6.5, so a last
    // slide agrees with it if its own effective duration is 6.5.
    return agreedValue(*this, [](const SVSlideObject &slide) {
        return slide.effectiveDuration() + outgoingTransitionDuration(slide);
    });
}

std::optional<double> SVSlideObjectsController::uniqueIncomingTransitionDuration() const
{
    return agreedValue(*this, incomingTransitionDuration);
}

std::optional<double> SVSlideObjectsController::uniqueOutgoingTransitionDuration() const
{
    return agreedValue(*this, outgoingTransitionDuration);
}
