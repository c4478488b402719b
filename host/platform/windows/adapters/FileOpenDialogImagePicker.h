#pragma once

#include "platform/ImagePicker.h"

#include <QPointer>
#include <QWidget>

namespace host {

// The common file-open dialog, modal to the main window. Its Show() runs Windows' own modal loop until the user
// closes it (as every native file dialog does); a pick while one is open answers "nothing chosen" at once.
class FileOpenDialogImagePicker : public ImagePicker
{
public:
    explicit FileOpenDialogImagePicker(QWidget *owner);

    void pick(Done done) override;

private:
    QPointer<QWidget> m_owner;
    bool m_open = false;
};

} // namespace host
