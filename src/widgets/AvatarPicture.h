#pragma once

#include "core/async/LatestWins.h"
#include "core/async/TaskSet.h"
#include "widgets/AvatarCircle.h"

#include <QCoroTask>
#include <QImage>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <optional>

// The signed-in user's round picture at an address, or the person icon without one: the one way the app shows a
// profile picture (the sidebar's, the profile dialog's). The picture is fetched through the given fetch (the
// backend client's fetch of outside addresses with the picture's byte limit; this widget keeps no network of its
// own) and decoded under an allocation limit.
class AvatarPicture : public QWidget
{
    Q_OBJECT
public:
    /// Answers the bytes at the address or throws.
    using PictureFetch = std::function<QCoro::Task<QByteArray>(QUrl)>;

    AvatarPicture(const avatar_circle::Look &look, int diameter, QWidget *parent = nullptr);

    /// Only http and https addresses are fetched: the address comes from the profile row, which the user and
    /// other clients write. Any other address, a failed fetch and a picture that cannot be decoded within the
    /// allocation limit all show the person icon.
    void setAddress(const std::optional<QString> &address);
    void setFetch(PictureFetch fetch);

    [[nodiscard]] const std::optional<QString> &address() const { return m_address; }
    /// Null while the person icon shows.
    [[nodiscard]] const QImage &picture() const { return m_picture; }
    /// The picture of the address on hand is being fetched.
    [[nodiscard]] bool isLoading() const { return m_loading; }

    /// The picture in bytes, decoded with the allocation limit; null when it is not a picture or too large.
    [[nodiscard]] static QImage decode(const QByteArray &bytes);
    [[nodiscard]] static bool isFetchable(const QUrl &url);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startLoad();
    QCoro::Task<> load(QUrl url, async::LatestWins::Ticket ticket);

    avatar_circle::Look m_look;
    std::optional<QString> m_address;
    QImage m_picture;
    bool m_loading = false;
    PictureFetch m_fetch;
    async::LatestWins m_latest;
    async::TaskSet m_tasks;
};
