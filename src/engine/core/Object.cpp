/*
 * Gives each object a process-wide number and a shared handle whose pointer is cleared on
 * destruction.
 */
#include "engine/core/Object.h"

#include <atomic>

namespace eng {
namespace {
std::atomic<int> g_nextInstanceId{1};
}

Object::Object() : instanceId_(g_nextInstanceId.fetch_add(1)), handle_(std::make_shared<ObjectHandle>()) {
    handle_->ptr = this;
}

Object::~Object() { handle_->ptr = nullptr; }

}  // namespace eng
