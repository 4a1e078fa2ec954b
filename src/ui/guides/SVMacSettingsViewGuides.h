#pragma once

#include "platform/foundation/Publisher.h"
#include "platform/foundation/UserDefaults.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;
class SVMacCustomGuidesAssistantView;
class SVMacCustomGuidesPreview;
class SVMacCustomGuidesTableView;
class SVSettings;

// The custom guides pane of the slideshow settings: a text that explains the stage's coordinates with the
// button that opens the guide assistant, then the list of horizontal guides (x positions, drawn as vertical
// lines), the list of vertical guides (y positions, drawn as horizontal lines) and a drawing of the stage
// with its guides. It edits only the settings object it is given, at once, and registers no undo: in the
// settings sheet that is the sheet's own copy of the show's settings (with guide objects of its own), which
// the sheet writes into the show on OK.
class SVMacSettingsViewGuides : public QWidget {
public:
    // The guide assistant keeps its values in `prefs`.
    explicit SVMacSettingsViewGuides(std::shared_ptr<SVSettings> settings,
                                     platform::UserDefaults &prefs = platform::prefs(), QWidget *parent = nullptr);
    ~SVMacSettingsViewGuides() override;

    // The explanation, with the stage's size and its bounds from the centre: width, height, −width/2,
    // width/2, −height/2, height/2, the halves cut towards zero.
    static QString instructions(qint64 width, qint64 height);

    // Opens the guide assistant as a sheet over the pane; the lists show its guides once it closes.
    void showAssistant();
    // The assistant while it is open.
    SVMacCustomGuidesAssistantView *assistant() const { return m_assistant; }

    // Shows the settings' lists and stage size again.
    void refresh();

    QLabel *instructionsLabel() const { return m_instructions; }
    QPushButton *assistantButton() const { return m_assistantButton; }
    SVMacCustomGuidesTableView *horizontalList() const { return m_horizontal; }
    SVMacCustomGuidesTableView *verticalList() const { return m_vertical; }
    SVMacCustomGuidesPreview *preview() const { return m_preview; }

private:
    std::shared_ptr<SVSettings> m_settings;
    platform::UserDefaults &m_prefs;
    QLabel *m_instructions = nullptr;
    QPushButton *m_assistantButton = nullptr;
    SVMacCustomGuidesTableView *m_horizontal = nullptr;
    SVMacCustomGuidesTableView *m_vertical = nullptr;
    SVMacCustomGuidesPreview *m_preview = nullptr;
    QPointer<SVMacCustomGuidesAssistantView> m_assistant;
    platform::Cancellable m_observer;
};
