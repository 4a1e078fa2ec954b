/*
 * Stands in for the place lookup and builds places to answer with. Each search is stored with its
 * completion and a cancellation flag instead of being answered, so a test decides when and in
 * which order answers arrive. The flag is shared between the stored request and the token handed
 * to the caller.
 */
#pragma once

// What the tests of the place search share: a gazetteer that answers when the test says so, and places.

#include "platform/maps/MapCoordinateRegion.h"
#include "platform/maptiles/MapGazetteer.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace mapsearchfixtures {

class HeldGazetteer : public platform::MapGazetteer {
public:
    struct Request {
        QString text;
        Completion completion;
        std::shared_ptr<bool> cancelled;
    };
    std::vector<Request> requests;

    platform::Cancellable search(const QString &text, Completion completion) override
    {
        auto cancelled = std::make_shared<bool>(false);
        requests.push_back({text, std::move(completion), cancelled});
        struct Token final : platform::Cancellable::Handle {
            std::shared_ptr<bool> cancelled;
            // The flag turns true when the token is destroyed, so a caller that lets go of its
            // Cancellable silences the request.
            ~Token() override { *cancelled = true; }
        };
        auto token = std::make_unique<Token>();
        token->cancelled = cancelled;
        return platform::Cancellable(std::move(token));
    }
    // The request's answer, unless it was cancelled.
    void answer(size_t index, const std::vector<platform::MapPlace> &places)
    {
        if (!*requests[index].cancelled)
            requests[index].completion(places);
    }
    // Needs at least one request: with none, size() - 1 wraps round to a huge index.
    void answerLast(const std::vector<platform::MapPlace> &places) { answer(requests.size() - 1, places); }
    QStringList texts() const
    {
        QStringList texts;
        for (const Request &request : requests)
            texts << request.text;
        return texts;
    }
};

inline platform::MapPlace place(const QString &name, double latitude, double longitude, double span,
                                const QString &country = QStringLiteral("Somewhere"))
{
    platform::MapPlace found;
    found.name = name;
    found.country = country;
    // An empty country marks the place as a country itself; a place with a country becomes a
    // region.
    found.kind = country.isEmpty() ? platform::MapPlace::Kind::country : platform::MapPlace::Kind::region;
    found.region = {{latitude, longitude}, {span, span}};
    // Derived from the region, so it has to come after the centre and span are set.
    found.rect = found.region.mapRect();
    return found;
}

// `count` places in a row along the equator, "Place 0", "Place 1", …
inline std::vector<platform::MapPlace> places(std::size_t count)
{
    std::vector<platform::MapPlace> found;
    for (std::size_t i = 0; i < count; ++i)
        found.push_back(place(QStringLiteral("Place %1").arg(i), 0.0, 10.0 * double(i), 1.0));
    return found;
}

} // namespace mapsearchfixtures
