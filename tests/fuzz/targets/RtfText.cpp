// The RTF reader of styled text, its font list, and writing back and reading again what it read.
#include "FuzzSupport.h"

#include "text/SVRTFCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication(); // fonts are matched against the installed families
    const QByteArray input = fuzzsupport::bytes(data, size);
    SVRTFCodec::usedFontNames(input);
    if (const std::optional<SVAttributedString> text = SVRTFCodec::read(input)) {
        const QByteArray written = SVRTFCodec::write(*text);
        if (!SVRTFCodec::read(written))
            qFatal("written RTF does not read back");
    }
    return 0;
}
