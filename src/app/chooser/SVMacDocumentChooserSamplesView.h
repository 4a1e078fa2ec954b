#pragma once

#include "SVMacSampleSlideshowsController.h"

#include "content/HVRemoteResourcesDownload.h"

#include <QVariantMap>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;
namespace SVMacContentPackageWidgets {
class Thumbnail;
}

// What the samples list asks of the window around it.
struct SVMacSamplesViewActions {
    // Opens a downloaded sample slideshow (the document controller presents a failure).
    std::function<void(const QString &path)> openDocument;
    // Switched off while a download may show a panel, so that the start window stays.
    std::function<void(bool)> setAutoCloseChooserWindow;
    std::function<void(const QString &name, const QVariantMap &properties)> reportEvent;
    // Shows the document in the file manager.
    std::function<void(const QString &path)> reveal;
};

// One sample slideshow of the list: its picture, title, description and size or place, and Download,
// Cancel or Open. Only rows of samples on disk can be selected and opened. Whether a sample is on disk is
// asked of the sample controller that lists it.
class SVMacDocumentChooserSampleCell : public QWidget {
public:
    SVMacDocumentChooserSampleCell(HVRemoteResourcesController::PackagePtr package,
                                   SVMacSampleSlideshowsController &samples, const SVMacSamplesViewActions &actions,
                                   QWidget *parent = nullptr);
    ~SVMacDocumentChooserSampleCell() override;

    const HVRemoteResourcesController::PackagePtr &package() const { return m_package; }
    QString title() const;
    QString description() const;
    std::optional<QString> url() const;
    bool isDownloaded() const { return url().has_value(); }
    QString fileInfo() const;
    double cellOpacity() const { return isDownloaded() ? 1.0 : 0.5; }
    bool isError() const { return m_download.hasVisibleError(false); }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // "Open", "Cancel" or "Download…".
    QString buttonTitle() const;
    QPushButton *button() const { return m_button; }
    const HVRemoteResourcesDownload &download() const { return m_download; }

    // Called when a row asks to be selected (its uuid) or opened.
    std::function<void(const QString &uuid)> onSelect;

    void startDownload();
    void cancel();
    void reveal();
    void open();
    void loadThumbnail();
    const QImage &thumbnailImage() const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The path is shortened to the width the row has.
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void recordDownload(const std::optional<HVRemoteResourcesError> &error);

    HVRemoteResourcesController::PackagePtr m_package;
    SVMacSampleSlideshowsController &m_samples;
    SVMacSamplesViewActions m_actions;
    HVRemoteResourcesDownload m_download;
    bool m_selected = false;
    bool m_thumbnailRequested = false;
    SVMacContentPackageWidgets::Thumbnail *m_thumbnail = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_error = nullptr;
    QLabel *m_description = nullptr;
    QLabel *m_fileInfo = nullptr;
    QToolButton *m_reveal = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_button = nullptr;
    std::vector<platform::Cancellable> m_observers;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// The list of the start window's Demos and Tutorials segments: one row per package of the sample
// controller, in its order. Leaving the screen marks the packages not on disk as seen.
class SVMacDocumentChooserSamplesView : public QWidget {
public:
    SVMacDocumentChooserSamplesView(SVMacSampleSlideshowsController &samples, SVMacSamplesViewActions actions,
                                    QWidget *parent = nullptr);
    ~SVMacDocumentChooserSamplesView() override;

    SVMacSampleSlideshowsController &samplesController() const { return m_samples; }
    const std::optional<QString> &selectedUUID() const { return m_selectedUUID; }
    void setSelectedUUID(const std::optional<QString> &uuid);
    const std::vector<SVMacDocumentChooserSampleCell *> &cells() const { return m_cells; }
    // Makes the rows again from the controller's packages.
    void reload();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    SVMacSampleSlideshowsController &m_samples;
    SVMacSamplesViewActions m_actions;
    std::optional<QString> m_selectedUUID;
    QVBoxLayout *m_rows = nullptr;
    std::vector<SVMacDocumentChooserSampleCell *> m_cells;
    std::vector<platform::Cancellable> m_observers;
};
