// The economy's store benches, built into this program for the selection screen's buying tests.
#include "economy/EconomyTestEnv.cpp"
#include "economy/StoreScreenTestEnv.cpp"
#include "economy/StoreTestEnv.cpp"
