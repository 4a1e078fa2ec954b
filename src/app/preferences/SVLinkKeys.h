#pragma once

#include <QString>

// The user-defaults keys that hold the addresses of the program's web pages; the server-supplied defaults
// put link templates under them.
namespace SVLinkKeys {
inline const QString introVideoURL = QStringLiteral("introVideoURL");
// The stored key differs from the member's name.
inline const QString helpURL = QStringLiteral("helpURL2");
inline const QString faqURL = QStringLiteral("faqURL");
inline const QString newsURL = QStringLiteral("newsURL");
inline const QString forumURL = QStringLiteral("forumURL");
inline const QString versionHistoryURL = QStringLiteral("versionHistoryURL");
inline const QString supportURL = QStringLiteral("supportURL");
inline const QString betaFeedbackURL = QStringLiteral("betaFeedbackURL");
inline const QString halvornRatingSurveyURL = QStringLiteral("halvornRatingSurveyURL");

// Opens the page whose link template the user defaults hold under the key, with the topic put in place of
// "%@" (or appended). False when no address is stored or it is no web page.
bool openLink(const QString &key, const QString &topic = QString());
bool hasLink(const QString &key);
} // namespace SVLinkKeys
