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
} // namespace SVLinkKeys
