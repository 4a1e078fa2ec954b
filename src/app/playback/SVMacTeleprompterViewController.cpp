#include "SVMacTeleprompterViewController.h"

#include "shell/SVMacAuthoringDocument.h"
#include "stage/SVMacStageViewHost.h"
#include "window/SVMacDocumentWindowController.h"

#include "slideshow/SVChapterObject.h"
#include "slideshow/SVSlideObject.h"
#include "text/SVAttributedString.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

std::shared_ptr<SVMacTeleprompterViewController>
SVMacTeleprompterViewController::make(const std::shared_ptr<SVMacAuthoringDocument> &document)
{
    auto controller = std::make_shared<SVMacTeleprompterViewController>();
    if (auto *windowController = document ? document->windowController() : nullptr)
        windowController->setTeleprompterViewController(controller);
    controller->setDocument(document);
    return controller;
}

QWidget *SVMacTeleprompterViewController::loadView()
{
    auto *view = new QWidget;
    view->setObjectName(QStringLiteral("SVMacTeleprompterViewController"));
    view->setAutoFillBackground(true);
    view->setStyleSheet(QStringLiteral("background: black; color: white;"));
    auto *layout = new QVBoxLayout(view);
    m_title = new QLabel(view);
    m_notes = new QLabel(view);
    m_notes->setWordWrap(true);
    m_notes->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_progress = new QProgressBar(view);
    m_progress->setRange(0, 1000);
    layout->addWidget(m_title);
    layout->addWidget(m_notes, 1);
    layout->addWidget(m_progress);
    updateLabels();
    return view;
}

void SVMacTeleprompterViewController::cleanup()
{
    if (auto *view = viewIfLoaded()) {
        view->hide();
        view->setParent(nullptr);
    }
}

void SVMacTeleprompterViewController::installView(QWidget *pane)
{
    SVMacStageViewHost::installOver(view(), pane);
}

void SVMacTeleprompterViewController::preflight(const std::vector<std::shared_ptr<SVSlideObject>> &slides,
                                                const std::vector<std::shared_ptr<SVChapterObject>> &chapters)
{
    (void)chapters;
    m_pages.clear();
    for (const auto &slide : slides) {
        const auto &notes = slide->values().notes;
        m_pages.push_back(notes ? notes->string() : QString());
    }
    updateLabels();
}

void SVMacTeleprompterViewController::setIsPreparing(bool preparing)
{
    m_isPreparing = preparing;
    updateLabels();
}

void SVMacTeleprompterViewController::setPreflightProgress(double progress)
{
    m_preflightProgress = std::isfinite(progress) ? std::clamp(progress, 0.0, 1.0) : 0.0;
    updateLabels();
}

void SVMacTeleprompterViewController::displayProgress(const std::shared_ptr<SVEngineProtocol> &, const SVTime &time)
{
    m_time = time;
    updateLabels();
}

void SVMacTeleprompterViewController::didAdvance(const std::shared_ptr<SVEngineProtocol> &, int slideIndex)
{
    m_currentSlideIndex = slideIndex;
    updateLabels();
}

void SVMacTeleprompterViewController::updateLabels()
{
    if (!m_title)
        return;
    m_progress->setVisible(m_isPreparing);
    m_progress->setValue(int(std::lround(m_preflightProgress * 1000)));
    const int seconds = int(m_time.seconds());
    m_title->setText(QStringLiteral("%1 / %2    %3:%4")
                         .arg(m_currentSlideIndex + 1)
                         .arg(m_pages.size())
                         .arg(seconds / 60)
                         .arg(seconds % 60, 2, 10, QLatin1Char('0')));
    const bool inRange = m_currentSlideIndex >= 0 && m_currentSlideIndex < m_pages.size();
    m_notes->setText(inRange ? m_pages[m_currentSlideIndex] : QString());
}
