#pragma once

#include "platform/coding/PlistValue.h"

#include <QtGlobal>
#include <functional>

// What the model of a slideshow being read will take in memory, weighed from each slide's stored form before
// the slide is built, against the memory free on this machine: a show that could not fit is refused while
// it is read, before it is built whole and before anything of it is written.
//
// A slide is weighed as what a slide built from an empty dictionary takes (the effects it stores, its
// transition and their identities), a model object's least for every dictionary inside its stored form,
// and the bytes of its texts and data. The figures are below what a slide takes, so that what is refused
// surely could not fit.
class SVDocumentWeight {
public:
    static constexpr qint64 bytesPerSlide = 5 * 1024;
    static constexpr qint64 bytesPerObject = 120;

    // The bytes free to the program: the system's available memory, negative when unknown (nothing is then
    // refused); tests set their own figure (none restores the system's).
    using MemoryFigure = std::function<qint64()>;
    static qint64 availableMemory();
    static void setMemoryFigure(MemoryFigure figure);

    // Against `availableBytes`; a negative figure lets every show through.
    explicit SVDocumentWeight(qint64 availableBytes) : m_available(availableBytes) {}

    // Adds the slide's weight; throws SVDocumentException (tooLargeForMemory) once the slides so far need
    // more than is free.
    void addSlide(const platform::PlistValue &storedSlide);
    qint64 bytes() const { return m_bytes; }
    qint64 slides() const { return m_slides; }

    // The weight of one slide's stored form.
    static qint64 ofSlide(const platform::PlistValue &storedSlide);

private:
    qint64 m_available;
    qint64 m_bytes = 0;
    qint64 m_slides = 0;
};
