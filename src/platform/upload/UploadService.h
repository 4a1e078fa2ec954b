#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::upload {

// A failure of the upload service: a text for the user (which may hold markup and must be shown as plain
// text), or an underlying failure's text, or nothing.
struct UploadError {
    enum class Kind {
        message,        // `text` says what went wrong
        underlying,     // `text` is the underlying failure's description; empty when there is none
        notReported,    // a sign-in failure that is only logged
        notSignedIn,    // nobody is signed in
        invalidAccount, // the account cannot upload
        uploadFailed,   // the upload ended without an address
        serviceMissing, // no upload service is configured
    };
    Kind kind = Kind::message;
    QString text;
};

struct AccountInfo {
    QString displayName;
};

struct Category {
    QString identifier;
    QString title;
};

// The privacy of an uploaded video, in the service's fixed order.
enum class PrivacyStatus { privateVideo, unlisted, publicVideo };
inline constexpr PrivacyStatus allPrivacyStatuses[] = {PrivacyStatus::privateVideo, PrivacyStatus::unlisted,
                                                       PrivacyStatus::publicVideo};
QString localizedName(PrivacyStatus status);

// One upload.
struct UploadItem {
    QUrl fileURL;
    QString title;
    QString description;
    QString categoryID;
    QStringList tags;
    PrivacyStatus privacyStatus = PrivacyStatus::unlisted;
    bool autoLevels = false;
    bool stabilize = false;
    bool operator==(const UploadItem &) const = default;
};

// What the sharing assistant asks of an upload service: sign-in and sign-out, the access token, the account,
// the categories and privacy statuses, and the upload with its progress and end. Completions and upload
// reports come on the main thread. The program holds no credentials: a service that needs them brings its own.
class UploadService {
public:
    struct Observer {
        std::function<void()> willStartUpload;
        std::function<void()> didStartUpload;
        std::function<void(float fraction)> didContinueUpload;
        std::function<void(std::optional<QUrl> url, std::optional<UploadError> error)> didFinishUpload;
    };

    virtual ~UploadService() = default;

    // Starts the interactive sign-in; `done` gets none on success or the failure.
    virtual void signIn(std::function<void(std::optional<UploadError>)> done) = 0;
    virtual void signOut() = 0;
    // A token, or none with none when nobody is signed in, or the failure.
    virtual void accessToken(std::function<void(std::optional<QString>, std::optional<UploadError>)> done) = 0;
    virtual void accountInfo(std::function<void(std::optional<AccountInfo>, std::optional<UploadError>)> done) = 0;
    virtual void categories(const QString &languageCode, int maxRetries,
                            std::function<void(std::vector<Category>, std::optional<UploadError>)> done) = 0;
    // Starts the upload; its reports go to `observer`. False when it cannot start at all.
    virtual bool upload(const UploadItem &item, Observer observer) = 0;
    virtual void cancel() = 0;

    // The service this program uses; none in a build without one (this build configures none).
    static std::shared_ptr<UploadService> configured();
    // Tests put a local double here; none removes it.
    static void setConfigured(std::shared_ptr<UploadService> service);
};

} // namespace platform::upload
