#pragma once

// Prepares the user-interface binding of the current engine and runs the app inside its view. 0 on success.
int appMain();
