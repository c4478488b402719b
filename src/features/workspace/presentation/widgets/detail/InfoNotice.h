#pragma once

#include <QString>
#include <QWidget>

class ThemedLabel;

// A pale amber box with the information mark and one plain-text sentence that wraps: the regenerate bar's
// switched-template notice, and the notice over an AI result that was read only in part.
class InfoNotice : public QWidget
{
    Q_OBJECT
public:
    explicit InfoNotice(const QString &text = {}, QWidget *parent = nullptr);

    void setText(const QString &text);
    [[nodiscard]] QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ThemedLabel *m_text;
};
