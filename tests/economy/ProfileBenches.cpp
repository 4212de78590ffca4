// The profile's test benches, built into this program as well: the economy is tested on the same small
// sheet, fixed clock and loopback profile store.
#include "profile/ProfileTestEnv.cpp"
#include "profile/SyncTestEnv.cpp"
