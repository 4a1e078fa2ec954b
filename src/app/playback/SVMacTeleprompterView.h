#pragma once

#include "SVMacTeleprompterViewController.h"

#include "platform/foundation/Cancellable.h"

#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProgressBar;
class QStackedWidget;
class QTextDocument;

// The bar under the thumbnail: the elapsed part of the current slide in blue over a grey track. It alone
// listens to the per-frame progress.
class SVMacTeleprompterProgressView : public QWidget {
public:
    SVMacTeleprompterProgressView(std::shared_ptr<SVMacTeleprompterViewController::SlideProgress> progress,
                                  QWidget *parent = nullptr);

    // The filled part of a bar `barWidth` wide: the fraction clamped to 0 … 1 (no number counts as 0) of the
    // width, rounded to whole points, halves away from zero.
    static int width(double fraction, double barWidth);
    static QColor backgroundColor(bool dark);
    int filledWidth() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<SVMacTeleprompterViewController::SlideProgress> m_progress;
    platform::Cancellable m_subscription;
};

// One slide of the list: its preview at a fifth of its pixel size, outlined, with its notes beside it in
// large white type that wraps. The first line of the notes rises to the preview's top edge.
class SVMacTeleprompterSlideRow : public QWidget {
public:
    SVMacTeleprompterSlideRow(const QImage &image, const std::optional<SVAttributedString> &notes,
                              QWidget *parent = nullptr);
    ~SVMacTeleprompterSlideRow() override;

    static constexpr double spacing = 20;
    static constexpr double notesRise = 7;
    // A preview's size in points: a fifth of its pixels.
    static QSizeF imageSize(const QSize &pixels);

    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }
    QString notesText() const;
    QRectF imageRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    double notesWidth(int width) const;

    QImage m_image;
    std::unique_ptr<QTextDocument> m_notes;
    double m_opacity = 1.0;
};

// A chapter name of the list; a tap runs the action.
class SVMacTeleprompterChapterLine : public QLabel {
public:
    SVMacTeleprompterChapterLine(const QString &name, std::function<void()> tapped, QWidget *parent = nullptr);
    void setOpacity(double opacity);
    double opacity() const { return m_opacity; }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_tapped;
    double m_opacity = 1.0;
};

// The teleprompter page on black, 80 points in from every edge: while the controller prepares, a centred
// "Preparing" title over a progress bar; then two columns 50 points apart. The left holds the current
// slide's thumbnail, its progress bar and the chapters; the right the current slide and those after it,
// each with its notes. The page follows the controller's announcements; nothing scrolls.
class SVMacTeleprompterView : public QWidget {
public:
    explicit SVMacTeleprompterView(const std::shared_ptr<SVMacTeleprompterViewController> &controller,
                                   QWidget *parent = nullptr);
    ~SVMacTeleprompterView() override;

    static constexpr int padding = 80;
    static constexpr int spacing = 50;
    static constexpr int columnSpacing = 8;
    static constexpr int chapterGap = 30;
    static constexpr double progressHeight = 3;

    // The thumbnail's width for a teleprompter area `areaWidth` wide: 0.3 of it rounded to whole points
    // (halves away from zero), within 160 … 480.
    static double thumbnailWidth(double areaWidth);
    // Its height at the stage's aspect ratio; a stage without a usable size counts as 3840 × 2160.
    static double thumbnailHeight(double thumbnailWidth, const std::optional<QSizeF> &stageSize);
    // 1 for the current chapter; while there is none, 1 for chapters that begin on the first slide (the
    // leading "Start" among them); 0.4 for the others.
    static double chapterOpacity(const SVChapterObject &chapter, const std::shared_ptr<SVChapterObject> &current);
    // The current slide is drawn in full only when the show has notes.
    static double rowOpacity(size_t index, bool hasSlideNotes);
    // Stands in for the current slide's preview until the first advance.
    static QImage placeholderThumbnail();

    // What the page shows, for those who check it.
    bool showsPreparation() const;
    QProgressBar *preflightBar() const { return m_preflightBar; }
    QLabel *preparingTitle() const { return m_preparingTitle; }
    QRect thumbnailGeometry() const;
    QImage thumbnailImage() const { return m_thumbnail; }
    SVMacTeleprompterProgressView *progressView() const { return m_progressView; }
    std::vector<SVMacTeleprompterChapterLine *> chapterLines() const;
    std::vector<SVMacTeleprompterSlideRow *> slideRows() const;
    // The teleprompter area: the page less its margins.
    QRect contentGeometry() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void layoutColumns();
    std::optional<QSizeF> stageSize() const;

    std::weak_ptr<SVMacTeleprompterViewController> m_controller;
    platform::Cancellable m_subscription;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_preparingTitle = nullptr;
    QProgressBar *m_preflightBar = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_thumbnailView = nullptr;
    QImage m_thumbnail;
    SVMacTeleprompterProgressView *m_progressView = nullptr;
    std::vector<QPointer<SVMacTeleprompterChapterLine>> m_chapterLines;
    std::vector<std::shared_ptr<SVChapterObject>> m_shownChapters;
    std::vector<QPointer<SVMacTeleprompterSlideRow>> m_rows;
    std::vector<SVMacTeleprompterViewController::SlideNote> m_shownNotes;
};
