#include "SVMacDocumentChooserView.h"

#include "SVMacDemoSlideshowsController.h"
#include "SVMacTutorialSlideshowsController.h"

#include "chooser/SVMacBrandingView.h"
#include "chooser/SVMacNewSlideshowDefaults.h"

#include "platform/foundation/Localization.h"
#include "platform/widgets/HVBorderlessWindow.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString text(const char *key)
{
    return platform::localized(QString::fromUtf8(key), QStringLiteral("SVMacDocumentChooserView"));
}

constexpr int maximumStageEdge = 16384;

} // namespace

SVMacDocumentChooserView::SVMacDocumentChooserView(SVDocumentChooserActions actions, HVBorderlessWindow &window)
    : QWidget(&window), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("SVMacDocumentChooserView"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *branding = new SVMacBrandingView;
    branding->setFixedWidth(260);
    layout->addWidget(branding);

    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("SVMacDocumentChooserView.tabs"));
    m_tabs->addTab(makeNewSlideshowPane(), text("New Slideshow"));
    m_tabs->addTab(makeRecentFilesPane(), text("Recent Files"));
    m_tabs->addTab(makeSamplesPane(SVMacDemoSlideshowsController::shared(), text("No demo slideshows are available.")),
                   text("Demos"));
    m_tabs->addTab(makeSamplesPane(SVMacTutorialSlideshowsController::shared(), text("No tutorials are available.")),
                   text("Tutorials"));
    const int stored = m_actions.selectedTab();
    m_tabs->setCurrentIndex(stored >= 0 && stored < m_tabs->count() ? stored : 0);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { m_actions.setSelectedTab(index); });
    auto *panes = new QVBoxLayout;
    panes->setContentsMargins(16, 16, 16, 16);
    panes->addWidget(m_tabs);
    layout->addLayout(panes, 1);
    setMinimumSize(760, 440);
}

QWidget *SVMacDocumentChooserView::makeNewSlideshowPane()
{
    auto *pane = new QWidget;
    auto *form = new QFormLayout(pane);
    m_title = new QLineEdit(SVMacNewSlideshowDefaults::title());
    m_title->setObjectName(QStringLiteral("SVMacDocumentChooserView.title"));
    m_title->setPlaceholderText(text("Untitled"));
    form->addRow(text("Title:"), m_title);
    const auto edge = [](int value) {
        auto *field = new QSpinBox;
        field->setRange(16, maximumStageEdge);
        field->setValue(value);
        field->setSuffix(QStringLiteral(" px"));
        return field;
    };
    m_width = edge(SVMacNewSlideshowDefaults::width());
    m_width->setObjectName(QStringLiteral("SVMacDocumentChooserView.width"));
    m_height = edge(SVMacNewSlideshowDefaults::height());
    m_height->setObjectName(QStringLiteral("SVMacDocumentChooserView.height"));
    form->addRow(text("Width:"), m_width);
    form->addRow(text("Height:"), m_height);
    m_create = new QPushButton(text("Create"));
    m_create->setObjectName(QStringLiteral("SVMacDocumentChooserView.create"));
    m_create->setDefault(true);
    connect(m_create, &QPushButton::clicked, this, [this] { createSlideshow(); });
    form->addRow(QString(), m_create);
    return pane;
}

QWidget *SVMacDocumentChooserView::makeRecentFilesPane()
{
    auto *pane = new QWidget;
    auto *layout = new QVBoxLayout(pane);
    m_recent = new QListWidget;
    m_recent->setObjectName(QStringLiteral("SVMacDocumentChooserView.recent"));
    for (const QUrl &url : m_actions.recentDocumentURLs()) {
        auto *item = new QListWidgetItem(QFileInfo(url.toLocalFile()).completeBaseName(), m_recent);
        item->setToolTip(url.toLocalFile());
        item->setData(Qt::UserRole, url);
    }
    if (m_recent->count() > 0)
        m_recent->setCurrentRow(0);
    connect(m_recent, &QListWidget::itemActivated, this, [this] { openRecent(); });
    layout->addWidget(m_recent);
    auto *buttons = new QHBoxLayout;
    auto *other = new QPushButton(text("Open Other…"));
    other->setObjectName(QStringLiteral("SVMacDocumentChooserView.openOther"));
    connect(other, &QPushButton::clicked, this, [this] { m_actions.openDocument(); });
    auto *open = new QPushButton(text("Open"));
    open->setObjectName(QStringLiteral("SVMacDocumentChooserView.open"));
    open->setEnabled(m_recent->count() > 0);
    connect(open, &QPushButton::clicked, this, [this] { openRecent(); });
    buttons->addWidget(other);
    buttons->addStretch();
    buttons->addWidget(open);
    layout->addLayout(buttons);
    return pane;
}

QWidget *SVMacDocumentChooserView::makeSamplesPane(const SVMacSampleSlideshowsController &samples,
                                                   const QString &emptyText)
{
    const auto packages = samples.packages();
    if (packages.empty()) {
        auto *label = new QLabel(emptyText);
        label->setAlignment(Qt::AlignCenter);
        return label;
    }
    auto *list = new QListWidget;
    for (const auto &package : packages) {
        auto *item = new QListWidgetItem(package->title.value(QStringLiteral("en")), list);
        if (const auto path = samples.documentPath(package->uuid))
            item->setData(Qt::UserRole, QUrl::fromLocalFile(*path));
    }
    connect(list, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QUrl url = item->data(Qt::UserRole).toUrl();
        if (url.isLocalFile())
            m_actions.openDocumentAt(url);
    });
    return list;
}

void SVMacDocumentChooserView::createSlideshow()
{
    SVMacNewSlideshowDefaults::setTitle(m_title->text().trimmed());
    SVMacNewSlideshowDefaults::setWidth(m_width->value());
    SVMacNewSlideshowDefaults::setHeight(m_height->value());
    m_actions.newDocument();
}

void SVMacDocumentChooserView::openRecent()
{
    const QListWidgetItem *item = m_recent->currentItem();
    if (item)
        m_actions.openDocumentAt(item->data(Qt::UserRole).toUrl());
}
