/*
 * Writes a list request as JSON, its own type's fields included.
 */
#include "tracks/creator/SharedLevelRecords.h"

std::string ListLevelRequest::ToJsonText() const { return eng::Json::ToJson(*this); }
