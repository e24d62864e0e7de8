// Request codes that more than one part of the client API sends. A code that only one part sends
// stays in that part's header; one sent by several lives here, so that their headers compile
// together.
#pragma once

#include <cstdint>

// Job information: asked of the supervisor by a query (api/TnQueries.h) and of the local worker
// by the job side for its assignment (api/TnJobSide.h).
inline constexpr int32_t TN_REQUEST_JOB_INFO = 100;
