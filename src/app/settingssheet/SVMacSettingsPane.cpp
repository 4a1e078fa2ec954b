/*
 * Carries values between the panes' controls and the settings object, and brings them back after a
 * change. A subclass stacks its rows with addRow(), then calls follow(), after which bursts of
 * change announcements end in its own refresh(). The bindings made in the header go through
 * readValue() and writeValue(), which both accept a null settings pointer.
 */
#include "SVMacSettingsPane.h"

#include "slideshow/SVSettings.h"

#include "platform/foundation/KeyValueError.h"
#include "platform/foundation/Localization.h"
#include "platform/widgets/HVLabelView.h"

#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

const QString SVMacSettingsPane::stringTable = QStringLiteral("SVMacSettingsViewController");

QString SVMacSettingsPane::text(const QString &key)
{
    return platform::localized(key, stringTable);
}

SVMacSettingsPane::SVMacSettingsPane(std::shared_ptr<SVSettings> settings, int spacing, QWidget *parent)
    : QWidget(parent), m_settings(std::move(settings)), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(spacing);
}

void SVMacSettingsPane::follow()
{
    if (!m_settings)
        return;
    m_observer = m_settings->objectWillChange().sink([this] {
        // Further announcements in the same turn are covered by the refresh already waiting: three
        // quick writes give one refresh().
        if (m_refreshScheduled)
            return;
        m_refreshScheduled = true;
        QTimer::singleShot(0, this, [this] {
            // Cleared before refresh(), so that a change announced while it runs schedules another
            // one instead of being dropped.
            m_refreshScheduled = false;
            refresh();
        });
    });
}

QLabel *SVMacSettingsPane::description(const QString &key)
{
    return static_cast<QLabel *>(descriptionLabel(key.isEmpty() ? QString() : text(key)));
}

HVLabelView *SVMacSettingsPane::addRow(const QString &labelKey, QWidget *content, QLabel *description)
{
    QWidget *shown = content;
    if (description) {
        shown = new QWidget;
        auto *stack = new QVBoxLayout(shown);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(4);
        stack->addWidget(content);
        stack->addWidget(description);
    }
    auto *row = new HVLabelView(text(labelKey), shown, Qt::AlignRight, this);
    // The untranslated key names the row, so it can be found whatever the language.
    row->setObjectName(labelKey);
    m_column->addWidget(row);
    return row;
}

QVariant SVMacSettingsPane::readValue(const std::shared_ptr<SVSettings> &settings, const QString &key)
{
    // An invalid QVariant makes the binding's value<T>() return a default T, such as false or 0.
    return settings ? settings->value(key) : QVariant();
}

void SVMacSettingsPane::writeValue(const std::shared_ptr<SVSettings> &settings, const QString &key,
                                   const QVariant &value)
{
    if (!settings)
        return;
    try {
        settings->setValue(value, key);
    } catch (const platform::KeyValueError &) {
        // A value of the wrong type: the property keeps what it holds.
    }
}
