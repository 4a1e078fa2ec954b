/*
 * Names the kinds of snap target and answers, in constexpr predicates, which axis a kind lies on
 * and which layer edge may snap to it. Grid kinds take both outer edges but not the centre.
 * Rotation is on neither axis, so the predicates all answer false for it.
 */
#pragma once

#include <QtGlobal>
#include <optional>

// Which edge of a layer may snap to a guide. X types are horizontal positions (drawn as vertical lines),
// Y types vertical positions; rotation guides are angles.
enum class SVGuideSnapType : qint64 {
    // The values run from 0 to 8 without a gap; guideSnapTypeFromRaw() checks just those bounds,
    // so a kind added at the end needs the upper one raised.
    gridX = 0,
    gridY = 1,
    minX = 2,
    midX = 3,
    maxX = 4,
    minY = 5,
    midY = 6,
    maxY = 7,
    rotation = 8,
};

std::optional<SVGuideSnapType> guideSnapTypeFromRaw(qint64 raw);
constexpr qint64 toRaw(SVGuideSnapType type)
{
    return static_cast<qint64>(type);
}
constexpr bool isX(SVGuideSnapType t)
{
    return t == SVGuideSnapType::gridX || t == SVGuideSnapType::minX || t == SVGuideSnapType::midX ||
           t == SVGuideSnapType::maxX;
}
constexpr bool isY(SVGuideSnapType t)
{
    return t == SVGuideSnapType::gridY || t == SVGuideSnapType::minY || t == SVGuideSnapType::midY ||
           t == SVGuideSnapType::maxY;
}
constexpr bool canSnapMinX(SVGuideSnapType t)
{
    return t == SVGuideSnapType::gridX || t == SVGuideSnapType::minX;
}
constexpr bool canSnapMidX(SVGuideSnapType t)
{
    return t == SVGuideSnapType::midX;
}
constexpr bool canSnapMaxX(SVGuideSnapType t)
{
    return t == SVGuideSnapType::gridX || t == SVGuideSnapType::maxX;
}
constexpr bool canSnapMinY(SVGuideSnapType t)
{
    return t == SVGuideSnapType::gridY || t == SVGuideSnapType::minY;
}
constexpr bool canSnapMidY(SVGuideSnapType t)
{
    return t == SVGuideSnapType::midY;
}
constexpr bool canSnapMaxY(SVGuideSnapType t)
{
    return t == SVGuideSnapType::gridY || t == SVGuideSnapType::maxY;
}
