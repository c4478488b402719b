#pragma once

#include <QCoroTask>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QVariant>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class OverlayAnswer;
class OverlayLayer;

namespace theme {
enum class Color;
}

// The one place dialogs appear: a child of the app's top-level page that covers it with a dimmed barrier and
// centres each dialog in window pixels (never scaled with the design canvas). Dialogs stack when nested. A dialog
// belongs to the widget that opened it and closes, answering nothing, when that widget goes. Answers are typed: a
// dialog finishes with a value and the one who asked gets it as an optional of that type. An owner that counts as
// gone (retired, see Retirement.h) opens nothing: its dialog is dropped and answers nothing at once.
//
// A dialog is modal for the keyboard too. Opening it puts the focus on its first field, else on its default
// button (setDefaultFocus), else on its first control; Tab and Shift+Tab go round inside it; whenever the focus
// would leave it (the focused control hidden by a step change, a nested dialog closing, anything behind the
// barrier) it comes back in; Escape closes it where that is allowed; closing it gives the focus back to the control
// that had it before.
class OverlayHost : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayHost(QWidget *page);
    ~OverlayHost() override;

    /// The host of the window a widget is in, through design canvases too; null outside any.
    [[nodiscard]] static OverlayHost *of(QWidget *widget);

    struct Options
    {
        bool closeOnBarrier = true; // a click on the dimmed barrier closes the dialog answering nothing ("no")
        bool closeOnEscape = true;
        bool dimmed = true;         // false: a transparent barrier (an anchored popup), the screen not dimmed
        /// Where the content stands in the host's pixels (an anchored popup); unset: centred at its size hint.
        std::optional<QRect> placement;
        /// The content fills the host less these margins, and follows the window when it is resized (a picture
        /// shown full screen); unset: as placement says.
        std::optional<QMargins> fill;
        /// The colour of a dimmed barrier; unset: the usual scrim.
        std::optional<theme::Color> shade;
    };

    /// Shows content until it answers (OverlayHost::finish) or is dismissed (the barrier, Escape, dismiss, the
    /// owner going) and returns the answer: nothing when dismissed or when the answer is not a T. Ownership of
    /// content passes to the host.
    template<typename T>
    [[nodiscard]] QCoro::Task<std::optional<T>> ask(QWidget *content, QWidget *owner, Options options)
    {
        const QVariant answer = co_await run(content, owner, options);
        if (!answer.isValid() || answer.metaType() != QMetaType::fromType<T>())
            co_return std::nullopt;
        co_return answer.value<T>();
    }
    template<typename T> [[nodiscard]] QCoro::Task<std::optional<T>> ask(QWidget *content, QWidget *owner)
    {
        return ask<T>(content, owner, Options{});
    }
    /// Shows content as ask does, for a dialog whose answer nobody waits for (a message with one button).
    void open(QWidget *content, QWidget *owner, Options options);
    void open(QWidget *content, QWidget *owner) { open(content, owner, Options{}); }

    /// Answers the dialog that content (or a widget inside it) belongs to.
    template<typename T> static void finish(QWidget *contentOrChild, T answer)
    {
        close(contentOrChild, QVariant::fromValue(std::move(answer)));
    }
    /// Closes the dialog that content (or a widget inside it) belongs to, answering nothing.
    static void dismiss(QWidget *contentOrChild) { close(contentOrChild, QVariant()); }

    /// The control a dialog's content wants the focus on when it has no field to type in (the button Enter
    /// presses); it stays the content's choice across step changes.
    static void setDefaultFocus(QWidget *content, QWidget *target);

    /// Whether content is shown as a dialog of this host and has not closed yet.
    [[nodiscard]] bool isOpen(const QWidget *content) const;
    [[nodiscard]] int openDialogs() const { return int(m_layers.size()); }
    [[nodiscard]] QWidget *topDialog() const;

Q_SIGNALS:
    /// A dialog closed, whichever way; emitted before whoever awaits it resumes.
    void closed(QWidget *content);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class OverlayLayer;
    [[nodiscard]] QCoro::Task<QVariant> run(QWidget *content, QWidget *owner, Options options);
    OverlayLayer *addLayer(QWidget *content, QWidget *owner, Options options, std::shared_ptr<OverlayAnswer> answer);
    static void close(QWidget *contentOrChild, const QVariant &answer);
    void removeLayer(OverlayLayer *layer);
    void fitToPage();
    [[nodiscard]] OverlayLayer *topLayer() const;
    [[nodiscard]] bool handlesKeysOf(QObject *receiver) const;
    void keepFocusInside(QWidget *old, QWidget *now);

    QPointer<QWidget> m_page;
    std::vector<OverlayLayer *> m_layers;
    bool m_refocusing = false;
};
