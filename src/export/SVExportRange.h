#pragma once

#include "slideshow/SVChapterObject.h"

#include <memory>

// Which part of the slideshow an export covers: all of it, the selected slides, or one chapter. Two
// chapter ranges are equal when their chapters compare equal (name and colour), not by identity.
struct SVExportRange {
    enum class Kind { wholeSlideshow, selectedSlides, chapter };

    Kind kind = Kind::wholeSlideshow;
    std::shared_ptr<SVChapterObject> chapterObject;

    static SVExportRange wholeSlideshow() { return {}; }
    static SVExportRange selectedSlides() { return {Kind::selectedSlides, nullptr}; }
    static SVExportRange chapter(std::shared_ptr<SVChapterObject> chapter)
    {
        return {Kind::chapter, std::move(chapter)};
    }

    bool operator==(const SVExportRange &other) const
    {
        if (kind != other.kind)
            return false;
        if (kind != Kind::chapter)
            return true;
        if (!chapterObject || !other.chapterObject)
            return chapterObject == other.chapterObject;
        return *chapterObject == *other.chapterObject;
    }
};
