/*
 * Shows one file dialog at a time and turns its end into a single call of the caller's callback.
 * The callback sits in a shared holder that both the dialog's finish and its destruction can
 * reach, and whichever comes first empties it.
 */
#include "platform/linux/FileDialogImagePicker.h"

#include <QFileDialog>

namespace host {

FileDialogImagePicker::FileDialogImagePicker(QWidget *owner) : m_owner(owner)
{
}

FileDialogImagePicker::~FileDialogImagePicker()
{
    // Deleting a dialog that is still open emits `destroyed`, so a waiting callback gets its empty
    // path here.
    delete m_dialog.data();
}

void FileDialogImagePicker::pick(Done done)
{
    if (!m_owner || m_dialog) {
        done(QString());
        return;
    }
    auto *dialog = new QFileDialog(m_owner, QStringLiteral("프로필 사진 선택"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowIcon(m_owner->window()->windowIcon());
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(QStringLiteral("이미지 (PNG / JPG) (*.png *.jpg *.jpeg)"));
    // `done` runs exactly once: from `finished`, or, when the dialog is destroyed without finishing (its owner
    // went first), as "nothing chosen".
    auto pending = std::make_shared<Done>(std::move(done));
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, pending](int result) {
        const QStringList files = dialog->selectedFiles();
        // Emptied before the call, so the `destroyed` handler that follows finds nothing left to
        // run.
        if (Done finish = std::exchange(*pending, nullptr))
            finish(result == QDialog::Accepted && !files.isEmpty() ? files.constFirst() : QString());
    });
    QObject::connect(dialog, &QObject::destroyed, [pending]() {
        if (Done finish = std::exchange(*pending, nullptr))
            finish(QString());
    });
    m_dialog = dialog;
    dialog->open();
}

std::unique_ptr<ImagePicker> createImagePicker(QWidget *owner)
{
    return std::make_unique<FileDialogImagePicker>(owner);
}

} // namespace host
