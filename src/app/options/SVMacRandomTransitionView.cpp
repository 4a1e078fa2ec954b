/*
 * Fills a grid with a check box per transition type and, at each toggle, writes the checked ones
 * back as the random candidates.
 */
#include "SVMacRandomTransitionView.h"

#include "slideshow/SVTransitionObject.h"
#include "slideshow/SVTransitionType.h"

#include <QCheckBox>
#include <QGridLayout>
#include <algorithm>

SVMacRandomTransitionView::SVMacRandomTransitionView(std::vector<std::shared_ptr<SVTransitionObject>> transitions,
                                                     QWidget *parent)
    : QWidget(parent), m_transitions(std::move(transitions))
{
    setObjectName(QStringLiteral("SVMacRandomTransitionView"));
    auto *grid = new QGridLayout(this);
    const std::vector<SVTransitionType> chosen = SVTransitionType::randomCanditates();
    int position = 0;
    for (const SVTransitionType type : SVTransitionType::allTypes()) {
        auto *box = new QCheckBox(type.displayName(), this);
        box->setObjectName(type.name());
        box->setProperty("transitionType", type.rawValue());
        box->setChecked(std::find(chosen.begin(), chosen.end(), type) != chosen.end());
        // Connected after the initial check mark is set, so filling the grid stores nothing.
        connect(box, &QCheckBox::toggled, this, [this, box] { storeChoice(*box); });
        // Three boxes to a row: position 4 goes to row 1, column 1.
        grid->addWidget(box, position / 3, position % 3);
        ++position;
    }
}

void SVMacRandomTransitionView::storeChoice(QCheckBox &changed)
{
    // The whole choice is read again from the boxes, not only the changed one.
    std::vector<SVTransitionType> chosen;
    for (QCheckBox *box : findChildren<QCheckBox *>()) {
        if (!box->isChecked())
            continue;
        if (const auto type = SVTransitionType::fromRawValue(box->property("transitionType").toInt()))
            chosen.push_back(*type);
    }
    // A random pick needs something to pick from: the last box cannot be cleared.
    if (chosen.empty()) {
        // Setting the mark again emits toggled and runs this method once more, now with one type,
        // which it stores.
        changed.setChecked(true);
        return;
    }
    SVTransitionType::setRandomCanditates(chosen);
}
