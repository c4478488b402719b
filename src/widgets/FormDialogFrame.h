#pragma once

#include "widgets/OverlayCard.h"
#include "widgets/DesktopButtonBase.h"
#include "widgets/Icons.h"

#include <QImage>

#include <optional>

class DesktopButton;
class DesktopPrimaryButton;
class DesktopTextField;
class QAbstractButton;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class ProgressRing;
class RevealBox;

// The card a form dialog (sign-up, password reset) is drawn in: white, at most 420 px wide, a header row that
// stays put (a back arrow at the left where a step allows it, the close button at the right) and below it the
// body, which scrolls when the window is too short. The body ends with the one error box, the full-width primary
// button and a footer; a dialog fills the part above the error box with its steps.
//
// The card follows its content: whenever the body's layout changes (a step, an error, a line under a field), the
// overlay lays the card out again.
class FormDialogFrame : public OverlayCard
{
    Q_OBJECT
public:
    ~FormDialogFrame() override;

    [[nodiscard]] QAbstractButton *closeButton() const;
    [[nodiscard]] QAbstractButton *backButton() const;
    [[nodiscard]] DesktopPrimaryButton *primaryButton() const { return m_primary; }
    /// Whether the primary button shows the progress ring in place of its label.
    [[nodiscard]] bool isPrimaryBusy() const;
    /// The text of the error box; nothing while the box is not shown.
    [[nodiscard]] std::optional<QString> error() const { return m_error; }
    [[nodiscard]] QLabel *errorLabel() const { return m_errorText; }
    /// The logo at the top of the form (taken from the app's assets; tests hand one in).
    void setLogo(const QImage &logo);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;

Q_SIGNALS:
    void backPressed();

protected:
    FormDialogFrame(int primaryButtonHeight, QWidget *parent);

    /// Where a dialog puts its steps: above the error box.
    [[nodiscard]] QVBoxLayout *contentLayout() const { return m_content; }
    /// Below the primary button.
    [[nodiscard]] QVBoxLayout *footerLayout() const { return m_footer; }
    /// The logo widget, made once; a dialog places it in its content.
    [[nodiscard]] QWidget *makeLogo(int size);

    void setError(const std::optional<QString> &message);
    /// The primary button's label and action; while busy it has no action and shows the progress ring instead.
    void setPrimary(const QString &label, DesktopButtonBase::Action action, bool busy);
    void setBackShown(bool shown, bool enabled);
    /// Answers the dialog with the address the user goes on with.
    void closeWith(const QString &address);

    [[nodiscard]] static QLabel *makeTitle(const QString &text, QWidget *parent);
    [[nodiscard]] static QLabel *makeDescription(const QString &text, QWidget *parent);
    [[nodiscard]] static QLabel *makeStepTag(const QString &text, QWidget *parent);
    /// A flat text button of the dialogs' footers; disabled with the usual disabled label colour.
    [[nodiscard]] static DesktopButton *makeTextButton(const QString &label, QWidget *parent);
    /// A mail or lock icon standing at the start of a field, the text moved to make room for it.
    static void addLeadingIcon(DesktopTextField *field, Icons::Icon icon);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    /// Tab goes top to bottom: the header's buttons, the dialog's steps, the primary button, the footer. (The
    /// primary button is made here, before any step, and would otherwise come right after the header.)
    void orderTabs();

    QWidget *m_body = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_content = nullptr;
    QVBoxLayout *m_footer = nullptr;
    QAbstractButton *m_close = nullptr;
    QAbstractButton *m_back = nullptr;
    RevealBox *m_errorBox = nullptr;
    QLabel *m_errorText = nullptr;
    DesktopPrimaryButton *m_primary = nullptr;
    ProgressRing *m_ring = nullptr;
    QWidget *m_logo = nullptr;
    QImage m_logoImage;
    std::optional<QString> m_error;
};
