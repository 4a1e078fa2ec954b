/*
 * Builds the labelled sections, check boxes and pickers of a preferences pane and keeps them in
 * step with what is stored. Each control gets a binding: a user's change goes out through it, and
 * refresh() reads the stored value back into the control. Announcements from followed publishers
 * reach refresh() through scheduleRefresh(), which gathers them into one later call. toggle() and
 * picker() record the controls they make in lists, which is how refresh() finds them.
 */
#include "SVMacPrefsPane.h"

#include "HVSoftwareUpdateController.h"
#include "preferences/SVPrefs.h"
#include "remote/SVRemoteWebServer.h"

#include "SVAppearance.h"
#include "optionsviews/SVColorPickerConfig.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVLabelView.h"
#include "platform/widgets/HVPicker.h"

#include <QCheckBox>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

SVMacPrefsEnvironment SVMacPrefsEnvironment::shared()
{
    return {SVPrefs::shared(), SVAppearance::shared(), SVColorPickerConfig::shared(),
            HVSoftwareUpdateController::shared(), SVRemoteWebServer::shared()};
}

QString SVMacPrefsPane::text(const QString &key, const QString &english)
{
    return platform::localized(key, stringTable, QStringLiteral("-custom"), QString(), english);
}

HVMenuItemSpecs SVMacPrefsPane::optionItems(const platform::PreferenceRow &row, const std::map<qint64, QString> &keys)
{
    HVMenuItemSpecs items;
    for (const auto &[value, title] : row.traits.options) {
        const auto key = keys.find(value);
        if (key == keys.end())
            continue;
        HVMenuItemSpec item;
        item.title = text(key->second, title);
        item.value = int(value);
        items.push_back(item);
    }
    return items;
}

SVMacPrefsPane::SVMacPrefsPane(QWidget *parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(20);
}

void SVMacPrefsPane::follow(platform::Publisher<> &publisher)
{
    m_subscriptions.push_back(publisher.sink([this] { scheduleRefresh(); }));
}

void SVMacPrefsPane::scheduleRefresh()
{
    if (m_refreshScheduled)
        return;
    m_refreshScheduled = true;
    // Announcements that arrive before this runs are covered by the one refresh. The flag is
    // cleared first, so a change announced during refresh() schedules another instead of being
    // lost. With the pane as context, the call is dropped if the pane is destroyed.
    QTimer::singleShot(0, this, [this] {
        m_refreshScheduled = false;
        refresh();
    });
}

void SVMacPrefsPane::addSection(const QString &label, QWidget *content)
{
    m_column->addWidget(new HVLabelView(label, content, Qt::AlignRight, this));
}

QCheckBox *SVMacPrefsPane::toggle(const QString &titleKey, const QString &english, platform::Binding<bool> binding)
{
    auto *box = new QCheckBox(text(titleKey, english), this);
    box->setObjectName(titleKey);
    // Set before the connection is made, so that showing the stored value does not write it back.
    box->setChecked(binding.value());
    connect(box, &QCheckBox::toggled, this, [this, binding](bool on) {
        binding.setValue(on);
        refresh();
    });
    m_toggles.emplace_back(box, binding);
    return box;
}

HVPicker *SVMacPrefsPane::picker(const QString &name, platform::Binding<int> binding, const HVMenuItemSpecs &items)
{
    // The picker writes through the binding; the pane then shows what the store kept.
    const platform::Binding<int> writing([binding] { return binding.value(); },
                                         [this, binding](const int &value) {
                                             binding.setValue(value);
                                             scheduleRefresh();
                                         });
    auto *control = new HVPicker(writing, items, {}, {}, this);
    control->setObjectName(name);
    control->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_pickers.push_back(control);
    return control;
}

platform::Binding<bool> SVMacPrefsPane::flagBinding(SVPrefs &prefs, const platform::PreferenceRow &row)
{
    // Both lambdas hold references, so the store and the row must outlive the control that gets
    // the binding.
    return {[&prefs, &row] { return prefs.flag(row); }, [&prefs, &row](const bool &on) { prefs.setFlag(row, on); }};
}

void SVMacPrefsPane::refresh()
{
    for (auto &[box, binding] : m_toggles) {
        // Without the blocker, setChecked() would emit toggled() on a changed value, which writes
        // it back and calls refresh() from within itself.
        const QSignalBlocker blocker(box);
        box->setChecked(binding.value());
    }
    for (HVPicker *control : m_pickers)
        control->refresh();
}

QWidget *SVMacPrefsPane::stack(std::initializer_list<QWidget *> widgets, QWidget *parent)
{
    auto *widget = new QWidget(parent);
    auto *layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    // The layout reparents each child to the new widget, which then owns it.
    for (QWidget *child : widgets)
        layout->addWidget(child);
    return widget;
}
