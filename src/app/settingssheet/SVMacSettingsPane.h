#pragma once

#include "platform/foundation/Binding.h"
#include "platform/foundation/Cancellable.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <memory>
#include <vector>

class HVLabelView;
class QLabel;
class QVBoxLayout;
class SVSettings;

// The base of the slideshow settings sheet's own panes (General, Info, Advanced): a column of labelled rows
// over the settings object the sheet hands in, its copy of the show's settings. Every control reads and
// writes one property of that object by its key, through the settings' property table, so that a field
// shows what the model's traits of that property say; the pane shows the values again whenever the object
// announces a change (on the next turn of the event loop, since it announces before it stores).
class SVMacSettingsPane : public QWidget {
public:
    // The sheet's table, which all its panes share.
    static const QString stringTable;
    static QString text(const QString &key);

    // The property `key` of the settings, read and written by key-value access. A write of a value the
    // property refuses (of the wrong type) changes nothing.
    template <class T>
    static platform::Binding<T> binding(const std::shared_ptr<SVSettings> &settings, const QString &key)
    {
        const std::weak_ptr<SVSettings> weak = settings;
        return platform::Binding<T>(
            [weak, key] { return readValue(weak.lock(), key).template value<T>(); },
            [weak, key](const T &value) { writeValue(weak.lock(), key, QVariant::fromValue(value)); });
    }
    // The same property as the one-value set the option controls edit; an empty set writes nothing.
    template <class T>
    static platform::Binding<std::vector<T>> valuesBinding(const std::shared_ptr<SVSettings> &settings,
                                                           const QString &key)
    {
        const platform::Binding<T> single = binding<T>(settings, key);
        return platform::Binding<std::vector<T>>([single] { return std::vector<T>{single.value()}; },
                                                 [single](const std::vector<T> &values) {
                                                     if (!values.empty())
                                                         single.setValue(values.front());
                                                 });
    }

    const std::shared_ptr<SVSettings> &settings() const { return m_settings; }
    // Shows the settings' values in the controls again.
    virtual void refresh() = 0;

protected:
    SVMacSettingsPane(std::shared_ptr<SVSettings> settings, int spacing, QWidget *parent);
    // Starts following the settings; the subclass calls it once its controls exist.
    void follow();
    // A labelled row of the column: the label in the host's shared label column, the content beside it and
    // the description, if any, below the content.
    HVLabelView *addRow(const QString &labelKey, QWidget *content, QLabel *description = nullptr);
    // The small faded text under a control, of the key's text.
    static QLabel *description(const QString &key);

private:
    static QVariant readValue(const std::shared_ptr<SVSettings> &settings, const QString &key);
    static void writeValue(const std::shared_ptr<SVSettings> &settings, const QString &key, const QVariant &value);

    std::shared_ptr<SVSettings> m_settings;
    QVBoxLayout *m_column;
    platform::Cancellable m_observer;
    bool m_refreshScheduled = false;
};
