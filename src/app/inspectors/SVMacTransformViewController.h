#pragma once

#include "controls/SVModalSheetController.h"

#include <memory>

class SVMacTransformView;
class SVTransform;

// The "Edit Geometry" sheet over one layer transform: the form edits a scratch copy, so typing never
// touches the layer; OK writes the changed values to the transform (its synchronized siblings follow) as
// one undo step named "Edit Geometry"; Cancel and Escape leave it as it was. Present it with
// presentAsSheet(); the sheet keeps its controller until it closes.
class SVMacTransformViewController : public SVModalSheetController {
public:
    explicit SVMacTransformViewController(const std::shared_ptr<SVTransform> &transform);

    // Commits the field being typed in, writes what changed and closes the sheet. Nothing is written once
    // the transform is gone.
    void ok() override;
    // Closes the sheet without writing.
    void cancel() override;

    std::shared_ptr<SVTransform> transform() const { return m_transform.lock(); }
    const std::shared_ptr<SVTransform> &tmpTransform() const { return m_tmpTransform; }
    SVMacTransformView *transformView();

protected:
    QWidget *loadView() override;

private:
    std::weak_ptr<SVTransform> m_transform;
    std::shared_ptr<SVTransform> m_tmpTransform;
};
