#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;

// One section of the privacy policy: a light bordered card, the title in bold and each line as its own grey text.
class LegalListSection : public QWidget
{
    Q_OBJECT
public:
    LegalListSection(const QString &title, const QStringList &lines, QWidget *parent = nullptr);

    [[nodiscard]] QString title() const;
    [[nodiscard]] const QStringList &lines() const { return m_lines; }

    /// The light bordered card both kinds of legal card are drawn on.
    static void paintCard(QWidget *card);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QStringList m_lines;
};
