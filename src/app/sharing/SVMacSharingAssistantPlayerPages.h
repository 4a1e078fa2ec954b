#pragma once

#include "SVMacSharingAssistantPage.h"

// What the player shows about the slideshow: title, author, copyright, contact and description, written
// straight into the slideshow's settings (each change an undo step of the document).
class SVMacSharingAssistantPlayerInfoView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantPlayerInfoView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                 QWidget *parent = nullptr);
    void refresh() override;
    QLineEdit *field(const QString &key) const;
    // The text under the expiration row: none, the number of plays or the last day.
    static QString expirationDescription(const SVSettings &settings);

private:
    void addExpirationRow(QFormLayout &form);

    std::vector<std::pair<QString, QLineEdit *>> m_fields;
    QComboBox *m_expirationType = nullptr;
    QSpinBox *m_playCount = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_expirationMessage = nullptr;
    platform::Cancellable m_settingsChange;
    bool m_refreshing = false;
};

// While the player is made: its progress.
class SVMacSharingAssistantPlayerSaveView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantPlayerSaveView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                 QWidget *parent = nullptr);
    void refresh() override;

private:
    QProgressBar *m_bar;
};
