/*
 * Checks bytes for strict UTF-8 in one pass without decoding them, and separately turns bytes into
 * text. The decoding does not report bad input, so a caller who must refuse it asks isValid first.
 */
#include "HVUtf8.h"

#include <QStringDecoder>

namespace hvutf8 {

bool isValid(QByteArrayView bytes)
{
    const auto *at = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *end = at + bytes.size();
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            ++at;
            continue;
        }
        int length = 0;
        // The bounds of the second byte shut out overlong forms, surrogates and what lies past U+10FFFF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            // E0 80 80 would be an overlong U+0000, and ED A0 80 the surrogate U+D800.
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The length is tested first, so a sequence cut short is refused before its second byte is
        // read.
        if (end - at < length || at[1] < low || at[1] > high)
            return false;
        for (int i = 2; i < length; ++i)
            if (!continuation(at[i]))
                return false;
        at += length;
    }
    return true;
}

QString decoded(QByteArrayView bytes)
{
    // By default the decoder would drop a leading byte-order mark.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder(bytes);
}

} // namespace hvutf8
