#pragma once

#include "widgets/ContentScrollArea.h"

#include <QList>
#include <QWidget>

#include <optional>

class QLabel;

// One page of the open legal book: its title above a column that scrolls by itself, with an optional grey
// introduction and the page's cards. Each page shades its spine edge (the left page its right edge).
class LegalPage : public QWidget
{
    Q_OBJECT
public:
    enum class Spine { Right, Left };

    LegalPage(const QString &title, const std::optional<QString> &introduction, const QList<QWidget *> &content,
              Spine spine, QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] QScrollArea *scrollArea() const { return m_scroll; }
    [[nodiscard]] const QList<QWidget *> &content() const { return m_content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    ContentScrollArea *m_scroll;
    QList<QWidget *> m_content;
    Spine m_spine;
};
