// The RTF reader of styled text, its font list, and writing back and reading again what it read; neither
// text nor font names hold a character no stored form can.
#include "FuzzSupport.h"

#include "text/SVRTFCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzsupport::ensureApplication(); // fonts are matched against the installed families
    const QByteArray input = fuzzsupport::bytes(data, size);
    for (const QString &name : SVRTFCodec::usedFontNames(input)) {
        if (name.contains(QChar(0)))
            __builtin_trap();
    }
    if (const std::optional<SVAttributedString> text = SVRTFCodec::read(input)) {
        // What was read can be stored again: no property list holds U+0000.
        if (text->string().contains(QChar(0)))
            __builtin_trap();
        const QByteArray written = SVRTFCodec::write(*text);
        if (!SVRTFCodec::read(written))
            qFatal("written RTF does not read back");
    }
    return 0;
}
