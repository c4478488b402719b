/*
 * Looks a profile up by its row key, the user id.
 */
#include "profile/UserProfiles.h"

#include "model/State.h"

namespace devbackend {

Json *UserProfiles::find(State &state, const QString &userId)
{
    return state.findRowByKey(QLatin1String(kTable), toStd(userId));
}

} // namespace devbackend
