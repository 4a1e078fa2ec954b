/*
 * Builds the text of a scrub's log lines from a class name, a phase and a time, and sends each to
 * the storyboard logger at the level its phase calls for.
 */
#include "SVMacScrubGestureLog.h"

#include "platform/foundation/LogCategories.h"

#include <QLocale>

namespace scrubgesturelog {

namespace {

// The shortest text that reads back as the same number, whole numbers with ".0" ("2.0", "0.1").
QString decimalText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    // Exponents, "nan" and "inf" are left as they are, recognised by their letters: 2 becomes
    // "2.0", while 0.1 and 1e+20 stay unchanged.
    if (!text.contains(u'.') && !text.contains(u'e') && !text.contains(u'n') && !text.contains(u'i'))
        text += QStringLiteral(".0");
    return text;
}

} // namespace

QString message(const QString &instanceClassName, Phase phase, double time)
{
    const QString prefix = instanceClassName + QStringLiteral(".scrubGesture()");
    switch (phase) {
    case Phase::began:
        return prefix + QStringLiteral(".onBegan");
    case Phase::changed:
        return prefix + QStringLiteral(".onChanged time=") + decimalText(time);
    case Phase::ended:
        return prefix + QStringLiteral(".onEnded");
    }
    // Reached only by a value outside the enumerators.
    return prefix;
}

void write(const QString &instanceClassName, Phase phase, double time)
{
    auto &log = platform::logStoryboard();
    // The closures capture by copy, so they do not depend on the caller's string.
    if (phase == Phase::changed)
        log.verbose([=] { return message(instanceClassName, phase, time); });
    else
        log.debug([=] { return message(instanceClassName, phase, time); });
}

} // namespace scrubgesturelog
