#include "update/flash_job.h"

namespace tarvo {

AccessPath jobPath(const STRUCT_THREAD_PARAMETER& job) {
  if (job.useMtkPath) return AccessPath::Mtk;
  if (job.useSerialPath) return AccessPath::DirectPort;
  return AccessPath::Atapi;
}

}  // namespace tarvo
