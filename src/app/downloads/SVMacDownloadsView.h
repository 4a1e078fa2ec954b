#pragma once

#include "SVMacRemoteResourcePackageView.h"

#include <QStringList>
#include <QWidget>
#include <optional>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QScrollArea;
class QVBoxLayout;

// The list of the content downloads page: the new packages or, with Show All, every package of the
// controller's index, of the page's types, one row each. While the index loads a spinner stands in for the
// list; with nothing new it says so, and when the index could not be loaded it says why.
class SVMacDownloadsView : public QWidget {
public:
    SVMacDownloadsView(std::optional<QString> customPageTitle, QStringList typeFilters, bool showAll,
                       HVRemoteResourcesController &controller, SVMacDownloadsActions actions = {},
                       QWidget *parent = nullptr);
    ~SVMacDownloadsView() override;

    QString title() const;
    bool showAll() const { return m_showAll; }
    void setShowAll(bool showAll);
    std::vector<HVRemoteResourcesController::PackagePtr> allPackages() const;
    std::vector<HVRemoteResourcesController::PackagePtr> newPackages() const;
    // The packages whose type one of the filters begins, in order.
    std::vector<HVRemoteResourcesController::PackagePtr>
    filterPackages(const std::vector<HVRemoteResourcesController::PackagePtr> &packages) const;

    const std::vector<SVMacRemoteResourcePackageView *> &rows() const { return m_rows; }
    bool isShowingSpinner() const;
    bool isShowingEmptyState() const;
    // The line that tells why the index could not be loaded; hidden while it loads or after it loaded.
    QLabel *indexErrorLabel() const { return m_indexError; }
    QLabel *titleLabel() const { return m_title; }
    QCheckBox *showAllToggle() const { return m_toggle; }

private:
    void rebuild();

    std::optional<QString> m_customPageTitle;
    QStringList m_typeFilters;
    bool m_showAll;
    HVRemoteResourcesController &m_controller;
    SVMacDownloadsActions m_actions;
    QLabel *m_title = nullptr;
    QCheckBox *m_toggle = nullptr;
    QProgressBar *m_spinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_emptyState = nullptr;
    QLabel *m_indexError = nullptr;
    QVBoxLayout *m_list = nullptr;
    std::vector<SVMacRemoteResourcePackageView *> m_rows;
    bool m_wasLoading = false;
    std::vector<platform::Cancellable> m_observers;
};
