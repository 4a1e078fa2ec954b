#pragma once

#include "window/SVMacDocumentViewController.h"

#include "engine/SVTime.h"

#include <QPointer>
#include <QStringList>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class SVChapterObject;
class SVEngineProtocol;
class SVMacAuthoringDocument;
class SVSlideObject;

// The presenter's view beside full-screen playback, in the document window's stage pane: while the
// preflight runs it shows its progress, then the number and notes of the slide on screen and the time
// played. The window controller holds it while it shows.
class SVMacTeleprompterViewController : public SVMacDocumentViewController {
public:
    SVMacTeleprompterViewController() = default;
    // Made for the document and handed to its window controller.
    static std::shared_ptr<SVMacTeleprompterViewController>
    make(const std::shared_ptr<SVMacAuthoringDocument> &document);

    // Puts the view over the pane.
    void installView(QWidget *pane);
    // One page per slide, taken from the slides (main thread).
    void preflight(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                   const std::vector<std::shared_ptr<SVChapterObject>> &chapters);
    bool isPreparing() const { return m_isPreparing; }
    void setIsPreparing(bool preparing);
    double preflightProgress() const { return m_preflightProgress; }
    // Clamped to 0 … 1.
    void setPreflightProgress(double progress);

    void displayProgress(const std::shared_ptr<SVEngineProtocol> &engine, const SVTime &slideshowTime);
    void didAdvance(const std::shared_ptr<SVEngineProtocol> &engine, int slideIndex);

    int currentSlideIndex() const { return m_currentSlideIndex; }
    const QStringList &pages() const { return m_pages; }

protected:
    QWidget *loadView() override;
    void cleanup() override;

private:
    void updateLabels();

    bool m_isPreparing = false;
    double m_preflightProgress = 0.0;
    int m_currentSlideIndex = 0;
    SVTime m_time;
    QStringList m_pages;
    QPointer<QLabel> m_title;
    QPointer<QLabel> m_notes;
    QPointer<QProgressBar> m_progress;
};
