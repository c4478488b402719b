#pragma once

#include "features/workspace/presentation/widgets/recordings/Panel.h"

#include <QStringList>

#include <functional>

class ClampedText;
class DesktopOutlineButton;
class EmptyPanelText;
class InfoBox;
class PendingShareDetail;
class QStackedWidget;
class StatusPill;

// The middle column: the hint while nothing is chosen, the pending request's detail, or the shown link: its title
// with its status, the box of what it shares, its address, and its buttons ("링크 복사" and "공유 중지" for an
// active link, "다시 공유" for another, "삭제" for both). A button handed no action is drawn disabled.
class ShareDetailPanel : public Panel
{
    Q_OBJECT
public:
    using Action = std::function<void()>;

    struct LinkView
    {
        QString title;
        QString status;
        bool active = false;
        QStringList infoLines;
        QString address;
        Action copy;
        Action stop;
        Action shareAgain;
        Action remove;
    };

    explicit ShareDetailPanel(QWidget *parent = nullptr);

    void showHint();
    void showPending(const QString &title, const QStringList &itemLines);
    void showLink(const LinkView &link);

    enum class Shown { Hint, Pending, Link };
    [[nodiscard]] Shown shown() const;
    [[nodiscard]] PendingShareDetail *pending() const { return m_pending; }
    [[nodiscard]] QString linkTitle() const;
    [[nodiscard]] QString linkStatus() const;
    [[nodiscard]] QStringList infoLines() const;
    [[nodiscard]] QString address() const;
    /// The buttons on screen, in their order.
    [[nodiscard]] QList<DesktopOutlineButton *> buttons() const;
    /// The first of them while a link is shown, else null.
    [[nodiscard]] DesktopOutlineButton *firstButton() const;

private:
    [[nodiscard]] QWidget *makeLinkPage();

    QStackedWidget *m_stack;
    EmptyPanelText *m_hint;
    PendingShareDetail *m_pending;
    QWidget *m_linkPage = nullptr;
    ClampedText *m_title = nullptr;
    StatusPill *m_status = nullptr;
    InfoBox *m_info = nullptr;
    InfoBox *m_address = nullptr;
    DesktopOutlineButton *m_copy = nullptr;
    DesktopOutlineButton *m_stop = nullptr;
    DesktopOutlineButton *m_again = nullptr;
    DesktopOutlineButton *m_remove = nullptr;
};
