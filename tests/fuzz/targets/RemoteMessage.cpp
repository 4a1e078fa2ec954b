// A message a phone's remote page sends, as the remote server reads it once its WebSocket frames are
// decoded: split into the action's id and value, shown in the log, and as the volume slider's value. A
// message that splits gives two non-empty fields without "="; one that does not stays whole as the id; the
// log's form is short, holds no control, format or separator character and no lone half of a pair, and says
// how long a message cut short was; a volume is 0 … 1.
#include "FuzzSupport.h"

#include "remote/SVRemoteMessage.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "remote message: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // As the frame reader hands a text message on.
    const QString text = QString::fromUtf8(fuzzsupport::bytes(data, size));

    const SVRemoteMessage message = SVRemoteMessage::parsed(text);
    if (message.value.isEmpty()) {
        if (message.id != text)
            fail("a message without a value that is not its own id");
    } else if (message.id.isEmpty() || message.id.contains(u'=') || message.value.contains(u'=') ||
               !text.contains(message.id + u'=') || !text.contains(u'=' + message.value)) {
        fail("a message split into other fields than its own two");
    }

    const QString logged = SVRemoteMessage::loggable(text);
    const QString length = QStringLiteral("… (%1 characters)").arg(text.size());
    const bool cut = logged.endsWith(length);
    if (!cut && text.size() > SVRemoteMessage::loggedCharacters)
        fail("a long message logged without its length");
    // The widest escape ("\u{ffff}") may begin just below the bound.
    if (logged.size() > SVRemoteMessage::loggedCharacters + 7 + (cut ? length.size() : 0))
        fail("a logged message past its bound");
    for (const QChar c : logged) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph || c.isSurrogate())
            fail("a logged message with a character that is not shown as it is");
    }

    for (const QString &value : {message.value, text}) {
        const double volume = SVRemoteMessage::masterVolume(value);
        if (!(volume >= 0.0 && volume <= 1.0))
            fail("a volume outside 0 to 1");
    }
    return 0;
}
