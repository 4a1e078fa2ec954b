#pragma once

#include "SVMacSharingAssistantPage.h"

// The simplified options: range, playback variant, the four 16:9 frame sizes, four frame rates and, for a
// stage of another shape, the render mode. The ProRes form adds the three ProRes codecs and anti-aliasing.
// Showing the page snaps the frame to one of the four sizes.
class SVMacSharingAssistantOptionsSimplified : public SVMacSharingAssistantPage {
public:
    enum class Form { simplified, prores, base };
    SVMacSharingAssistantOptionsSimplified(std::shared_ptr<SVMacSharingCoordinator> coordinator, Form form,
                                           QWidget *parent = nullptr);
    void refresh() override;

    // The size class of a height: 480, 720, 1080 or 2160.
    static int sizeClass(int64_t height);
    // Whether a stage of this size is not 16:9, so that letterbox or crop matters.
    static bool stageIsNot16by9(int64_t width, int64_t height);
    QComboBox *sizeBox() const { return m_size; }
    QComboBox *framerateChoice() const { return m_framerate; }
    QComboBox *modeBox() const { return m_mode; }
    QComboBox *proResCodecBox() const { return m_proResCodec; }
    // The range menu (a tag per entry) and the playback-variant picker (a variant name per entry, none for
    // all chapters).
    QComboBox *rangeBox() const { return m_range; }
    QComboBox *variantBox() const { return m_variant; }

protected:
    // The range and playback-variant rows that every options page shares.
    void addCommonRows(QFormLayout &form);
    void refreshCommonRows();
    // The chapters of the slides in slide order; none without an authoring document.
    std::vector<std::shared_ptr<SVChapterObject>> chapterObjects() const;

    QComboBox *m_range = nullptr;
    QComboBox *m_variant = nullptr;
    // Whether the page lets the user export a part of the slideshow (the video platform takes it whole).
    bool m_offersRange = true;
    QFormLayout *m_form = nullptr;
    QWidget *m_rangeLabel = nullptr;
    QWidget *m_variantLabel = nullptr;

private:
    QComboBox *m_size = nullptr;
    QComboBox *m_framerate = nullptr;
    QComboBox *m_mode = nullptr;
    QComboBox *m_proResCodec = nullptr;
    QCheckBox *m_proResAliasing = nullptr;
};
