#pragma once

// Shows for benchmarks: a slideshow of many slides, each with a picture, a title and a map, and an audio item
// with a marker on every tenth slide, built through the model as the program builds it.

#include "layers/SVImageObject.h"
#include "layers/SVMapObject.h"
#include "layers/SVTextObject.h"
#include "model/SVAudioMarker.h"
#include "slideshow/SVAudioObject.h"
#include "slideshow/SVSlideObject.h"
#include "slideshow/SVTransitionObject.h"
#include "text/SVAttributedString.h"

#include <QFile>

#include <cstdlib>
#include <memory>
#include <plist/plist.h>
#include <vector>

namespace benchshows {

// The number of slides a benchmark's show has: `fallback` (1,000 unless the benchmark says otherwise), or what
// SLIDOVIA_BENCH_SLIDES says (CTest's quick run that only proves the benchmarks still work asks for fewer).
inline int slideCount(int fallback = 1000)
{
    const char *asked = std::getenv("SLIDOVIA_BENCH_SLIDES");
    const int value = asked ? std::atoi(asked) : 0;
    return value > 0 ? value : fallback;
}

template <class Layer> std::shared_ptr<Layer> addLayer(const std::shared_ptr<SVSlideObject> &slide)
{
    auto layer = SVModelObject::make<Layer>(nullptr, nullptr);
    slide->insertObjectInVisualObjects(layer, slide->countOfVisualObjects());
    return layer;
}

inline std::vector<std::shared_ptr<SVSlideObject>> travelSlides(int count = slideCount())
{
    std::vector<std::shared_ptr<SVSlideObject>> slides;
    slides.reserve(std::size_t(count));
    for (int index = 0; index < count; ++index) {
        auto slide = SVModelObject::make<SVSlideObject>(nullptr, nullptr);
        slide->setDuration(3.0 + index % 5);
        slide->transitionObject()->setTypeValue(index % 3);
        addLayer<SVImageObject>(slide);
        addLayer<SVTextObject>(slide)->setText(SVAttributedString(QStringLiteral("Day %1").arg(index + 1)));
        SVMapObject::RoutePoint start;
        start.latitude = 47.37;
        start.longitude = 8.54;
        SVMapObject::RoutePoint stop = start;
        stop.latitude = 46.95;
        addLayer<SVMapObject>(slide)->setLocations(SVMapObject::RoutePoints{start, stop});
        if (index % 10 == 0) {
            const auto audio = SVModelObject::make<SVAudioObject>(nullptr, nullptr);
            slide->insertObjectInAudioObjects(audio, 0);
            audio->setLifetime(10);
            audio->insertObjectInAudioMarkersAtIndex(std::make_shared<SVAudioMarker>(1.5, true), 0);
        }
        slides.push_back(slide);
    }
    return slides;
}

// libplist's own XML write of a tree to a file: the baseline of the save benchmarks.
inline void writeXMLWithLibplist(plist_t root, const QString &path)
{
    char *xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root, &xml, &length);
    QFile out(path);
    if (out.open(QIODevice::WriteOnly))
        out.write(xml, length);
    out.close();
    std::free(xml);
}

} // namespace benchshows
