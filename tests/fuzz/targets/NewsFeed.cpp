// The news feed as the program fetches it: a JSON document of dated items, read and then filtered to the
// news after the launch date.
#include "FuzzSupport.h"

#include "news/HVWebsnippetFeed.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    try {
        const auto [items, page] = HVWebsnippetFeed::parse(fuzzsupport::bytes(data, size));
        HVWebsnippetFeed::filteredItems(std::optional<HVWebsnippetFeed::Items>(items));
        if (page)
            page->toString(QUrl::FullyEncoded);
    } catch (const std::runtime_error &) {
    }
    return 0;
}
