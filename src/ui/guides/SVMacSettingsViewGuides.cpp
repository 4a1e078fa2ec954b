/*
 * Builds the guides pane around one settings object, from which the text, both lists and the
 * drawing take what they show. The lists reach the settings through bindings, and each edit in a
 * list repaints the drawing through a callback. Changes that the settings announce lead to a
 * refresh of the whole pane, put off until the event loop runs again. The assistant works on the
 * same settings object, and its closing refreshes the pane too.
 */
#include "SVMacSettingsViewGuides.h"

#include "SVMacCustomGuidesAssistantView.h"
#include "SVMacCustomGuidesPreview.h"
#include "SVMacCustomGuidesTableView.h"

#include "slideshow/SVSettings.h"

#include "platform/foundation/Localization.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromLatin1(key), QStringLiteral("SVMacSettingsViewController"));
}

} // namespace

SVMacSettingsViewGuides::SVMacSettingsViewGuides(std::shared_ptr<SVSettings> settings, platform::UserDefaults &prefs,
                                                 QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_prefs(prefs)
{
    auto *column = new QVBoxLayout(this);
    column->setSpacing(20);

    auto *top = new QHBoxLayout;
    top->setSpacing(20);
    // Made without a parent: adding the finished row to the column layout hands its widgets to the
    // pane.
    m_instructions = new QLabel;
    m_instructions->setWordWrap(true);
    auto *dim = new QGraphicsOpacityEffect(m_instructions);
    dim->setOpacity(0.5);
    m_instructions->setGraphicsEffect(dim);
    top->addWidget(m_instructions, 1, Qt::AlignTop);
    m_assistantButton =
        new QPushButton(platform::localized(QStringLiteral("Assistant…"), QStringLiteral("Localizable"), QString()));
    connect(m_assistantButton, &QPushButton::clicked, this, [this] { showAssistant(); });
    top->addWidget(m_assistantButton, 0, Qt::AlignTop);
    column->addLayout(top);

    auto *lists = new QHBoxLayout;
    lists->setSpacing(16);
    // Makes a list from a label key and the getter and setter of one of the settings' two guide
    // lists, passed as member pointers. The binding holds the settings weakly; without them it
    // reads as an empty list and drops writes.
    const auto list = [this](const char *label, auto read, auto write) {
        const std::weak_ptr<SVSettings> weak = m_settings;
        return new SVMacCustomGuidesTableView(
            text(label),
            platform::Binding<SVMacCustomGuidesTableView::Guides>(
                [weak, read] {
                    const auto settings = weak.lock();
                    return settings ? ((*settings).*read)() : SVMacCustomGuidesTableView::Guides();
                },
                [weak, write](const SVMacCustomGuidesTableView::Guides &guides) {
                    if (const auto settings = weak.lock())
                        ((*settings).*write)(guides);
                }),
            m_settings, [this] { m_preview->update(); }, this);
    };
    m_horizontal =
        list("Guide.horizontal", &SVSettings::customHorizontalGuides, &SVSettings::setCustomHorizontalGuides);
    m_vertical = list("Guide.vertical", &SVSettings::customVerticalGuides, &SVSettings::setCustomVerticalGuides);
    // The lists' callbacks use m_preview, which is still null while the lists are built. That
    // works because they run only after a change made in a list, not during its construction.
    m_preview = new SVMacCustomGuidesPreview(m_settings, this);
    lists->addWidget(m_horizontal, 0, Qt::AlignTop);
    lists->addWidget(m_vertical, 0, Qt::AlignTop);
    lists->addWidget(m_preview, 1, Qt::AlignTop);
    column->addLayout(lists);
    column->addStretch(1);

    // A new stage size or new lists show at once; the change is announced before it is stored.
    if (m_settings) {
        // The zero timer lets the running setter finish first, so the refresh reads the new
        // values; a direct call would show the old ones. With the pane as its context, a pending
        // refresh is dropped if the pane is destroyed.
        m_observer =
            m_settings->objectWillChange().sink([this] { QTimer::singleShot(0, this, [this] { refresh(); }); });
    }
    refresh();
}

SVMacSettingsViewGuides::~SVMacSettingsViewGuides() = default;

// Each arg() fills the lowest-numbered placeholder left, so the order of the calls matters. A
// stage of 1921 by 1080 gives 1921, 1080, -960, 960, -540, 540.
QString SVMacSettingsViewGuides::instructions(qint64 width, qint64 height)
{
    // Integer division cuts towards zero on both sides.
    return text("Guide.instructions")
        .arg(width)
        .arg(height)
        .arg(-width / 2)
        .arg(width / 2)
        .arg(-height / 2)
        .arg(height / 2);
}

void SVMacSettingsViewGuides::showAssistant()
{
    // Allows one assistant at a time. The QPointer becomes null when the closed dialog is deleted,
    // and only then does a call open another.
    if (m_assistant)
        return;
    m_assistant = new SVMacCustomGuidesAssistantView(m_settings, m_prefs, this);
    m_assistant->setAttribute(Qt::WA_DeleteOnClose);
    m_assistant->setWindowModality(Qt::WindowModal);
    // open() returns at once, so the result is picked up here; finished is emitted for accepting
    // and rejecting alike.
    connect(m_assistant, &QDialog::finished, this, [this] { refresh(); });
    m_assistant->open();
}

void SVMacSettingsViewGuides::refresh()
{
    m_instructions->setText(m_settings ? instructions(m_settings->width(), m_settings->height()) : QString());
    m_horizontal->refresh();
    m_vertical->refresh();
    m_preview->update();
}
