// A snippet's "Slideshow.plist" as the snippet browser reads it: the property list under the snippet's
// limits, its settings and the counts of slides, layers and sounds.
#include "FuzzSupport.h"

#include "snippets/SVSnippetPackage.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    try {
        SVSnippetPackage::snippetMetadata(fuzzsupport::bytes(data, size));
    } catch (const platform::mediabrowser::ObjectError &) {
        // The object error is the answer to anything that is not a snippet's property list.
    }
    return 0;
}
