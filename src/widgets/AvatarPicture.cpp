#include "widgets/AvatarPicture.h"

#include "core/AppConstants.h"
#include "core/async/WithinLimit.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPointer>

AvatarPicture::AvatarPicture(const avatar_circle::Look &look, int diameter, QWidget *parent)
    : QWidget(parent), m_look(look)
{
    setFixedSize(diameter, diameter);
}

void AvatarPicture::setAddress(const std::optional<QString> &address)
{
    if (address == m_address)
        return;
    m_address = address;
    startLoad();
}

void AvatarPicture::setFetch(PictureFetch fetch)
{
    m_fetch = std::move(fetch);
    if (m_picture.isNull())
        startLoad();
}

bool AvatarPicture::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QImage AvatarPicture::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > app_constants::kPictureMaxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A small file can still claim a huge size; the reader refuses before allocating it.
    reader.setAllocationLimit(app_constants::kPictureAllocationLimitMb);
    return reader.read();
}

void AvatarPicture::startLoad()
{
    const async::LatestWins::Ticket ticket = m_latest.take();   // whatever was on its way is stale now
    m_picture = QImage();
    m_loading = false;
    update();
    const QUrl url(m_address.value_or(QString()).trimmed());
    if (!m_fetch || !isFetchable(url))
        return;
    m_loading = true;
    m_tasks.start(load(url, ticket));
}

QCoro::Task<> AvatarPicture::load(QUrl url, async::LatestWins::Ticket ticket)
{
    QPointer self = this;
    const PictureFetch fetch = m_fetch;
    std::optional<QByteArray> bytes;
    try {
        // Made into locals first: a temporary inside the awaited expression is destroyed twice by GCC 12.
        auto fetching = fetch(url);
        auto limited = async::withinLimit(std::move(fetching), app_constants::kDefaultRequestTimeout);
        bytes = co_await limited;
    } catch (...) {
        bytes.reset();   // the person icon stays
    }
    if (!self || !m_latest.isCurrent(ticket))
        co_return;
    m_loading = false;
    const QImage picture = bytes ? decode(*bytes) : QImage();
    if (picture.isNull())
        co_return;
    m_picture = picture;
    update();
}

void AvatarPicture::paintEvent(QPaintEvent *)
{
    // look.fill circle; the picture cropped to it (covering), else the look's person icon, centred
    QPainter p(this);
    avatar_circle::paint(p, rect(), m_picture, m_look);
}
