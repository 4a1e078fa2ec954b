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
