/*
 * Builds a narrow column with a title, an explanation, the last known path of a media object and a
 * centred button. The button leads through locate() to the missing-files sheet of the object's
 * document. The view shares ownership of the object, so the object stays valid while the view
 * exists.
 */
#include "SVMacMissingMediaFilePopoverView.h"

#include "SVMacLocateMissingMediaFileCell.h"
#include "SVMacMissingFilesAssistantView.h"
#include "SVMacMissingFilesAssistantViewController.h"
#include "pane/SVMacAuthoringDocument.h"

#include "layers/SVMediaObject.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SVMacMissingMediaFilePopoverView::SVMacMissingMediaFilePopoverView(const std::shared_ptr<SVMediaObject> &mediaObject,
                                                                   QWidget *parent)
    : QWidget(parent), m_mediaObject(mediaObject)
{
    setObjectName(QStringLiteral("SVMacMissingMediaFilePopoverView"));
    auto *stack = new QVBoxLayout(this);
    stack->setSpacing(12);
    auto *title =
        new QLabel(SVMacMissingFilesAssistantView::localized(QStringLiteral("MissingMediaFiles.popover.title"),
                                                             QStringLiteral("Missing Media File")),
                   this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setAlignment(Qt::AlignHCenter);
    auto *message = new QLabel(SVMacMissingFilesAssistantView::localized(
                                   QStringLiteral("MissingMediaFiles.popover.message"),
                                   QStringLiteral("The file of this item cannot be found. It was last seen here:")),
                               this);
    message->setWordWrap(true);
    // The path is read once, here; the label does not follow later changes of the object.
    auto *pathLabel = new QLabel(path(), this);
    pathLabel->setObjectName(QStringLiteral("path"));
    pathLabel->setWordWrap(true);
    QFont pathFont = pathLabel->font();
    pathFont.setPointSize(11);
    pathFont.setBold(true);
    pathLabel->setFont(pathFont);
    m_locate = new QPushButton(
        SVMacMissingFilesAssistantView::localized(QStringLiteral("Locate"), QStringLiteral("Locate")), this);
    m_locate->setObjectName(QStringLiteral("locate"));
    connect(m_locate, &QPushButton::clicked, this, [this] { locate(); });
    auto *button = new QHBoxLayout;
    button->setContentsMargins(0, 10, 0, 0);
    // Equal stretches on both sides keep the button in the middle.
    button->addStretch(1);
    button->addWidget(m_locate);
    button->addStretch(1);
    stack->addWidget(title);
    stack->addWidget(message);
    stack->addWidget(pathLabel);
    stack->addLayout(button);
    // The limit makes the wrapping labels break into lines instead of widening the view.
    setMaximumWidth(270);
}

QString SVMacMissingMediaFilePopoverView::path() const
{
    return m_mediaObject ? SVMacLocateMissingMediaFileCell::path(*m_mediaObject) : QString();
}

void SVMacMissingMediaFilePopoverView::locate()
{
    if (!m_mediaObject)
        return;
    // The document is looked up at the click, not at construction. The cast gives null both for an
    // object without a document and for another kind of document, and then nothing opens.
    if (auto document = std::dynamic_pointer_cast<SVMacAuthoringDocument>(m_mediaObject->document()))
        SVMacMissingFilesAssistantViewController::showSheet(document);
}
