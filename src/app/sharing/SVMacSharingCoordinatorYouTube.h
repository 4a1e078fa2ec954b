#pragma once

#include "SVMacSharingCoordinator.h"

#include "platform/upload/UploadService.h"

#include <QString>
#include <QUrl>
#include <optional>
#include <vector>

// Renders the movie and uploads it to a video platform through the configured upload service, with the
// title, description, tags, category and privacy the user chose. Without a service the item is disabled; an
// upload that cannot run ends on the finish step with its reason.
class SVMacSharingCoordinatorYouTube : public SVMacSharingCoordinator {
public:
    // The program's page on its maker's web site; the description of every upload names it.
    static inline const QString productAddress = QStringLiteral("https://www.halvorn.com/slidovia");

    QString kind() const override { return QStringLiteral("youtube"); }
    QString localizedName() const override;
    // Only with an upload service configured.
    bool isEnabled() const override;
    QString disabledReason() const override;
    SVExportSettings defaultSettings() const override;
    std::vector<Step> steps(const SVAuthoringDocument &document) const override;
    OptionsPane optionsPane() const override { return OptionsPane::upload; }

    bool isLoggedIn() const { return m_isLoggedIn; }
    const QString &errorMessage() const { return m_errorMessage; }
    const QString &accountName() const { return m_accountName; }
    const QString &title() const { return m_title; }
    void setTitle(const QString &title);
    const QString &description() const { return m_description; }
    void setDescription(const QString &description);
    const QString &tags() const { return m_tags; }
    void setTags(const QString &tags);
    const std::vector<platform::upload::Category> &categories() const { return m_categories; }
    bool categoriesLoaded() const { return m_categoriesLoaded; }
    int category() const { return m_category; }
    void setCategory(int category);
    int privacyStatus() const { return m_privacyStatus; }
    void setPrivacyStatus(int status);
    const std::optional<QUrl> &remoteURL() const { return m_remoteURL; }

    // Title, tags and description from the slideshow's settings (control characters removed).
    void populateDocumentOptions();
    // The account chain: token, account, categories.
    void populateYouTubeOptions();
    void logIn();
    void logOut();
    void handleError(const platform::upload::UploadError &error);
    // The item the upload sends: the tags split at commas, the category and privacy clamped to their lists
    // (the first status when out of range); none while no category is known.
    std::optional<platform::upload::UploadItem> uploadItem() const;

    void cancel() override;
    void upload() override;
    void willStartUpload();
    void didContinueUpload(float fraction);
    void didFinishUpload(const std::optional<QUrl> &url, const std::optional<platform::upload::UploadError> &error);

    // The error of an upload as the finish step shows it.
    static SVExportErrorInfo errorInfo(const platform::upload::UploadError &error);
    static inline const QString errorDomain = QStringLiteral("SlidoviaShare.upload");

protected:
    void setUp(const std::shared_ptr<SVAuthoringDocument> &document) override;
    bool canLeaveForward(Step step) const override;

private:
    bool m_isLoggedIn = false;
    QString m_errorMessage;
    QString m_accountName;
    QString m_title;
    QString m_description;
    QString m_tags;
    std::vector<platform::upload::Category> m_categories;
    bool m_categoriesLoaded = false;
    int m_category = 0;
    int m_privacyStatus = 1;
    std::optional<QUrl> m_remoteURL;
};
