// The stop of a run whose reason is a block the engine writes itself.
#include "reported_stop.h"

namespace kv {

void stopWithBlock(RecordSink& reportAndWindow, const std::function<void(RecordSink&)>& block) {
  block(reportAndWindow);
  throw ReportedStop();
}

}  // namespace kv
