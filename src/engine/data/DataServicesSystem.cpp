/*
 * Polls the shared HTTP client as each frame starts and again at shutdown.
 */
#include "engine/data/DataServicesSystem.h"

#include "engine/data/Http.h"

namespace eng {

void DataServicesSystem::OnFrameStart() { HttpClient::Shared().Poll(); }

void DataServicesSystem::OnShutdown() { HttpClient::Shared().Poll(); }

}  // namespace eng
