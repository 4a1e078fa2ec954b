#pragma once

#include "SVMacSharingAssistantOptionsSimplified.h"

// Every render, video and audio setting of the custom movie. Typed values that cannot make a movie (a
// ratio with a zero, sides or rates of zero or less, no number) are refused: the field keeps its value
// and says why.
class SVMacSharingAssistantOptionsAdvanced : public SVMacSharingAssistantOptionsSimplified {
public:
    explicit SVMacSharingAssistantOptionsAdvanced(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                  QWidget *parent = nullptr);
    void refresh() override;

    // The pixel aspect ratio an entry names ("16:9", "4 / 3", "1.5"); 1 for a text that names no number
    // ("wide", nothing); none for a number that is no usable ratio (0, negative, above 10, "4:0").
    static std::optional<double> parseAspectRatio(const QString &text);
    // The ratio as the field shows it.
    static QString aspectRatioText(double ratio);
    // A whole number within [low, high]; none for anything else.
    static std::optional<int64_t> parseInteger(const QString &text, int64_t low, int64_t high);
    QLineEdit *widthField() const { return m_width; }
    QLineEdit *heightField() const { return m_height; }
    QComboBox *framerateBox() const { return m_framerateBox; }
    QComboBox *codecBox() const { return m_codec; }
    QComboBox *fileFormatBox() const { return m_format; }
    QLineEdit *aspectField() const { return m_aspect; }
    HVSlider *qualitySlider() const { return m_quality; }
    const QString &refusal() const { return m_refusalText; }

private:
    void commitInteger(QLineEdit &field, int64_t low, int64_t high, const std::function<void(int64_t)> &apply);
    void refuse(QLineEdit &field, const QString &reason);

    void clearRefusal() override { m_refusalText.clear(); }
    // Whole numbers within the row's bounds, committed when the editing ends; others are refused.
    QLineEdit *integerField(const QString &key, QFormLayout &form, QWidget *parent, QWidget *row = nullptr);
    // A ratio or a number (parseAspectRatio), committed when the editing ends; others are refused.
    QLineEdit *ratioField(const QString &key, QFormLayout &form, QWidget *parent);
    // A real number between the row's bounds.
    HVSlider *slider(const QString &key, QFormLayout &form, QWidget *parent);
    static void keepTyped(QLineEdit &field, const QString &text);

    QLineEdit *m_width;
    QLineEdit *m_height;
    QLineEdit *m_aspect;
    QComboBox *m_modeBox;
    QComboBox *m_framerateBox;
    QCheckBox *m_aliasing;
    QComboBox *m_codec;
    QComboBox *m_format;
    QComboBox *m_profile;
    QLineEdit *m_bitrate;
    QCheckBox *m_autoBitrate;
    QLineEdit *m_keyframes;
    QCheckBox *m_autoKeyframes;
    HVSlider *m_quality;
    QComboBox *m_audioCodec;
    QComboBox *m_channels;
    QLineEdit *m_sampleRate;
    QLineEdit *m_audioBitrate;
    QLineEdit *m_bitdepth;
    QFormLayout *m_videoForm;
    QFormLayout *m_audioForm;
    QFormLayout *m_renderForm;
    QLabel *m_refusalBox;
    QLabel *m_summary;
    QString m_refusalText;
};
