/*
 * Answers the fixed facts about each transition type from one static table and makes the random
 * picks. The getters for name, title, properties and fractions go through facts(), which indexes
 * the table by raw value, so table order and enum order must agree. Icon names are built from the
 * type's name and passed to SVEffectType for the image. The candidate list and the last pick live
 * in one process-wide state, and the functions that use it hold its mutex while they touch it.
 */
#include "SVTransitionType.h"

#include "effects/SVEffectType.h"
#include "platform/foundation/Localization.h"

#include <QRandomGenerator>
#include <algorithm>
#include <iterator>
#include <mutex>

namespace {

struct TypeFacts {
    const char *name;
    // The English title users read, where no string table gives one.
    const char *title;
    QStringList usedProperties;
    // Both are fractions of the transition's duration: with 2 seconds, brokenTube's 0.7 gives 1.4
    // seconds and fade's 0.5 gives 1 second.
    double incomingStartFraction;
    double outgoingEndFraction;
};

const TypeFacts &facts(SVTransitionType type)
{
    const auto list = [](std::initializer_list<const char *> names) {
        QStringList result;
        for (const char *name : names)
            result.append(QString::fromLatin1(name));
        return result;
    };
    // Indexed by raw value + 2.
    static const TypeFacts table[] = {
        {"random", "Random", {}, 0.0, 1.0},
        {"multiple", "Multiple", {}, 0.0, 1.0},
        {"cut", "Cut", {}, 0.0, 0.0},
        {"fade", "Fade", list({"duration", "option", "color"}), 0.5, 0.5},
        {"dissolve", "Dissolve", list({"duration"}), 0.0, 1.0},
        {"linearWipe", "Linear Wipe", list({"duration", "softness", "angle"}), 0.0, 1.0},
        {"slide", "Slide", list({"duration", "angle", "option"}), 0.0, 1.0},
        {"push", "Push", list({"duration", "angle", "option"}), 0.0, 1.0},
        {"flip", "Flip", list({"duration", "amount", "angle"}), 0.0, 1.0},
        {"cube", "Cube", list({"duration", "angle"}), 0.0, 1.0},
        {"circularWipe", "Circular Wipe", list({"duration", "softness", "direction"}), 0.0, 1.0},
        {"angularWipe", "Angular Wipe", list({"duration", "direction"}), 0.0, 1.0},
        {"twirl", "Twirl", list({"duration", "direction"}), 0.5, 0.5},
        {"zoom", "Zoom", list({"duration", "amount", "direction"}), 0.0, 1.0},
        {"aperture", "Aperture", list({"duration"}), 0.5, 0.5},
        {"shuffle", "Shuffle", list({"duration", "direction", "option"}), 0.0, 1.0},
        {"topple", "Topple", list({"duration"}), 0.0, 1.0},
        {"thumbThrough", "Thumb-Through", list({"duration", "direction", "option"}), 0.0, 1.0},
        {"flash", "Flash", list({"duration"}), 0.5, 0.5},
        {"pixelate", "Pixelate", list({"duration", "amount"}), 0.5, 0.5},
        {"blinds", "Blinds", list({"duration", "amount", "softness", "angle"}), 0.0, 1.0},
        {"brokenTube", "Broken Tube", list({"duration"}), 0.7, 0.7},
        {"barnDoor", "Barn Door", list({"duration", "option"}), 0.0, 1.0},
        {"blur", "Blur", list({"duration", "amount"}), 0.0, 1.0},
        {"pageCurl", "Page Curl", list({"duration", "direction"}), 0.0, 1.0},
        {"count", "", {}, 0.0, 1.0},
    };
    // Fade, raw value 1, lands on index 3. Only raw values -2 to 23 have a row; a new type needs
    // its row at the matching position, or later types answer with a neighbour's facts.
    return table[type.rawValue() + 2];
}

// The candidates and the last pick are shared by every document and every reader thread.
struct RandomState {
    std::mutex mutex;
    std::vector<SVTransitionType> candidates{SVTransitionType::allTypes().begin(), SVTransitionType::allTypes().end()};
    // Pseudo types never become candidates, so the first pick has nothing to repeat.
    SVTransitionType lastPick = SVTransitionType::random;
};

RandomState &randomState()
{
    static RandomState state;
    return state;
}

} // namespace

std::optional<SVTransitionType> SVTransitionType::fromRawValue(long long rawValue)
{
    // Compared before the narrowing cast, so 4294967297 is refused rather than cut down to 1. The
    // pseudo types -2, -1 and 23 pass.
    if (rawValue < random || rawValue > count)
        return std::nullopt;
    return SVTransitionType(static_cast<Value>(rawValue));
}

QString SVTransitionType::name() const
{
    return QString::fromLatin1(facts(*this).name);
}

QString SVTransitionType::displayName() const
{
    return platform::Localization::shared().localized(name(), QStringLiteral("SVTransitionObject"),
                                                      QStringLiteral("-custom"),
                                                      QString::fromLatin1(facts(*this).title));
}

QString SVTransitionType::deselectedIconName() const
{
    return QStringLiteral("SVTransitionObject.deselected.") + name();
}

QString SVTransitionType::selectedIconName() const
{
    return QStringLiteral("SVTransitionObject.selected.") + name();
}

std::optional<QImage> SVTransitionType::deselectedIcon() const
{
    return SVEffectType::namedImage(deselectedIconName());
}

std::optional<QImage> SVTransitionType::selectedIcon() const
{
    return SVEffectType::namedImage(selectedIconName());
}

QStringList SVTransitionType::usedProperties() const
{
    return facts(*this).usedProperties;
}

double SVTransitionType::incomingStartFraction() const
{
    return facts(*this).incomingStartFraction;
}

double SVTransitionType::outgoingEndFraction() const
{
    return facts(*this).outgoingEndFraction;
}

const std::array<SVTransitionType, SVTransitionType::count> &SVTransitionType::allTypes()
{
    // The array's size is fixed at count, so an entry left out would still compile and show up as
    // a second dissolve, the default constructor's value.
    static const std::array<SVTransitionType, count> types{
        cut,      fade,     dissolve, blur,     linearWipe, circularWipe, angularWipe, slide,
        push,     twirl,    flip,     blinds,   cube,       shuffle,      topple,      thumbThrough,
        barnDoor, pageCurl, zoom,     aperture, flash,      pixelate,     brokenTube};
    return types;
}

std::vector<SVTransitionType> SVTransitionType::randomCanditates()
{
    RandomState &state = randomState();
    const std::lock_guard lock(state.mutex);
    // Copied under the lock, so the caller can iterate while another thread stores a new list.
    return state.candidates;
}

void SVTransitionType::setRandomCanditates(const std::vector<SVTransitionType> &candidates)
{
    RandomState &state = randomState();
    // A pseudo type among the candidates would make the random type pick itself again and again.
    std::vector<SVTransitionType> real;
    // Filtering runs before the lock is taken, so other threads wait only for the move. Duplicates
    // stay and weight the draw: {fade, fade, cut} gives fade two chances in three. A list of
    // pseudo types alone ends up empty.
    std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(real),
                 [](SVTransitionType type) { return type.rawValue() >= 0 && type.rawValue() < count; });
    const std::lock_guard lock(state.mutex);
    state.candidates = std::move(real);
}

SVTransitionType SVTransitionType::pickRandomCanditate()
{
    RandomState &state = randomState();
    // Held to the end, so that comparing with the last pick and storing the new one are one step.
    // The mutex is not recursive: calling randomCanditates() from here would deadlock.
    const std::lock_guard lock(state.mutex);
    const std::vector<SVTransitionType> &candidates = state.candidates;
    const auto draw = [&]() -> SVTransitionType {
        if (candidates.empty())
            return dissolve;
        return candidates[QRandomGenerator::global()->bounded(static_cast<quint32>(candidates.size()))];
    };
    // When nothing differs from the last pick, redrawing would never end: the repeat is accepted.
    const bool anyOther = candidates.empty()
                              ? state.lastPick != dissolve
                              : std::any_of(candidates.begin(), candidates.end(),
                                            [&](SVTransitionType type) { return type != state.lastPick; });
    SVTransitionType pick = draw();
    // With {fade, cut} and a last pick of fade, draws repeat until cut comes up. With an empty
    // list after a fade, the first draw, dissolve, already differs and the loop does not run.
    while (anyOther && pick == state.lastPick)
        pick = draw();
    state.lastPick = pick;
    return pick;
}
