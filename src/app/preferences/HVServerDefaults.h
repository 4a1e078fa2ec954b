#pragma once

#include "platform/coding/PlistValue.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <optional>

// Values of the user defaults that a server supplies, so that addresses the program reads from its
// defaults can change without a new release. A property list file of the program's own stands in until, or
// instead of, the server's answer. Main thread only.
class HVServerDefaults {
public:
    enum class Error { notAvailable };
    // The parsed value and no error, or no value and the error's text.
    using Completion =
        std::function<void(const std::optional<platform::PlistValue> &value, const std::optional<QString> &error)>;

    // What of an answer is read and stored.
    struct Policy {
        // Whether an entry may go into the user defaults; none lets every entry through.
        std::function<bool(const QString &key, const platform::PlistValue &value)> accepts;
        // Larger answers are refused whole.
        qint64 maximumSize = qint64(1) << 20;
        int timeoutMilliseconds = 60000;
    };

    // Reads the fallback file first, on the calling thread, and registers the entries of its dictionary as
    // registered defaults (values stored before still win; the registration lasts for this run). Then asks
    // the server once and returns: when a dictionary comes back its entries are stored in the user
    // defaults, replacing what was stored before. The completion runs on the main queue:
    // - transport error, status other than 200, no data: the fallback value and no error, or without one no
    //   value and the error (Error::notAvailable for the status and the empty answer);
    // - an answer that is no property list, or too large: no value and the error; nothing is stored;
    // - a property list: the value and no error.
    // An address the policy of isAllowedAddress refuses is not asked; the completion then has the fallback
    // value, or no value and the error. Failures are logged.
    static void load(const QUrl &server, const std::optional<QString> &localFallback, bool copyToUserDefaults,
                     Completion completion, Policy policy);
    static void load(const QUrl &server, const std::optional<QString> &localFallback, bool copyToUserDefaults,
                     Completion completion = {})
    {
        load(server, localFallback, copyToUserDefaults, std::move(completion), Policy());
    }

    // Reads an answer; throws platform::CodingError for bytes that are no property list or larger than the
    // policy allows.
    static platform::PlistValue read(const QByteArray &data, const Policy &policy);
    // The entries of a dictionary that the policy lets through, as values of the user defaults; the keys it
    // refused in `refused`. Empty for any other value.
    static QVariantMap acceptedEntries(const platform::PlistValue &value, const Policy &policy,
                                       QStringList *refused = nullptr);
    // Asked are https addresses, and http ones of this machine only.
    static bool isAllowedAddress(const QUrl &url);
    static QString errorText(Error error);
};
