/*
 * Asks for the diagnostics consent and keeps the answer in the shared diagnostics permissions. A
 * click on an answer button runs allow() or disallow(), which stores the grant and then goes
 * through setForwardEnabled(), so that the markers are recoloured and the onboarding window
 * updates itself. The forward flag doubles as the sign that an answer was given on this object,
 * whatever grant was stored earlier. The consent object remembers the blocks it built through
 * guarded pointers, so it can recolour those that still exist.
 */
#include "SVMacDiagnosticsPageController.h"

#include "HVDiagnostics.h"
#include "SVMacOnboardingPages.h"
#include "SVMacOnboardingWindowController.h"

#include "platform/widgets/HVColorTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The marker of an answer button: a dot in the marker's colour before the answer's text.
QPushButton *answerButton(const QString &title, const char *name)
{
    // The button has no text of its own, because the dot needs a colour apart from the title's; a
    // layout inside it carries two labels. Hence the accessible name has to be set by hand.
    auto *button = new QPushButton;
    button->setObjectName(QString::fromLatin1(name));
    button->setAccessibleName(title);
    auto *layout = new QHBoxLayout(button);
    layout->setContentsMargins(14, 4, 14, 4);
    layout->setSpacing(4);
    auto *marker = new QLabel(QStringLiteral("\u25CF"));
    marker->setTextFormat(Qt::RichText);
    marker->setObjectName(QStringLiteral("marker"));
    // Pointer events over the labels go to the button beneath, so a click on the dot or the title
    // counts as a click on the button.
    marker->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *label = new QLabel(title);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(marker);
    layout->addWidget(label);
    return button;
}

SVMacDiagnosticsConsent::Scheme schemeOf(const QWidget *widget)
{
    // Whatever is not dark counts as light.
    return HVColorTheme::colorSchemeOf(widget) == HVColorScheme::dark ? SVMacDiagnosticsConsent::Scheme::dark
                                                                      : SVMacDiagnosticsConsent::Scheme::light;
}

} // namespace

void SVMacDiagnosticsConsent::setForwardEnabled(bool enabled)
{
    // The flag changes first, since both the marker colours and the page's canGoForward() read it.
    m_forwardEnabled = enabled;
    refreshMarkers();
    SVMacOnboardingWindowController::shared().update();
}

void SVMacDiagnosticsConsent::allow()
{
    // The grant is stored before setForwardEnabled(), because the markers refreshed there read it
    // back. Forward is enabled for a refusal too: an answer is needed, not a consent.
    HVDiagnostics::shared().permissions().setGranted(true);
    setForwardEnabled(true);
}

void SVMacDiagnosticsConsent::disallow()
{
    HVDiagnostics::shared().permissions().setGranted(false);
    setForwardEnabled(true);
}

QColor SVMacDiagnosticsConsent::allowColor(Scheme scheme) const
{
    // Until an answer is given both markers take the off colour, even if a grant is already
    // stored. After allow() this one is green and the other off; a later disallow() turns this one
    // off and the other red.
    return m_forwardEnabled && HVDiagnostics::shared().permissions().isGranted() ? QColor(Qt::green) : offColor(scheme);
}

QColor SVMacDiagnosticsConsent::disallowColor(Scheme scheme) const
{
    return m_forwardEnabled && !HVDiagnostics::shared().permissions().isGranted() ? QColor(Qt::red) : offColor(scheme);
}

QColor SVMacDiagnosticsConsent::offColor(Scheme scheme)
{
    return scheme == Scheme::dark ? QColor(128, 128, 128) : hvGrey(0.8);
}

QWidget *SVMacDiagnosticsConsent::makeConsentBlock()
{
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("SVMacDiagnosticsConsent"));
    auto *layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 60, 0, 60);
    layout->setSpacing(20);
    auto *question = onboarding::bodyLabel(onboarding::text("diagnostics.message-2"), true);
    question->setAlignment(Qt::AlignHCenter);
    layout->addWidget(question);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    QPushButton *allowButton = answerButton(onboarding::text("diagnostics.allow"), "diagnostics.allow");
    QPushButton *disallowButton = answerButton(onboarding::text("diagnostics.disallow"), "diagnostics.disallow");
    // Equal widths: both as wide as the wider one.
    const int width = std::max(allowButton->sizeHint().width(), disallowButton->sizeHint().width());
    for (QPushButton *button : {allowButton, disallowButton}) {
        button->setMinimumSize(std::max(width, button->layout()->sizeHint().width()),
                               button->layout()->sizeHint().height());
        buttons->addWidget(button);
    }
    // With the block as context the connections end when it is destroyed. The lambdas hold this
    // object's plain pointer, so it has to outlive the block's clicks.
    QObject::connect(allowButton, &QPushButton::clicked, block, [this] { allow(); });
    QObject::connect(disallowButton, &QPushButton::clicked, block, [this] { disallow(); });
    layout->addLayout(buttons);
    layout->setAlignment(buttons, Qt::AlignHCenter);
    // Registered before the refresh, which visits only the blocks in this list; otherwise the new
    // dots would keep their default colour until the first answer. The caller owns the returned
    // block.
    m_blocks.emplace_back(block);
    refreshMarkers();
    return block;
}

void SVMacDiagnosticsConsent::refreshMarkers()
{
    for (const QPointer<QWidget> &block : m_blocks) {
        // A block deleted with its page leaves a null entry here, which is passed over.
        if (!block)
            continue;
        const Scheme scheme = schemeOf(block);
        const std::pair<const char *, QColor> markers[] = {{"diagnostics.allow", allowColor(scheme)},
                                                           {"diagnostics.disallow", disallowColor(scheme)}};
        for (const auto &[name, colour] : markers) {
            // The button is found by the object name given in answerButton(). The dot is then
            // searched under that button, as both buttons have a child named "marker".
            auto *button = block->findChild<QPushButton *>(QString::fromLatin1(name));
            auto *marker = button ? button->findChild<QLabel *>(QStringLiteral("marker")) : nullptr;
            if (!marker)
                continue;
            // In the text itself: the window's style sheet would override a palette.
            marker->setText(QStringLiteral("<span style=\"color:%1\">\u25CF</span>").arg(colour.name()));
        }
    }
}

bool SVMacDiagnosticsPageController::shouldShow()
{
    // Depends on having been asked, not on the answer: a stored refusal does not bring the page
    // back.
    return !HVDiagnostics::shared().permissions().wasAsked();
}

QString SVMacDiagnosticsPageController::title() const
{
    return onboarding::text("diagnostics.title-short");
}

QWidget *SVMacDiagnosticsPageController::view()
{
    // The callback handed to PageView records the asking, separately from the grant, which only
    // the answer buttons write.
    auto *page = new onboarding::PageView([] { HVDiagnostics::shared().permissions().setWasAsked(true); });
    page->setObjectName(QStringLiteral("SVMacDiagnosticsPageController.view"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);
    layout->addWidget(onboarding::headerLabel(onboarding::text("diagnostics.title")));
    layout->addWidget(onboarding::bodyLabel(onboarding::text("diagnostics.message-1")));
    layout->addWidget(makeConsentBlock());
    layout->addStretch(1);
    return page;
}
