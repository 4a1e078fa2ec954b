/*
 * Lays out the sheet around the list of missing files and keeps its message and failure text in
 * step with the controller. The list watches the controller by itself, while this view's own
 * subscription leads to refresh. The controller is held weakly, and without one the sheet reports
 * that all was found. Close, Return and Enter end in the dismiss handler, whereas Escape only
 * changes which button is the default.
 */
#include "SVMacMissingFilesAssistantView.h"

#include "SVMacLocateMissingMediaFileList.h"
#include "SVMacMissingFilesAssistantViewController.h"

#include "platform/foundation/Localization.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The message box's two looks: all found, and files missing.
const char *const okStyle = "color: #3aa757; font-weight: bold;";
const char *const missingStyle = "color: #e0a030; font-weight: bold;";

} // namespace

SVMacMissingFilesAssistantView::SVMacMissingFilesAssistantView(
    const std::shared_ptr<SVAuthoringDocument> &document, std::function<void()> dismissHandler,
    const std::shared_ptr<SVMacMissingFilesAssistantViewController> &controller, QWidget *parent)
    : QWidget(parent), m_document(document), m_dismissHandler(std::move(dismissHandler)), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacMissingFilesAssistantView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 30, 30, 30);
    layout->setSpacing(30);

    auto *title = new QLabel(
        localized(QStringLiteral("MissingFilesAssistant.title"), QStringLiteral("Missing Media Files")), this);
    // The title starts from the label's own font, so only size and weight differ from the
    // surrounding text.
    QFont titleFont = title->font();
    titleFont.setPointSize(17);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMinimumHeight(28);
    layout->addWidget(m_message);

    // Made without a parent because setWidget below hands it to the scroll area. The viewport then
    // becomes its parent widget, which the list relies on to find its visible rows.
    m_list = new SVMacLocateMissingMediaFileList(controller);
    auto *scroll = new QScrollArea(this);
    // Lets the list follow the viewport's width but never shrink below its minimum size. The list
    // sets that minimum to the height of all its rows, and this is what makes it scroll.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_list);
    layout->addWidget(scroll, 1);

    m_failures = new QLabel(this);
    m_failures->setObjectName(QStringLiteral("failures"));
    m_failures->setWordWrap(true);
    // Lets the user select the failure text with the mouse and copy it.
    m_failures->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_failures->setStyleSheet(QStringLiteral("color: #d04040;"));
    layout->addWidget(m_failures);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_close = new QPushButton(localized(QStringLiteral("Close"), QStringLiteral("Close")), this);
    m_close->setObjectName(QStringLiteral("close"));
    m_close->setFixedWidth(80);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, [this] { ok(); });
    buttons->addWidget(m_close);
    layout->addLayout(buttons);

    setMinimumSize(800, 600);
    if (controller)
        m_observer = controller->didChange().sink([this] { refresh(); });
    // Without a controller there is no subscription, so this call is what gives the labels their
    // text.
    refresh();
}

// Static and shared with the rows, so their texts are looked up under this view's name too. The
// caller passes the English wording along with the key.
QString SVMacMissingFilesAssistantView::localized(const QString &key, const QString &english)
{
    return platform::localized(key, QStringLiteral("SVMacMissingFilesAssistantView"), QStringLiteral("-custom"),
                               QString(), english);
}

void SVMacMissingFilesAssistantView::ok()
{
    // Calling an empty std::function throws, so a view without a handler does nothing here.
    if (m_dismissHandler)
        m_dismissHandler();
}

// Has the same effect as ok(): the handler is not told which of the two was called.
void SVMacMissingFilesAssistantView::cancel()
{
    if (m_dismissHandler)
        m_dismissHandler();
}

// Looks at the last key pressed: after Escape, code 27, Close stops being the default until
// another key arrives.
bool SVMacMissingFilesAssistantView::closeIsDefault() const
{
    return m_keyCode != 27;
}

void SVMacMissingFilesAssistantView::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Escape gives 27 whatever its text. Keys without text, such as the arrows, give 0, and others
    // the code of their first character, so "a" gives 97.
    m_keyCode = event->key() == Qt::Key_Escape ? 27 : (typed.isEmpty() ? 0 : typed.at(0).unicode());
    // Return and the keypad's Enter are told apart by key and not by text, as 13 and 3. Both close
    // the sheet below.
    if (event->key() == Qt::Key_Return)
        m_keyCode = 13;
    else if (event->key() == Qt::Key_Enter)
        m_keyCode = 3;
    // Has to follow the update of m_keyCode, which closeIsDefault reads.
    m_close->setDefault(closeIsDefault());
    if (m_keyCode == 13 || m_keyCode == 3) {
        // The handler may take the sheet down, so nothing of the view is touched after this call.
        ok();
        return;
    }
    // Escape is kept from the dialog, which would otherwise close the sheet.
    event->accept();
}

void SVMacMissingFilesAssistantView::refresh()
{
    const auto controller = m_controller.lock();
    // A controller that is gone counts as nothing missing, so the sheet then shows the good
    // message.
    const bool allFound = !controller || controller->mediaObjects().empty();
    // A running search comes first, so its message shows whether or not the list is empty.
    if (controller && controller->isSearching()) {
        m_message->setText(localized(QStringLiteral("MissingFilesAssistant.message.searching"),
                                     QStringLiteral("Looking for the missing files\u2026")));
        m_message->setStyleSheet(QString::fromLatin1(missingStyle));
    } else if (allFound) {
        m_message->setText(localized(QStringLiteral("MissingFilesAssistant.message.ok"),
                                     QStringLiteral("All media files were found.")));
        m_message->setStyleSheet(QString::fromLatin1(okStyle));
    } else {
        m_message->setText(localized(QStringLiteral("MissingFilesAssistant.message"),
                                     QStringLiteral("Some media files of this slideshow cannot be found. Locate them "
                                                    "one by one, or choose a folder to search for them by name.")));
        m_message->setStyleSheet(QString::fromLatin1(missingStyle));
    }
    // Follows the list alone, not the message shown, so a search does not change its meaning.
    m_message->setProperty("allFound", allFound);
    const QStringList failures = controller ? controller->failures() : QStringList{};
    // The heading stands on its own line with each failure on a line below, so two failures make
    // three lines.
    m_failures->setText(failures.isEmpty() ? QString()
                                           : localized(QStringLiteral("MissingFilesAssistant.message.failed"),
                                                       QStringLiteral("These files could not be used:")) +
                                                 u'\n' + failures.join(u'\n'));
    // A hidden label takes no room in the layout, so the list gets the space while there are no
    // failures.
    m_failures->setVisible(!failures.isEmpty());
}
