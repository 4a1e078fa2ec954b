#pragma once

#include "preferences/SVPrefs.h"

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"
#include "platform/foundation/PreferenceTable.h"
#include "platform/foundation/Subject.h"
#include "platform/widgets/HVMenuItemSpec.h"

#include <QString>
#include <QWidget>
#include <map>
#include <vector>

class HVPicker;
class HVSoftwareUpdateController;
class QCheckBox;
class QVBoxLayout;
class SVAppearance;
class SVColorPickerConfig;
class SVRemoteWebServer;

// The shared objects the preferences window hands to its panes; each pane takes what it edits.
struct SVMacPrefsEnvironment {
    SVPrefs &prefs;
    SVAppearance &appearance;
    SVColorPickerConfig &colorPickerConfig;
    HVSoftwareUpdateController &softwareUpdate;
    SVRemoteWebServer &webServer;

    // The program's own objects.
    static SVMacPrefsEnvironment shared();
};

// The base of the preferences window's panes: every change is written at once, and the pane shows again
// what its objects hold whenever one of them announces a change (on the next turn of the event loop, since
// some announce before they change).
class SVMacPrefsPane : public QWidget {
public:
    // The window's string table, which all its panes share.
    static inline const QString stringTable = QStringLiteral("SVMacPrefsWindowController");
    // The text of `key` in that table, `english` where the table has none.
    static QString text(const QString &key, const QString &english);
    // The entries of an enumerated preference in the row's order, each titled by its key in `keys` (the row's
    // own title as the English text) and standing for its raw value; values missing from `keys` are not offered.
    static HVMenuItemSpecs optionItems(const platform::PreferenceRow &row, const std::map<qint64, QString> &keys);

    // Shows the objects' values in the controls (here: the pane's toggles and pickers).
    virtual void refresh();

protected:
    explicit SVMacPrefsPane(QWidget *parent = nullptr);
    void follow(platform::Publisher<> &publisher);
    void scheduleRefresh();

    // A labelled section of the pane's column (20 points apart).
    void addSection(const QString &label, QWidget *content);
    // A check box bound to a flag, named for tests after the key of its title.
    QCheckBox *toggle(const QString &titleKey, const QString &english, platform::Binding<bool> binding);
    // A picker over an integer, hugging its entries, named for tests.
    HVPicker *picker(const QString &name, platform::Binding<int> binding, const HVMenuItemSpecs &items);
    // An enumerated preference as the integer of its case; a number that names no case is not stored.
    template <class Enum> static platform::Binding<int> rawBinding(SVRawUserDefault<Enum> &preference)
    {
        return {[&preference] { return int(preference.value()); },
                [&preference](const int &raw) {
                    if (const auto value = SVRawUserDefault<Enum>::fromRaw(raw))
                        preference.setValue(*value);
                }};
    }
    // A flag of the store's table rows.
    static platform::Binding<bool> flagBinding(SVPrefs &prefs, const platform::PreferenceRow &row);
    // A vertical stack of widgets with the default spacing.
    static QWidget *stack(std::initializer_list<QWidget *> widgets, QWidget *parent = nullptr);

    // The pane's controls bound to flags, refreshed together.
    std::vector<std::pair<QCheckBox *, platform::Binding<bool>>> m_toggles;
    std::vector<HVPicker *> m_pickers;

private:
    QVBoxLayout *m_column;
    std::vector<platform::Cancellable> m_subscriptions;
    bool m_refreshScheduled = false;
};
