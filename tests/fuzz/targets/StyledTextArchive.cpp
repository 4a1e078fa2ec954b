// The keyed archive of a styled text: the text, its characters alone, its fonts, and archiving again what
// was read, which must read back.
#include "FuzzSupport.h"

#include "text/SVAttributedStringArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication(); // fonts are matched against the installed families
    const QByteArray input = fuzzsupport::bytes(data, size);
    SVAttributedStringArchive::usedFontNames(input);
    SVAttributedStringArchive::plainStringInArchivedData(input);
    if (const std::optional<SVAttributedString> text = SVAttributedStringArchive::fromArchivedData(input)) {
        const QByteArray archived = SVAttributedStringArchive::archivedData(*text);
        if (!SVAttributedStringArchive::fromArchivedData(archived))
            qFatal("an archived text does not read back");
    }
    return 0;
}
