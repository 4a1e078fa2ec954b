/*
 * Builds the errors of package handling, keeping the figures behind a message as values beside it,
 * so that a caller can word its own text.
 */
#include "HVRemoteResourcesError.h"

#include "platform/foundation/Localization.h"

// The text is kept as UTF-8 in the base class, which is how message() reads it back.
HVRemoteResourcesError::HVRemoteResourcesError(Code code, const QString &message)
    : std::runtime_error(message.toStdString()), m_code(code)
{
}

HVRemoteResourcesError HVRemoteResourcesError::notEnoughSpace(const SpaceShortage &shortage)
{
    HVRemoteResourcesError error(Code::notEnoughSpace,
                                 QStringLiteral("The package needs %1 bytes in %2, where %3 bytes are free.")
                                     .arg(shortage.needed)
                                     .arg(shortage.folder)
                                     .arg(shortage.available));
    error.m_shortage = shortage;
    return error;
}

HVRemoteResourcesError HVRemoteResourcesError::stalled(std::chrono::seconds quiet, qint64 received)
{
    // The numbered markers are filled lowest first, not in reading order: 30 seconds and 512 bytes
    // give "512 bytes came in the last 30 seconds".
    HVRemoteResourcesError error(
        Code::transferFailed,
        QStringLiteral("The transfer stalled: %2 bytes came in the last %1 seconds.").arg(quiet.count()).arg(received));
    error.m_stall = quiet;
    return error;
}

QString HVRemoteResourcesError::stallWords(std::chrono::seconds quiet)
{
    return platform::localized(QStringLiteral("Error.download.stalled"),
                               QStringLiteral("SVMacOnboardingWindowController"))
        .arg(quiet.count());
}
