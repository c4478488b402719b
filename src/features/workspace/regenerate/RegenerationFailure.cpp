#include "features/workspace/regenerate/RegenerationFailure.h"

#include "core/Utf8.h"
#include "features/workspace/regenerate/DesktopRegenerateError.h"
#include "features/workspace/regenerate/RegenerateTexts.h"
#include "services/UserMessage.h"

namespace {

const QLatin1String kCancelled(DesktopRegenerateError::kCancelledMarker);

// The service's sentence as the user may read it: its first "Exception: " taken off, trimmed; the service's own
// wordings of a refusal without detail and of a missing job say nothing the user can act on.
QString ownWords(const QString &message)
{
    QString text = message;
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    text = text.trimmed();
    if (text.contains(kCancelled) || text.startsWith(regenerate_texts::requestRefusedPrefix())
        || text.startsWith(regenerate_texts::jobPrefix()))
        return {};
    return text;
}

} // namespace

QString RegenerationFailure::general()
{
    return regenerate_texts::failedGeneral();
}

std::optional<QString> RegenerationFailure::sentence(std::exception_ptr error, bool cancelRequested)
{
    if (cancelRequested)
        return std::nullopt;
    const QString fallback = general();
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const DesktopRegenerateError &e) {
        if (e.isCancelled() || e.message().contains(kCancelled))
            return std::nullopt;
        // The service's sentence stands as the app's own, within the length a dialog line holds.
        const UserMessage::Failure failure{UserMessage::Cause::AppSentence, ownWords(e.message())};
        return UserMessage::sentence(failure, ErrorWording{.otherwise = fallback, .reword = [fallback](const QString &m) {
                                                               return m.isEmpty() || m.size() > kMaxMessage ? fallback
                                                                                                            : m;
                                                           }});
    } catch (...) {
        // A network failure or a time-out of the request: the client's words are not the user's.
    }
    return UserMessage::sentence(error, ErrorWording::always(fallback));
}
