/*
 * Reads the text messages of the remote pages: splits them into id and value, prepares them for
 * the log and converts the volume value.
 */
#include "SVRemoteMessage.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

SVRemoteMessage SVRemoteMessage::parsed(const QString &text)
{
    // Empty fields are dropped before counting: "id=" leaves one field and "a=b=c" three, so both
    // become an id as a whole.
    const QStringList fields = text.split(u'=', Qt::SkipEmptyParts);
    if (fields.size() == 2)
        return {fields[0], fields[1]};
    return {text, QString()};
}

QString SVRemoteMessage::loggable(const QString &text)
{
    QString shownText;
    qsizetype shown = 0;
    // The limit counts escaped characters, so a last escape may run past it.
    for (; shown < text.size() && shownText.size() < loggedCharacters; ++shown) {
        const QChar c = text.at(shown);
        const QChar::Category category = c.category();
        if (c == u'\\' || c == u'\'') {
            shownText += u'\\';
            shownText += c;
        } else if (category == QChar::Other_Control || category == QChar::Other_Format ||
                   category == QChar::Separator_Line || category == QChar::Separator_Paragraph || c.isSurrogate()) {
            shownText += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
        } else {
            shownText += c;
        }
    }
    if (shown < text.size())
        shownText += QStringLiteral("… (%1 characters)").arg(text.size());
    return shownText;
}

double SVRemoteMessage::masterVolume(const QString &value)
{
    bool ok = false;
    const double number = value.trimmed().toDouble(&ok);
    // Clamping would let a NaN through, so it is caught here. Otherwise 50 gives 0.5 and 250 gives
    // 1.0.
    if (!ok || std::isnan(number))
        return 0.01;
    return std::clamp(number / 100.0, 0.0, 1.0);
}
