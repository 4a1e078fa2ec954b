// A content package's icon as the content controller fetches it: the body of a content server's answer, from
// a server on loopback, read within the icon's limits. Every request is answered once, with a picture no
// larger than an icon may be or with an error, never both.
#include "FuzzSupport.h"

#include "support/LoopbackHttpServer.h"

#include "content/HVRemoteResourcesController.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "content icon: %s\n", what);
    std::abort();
}

struct World {
    QByteArray body;
    testsupport::LoopbackHttpServer server{
        [this](const QString &) { return testsupport::LoopbackHttpServer::response(200, body); }};
    HVRemoteResourcesController controller;
    World()
    {
        controller.log().setMaxLevel(platform::HVLogger::Level::error);
        controller.setIndex(HVRemoteResourcesIndex::parse(
            R"({"packages": [{"uuid": "icon", "type": "demo", "title": {"en": "Icon"}, "fileSize": 1000,)"
            R"( "downloadURL": "icon.zip", "iconURL": "icons/icon.png", "items": []}]})",
            server.url(QStringLiteral("/index.json"))));
    }
};

World &world()
{
    static World *made = [] {
        fuzzsupport::ensureApplication();
        return new World;
    }();
    return *made;
}

} // namespace

// No single allocation may pass 128 MB: an icon is 4096 pixels a side at most, so anything more is what a
// file's claims cost.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzsupport::boundEachAllocation(argc, argv, 128);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    w.body = fuzzsupport::bytes(data, size);
    const auto package = w.controller.packageWithUUID(QStringLiteral("icon"));
    if (!package)
        fail("the index lost its package");
    // Counted over every input, so that an answer that comes twice shows at the latest with the next one.
    static int asked = 0;
    static int answered = 0;
    struct Answer {
        bool done = false;
        QImage icon;
        std::optional<HVRemoteResourcesError> error;
    };
    const auto answer = std::make_shared<Answer>();
    ++asked;
    w.controller.thumbnailImage(*package,
                                [answer](const QImage &image, const std::optional<HVRemoteResourcesError> &failed) {
                                    ++answered;
                                    *answer = {true, image, failed};
                                });
    if (!fuzzsupport::runEventsUntil([&] { return answer->done; }))
        fail("the icon was never answered");
    if (answered != asked)
        fail("an icon answered more than once");
    const QImage &icon = answer->icon;
    if (icon.isNull() == !answer->error.has_value())
        fail(icon.isNull() ? "no icon and no error" : "an icon and an error");
    if (icon.width() > HVRemoteResourcesController::maximumIconSide ||
        icon.height() > HVRemoteResourcesController::maximumIconSide)
        fail("an icon past the side limit");
    return 0;
}
