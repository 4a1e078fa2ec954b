/*
 * Adds an upload step to the base coordinator's movie export and keeps the texts, category and
 * privacy that go with the movie. setUp() fills the texts from the slideshow, then starts an
 * asynchronous chain that brings the account name and the categories; canLeaveForward() holds the
 * options step until there is a category. upload() builds the item from the stored choices, and
 * the service's callbacks then drive the progress and the move to the finish step. The callbacks
 * hold weak references, so they do nothing once the coordinator is gone.
 */
#include "SVMacSharingCoordinatorYouTube.h"

#include "SVMacSharingAssistantPages.h"

#include "SVAuthoringDocument.h"
#include "SVAuthoringSlideshowController.h"
#include "slideshow/SVSettings.h"

#include "platform/foundation/LogCategories.h"

#include <QDate>
#include <QLocale>
#include <algorithm>
#include <iterator>

QString SVMacSharingCoordinatorYouTube::localizedName() const
{
    return sharingText("share.youtube.name", "Video Platform");
}

bool SVMacSharingCoordinatorYouTube::isEnabled() const
{
    return platform::upload::UploadService::configured() != nullptr;
}

QString SVMacSharingCoordinatorYouTube::disabledReason() const
{
    return isEnabled() ? QString()
                       : sharingText("share.youtube.unavailable", "No upload service is configured in this build.");
}

SVExportSettings SVMacSharingCoordinatorYouTube::defaultSettings() const
{
    SVExportSettings settings = baseDefaultSettings();
    settings.render.reduceAliasingArtefacts = true;
    return settings;
}

std::vector<SVMacSharingCoordinator::Step>
SVMacSharingCoordinatorYouTube::steps(const SVAuthoringDocument &document) const
{
    std::vector<Step> list = SVMacSharingCoordinator::steps(document);
    // The upload goes in just before the last step: a list ending in render, finish becomes
    // render, upload, finish. An empty list stays empty, because end() - 1 needs an element.
    if (!list.empty())
        list.insert(list.end() - 1, Step::upload);
    return list;
}

namespace {

using platform::upload::UploadError;
using platform::upload::UploadService;

// Text from the slideshow or the service with its control characters gone (line breaks kept where asked).
QString withoutControlCharacters(const QString &text, bool keepLineBreaks)
{
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        // A tab, line feed or carriage return becomes a space, so the words around it stay apart;
        // other control and format characters vanish, the zero-width joiner among them. With line
        // breaks kept, the carriage return of a CR LF pair still becomes a space before the line
        // feed. A character outside the basic plane comes as two surrogates, which pass unchanged.
        if (c == u'\n' && keepLineBreaks)
            clean += c;
        else if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format)
            clean += c;
        else if (c == u'\t' || c == u'\n' || c == u'\r')
            clean += u' ';
    }
    return clean;
}

} // namespace

void SVMacSharingCoordinatorYouTube::setUp(const std::shared_ptr<SVAuthoringDocument> &document)
{
    // A placeholder until accountInfo() answers. populateDocumentOptions() reads document() and
    // authoringController(), so it comes after the base's set-up.
    m_accountName = sharingText("Options.account-notLoggedIn", "Not signed in");
    SVMacSharingCoordinator::setUp(document);
    populateDocumentOptions();
    populateYouTubeOptions();
}

// An answer with no categories blocks the options step just as a missing answer does, since
// uploadItem() would have nothing to pick from. Other steps follow the base's rule alone.
bool SVMacSharingCoordinatorYouTube::canLeaveForward(Step step) const
{
    // The options need an account and a category to upload into.
    if (step == Step::options && (!m_categoriesLoaded || m_categories.empty()))
        return false;
    return SVMacSharingCoordinator::canLeaveForward(step);
}

void SVMacSharingCoordinatorYouTube::setTitle(const QString &title)
{
    // willChange() comes before the field is written, an order the other setters keep too.
    willChange();
    m_title = withoutControlCharacters(title, false);
}

void SVMacSharingCoordinatorYouTube::setDescription(const QString &description)
{
    willChange();
    m_description = withoutControlCharacters(description, true);
}

void SVMacSharingCoordinatorYouTube::setTags(const QString &tags)
{
    willChange();
    m_tags = withoutControlCharacters(tags, false);
}

// An index into m_categories, not the service's identifier. It is stored as given and clamped in
// uploadItem(): with five categories, 9 picks index 4 and -1 picks index 0.
void SVMacSharingCoordinatorYouTube::setCategory(int category)
{
    willChange();
    m_category = category;
}

// An index into allPrivacyStatuses. Unlike the category, a value past the end falls back to index
// 0 in uploadItem(), not to the nearest entry.
void SVMacSharingCoordinatorYouTube::setPrivacyStatus(int status)
{
    willChange();
    m_privacyStatus = status;
}

void SVMacSharingCoordinatorYouTube::populateDocumentOptions()
{
    const auto document = this->document();
    const auto controller = authoringController();
    if (!document || !document->settings() || !controller)
        return;
    const auto &settings = *document->settings();
    QString text;
    if (!settings.notes().isEmpty())
        text += settings.notes() + QStringLiteral("\n\n");
    if (!settings.copyright().isEmpty())
        text += settings.copyright() + QStringLiteral("\n\n");
    else if (!settings.author().isEmpty())
        text += QStringLiteral("©%1 by %2\n\n").arg(QDate::currentDate().year()).arg(settings.author());
    text += sharingText("Made with Slidovia", "Made with Slidovia") + u'\n';
    text += productAddress + QStringLiteral("\n\n");
    if (const auto credits = controller->audioCreditsText())
        text += sharingText("Music Credits:", "Music Credits:") + u'\n' + *credits;
    willChange();
    m_title = withoutControlCharacters(settings.title(), false);
    m_tags = QStringLiteral("Slidovia");
    m_description = withoutControlCharacters(text, true).trimmed();
}

// Each request goes out only from the success branch of the one before, and each callback locks
// the weak pointer anew, because the coordinator may be destroyed while a request is under way. A
// failure stops the chain in handleError() and leaves m_categories as it was.
void SVMacSharingCoordinatorYouTube::populateYouTubeOptions()
{
    const auto service = UploadService::configured();
    if (!service)
        return;
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    const auto self = [weak] { return std::static_pointer_cast<SVMacSharingCoordinatorYouTube>(weak.lock()); };
    // Only the language part of the locale is sent: "de_AT" gives "de". The "C" locale names no
    // language, so English stands in.
    QString language = QLocale().name().section(u'_', 0, 0);
    if (language.isEmpty() || language == QLatin1String("C"))
        language = QStringLiteral("en");
    service->accessToken([self, service, language](std::optional<QString> token, std::optional<UploadError> error) {
        const auto coordinator = self();
        if (!coordinator)
            return;
        // An answer with neither a token nor an error counts as not signed in.
        if (error || !token) {
            coordinator->handleError(error.value_or(UploadError{UploadError::Kind::notSignedIn, {}}));
            return;
        }
        service->accountInfo([self, service, language](std::optional<platform::upload::AccountInfo> account,
                                                       std::optional<UploadError> error) {
            const auto coordinator = self();
            if (!coordinator)
                return;
            if (error || !account) {
                coordinator->handleError(error.value_or(UploadError{UploadError::Kind::notSignedIn, {}}));
                return;
            }
            coordinator->willChange();
            coordinator->m_accountName = withoutControlCharacters(account->displayName, false);
            coordinator->m_isLoggedIn = true;
            coordinator->setError(std::nullopt);
            service->categories(language, 3,
                                [self](std::vector<platform::upload::Category> list, std::optional<UploadError> error) {
                                    const auto coordinator = self();
                                    if (!coordinator)
                                        return;
                                    if (error) {
                                        coordinator->handleError(*error);
                                        return;
                                    }
                                    coordinator->willChange();
                                    coordinator->m_categories = std::move(list);
                                    coordinator->m_categoriesLoaded = true;
                                });
        });
    });
}

// On success the account chain runs again and fills in the account name and the categories. The
// old error and message are cleared before the outcome is looked at, so a notReported outcome
// leaves neither behind.
void SVMacSharingCoordinatorYouTube::logIn()
{
    willChange();
    m_accountName.clear();
    const auto service = UploadService::configured();
    if (!service)
        return;
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    service->signIn([weak](std::optional<UploadError> error) {
        const auto self = std::static_pointer_cast<SVMacSharingCoordinatorYouTube>(weak.lock());
        if (!self)
            return;
        self->setError(std::nullopt);
        self->willChange();
        self->m_errorMessage.clear();
        if (error) {
            self->handleError(*error);
            return;
        }
        self->m_isLoggedIn = true;
        self->populateYouTubeOptions();
    });
}

void SVMacSharingCoordinatorYouTube::logOut()
{
    if (const auto service = UploadService::configured())
        service->signOut();
    willChange();
    m_accountName.clear();
    m_isLoggedIn = false;
    setError(errorInfo({UploadError::Kind::notSignedIn, {}}));
    m_errorMessage = sharingText("Options.account-notLoggedIn-message", "Sign in to upload the movie.");
}

SVExportErrorInfo SVMacSharingCoordinatorYouTube::errorInfo(const UploadError &error)
{
    return {errorDomain, int(error.kind), error.text};
}

// notReported is only logged and changes no state. The other kinds set their message before
// setError() records the error; the default case takes the text from the error itself and leaves
// m_isLoggedIn as it was.
void SVMacSharingCoordinatorYouTube::handleError(const UploadError &error)
{
    switch (error.kind) {
    case UploadError::Kind::notReported:
        platform::logGeneral().warning(QStringLiteral("Sign-in to the upload service: ") + error.text);
        return;
    case UploadError::Kind::notSignedIn:
        willChange();
        m_isLoggedIn = false;
        m_accountName = sharingText("Options.account-notLoggedIn", "Not signed in");
        m_errorMessage = sharingText("Options.account-notLoggedIn-message", "Sign in to upload the movie.");
        break;
    case UploadError::Kind::invalidAccount:
        willChange();
        m_isLoggedIn = false;
        m_errorMessage = sharingText("Options.account-invalid", "This account cannot upload videos.");
        break;
    default:
        willChange();
        m_errorMessage = SVMacSharingAssistantFinishView::plainText(error.text);
        break;
    }
    setError(errorInfo(error));
}

// A missing destination URL gives no item either. The categories must not be empty at the clamp,
// whose upper bound would otherwise be -1. Tags are trimmed after the split: "sea, sun,,sky" gives
// "sea", "sun", an empty tag and "sky".
std::optional<platform::upload::UploadItem> SVMacSharingCoordinatorYouTube::uploadItem() const
{
    if (m_categories.empty() || !settings().file.dstFileURL)
        return std::nullopt;
    platform::upload::UploadItem item;
    item.fileURL = *settings().file.dstFileURL;
    item.title = m_title;
    item.description = m_description;
    item.categoryID = m_categories[size_t(std::clamp(m_category, 0, int(m_categories.size()) - 1))].identifier;
    // Every piece between commas is a tag, an empty one included, as the service receives it.
    for (const QString &tag : m_tags.split(u','))
        item.tags << tag.trimmed();
    const int statuses = int(std::size(platform::upload::allPrivacyStatuses));
    item.privacyStatus =
        platform::upload::allPrivacyStatuses[m_privacyStatus >= 0 && m_privacyStatus < statuses ? m_privacyStatus : 0];
    return item;
}

// Ends the activity here as well, so its release does not depend on the service reporting the end
// of a cancelled upload.
void SVMacSharingCoordinatorYouTube::cancel()
{
    if (const auto service = UploadService::configured())
        service->cancel();
    endActivity();
    SVMacSharingCoordinator::cancel();
}

// The item is taken from the fields once, at this point, so later edits do not reach a running
// upload. A service that returns false from upload() is treated like a missing one:
// didFinishUpload() gets an error and ends the step.
void SVMacSharingCoordinatorYouTube::upload()
{
    const auto service = UploadService::configured();
    const auto item = uploadItem();
    std::weak_ptr<SVMacSharingCoordinator> weak = weak_from_this();
    const auto self = [weak] { return std::static_pointer_cast<SVMacSharingCoordinatorYouTube>(weak.lock()); };
    UploadService::Observer observer;
    observer.willStartUpload = [self] {
        if (const auto coordinator = self())
            coordinator->willStartUpload();
    };
    observer.didStartUpload = [] {};
    observer.didContinueUpload = [self](float fraction) {
        if (const auto coordinator = self())
            coordinator->didContinueUpload(fraction);
    };
    observer.didFinishUpload = [self](std::optional<QUrl> url, std::optional<UploadError> error) {
        if (const auto coordinator = self())
            coordinator->didFinishUpload(url, error);
    };
    // An upload that cannot run ends the assistant with its reason, rather than leaving it on this step.
    if (!service) {
        didFinishUpload(std::nullopt,
                        UploadError{UploadError::Kind::serviceMissing,
                                    sharingText("Upload.no-service", "No upload service is configured.")});
        return;
    }
    if (!item) {
        didFinishUpload(std::nullopt,
                        UploadError{UploadError::Kind::uploadFailed,
                                    sharingText("Upload.no-category", "The video platform offered no category.")});
        return;
    }
    if (!service->upload(*item, std::move(observer)))
        didFinishUpload(std::nullopt, UploadError{UploadError::Kind::uploadFailed,
                                                  sharingText("Upload.not-started", "The upload could not start.")});
}

// The activity begun here is ended by didFinishUpload() or by cancel().
void SVMacSharingCoordinatorYouTube::willStartUpload()
{
    beginActivity(QStringLiteral("Avoid system sleep during upload"), false);
    setExportProgress(0.0);
}

void SVMacSharingCoordinatorYouTube::didContinueUpload(float fraction)
{
    setExportProgress(double(fraction));
}

// An error wins over an address, and an end with neither becomes uploadFailed. upload() also calls
// this directly when nothing could start, so endActivity() can be reached without
// willStartUpload() having run.
void SVMacSharingCoordinatorYouTube::didFinishUpload(const std::optional<QUrl> &url,
                                                     const std::optional<UploadError> &error)
{
    if (error) {
        setError(errorInfo(*error));
    } else if (url) {
        willChange();
        m_remoteURL = url;
    } else {
        setError(errorInfo({UploadError::Kind::uploadFailed,
                            sharingText("Upload.no-address", "The upload ended without an address.")}));
    }
    endActivity();
    if (error || !url)
        setCurrentStep(Step::finish);
    else
        goForward();
}
