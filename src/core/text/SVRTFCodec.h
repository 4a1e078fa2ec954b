#pragma once

#include "SVAttributedString.h"

#include <QByteArray>
#include <QStringList>
#include <optional>

// Styled text in RTF, the legacy stored form of a text layer's "text". The reader takes fonts, sizes, bold,
// italic, text and background colours, paragraph alignment, line and tab breaks and Unicode escapes, and
// skips every control word and ignorable destination it does not know. RTFD data is read through the RTF
// document it contains. The writer writes the same subset.
class SVRTFCodec {
public:
    // None when the data holds no RTF document.
    static std::optional<SVAttributedString> read(const QByteArray &data);
    static QByteArray write(const SVAttributedString &text);
    // The names of the font table, in table order.
    static QStringList usedFontNames(const QByteArray &data);
};
