/*
 * Builds one checkbox for each entry of a fixed table of media sources, binds it to the entry's
 * preference and collects it in m_switches. Entries without a source get a hidden checkbox, so the
 * list keeps its full length and order.
 */
#include "SVMacPrefsViewLibraries.h"

#include "preferences/SVAppPreferences.h"
#include "preferences/SVPrefs.h"

#include "platform/widgets/HVLabelView.h"

#include <QCheckBox>
#include <QVBoxLayout>

SVMacPrefsViewLibraries::SVMacPrefsViewLibraries(SVPrefs &prefs, QWidget *parent) : SVMacPrefsPane(parent)
{
    const SVAppPreferences &rows = SVAppPreferences::shared();
    // The order of the entries is the order on screen and in switches(). Each holds a reference to
    // its preference row, not a copy.
    const struct {
        const platform::PreferenceRow &row;
        const char *titleKey;
        const char *english;
        bool hasSource;
    } sources[] = {
        {rows.showApplePhotos, "Libraries.pictures", "Pictures and Videos folders", true},
        {rows.showAppleMusic, "Libraries.music", "Music folder", true},
        {rows.showAdobeLightroomCC, "Adobe Lightroom CC", "Adobe Lightroom CC", false},
        {rows.showAdobeLightroomClassic, "Adobe Lightroom Classic", "Adobe Lightroom Classic", false},
        {rows.showUnsplashCom, "Unsplash", "Unsplash", false},
        {rows.showPexelsCom, "Pexels", "Pexels", false},
    };
    auto *column = new QWidget(this);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const auto &source : sources) {
        const platform::PreferenceRow &row = source.row;
        QCheckBox *box =
            toggle(QString::fromUtf8(source.titleKey), QString::fromUtf8(source.english), flagBinding(prefs, row));
        // Named after the preference and not the title key, so that a switch can be found by the
        // setting it changes.
        box->setObjectName(row.key);
        // Hiding affects the display alone: the box stays bound to its preference and is still
        // added to the layout and the list.
        box->setHidden(!source.hasSource);
        layout->addWidget(box);
        m_switches.push_back(box);
    }
    addSection(text(QStringLiteral("Libraries.label"), QStringLiteral("Media Browser:")),
               stack({leftAligned(column),
                      descriptionLabel(text(QStringLiteral("MediaBrowser.description"),
                                            QStringLiteral("The media browser offers these sources from the next "
                                                           "start of Slidovia.")))},
                     this));
    follow(prefs.objectWillChange());
}
