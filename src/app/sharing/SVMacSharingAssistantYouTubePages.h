#pragma once

#include "SVMacSharingAssistantOptionsSimplified.h"
#include "SVMacSharingCoordinatorYouTube.h"

// The video platform's options: the account, the video's title, description, tags, category and privacy,
// above the simplified frame choices. Continue waits for the platform's categories.
class SVMacSharingAssistantOptionsYouTube : public SVMacSharingAssistantOptionsSimplified {
public:
    explicit SVMacSharingAssistantOptionsYouTube(std::shared_ptr<SVMacSharingCoordinatorYouTube> coordinator,
                                                 QWidget *parent = nullptr);
    void refresh() override;
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *tagsField() const { return m_tags; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *privacyBox() const { return m_privacy; }

private:
    std::shared_ptr<SVMacSharingCoordinatorYouTube> m_upload;
    QLabel *m_account;
    QPushButton *m_signIn;
    QLineEdit *m_title;
    QLineEdit *m_description;
    QLineEdit *m_tags;
    QComboBox *m_category;
    QComboBox *m_privacy;
    QLabel *m_errorBox;
};

// While the movie uploads: the progress and the time left.
class SVMacSharingAssistantUploadView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantUploadView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                             QWidget *parent = nullptr);
    void refresh() override;
    QProgressBar *progressBar() const { return m_bar; }

private:
    QProgressBar *m_bar;
    QLabel *m_status;
};
