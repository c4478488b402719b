#pragma once

#include "features/workspace/profile/DesktopAccountProfile.h"
#include "widgets/OverlayCard.h"

#include "core/async/TaskSet.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class AvatarPicture;
class DesktopPrimaryButton;
class DesktopTextField;
class QAbstractButton;
class QLabel;

// Changing the signed-in user's display name and picture. A picked picture is uploaded at once and shown; the
// name and the picture's address are written to the backend only by "저장". Clicking beside the dialog does not
// close it: only "취소" (or Escape, while nothing is being saved) does.
class ProfileEditDialog : public OverlayCard
{
    Q_OBJECT
public:
    explicit ProfileEditDialog(const DesktopAccountProfile &profile, QWidget *parent = nullptr);
    ~ProfileEditDialog() override;

    /// Filled with the saved profile just before a successful save closes the dialog.
    [[nodiscard]] std::shared_ptr<std::optional<DesktopAccountProfile>> outcome() const { return m_outcome; }

    [[nodiscard]] bool isSaving() const { return m_saving; }
    /// A picture being uploaded (picked, not yet answered).
    [[nodiscard]] bool isUploading() const { return m_uploadsRunning > 0; }
    [[nodiscard]] const std::optional<QString> &avatarUrl() const { return m_avatarUrl; }
    [[nodiscard]] const std::optional<QString> &error() const { return m_error; }
    /// The picture the avatar shows; null while it shows the person icon.
    [[nodiscard]] QImage avatarPicture() const;
    /// The picture at the avatar address is being fetched.
    [[nodiscard]] bool isLoadingPicture() const;

    [[nodiscard]] DesktopTextField *nameField() const { return m_nameField; }
    [[nodiscard]] QAbstractButton *cameraBadge() const { return m_badge; }
    [[nodiscard]] QAbstractButton *pictureButton() const { return m_pictureButton; }
    [[nodiscard]] QAbstractButton *cancelButton() const { return m_cancel; }
    [[nodiscard]] DesktopPrimaryButton *saveButton() const { return m_save; }
    [[nodiscard]] QLabel *errorLabel() const { return m_errorLabel; }

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void pickImage();
    QCoro::Task<> runPick();
    void save();
    QCoro::Task<> runSave(QString name);
    void setError(const std::optional<QString> &message);
    void refresh();

    DesktopAccountProfile m_profile;
    std::optional<QString> m_avatarUrl;
    bool m_saving = false;
    // A save pressed while a picked picture was still uploading waits for it and saves its address.
    bool m_saveWaitsForUpload = false;
    int m_uploadsRunning = 0;
    quint64 m_pickAttempt = 0;
    std::optional<QString> m_error;
    std::shared_ptr<std::optional<DesktopAccountProfile>> m_outcome;

    AvatarPicture *m_avatar = nullptr;
    QAbstractButton *m_badge = nullptr;
    QAbstractButton *m_pictureButton = nullptr;
    DesktopTextField *m_nameField = nullptr;
    QLabel *m_errorLabel = nullptr;
    QAbstractButton *m_cancel = nullptr;
    DesktopPrimaryButton *m_save = nullptr;
    async::TaskSet m_tasks;  // the steps started from clicks, ending with the dialog
};

/// Opens the profile edit dialog over opener's window and waits for it: the saved profile, or nothing after
/// "취소".
[[nodiscard]] QCoro::Task<std::optional<DesktopAccountProfile>> showProfileEditDialog(QWidget *opener,
                                                                                     DesktopAccountProfile profile);
