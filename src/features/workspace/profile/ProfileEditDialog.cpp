/*
 * Lets the user change the display name and picture in a card over the window, and hands back the
 * saved profile. Picking and saving run as coroutines in m_tasks, so clicks can arrive while
 * either is under way. m_saving locks the controls, while m_uploadsRunning and m_pickAttempt track
 * overlapping uploads and decide which one counts. A save pressed during an upload is parked, and
 * the last upload to end starts it or gives it up. The saved profile travels through the shared
 * m_outcome, which showProfileEditDialog reads once the overlay has closed.
 */
#include "features/workspace/profile/ProfileEditDialog.h"

#include "features/workspace/profile/ProfileTexts.h"
#include "services/DesktopAuthService.h"
#include "services/UserMessage.h"
#include "theme/ProfileStyle.h"
#include "widgets/AvatarPicture.h"
#include "widgets/DesktopPrimaryButton.h"
#include "widgets/DesktopTextField.h"
#include "widgets/FieldGroup.h"
#include "widgets/FocusRing.h"
#include "widgets/Icons.h"
#include "widgets/OverlayHost.h"
#include "widgets/ThemedLabel.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

namespace pd = theme::profileDialog;

// The round camera badge at the avatar's lower right.
class CameraBadge : public QAbstractButton
{
public:
    explicit CameraBadge(QWidget *parent) : QAbstractButton(parent)
    {
        setFixedSize(pd::Badge, pd::Badge);
        setCursor(Qt::PointingHandCursor);
        setToolTip(profile_texts::changePicture());
        setAccessibleName(profile_texts::changePicture());
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Primary circle inside a BadgeBorder white ring; BadgeIcon camera in OnPrimary; the focus ring over the
        // white ring for the keyboard
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(theme::color(theme::Color::SurfaceBg));
        // The full circle is painted first and the smaller one over it, which leaves a ring
        // BadgeBorder wide.
        p.drawEllipse(rect());
        p.setBrush(theme::color(theme::Color::Primary));
        p.drawEllipse(QRectF(rect()).adjusted(pd::BadgeBorder, pd::BadgeBorder, -pd::BadgeBorder, -pd::BadgeBorder));
        QRectF icon(0, 0, pd::BadgeIcon, pd::BadgeIcon);
        icon.moveCenter(QRectF(rect()).center());
        Icons::paint(p, Icons::Icon::Camera, icon, theme::color(theme::Color::OnPrimary));
        if (focus_ring::shows(this))
            focus_ring::paint(p, rect(), width() / 2.0);
    }
};

// A flat text button, with a leading camera icon for "사진 변경".
class TextButton : public QAbstractButton
{
public:
    TextButton(const QString &label, bool cameraIcon, QWidget *parent) : QAbstractButton(parent), m_camera(cameraIcon)
    {
        setText(label);
        setFont(theme::text::DialogTextButton.font());
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(pd::ButtonHeight);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    // The size policy is Fixed, so this width is what the layout uses; the icon and its gap are
    // added only when there is an icon.
    [[nodiscard]] QSize sizeHint() const override
    {
        const int icon = m_camera ? pd::PictureIcon + pd::PictureIconGap : 0;
        return {2 * theme::dialog::TextButtonPaddingH + icon + QFontMetrics(font()).horizontalAdvance(text()),
                pd::ButtonHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // TextButtonPaddingH [camera PictureIcon] PictureIconGap label   Body, Heading under the mouse,
        // DisabledLabel while disabled; a MutedFill rounded hover fill
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool enabled = isEnabled();
        // Keyboard focus gets the same fill as the mouse, since this button draws no separate
        // ring.
        if (enabled && (underMouse() || focus_ring::shows(this))) {
            p.setPen(Qt::NoPen);
            p.setBrush(theme::color(theme::Color::MutedFill));
            p.drawRoundedRect(rect(), theme::radius::Button, theme::radius::Button);
        }
        const QColor color = theme::color(!enabled ? theme::Color::DisabledLabel
                                          : underMouse() ? theme::Color::Heading
                                                         : theme::text::DialogTextButton.color);
        const QFontMetrics fm(font());
        const int icon = m_camera ? pd::PictureIcon + pd::PictureIconGap : 0;
        // Icon and label are centred as one block. In a width of 100 with 20 for icon and gap and
        // 40 for the text, the icon starts at 20 and the label at 40.
        int x = (width() - icon - fm.horizontalAdvance(text())) / 2;
        if (m_camera) {
            Icons::paint(p, Icons::Icon::Camera, QRectF(x, (height() - pd::PictureIcon) / 2.0, pd::PictureIcon, pd::PictureIcon),
                         color);
            x += icon;
        }
        p.setFont(font());
        p.setPen(color);
        p.drawText(QRect(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    bool m_camera;
};

} // namespace

// m_outcome starts out empty and stays so unless a save succeeds. refresh() comes last because it
// touches the name field and the buttons, which must all exist by then.
ProfileEditDialog::ProfileEditDialog(const DesktopAccountProfile &profile, QWidget *parent)
    : OverlayCard(theme::style::DialogCard, parent), m_profile(profile), m_avatarUrl(profile.avatarUrl()),
      m_outcome(std::make_shared<std::optional<DesktopAccountProfile>>())
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(pd::Padding, pd::Padding, pd::Padding, pd::Padding);
    column->setSpacing(0);

    column->addWidget(new ThemedLabel(profile_texts::title(), theme::text::TitleMedium, this));
    column->addSpacing(pd::Gap);

    // A light grey circle showing the picture at the avatar address, or a grey person icon when there is none or it
    // cannot be loaded; fetched as the sidebar's is.
    auto *avatar = new AvatarPicture({theme::Color::MutedFill, pd::PersonIcon, theme::Color::Hint}, pd::Avatar, this);
    avatar->setFetch([](QUrl url) { return DesktopAuthService::fetchProfilePicture(std::move(url)); });
    m_avatar = avatar;
    // The badge is a child of the avatar, so the move below is measured from the avatar's own
    // corner and the badge follows it through layout changes.
    m_badge = new CameraBadge(avatar);
    m_badge->move(pd::Avatar - pd::Badge, pd::Avatar - pd::Badge);
    connect(m_badge, &QAbstractButton::clicked, this, &ProfileEditDialog::pickImage);
    column->addWidget(avatar, 0, Qt::AlignHCenter);
    column->addSpacing(theme::space::S);
    m_pictureButton = new TextButton(profile_texts::changePicture(), true, this);
    connect(m_pictureButton, &QAbstractButton::clicked, this, &ProfileEditDialog::pickImage);
    column->addWidget(m_pictureButton, 0, Qt::AlignHCenter);
    column->addSpacing(pd::Gap);

    // The field's callback leads to the same save() as the button, so both pass its checks for a
    // running save and an empty name.
    m_nameField = new DesktopTextField(profile_texts::name(), false, DesktopTextField::KeyboardKind::Text,
                                       DesktopTextField::InputAction::Done, [this](const QString &) { save(); });
    // Filled once, when the dialog opens; what the user types afterwards is theirs.
    m_nameField->setText(profile.displayName());
    column->addWidget(new FieldGroup(profile_texts::name(), m_nameField, FieldGroup::Line::None, this));

    m_errorLabel = new ThemedLabel(QString(), theme::text::DialogError, this);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setContentsMargins(0, theme::space::S, 0, 0);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    column->addSpacing(theme::space::Xl);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(pd::ButtonGap);
    buttons->addStretch(1);
    m_cancel = new TextButton(profile_texts::cancel(), false, this);
    connect(m_cancel, &QAbstractButton::clicked, this, [this]() { OverlayHost::dismiss(this); });
    buttons->addWidget(m_cancel);
    // Created without an action; refresh() gives it one at the end of the constructor.
    m_save = new DesktopPrimaryButton(profile_texts::save(), {}, this);
    m_save->setFixedHeight(pd::ButtonHeight);
    m_save->setMinimumWidth(pd::ButtonMinWidth);
    m_save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    buttons->addWidget(m_save);
    column->addLayout(buttons);

    avatar->setAddress(m_avatarUrl);
    refresh();
}

ProfileEditDialog::~ProfileEditDialog() = default;

QImage ProfileEditDialog::avatarPicture() const
{
    return m_avatar->picture();
}

bool ProfileEditDialog::isLoadingPicture() const
{
    return m_avatar->isLoading();
}

QSize ProfileEditDialog::sizeHint() const
{
    return {pd::Width, layout()->sizeHint().height()};
}

// Keeps m_error and the label in step. Set errors through here, because runPick reads m_error to
// decide whether a waiting save may go on.
void ProfileEditDialog::setError(const std::optional<QString> &message)
{
    m_error = message;
    m_errorLabel->setText(message.value_or(QString()));
    m_errorLabel->setVisible(message.has_value());
}

// Derives the controls from m_saving, so it has to be called after every change of that flag. The
// camera badge is not switched off here; pickImage() turns its clicks away instead.
void ProfileEditDialog::refresh()
{
    m_nameField->setEnabled(!m_saving);
    m_pictureButton->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    m_save->setLabel(m_saving ? profile_texts::saving() : profile_texts::save());
    m_save->setAction(m_saving ? DesktopButtonBase::Action() : DesktopButtonBase::Action([this]() { save(); }));
    // The overlay centres the card again when the error line comes or goes.
    updateGeometry();
}

// --- Picture ----------------------------------------------------------------------------------------------

void ProfileEditDialog::pickImage()
{
    // Also holds while a save waits for an upload, so no new upload can start and keep that save
    // waiting longer.
    if (m_saving)
        return;
    setError(std::nullopt);
    refresh();
    m_tasks.start(runPick());
}

// The dialog may be closed or destroyed during the upload, so after the wait both are checked
// before the result is used.
QCoro::Task<> ProfileEditDialog::runPick()
{
    QPointer self = this;
    // A later pick replaces this one, whichever upload ends first.
    const quint64 attempt = ++m_pickAttempt;
    // A count and not a flag, because picks can overlap: with two running, the end of one leaves 1
    // and the dialog is still uploading.
    ++m_uploadsRunning;
    std::optional<QString> address;
    std::optional<QString> failure;
    try {
        address = co_await DesktopAuthService::pickAndUploadAvatar();
    } catch (...) {
        // No signed-in user, an unreadable or too large file, the picker, the storage: one sentence for all.
        failure = UserMessage::sentence(std::current_exception(), ErrorWording::always(profile_texts::uploadFailed()));
    }
    const bool failed = failure.has_value();
    // Until this check only locals may be touched, since the members are gone when the dialog is.
    if (!self)
        co_return;
    --m_uploadsRunning;
    if (!isOpen())
        co_return;
    // If pick 1 ends after pick 2 was started, its attempt 1 no longer equals m_pickAttempt 2, and
    // both its address and its failure are ignored.
    const bool current = attempt == m_pickAttempt;
    if (current && failed)
        setError(*failure);
    // A pick that ends without an address is no error and leaves the present picture as it is.
    if (current && !failed && address && !address->isEmpty()) {
        m_avatarUrl = address;
        m_avatar->setAddress(address);
    }
    // Checked for outdated picks too: whichever upload ends last has to release the waiting save,
    // or the dialog would stay locked.
    if (m_saveWaitsForUpload && m_uploadsRunning == 0) {
        m_saveWaitsForUpload = false;
        // save() cleared the error before it began to wait, so one found here comes from the
        // newest pick failing in the meantime.
        if (!m_error) {
            // The field has been disabled since save() checked it, so this is still the same
            // non-empty name. m_saving stays true through to the end of runSave.
            m_tasks.start(runSave(m_nameField->text().trimmed()));
            co_return;
        }
        // The picture the save was waiting for did not arrive: nothing is written, the user decides again.
        m_saving = false;
    }
    refresh();
}

// --- Save -------------------------------------------------------------------------------------------------

void ProfileEditDialog::save()
{
    if (m_saving)
        return;
    const QString name = m_nameField->text().trimmed();
    if (name.isEmpty()) {
        setError(profile_texts::enterName());
        refresh();
        return;
    }
    // Set before the upload check, so the controls are locked during the wait for a picture as
    // well as during the write.
    m_saving = true;
    setError(std::nullopt);
    refresh();
    if (m_uploadsRunning > 0) {
        m_saveWaitsForUpload = true;
        return;
    }
    m_tasks.start(runSave(name));
}

// The name is taken by value because the coroutine still needs it after its caller has returned.
QCoro::Task<> ProfileEditDialog::runSave(QString name)
{
    QPointer self = this;
    // Copied before the wait, so the address written to the backend and the one put in the outcome
    // are the same.
    const std::optional<QString> avatar = m_avatarUrl;
    std::optional<QString> failure;
    try {
        (void)co_await DesktopAuthService::updateProfile(avatar, name);
    } catch (...) {
        // No signed-in user or the write failed; the details are not for the user.
        failure = UserMessage::sentence(std::current_exception(), ErrorWording::always(profile_texts::saveFailed()));
    }
    if (!self || !isOpen())
        co_return;
    // The dialog stays open with what the user typed, unlocked for another try.
    if (failure) {
        m_saving = false;
        setError(*failure);
        refresh();
        co_return;
    }
    *m_outcome = m_profile.copyWith(name, avatar);
    // Must follow the filling of the outcome, which the opener reads as soon as the overlay's
    // answer arrives.
    OverlayHost::finish(this, true);
}

// --- Closing ----------------------------------------------------------------------------------------------

void ProfileEditDialog::keyPressEvent(QKeyEvent *event)
{
    // Escape is "취소", which a running save withholds.
    if (event->key() == Qt::Key_Escape) {
        // The key is accepted even during a save, so that it does not travel on to a parent
        // widget.
        if (!m_saving)
            OverlayHost::dismiss(this);
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// --- Opening ----------------------------------------------------------------------------------------------

QCoro::Task<std::optional<DesktopAccountProfile>> showProfileEditDialog(QWidget *opener, DesktopAccountProfile profile)
{
    // Without an overlay to show it in, no dialog is made and the caller gets the same answer as
    // after a cancel.
    OverlayHost *host = OverlayHost::of(opener);
    if (!host)
        co_return std::nullopt;
    auto *dialog = new ProfileEditDialog(profile);
    // The holder outlives the dialog, which the overlay deletes once closed.
    const std::shared_ptr<std::optional<DesktopAccountProfile>> outcome = dialog->outcome();
    OverlayHost::Options options;
    // Both ways of closing are switched off in the overlay, because only the dialog knows about
    // m_saving; its own keyPressEvent handles Escape.
    options.closeOnBarrier = false;
    options.closeOnEscape = false;
    (void)co_await host->ask<bool>(dialog, opener, options);
    // The result is taken from the holder and not from the overlay's bool: it is empty unless a
    // save went through.
    co_return *outcome;
}
