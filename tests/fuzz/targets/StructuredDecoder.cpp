// The structured decoder reading a document's stored values, as a document does when it opens, with no
// package around it.
#include "FuzzSupport.h"

#include "document/SVDocumentError.h"
#include "document/SVMacDocument.h"

#include "platform/coding/CodingError.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const auto document = SVMacDocument::create();
    try {
        document->decodeFromPropertyListData(fuzzsupport::bytes(data, size));
        document->encodeToPropertyListData();
    } catch (const platform::CodingError &) {
    } catch (const SVDocumentException &) {
    }
    return 0;
}
