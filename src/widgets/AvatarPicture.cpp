#include "features/workspace/presentation/widgets/shell/ProfileAvatar.h"

#include "core/AppConstants.h"
#include "core/async/WithinLimit.h"
#include "theme/SidebarStyle.h"
#include "widgets/AvatarCircle.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPointer>

namespace sb = theme::sidebar;

ProfileAvatar::ProfileAvatar(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sb::Avatar, sb::Avatar);
}

void ProfileAvatar::setAddress(const std::optional<QString> &address)
{
    if (address == m_address)
        return;
    m_address = address;
    startLoad();
}

void ProfileAvatar::setFetch(PictureFetch fetch)
{
    m_fetch = std::move(fetch);
    if (m_picture.isNull())
        startLoad();
}

bool ProfileAvatar::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QImage ProfileAvatar::decode(const QByteArray &bytes)
{
    if (bytes.isEmpty() || bytes.size() > sb::AvatarMaxBytes)
        return {};
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A small file can still claim a huge size; the reader refuses before allocating it.
    reader.setAllocationLimit(sb::AvatarAllocationLimitMb);
    return reader.read();
}

void ProfileAvatar::startLoad()
{
    const async::LatestWins::Ticket ticket = m_latest.take();   // whatever was on its way is stale now
    m_picture = QImage();
    update();
    const QUrl url(m_address.value_or(QString()).trimmed());
    if (!m_fetch || !isFetchable(url))
        return;
    m_tasks.start(load(url, ticket));
}

QCoro::Task<> ProfileAvatar::load(QUrl url, async::LatestWins::Ticket ticket)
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
        co_return;   // the person icon stays
    }
    if (!self || !m_latest.isCurrent(ticket) || !bytes)
        co_return;
    const QImage picture = decode(*bytes);
    if (picture.isNull())
        co_return;
    m_picture = picture;
    update();
}

void ProfileAvatar::paintEvent(QPaintEvent *)
{
    // FaintWhite circle; the picture cropped to it (covering), else the AvatarIcon person in SidebarText, centred
    QPainter p(this);
    avatar_circle::paint(p, rect(), m_picture, {theme::Color::FaintWhite, sb::AvatarIcon, theme::Color::SidebarText});
}
