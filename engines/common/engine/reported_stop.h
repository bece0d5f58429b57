// The stop of a run whose reason is a block the engine writes itself (" SINGULAR MATRIX. ANALYSIS
// TERMINATED"), in the report and in the window alike.
#pragma once

#include <functional>

#include "engine_error.h"
#include "record_sink.h"

namespace kv {

// Writes the stop block to `reportAndWindow` (the frame's both(), or its console before the
// report starts), then ends the run with ReportedStop. For a routine that is handed the sink
// rather than the frame; an engine calls EngineFrame::stopWithBlock.
[[noreturn]] void stopWithBlock(RecordSink& reportAndWindow, const std::function<void(RecordSink&)>& block);

// The end of a run whose block says why: the engine boundary adds no message, to the window or
// the report. Only stopWithBlock makes one, so no stop can say nothing or say it in one place only.
class ReportedStop final : public EngineError {
 private:
  ReportedStop() : EngineError("") {}
  friend void stopWithBlock(RecordSink&, const std::function<void(RecordSink&)>&);
};

}  // namespace kv
