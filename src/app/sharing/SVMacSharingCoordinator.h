#pragma once

#include "SVExportDelegate.h"
#include "SVExportErrorInfo.h"
#include "SVExportRange.h"
#include "SVExportSettings.h"

#include "platform/foundation/Subject.h"

#include <QIcon>
#include <QImage>
#include <QPointer>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct SVPaneContext;
class QWidget;
class SVAuthoringDocument;
class SVProgress;
class SVAuthoringSlideshowController;
class SVExportController;
class SVSharingSizeTrial;
class SVSleepInhibition;

// The model of one sharing assistant: the document shared, the export range and settings that the option
// pages edit, the steps of the assistant with the current one and the rules of Cancel, Back and Continue,
// and the progress of the running export. One subclass per destination (a custom movie, a ProRes master, a
// movie for a device, an upload, a player application). A coordinator made by make() without a document
// serves the share menu (icon, enabled state, share()); share() makes the one that runs the sheet.
// Main thread only; the export reports that arrive on other threads move to the main queue first.
class SVMacSharingCoordinator : public SVExportDelegate, public std::enable_shared_from_this<SVMacSharingCoordinator> {
public:
    enum class Style { video, player };
    // Ordered by raw value. What each step is (its title, page, when a show needs it, what Continue asks, its
    // job) is its row in SVMacSharingStep::all().
    enum class Step {
        missingFiles = 0,
        drmWarning = 1,
        playerInfo = 2,
        options = 3,
        destination = 4,
        playerSave = 5,
        render = 6,
        upload = 7,
        finish = 8,
    };
    static std::optional<Step> stepFromRaw(int raw);
    // The step's title in the sidebar.
    static QString stepName(Step step);
    // How the next step page comes in: identity at first, from below going forward, from above otherwise.
    enum class Transition { identity, fromBottom, fromTop };

    static inline const QString didGoForwardNotification = QStringLiteral("SVMacSharingCoordinator.didGoForward");
    static inline const QString didGoBackNotification = QStringLiteral("SVMacSharingCoordinator.didGoBack");

    ~SVMacSharingCoordinator() override;

    // ---- The destination ----
    // The kind's name, the last part of its identifier ("share.<kind>").
    virtual QString kind() const = 0;
    QString identifier() const { return QStringLiteral("share.") + kind(); }
    virtual QString localizedName() const = 0;
    virtual QIcon icon() const;
    virtual bool isEnabled() const { return true; }
    // Why the menu item is disabled; empty while it is enabled.
    virtual QString disabledReason() const { return {}; }
    // Opens the assistant of this kind for the context's document on its window; nothing once the document is gone.
    // The steps depend on whether the show's sounds are copy-protected, which is known only once their files
    // have been read: the sheet opens when those reads have arrived, the window turning meanwhile. A second
    // request for the same document while one waits is ignored.
    virtual void share(const SVPaneContext &context) const;
    // Starts reading the file facts of the document's audio items that are not known yet and calls `ready` on
    // the main queue once every read has arrived (at once when none runs), without blocking the caller.
    static void whenMediaFactsKnown(const std::shared_ptr<SVAuthoringDocument> &document, std::function<void()> ready);
    // The coordinator of the kind named by a menu identifier's last part, without document; none for an
    // unknown kind.
    static std::shared_ptr<SVMacSharingCoordinator> make(const QString &kind);
    // The coordinator of the kind for one run of the assistant over `document`: its default settings and steps.
    static std::shared_ptr<SVMacSharingCoordinator> make(const QString &kind,
                                                         const std::shared_ptr<SVAuthoringDocument> &document);

    virtual SVExportSettings defaultSettings() const;
    virtual std::vector<Step> steps(const SVAuthoringDocument &document) const;
    // The page of the options step.
    enum class OptionsPane { simplified, advanced, prores, upload };
    virtual OptionsPane optionsPane() const { return OptionsPane::simplified; }

    // ---- State ----
    std::shared_ptr<SVAuthoringDocument> document() const { return m_document.lock(); }
    Style style() const { return m_style; }
    const SVExportRange &exportRange() const { return m_exportRange; }
    void setExportRange(const SVExportRange &range);
    const SVExportSettings &settings() const { return m_settings; }
    void setSettings(const SVExportSettings &settings);
    // Changes the settings in place with one announcement.
    void modifySettings(const std::function<void(SVExportSettings &)> &change);
    const std::shared_ptr<SVExportController> &exportController() const { return m_exportController; }
    // From the start of the export until it reports its end.
    bool isExporting() const { return m_exportRunning; }
    const std::optional<SVExportErrorInfo> &error() const { return m_error; }
    void setError(const std::optional<SVExportErrorInfo> &error);
    bool progressIndeterminate() const { return m_progressIndeterminate; }
    double progressFraction() const { return m_progressFraction; }
    const QImage &progressThumbnail() const { return m_progressThumbnail; }
    const QString &progressMessage() const { return m_progressMessage; }
    // Seconds on platform::absoluteTime(): the start of the current phase of the job.
    double startTime() const { return m_startTime; }
    bool holdsActivity() const { return m_activity != nullptr; }

    const std::vector<Step> &stepList() const { return m_steps; }
    int countOfSteps() const { return int(m_steps.size()); }
    // The step at the index clamped to the list; the list is never empty for a document with an authoring controller.
    Step step(int index) const;
    Step currentStep() const { return m_currentStep; }
    void setCurrentStep(Step step);
    // -1 when the current step is not in the list; writing an index outside the list changes nothing.
    int currentIndex() const;
    void setCurrentIndex(int index);
    Transition viewTransition() const { return m_viewTransition; }

    // ---- Navigation ----
    QString cancelButtonTitle() const;
    QString backButtonTitle() const;
    QString forwardButtonTitle() const;
    bool canCancel() const;
    virtual void cancel();
    bool canGoBack() const;
    void goBack();
    bool canGoForward() const;
    void goForward();
    // How long after its page came on screen the job of a step (export, player, upload) starts.
    static constexpr std::chrono::milliseconds jobDelay{300};
    // The sidebar's jump: only between steps before the render, and forward only past steps whose Continue
    // would be allowed. Answers whether it moved.
    bool jump(Step step);

    // The sheet's two endings; installed by the sheet controller.
    std::function<void()> cancelHandler = [] {};
    std::function<void()> okHandler = [] {};
    // The deferred job of a step (export, player, upload) runs only while the sheet is open.
    void setSheetOpen(bool open) { m_sheetOpen = open; }
    bool isSheetOpen() const { return m_sheetOpen; }

    // ---- The jobs ----
    virtual void exportMovie();
    virtual void upload();
    virtual void createPlayer() {}
    // Cancel while a movie renders: asks the export to stop and keeps this coordinator until the export has
    // reported its end, then puts the document back into authoring mode. False when no export runs.
    bool stopExport();
    // Begins and ends holding off sleep (and the screen saver) for the running job.
    void beginActivity(const QString &reason, bool keepDisplayAwake = true);
    void endActivity();

    // ---- What the option and destination pages show ----
    bool showPlaybackVariants() const;
    std::optional<QString> playbackVariant() const;
    void setPlaybackVariant(const std::optional<QString> &variant);
    QStringList allVariants() const;
    bool showExportRangePicker() const;
    virtual QString defaultExportFilename() const;
    // The movie's estimated size: the encoder trial's (SVSharingSizeTrial) once it has measured the settings
    // of the moment; until then, or when it cannot, the settings' own data rates, a figure on the high side
    // that the free-space warning may take.
    int64_t estimatedFileSize() const;
    // Starts the trial for the settings of the moment unless it has measured or is measuring them.
    void measureFileSize();
    bool isMeasuringFileSize() const { return m_sizeTrial && !m_measuredFileSize; }
    int64_t volumeAvailableSpace() const;

    // The slide indexes that an export of the range covers, ascending; empty for the whole slideshow.
    std::vector<qsizetype> exportedSlideIndexes() const;

    // ---- Export reports (SVExportDelegate) ----
    void willStartExporting() override;
    void setExportStep(int64_t step) override;
    void setExportProgress(double progress) override;
    void setExportThumbnail(const QByteArray &jpeg) override;
    void setExportError(const SVExportErrorInfo &error) override;
    void didFinishExporting() override;

    // Sent before any published value changes.
    platform::Publisher<> &objectWillChange() { return m_objectWillChange; }

    // Where the sheet is shown (the document window); none for a coordinator without sheet.
    QPointer<QWidget> presenter;

protected:
    SVMacSharingCoordinator() = default;
    // The progress of the running job, for the jobs of the destinations.
    bool m_progressIndeterminate = false;
    double m_progressFraction = 0.0;
    QString m_progressMessage;
    double m_startTime = 0;
    // The second half of creation, after the subclass exists: settings, steps, first step.
    virtual void setUp(const std::shared_ptr<SVAuthoringDocument> &document);
    void willChange() { m_objectWillChange.send(); }
    std::shared_ptr<SVAuthoringSlideshowController> authoringController() const;
    // The steps of the table that only a show in trouble gets (missing files, protected audio) where the
    // document needs them, then `steps`; none without an authoring controller.
    static std::vector<Step> stepsAfterWarnings(const SVAuthoringDocument &document, std::initializer_list<Step> steps);
    // The fixed defaults with the five render values of the preferences store.
    static SVExportSettings baseDefaultSettings();

    Style m_style = Style::video;

    // Whether Continue may leave `step` (the rule of canGoForward for that step): its row's rule.
    virtual bool canLeaveForward(Step step) const;

private:
    void setTransition(Step oldStep, Step newStep);
    void runDeferredJob();
    void releaseExport();
    void exportEnded();

    std::weak_ptr<SVAuthoringDocument> m_document;
    SVExportRange m_exportRange;
    SVExportSettings m_settings;
    std::shared_ptr<SVExportController> m_exportController;
    // The trial of the settings of m_sizeTrialKey and, once it has ended well, what it measured.
    std::shared_ptr<SVSharingSizeTrial> m_sizeTrial;
    QByteArray m_sizeTrialKey;
    std::optional<int64_t> m_measuredFileSize;
    QByteArray fileSizeKey() const;
    std::optional<SVExportErrorInfo> m_error;
    QImage m_progressThumbnail;
    std::unique_ptr<SVSleepInhibition> m_activity;
    std::vector<Step> m_steps;
    Step m_currentStep = Step::options;
    // Counts the moves forward; a deferred job runs only for the latest one.
    quint64 m_forwardTurn = 0;
    Transition m_viewTransition = Transition::identity;
    bool m_sheetOpen = false;
    bool m_exportRunning = false;
    // Set while a cancelled export is stopping after the sheet closed.
    std::shared_ptr<SVMacSharingCoordinator> m_keptUntilExportEnds;
    platform::Subject<> m_objectWillChange;
};

// The destinations. Each names its kind and title; the custom and ProRes movies take their own defaults.
// A standalone player application of the slideshow, made in the chosen folder: no options and no render,
// the player's information and its saving instead.
class SVMacSharingCoordinatorPlayer : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("player"); }
    QString localizedName() const override;
    std::vector<Step> steps(const SVAuthoringDocument &document) const override;
    // The document's name with ".app".
    QString defaultExportFilename() const override;
    void createPlayer() override;
    // Follows a save of the document: its total (negative: not known), fraction and description become the
    // assistant's progress, on the main queue; the tokens go into `observers`.
    void customSaveProgress(const std::shared_ptr<SVProgress> &progress, std::vector<platform::Cancellable> &observers);

protected:
    void setUp(const std::shared_ptr<SVAuthoringDocument> &document) override;

private:
    bool m_saving = false;
};

// The device destinations: the base defaults with aliasing reduced, whatever the preference says.
class SVMacSharingCoordinatorDevice : public SVMacSharingCoordinator {
public:
    SVExportSettings defaultSettings() const override;
};

class SVMacSharingCoordinatorTV : public SVMacSharingCoordinatorDevice {
public:
    QString kind() const override { return QStringLiteral("tv"); }
    QString localizedName() const override;
};

class SVMacSharingCoordinatoriPad : public SVMacSharingCoordinatorDevice {
public:
    QString kind() const override { return QStringLiteral("iPad"); }
    QString localizedName() const override;
};

class SVMacSharingCoordinatoriPhone : public SVMacSharingCoordinatorDevice {
public:
    QString kind() const override { return QStringLiteral("iPhone"); }
    QString localizedName() const override;
};

// A 16:9 QuickTime master in one of the three ProRes codecs.
class SVMacSharingCoordinatorProRes : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("prores"); }
    QString localizedName() const override;
    SVExportSettings defaultSettings() const override;
    OptionsPane optionsPane() const override { return OptionsPane::prores; }
};

// Every export setting is the user's, starting from all the stored export defaults.
class SVMacSharingCoordinatorCustom : public SVMacSharingCoordinator {
public:
    QString kind() const override { return QStringLiteral("custom"); }
    QString localizedName() const override;
    SVExportSettings defaultSettings() const override;
    OptionsPane optionsPane() const override { return OptionsPane::advanced; }
};

// The text of `key` in the assistant's string table, `english` when no table has it.
QString sharingText(const char *key, const char *english);
