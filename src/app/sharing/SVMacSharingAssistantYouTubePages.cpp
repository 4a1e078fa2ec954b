/*
 * Builds the page for a movie that goes to the video platform, and the page shown while it
 * uploads. Edits travel from the fields to the coordinator through signal connections, and
 * refresh() carries the coordinator's values back into the fields. The two directions must not
 * feed each other, so the combo boxes are refilled with their signals blocked and a field being
 * edited is left alone. The upload page only reads the coordinator's progress and start time.
 */
#include "SVMacSharingAssistantYouTubePages.h"
#include "SVMacSharingAssistantRenderView.h"

#include "SVMacSharingAssistantRows.h"

#include "SVAuthoringDocument.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>

using namespace sharingrows;
using Step = SVMacSharingCoordinator::Step;
using Style = SVMacSharingCoordinator::Style;

// ---- The video platform ----

SVMacSharingAssistantOptionsYouTube::SVMacSharingAssistantOptionsYouTube(
    std::shared_ptr<SVMacSharingCoordinatorYouTube> coordinator, QWidget *parent)
    : SVMacSharingAssistantOptionsSimplified(coordinator, Form::simplified, parent), m_upload(std::move(coordinator))
{
    m_offersRange = false;
    auto *accountRow = new QWidget(this);
    auto *accountLayout = new QHBoxLayout(accountRow);
    accountLayout->setContentsMargins(0, 0, 0, 0);
    m_account = new QLabel(accountRow);
    m_account->setTextFormat(Qt::PlainText);
    m_signIn = new QPushButton(accountRow);
    m_signIn->setFocusPolicy(Qt::NoFocus);
    // In a dialog an auto-default button answers Return, so pressing Return in the title field
    // could otherwise sign the user in or out.
    m_signIn->setAutoDefault(false);
    accountLayout->addWidget(m_account, 1);
    accountLayout->addWidget(m_signIn);
    // The new rows go in at the fixed positions 0 to 5, which pushes the rows already in the form
    // below them.
    m_form->insertRow(0, sharingText("Options.account-label", "Account:"), accountRow);
    m_title = new QLineEdit(this);
    m_title->setObjectName(QStringLiteral("title"));
    m_form->insertRow(1, sharingText("Options.title-label", "Title:"), m_title);
    m_description = new QLineEdit(this);
    m_form->insertRow(2, sharingText("Options.description-label", "Description:"), m_description);
    m_tags = new QLineEdit(this);
    m_tags->setObjectName(QStringLiteral("tags"));
    m_form->insertRow(3, sharingText("Options.tags-label", "Tags:"), m_tags);
    m_category = makeCombo(this);
    m_form->insertRow(4, sharingText("Options.category-label", "Category:"), m_category);
    m_privacy = makeCombo(this);
    // Filled before the signal is connected further down: the first item added makes index 0
    // current, and that must not overwrite the coordinator's privacy status.
    for (const auto status : platform::upload::allPrivacyStatuses)
        m_privacy->addItem(platform::upload::localizedName(status));
    m_form->insertRow(5, sharingText("Options.privacy-label", "Privacy:"), m_privacy);
    m_errorBox = addMessageBox(BoxStyle::error);
    QObject::connect(m_signIn, &QPushButton::clicked, this, [this] {
        if (m_upload->isLoggedIn())
            m_upload->logOut();
        else
            m_upload->logIn();
    });
    // editingFinished comes on Return or when the field loses focus, not on each key. setText()
    // does not raise it, so refresh() can write the fields without a blocker.
    QObject::connect(m_title, &QLineEdit::editingFinished, this, [this] { m_upload->setTitle(m_title->text()); });
    QObject::connect(m_description, &QLineEdit::editingFinished, this,
                     [this] { m_upload->setDescription(m_description->text()); });
    QObject::connect(m_tags, &QLineEdit::editingFinished, this, [this] { m_upload->setTags(m_tags->text()); });
    QObject::connect(m_category, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_upload->setCategory(index);
    });
    QObject::connect(m_privacy, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            m_upload->setPrivacyStatus(index);
    });
    refresh();
}

void SVMacSharingAssistantOptionsYouTube::refresh()
{
    SVMacSharingAssistantOptionsSimplified::refresh();
    if (!m_upload)
        return;
    m_account->setText(m_upload->accountName());
    m_signIn->setText(m_upload->isLoggedIn() ? sharingText("Options.sign-out", "Sign Out")
                                             : sharingText("Options.sign-in", "Sign In"));
    // Text still being typed has not reached the coordinator yet; writing the old value over it
    // would lose it.
    const auto setField = [](QLineEdit &field, const QString &text) {
        if (!field.hasFocus())
            field.setText(text);
    };
    setField(*m_title, m_upload->title());
    setField(*m_description, m_upload->description());
    setField(*m_tags, m_upload->tags());
    {
        // Without the blocker, refilling the list would report index 0 as the user's choice as
        // soon as the first item is added.
        const QSignalBlocker block(m_category);
        m_category->clear();
        for (const auto &category : m_upload->categories())
            m_category->addItem(category.title);
        const int count = m_category->count();
        // A stored index beyond the list shows the last entry: 7 among 5 categories becomes 4. An
        // empty list needs its own case, since std::clamp with the bounds 0 and -1 is undefined.
        m_category->setCurrentIndex(count ? std::clamp(m_upload->category(), 0, count - 1) : -1);
        m_category->setEnabled(count > 0);
    }
    {
        const QSignalBlocker block(m_privacy);
        const int status = m_upload->privacyStatus();
        m_privacy->setCurrentIndex(status >= 0 && status < m_privacy->count() ? status : 0);
    }
    QString message = m_upload->errorMessage();
    if (message.isEmpty() && !m_upload->categoriesLoaded())
        message = sharingText("Options.waiting-for-categories", "Waiting for the video platform's categories…");
    m_errorBox->setVisible(!message.isEmpty());
    setBoxText(*m_errorBox, message);
}

SVMacSharingAssistantUploadView::SVMacSharingAssistantUploadView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                                 QWidget *parent)
    : SVMacSharingAssistantPage(std::move(coordinator), parent)
{
    m_layout->setSpacing(4);
    // This stretch and the one below the block share the spare height, which keeps the block in
    // the middle.
    m_layout->addStretch(1);
    const ProgressBlock progress = addProgressBlock(*this, *m_layout, sharingText("Upload.title", "Uploading Movie"));
    m_bar = progress.bar;
    m_status = progress.status;
    m_layout->addStretch(1);
    refresh();
}

void SVMacSharingAssistantUploadView::refresh()
{
    // Never indeterminate: the upload reports its share from the start.
    showProgress(*m_bar, false, m_coordinator->progressFraction());
    m_status->setText(estimatedRemainingTimeText(m_coordinator->startTime(), m_coordinator->progressFraction()));
}
