// The profile bench and the whole-game boot bench of the lower layers, compiled into this program.
#include "profile/ProfileTestEnv.cpp"
#include "profile/SyncTestEnv.cpp"
#include "economy/BootTestEnv.cpp"
