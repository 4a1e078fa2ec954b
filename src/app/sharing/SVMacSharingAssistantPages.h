#pragma once

#include "SVMacSharingCoordinator.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QSize>
#include <QWidget>
#include <chrono>
#include <memory>

class HVSlider;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class SVChapterObject;
class SVMediaObject;
class SVSettings;
struct SVExportSettingsField;

// A step page of the sharing assistant. It keeps nothing of its own: refresh() shows what the coordinator
// holds now, and every edit goes straight back into the coordinator.
class SVMacSharingAssistantPage : public QWidget {
public:
    SVMacSharingAssistantPage(std::shared_ptr<SVMacSharingCoordinator> coordinator, QWidget *parent = nullptr);
    virtual void refresh() {}
    // Called once the page is on screen.
    virtual void didAppear() {}

    // The page of a step for the coordinator's destination.
    static SVMacSharingAssistantPage *make(const std::shared_ptr<SVMacSharingCoordinator> &coordinator,
                                           SVMacSharingCoordinator::Step step);

protected:
    // The page's heading in the assistants' header style.
    QLabel *addHeader(const QString &text);
    // A boxed message: information, warning or error, shown as plain text.
    enum class BoxStyle { information, warning, error };
    QLabel *addMessageBox(BoxStyle style);
    static void setBoxText(QLabel &box, const QString &text);

    std::shared_ptr<SVMacSharingCoordinator> m_coordinator;
    QVBoxLayout *m_layout;
};

// The assistants' heading: bold, 20 pixels.
void applyAssistantHeaderStyle(QLabel &label);

// The destination: the movie file (or the player's folder) with the estimated size and the free space.
class SVMacSharingAssistantFileDestinationView : public SVMacSharingAssistantPage {
public:
    static inline const QString didSetDstFileURLNotification =
        QStringLiteral("SVMacSharingAssistantFileDestinationView.didSetDstFileURL");

    explicit SVMacSharingAssistantFileDestinationView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                      QWidget *parent = nullptr);
    void refresh() override;
    // Without a destination the save panel opens by itself, panelDelay after the page appeared.
    void didAppear() override;
    static constexpr std::chrono::milliseconds panelDelay{300};
    void showSavePanel();
    // Applies a chosen destination; a destination that cannot take the movie is refused with the reason
    // shown on the page, and nothing on disk is touched.
    void setURL(const QUrl &url);

    QString fileSize() const;
    QString freeSpace() const;
    bool showFreeSpaceWarning() const;
    QString freeSpaceWarning() const;
    const QString &refusal() const { return m_refusal; }
    QPushButton *chooseButton() const { return m_choose; }

    // Why the movie cannot go to `url`; none when it can.
    static std::optional<QString> destinationProblem(const QUrl &url, SVMacSharingCoordinator::Style style);
    // The hidden working folder beside a destination, on its file system; made by the export, not here.
    static QUrl temporaryFolder(const QUrl &destination);

private:
    QLabel *m_message;
    QLabel *m_path;
    QPushButton *m_choose;
    QLabel *m_sizeBox;
    QLabel *m_refusalBox;
    QLabel *m_warningBox;
    QString m_refusal;
};

// While the movie renders: the latest frame, the progress and the time left or the service's message.
class SVMacSharingAssistantRenderView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantRenderView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                             QWidget *parent = nullptr);
    void refresh() override;
    QLabel *preview() const { return m_preview; }
    QProgressBar *progressBar() const { return m_bar; }
    QLabel *statusLine() const { return m_status; }

private:
    QLabel *m_preview;
    QProgressBar *m_bar;
    QLabel *m_status;
};

// The remaining-time line: its label, and once a tenth is done the approximate time left.
QString estimatedRemainingTimeText(double startTime, double fraction);

// The end of the run: the written movie (or player) with its size and a reveal button, or what went wrong.
class SVMacSharingAssistantFinishView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantFinishView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                             QWidget *parent = nullptr);
    void refresh() override;

    // The failure to show: the coordinator's, else a missing file at the destination; none on success.
    std::optional<SVExportErrorInfo> error() const;
    bool isSuccess() const { return !error(); }
    bool fileNotFound() const;
    QString errorMessage() const;
    QString sizeInfo() const;
    void reveal();
    // The uploaded video's address as plain text on the clipboard (empty without one).
    void copyURL();

    // The text for a failure of the export, an upload or the player maker.
    static QString messageFor(const SVExportErrorInfo &error);
    // Markup removed: tags dropped, entities of the five XML characters decoded, control characters gone.
    static QString plainText(const QString &text);

private:
    QLabel *m_header;
    QLabel *m_message;
    QLabel *m_path;
    QPushButton *m_reveal;
    QLabel *m_infoBox;
    QLabel *m_errorBox;
    QLabel *m_uploadHeader;
    QLabel *m_uploadURL;
    QPushButton *m_copyURL;
};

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

// The video platform's options: the account, the video's title, description, tags, category and privacy,
// above the simplified frame choices. Continue waits for the platform's categories.
class SVMacSharingAssistantOptionsYouTube : public SVMacSharingAssistantOptionsSimplified {
public:
    explicit SVMacSharingAssistantOptionsYouTube(std::shared_ptr<SVMacSharingCoordinatorYouTube> coordinator,
                                                 QWidget *parent = nullptr);
    void refresh() override;
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *tagsField() const { return m_tags; }
    QComboBox *categoryBox() const { return m_category; }
    QComboBox *privacyBox() const { return m_privacy; }

private:
    std::shared_ptr<SVMacSharingCoordinatorYouTube> m_upload;
    QLabel *m_account;
    QPushButton *m_signIn;
    QLineEdit *m_title;
    QLineEdit *m_description;
    QLineEdit *m_tags;
    QComboBox *m_category;
    QComboBox *m_privacy;
    QLabel *m_errorBox;
};

// While the movie uploads: the progress and the time left.
class SVMacSharingAssistantUploadView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantUploadView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                             QWidget *parent = nullptr);
    void refresh() override;
    QProgressBar *progressBar() const { return m_bar; }

private:
    QProgressBar *m_bar;
    QLabel *m_status;
};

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
    // The frame-rate picker's value: hundredths of a frame per second, rounded.
    static int framerateTag(double framerate);
    // Whether the export frame has another shape than the stage (letterbox or crop matters).
    static bool shapesDiffer(const SVExportSettings &settings, int64_t stageWidth, int64_t stageHeight);
    QLineEdit *widthField() const { return m_width; }
    QLineEdit *heightField() const { return m_height; }
    QComboBox *framerateBox() const { return m_framerateBox; }
    QComboBox *codecBox() const { return m_codec; }
    QComboBox *fileFormatBox() const { return m_format; }
    QLineEdit *aspectField() const { return m_aspect; }
    HVSlider *qualitySlider() const { return m_quality; }
    const QString &refusal() const { return m_refusalText; }
    // The editor of a field of SVExportSettingsField::all(); none for a key the page has no editor for.
    QWidget *fieldEditor(const QString &key) const;

private:
    void commitInteger(QLineEdit &field, int64_t low, int64_t high, const std::function<void(int64_t)> &apply);
    void refuse(QLineEdit &field, const QString &reason);

    // The editors of the fields of SVExportSettingsField::all(), each made, bound and refreshed from its
    // row: its options, its bounds, when its row (the editor's own, or `row` that holds it) shows.
    QComboBox *choiceBox(const QString &key, QFormLayout &form, QWidget *parent);
    QCheckBox *flagBox(const QString &key, const QString &title, QFormLayout &form, QWidget *parent,
                       QWidget *row = nullptr);
    // Whole numbers within the row's bounds, committed when the editing ends; others are refused.
    QLineEdit *integerField(const QString &key, QFormLayout &form, QWidget *parent, QWidget *row = nullptr);
    const SVExportSettingsField &bind(const QString &key, QWidget &editor, QFormLayout &form, QWidget &row);
    struct BoundField {
        const SVExportSettingsField *field;
        QWidget *editor;
        QFormLayout *form;
        QWidget *row;
    };
    std::vector<BoundField> m_fields;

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

// One media file of a list step: its picture fitted into a frame, its file name on one line and, faded
// below it, the slide it is on.
class SVMacSharingMediaFileCell : public QWidget {
public:
    const std::shared_ptr<SVMediaObject> &mediaObject() const { return m_mediaObject; }
    QLabel *thumbnailLabel() const { return m_thumbnail; }
    QLabel *filenameLabel() const { return m_filename; }
    QLabel *slideInfoLabel() const { return m_slideInfo; }

    // The original file's name, else the name of the file the package copy came from; empty without either.
    static QString filename(const SVMediaObject &object);

protected:
    // `stroke` borders the fitted picture; a clear one draws none.
    SVMacSharingMediaFileCell(std::shared_ptr<SVMediaObject> mediaObject, QSize thumbnailFrame, const QColor &stroke,
                              const QString &slideInfo, QWidget *parent);
    // The table's format (its number written "%d") with the slide's number counted from 1; empty without a
    // parent slide that has a position.
    static QString slideInfo(const SVMediaObject &object, const char *key, const char *english);

private:
    std::shared_ptr<SVMediaObject> m_mediaObject;
    QLabel *m_thumbnail;
    QLabel *m_filename;
    QLabel *m_slideInfo;
};

// One missing file of the missing-files step: the layer's thumbnail in a faint border (a sound: its file
// type's icon, no border), the file name and the slide.
class SVMacMissingMediaFileCell : public SVMacSharingMediaFileCell {
public:
    static constexpr QSize thumbnailFrame{72, 48};

    explicit SVMacMissingMediaFileCell(std::shared_ptr<SVMediaObject> mediaObject, QWidget *parent = nullptr);

    // "Slide 3" for an object on the third slide; empty without a parent slide that has a position.
    static QString slideInfo(const SVMediaObject &object);
};

// One sound of the protected-audio page: its file-type icon, its file name on one line and the slide it is on.
class SVMacProtectedAudioFileCell : public SVMacSharingMediaFileCell {
public:
    explicit SVMacProtectedAudioFileCell(std::shared_ptr<SVMediaObject> mediaObject, QWidget *parent = nullptr);

    // "Slide 3" for an item on the third slide; empty without a parent slide that has a position.
    static QString slideInfo(const SVMediaObject &object);
};

// A step that lists media files: what the problem is, one cell per file in slideshow order, and a warning.
// It changes nothing; Continue is always open on it. The list is read afresh at every change.
class SVMacSharingAssistantMediaFilesPage : public SVMacSharingAssistantPage {
public:
    void refresh() override;

    virtual std::vector<std::shared_ptr<SVMediaObject>> mediaObjects() const = 0;
    const std::vector<SVMacSharingMediaFileCell *> &cells() const { return m_cells; }
    QLabel *warningBox() const { return m_warning; }

protected:
    SVMacSharingAssistantMediaFilesPage(std::shared_ptr<SVMacSharingCoordinator> coordinator, const QString &title,
                                        const QString &message, const QString &warning, QWidget *parent);
    virtual SVMacSharingMediaFileCell *makeCell(std::shared_ptr<SVMediaObject> object, QWidget *parent) const = 0;

private:
    QVBoxLayout *m_list;
    QLabel *m_warning;
    std::vector<SVMacSharingMediaFileCell *> m_cells;
};

// The missing-files step: every media object whose file cannot be found.
class SVMacSharingAssistantMissingMediaFilesView : public SVMacSharingAssistantMediaFilesPage {
public:
    explicit SVMacSharingAssistantMissingMediaFilesView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                        QWidget *parent = nullptr);

    // The authoring controller's media objects with missing files; none without a document or that controller.
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjects() const override;

protected:
    SVMacSharingMediaFileCell *makeCell(std::shared_ptr<SVMediaObject> object, QWidget *parent) const override;
};

// The protected-audio step: every sound whose file is copy-protected.
class SVMacSharingAssistantDRMProtectedAudioView : public SVMacSharingAssistantMediaFilesPage {
public:
    explicit SVMacSharingAssistantDRMProtectedAudioView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                        QWidget *parent = nullptr);

    // The authoring controller's protected media objects; none without a document or that controller.
    std::vector<std::shared_ptr<SVMediaObject>> mediaObjects() const override;

protected:
    SVMacSharingMediaFileCell *makeCell(std::shared_ptr<SVMediaObject> object, QWidget *parent) const override;
};

// What the player shows about the slideshow: title, author, copyright, contact and description, written
// straight into the slideshow's settings (each change an undo step of the document).
class SVMacSharingAssistantPlayerInfoView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantPlayerInfoView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                 QWidget *parent = nullptr);
    void refresh() override;
    QLineEdit *field(const QString &key) const;
    // The text under the expiration row: none, the number of plays or the last day.
    static QString expirationDescription(const SVSettings &settings);

private:
    void addExpirationRow(QFormLayout &form);

    std::vector<std::pair<QString, QLineEdit *>> m_fields;
    QComboBox *m_expirationType = nullptr;
    QSpinBox *m_playCount = nullptr;
    QDateEdit *m_date = nullptr;
    QLabel *m_expirationMessage = nullptr;
    platform::Cancellable m_settingsChange;
    bool m_refreshing = false;
};

// While the player is made: its progress.
class SVMacSharingAssistantPlayerSaveView : public SVMacSharingAssistantPage {
public:
    explicit SVMacSharingAssistantPlayerSaveView(std::shared_ptr<SVMacSharingCoordinator> coordinator,
                                                 QWidget *parent = nullptr);
    void refresh() override;

private:
    QProgressBar *m_bar;
};
