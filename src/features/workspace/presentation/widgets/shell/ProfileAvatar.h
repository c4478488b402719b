#pragma once

#include "core/async/LatestWins.h"
#include "core/async/TaskSet.h"

#include <QCoroTask>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

// The signed-in user's round picture, or a light grey person icon without one. The picture is fetched through
// the given fetch (the backend client's fetch of outside addresses; this widget keeps no network of its own).
class ProfileAvatar : public QWidget
{
    Q_OBJECT
public:
    /// Answers the bytes at the address or throws.
    using PictureFetch = std::function<QCoro::Task<QByteArray>(QUrl)>;

    explicit ProfileAvatar(QWidget *parent = nullptr);

    /// Only http and https addresses are fetched: the address comes from the profile row, which the user and
    /// other clients write. Any other address, a failed fetch and a picture that cannot be decoded within the
    /// allocation limit all show the person icon.
    void setAddress(const std::optional<QString> &address);
    void setFetch(PictureFetch fetch);

    [[nodiscard]] const std::optional<QString> &address() const { return m_address; }
    /// Null while the person icon shows.
    [[nodiscard]] const QImage &picture() const { return m_picture; }

    /// The picture in bytes, decoded with the allocation limit; null when it is not a picture or too large.
    [[nodiscard]] static QImage decode(const QByteArray &bytes);
    [[nodiscard]] static bool isFetchable(const QUrl &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startLoad();
    QCoro::Task<> load(QUrl url, async::LatestWins::Ticket ticket);

    std::optional<QString> m_address;
    QImage m_picture;
    PictureFetch m_fetch;
    async::LatestWins m_latest;
    async::TaskSet m_tasks;
};
