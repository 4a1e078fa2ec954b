// The size and the drawing of a PDF page through the PDF rendering library.
#include "FuzzSupport.h"

#include "platform/media/PdfFacts.h"

using platform::media::PdfFacts;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication();
    const QString path = fuzzsupport::inputFile(data, size, QStringLiteral("input.pdf"));
    for (const int page : {0, 1}) {
        PdfFacts::pageSize(path, page);
        PdfFacts::renderPage(path, page, 0.25);
    }
    return 0;
}
