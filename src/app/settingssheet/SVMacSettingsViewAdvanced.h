#pragma once

#include "SVMacSettingsPane.h"

#include <QUrl>
#include <functional>
#include <memory>

class HVMultiValueBoolInspectorView;
class HVMultiValueDoubleInspectorView;
class HVMultiValueIntInspectorView;
class QLabel;
class QPushButton;
class SVDocument;
class SVMediaFileRef;

// One image of the settings (background or foreground): while the settings hold one, its file's name and a
// button that clears it; else a Choose button that asks for one image file, which the document imports at
// once. A file that cannot be imported (unreadable, vanished, no picture, more pixels than any picture the
// program decodes) stores nothing and is named under the chooser.
class SVMacSettingsFileChooser : public QWidget {
public:
    using Reference = std::shared_ptr<SVMediaFileRef>;

    SVMacSettingsFileChooser(std::weak_ptr<SVDocument> document, platform::Binding<Reference> value,
                             std::function<void()> didChoose, QWidget *parent = nullptr);

    // The picture at `url` imported into the document: none, with the reason in `problem`, for a file
    // the program cannot show or the document could not place.
    static Reference importImage(SVDocument &document, const QUrl &url, QString *problem = nullptr);

    // Opens the panel (files only, one image); what is chosen goes through choose().
    void showOpenPanel();
    // Imports the file and, when that worked, stores its reference and runs the chooser's action.
    void choose(const QUrl &url);
    // Stores no reference; the imported file stays in the document.
    void clear();

    QLabel *nameLabel() const { return m_name; }
    QPushButton *clearButton() const { return m_clear; }
    QPushButton *chooseButton() const { return m_choose; }
    QLabel *problemLabel() const { return m_problem; }
    void refresh();

private:
    std::weak_ptr<SVDocument> m_document;
    platform::Binding<Reference> m_value;
    std::function<void()> m_didChoose;
    QLabel *m_name = nullptr;
    QPushButton *m_clear = nullptr;
    QPushButton *m_choose = nullptr;
    QLabel *m_problem = nullptr;
};

// The Advanced pane of the slideshow settings sheet: how layers are refitted when the stage size changes,
// looping, the background image and the foreground image with its opacity (dimmed and off without a
// foreground image). Images are imported into the document when they are chosen; the settings object it
// is given (the sheet's copy) holds only the references.
class SVMacSettingsViewAdvanced : public SVMacSettingsPane {
public:
    SVMacSettingsViewAdvanced(std::weak_ptr<SVDocument> document, std::shared_ptr<SVSettings> settings,
                              QWidget *parent = nullptr);

    HVMultiValueIntInspectorView *resizeBehaviorPicker() const { return m_resizeBehavior; }
    HVMultiValueBoolInspectorView *loopsBox() const { return m_loops; }
    SVMacSettingsFileChooser *backgroundChooser() const { return m_background; }
    SVMacSettingsFileChooser *foregroundChooser() const { return m_foreground; }
    QLabel *opacityLabel() const { return m_opacityLabel; }
    HVMultiValueDoubleInspectorView *opacityRow() const { return m_opacity; }

    // After a foreground image was chosen: an opacity of exactly 0 becomes 1, so that the image shows.
    static void foregroundChosen(SVSettings &settings);

    void refresh() override;

private:
    HVMultiValueIntInspectorView *m_resizeBehavior = nullptr;
    HVMultiValueBoolInspectorView *m_loops = nullptr;
    SVMacSettingsFileChooser *m_background = nullptr;
    SVMacSettingsFileChooser *m_foreground = nullptr;
    QLabel *m_opacityLabel = nullptr;
    HVMultiValueDoubleInspectorView *m_opacity = nullptr;
};
