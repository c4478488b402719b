#pragma once

#include "platform/ImagePicker.h"

#include <QPointer>
#include <QWidget>

class QFileDialog;

namespace host {

// QFileDialog, window-modal to the main window and opened without a nested event loop: the answer comes from its
// `finished` signal. One dialog at a time; a pick while one is open answers "nothing chosen" at once.
class FileDialogImagePicker : public ImagePicker
{
public:
    explicit FileDialogImagePicker(QWidget *owner);
    ~FileDialogImagePicker() override;

    void pick(Done done) override;

private:
    QPointer<QWidget> m_owner;
    QPointer<QFileDialog> m_dialog;
};

} // namespace host
