/*
 * Gives out the test client while one is set, otherwise a client built at first use, and has the
 * session store follow it before anyone can sign in through it.
 */
#include "services/auth/SharedBackendClient.h"

#include "core/Settings.h"
#include "services/auth/SessionStore.h"
#include "services/backend/BackendClient.h"

namespace {

BackendClient *g_client = nullptr;
BackendClient *g_testClient = nullptr;

} // namespace

BackendClient &SharedBackendClient::get()
{
    if (g_testClient)
        return *g_testClient;
    if (!g_client) {
        const Settings &settings = Settings::current();
        g_client = new BackendClient(settings.backendUrl, settings.anonKey);
        SessionStore::instance().follow(g_client);
    }
    return *g_client;
}

void SharedBackendClient::setForTesting(BackendClient *client)
{
    // Setting the client already in place does not make the store follow it again.
    if (client && client != g_testClient)
        SessionStore::instance().follow(client);
    g_testClient = client;
}
