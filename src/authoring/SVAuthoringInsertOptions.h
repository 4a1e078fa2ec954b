/*
 * Packs the choices of an insertion into one 64-bit integer, each a separate power of two, so that
 * sets are joined with | and queried with contains().
 */
#pragma once

#include <QtGlobal>

// How incoming material meets what is already there: the options of the insertion, audio and snippet
// commands (raw values as stored by callers).
struct SVAuthoringInsertOptions {
    qint64 rawValue = 0;

    static constexpr qint64 none = 0;
    static constexpr qint64 fillBlankSlides = 1;
    static constexpr qint64 fillPlaceholders = 2;
    static constexpr qint64 addAudioObjects = 4;
    static constexpr qint64 breakAtChapter = 8;
    static constexpr qint64 allowReplacing = 16;
    static constexpr qint64 allowDiscardingLayers = 32;
    static constexpr qint64 initializeAnimations = 64;
    static constexpr qint64 adjustTransformsToDestinationStageSize = 128;
    static constexpr qint64 adjustSlideDurationToMovies = 256;
    static constexpr qint64 adjustSlideDurationToAudiomarkers = 512;
    static constexpr qint64 adjustLifetimeToMediaDuration = 1024;
    static constexpr qint64 fixFirstTransition = 2048;
    static constexpr qint64 localizeText = 4096;

    constexpr SVAuthoringInsertOptions() = default;
    // Deliberately not explicit: a bare constant, or several joined as integers (1 | 4 gives 5),
    // can be passed wherever options are expected.
    constexpr SVAuthoringInsertOptions(qint64 raw) : rawValue(raw) {}
    // True only when every bit of member is set: raw value 5 contains 4 but not 6. Zero is
    // refused, as otherwise every set would contain none.
    constexpr bool contains(qint64 member) const { return (rawValue & member) == member && member != 0; }
    constexpr SVAuthoringInsertOptions operator|(SVAuthoringInsertOptions other) const
    {
        return SVAuthoringInsertOptions(rawValue | other.rawValue);
    }
    constexpr bool operator==(const SVAuthoringInsertOptions &other) const = default;
};
