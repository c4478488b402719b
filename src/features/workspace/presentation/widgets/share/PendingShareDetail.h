#pragma once

#include <QStringList>
#include <QWidget>

class ClampedText;
class InfoBox;
class StatusPill;

// The detail of a request waiting to become a link: its title (at most two lines) with the pill "생성 대기", the
// box of what is shared, the address box that says where the address will come from, and a note at the foot.
class PendingShareDetail : public QWidget
{
    Q_OBJECT
public:
    explicit PendingShareDetail(QWidget *parent = nullptr);

    void setContent(const QString &title, const QStringList &itemLines);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QStringList itemLines() const;

private:
    ClampedText *m_title;
    StatusPill *m_pill;
    InfoBox *m_item;
};
