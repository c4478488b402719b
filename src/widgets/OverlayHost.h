#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <vector>

class OverlayLayer;

// The one place dialogs appear: a child of the app's top-level page that covers it with a dimmed barrier and
// centres each dialog in window pixels (never scaled with the design canvas). Dialogs stack when nested. A dialog
// belongs to the widget that opened it and closes, answering nothing, when that widget goes.
class OverlayHost : public QWidget
{
    Q_OBJECT
public:
    explicit OverlayHost(QWidget *page);
    ~OverlayHost() override;

    /// The host of the window a widget is in, through design canvases too; else the process-wide one.
    [[nodiscard]] static OverlayHost *of(QWidget *widget);
    [[nodiscard]] static OverlayHost *instance();

    struct Options
    {
        bool closeOnBarrier = true; // a click on the dimmed barrier closes the dialog answering nothing ("no")
        bool closeOnEscape = true;
    };

    /// Shows content until it calls OverlayHost::finish (or the barrier, Escape or the owner closes it) and
    /// returns its answer; an invalid QVariant means it was dismissed. Ownership of content passes to the host.
    [[nodiscard]] QCoro::Task<QVariant> show(QWidget *content, QWidget *owner, Options options);
    [[nodiscard]] QCoro::Task<QVariant> show(QWidget *content, QWidget *owner) { return show(content, owner, Options{}); }

    /// Answers the dialog that content (or a widget inside it) belongs to.
    static void finish(QWidget *contentOrChild, const QVariant &result);

    [[nodiscard]] int openDialogs() const { return int(m_layers.size()); }
    [[nodiscard]] QWidget *topDialog() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class OverlayLayer;
    void removeLayer(OverlayLayer *layer);
    void fitToPage();

    QPointer<QWidget> m_page;
    std::vector<OverlayLayer *> m_layers;
};
