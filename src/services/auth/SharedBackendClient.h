#pragma once

class BackendClient;

// The process-wide backend client every part of the auth service and every other service talks through; its
// sessions are saved by the SessionStore.
class SharedBackendClient
{
public:
    /// Created at the first read, for the backend of the settings.
    [[nodiscard]] static BackendClient &get();
    /// Replaces it (tests); the caller keeps ownership. nullptr goes back to the default.
    static void setForTesting(BackendClient *client);
};
