/*
 * Builds the widgets the sidebar panels are put together from, and the help box that closes a
 * panel. A panel first gives itself the column, then fills a body through the body's layout() and
 * hands it to a section, which puts a header over it. Object names are made from untranslated
 * keys, so a widget can be found by the same name in every language. The help box keeps no open
 * state of its own: it reads and writes the controller's flag through a binding and syncs when the
 * controller announces a change.
 */
#include "SVMacMapPanelLayout.h"

#include "SVMacMapAssistantView.h"
#include "SVMacMapAssistantViewController.h"

#include "optionsviews/SVMacOptionsDivider.h"
#include "platform/widgets/HVDisclosureButton.h"
#include "platform/widgets/HVDisclosureView.h"
#include "storyboard/SVMacBulletText.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace SVMacMapPanel {

// The 40 is sidePadding on both sides (2 × 20) written out, so a new sidePadding needs this number
// changed with it.
double buttonMinimumWidth()
{
    return SVMacMapAssistantView::sidebarWidth - 40 - 24;
}

QFont font(double pointSize, bool bold)
{
    QFont font;
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    return font;
}

// The layout installs itself on the panel, so the panel must not have a layout yet.
QVBoxLayout *panelColumn(QWidget *panel)
{
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(sidePadding, 0, sidePadding, 0);
    column->setSpacing(6);
    return column;
}

QLabel *header(const QString &key, QWidget *parent)
{
    auto *label = new QLabel(SVMacMapAssistantViewController::localizedString(key), parent);
    label->setObjectName(QStringLiteral("SVMacMapPanel.header.") + key);
    label->setFont(font(headerPointSize, true));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QWidget *body(QWidget *parent, int spacing)
{
    auto *widget = new QWidget(parent);
    // Set on the container so that children without a font of their own inherit the body size.
    widget->setFont(font(bodyPointSize));
    auto *column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return widget;
}

HVDisclosureView *section(const QString &key, QWidget *body, QWidget *parent)
{
    // Bound to a constant: the sections cannot be collapsed.
    auto *view = new HVDisclosureView(platform::Binding<bool>([] { return true; }, [](const bool &) {}), sectionSpacing,
                                      header(key, parent), body, parent);
    view->setObjectName(QStringLiteral("SVMacMapPanel.section.") + key);
    return view;
}

// The host widget carries the padding as its margins: divider(parent, 4, 0) leaves 4 points above
// the line and none below.
QWidget *divider(QWidget *parent, int above, int below)
{
    auto *host = new QWidget(parent);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, above, 0, below);
    column->addWidget(new SVMacOptionsDivider(host));
    return host;
}

QPushButton *button(const QString &key, const QString &name, QWidget *parent, std::function<void()> action)
{
    auto *button = new QPushButton(SVMacMapAssistantViewController::localizedString(key), parent);
    button->setObjectName(name);
    button->setMinimumSize(int(buttonMinimumWidth()), buttonMinimumHeight);
    // The button is also the connection's context, so the action goes with the button. What the
    // action captures must guard its own lifetime, which is why callers pass weak pointers.
    QObject::connect(button, &QPushButton::clicked, button, std::move(action));
    return button;
}

} // namespace SVMacMapPanel

SVMacQuickHelpView::SVMacQuickHelpView(const std::shared_ptr<SVMacMapAssistantViewController> &controller,
                                       const QStringList &keys, QWidget *parent)
    : QWidget(parent), m_controller(controller)
{
    setObjectName(QStringLiteral("SVMacQuickHelpView"));
    // The binding is copied into child widgets; a weak pointer keeps them from holding the
    // controller alive. Once the controller is gone the box reads as open and clicks change
    // nothing.
    const std::weak_ptr<SVMacMapAssistantViewController> weak = controller;
    const platform::Binding<bool> expanded(
        [weak] {
            const auto assistant = weak.lock();
            return assistant ? assistant->isQuickHelpExpanded() : true;
        },
        [weak](const bool &value) {
            if (const auto assistant = weak.lock())
                assistant->setQuickHelpExpanded(value);
        });
    // The header button and the disclosure view below share one binding, so both show the same
    // flag.
    m_header = new HVDisclosureButton(SVMacMapAssistantViewController::localizedString(QStringLiteral("Help")),
                                      expanded, this);
    m_header->setFont(SVMacMapPanel::font(SVMacMapPanel::headerPointSize, true));
    m_content = SVMacMapPanel::body(this);
    for (const QString &key : keys) {
        auto *line = new SVMacBulletText(SVMacMapAssistantViewController::localizedString(key), m_content);
        line->setObjectName(key);
        m_content->layout()->addWidget(line);
    }
    // The effect sits on the content alone, which leaves the header at full strength.
    auto *faint = new QGraphicsOpacityEffect(m_content);
    faint->setOpacity(contentOpacity);
    m_content->setGraphicsEffect(faint);
    m_disclosure = new HVDisclosureView(expanded, SVMacMapPanel::sectionSpacing, m_header, m_content, this);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(-2, 8, -2, 0);
    column->addWidget(m_disclosure);
    // setQuickHelpExpanded() stores the flag before it announces the change, so sync() already
    // reads the new value here. The signal also fires for the controller's other published values,
    // such as the zoom; sync() then finds the flag as it was.
    if (controller) {
        // Every box follows the one setting, whichever box was clicked.
        m_observers.push_back(controller->objectWillChange.sink([this] { m_disclosure->sync(); }));
    }
}

SVMacQuickHelpView::~SVMacQuickHelpView() = default;

bool SVMacQuickHelpView::isExpanded() const
{
    return m_disclosure->isExpanded();
}
