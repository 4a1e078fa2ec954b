#pragma once

#include "SVMacSharingAssistantPage.h"

#include "SVExportSettingsFields.h"

#include <functional>

// The simplified options: range, playback variant, the four 16:9 frame sizes, four frame rates and, for a
// stage of another shape, the render mode. The ProRes form adds the three ProRes codecs and anti-aliasing.
// Showing the page snaps the frame to one of the four sizes.
class SVMacSharingAssistantOptionsSimplified : public SVMacSharingAssistantPage {
public:
    enum class Form { simplified, prores, base };
    SVMacSharingAssistantOptionsSimplified(std::shared_ptr<SVMacSharingCoordinator> coordinator, Form form,
                                           QWidget *parent = nullptr);
    void refresh() override;

    QComboBox *sizeBox() const { return m_size; }
    QComboBox *framerateChoice() const { return m_framerate; }
    QComboBox *modeBox() const { return m_mode; }
    QComboBox *proResCodecBox() const { return m_proResCodec; }
    // The range menu (a tag per entry) and the playback-variant picker (a variant name per entry, none for
    // all chapters).
    QComboBox *rangeBox() const { return m_range; }
    QComboBox *variantBox() const { return m_variant; }
    // The editor of a field of the page's table; none for a key the page has no editor for.
    QWidget *fieldEditor(const QString &key) const;
    // The page's field table: SVExportSettingsField::all() or simplified().
    const std::vector<SVExportSettingsField> &fieldTable() const { return *m_table; }

protected:
    // The range and playback-variant rows that every options page shares.
    void addCommonRows(QFormLayout &form);
    void refreshCommonRows();
    // The chapters of the slides in slide order; none without an authoring document.
    std::vector<std::shared_ptr<SVChapterObject>> chapterObjects() const;
    SVExportSettingsField::Stage stage() const;

    // The editors of the fields of the page's table, each made, bound and refreshed from its row: its
    // options, its bounds, when its row (the editor's own, or `row` that holds it) shows and when it takes
    // input. `titles` stands in for the options' titles where the page names them otherwise.
    QComboBox *choiceBox(const QString &key, QFormLayout &form, QWidget *parent, const QStringList &titles = {});
    QCheckBox *flagBox(const QString &key, const QString &title, QFormLayout &form, QWidget *parent,
                       QWidget *row = nullptr);
    // Binds an editor to its row; `show` puts a value of the settings into it.
    const SVExportSettingsField &bind(const QString &key, QWidget &editor, QFormLayout &form, QWidget &row,
                                      std::function<void(double)> show);
    // Every bound editor shows its value, its row only where the settings call for it.
    void refreshFields();
    // Writes a field's value into the settings, clearing a refusal the page shows.
    void setField(const SVExportSettingsField &field, double value);
    virtual void clearRefusal() {}
    // The texts the options pages give the fit's two choices.
    static QStringList renderModeTitles();

    const std::vector<SVExportSettingsField> *m_table = &SVExportSettingsField::all();

    QComboBox *m_range = nullptr;
    QComboBox *m_variant = nullptr;
    // Whether the page lets the user export a part of the slideshow (the video platform takes it whole).
    bool m_offersRange = true;
    QFormLayout *m_form = nullptr;
    QWidget *m_rangeLabel = nullptr;
    QWidget *m_variantLabel = nullptr;

private:
    struct BoundField {
        const SVExportSettingsField *field;
        QWidget *editor;
        QFormLayout *form;
        QWidget *row;
        std::function<void(double)> show;
    };
    std::vector<BoundField> m_fields;
    QComboBox *m_size = nullptr;
    QComboBox *m_framerate = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_proResCodec = nullptr;
    QCheckBox *m_proResAliasing = nullptr;
};
